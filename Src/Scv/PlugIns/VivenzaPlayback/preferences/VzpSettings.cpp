/*
 * Keeps one settings record per score and the built-in preset rows that can fill it. LoadSettings
 * reads the record, creates it from the default row when the read fails, and then lets the mode
 * decide whether a preset replaces what was stored. MatchPreset goes the other way, comparing a
 * record's values with the rows and saving the style it finds. The rows are indexed by style code,
 * while StyleOrder gives the separate list order that StylePosition and MatchPreset walk.
 */
#include "Scv/PlugIns/VivenzaPlayback/preferences/VzpSettings.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"

namespace vzp {
namespace {

constexpr int16_t kSettingsCmper = 1;

VzpSettings Row(uint16_t interpret, uint16_t options, int16_t feel, int16_t accents, int16_t rubato, int16_t word10,
                int16_t style, int16_t swing, int16_t mood) {
    VzpSettings row;
    row.interpretFlags = interpret;
    row.optionFlags = options;
    row.rhythmicFeel = feel;
    row.rhythmicAccents = accents;
    row.rubato = rubato;
    row.styleWord10 = word10;
    row.style = style;
    row.swing = swing;
    row.mood = mood;
    return row;
}

// Rows 0, 1, 9 and 15 stay all zero, so a caller must not take them for playable presets. The
// first word holds Interpret bits: 0x82fc has kFinalBars (0x200) set, 0x80fc is the same set
// without it.
std::array<VzpSettings, Style::kLast + 1> MakePresets() {
    std::array<VzpSettings, Style::kLast + 1> rows{};
    rows[2] = Row(0x82fc, 0x4f98, 45, 25, 10, 60, 2, 0, 5);
    rows[3] = Row(0x82fc, 0x6f9a, 49, 35, 40, 70, 3, 0, 15);
    rows[4] = Row(0x82d8, 0x4ff0, 30, 30, 10, 60, 4, 0, 10);
    rows[5] = Row(0x80f8, 0x0a85, 25, 70, 5, 60, 5, -1, 15);
    rows[6] = Row(0x82fc, 0x0a82, 10, 90, 0, 60, 6, -1, 10);
    rows[7] = Row(0x80fc, 0x6f98, 25, 25, 5, 50, 18, 0, 5);
    rows[7].reserved[6] = 15;
    rows[7].reserved[8] = 1;
    rows[8] = Row(0x82fc, 0x4b8a, 25, 25, 5, 58, 8, 0, 5);
    rows[10] = Row(0x82fc, 0x2f92, 45, 25, 4, 70, 10, 0, 5);
    rows[11] = Row(0x82fc, 0x3f92, 55, 35, 40, 70, 11, 0, 10);
    rows[12] = Row(0x82f8, 0x0a88, 7, 85, 0, 27, 12, 0, 5);
    rows[13] = Row(0x80f8, 0x0a8a, 50, 50, 5, 60, 13, 768, 8);
    rows[14] = Row(0x80fc, 0x2289, 15, 75, 3, 29, 14, 0, 5);
    rows[16] = Row(0x80fc, 0x2a8a, 40, 50, 5, 70, 16, 768, 15);
    rows[17] = Row(0x82fc, 0x2b8a, 25, 30, 10, 60, 17, 0, 15);
    rows[18] = Row(0x80fc, 0x2f98, 25, 25, 5, 60, 18, 0, 5);
    rows[19] = Row(0x80fc, 0x8a82, 10, 80, 3, 70, 19, -1, 3);
    return rows;
}

bool LoadRecord(VzpSettings& settings) {
    int16_t key[kKeyWords] = {kSettingsCmper, 0};
    int32_t size = sizeof settings;
    // The size passed in is the room available, and the size that comes back must cover the full
    // 36 bytes; a shorter record counts as absent. LoadSettings then overwrites whatever was read.
    return pdk::SX_LoadEData(kSettingsTag, key, &settings, &size, kVersion) != 0 && size >= 36;
}

} // namespace

const VzpSettings& StylePreset(int16_t code) {
    static const std::array<VzpSettings, Style::kLast + 1> rows = MakePresets();
    // Codes 0 and 20 both end up at row 18, so the index below stays inside the array.
    if (code < 1 || code > Style::kLast)
        code = Style::kDefault;
    return rows[static_cast<size_t>(code)];
}

const std::array<int16_t, 17>& StyleOrder() {
    static const std::array<int16_t, 17> order{1, 18, 4, 2, 3, 8, 19, 11, 10, 14, 5, 12, 17, 16, 6, 13, 9};
    return order;
}

int StylePosition(int16_t code, int16_t current) {
    // The order of these two tests matters: -1 with a current style of 0 becomes 0 first and then
    // 1, giving position 1. Code 18 sits at index 1 and gives 2.
    if (code == -1)
        code = current;
    if (code == 0)
        code = 1;
    const auto& order = StyleOrder();
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == code)
            return static_cast<int>(i) + 1;
    return 1;
}

bool PresetEquals(const VzpSettings& row, const VzpSettings& record) {
    return row.interpretFlags == record.interpretFlags && row.optionFlags == record.optionFlags &&
           row.rhythmicFeel == record.rhythmicFeel && row.rhythmicAccents == record.rhythmicAccents &&
           row.rubato == record.rubato && row.styleWord10 == record.styleWord10 && row.swing == record.swing &&
           row.mood == record.mood;
}

bool LoadSettings(int mode, VzpSettings& settings) {
    if (!LoadRecord(settings)) {
        settings = StylePreset(Style::kDefault);
        int16_t key[kKeyWords] = {kSettingsCmper, 0};
        pdk::SX_CreateEData(kSettingsTag, key, &settings, sizeof settings, kVersion);
        return true;
    }
    // Row 1 is all zero, so code 1 has to be turned into 18 before a preset is fetched.
    const int16_t code = settings.style == Style::kStandardAlias ? Style::kDefault : settings.style;
    switch (mode) {
    case 2:
        if (settings.interpretFlags == 0)
            settings = StylePreset(Style::kDefault);
        return true;
    case 1:
        if (settings.interpretFlags != 0)
            return false;
        settings = StylePreset(code);
        return true;
    default:
        // The custom style has no preset values of its own, so its stored record is kept as read.
        if (code != Style::kCustom)
            settings = StylePreset(code);
        return true;
    }
}

bool SaveSettings(const VzpSettings& settings) {
    int16_t key[kKeyWords] = {kSettingsCmper, 0};
    return pdk::SX_SaveEData(kSettingsTag, key, &settings, sizeof settings, kVersion) != 0;
}

bool MatchPreset(VzpSettings& settings) {
    const auto& order = StyleOrder();
    // Index 0 (code 1) and index 16 (the custom style) are left out, because their rows are zero
    // and would match an empty record.
    for (size_t position = 1; position <= 15; ++position) {
        const VzpSettings& row = StylePreset(order[position]);
        if (PresetEquals(row, settings)) {
            settings.style = order[position];
            SaveSettings(settings);
            return true;
        }
    }
    return false;
}

} // namespace vzp
