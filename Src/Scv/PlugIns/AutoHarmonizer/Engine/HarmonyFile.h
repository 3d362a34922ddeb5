#pragma once
// The harmony table: 256 harmonies of 251 bytes, read from the harmony table file (exactly that table, no header;
// a shorter file defines the harmonies it holds and the others keep their blank values). Multi-byte fields are
// little-endian; the record is carried whole and read through the accessors.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace harm {

inline constexpr int kHarmonies = 256;
inline constexpr int kHarmonyBytes = 251;
inline constexpr int kHarmonyTableBytes = kHarmonies * kHarmonyBytes;
inline constexpr int kHarmonyVoices = 8;
inline constexpr char kHarmonyFileName[] = "default.har";

// Field offsets of a harmony.
namespace HarmonyField {
inline constexpr int Name = 0;
inline constexpr int NameBytes = 30;
inline constexpr int VoiceOn = 30;
inline constexpr int VoiceChannel = 38;
inline constexpr int VoiceOctave = 46;
inline constexpr int RangeLow = 62;
inline constexpr int RangeHigh = 70;
inline constexpr int Doubling = 78;
inline constexpr int VoiceVelocity = 94;
inline constexpr int AlternateChance = 113;
inline constexpr int PassingStrength = 114;
inline constexpr int LowestNote = 121;
inline constexpr int HarmonyOctave = 122;
inline constexpr int HarmonyVelocity = 124;
inline constexpr int HoldValue = 126;
inline constexpr int GuitarMode = 129;
inline constexpr int Memo = 151;
inline constexpr int MemoBytes = 100;
} // namespace HarmonyField

struct THarmony {
    uint8_t bytes[kHarmonyBytes];

    uint8_t Byte(int offset) const { return bytes[offset]; }
    void SetByte(int offset, uint8_t value) { bytes[offset] = value; }
    int16_t Word(int offset) const { return static_cast<int16_t>(bytes[offset] | (bytes[offset + 1] << 8)); }
    void SetWord(int offset, int16_t value) {
        bytes[offset] = static_cast<uint8_t>(value & 0xFF);
        bytes[offset + 1] = static_cast<uint8_t>((static_cast<uint16_t>(value) >> 8) & 0xFF);
    }
    bool VoiceOn(int v) const { return bytes[HarmonyField::VoiceOn + v] != 0; }
    int16_t VoiceOctave(int v) const { return Word(HarmonyField::VoiceOctave + 2 * v); }
    int16_t Doubling(int v) const { return Word(HarmonyField::Doubling + 2 * v); }
    int16_t VoiceVelocity(int v) const { return Word(HarmonyField::VoiceVelocity + 2 * v); }
    // The text of a NUL-terminated field, never read past its bytes.
    std::string Text(int offset, int size) const {
        const void* end = std::memchr(bytes + offset, 0, static_cast<size_t>(size));
        const size_t length =
            end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - (bytes + offset)) : static_cast<size_t>(size);
        return std::string(reinterpret_cast<const char*>(bytes + offset), length);
    }
    void SetText(int offset, int size, const std::string& text) {
        std::memset(bytes + offset, 0, static_cast<size_t>(size));
        std::memcpy(bytes + offset, text.data(), std::min(text.size(), static_cast<size_t>(size - 1)));
    }
    std::string Name() const { return Text(HarmonyField::Name, HarmonyField::NameBytes); }
};
static_assert(sizeof(THarmony) == kHarmonyBytes);

// 4 when voice 3 or 4 is on, else 3 with voice 2, 2 with voice 1, 1 with voice 0, else 0; voices 5 and 6 do not count.
int HarmonyVoiceCount(const THarmony& harmony);

using HarmonyTable = std::array<THarmony, kHarmonies>;
HarmonyTable& Harmony();
// The blank value of every harmony: only the melody voice, its number as name, "No Memo".
void BlankHarmony();
void SetBlankHarmony(THarmony& harmony, int number);

// What a harmony file read gives.
enum class HarmonyFileResult { Loaded, Missing, Unreadable };
// Reads up to the table's size from the bytes over the table: the harmonies the bytes hold complete or in part
// replace the blank ones, the rest stay; bytes beyond the table are not read.
void ReadHarmonyBytes(const uint8_t* data, size_t size);
// Reads the file at the path into the table.
HarmonyFileResult ReadHarmonyFile(const std::string& path);

} // namespace harm
