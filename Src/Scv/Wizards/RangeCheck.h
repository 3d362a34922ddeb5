#pragma once
// The range check: the notes of one staff moved by whole octaves into the playable range of an instrument at an
// expertise level, section by section (a section ends at a final barline), and where a section cannot fit as a
// whole, measure by measure and beat by beat. Every shift is recorded so that all of them can be taken back.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Util/ScvList.h"

#include <climits>
#include <cstdint>

class SVInstrumentData;
class TGRAF;

class SVRangeCheck {
public:
    enum Fit { kFits = 0, kTooHigh = 1, kTooLow = 2, kBoth = 3 };
    static constexpr int16_t kOctave = 7;
    static constexpr int kMostOctaves = 4;

    // The lowest and highest MIDI note and the earliest start of the notes measured.
    struct Extent {
        int lowest = 0x7FFF;
        int highest = -0x8000;
        int32_t start = INT32_MAX;
        bool Empty() const { return highest < lowest; }
        void Add(const Extent& other);
    };

    virtual ~SVRangeCheck() = default;

    static int Classify(int lowLimit, int highLimit, int lowest, int highest);
    static int Classify(int lowLimit, int highLimit, const Extent& extent) {
        return extent.Empty() ? kFits : Classify(lowLimit, highLimit, extent.lowest, extent.highest);
    }
    // Over the note entries of the graph (of the staff and measure, for the key), those starting in from..to.
    static Extent MeasureEntries(const TGRAF& graph, int16_t staff, int16_t measure, int32_t from = 0,
                                 int32_t to = INT32_MAX);
    // One layer (0-3) of the staff in the measure; one beat group of layer 1; every layer of a region's staff.
    static Extent MeasureLayer(int16_t staff, int16_t measure, int layer);
    static Extent MeasureGroup(int16_t staff, int16_t measure, int32_t from, int32_t to);
    static Extent MeasureRegion(int16_t staff, const SCVREGION& region);
    // The first measure from start on whose barline is final; start itself when none is.
    static int16_t FindSectionEnd(int16_t start);

    // Reads the instrument's range at the level (0-based); false when the database has none.
    bool FitStaff(const SVInstrumentData* instrument, int16_t staff, int level, bool wholePiece);
    // The fit for a range of MIDI notes: the whole piece from measure 1, or the current selection and what follows.
    void FitStaffToRange(int lowLimit, int highLimit, int16_t staff, bool wholePiece);
    void RevertAll(int16_t staff);

    bool changed = false;
    SCVLIST<int16_t> sectionEnds;
    SCVLIST<int16_t> sectionShifts;
    SCVLIST<int16_t> runStarts;
    SCVLIST<int16_t> runLengths;
    SCVLIST<int16_t> runShifts;
    SCVLIST<SCVREGION> groupRegions;
    SCVLIST<int16_t> groupShifts;

private:
    void FitRegion(int16_t staff, const SCVREGION& region);
    void FitByMeasures(int16_t staff, int16_t first, int16_t last);
    void FitByBeats(int16_t staff, int16_t measure);

    int low_ = 0, high_ = 0;
    // Where each section began, so that a fit that started at a selection is taken back where it was made.
    SCVLIST<int16_t> sectionStarts_;
};

// The staff's measures first..last (or the positions from..to of one measure) as a region of the score's list.
SCVREGION StaffRegion(int16_t staff, int16_t first, int16_t last, int32_t from = 0, int32_t to = INT32_MAX);
// Moves the region's notes by diatonic steps.
void ShiftRegion(const SCVREGION& region, int16_t steps);
