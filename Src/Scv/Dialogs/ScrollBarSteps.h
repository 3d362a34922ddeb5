#pragma once
// Where a scroll bar's request (the code of WM_VSCROLL or WM_HSCROLL) moves the first row shown: a line, a page, the
// thumb's position, the top or the bottom, kept within 0 and last; and where it moves a bar of single steps.

#include <optional>

// The new first row; none for a code that does not move (the end of a scroll).
std::optional<int> ScrolledFirstRow(int code, int first, int page, int thumb, int last);
// Where a request moves a scroll bar of single steps (a line or a page one step, the thumb to its position), not yet
// kept within its range; none for a code that does not move.
std::optional<int> SteppedScrollPosition(int code, int position, int thumb);
