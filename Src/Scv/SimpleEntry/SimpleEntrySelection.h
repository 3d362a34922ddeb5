#pragma once
// The Simple Entry selection (one entry of the current staff-measure and layer, or some of its notes), the keys that
// move it and the caret through chords, entries, staves and measures, and the state of selection and caret that
// every Simple Entry edit stores before and after itself so that undo and redo put the user back where he was.
// The selected entry and its bits are the frame graphs' note selection (GetNoteSelection); the staff-measure is the
// pending entry's (GetPendingSimpleEntry).

#include <cstdint>

class DocUndoInfo;
class IMTRACKER;
class TENTRY;
struct HitList_Item;

// The kinds of staff the selection stands on.
namespace SimpleStaffKind {
inline constexpr int32_t Standard = 1;
inline constexpr int32_t Percussion = 2;
inline constexpr int32_t Tablature = 3;
} // namespace SimpleStaffKind

// The navigation commands.
namespace SimpleNavigation {
inline constexpr int32_t AllNotes = 10060;
inline constexpr int32_t Escape = 10061;
inline constexpr int32_t Up = 10062;
inline constexpr int32_t Down = 10063;
inline constexpr int32_t Next = 10064;
inline constexpr int32_t Previous = 10065;
inline constexpr int32_t NextMeasure = 10066;
inline constexpr int32_t PreviousMeasure = 10067;
} // namespace SimpleNavigation

// The selection taken to the entry of the staff-measure: a rest as a whole, else all notes or the note index; with
// redraw the old and new measures are drawn again.
void SelectSimpleEntry(int32_t entry, int16_t measure, int32_t noteIndex, int16_t staff, bool allNotes, bool redraw);
// No selection, no previous selection, no current staff-measure.
void ResetSimpleSelection();
// The staff kind at the current staff-measure: 1 standard, 2 percussion, 3 tablature.
int32_t SimpleSelectionStaffKind();
// The staff kind from the staff spec in effect at the staff-measure and position (standard without a staff).
void TakeSimpleStaffKind(int16_t staff, int16_t measure, int32_t position);
// Empties the selection (entry and bits); whether something was selected.
bool ClearSimpleSelection();
// Empties the selection after keeping it as the previous selection (when it has bits, a staff and a measure, whose
// measure is then drawn again).
void ClearSimpleSelectionKeepingPrevious();
// In the staff-measure's frame of the current layer, the last entry at or before the position (the first when none
// is) selected, its bottom or top note, the caret hidden at its end; true. An empty frame answers false; then, with
// the caret option on and showCaret, the caret shows at the start of the measure (useGivenMeasure) or of its own
// measure, and the selection is emptied.
bool SelectEntryBeforePosition(int16_t measure, int16_t staff, int32_t position, bool bottomNote, bool showCaret,
                               bool useGivenMeasure);
// The selection carried from the old entry to the new one: a rest whole; after a rest note 0; after a whole chord
// every note; else the old first selected note's index, at most the new top note.
void CarrySelection(const TENTRY& newEntry, const TENTRY& oldEntry);
// The nearest measure before the given one in which the staff is shown (not on a page without it, not hidden by a
// staff style, not inside a multimeasure rest); 0 when none.
int16_t PreviousShownMeasure(int16_t staff, int16_t measure);
// The navigation commands 10060-10067; whether handled.
bool RunSimpleNavigation(int32_t command);
// Selects the entry an entry report names (a click of the selection tool handing over); whether it did.
bool SelectReportedSimpleEntry(const IMTRACKER& report, int32_t entry);
// The same for a hit item: false unless it is an entry's report.
bool SelectReportedSimpleEntry(const HitList_Item& item);
// After the current layer changed (from previousLayer; -1: unknown, the current one): the selection and caret taken
// to the new layer.
void ResyncSimpleSelectionAfterLayerChange(int16_t previousLayer = -1);
// The same with the layer before the change (its selected entry tells where the selection goes).
void SyncSimpleLayer(int16_t previousLayer);
// Draws the pitch label of a single selected percussion note (after a view update).
void DrawSimpleSelectionPitchLabel();
// The name of the percussion note type of the single selected note; false (empty) unless exactly one note of the
// current frame is selected and it carries a note type.
bool GetSimpleSelectionPitchLabel(char16_t* text, int length);
// The staff-measure scrolled into the score view.
void BringSimpleMeasureIntoView(int16_t staff, int16_t measure);

// The state record of the document: before the next edit (cmper 0) or after the last one (cmper 1).
void SaveSimpleEntryState(uint16_t cmper);
// Undo (redo false) or redo of the step (null: the document's step at the undo position, or the next one): a Simple
// Entry step restores selection, caret and layer, another tool's step drops a selection it removed; whether a step
// was there (the undo or redo then ran here).
bool RestoreSimpleEntryState(bool redo, const DocUndoInfo* step = nullptr);
