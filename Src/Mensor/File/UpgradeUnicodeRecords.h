#pragma once
// Upgrades of the records that the 2012 layouts hold in UTF-16 or in a longer form: bookmark names become texts of
// the bookmark tag, the repeat texts and channel names are converted from the system code page, the channel records
// grow from 12 to 24 bytes.

void ConvertBookmarkNames();
void ConvertRepeatTextsToUnicode();
void ExtendChannelRecords();
void ConvertChannelNamesToUnicode();
