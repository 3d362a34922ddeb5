#pragma once
// The enclosure dialog: edits the enclosure record (an EnclosureSpec incident) of a text that carries one, named by
// its Others tag and item number, with fields for its shape, margins, line width, shift and options, and a preview
// in which the caller's sample is drawn with the enclosure and three handles move it (the centre), widen it (the
// right) and heighten it (the bottom); a drag elsewhere pans the preview. Every change is written to the record at
// once; Cancel writes back the record as it was when the dialog opened.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// The caller's sample drawer.
class ENCLCALLBACK {
public:
    virtual ~ENCLCALLBACK() = default;
    // Draws the enclosed text centred at (x, y) (MVPU, y upward) with the enclosure as it is stored, and gives the
    // page rectangle it covers (MVPU, top above bottom); false when nothing can be drawn.
    virtual bool DrawSample(int32_t x, int32_t y, RECT& drawn) = 0;
};

// The kinds of the preview's handles: none (a pan), the centre (the shift), the right (the width), the bottom (the
// height).
namespace EnclosureHandle {
inline constexpr int16_t None = 0, Shift = 1, Width = 2, Height = 3;
} // namespace EnclosureHandle

// False when cancelled; closedBy17 (when given) tells whether the dialog was closed with its second closing button.
// Without a sample drawer the preview stays empty.
bool RunEnclosureDialog(HWND owner, int16_t tag, uint16_t item, ENCLCALLBACK* sample, bool* closedBy17);
