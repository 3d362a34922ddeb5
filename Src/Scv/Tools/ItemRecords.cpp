#include "Scv/Tools/ItemRecords.h"

#include "Mensor/Output/GState.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/SelectionHandleDrawing.h"

#include <algorithm>
#include <cstdlib>

namespace {

int32_t nudgeStep = 1;
const GlobalReset nudgeStepReset([] { nudgeStep = 1; });

// Half an MVPU in 1/64 MVPU: a nudge moves at least one MVPU.
constexpr int32_t kHalfMVPU = 32;
constexpr int32_t kOneMVPU = 64;

// The context-menu resource is kept as one menu per sub-menu: sub-menu n is the popup of menu 15000 + n.
constexpr int kContextMenuResource = 15000;

} // namespace

namespace {

int32_t TrackResourcePopup(HWND window, POINT point, int menuId, int32_t nothing,
                           const std::function<void(HMENU)>& prepare) {
    HMENU menu = LoadMenuW(ResourceLibraryHandle, MAKEINTRESOURCEW(static_cast<WORD>(menuId)));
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

} // namespace

int32_t TrackContextSubmenu(HWND window, POINT point, int subMenu, int32_t nothing,
                            const std::function<void(HMENU)>& prepare) {
    return TrackResourcePopup(window, point, kContextMenuResource + subMenu, nothing, prepare);
}

int32_t ScoreViewContextMenu(HWND window, POINT point) {
    return TrackResourcePopup(window, point, kScoreViewMenu, kNoMenuCommand, {});
}

int32_t GetNudgeStep() {
    return nudgeStep;
}

void SetNudgeStep(int32_t pixels) {
    nudgeStep = pixels;
}

NudgeOffset ComputeNudgeOffset(int32_t key) {
    NudgeOffset o;
    o.key = key;
    o.deviceDX = NudgeDX(key);
    o.deviceDY = NudgeDY(key);
    const GState& g = GetGState();
    o.subDX = g.DeviceToHiResX(o.deviceDX);
    o.subDY = -g.DeviceToHiResY(o.deviceDY);
    if (o.deviceDX != 0 && std::abs(o.subDX) < kHalfMVPU) {
        o.subDX = o.deviceDX < 0 ? -kOneMVPU : kOneMVPU;
        o.deviceDX = g.HiResToDeviceX(o.subDX);
    }
    if (o.deviceDY != 0 && std::abs(o.subDY) < kHalfMVPU) {
        o.subDY = o.deviceDY < 0 ? kOneMVPU : -kOneMVPU;
        o.deviceDY = -g.HiResToDeviceY(o.subDY);
    }
    return o;
}
