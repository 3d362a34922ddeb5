#pragma once
// Music spacing over the staves of each part's instrument-use list, and the automatic respacing that edits ask for.

#include <cstdint>

struct SCVREGION;

// Note spacing of measures first..last over the staves of the current part's list; the result flags.
int16_t RespaceMeasures(int16_t first, int16_t last);
// Beat spacing of measures first..last over the staves of the current part's list; the result flags.
int16_t BeatSpaceMeasures(int16_t first, int16_t last);
// Note spacing of measures first..last in the score and every linked part whose list holds the staff (any part
// when staff is 0), whatever the automatic spacing option says; the result flags of the part that was current.
int16_t SpaceMeasuresInAllParts(int16_t first, int16_t last, int16_t staff);
// The same, only while automatic music spacing is on (else nothing, 0).
int16_t RespaceMeasuresInAllParts(int16_t first, int16_t last, int16_t staff);
// The region's measures; its staff when it starts and ends on one slot, else every staff.
int16_t RespaceRegion(const SCVREGION& region);
int16_t RespaceDocument();
int16_t RespaceMeasure(int16_t measure);
// Clears the position adjustments of the ordinary entries, of the grace notes, or both, in every staff, measure and
// shown layer of the region; each changed frame is saved.
void ClearManualOffsetsInRegion(const SCVREGION& region, bool ordinary, bool grace);
