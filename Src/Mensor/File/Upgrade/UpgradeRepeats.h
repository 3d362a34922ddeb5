#pragma once
// Upgrades of the repeat records: backward repeats, endings, text-repeat definitions and assignments, and the
// per-staff positions of expressions and repeats (the SEPARATES records).

#include <cstdint>

void ResaveRepeatItems();
void UpgradeTextRepeatDefinitions();
void UpgradeRepeatItemsForParts();
void ClearRepeatItemFields();
void ClearSeparatePositionFields();
