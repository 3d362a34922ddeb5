#pragma once
// A sample staff with a clef, a key signature and a time signature, drawn into a rectangle of a window through the
// global graphics state, which it leaves as it found it.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class KeySigInfo;
struct TimeSig;

namespace PreviewPart {
inline constexpr uint32_t Clef = 0x1;
inline constexpr uint32_t KeySignature = 0x2;
inline constexpr uint32_t StaffLines = 0x4;
inline constexpr uint32_t TimeSignature = 0x8;
// One measure of the meter after the time signature: a note of each beat's duration.
inline constexpr uint32_t MeasureNotes = 0x10;
} // namespace PreviewPart

// The drawing state of a sample staff centred in a rectangle (device units) at a scale (0: the current zoom), without
// origin, page height or offset; the state comes back as it was when the scope ends. left and right are the
// rectangle's ends and top the staff's top line (MVPU).
class PreviewStaffScope {
public:
    PreviewStaffScope(const RECT& rect, int16_t scale);
    ~PreviewStaffScope();
    PreviewStaffScope(const PreviewStaffScope&) = delete;
    PreviewStaffScope& operator=(const PreviewStaffScope&) = delete;
    int32_t left = 0, right = 0, top = 0;

private:
    int32_t originX, originY, pageHeight, xOffset;
    float fontScale, zoom;
};

// The rectangle in device units; a scale of 0 draws at the current zoom. A part without its signature draws nothing.
void DrawSignaturePreview(const RECT& rect, uint32_t parts, int16_t clef, const KeySigInfo* key, const TimeSig* time,
                          int16_t scale);
// The clef, key and time signature in effect for the staff at the start of the measure (staff 0: clef 0 and the
// measure's own signatures).
void DrawStaffSignaturePreview(const RECT& rect, uint32_t parts, int16_t staff, int16_t measure, int16_t scale);
