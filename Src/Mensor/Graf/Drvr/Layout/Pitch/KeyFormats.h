#pragma once
// Upkeep of the records of custom key formats: every format that has key records has its KeyFormat record, and
// the attribute flag that says per-clef octave tables exist agrees with the tables. The font references of the
// formats are kept by the document-wide font walk (KeySigInfo.cpp).

#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"

#include <cstdint>
#include <vector>

// The format ids (cmpers) that hold any key record, KeyClefOctaves by cmper1 included, in increasing order.
std::vector<uint16_t> ListUsedKeyFormatIds();
// Every used format gets a KeyFormat record (all zero when it had none: twelve divisions and seven steps).
void EnsureKeyFormatRecords();
// Whether the format has per-clef octave tables. With an attribute record, its flag is set to match; otherwise
// the stored attribute record is corrected and saved when it disagrees.
bool SyncKeyClefOctavesFlag(uint16_t formatId, KeySigAttrib* attributes);
// The upkeep of the formats of a document read from an older file.
void UpkeepKeyFormats();
