#pragma once
// The collision-avoiding column pass of music spacing: every entry of a spaced measure is drawn into bounds
// recorders, its drawn extents kept in one column per entry, columns widened where items would touch (accidentals,
// dots, flags, clef changes), and the result written into the measure's beat chart as minimum starts, minimum
// width and full width.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class GdiDC;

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
    // An end marker whose room after the column before it the measure keeps: a chord symbol's across the barline.
    uint8_t keepsRoom = 0;
    int32_t position = 0; // scaled to the measure's duration
    int32_t duration = 0;
    int16_t x = 0;       // the entry's placed position
    int16_t columnX = 0; // where the column must stand so that nothing touches the one before
    int16_t noteCount = 0;
    int16_t leftReach = 0;  // how far the drawing reaches left of x (<= 0)
    int16_t rightReach = 0; // how far it reaches right of x, with the distance in force
    int16_t distance = 0;
};

// A drawn lyric syllable of a column: its rectangle in 1/64 MVPU from the column's entry x.
struct LYRICBOUNDRECT {
    uint16_t tag = 0;   // the lyric assignment kind
    uint16_t index = 0; // the assignment's line
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    uint8_t movable = 0;
    int16_t column = 0; // the column it belongs to
    int32_t entryNumber = 0;
    int32_t hyphen = 0; // the width of the hyphen that follows it to the next syllable (1/64 MVPU), 0 for none
};

// The chord symbols at a position in the span of a column's entry (at it, or before the next column): their reach
// in 1/64 MVPU from where they stand, at 100 percent.
struct CHORDBOUNDRECT {
    int16_t column = 0;
    int32_t position = 0;
    int32_t left = 0, right = 0;
};

class ColInfoList : public SCVLIST<COLINFO> {
public:
    int16_t measure = 0;
    int32_t minimumDistance = 0;
    // Entries the layer step moved aside: their adjustment counts in their reaches.
    std::vector<int32_t> movedEntries;
    std::vector<LYRICBOUNDRECT> lyrics;
    std::vector<CHORDBOUNDRECT> chords;
    // The next measure's chord at its start, by each layer's end marker.
    std::vector<CHORDBOUNDRECT> nextChords;
    // The measure's front and back space (MVPU), the room before a layer's first and after its last column.
    int32_t frontSpace = 0, backSpace = 0;
    // The next measure's front space (MVPU), before its first chord.
    int32_t nextFrontSpace = 0;
};

// What the layer step knows of a drawn note entry: where it stands and its noteheads (x in MVPU from the entry's
// placed x, widths in 1/64 MVPU).
struct LayerEntryHeads {
    int16_t layer = 0;
    int32_t entryNumber = 0;
    int32_t position = 0;
    bool voice2 = false, voice2Launch = false;
    int16_t dots = 0;
    int16_t orgposi = 0;
    int16_t noteCount = 0;
    int16_t steps[kMaxEntryNotes] = {};
    int32_t glyphs[kMaxEntryNotes] = {};
    int16_t noteIds[kMaxEntryNotes] = {};
    bool accidentals[kMaxEntryNotes] = {}; // the note shows an accidental
    int32_t left = 0, right = 0;           // the noteheads' extent (1/64 MVPU from the entry's x)
};

// The layer step: note entries of two layers (or the two voices of a layer) at one position whose notes share a
// step (by the unison mode) or are a second apart (option) are set side by side: the moved entry's adjustment is
// stored and its number kept in moved; its accidentals stand left of the other entry's noteheads, and the dots of
// an entry that stays beside a moved one stand right of the moved noteheads. True when any pair was set apart.
bool ResolveLayerCollisions(const MusicSpacingOptions& options, const std::vector<LayerEntryHeads>& entries,
                            std::vector<int32_t>& moved);

// Entries are measured by drawing them into bounds recorders only, at 100 percent: with printer metrics on the
// printer when one opens, else (or when nothing is being drawn) on a fine bitmap of the session's own; the
// drawing state is put back at the end.
class SpacingMeasuringSession {
public:
    explicit SpacingMeasuringSession(bool printerMetrics);
    ~SpacingMeasuringSession();
    SpacingMeasuringSession(const SpacingMeasuringSession&) = delete;
    SpacingMeasuringSession& operator=(const SpacingMeasuringSession&) = delete;
    // The output type measured on.
    int16_t OutputType() const { return outputType; }

private:
    std::unique_ptr<GdiDC> device;
    bool began = false;
    bool savedBoundsOnly = false;
    int16_t outputType = 0;
};

// Chord symbols are drawn by the program's chord code, which lives above the engine: it registers how the chord
// symbols of a staff and measure that sit at a position are measured, as one rectangle in 1/64 MVPU from the
// entry's x (empty: none). Until one is registered, chord symbols take no room.
using ChordSymbolMeasurer = RECT (*)(int16_t staff, int16_t measure, int32_t position);
void SetChordSymbolMeasurer(ChordSymbolMeasurer measurer);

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
// The lyric step: syllables that stick out beyond their notes use the free room beside them, are moved right when
// movable, and widen their columns by what is left.
void MakeRoomForLyrics(ColInfoList& columns);
// The chord step: a chord symbol starts clear of the end of the one before it in its layer, its column and the
// later ones moved right by what is missing.
void MakeRoomForChords(ColInfoList& columns);
void AlignColumnsForNoteSpacing(ColInfoList& columns);
// Beat spacing: the chart's beats take minimum starts that keep each entry clear of the next.
void AlignColumnsForBeatSpacing(ColInfoList& columns);
void SetFullWidthFromColumns(const ColInfoList& columns);
