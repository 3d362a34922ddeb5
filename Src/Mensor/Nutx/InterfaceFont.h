#pragma once
// The interface font of the program's own texts (reports, item numbers): its font number in the current document.

#include <cstdint>

// The face of the interface font.
inline constexpr char kInterfaceFontFace[] = "Arial";
// The number of the interface font's font-name record, which is added when the document lacks one; 0 when none
// can be added.
int16_t InterfaceFontNumber();
