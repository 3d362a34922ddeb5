#pragma once
// A recorded performance played on its own: a file of play packets captured earlier (the playback-list file of a
// capture pass, or an old file of two 64-byte tables and the packets) is opened, its channel and patch tables
// read, the packets played through the playback state into the MIDI driver from a start measure until the music
// ends or the user stops, and everything closed again. The notes sound as recorded: with their recorded key
// velocities and start and stop times, whatever the score says now.

#include "Mensor/MidiDriver/MidiPacket.h"
#include "Mensor/Play/PlayPacket.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Play/ScvPatch.h"

#include <cstdint>
#include <vector>

struct MENSORFILE;

namespace PerformanceKind {
// A playback-list file: the score-file header, then chunks (6 channel values, 7 patches, 8 packets).
inline constexpr int kChunked = 2;
// An old file: 64 channel bytes (0-63), 64 program bytes (0-127), the packets from offset 128.
inline constexpr int kOldTables = 9;
} // namespace PerformanceKind

// Ticks per second of the packet times of the open performance: 1000, or for an old file 1000 or 4661 as the user
// answers.
inline constexpr int32_t kPerformanceResolution = 1000;
inline constexpr int32_t kOldPerformanceResolution = 4661;
inline constexpr int kPerformanceTableEntries = 128;
inline constexpr int kOldPerformanceTableEntries = 64;
// Chunk records are read in slices of this many bytes.
inline constexpr int32_t kPerformanceSliceBytes = 256;
// A file that claims more packets than this is read up to it (with a warning).
inline constexpr int32_t kMaxPerformancePackets = 1 << 20;

// Flags of PlayRecordedPerformance.
namespace PerformanceFlag {
inline constexpr uint16_t kPlayerOption = 0x0020;
inline constexpr uint16_t kUseFileTables = 0x0008;
inline constexpr uint16_t kSyncClockFilter = 0x1000;
inline constexpr uint16_t kSyncStartFilter = 0x2000;
} // namespace PerformanceFlag

// The context of one such playback, in the system's field order.
struct PerformancePlayback {
    MENSORFILE* file = nullptr;
    int16_t startMeasure = 1;
    int32_t startPosition = 0;
    bool deleteAfter = false;
    uint8_t setupArgument = 0;
    bool keepRunTempo = false;
    int32_t error = 0;
    bool opened = false;
    bool started = false;
    bool useTables = false;
    bool playerOption = false;
    int32_t syncMode = 0;
    bool flag13 = false;
    bool flag12 = false;
    int32_t savedSyncMode = 0;
};

// The tables at the head of the open performance, and its packets (the performance cursor).
struct PerformanceTables {
    int16_t channels[kPerformanceTableEntries];
    ScvPatch patches[kPerformanceTableEntries];
    int kind = 0;
    int32_t resolution = kPerformanceResolution;
    std::vector<PLAYPACKET> packets;
    size_t cursor = 0;
};
const PerformanceTables& GetPerformanceTables();

// The whole playback of the file from the start point; true (every failure is reported through the engine error
// reporter at the end). No caller in the system starts it on its own; the playback menu's command does here.
bool PlayRecordedPerformance(MENSORFILE& file, MusicPoint start, int16_t syncMode, uint16_t flags, bool deleteAfter,
                             uint8_t setup, bool keepRunTempo, bool killArgument);
// 0, MensorError::UnknownKind (a bad table value or an unknown kind), MensorError::PerformanceNotReady (the player
// cannot be prepared or the packets cannot be read), or the file's read error.
int ReadPerformanceTables(MENSORFILE& file, bool useTables, bool playerOption, bool keepRunTempo);
// Hands the tables (with useTables, else the document's routes) to the playback state and opens the packet cursor;
// false when the cursor has nothing to open.
bool ResetPerformanceTables(bool useTables, bool playerOption);
bool StartPerformanceOutput(MusicPoint start, uint8_t setup);
void RunPerformanceLoop(bool useTables, bool playerOption, uint8_t setup);
void StopPerformanceOutput(bool kill);

// The driver's tempo marker is MakeTempoMarker of the driver's packets; whether MIDI sync output is on (sync modes 1
// and 9) is the player's IsMidiSyncOutput.
int GetPerformanceResolution();

// The pieces that nothing in the system calls.
void ReplayPerformanceFromMidiIn(bool useTables, bool playerOption, uint8_t setup);
bool OpenPerformanceAt(MENSORFILE& file, int32_t start, int32_t end, uint16_t flags, bool playerOption);
void PlayPerformanceTo(bool useTables, bool playerOption, uint8_t setup);
void SkipPerformanceToMeasure(int16_t measure);
void ClosePerformance();
void HaltPerformanceClock();
