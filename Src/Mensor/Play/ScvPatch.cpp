/*
 * Packs a sound into four bytes, from separate values or from two 16-bit words, and turns it into
 * display text whose form depends on the type byte.
 */
#include "Mensor/Play/ScvPatch.h"

#include <cstdio>

// Bank bytes the type does not use are stored as 0, so two patches differing only in an ignored
// bank come out byte for byte equal. The extra program travels in the bank LSB byte.
void ScvPatch::Set(uint8_t type, uint8_t program, uint8_t bankMsb, uint8_t bankLsb) {
    bytes[0] = program;
    bytes[1] = type;
    const bool msb = type == PatchType::kBankMsbLsb || type == PatchType::kBankMsb;
    const bool lsb = type == PatchType::kBankMsbLsb || type == PatchType::kBankLsb || type == PatchType::kExtraProgram;
    bytes[2] = lsb ? bankLsb : 0;
    bytes[3] = msb ? bankMsb : 0;
}

// Nothing is cleared by type here, unlike Set. Words 0x0105 and 0x0203 give type 1, program 5, MSB
// 2, LSB 3, shown as "C0 2, C32 3, PC 6".
void ScvPatch::SetWords(int16_t word0, int16_t word1) {
    bytes[0] = static_cast<uint8_t>(word0 & 0xFF);
    bytes[1] = static_cast<uint8_t>((word0 >> 8) & 0xFF);
    bytes[2] = static_cast<uint8_t>(word1 & 0xFF);
    bytes[3] = static_cast<uint8_t>((word1 >> 8) & 0xFF);
}

ScvString PatchText(const ScvPatch& patch) {
    char text[256];
    const int program = patch.GetProgram() + 1;
    switch (patch.GetType()) {
    case PatchType::kProgramOnly:
        std::snprintf(text, sizeof text, "PC %d", program);
        break;
    case PatchType::kBankMsbLsb:
        std::snprintf(text, sizeof text, "C0 %d, C32 %d, PC %d", patch.GetBankMSB(), patch.GetBankLSB(), program);
        break;
    case PatchType::kBankMsb:
        std::snprintf(text, sizeof text, "C0 %d, PC %d", patch.GetBankMSB(), program);
        break;
    case PatchType::kBankLsb:
        std::snprintf(text, sizeof text, "C32 %d, PC %d", patch.GetBankLSB(), program);
        break;
    case PatchType::kExtraProgram:
        std::snprintf(text, sizeof text, "PC %d, PC %d", patch.GetBankLSB(), program);
        break;
    default:
        std::snprintf(text, sizeof text, "???");
        break;
    }
    return ScvString(text);
}
