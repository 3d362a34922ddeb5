#pragma once
// Upgrades of the records that the 2012 layouts hold in UTF-16 or in a longer form: bookmark names become texts of
// the bookmark tag, the repeat texts and channel names are converted from the system code page, the channel records
// grow from 12 to 24 bytes.

#include <cstdint>

// Every string of the tag (from incident first on) passed from the system code page to UTF-16; records that end
// before that incident are left alone.
void ConvertStringsToUnicode(int16_t tag, int16_t first = 0);
void ConvertBookmarkNames();
void ConvertRepeatTextsToUnicode();
void ExtendChannelRecords();
void ConvertChannelNamesToUnicode();
