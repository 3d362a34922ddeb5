#pragma once
// Where a scroll bar's request (the code of WM_VSCROLL or WM_HSCROLL) moves the first row shown: a line, a page, the
// thumb's position, the top or the bottom, kept within 0 and last.

#include <optional>

// The new first row; none for a code that does not move (the end of a scroll).
std::optional<int> ScrolledFirstRow(int code, int first, int page, int thumb, int last);
