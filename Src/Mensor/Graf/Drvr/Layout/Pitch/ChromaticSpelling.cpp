/*
 * Reduces a pitch step to its distance above the key's tonic and uses that distance as a column,
 * both in the spelling table and in a file-level row of overrides. The key word picks the table
 * row. Reading or writing an override has an effect only while the overrides are switched on, so
 * the switch must be set before values are stored.
 */
#include "Mensor/Graf/Drvr/Layout/Pitch/ChromaticSpelling.h"

#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Platform/Win32/GlobalResets.h"

#include <array>

namespace {

constexpr int kLastStandardKeyWord = 0x3FFF;
// Key words from here on are of neither the major nor the minor format.
constexpr int kFirstOtherFormatWord = 0x200;
constexpr int kOtherKeysRow = 2;
constexpr int kKeyFormatShift = 8;

struct SpellingOverrides {
    bool active = false;
    std::array<int, kChromaticSpellingColumns> values{};
};
SpellingOverrides overrides;
const GlobalReset spellingOverridesReset([] { overrides = SpellingOverrides(); });

} // namespace

bool IsStandardKeyWord(int keyWord) {
    return keyWord >= 0 && keyWord <= kLastStandardKeyWord;
}

int ChromaticSpellingRow(const KeySigInfo& key) {
    // Read as signed, so a word of 0x8000 or more turns negative and falls to the other-keys row.
    const int word = static_cast<int16_t>(key.GetKeyWord());
    if (!IsStandardKeyWord(word) || word >= kFirstOtherFormatWord)
        return kOtherKeysRow;
    return word >> kKeyFormatShift;
}

int ChromaticPitchClass(int pitchStep, const KeySigInfo& key) {
    const int divisions = key.GetChromaticDivisions();
    if (divisions <= 0)
        return pitchStep;
    // The tonic's division above the key's chromatic origin.
    const int tonic = key.KeyNumberOf(0, 0) - key.GetAttributes().middleCKey;
    // The remainder takes the sign of the dividend: with 12 divisions and tonic 2, step 1 gives
    // -1, which becomes 11.
    const int distance = (pitchStep - tonic) % divisions;
    return distance < 0 ? distance + divisions : distance;
}

int SpellChromaticPitch(int pitchStep, const KeySigInfo& key) {
    return GetChromaticSpellingChoice(ChromaticSpellingRow(key), ChromaticPitchClass(pitchStep, key));
}

int GetSpellingOverride(int pitchStep, const KeySigInfo& key) {
    if (!overrides.active)
        return 0;
    const int column = ChromaticPitchClass(pitchStep, key);
    // The range check is needed because a key can have more divisions than columns, or none, when
    // the step comes back unreduced.
    return column >= 0 && column < kChromaticSpellingColumns ? overrides.values[static_cast<size_t>(column)] : 0;
}

void SetSpellingOverride(int value, int pitchStep, const KeySigInfo& key) {
    if (!overrides.active)
        return;
    const int column = ChromaticPitchClass(pitchStep, key);
    if (column >= 0 && column < kChromaticSpellingColumns)
        overrides.values[static_cast<size_t>(column)] = value;
}

bool GetSpellingOverridesActive() {
    return overrides.active;
}

void SetSpellingOverridesActive(bool on) {
    // A call that changes nothing keeps the stored values; a real switch either way clears them.
    if (on == overrides.active)
        return;
    overrides.active = on;
    overrides.values.fill(0);
}
