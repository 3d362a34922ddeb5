#pragma once
// A Simple Entry click on a staff-measure: the layout pass hands the laid-out frame of the current layer to
// ApplySimpleEntryClick, which finds the entry and the note under the mouse and applies the palette (a duration, a
// rest, a dot, an accidental or half step, a tie, a grace note, a tuplet, the eraser, repitch) or, with Ctrl, only
// selects; the pass then saves the frame. The Simple Entry selection is the frame graphs' note selection.

#include "Mensor/Graf/Drvr/Notation/IMTracker.h"
#include "Mensor/Graf/Drvr/Notation/StaffMeasureEdit.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

struct SimpleEntryClick {
    static constexpr int32_t kEdit = 1, kQuery = 100;

    // View pixels.
    POINT point{};
    int32_t mode = kEdit;
    // The palette's duration (MDUR).
    int32_t duration = 0;
    bool selectOnly = false;
    bool ctrl = false, shift = false;
};

// What a query tells of an entry of the frame.
struct SimpleEntryQueryResult {
    int32_t entry = 0;
    int16_t toneCode = 0;
    uint32_t noteFlags = 0;
    int32_t position = 0;
    int32_t notatedDuration = 0;
    // Page x of the entry (MVPU).
    int32_t x = 0;
};

// Answers whether the frame changed or something was selected. Without a change or a selection where the palette
// asked for one, the alert sounds (except after a cancelled tuplet). place: the options the layout pass filled.
bool ApplySimpleEntryClick(int16_t staff, int16_t measure, TGRAF& frame, const SimpleEntryClick& click,
                           const MeasureDrawOptions& place, const TimeSig& timeSig, SimpleEntryQueryResult* query,
                           int32_t queryEntry);

// Empties the Simple Entry selection; whether anything was selected.
bool ClearSimpleEntrySelection();

// Whether the last click changed a frame.
bool SimpleEntryFrameChanged();

// The entry-editing engine that hands the laid-out frame of a Simple Entry click to ApplySimpleEntryClick.
class SimpleEntryClickEngine : public EntryEditEngine {
public:
    explicit SimpleEntryClickEngine(const SimpleEntryClick& click, SimpleEntryQueryResult* query = nullptr,
                                    int32_t queryEntry = 0)
        : click(click), query(query), queryEntry(queryEntry) {}
    bool Track(int16_t staff, int16_t measure, uint16_t iuList, TGRAF& frame, int32_t musicWidth,
               const MeasureDrawOptions& options, const KeySigInfo& key, const TimeSig& timeSig,
               GFHOLD& holder) override;

private:
    SimpleEntryClick click;
    SimpleEntryQueryResult* query;
    int32_t queryEntry;
};

// A click of the Simple Entry tool at a view point on the staff-measure: one undoable step when the frame changed,
// after which the staff-measure is redrawn in place. False when the point is on no staff-measure or nothing changed.
// The staff-measure's report goes to clicked when given (its measure 0 when none).
bool SimpleEntryClickAt(const SimpleEntryClick& click, IMTRACKER* clicked = nullptr);
