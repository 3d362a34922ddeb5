#include "Scv/Tools/ItemRecords.h"

#include "Mensor/Output/GState.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Menus.h"
#include "Scv/Tools/SelectionHandleDrawing.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Half an MVPU in 1/64 MVPU: a nudge moves at least one MVPU.
constexpr int32_t kHalfMVPU = 32;
constexpr int32_t kOneMVPU = 64;

// The context-menu resource is kept as one menu per sub-menu: sub-menu n is the popup of menu 15000 + n.
constexpr int kContextMenuResource = 15000;

bool IsSeparatorAt(HMENU menu, int position) {
    const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return state != static_cast<UINT>(-1) && (state & MF_SEPARATOR) != 0;
}

// The separators of items a prepare removed: none first, last or right after another.
void DropLooseSeparators(HMENU menu) {
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i)
        if (IsSeparatorAt(menu, i) && (i == 0 || i == GetMenuItemCount(menu) - 1 || IsSeparatorAt(menu, i - 1)))
            DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
}

int32_t TrackResourcePopup(HWND window, POINT point, int menuId, int32_t nothing,
                           const std::function<void(HMENU)>& prepare) {
    HMENU menu = LoadMenuW(ResourceLibraryHandle, MAKEINTRESOURCEW(static_cast<WORD>(menuId)));
    int32_t command = nothing;
    if (HMENU popup = GetSubMenu(menu, 0)) {
        if (prepare) {
            prepare(popup);
            DropLooseSeparators(popup);
        }
        POINT screen = point;
        if (window)
            ClientToScreen(window, &screen);
        const BOOL chosen =
            TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, std::max<LONG>(screen.x, 0),
                           std::max<LONG>(screen.y, 0), 0, window, nullptr);
        if (chosen != 0)
            command = chosen;
    }
    if (menu)
        DestroyMenu(menu);
    return command;
}

} // namespace

int32_t TrackContextSubmenu(HWND window, POINT point, int subMenu, int32_t nothing,
                            const std::function<void(HMENU)>& prepare) {
    return TrackResourcePopup(window, point, kContextMenuResource + subMenu, nothing, prepare);
}

int32_t ScoreViewContextMenu(HWND window, POINT point) {
    return TrackResourcePopup(window, point, kScoreViewMenu, kNoMenuCommand, {});
}

NudgeOffset ComputeNudgeOffset(int32_t key) {
    NudgeOffset o;
    o.key = key;
    int32_t dx = 0, dy = 0;
    KeyToNudgeDelta(key, dx, dy);
    const GState& g = GetGState();
    // A distance is at least one device pixel and at least one MVPU in its direction.
    auto atLeast = [](int32_t v, int32_t onePixel) {
        const int32_t sign = v < 0 ? -1 : 1;
        if (v != 0 && std::abs(v) < onePixel)
            v = sign * onePixel;
        return v != 0 && std::abs(v) < kHalfMVPU ? sign * kOneMVPU : v;
    };
    // The delta's y goes down the screen; the page's goes up.
    o.subDX = atLeast(dx, std::abs(g.DeviceToHiResX(1)));
    o.subDY = -atLeast(dy, std::abs(g.DeviceToHiResY(1)));
    o.deviceDX = g.HiResToDeviceX(o.subDX);
    o.deviceDY = -g.HiResToDeviceY(o.subDY);
    return o;
}
