#pragma once
// The clef in effect on a staff at a point of the score (the clef definitions: File/ClefDef.h).

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/File/Options/ClefDef.h"

#include <cstdint>

class StaffSpec;

// What a clef lookup found besides the clef: how it is shown, its size percentage (100, or the holder's; 0 there is
// the document's change size), whether the measure draws the change, and the clef-list entry it came from.
struct ClefAtPoint {
    int kind = kClefNormal;
    int16_t percent = 100;
    bool drawnHere = false;
    bool fromList = false;
    int16_t listId = 0;
    int listIndex = 0;
    CLEFENUM listEntry;
};

// The clef of the staff at (measure, position): the frame holder's (the given one, else the stored one) plain
// clef, or the last entry of its clef list at or before the position; else the fallback when it is not negative;
// else the nearest earlier holder's last clef (a forced clef found there counts as normal); else the staff's first
// clef (the given record's, else the staff's at the start), or the document's default clef. An index outside the
// table is passed over.
int16_t GetClefAtPoint(int16_t staff, int16_t measure, int32_t position, const StaffSpec* spec, int16_t fallback,
                       ClefAtPoint* found, const GFHOLD* holder);
// The clef a staff shows at the point: its fixed clef where it shows the transposition, else the clef in effect.
int16_t GetStaffClef(const StaffSpec& spec, int16_t staff, int16_t measure, int32_t position, ClefAtPoint* found,
                     const GFHOLD* holder = nullptr);
// The same with the staff's record at the point.
int16_t GetStaffClefAtPoint(int16_t staff, int16_t measure, int32_t position, ClefAtPoint* found = nullptr,
                            const GFHOLD* holder = nullptr);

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

// Sorts a mid-measure clef list by position (dropping repeated clefs that are not forced when asked) and stores it
// again; false when the list has no entry.
bool NormalizeClefList(int16_t listId, bool dropRepeatedClefs);
