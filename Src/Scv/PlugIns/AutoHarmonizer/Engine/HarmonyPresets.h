#pragma once
// The harmony presets: named entries that fix how many parts the result has and which harmony of the harmony table
// the engine applies; and the dialog's five remembered settings.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace harm {

inline constexpr int kPresets = 256;
inline constexpr int kBuiltInPresets = 121;
inline constexpr unsigned kFirstPresetNameId = 2001;

struct HarmPreset {
    int32_t selection = 0;      // entry 0's holds the selected preset's index
    int16_t voices = 0;         // harmony voices added to the melody, 1-5
    int16_t harmony = 0;        // number in the harmony table; the engine uses its low byte
    uint8_t name[1 + 255] = {}; // length byte, then the characters
    std::string Name() const { return std::string(reinterpret_cast<const char*>(name + 1), name[0]); }
};

using HarmPresets = std::array<HarmPreset, kPresets>;
// The preset array of the open dialog; null while the dialog is closed.
std::unique_ptr<HarmPresets>& HarmPresetArray();

// Where the new voices go.
enum PlaceVoicesMode : int32_t { kSelectedStaff = 1, kStavesAdded = 2, kExistingStaves = 3 };

struct UserPrefsType {
    int32_t WindTop = -1;
    int32_t WindLeft = -1;
    int32_t StartStaffNum = 1;
    int32_t SelectedPreset = 0;
    int32_t PlaceVoicesMode = kSelectedStaff;
};
UserPrefsType& UserPrefs();

void DefinePluginPreset(HarmPresets& presets, int16_t index, uint8_t voices, const std::string& name, int16_t harmony);
// The 121 built-in presets at indices 0-120, each named by the text of its string id (2001 + index) as the loader
// gives it; entry 0's selection is kept.
void InitAllThePresets(HarmPresets& presets, const std::function<std::string(unsigned)>& loadName);
// The selected preset's index (entry 0's selection) and its voice count; 0 for an index outside the array.
int SelectedPresetIndex(const HarmPresets& presets);
int PresetVoices(const HarmPresets& presets, int index);

} // namespace harm
