/*
 * Fills and reads the preset array that the harmonizer works from. InitAllThePresets joins each
 * row of a fixed table with a name from the caller's loader and stores it through
 * DefinePluginPreset. The array pointer and the dialog settings each live in a function-local
 * static handed out by reference, so a change made through one caller is seen by the next. The
 * readers check an index against kPresets and fall back to 0.
 */
#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyPresets.h"

#include <algorithm>

namespace harm {
namespace {

constexpr size_t kLongestLoadedName = 255;

// The built-in presets in index order: parts of the result (the melody and its voices) and the harmony.
constexpr struct {
    // The table needs exactly kBuiltInPresets rows: a missing one would be zero-filled, and parts
    // - 1 would then wrap to 255 voices.
    uint8_t parts;
    int16_t harmony;
} kBuiltIn[kBuiltInPresets] = {
    {2, 107}, {2, 40},  {2, 152}, {2, 155}, {2, 41},  {2, 156}, {2, 153}, {2, 154}, {2, 6},   {2, 5},   {2, 157},
    {3, 108}, {3, 54},  {3, 99},  {3, 166}, {3, 158}, {3, 159}, {3, 160}, {3, 164}, {3, 165}, {3, 167}, {3, 161},
    {3, 162}, {3, 163}, {3, 7},   {3, 168}, {3, 170}, {3, 171}, {3, 169}, {3, 8},   {3, 175}, {3, 173}, {3, 172},
    {3, 174}, {3, 176}, {4, 26},  {4, 97},  {4, 25},  {4, 78},  {4, 84},  {4, 83},  {4, 85},  {4, 134}, {4, 135},
    {4, 76},  {4, 77},  {4, 136}, {4, 180}, {4, 181}, {4, 183}, {4, 182}, {4, 184}, {4, 192}, {4, 195}, {4, 191},
    {4, 194}, {4, 193}, {4, 196}, {4, 198}, {4, 199}, {4, 197}, {4, 209}, {4, 211}, {4, 203}, {4, 206}, {4, 204},
    {4, 207}, {4, 205}, {4, 208}, {4, 200}, {4, 202}, {4, 201}, {4, 212}, {4, 214}, {4, 215}, {4, 213}, {5, 16},
    {5, 17},  {5, 23},  {5, 131}, {5, 65},  {5, 57},  {5, 218}, {5, 222}, {5, 221}, {5, 223}, {5, 224}, {5, 225},
    {5, 227}, {5, 226}, {5, 230}, {5, 233}, {5, 234}, {5, 235}, {5, 236}, {5, 237}, {5, 238}, {5, 239}, {5, 240},
    {5, 241}, {5, 242}, {5, 246}, {5, 248}, {5, 247}, {5, 243}, {5, 244}, {5, 245}, {6, 62},  {6, 21},  {6, 64},
    {6, 60},  {6, 254}, {6, 229}, {6, 255}, {6, 228}, {6, 217}, {6, 216}, {6, 219}, {6, 186}, {6, 185}, {6, 253},
};

} // namespace

std::unique_ptr<HarmPresets>& HarmPresetArray() {
    static std::unique_ptr<HarmPresets> presets;
    return presets;
}

UserPrefsType& UserPrefs() {
    static UserPrefsType prefs;
    return prefs;
}

// An index outside the array is ignored. The entry's selection is left alone, so redefining entry
// 0 does not lose the selected preset. The name is cut to 255 characters because its length has to
// fit the leading byte; bytes beyond that length keep their old content.
void DefinePluginPreset(HarmPresets& presets, int16_t index, uint8_t voices, const std::string& name, int16_t harmony) {
    if (index < 0 || index >= kPresets)
        return;
    HarmPreset& preset = presets[static_cast<size_t>(index)];
    preset.voices = voices;
    preset.harmony = harmony;
    const size_t length = std::min(name.size(), kLongestLoadedName);
    preset.name[0] = static_cast<uint8_t>(length);
    std::copy_n(name.begin(), length, preset.name + 1);
}

void InitAllThePresets(HarmPresets& presets, const std::function<std::string(unsigned)>& loadName) {
    int16_t counter = 0;
    for (const auto& preset : kBuiltIn) {
        std::string name = loadName(kFirstPresetNameId + static_cast<unsigned>(counter));
        if (name.size() > kLongestLoadedName)
            name.resize(kLongestLoadedName);
        // The stored count leaves out the melody: the first row, {2, 107}, becomes one harmony
        // voice with harmony 107.
        DefinePluginPreset(presets, counter, static_cast<uint8_t>(preset.parts - 1), name, preset.harmony);
        ++counter;
    }
}

int SelectedPresetIndex(const HarmPresets& presets) {
    const int32_t index = presets[0].selection;
    return index >= 0 && index < kPresets ? index : 0;
}

int PresetVoices(const HarmPresets& presets, int index) {
    return index >= 0 && index < kPresets ? presets[static_cast<size_t>(index)].voices : 0;
}

} // namespace harm
