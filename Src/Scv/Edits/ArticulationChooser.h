#pragma once
// The choice of one of the document's articulation definitions, listed by number and main character.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace ArticulationChooserDialog {
inline constexpr WORD kTemplate = 57390;
inline constexpr int kList = 6;
} // namespace ArticulationChooserDialog

// The chosen definition's number; 0 on Cancel or when the document has none.
int16_t ChooseArticulation(HWND owner);
