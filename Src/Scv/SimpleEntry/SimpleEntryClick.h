#pragma once
// A Simple Entry click on a staff-measure: the layout pass hands the laid-out frame of the current layer to
// ApplySimpleEntryClick, which finds the entry and the note under the mouse and applies the palette (a duration, a
// rest, a dot, an accidental or half step, a tie, a grace note, a tuplet, the eraser, repitch) or, with Ctrl, only
// selects; the pass then saves the frame. The Simple Entry selection is the frame graphs' note selection.

#include "Mensor/Graf/Drvr/Notation/Measures/StaffMeasureEdit.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// The modes of a click: an edit by the palette, or a query of where an entry lies.
inline constexpr int32_t kSimpleClickEdit = 1, kSimpleClickQuery = 100;

// Where an entry of the frame lies, as a query click describes it (all zero when none was found).
struct SimpleEntryQueryResult {
    int32_t entry = 0;
    // The clicked note's tone code and flags.
    int16_t toneCode = 0;
    uint32_t noteFlags = 0;
    // Window y of the first and last note, window x of the entry's position and of its offset.
    int32_t firstNoteY = 0, lastNoteY = 0;
    int32_t x = 0, offsetX = 0;
    // Page positions (1/64 MVPU), the notated duration and the report's scale (percent).
    int32_t pageX = 0, pageY = 0;
    int32_t duration = 0;
    double scale = 0;
};

struct SimpleEntryClick {
    // View pixels.
    POINT point{};
    int32_t mode = kSimpleClickEdit;
    // The palette's duration (MDUR).
    int32_t duration = 0;
    bool ctrl = false, shift = false;
    // A right-button click only selects: it never clears the selection first.
    bool selectOnly = false;
    // Query mode: the entry to describe (0: the one under the point) and the record that receives it.
    int32_t queryEntry = 0;
    SimpleEntryQueryResult* query = nullptr;
};

// Answers whether the frame changed (the layout pass then saves it). When the palette asked for a change that could
// not be made the alert sounds. place: the options the layout pass filled.
bool ApplySimpleEntryClick(int16_t staff, int16_t measure, TGRAF& frame, const SimpleEntryClick& click,
                           const MeasureDrawOptions& place, const KeySigInfo& key, const TimeSig& timeSig,
                           const GFHOLD& holder);

// Empties the Simple Entry selection; whether anything was selected.
bool ClearSimpleEntrySelection();

// The entry-editing engine that hands the laid-out frame of a Simple Entry click to ApplySimpleEntryClick.
class SimpleEntryClickEngine : public EntryEditEngine {
public:
    explicit SimpleEntryClickEngine(const SimpleEntryClick& click) : click(click) {}
    bool Track(int16_t staff, int16_t measure, uint16_t iuList, TGRAF& frame, int32_t musicWidth,
               const MeasureDrawOptions& options, const KeySigInfo& key, const TimeSig& timeSig,
               GFHOLD& holder) override;

private:
    SimpleEntryClick click;
};

// The staff-measure a Simple Entry click lands on (with the eraser also one whose tuplet or tie lies under the
// point); false when none.
bool FindSimpleClickReport(POINT point, IMTRACKER& report);
// The click processing on the staff-measure inside the caller's edit: a frame holder is made first where a note or
// rest is to go into a staff-measure without one; only the current layer's entries are hit; the staff-measure is
// redrawn in place afterwards. Whether the click changed or selected something.
bool RunSimpleClick(const IMTRACKER& report, const SimpleEntryClick& click, bool additive);
// A query click: where the entry (0: the one under the point) of the staff-measure lies; false when none was found.
bool QuerySimpleEntry(const IMTRACKER& report, int32_t entry, POINT point, SimpleEntryQueryResult& result);
