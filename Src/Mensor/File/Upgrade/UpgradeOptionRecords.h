#pragma once
// Upgrade of the option records of the layouts before 3.5: the document-wide converter that every upgrade runs,
// the move of old font options into the default-font table and the options that follow the music font.

#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"

#include <cstdint>
#include <initializer_list>

void ConvertOldDocumentOptions(uint32_t dataVersion);
void MoveOldFontOptionsToFontTable();
void SetMusicFontDependentOptions();
void ResetOptionsForMusicFontSize();
// Words of an option record's incident 0 that take the current values of the option variables stored there, each
// named by its field: single words, or a 32-bit value in two words (high word first).
void TakeCurrentOptionWords(int16_t* words, std::initializer_list<OptionField> fields);
void TakeCurrentOptionLong(int16_t* words, OptionField field);
// Distances of the oldest layouts were kept in ten-thousandths; they are kept in 1/256 now.
int32_t RescaleTenThousandths(int32_t value);
// The line widths of option record 78 and the stem lift and brace points of record 79, rescaled.
void RescaleOption78(int16_t* words);
void RescaleOption79(int16_t* words);
