#pragma once
// The engine's state for one run: the settings block, the work block with its held-note tables and sounding
// counters, the chord grids of measures 0-2000 at four beats each, the tracks and the tables. HPInit brings it up at
// the start of every run and FreeUpTrackMemoryAndOtherPointersAtEndOfProgram takes it down at the end, so no state
// but the random generator's carries from one run to the next.

#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyFile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace harm {

inline constexpr int StyleBeats = 4;
inline constexpr int kTicksPerBeat = 120;
inline constexpr int kMeasureTicks = StyleBeats * kTicksPerBeat;
inline constexpr int kFirstMeasureTick = StyleBeats * 240; // two empty measures lead the timeline
inline constexpr int SongNewTempo = 120;
inline constexpr int SongPlayAlongChannel = 5;
inline constexpr int SongChorusEnd = 0;
inline constexpr int SongConcertAdjust = 0;
inline constexpr bool F4StyleIsStraight = false;
inline constexpr int kGridMeasures = 2001;
inline constexpr int kGridSlots = kGridMeasures * StyleBeats; // 8004
inline constexpr int kMeasureLimit = 30000;
inline constexpr int kLastPassMeasure = 29999;
inline constexpr int kHeldNotes = 16;
inline constexpr int kOutputSlots = 16;
inline constexpr int kChannels = 16;
inline constexpr int kChannelMapEntries = 4;

// A note as the voicing step stores it.
struct SlotNote {
    uint8_t status = 0;
    uint8_t note = 0;
    uint8_t velocity = 0;
    uint8_t tag = 0;
};

// TTWI: the settings block; this plug-in sets only the harmony of the melody track.
struct EngineSettings {
    uint8_t harmony[2] = {1, 0}; // of the melody track and the second melody track
    uint8_t reVoice = 0;
    uint8_t startedOnce = 0;
    int16_t velocityOffset = 0;
    uint8_t songNeverDecidesSpelling = 0;
    int16_t handPositionFret = 0;
    uint8_t guitarist = 0;
    uint8_t anyString = 0;
};

// Shared: the work block, one set of tables per melody track.
// The last pitch of each voice of a singing harmony, by the tag of its output slot (0: not sounded yet).
inline constexpr int kVoiceTags = 32;
using LastVoicing = std::array<uint8_t, kVoiceTags>;

struct EngineWork {
    uint8_t defaultBeats = StyleBeats;
    std::array<uint8_t, kGridMeasures> beats{};
    std::array<THarmony, 2> harmonyCopy{};
    SlotNote held[2][128][kHeldNotes] = {};
    SlotNote output[kOutputSlots] = {};
    uint8_t channelMap[kChannelMapEntries] = {};
    uint8_t sounding[2][kChannels][128] = {};
    uint8_t lastChordType[2] = {}, lastRoot[2] = {};
    int32_t noteOnCount[2] = {};
    uint8_t useMeasureBeats = 0;
    uint8_t rememberedChord[2] = {}, rememberedRoot[2] = {};
    LastVoicing lastVoicing[2] = {};
    int16_t measureLimits[3] = {kMeasureLimit, kMeasureLimit, kMeasureLimit};
    std::string harmonyFilePath;
};

// TNewVar: the engine's switches of measure sequences, strumming and half time (all off in this plug-in) and the
// clash level of each interval above a chord's root by chord class, which the guitar chooser reads (nothing here
// fills it: every level is 0).
struct TNewVar {
    uint8_t measureSequence = 0;
    uint8_t clashLevel[10][12] = {};
    uint8_t strum = 0;
    uint8_t halfTime = 0;
};

struct ChordGrids {
    std::array<uint8_t, kGridSlots> RCRoot{}, RCChord{}, RCActualChord{}, OriginalChordRootNum{}, RCSlash{};
};
inline int GridIndex(int measure, int beat) {
    return measure * StyleBeats + beat - 1;
}

struct EngineGlobals {
    bool HPInittedAlready = false;
    int SongKeyNum = 1;
    bool minor = false;
    int RCBarCount = 0;
    int gBeat = 1;
    std::unique_ptr<EngineSettings> TTWI;
    std::unique_ptr<EngineWork> Shared;
    std::unique_ptr<ChordGrids> grids;
    std::unique_ptr<TNewVar> NewVar;
    // The chord tones of the note being voiced, one flag per pitch class.
    std::array<bool, 12> IsChordTone{};
};
EngineGlobals& Engine();

// The folder the harmony table file is looked for in (the host program's folder), set by the plug-in.
std::string& HarmonyFileFolder();
// Shows a message box (caption, text) for the engine; the plug-in sets it, without it nothing is shown.
std::function<void(const std::string&, const std::string&)>& EngineMessageBox();

// The one random generator of the engine, never seeded: a uniform draw 0 ... n-1 (0 for n below 1).
int Random(int n);
void ResetRandom(); // for tests: the state the plug-in starts with

void HPInit();
void HPGetVariablesFromScorvo();
bool InitHarmonies();
bool LoadHarmonyFile(const std::string& path);
void CopyHarmony(THarmony& place, int number);
void FreeUpTrackMemoryAndOtherPointersAtEndOfProgram();

} // namespace harm
