#pragma once
// Upgrade of the frame attributes, beat charts, ossia headers, staff specs and instrument-use lists of the layouts
// before 3.3.

#include <cstdint>

// Semitones as diatonic steps (low byte) and an alteration (high byte, signed).
int16_t ChromaticToDiatonic(int16_t semitones);
void UpgradeFrameAttributes();
void InsertBeatChartHeaders();
void UpgradeOssiaHeaderFlags();
void RepackStaffSpecClefWord();
void ConvertRecords253();
void RenumberSpecialIULists();
void SplitIUListIncidents();
