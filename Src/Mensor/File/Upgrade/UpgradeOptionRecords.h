#pragma once
// Upgrade of the option records of the layouts before 3.5: the document-wide converter that every upgrade runs,
// the move of old font options into the default-font table and the options that follow the music font.

#include <cstdint>

void ConvertOldDocumentOptions(uint32_t dataVersion);
void MoveOldFontOptionsToFontTable();
void SetMusicFontDependentOptions();
void ResetOptionsForMusicFontSize();
void RescaleOption79(int16_t* words);
