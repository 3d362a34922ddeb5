#pragma once
// Upkeep of the records of custom key formats: every format that has key records has its KeyFormat record, and
// the attribute flag that says per-clef octave tables exist agrees with the tables. The font references of the
// formats are kept by the document-wide font walk (KeySigInfo.cpp).

#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"

#include "Mensor/Util/BitVector.h"

#include <cstdint>
#include <vector>

// The format ids (cmpers) that hold any key record, KeyClefOctaves by cmper1 included, in increasing order.
std::vector<uint16_t> ListUsedKeyFormatIds();
// Every used format gets a KeyFormat record (all zero when it had none: twelve divisions and seven steps).
void EnsureKeyFormatRecords();
// Whether the format has per-clef octave tables. With an attribute record, its flag is set to match; otherwise
// the stored attribute record is corrected and saved when it disagrees.
bool SyncKeyClefOctavesFlag(uint16_t formatId, KeySigAttrib* attributes);
// The id a new format takes: the first KeyFormat cmper not in use from 2 (63 once 2 to 63 are all used) for a
// format that carries a count, from 0x4000 (0x7FFF once those are all used) for one without.
uint16_t NewCountKeyFormatId();
uint16_t NewCustomKeyFormatId();
// Walks over the KeyFormat records: the next id above the stored one, of any format, of a format that carries a
// count (ending before 64) or of one without (a stored 0 starts below 0x4000; ending at ids with bit 15 set).
bool NextKeyFormatId(uint16_t& id);
bool NextCountKeyFormatId(uint16_t& id);
bool NextCustomKeyFormatId(uint16_t& id);
// The smallest id above the stored one that holds any key record, KeyClefOctaves by cmper1 included.
bool NextUsedKeyFormatId(uint16_t& id);
// The format of the key word goes with every record it owns and the symbol list its attributes name.
void DeleteKeyFormat(uint16_t keyWord);

// The symbol fonts of the formats (aFontSym of every KeySigAttrib incident of the current part). Each change saves
// the records it changed and says whether anything changed.
bool RenumberKeyFontReference(int16_t from, int16_t to);
bool IsFontUsedByKeys(int16_t font);
void MarkKeyFontsUsed(BitVector& used);
// Every font from first on moves by delta.
bool ShiftKeyFontReferences(int16_t first, int16_t delta);
// A font (not 0) no format may name any more becomes none.
bool ClearKeyFontReference(int16_t font);
// When enabled, the first incident of every format names the font to (only where it named from, with onlyMatching).
bool ReplaceKeyFontReferences(int16_t from, int16_t to, bool onlyMatching, bool enabled);

// The upkeep of the formats of a document read from an older file.
void UpkeepKeyFormats();
