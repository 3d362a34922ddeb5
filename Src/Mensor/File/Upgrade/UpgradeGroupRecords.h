#pragma once
// Upgrades of the staff-group records (Details StaffGroup, 40 bytes keyed by instrument-use list and group) of the
// layouts of 1997, and the older groups (OldStaffGroup, named by the instrument-use list items) they come from.

#include <cstdint>

// The measures of a range that covers the whole score.
inline constexpr int16_t kWholeScoreStart = 1, kWholeScoreEnd = 0x7FFF;

void UpgradeGroupSpecFlags();
void UpgradeGroupSpecFields();
// The group words 9 and 10 in their later forms, in place.
void UpgradeGroupFlagWords(int16_t& word9, int16_t& word10);
void UpgradeGroupFieldWords(int16_t& word9, int16_t& word10);
// The older groups become staff-group records of the lists whose items name them, and bracket details where shape
// expression definitions and ossia headers name them.
void ConvertOldGroupRecords();
