#pragma once
// What the record and entry-frame wrappers add to forwarding: the layout version corrected from the record's tag and
// the caller's buffer size, the newer preference records served from the older Others incidents that hold their
// values, a few record kinds answered when the host refuses them, and entry frames cleaned before they go back.

#include "Scv/PlugIns/PlugInRecords.h"

#include <cstdint>

namespace pdk {

// Four-character codes, the first character the most significant byte.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(d));
}
// An older Others tag: "ot" and its two characters.
constexpr uint32_t OlderOthersTag(char a, char b) {
    return FourCC('o', 't', a, b);
}
// The cmper of preference incidents.
inline constexpr uint16_t kPrefCmper = 0xFFFE;
inline constexpr int32_t kIncidentBytes = 12;

// The corrected version of a record call (the size is the caller's buffer size; 0 leaves the version).
void HandleMensorVersion(uint32_t tag, int32_t size, uint32_t& version);

// One field of a preference structure and the older incident word(s) holding it.
struct PREFERENCE_LOCATION_MAPRECORD {
    int16_t done;
    char code[2];
    uint16_t cmper; // 0 stands for kPrefCmper
    int16_t inci;
    int16_t offset;
    int16_t word;
    int16_t size; // 2 or 4
    int32_t conversion;
};
// Conversions of PREFERENCE_LOCATION_MAPRECORD.
enum MAP_ARRAY_CONVERSION : int32_t { kPlain = 0, kHighFirst = 1, kLowFirst = 2, kInverted = 3, kLowByte = 4 };

bool mapPrefStruct(uint32_t tag, int16_t instance, PREFERENCE_LOCATION_MAPRECORD** table, int32_t* rows);
void mapPrefTag(uint32_t tag, int16_t instance, uint32_t* olderTag, int32_t* count, int16_t* firstInci);
int32_t makePrefsFourbytes(int16_t first, int16_t second, int32_t conversion);
void makePrefsTwobytes(int32_t value, int16_t* first, int16_t* second, int32_t conversion);
int16_t LoadPrefsFromMap(void* buffer, int32_t* size, PREFERENCE_LOCATION_MAPRECORD* table, int32_t rows);
int16_t SavePrefsFromMap(const void* buffer, int32_t size, PREFERENCE_LOCATION_MAPRECORD* table, int32_t rows);

// The entries of a frame: note ids made unique, the note flags' id bits set from them, unused note slots cleared,
// and an entry without notes given one empty slot.
void CleanTGF(EXTGF2005a* frame, bool flag);
// The same on a plain array of entries.
void CleanEntries(EXENTRY* entries, int count);

} // namespace pdk
