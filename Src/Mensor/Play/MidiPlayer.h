#pragma once
// The MIDI player: turns play packets timed in score time (MDUR) into driver events timed in driver ticks (1000
// per second) and hands the due ones to the MIDI driver's queues from the driver's timer, with MIDI clock ticks
// between them. One performance at a time; the clock values are guarded by the player's lock, which the timer
// thread holds for each placement and the generating thread for every change.

#include "Mensor/MidiDriver/MidiPacket.h"
#include "Mensor/Play/PlayPacket.h"

#include <cstdint>
#include <deque>

// The values of the player clock that a nested run saves and restores.
struct PlayerClockSnapshot {
    int32_t baseScoreTime = 0;
    double baseDriverTime = 0;
    int32_t baseDriverTick = 0;
    int32_t nextDriverTick = 0;
    int32_t placedUpTo = 0;
    int32_t tempoChangeDriverTime = 0;
    int32_t tempoChangeScoreTime = 0;
    bool tempoKindsEnabled = false;
    int32_t nextClockTime = 0;
    int32_t clockFraction = 0;
    int32_t scoreTimeOffset = 0;
    int16_t countOffClicks = 0;
    int32_t quarterFrameCount = 0;
    double quarterFrameElapsed = 0;
    int32_t quarterFrameElapsedMs = 0;
};

// The whole player clock: the snapshot's values and those a nested run keeps.
struct PlayerClock : PlayerClockSnapshot {
    bool playRunning = false;
    int32_t playTempo = 0;
    double playTempoExact = 0;
    int32_t playRate = 0;
    int32_t clockCount = 0;
    bool runPrepared = false;
    int32_t runStartDriverTime = 0;
    int32_t runStartMs = 0;
    int32_t timeCodeOffset = 0;
    int32_t timeCodeRateType = 3;
    int32_t timeCodeRefusals = 0;
    // The run clicks on every beat, not only during its count-off.
    bool clickAlways = false;
};

namespace RunType {
inline constexpr int16_t kPlay = 0;
inline constexpr int16_t kCaptureFirst = 1;
inline constexpr int16_t kCaptureLast = 3;
inline constexpr int16_t kPerformanceFile = 4;
} // namespace RunType

// Sync modes of the MIDI settings: 1 and 9 send MIDI clock, 2 and 4 count the driver clock in score time.
namespace MidiSync {
inline constexpr int16_t kInternal = 0;
inline constexpr int16_t kSendClock = 1;
inline constexpr int16_t kExternalClock = 2;
inline constexpr int16_t kTap = 4;
inline constexpr int16_t kSendClockAlt = 9;
} // namespace MidiSync

// One MIDI clock tick every 1024 x 65536 / 24 (16.16) MDUR: 24 to the quarter note.
inline constexpr int32_t kMidiClockSpacing = 2796202;
inline constexpr int32_t kPlacementLookAhead = 10;
inline constexpr int32_t kTapPlacementLookAhead = 8192;
// Driver events timed here are sent at once.
inline constexpr int32_t kSendAtOnceTime = static_cast<int32_t>(0x80000000u);

// Driver queues of a run.
namespace PlayerQueue {
inline constexpr int16_t kMarkers = 1;
inline constexpr int16_t kMain = 2;
inline constexpr int16_t kClicks = 3;
inline constexpr int16_t kTimeCode = 4;
inline constexpr int16_t kMovie = 5;
inline constexpr int16_t kTapEcho = 6;
} // namespace PlayerQueue

// The sync mode of the MIDI settings ("MIDISendSync" of section "MIDI" and the transcription and playback
// controls set it).
int16_t GetMIDISyncMode();
void SetMIDISyncMode(int16_t mode);
bool IsExternalSync();
bool IsMidiSyncOutput();
// Whether the score view follows the playback (MIDI clock ticks then move the driver's play position).
void SetFollowPlayback(bool follow);

// a x b / 65536, rounded half away from zero.
int32_t MulFixed(int32_t a, int32_t b);
// The tempo in MDUR per driver tick x 65536 of bpm beats of beatUnit MDUR a minute; exact gets it unrounded.
int32_t TempoFromBeatsPerMinute(int32_t bpm, int32_t beatUnit, double* exact);
// Driver ticks per MDUR x 65536: round(2^32 / tempo).
int32_t RateFromTempo(int32_t tempo);
int32_t ScoreSpanToDriverTicks(int32_t span);

// A copy of the player clock, taken under its lock.
PlayerClock GetPlayerClock();
void SetTempoForRun(int16_t runType, bool keep, bool useGiven, int32_t tempo, int32_t rate);
// Prepares a run: the playback state is built unless built says it is, the queue is cleared and the clock reset;
// the run's clock does not run yet. Capture runs (types 1-3) need a capture list.
bool PrepareRun(int16_t runType, bool stateBuilt, bool tempoKinds, int16_t countOffClicks, int32_t offset,
                bool clickAlways = false);
// Queues a packet unless its moment has passed (then true); false when the queue is full. With capture the packet
// goes into the capture list.
bool SchedulePlayPacket(PLAYPACKET packet, bool capture);
// The list that capture runs (types 1-3) generate into (null: none). The packets are kept in the playback list in
// time order while the pass runs; setting null at its end appends them to the list set before.
void SetPlayPacketCapture(PLAYPACKET_LIST* list);
// Takes a captured packet back: the first within one tick of time with the kind, route, count and first value;
// false when none matches.
bool RemoveMatchingCapturedPacket(int32_t time, uint8_t kind, uint8_t route, uint8_t count, int16_t w1);
// Without chase: starts the driver clock unless it runs or noStart is set. With chase the packets up to the
// frontier run through the interpreter silently. The driver's clock answer, or 0.
int32_t AdvancePlayer(bool noStart, bool chase, int32_t frontier);
// Runs the packets up to a score time through the interpreter without sending (with send: sending).
bool ChasePlayer(int32_t limit, bool send);
void SaveClock(PlayerClockSnapshot* snapshot);
void RestoreClock(const PlayerClockSnapshot& snapshot);
// Stops placing packets and empties the queue.
void EndPlayerRun();
void AllocatePlayerQueues();
void FreePlayerQueues();
bool SendQueueOneMarker(int32_t time);

// When set, the events for the main queue go into this queue, and those for the other queues are dropped.
void SetPlayerCaptureQueue(std::deque<MIDIPACKET>* queue);
std::deque<MIDIPACKET>* GetPlayerCaptureQueue();
// When set, the events sent at once (queue -1) go into this queue instead of the devices.
void SetImmediateCaptureQueue(std::deque<MIDIPACKET>* queue);
// The driver's capture hook of ScvXmit: true (go on queueing) when no capture is active.
bool CapturePacketForQueue(int16_t queue, const MIDIPACKET& packet);

// Forgets every value of the player (tests).
void ResetMidiPlayer();
