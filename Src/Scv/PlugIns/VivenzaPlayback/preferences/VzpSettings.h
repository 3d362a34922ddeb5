#pragma once
// The settings record every score carries for its expressive playback (36 bytes, little-endian words), the preset
// of each playback style and the ways a run loads it.

#include <array>
#include <cstdint>

namespace vzp {

#pragma pack(push, 1)
struct VzpSettings {
    uint16_t interpretFlags = 0;
    uint16_t optionFlags = 0;
    int16_t rhythmicFeel = 0;
    int16_t rhythmicAccents = 0;
    int16_t rubato = 0;
    int16_t styleWord10 = 0;
    int16_t style = 0;
    int16_t swing = 0;
    int16_t mood = 0;
    int16_t reserved[9] = {};
};
#pragma pack(pop)
static_assert(sizeof(VzpSettings) == 36);

namespace Interpret {
inline constexpr uint16_t kPedalMarkings = 1 << 2;
inline constexpr uint16_t kHairpinsAndDynamics = 1 << 4;
inline constexpr uint16_t kGlissandi = 1 << 5;
inline constexpr uint16_t kTempoChanges = 1 << 6;
inline constexpr uint16_t kFermatas = 1 << 7;
inline constexpr uint16_t kFinalBars = 1 << 9;
inline constexpr uint16_t kOrnaments = 1 << 15;
} // namespace Interpret

namespace Option {
inline constexpr uint16_t kShortSyncopations = 1 << 0;
inline constexpr uint16_t kAutoPianoPedaling = 1 << 1;
inline constexpr uint16_t kStringHarmonics = 1 << 3;
inline constexpr uint16_t kChordBalance = 1 << 9;
inline constexpr uint16_t kStrumPluckedChords = 1 << 14;
inline constexpr uint16_t kTripletAlignment = 1 << 4;
inline constexpr uint16_t kBaroqueOrnaments = 1 << 6;
inline constexpr uint16_t kExactTremolos = 1 << 15;
inline constexpr uint16_t kAutomaticExpression = 1 << 7;
inline constexpr uint16_t kSoftenAccompaniments = 1 << 8;
inline constexpr uint16_t kHarmonicCadences = 1 << 13;
inline constexpr uint16_t kDetectSolo = 1 << 11;
} // namespace Option

namespace Style {
inline constexpr int16_t kStandardAlias = 1;
inline constexpr int16_t kCustom = 9;
inline constexpr int16_t kDefault = 18;
inline constexpr int16_t kLast = 19;
} // namespace Style

// The preset of a style code 1-19 (row 18, the default, for any other code).
const VzpSettings& StylePreset(int16_t code);
// The style order of the style list: position 0 (nothing chosen) first.
const std::array<int16_t, 17>& StyleOrder();
// The list position of a style plus 1 (1 when the list lacks it); -1 stands for `current`, 0 for 1.
int StylePosition(int16_t code, int16_t current);
// Whether the record matches the row in every compared field (style and the reserved words are not compared).
bool PresetEquals(const VzpSettings& row, const VzpSettings& record);

// Loads the score's record into `settings`: created with the defaults when the score has none (true); mode 0
// puts the preset of its style back unless it is the custom style; mode 1 fills only a record without switches
// (false when it has some); mode 2 gives a record without switches the defaults.
bool LoadSettings(int mode, VzpSettings& settings);
bool SaveSettings(const VzpSettings& settings);
// The preset whose values the record holds becomes its style (saved); nothing when none matches.
bool MatchPreset(VzpSettings& settings);

} // namespace vzp
