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
    // View pixels.
    POINT point{};
    // The palette's duration (MDUR).
    int32_t duration = 0;
    bool ctrl = false, shift = false;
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

// A click of the Simple Entry tool at a view point on the staff-measure: one undoable step when the frame changed,
// after which the staff-measure is redrawn in place. False when the point is on no staff-measure or nothing changed.
// The staff-measure's report goes to clicked when given (its measure 0 when none).
bool SimpleEntryClickAt(const SimpleEntryClick& click, IMTRACKER* clicked = nullptr);
