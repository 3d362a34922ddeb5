#pragma once
// The Simple Entry selection (one entry of the current staff-measure and layer, or some of its notes), the keys that
// move it and the caret through chords, entries, staves and measures, and the state of selection and caret that
// every Simple Entry edit stores before and after itself so that undo and redo put the user back where he was.
// The selected entry and its bits are the frame graphs' note selection (GetNoteSelection); the staff-measure is the
// pending entry's (GetPendingSimpleEntry).

#include <cstdint>

class IMTRACKER;

// The selection taken to the entry of the staff-measure: a rest as a whole, else all notes or the note index; with
// redraw the old and new measures are drawn again.
void SelectSimpleEntry(int32_t entry, int16_t measure, int32_t noteIndex, int16_t staff, bool allNotes, bool redraw);
// No selection, no previous selection, no current staff-measure.
void ResetSimpleSelection();
// The staff kind at the current staff-measure: 1 standard, 2 percussion, 3 tablature.
int32_t SimpleSelectionStaffKind();
// The navigation commands 10060-10067; whether handled.
bool RunSimpleNavigation(int32_t command);
// Selects the entry an entry report names (a click of the selection tool handing over); whether it did.
bool SelectReportedSimpleEntry(const IMTRACKER& report, int32_t entry);
// After the current layer changed: the selection and caret taken to the new layer.
void ResyncSimpleSelectionAfterLayerChange();
// Draws the pitch label of a single selected percussion note (after a view update).
void DrawSimpleSelectionPitchLabel();

// The state record of the document: before the next edit (cmper 0) or after the last one (cmper 1).
void SaveSimpleEntryState(uint16_t cmper);
// Undo (redo false) or redo of a Simple Entry step: selection, caret and layer restored; whether it was one.
bool RestoreSimpleEntryState(bool redo);
