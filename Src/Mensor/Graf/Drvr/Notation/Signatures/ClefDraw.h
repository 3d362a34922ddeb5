#pragma once
// A clef drawn as a music character of the clef definition at a staff position and size.

#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"

#include <cstdint>

class StaffSpec;
struct ShownEntryRange;

namespace ClefDefFlag {
inline constexpr uint16_t Shape = 0x01;
inline constexpr uint16_t OwnFont = 0x02;
inline constexpr uint16_t ScaleWithStaff = 0x04;
} // namespace ClefDefFlag

// The document's default font kind of clefs.
inline constexpr int32_t kClefFontKind = 2;

// x and y in MVPU, y the staff's top line; the x after the clef. staff 0 makes no report; clefListIndex -1 is a
// measure's leading clef. A given definition replaces the table's; a clef index outside the table draws the
// treble clef.
int32_t DrawClef(int16_t clef, int16_t staff, int16_t measure, int16_t clefMeasure, int16_t clefListIndex, int32_t x,
                 int32_t y, int32_t sizePercent, bool draw, const StaffSpec* staffSpec, const ClefDef* definition,
                 uint32_t markerId);
// The staff's line spacing in whole MVPU made even, at least 2, in 1/64 MVPU.
int32_t EvenLineSpacing(const StaffSpec* spec);

// The clef changes inside a measure of a staff (its clef list's entries after the start), each drawn at the
// clef-change size where music spacing placed it before the music position it takes effect at (just before that
// position when it was never spaced); left is the measure's music start. Of a split measure, only the changes
// whose place (the position and the spaced offset) the shown part holds.
void DrawMeasureClefChanges(int16_t staff, int16_t measure, int32_t left, int32_t staffTop, int32_t musicWidth,
                            const ShownEntryRange* shown = nullptr);
