#pragma once
// A MIDI sound: a program change, optionally preceded by bank selects or an extra program change, as its patch
// type says. Also the patch part of route records, channel states and stored channel tables.

#include "Mensor/Util/ScvString.h"

#include <cstdint>

namespace PatchType {
inline constexpr uint8_t kProgramOnly = 0;
inline constexpr uint8_t kBankMsbLsb = 1;
inline constexpr uint8_t kBankMsb = 2;
inline constexpr uint8_t kBankLsb = 3;
inline constexpr uint8_t kExtraProgram = 4;
} // namespace PatchType

#pragma pack(push, 1)
struct ScvPatch {
    uint8_t bytes[4] = {};

    void Set(uint8_t type, uint8_t program, uint8_t bankMsb, uint8_t bankLsb);
    // From the two 16-bit words: type << 8 | program, bank MSB << 8 | bank LSB.
    void SetWords(int16_t word0, int16_t word1);
    uint8_t GetProgram() const { return bytes[0]; }
    uint8_t GetType() const { return bytes[1]; }
    uint8_t GetBankLSB() const { return bytes[2]; }
    uint8_t GetBankMSB() const { return bytes[3]; }
    void SetProgram(uint8_t program) { bytes[0] = program; }
};
#pragma pack(pop)
static_assert(sizeof(ScvPatch) == 4, "a patch is 4 bytes");

// "PC 1", "C0 0, C32 3, PC 1", ...; "???" for an unknown type.
ScvString PatchText(const ScvPatch& patch);
