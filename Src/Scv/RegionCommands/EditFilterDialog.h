#pragma once
// The edit-filter dialog of Edit > Edit Filter: what Paste, Insert and Paste Multiple take of the clip (the notes and
// rests, the clefs, the measure attributes and items, the kinds of entry details) and whether they use it at all.

#include "Platform/Win32/WinTypes.h"

namespace EditFilterDialog {
inline constexpr WORD kTemplate = 1580;
inline constexpr int kUseFilter = 10, kEntries = 11;
// The clef radios in the order of the clef modes: keep, the clip's changes, all the clip's clefs.
inline constexpr int kClefKeep = 12, kClefChanges = 13, kClefAll = 14;
// One check box per measure attribute (MeasureAttribute), measure item (MeasureItem) and entry-detail row.
inline constexpr int kFirstAttribute = 20, kFirstItem = 40, kFirstDetail = 50;
inline constexpr int kSelectAll = 70, kSelectNone = 71;
} // namespace EditFilterDialog

// Shows the user's filter (everything chosen while it chooses nothing); on OK it becomes the user's filter and the
// use check box sets whether pastes use it.
bool RunEditFilterDialog(HWND parent);
