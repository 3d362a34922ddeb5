#pragma once
// Upgrade of the tool settings, playback channels, playback lists and repeat records of the layouts before 3.0, and
// the staff-list names and page text assignments of the layouts before 3.6 and 3.7.

#include <cstdint>

void ConvertOldToolTables(uint32_t dataVersion);
void ResetRecords160();
void ResetRecords190();
void RebuildOldChannelTable();
// The six values of one incident of the old channel table as the channel records first to first + 5.
void RebuildOldChannels(const int16_t* old, uint16_t first);
void UpgradeOldPlaybackLists();
// Gives the channel record its default name when it has none: in the 8-bit form of the layouts before 2012, or
// in today's (unicode).
void NameChannelRecord(uint16_t cmper, bool unicode = false);
void SplitRepeatRecords();
// Staff lists without a name get the default name of their number.
void NameUnnamedDefinitions();
// Page text assignments of one incident each take the two-incident layout.
void ResavePageTextAssignments();
