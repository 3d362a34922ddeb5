#pragma once
// A text block's text edited in a small dialog, as the parts dialog renames a part: the block's plain text in one
// field; OK makes a new text block of the edited text.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace TextBlockEditor {
inline constexpr UINT kTemplate = 5546;
inline constexpr int kText = 1000;
// The kind whose caption is the part name's.
inline constexpr int kPartNameKind = 9;
} // namespace TextBlockEditor

// Runs the editor on the text block (0: none yet); on OK the id is that of the block holding the new text (0 for an
// empty text) and the answer is true.
bool RunTextBlockEditor(HWND owner, int16_t& textId, int kind);
