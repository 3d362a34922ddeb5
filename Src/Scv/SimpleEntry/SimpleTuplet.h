#pragma once
// Simple Entry's tuplet at an entry: made from the kept tuplet settings (Simple Entry options) or from those the
// tuplet dialog asks for, the rest of its span filled with rests; an entry that already starts tuplets loses them.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class TGRAF;
struct TimeSig;
struct TupletDef;

namespace SimpleTupletResult {
// Nothing made or removed: the tuplet would not fit, the entry lies in another tuplet, or one stands in its span.
inline constexpr int Refused = 0;
inline constexpr int Made = 1;
inline constexpr int Removed = 2;
// The dialog was cancelled.
inline constexpr int Cancelled = 3;
} // namespace SimpleTupletResult

// The tuplet dialog's unit popups: position 1 is "the entry's duration" (0), then the units from the half note down
// to the 64th; a position outside them reads 0, a duration outside them shows at position 5.
int32_t SimpleTupletUnitAt(int position);
int SimpleTupletPositionOf(int32_t unit);

// Dialog 5056 on the definition's count, unit, reference count and reference unit; false when cancelled. keep: the
// box asking that these values serve the next tuplets.
bool RunSimpleTupletDialog(HWND owner, TupletDef& def, bool& keep);

// The tuplet at entry index of the frame (staff and measure, its time signature): without noDialog the dialog is
// shown first. With allowRemove an entry that starts tuplets loses them (unless the measure would overflow with the
// overflow check on). A SimpleTupletResult; the frame is re-timed after a change.
int ToggleSimpleTuplet(TGRAF& frame, int index, int16_t staff, int16_t measure, bool noDialog, const TimeSig& timeSig,
                       bool allowRemove, HWND owner);
