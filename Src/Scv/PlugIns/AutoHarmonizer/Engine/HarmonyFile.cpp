#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyFile.h"

#include <fstream>
#include <vector>

namespace harm {
namespace {

constexpr uint8_t kBlankAlternateChance = 100;
constexpr uint8_t kBlankPassingStrength = 100;
constexpr uint8_t kBlankLowestNote = 36;
constexpr uint8_t kBlankRangeHigh = 127;

} // namespace

int HarmonyVoiceCount(const THarmony& harmony) {
    if (harmony.VoiceOn(3) || harmony.VoiceOn(4))
        return 4;
    if (harmony.VoiceOn(2))
        return 3;
    if (harmony.VoiceOn(1))
        return 2;
    return harmony.VoiceOn(0) ? 1 : 0;
}

HarmonyTable& Harmony() {
    static HarmonyTable table{};
    return table;
}

void SetBlankHarmony(THarmony& harmony, int number) {
    std::memset(harmony.bytes, 0, sizeof harmony.bytes);
    harmony.SetByte(HarmonyField::VoiceOn, 1);
    harmony.SetText(HarmonyField::Name, HarmonyField::NameBytes,
                    number == 0 ? std::string("< no harmony >") : "Harmony # " + std::to_string(number));
    for (int v = 0; v < kHarmonyVoices; ++v)
        harmony.SetByte(HarmonyField::RangeHigh + v, kBlankRangeHigh);
    harmony.SetText(HarmonyField::Memo, HarmonyField::MemoBytes, "No Memo");
    harmony.SetByte(HarmonyField::AlternateChance, kBlankAlternateChance);
    harmony.SetByte(HarmonyField::PassingStrength, kBlankPassingStrength);
    harmony.SetByte(115, 1);
    harmony.SetByte(120, 100);
    harmony.SetByte(HarmonyField::LowestNote, kBlankLowestNote);
    harmony.SetWord(HarmonyField::HarmonyOctave, 0);
}

void BlankHarmony() {
    for (int n = 0; n < kHarmonies; ++n)
        SetBlankHarmony(Harmony()[static_cast<size_t>(n)], n);
}

void ReadHarmonyBytes(const uint8_t* data, size_t size) {
    const size_t taken = std::min(size, static_cast<size_t>(kHarmonyTableBytes));
    if (data && taken)
        std::memcpy(Harmony().data(), data, taken);
}

HarmonyFileResult ReadHarmonyFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return HarmonyFileResult::Missing;
    std::vector<uint8_t> bytes(kHarmonyTableBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), kHarmonyTableBytes);
    if (in.bad())
        return HarmonyFileResult::Unreadable;
    ReadHarmonyBytes(bytes.data(), static_cast<size_t>(in.gcount()));
    return HarmonyFileResult::Loaded;
}

} // namespace harm
