#pragma once
// The harmonizer's musical knowledge: the chord-type dictionary (six tension codes a type), the chord class of each
// type, the voicing records that say which chord tones the harmony voices take for a voice count, a chord class and
// the melody's interval above the root, and the key tables that turn key signatures into key numbers and tonics.

#include <array>
#include <cstdint>

namespace harm {

inline constexpr int kChordTypes = 256;
inline constexpr int kTensions = 6; // 3rd, 5th, 7th, 9th, 11th, 13th
inline constexpr int kChordClasses = 10;
inline constexpr int kIntervals = 12;
inline constexpr int kVoicingCounts = 3; // voice counts 2, 3 and 4
inline constexpr int kKeyNumbers = 35;
inline constexpr int kFirstMinorKey = 18;
inline constexpr int kLastKeyNumber = 34;
inline constexpr int kGuitarAlteredClass = 8;
inline constexpr int kGuitarLydianClass = 7;

// Tension codes.
enum TensionCode : uint8_t { kAbsent = 0, kNatural = 1, kFlat = 2, kSharp = 3, kDoubleFlat = 4 };
enum TensionIndex { kThird = 0, kFifth = 1, kSeventh = 2, kNinth = 3, kEleventh = 4, kThirteenth = 5 };

inline constexpr int TensionStart[kTensions] = {4, 7, 11, 2, 5, 9};
inline constexpr int TensionOffset[5] = {0, 0, -1, 1, -2};

// A voicing record: four variants of five bytes (basic, alternate, passing, passing alternate), each {presence,
// target 1-4}; targets are chord tones in semitones above the root.
enum Variant { kBasic = 0, kAlternate = 1, kPassing = 2, kPassingAlternate = 3 };
struct TheHNote {
    uint8_t bytes[20];
    uint8_t Presence(int variant) const { return bytes[variant * 5]; }
    uint8_t Target(int variant, int k) const { return bytes[variant * 5 + k]; }
};
static_assert(sizeof(TheHNote) == 20);

const std::array<std::array<uint8_t, kTensions>, kChordTypes>& TensionMap();
// The class of each chord type.
const std::array<uint8_t, kChordTypes>& HChordType();
// The pitch classes of a chord type above its root (the root itself not marked).
std::array<bool, 12> ChordTypePitchClasses(int chordType);
bool ChordTypeHasInterval(int chordType, int interval);

// HA: the 360 voicing records [voice count - 2][class][interval], built by AssignAllTheHarmonies.
void AssignAllTheHarmonies();
bool HarmoniesAssigned();
void FreeHarmonyVoicings();
TheHNote LookUpVoicing(int voiceCount, int chordClass, int interval);

// Alternate choice by melody interval: 1 prefer the alternate, 2 prefer the basic, 0 by chance.
inline constexpr uint8_t AlternateChoice[kIntervals] = {2, 2, 2, 0, 0, 1, 1, 1, 0, 2, 1, 0};
inline constexpr uint8_t PassingPref[kIntervals] = {11, 0, 6, 1, 2, 7, 3, 8, 4, 10, 9, 5};

inline constexpr uint8_t ModNoteOfKeyNum[kKeyNumbers] = {0, 0, 1, 2, 3, 4, 5, 6,  7,  8, 9, 10, 11, 1, 3, 6,  8, 10,
                                                         3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2,  4,  6, 9, 11, 1};
inline constexpr int8_t KeySigOfKeyNum[kKeyNumbers] = {0,  0, -5, 2,  -3, 4,  -1, -6, 1, -4, 3,  -2, 5, 7, 8, 6, 8, 8,
                                                       -3, 4, -1, -6, 1,  -4, 3,  -2, 5, 0,  -5, 2,  4, 6, 3, 5, 7};
// The major key number of a key signature of -8 to 8 sharps.
int MajorKeyOfSignature(int sharps);

inline constexpr int MajorScale[7] = {0, 2, 4, 5, 7, 9, 11};
inline constexpr bool WhiteKey[12] = {true, false, true, false, true, true, false, true, false, true, false, true};
inline constexpr uint8_t SharpOrder[12] = {0, 2, 0, 4, 0, 0, 1, 0, 3, 0, 5, 0};
inline constexpr uint8_t FlatOrder[12] = {0, 4, 0, 2, 0, 0, 5, 0, 3, 0, 1, 0};

// The test chord names of the engine's test mode (which the plug-in never enters).
extern const char* const TestChordStrings[28];

} // namespace harm
