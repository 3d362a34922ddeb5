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

} // namespace

int32_t TrackContextSubmenu(HWND window, POINT point, int subMenu, int32_t nothing,
                            const std::function<void(HMENU)>& prepare) {
    HMENU menu = LoadMenuW(ResourceLibraryHandle, MAKEINTRESOURCEW(static_cast<WORD>(kContextMenuResource + subMenu)));
    int32_t command = nothing;
    if (HMENU popup = GetSubMenu(menu, 0)) {
        if (prepare)
            prepare(popup);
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

NudgeOffset ComputeNudgeOffset(int32_t key) {
    NudgeOffset o;
    o.key = key;
    int32_t dx = 0, dy = 0;
    KeyToNudgeDelta(key, dx, dy);
    auto atLeastOneMVPU = [](int32_t v) {
        return v != 0 && std::abs(v) < kHalfMVPU ? (v < 0 ? -kOneMVPU : kOneMVPU) : v;
    };
    // The delta's y goes down the screen; the page's goes up.
    o.subDX = atLeastOneMVPU(dx);
    o.subDY = -atLeastOneMVPU(dy);
    const GState& g = GetGState();
    o.deviceDX = g.HiResToDeviceX(o.subDX);
    o.deviceDY = -g.HiResToDeviceY(o.subDY);
    return o;
}
