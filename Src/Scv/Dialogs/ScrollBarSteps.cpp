/*
 * Turns scroll bar requests into positions by arithmetic alone, reading no window. The row version
 * clamps its result itself, while the single-step one leaves that to its caller.
 */
#include "Scv/Dialogs/ScrollBarSteps.h"

#include "Platform/Win32/WinMessages.h"

#include <algorithm>

std::optional<int> ScrolledFirstRow(int code, int first, int page, int thumb, int last) {
    int target = first;
    switch (code) {
    case SB_LINEUP:
        --target;
        break;
    case SB_LINEDOWN:
        ++target;
        break;
    case SB_PAGEUP:
        target -= page;
        break;
    case SB_PAGEDOWN:
        target += page;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        target = thumb;
        break;
    case SB_TOP:
        target = 0;
        break;
    case SB_BOTTOM:
        target = last;
        break;
    default:
        return std::nullopt;
    }
    // A negative last would give clamp an upper bound below 0, which is undefined, so it counts as
    // 0. With first 3, page 10 and last 20, a page up gives -7 and so 0.
    return std::clamp(target, 0, std::max(0, last));
}

std::optional<int> SteppedScrollPosition(int code, int position, int thumb) {
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
        return position - 1;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        return position + 1;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return thumb;
    default:
        return std::nullopt;
    }
}
