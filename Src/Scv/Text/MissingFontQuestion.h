#pragma once
// The question asked while a library or clip file is read when it names a font that neither the document nor the
// system has: keep the name (the document lists the font as missing) or choose a font of the system instead.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace MissingFontDialog {
inline constexpr WORD kTemplate = 57342;
inline constexpr int kKeepName = 10, kUseOther = 20, kFontName = 30;
} // namespace MissingFontDialog

// A MissingFontAnswer; for UseOther the document's number of the chosen font in font.
int AskForMissingFont(const char* name, int16_t& font);
