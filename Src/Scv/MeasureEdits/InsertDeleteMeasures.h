#pragma once
// Empty measures inserted into a document and measures removed from it, with everything kept by measure number
// moved along: the measure records, every staff's frames and measure items, the measure-level records, the staff
// groups' ranges, the text repeats' jump targets, the beat staff, and in every part the staff styles, multimeasure
// rests and system locks, and the layout. Partly selected measures lose the selected music and the rest of the piece
// is rebarred. Everything runs inside the caller's undoable edit, with the score current, the current part put back
// on every way out.

#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>

class MassEditState;

// count empty measures in front of measure `before` (past the last measure: at the end); false when the user
// stopped the work (what moved so far stays for the caller's edit to cancel).
bool InsertMeasures(int16_t count, int16_t before, bool updateLayout);
// The measure tool's insert and delete: count measures in front of measure `before`, and the region's measures
// removed, each with the layout brought up to date and its changes recorded in the caller's edit.
bool MeasureToolInsert(int16_t before, int16_t count, bool updateLayout);
bool MeasureToolDelete(const SCVREGION& region);
// The region's measures removed inside the caller's edit, the layout left for the caller to update.
bool DeleteMeasuresInRegion(const SCVREGION& region);
// The measure records alone, after measure before - 1 (0: after the last); no music moves.
void InsertMeasuresAt(int16_t count, int16_t before);
// count measure records after the measure (0: after the last); no music moves.
void InsertMeasuresAfter(int16_t count, int16_t measure);
// Measures appended until the document has total of them.
void AppendMeasuresUpTo(int16_t total);

// The command's form: progress shown, the measures removed with the layout brought up to date, the view kept on
// the place of the deletion.
bool DeleteMeasures(const SCVREGION& region);
// Removes the region's measures and closes the gap; false for an empty or invalid region, on a stop by the user and
// when the rebarring of a partly selected region fails.
bool RemoveMeasures(const SCVREGION& region, MassEditState* report, bool updateLayout);
// Clears the region's music (to rests with keepEntries, else deleted) and the items attached to it, and with whole
// measures of every staff the measures' own items; the measures stay. False when the user stopped it.
bool ClearMeasures(const SCVREGION& region, bool keepEntries, bool clearRangeItems);

// Fresh measure records for the region's measures, made from the measure before them, and empty content (the
// music made rests with keepEntries); false when the user stopped it.
bool InitNewMeasures(const SCVREGION& region, bool keepEntries, MassEditState* report = nullptr);
// A staff with its own keys or times gets them in the new measures: a copy of the measure before's record, else the
// measure's own key and time.
void SeedFloatsForNewMeasures(int16_t first, int16_t last);
