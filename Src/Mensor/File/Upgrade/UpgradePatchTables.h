#pragma once
// Upgrades of the patch table and chord codes of the older layouts: the program numbers of 1996 (Others PatchTable,
// cmper 0) become four-byte patches, which the 2006 layout moves into the channel records; chord codes take their
// current encoding (Details OldChord, LearnedChord and the chord metatool table); the fretboard instruments of
// 2003 lose two fields; the channel-program records of the 2006 layouts have their first route switched off.

#include <cstdint>

void ConvertPatchTable();
void ConvertChordCodes();
// A chord code pair (the record's first two words) in the current encoding.
void UpgradeClefWord(int16_t* w);
// The key of a learned chord of the older encoding: the root's and the bass's code bits.
void UpgradeClefWords(uint16_t& first, uint16_t& second);
void MoveChannelPatches();
void ResetChannelRecords();
void ResaveFretInstruments();
