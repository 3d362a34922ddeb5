#pragma once
// The families of the four-character record codes (the codes themselves in RecordCodeTable.h): the first two
// characters name the family, the last two the record's two-character tag of older files; in the counted families
// the first character is 'O', 'D' or 'E' and the second byte an incident count.

#include "Scv/PlugIns/Host/Records/EData.h"
#include "Scv/PlugIns/RecordCodeTable.h"

#include <cstdint>
#include <memory>

inline uint16_t RecordCodeFamily(uint32_t code) {
    return static_cast<uint16_t>(code >> 16);
}
// The family of the codes whose first two characters are a and b.
constexpr uint16_t RecordFamily(char a, char b) {
    return static_cast<uint16_t>(static_cast<uint8_t>(a) << 8 | static_cast<uint8_t>(b));
}
// The families by their two characters.
namespace CodeFamily {
inline constexpr uint16_t ot = RecordFamily('o', 't');
inline constexpr uint16_t os = RecordFamily('o', 's');
inline constexpr uint16_t on = RecordFamily('o', 'n');
inline constexpr uint16_t dt = RecordFamily('d', 't');
inline constexpr uint16_t ds = RecordFamily('d', 's');
inline constexpr uint16_t ed = RecordFamily('e', 'd');
inline constexpr uint16_t et = RecordFamily('e', 't');
inline constexpr uint16_t tx = RecordFamily('t', 'x');
inline constexpr uint16_t pf = RecordFamily('p', 'f');
inline constexpr uint16_t SO = RecordFamily('S', 'O');
inline constexpr uint16_t SD = RecordFamily('S', 'D');
inline constexpr uint16_t Sd = RecordFamily('S', 'd');
// The document's clef definitions: one dedicated code (gbcf) and no buffer kind.
inline constexpr uint16_t gb = RecordFamily('g', 'b');
} // namespace CodeFamily
inline char RecordCodeFirst(uint32_t code) {
    return static_cast<char>(code >> 24);
}
// The last two characters as the 16-bit two-character tag (first character high).
inline int16_t RecordCodeOldTag(uint32_t code) {
    return static_cast<int16_t>(code & 0xFFFF);
}

// Families: "on", "os", "ot", "SO" or a first character 'O'.
bool IsOthersRecordCode(uint32_t code);
// "ds", "dt", "ed", "SD", "Sd" or a first character 'D' or 'E'.
bool IsDetailsRecordCode(uint32_t code);
bool IsTextRecordCode(uint32_t code);

// The text tag of a "tx" code's last two characters (0 for none).
int16_t TextTagOfCode(uint32_t code);
// The Others tag of the code's last two characters ('AC' also from a Details code), 0 when none.
int16_t OthersTagOfCode(uint32_t code);
// The Details tag of a two-character tag of older files ('cn' is the note alterations' 1058), 0 when none.
int16_t GetDetailDataTag(int16_t oldTag);
int16_t DetailsTagOfCode(uint32_t code);

// The typed record buffer for a code without a dedicated handler; none for a code no kind serves.
std::unique_ptr<PlugInData::EData> CreateEDataForTag(uint32_t code, const void* key, uint32_t version);
