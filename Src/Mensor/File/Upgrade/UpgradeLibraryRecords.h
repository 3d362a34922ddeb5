#pragma once
// Upgrade of the records that library and clip files of older layouts carry: each record as it is read, by the
// rules the document upgrade applies to the same records, and the conversions that run once the records are stored.

#include "Mensor/File/Stores/RecordTags.h"

#include <cstdint>
#include <functional>

struct OptionField;

// One record of a packet: its tag, cmper and six words. A Details record takes the form of the older files' records:
// cmper1 is the cmper, cmper2 the first word and its five words the others (OldWord::LibraryDetail).
struct OldLibraryRecord {
    int16_t tag = 0;
    uint16_t cmper = 0;
    int16_t w[kOtherInciWords] = {};
    // The word that the field names (UpgradeOptionFieldTable.def), of whichever option record this is.
    int16_t& operator[](const OptionField& field);
};

// The newest layout whose library records are converted as they are read.
inline constexpr uint32_t kLastUpgradedLibraryRecordLayout = 0x0400020A;
// The newest layouts whose stored records and option group are converted after a library is read.
inline constexpr uint32_t kLastUpgradedLibraryItemLayout = 0x06000103;
inline constexpr uint32_t kLastUpgradedLibraryGroupLayout = 0x07000103;

// Upgrades one record of a library of the version; false when the record is dropped. A null record forgets what
// earlier records of the file left (the next file starts afresh) and answers true.
bool UpgradeOldLibraryRecord(uint32_t version, OldLibraryRecord* record);
// The font of an old font option record moved into the default-font table; false when the record is dropped.
bool MoveOldFontOptionToFontTable(OldLibraryRecord& record);
// After a record of the tag was stored under the cmper: its conversion for the version; whether one ran.
bool UpgradeLibraryItemRecord(uint32_t version, int16_t tag, uint16_t cmper);
// After the option records of a library were stored: the option group's conversion; whether one ran. Only the
// records the library carried (`carried`) are read as older ones: the document's own are in the current layout.
bool UpgradeLibraryOptionGroup(uint32_t version, int16_t tag, const std::function<bool(int16_t)>& carried);
