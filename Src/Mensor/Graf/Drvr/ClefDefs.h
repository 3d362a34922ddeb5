#pragma once
// The clef definitions (which character draws each clef and where it puts middle C) and the clef in effect on a
// staff at a point of the score.

#include <cstdint>

constexpr int kClefCount = 18;

struct ClefDef {
    int16_t adjust = 0; // middle C in steps from the top line
    uint32_t clefChar = 0;
    int16_t clefYdisp = 0;
    int16_t baseAdjust = 0;
    int16_t shapeID = 0;
    uint16_t flag = 0;
};

bool IsValidClefIndex(int32_t clef);
// The factory row; an index outside 0-17 gives the treble clef's row.
const ClefDef& GetFactoryClefDef(int32_t clef);

// The clef of the staff at the measure: the frame holder's clef; else the fallback when it is not negative; else
// the clef of the nearest earlier holder, else the staff's first clef. A stored index outside the table is
// passed over.
int16_t GetClefAtPoint(int16_t staff, int16_t measure, int16_t fallback = -1);

// The clef that starts a measure of a staff as its frame holder shows it: display mode, size percentage (0: the
// document's change size) and whether this measure draws the change itself.
struct MeasureStartClef {
    int16_t clef = 0;
    int mode = 0;
    int16_t percent = 0;
    bool drawnHere = false;
};
MeasureStartClef GetClefAtMeasureStart(int16_t staff, int16_t measure);
// The clef in effect at the end of a measure: the last of its clef list, else the clef at its start.
int16_t GetClefAtMeasureEnd(int16_t staff, int16_t measure);
