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
// The four-byte identifier of the instrument on an output port (0-7) of the virtual-instrument set-up: its own
// record's, else the other kind's when that names the built-in software synthesizer; 0 for none and above port 7.
uint32_t GetPortInstrumentId(int port);
// The identifier that names the built-in software synthesizer.
inline constexpr uint32_t kSoftwareSynthInstrumentId = 0x536E726C; // 'Snrl'
// 2012: channels on a port of the software synthesizer take their sound (and name) again from the instrument
// database's sound map by their patch; other channels keep theirs.
void ReassignChannelSounds();
