#pragma once
// The collision-avoiding column pass of music spacing: every entry of a spaced measure is drawn into bounds
// recorders, its drawn extents kept in one column per entry, columns widened where items would touch (accidentals,
// dots, flags, clef changes), and the result written into the measure's beat chart as minimum starts, minimum
// width and full width.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/DocumentOptions.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

struct COLINFO {
    int16_t staff = 0;
    int16_t layer = 0;
    int16_t entryIndex = 0; // -1 in an end marker
    int32_t entryNumber = 0;
    int16_t percent = 100;
    uint8_t voice = 0;
    uint8_t endMarker = 0;
    uint8_t constrained = 0;
    uint8_t rest = 0;
    int32_t position = 0; // scaled to the measure's duration
    int32_t duration = 0;
    int16_t x = 0;       // the entry's placed position
    int16_t columnX = 0; // where the column must stand so that nothing touches the one before
    int16_t noteCount = 0;
    int16_t leftReach = 0;  // how far the drawing reaches left of x (<= 0)
    int16_t rightReach = 0; // how far it reaches right of x, with the distance in force
    int16_t distance = 0;
};

class ColInfoList : public SCVLIST<COLINFO> {
public:
    int16_t measure = 0;
    int32_t minimumDistance = 0;
};

// Runs after the measure's chart is written; the measure record's width may grow (the caller saves it).
bool RunCollisionPass(const MusicSpacingOptions& options, int16_t measure, MSPEC& spec, const SCVLIST<short>& staves,
                      bool noteSpacing);

// Steps of the pass, over the columns of one measure.
void CollectStaffColumns(const MusicSpacingOptions& options, int16_t staff, int16_t measure, ColInfoList& columns,
                         int32_t chartWidth);
// Reserves room left of the columns where the staff's clef changes (at the start, inside and at the end of the
// measure); a mid-measure clef's offset is stored in its clef list.
void MakeRoomForClefs(int16_t staff, int16_t measure, ColInfoList& columns, int first, int last,
                      int32_t minimumDistance, int16_t percent);
void AlignColumnsForNoteSpacing(ColInfoList& columns);
void SetFullWidthFromColumns(const ColInfoList& columns);
