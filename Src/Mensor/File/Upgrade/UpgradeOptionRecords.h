#pragma once
// Upgrade of the option records of the layouts before 3.5: the document-wide converter that every upgrade runs,
// the move of old font options into the default-font table and the options that follow the music font.

#include <cstdint>

void ConvertOldDocumentOptions(uint32_t dataVersion);
void MoveOldFontOptionsToFontTable();
void SetMusicFontDependentOptions();
void ResetOptionsForMusicFontSize();
// Distances of the oldest layouts were kept in ten-thousandths; they are kept in 1/256 now.
int32_t RescaleTenThousandths(int32_t value);
// The line widths of option record 78 and the stem lift and brace points of record 79, rescaled.
void RescaleOption78(int16_t* words);
void RescaleOption79(int16_t* words);
