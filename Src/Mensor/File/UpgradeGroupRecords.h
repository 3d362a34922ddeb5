#pragma once
// Upgrades of the staff-group records (Details StaffGroup, 40 bytes keyed by instrument-use list and group) of the
// layouts of 1997.

#include <cstdint>

void UpgradeGroupSpecFlags();
void UpgradeGroupSpecFields();
// The group words 9 and 10 in their later forms, in place.
void UpgradeGroupFlagWords(int16_t& word9, int16_t& word10);
void UpgradeGroupFieldWords(int16_t& word9, int16_t& word10);
