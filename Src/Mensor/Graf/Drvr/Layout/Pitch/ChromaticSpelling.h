#pragma once
// The chromatic spelling of a pitch step in a key: the spelling table's choice (ChromaticSpellingTable.h) by the
// key's mode and the step's distance above its tonic, and the per-pitch overrides by that distance.

#include "Mensor/File/Options/ChromaticSpellingTable.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"

namespace ChromaticSpellingKeys {
inline constexpr int kLastStandardKeyWord = 0x3FFF;
// Key words from here on are of neither the major nor the minor format.
inline constexpr int kFirstOtherFormatWord = 0x200;
inline constexpr int kOtherKeysRow = 2;
inline constexpr int kKeyFormatShift = 8;
} // namespace ChromaticSpellingKeys

// Key words 0 .. 0x3FFF.
inline bool IsStandardKeyWord(int keyWord) {
    return keyWord >= 0 && keyWord <= ChromaticSpellingKeys::kLastStandardKeyWord;
}

// The table row of the key: 0 major, 1 minor, 2 any other key.
inline int ChromaticSpellingRow(const KeySigInfo& key) {
    const int word = static_cast<int16_t>(key.GetKeyWord());
    if (!IsStandardKeyWord(word) || word >= ChromaticSpellingKeys::kFirstOtherFormatWord)
        return ChromaticSpellingKeys::kOtherKeysRow;
    return word >> ChromaticSpellingKeys::kKeyFormatShift;
}

// The distance of a pitch step (chromatic divisions above the key's chromatic origin) above the key's tonic, within
// one octave of the key's divisions.
inline int ChromaticPitchClass(int pitchStep, const KeySigInfo& key) {
    const int divisions = key.GetChromaticDivisions();
    if (divisions <= 0)
        return pitchStep;
    const int tonic = key.KeyNumberOf(0, 0) - key.GetAttributes().middleCKey;
    const int distance = (pitchStep - tonic) % divisions;
    return distance < 0 ? distance + divisions : distance;
}

// The choice for a pitch step: 1 written from the step above, 0 from the step below; 0 past the table's columns.
inline int SpellChromaticPitch(int pitchStep, const KeySigInfo& key) {
    return GetChromaticSpellingChoice(ChromaticSpellingRow(key), ChromaticPitchClass(pitchStep, key));
}

inline int GetSpellingOverride(int pitchStep, const KeySigInfo& key) {
    return GetSpellingOverrideAt(ChromaticPitchClass(pitchStep, key));
}

inline void SetSpellingOverride(int value, int pitchStep, const KeySigInfo& key) {
    SetSpellingOverrideAt(value, ChromaticPitchClass(pitchStep, key));
}
