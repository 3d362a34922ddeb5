#pragma once
// Upgrades of the repeat records: backward repeats, endings, text-repeat definitions and assignments, and the
// per-staff positions of expressions and repeats (the SEPARATES records).

#include <cstdint>

// The conversions of one backward repeat or ending, its two incidents given apart: the older layout (the jump mode
// worked out from the older bits, an ending's right hook taken from its line) and the older flag words (modes and
// pass conditions of the parts' layout, the show-staff list cleared); the second pair answers whether the record
// changed.
void ConvertOldBackRepeatLayout(int16_t* first, int16_t* second);
void ConvertOldEndingLayout(int16_t* first, int16_t* second);
bool ConvertOldBackRepeatFlags(int16_t* first, int16_t* second);
bool ConvertOldEndingFlags(int16_t* first, int16_t* second);

// The default position of a text-repeat definition (its words, older layout) moves into every older one-incident
// assignment that shows it, and is cleared in the words; the caller saves the definition.
void ApplyDefinitionPosition(int16_t* definition, uint16_t number);

void ResaveRepeatItems();
void UpgradeTextRepeatDefinitions();
void UpgradeRepeatItemsForParts();
void ClearRepeatItemFields();
void ClearSeparatePositionFields();
