#pragma once
// Upgrade of the entries and of the Details records attached to entries, notes and (staff, measure) pairs from
// the layouts before 3.3: old detail tags moved to their current tags, stale words cleared, tuplet definitions
// widened to their 30-byte layout.

#include <cstdint>

// Words of a tuplet definition: ten in the old layout, fifteen (three Details incidents) now.
constexpr int kOldTupletWords = 10;
constexpr int kTupletWords = 15;

void MoveOldDetailTags(uint32_t dataVersion);
void ClearInvalidShapeRefsInDetails();
// The note details that named their note by its tone code name it by its note id.
void RecomputeNoteDetailNoteIds();
void ClearDetail1077Word4();
void ClearDetail1066Word4();
void FlipChordDetailBits();
void CheckEntryFlag200000();
void RescaleFrameRepeatWidths();
// An old tuplet definition in words 0-9 of the buffer (zero-padded) into the current layout, in place.
void ConvertTupletWords(int16_t words[kTupletWords]);
void ConvertTupletDefs();
