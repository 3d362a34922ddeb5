#pragma once
// Upgrades of the Details records that grew from one incident to two per item or moved to newer tags, and of the
// entry and note flags that changed meaning (the layouts of 2000 to 2008).

#include <cstdint>

void WidenBeamDetails();
// A staff's own key and time of a measure from one incident to the two of the current record.
void UpgradeFloatDetails();
// The older per-note records of an entry become its notehead and accidental records; the older records go.
void SplitNoteAlterDetails();
// The tie alterations of an entry (end or start) from one incident to three, taking the value of the older
// record of the same entry and note; the older records go.
void RetagEntryTextDetails(int16_t tag, int16_t olderTag);
void ScaleBeamDetailValues();
void WidenDetail1009();
// The learned chords (Details LearnedChord) from one incident to the two of the current record.
void WidenDetail1047();
void AddDetails1011And1012();
void RetagDetailPairs();
// The dot offsets of the flagged notes of flagged entries are reset.
void UpgradeNoteDetail1037();
void UpgradeEntryNoteFlags();
void ClearEntryNoteFlag80();
void ClearEntryFlag800000();
void SetEntrySmartShapeLinkFlag();
