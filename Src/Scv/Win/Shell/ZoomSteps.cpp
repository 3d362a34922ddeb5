/*
 * Finds the neighbouring step of the zoom ladder, runs the dialog in which a percentage is typed,
 * and decides whether an editing command's request makes the current window recalculate its scroll
 * ranges. The dialog callback and its caller share one 16-bit percentage through the user-data
 * pointer. At start-up the view check is registered as the handler for code below the shell.
 */
#include "Scv/Win/Shell/ZoomSteps.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Views/PageView.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Shell/ChildFrm.h"
#include "Scv/Win/Shell/WindowAccessors.h"

#include <algorithm>

namespace {

constexpr WORD kZoomDialog = 5029;
constexpr int kZoomField = 10;
constexpr int kZoomFieldLength = 4;
constexpr int16_t kSmallestTypedZoom = 5;
constexpr int16_t kLargestTypedZoom = 1000;

int ZoomDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* percent = static_cast<int16_t*>(userData);
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageW(dialog, kZoomField, EM_LIMITTEXT, kZoomFieldLength, 0);
        SetDlgItemInt(dialog, kZoomField, static_cast<UINT>(*percent), FALSE);
        return 1;
    case WM_COMMAND:
        return EndDialogOnOkOrCancel(dialog, wParam, [&] {
            // An empty field reads as 0 and becomes 5; 2500 becomes 1000. Clamping before
            // narrowing makes the value fit 16 bits.
            const auto typed = static_cast<int>(GetDlgItemInt(dialog, kZoomField, nullptr, FALSE));
            *percent = static_cast<int16_t>(std::clamp<int>(typed, kSmallestTypedZoom, kLargestTypedZoom));
        });
    default:
        return 0;
    }
}

// Edits below the shell ask the document window for its view through the score views.
const GlobalReset viewSwitchRegistered([] { SetViewSwitchHandler(SwitchViewIfNeeded); }, ResetRound::StartUp);

} // namespace

int16_t NextZoomStep(int16_t percent) {
    // upper_bound passes an equal step, so both 100 and 110 give 125.
    const auto* step = std::upper_bound(kZoomLadder.begin(), kZoomLadder.end(), percent);
    return step == kZoomLadder.end() ? percent : *step;
}

int16_t PreviousZoomStep(int16_t percent) {
    // lower_bound stops at an equal step, so 100 gives 75 and 110 gives 100; 10 or less comes back
    // unchanged.
    const auto* step = std::lower_bound(kZoomLadder.begin(), kZoomLadder.end(), percent);
    return step == kZoomLadder.begin() ? percent : *(step - 1);
}

int32_t AskZoomPercentage(HWND owner, int16_t percent) {
    const int result = RunModalDialog(kZoomDialog, ZoomDialogCallback, owner, &percent, AfxGetResourceHandle());
    // The uint16_t cast keeps a sign out of the high half: result 1 with 150 percent is
    // 0x00010096.
    return static_cast<int32_t>(static_cast<uint32_t>(result) << 16 | static_cast<uint16_t>(percent));
}

int SwitchViewIfNeeded(uint16_t request) {
    const int mode = GetCurrentViewMode();
    const bool scrollViews = mode == ViewMode::Scroll || mode == ViewMode::Third;
    const bool update = request == ViewRequest::Always ||
                        ((request & (ViewRequest::ScrollViewsToo | ViewRequest::ScrollViews)) && scrollViews) ||
                        ((request & (ViewRequest::PageView | ViewRequest::PageViewToo)) && mode == ViewMode::Page);
    if (!update)
        return mode;
    return RecalcCurrentScrollRanges() ? 1 : 0;
}
