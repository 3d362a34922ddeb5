#pragma once
// The named preference sets of expressive playback: the settings block of each set with its technique records,
// the list of sets kept in the preference file "VZP.dat", and a set attached to a score.

#include "Scv/PlugIns/VivenzaPlayback/DynStringArray.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vzp {

inline constexpr uint32_t kSetMagic = 0xFF00EE11;
// The word after the magic number of a set in the file's own byte order.
inline constexpr int16_t kSetMarker = -256;
inline constexpr int32_t kSetFixedBytes = 138;
inline constexpr int32_t kTechniqueBytes = 350;
inline constexpr int32_t kListHeaderBytes = 14;
inline constexpr int32_t kSetNameBytes = 64;
inline constexpr int16_t kCurrentSetFormat = 8;
// The key of the pieces of a set attached to a score.
inline constexpr int16_t kAttachedSetKey = 2;
inline constexpr uint16_t kListAllowsAdjustments = 0x0010;
inline constexpr uint16_t kListNeverAsks = 0x0020;

// Values of the three "User MIDI Data" modes.
namespace DataMode {
inline constexpr int16_t kIgnore = 1;
inline constexpr int16_t kIncorporate = 2;
inline constexpr int16_t kNoEffect = 3;
} // namespace DataMode

namespace PlaybackOption {
inline constexpr uint16_t kOptimizeAttacks = 1 << 2;
inline constexpr uint16_t kHumanizeRollsAndTrills = 1 << 4;
// Shakes of wind instruments played as pitch-bend variations.
inline constexpr uint16_t kShakeBends = 1 << 5;
inline constexpr uint16_t kTonguingForSwing = 1 << 6;
// A sample library plays percussion rolls by controllers 22 and 23, trills and string tremolos by 21 and 23.
inline constexpr uint16_t kRollControllers = 1 << 7;
inline constexpr uint16_t kTrillControllers = 1 << 8;
inline constexpr uint16_t kExactTiming = 1 << 10;
// Solo-string libraries play their attacks by the note's level and length.
inline constexpr uint16_t kOptimizeSoloStrings = 1 << 11;
// A glissando starts late in its note when it can.
inline constexpr uint16_t kDelayGlissando = 1 << 12;
inline constexpr uint16_t kRitardandoBeforeFermata = 1 << 13;
// Long notes of a solo-string library get a vibrato that grows through them.
inline constexpr uint16_t kAutomaticVibrato = 1 << 14;
} // namespace PlaybackOption

#pragma pack(push, 1)
struct PreferenceBlock {
    uint32_t setMagic = kSetMagic;
    int16_t setMarker = kSetMarker;
    uint32_t hostStamp = 0x0000FF00;
    int16_t continuousDataMode = DataMode::kIgnore;
    int16_t velocityMode = DataMode::kIgnore;
    int16_t tempoMode = DataMode::kIncorporate;
    int16_t startStopMode = DataMode::kIgnore;
    int16_t dynamicApproach = 1;
    int16_t reserved20 = -1;
    int16_t pitchBendRange = 12;
    uint16_t anticipationMs = 15;
    uint16_t baseValue = 80;
    uint16_t playbackOptions = 0x7BFC;
    uint16_t setFlags = 0;
    int16_t crescendoType = 1;
    int16_t crescendoCurve = 1;
    int16_t glissandoType = 1;
    int16_t glissandoCurve = 1;
    int16_t autoExpressionEmphasis = 40;
    int16_t hairpinPairEmphasis = 50;
    int16_t reserved44 = 0;
    int16_t baseInstrumentVolume = 75;
    int16_t trillMinSpeed = 1300;
    int16_t tremoloMinSpeed = 1200;
    int16_t fermataMinDuration = 160;
    int16_t reserved54[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int16_t formatVersion = 5;
};
#pragma pack(pop)
static_assert(sizeof(PreferenceBlock) == 72);

struct PreferenceSet {
    PreferenceBlock block;
    std::string name;
    // The technique records in their stored form (native order).
    std::vector<std::array<uint8_t, kTechniqueBytes>> techniques;
};

struct PreferenceSetList {
    uint32_t hostStamp = 0;
    int16_t currentIndex = 0;
    uint16_t listFlags = kListAllowsAdjustments;
    std::vector<PreferenceSet> sets;
};

std::vector<uint8_t> SerializePreferenceSet(const PreferenceSet& set);
// The set read from the bytes in any of its three byte orders: the bytes used, 0 when the magic is none of them
// or the bytes end before the set does.
size_t ParsePreferenceSet(PreferenceSet& set, const uint8_t* bytes, size_t length);
std::vector<uint8_t> SerializeSetList(const PreferenceSetList& list);
// True when the header is native or byte-reversed and all its sets parse inside the bytes.
bool ParseSetList(PreferenceSetList& list, const uint8_t* bytes, size_t length);
// Raises an older set to the current format; true when it was raised.
bool UpgradePreferenceSet(PreferenceSet& set);
// One set "Default Prefs" with the built-in settings.
PreferenceSetList DefaultSetList(uint32_t hostStamp);

// The file in the folder "Vivenza Playback" of the host's user data: read (made with the default list when
// missing or empty; the default list in memory when unreadable) and upgraded; true when a set was raised.
bool LoadPreferenceFile(PreferenceSetList& list);
bool SavePreferenceFile(PreferenceSetList& list);
// The set attached to the active score, when it carries one that parses.
bool LoadAttachedSet(PreferenceSet& set);

namespace SetFlag {
inline constexpr uint16_t kAttached = 0x0001;
inline constexpr uint16_t kLocked = 0x0002;
} // namespace SetFlag

// The sets' names in their order.
DynStringArray SetNames(const PreferenceSetList& list);
// The current set, its index kept within the list (a default list for an empty one).
PreferenceSet& CurrentSet(PreferenceSetList& list);
void StoreCurrentSet(PreferenceSetList& list, const PreferenceSet& set);
// A copy of set `index` inserted after it, its name made unique with " - copy"; the copy's index.
int DuplicateSet(PreferenceSetList& list, int index, const std::string& copySuffix);
// The current set removed; the one before it becomes current (the first when the first went). Never the last set.
bool DeleteCurrentSet(PreferenceSetList& list);
void ClearAttachedMarks(PreferenceSetList& list);
// The set stored in the active score, or taken out of it, each as one undoable edit with its title.
bool AttachSetToScore(const PreferenceSet& set, const char* editTitle);
void DetachSetFromScore(const char* editTitle);

// The set a run uses: the score's attached set, else the list's current set.
PreferenceSet SetInForce(PreferenceSetList& list);

} // namespace vzp
