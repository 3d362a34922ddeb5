/*
 * Turns the score-time packets of a performance into driver-time messages. PrepareRun sets up
 * clock and tempo, SchedulePlayPacket fills the play queue or the capture list, and AdvancePlayer
 * starts the clock; from then on the driver's callback takes packets from the head of the queue
 * and places those within a look-ahead. Each placed packet becomes the base from which the next is
 * timed. ChasePlayer goes through the queue the same way up to a given score time, without waiting
 * for the clock. PlayerMutex guards the clock and is not recursive, so a function that locks it
 * must not be called with it held.
 */
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/MensorMidiPlayer.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/MidiDriverHost.h"
#include "Mensor/Play/PlayQueue.h"
#include "Mensor/Play/PlaybackState.h"
#include "Mensor/Play/ScvPlayList.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/GlobalResets.h"

#include "Platform/Win32/Checks.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace {

constexpr double kFixedOne = 65536.0;
constexpr double kTwoTo32 = 4294967296.0;
constexpr int32_t kTicksPerMinute = 1000 * 60;
constexpr uint8_t kClockPositionOnly = 1;

PlayerClock player;
// Atomic rather than guarded by PlayerMutex: IsExternalSync and IsMidiSyncOutput are called with
// that mutex already held and could not lock it again.
std::atomic<int16_t> syncMode{MidiSync::kInternal};
std::atomic<bool> followPlayback{false};
std::atomic<std::deque<MIDIPACKET>*> captureQueue{nullptr};
std::atomic<std::deque<MIDIPACKET>*> immediateCapture{nullptr};
PLAYPACKET_LIST* packetCapture = nullptr;

void ResetClockValues() {
    player = PlayerClock{};
}

void ResetPlayerValues() {
    std::lock_guard lock(PlayerMutex());
    ResetClockValues();
    syncMode = MidiSync::kInternal;
    followPlayback = false;
    captureQueue = nullptr;
    immediateCapture = nullptr;
    packetCapture = nullptr;
}
const GlobalReset playerReset(ResetPlayerValues);

struct Placement {
    int32_t newBase;
    double exact;
    int32_t tick;
};

Placement PlaceAt(int32_t time) {
    // A packet earlier than the base counts as due at the base, so score time does not run
    // backwards. With a base of 0 and a rate of 32000, time 1024 lands on 32000 / 65536 x 1024 =
    // 500 ticks.
    const int32_t span = time > player.baseScoreTime ? time - player.baseScoreTime : 0;
    Placement p;
    p.newBase = player.baseScoreTime + span;
    p.exact = player.playRate / kFixedOne * span + player.baseDriverTime;
    p.tick = RoundHalfAway(p.exact);
    return p;
}

void MoveBase(const Placement& p) {
    // The unrounded driver time is kept, so rounding errors do not add up from packet to packet.
    // As the next span starts here, a changed rate applies only to what follows this packet.
    player.baseDriverTime = p.exact;
    player.baseScoreTime = player.placedUpTo = p.newBase;
    player.baseDriverTick = p.tick;
}

void StepClockTick() {
    ++player.clockCount;
    // The spacing is 16.16 fixed point and its fraction is carried on: a spacing of 2.5 units, for
    // example, would advance by 2, 3, 2, 3.
    player.clockFraction += kMidiClockSpacing;
    player.nextClockTime += player.clockFraction >> 16;
    player.clockFraction &= 0xFFFF;
}

// MIDI player ticks due up to a score time; false when the driver refuses one.
bool SendClockTicks(int32_t upTo) {
    const bool output = IsMidiSyncOutput();
    while (player.nextClockTime <= upTo) {
        MIDIPACKET e{};
        const int32_t span = std::max(0, player.nextClockTime - player.baseScoreTime);
        e.time = RoundHalfAway(static_cast<double>(player.playRate) * span / kFixedOne) + player.baseDriverTick;
        e.etime = player.nextClockTime;
        e.virtChannel = kAllVirtualChannels;
        e.status = DriverStatus::kClock;
        e.data[0] = output ? 0 : kClockPositionOnly;
        if (!ScvXmit(PlayerQueue::kMain, &e))
            return false;
        // Stepped only once the driver has accepted the tick, so a refused one is sent again at
        // the next attempt.
        StepClockTick();
    }
    return true;
}

int32_t PlaceDuePackets() {
    const int32_t horizon =
        ScvTimeMIDI(false) + (syncMode == MidiSync::kTap ? kTapPlacementLookAhead : kPlacementLookAhead);
    // The queue stays locked from peek to pop, so that a packet pushed meanwhile is never popped in its place.
    LockPlayQueue();
    PQPLAYPACKET entry;
    int32_t placed = 0;
    while (GetPlayPacket(0, &entry, true, false)) {
        const Placement p = PlaceAt(entry.packet.time);
        int32_t driverTime = p.tick;
        // Under external sync the packet is timed in score time itself, without the rate.
        if (IsExternalSync())
            driverTime = p.newBase;
        else if ((IsMidiSyncOutput() || followPlayback) && !SendClockTicks(p.newBase))
            break;
        // Set before the look-ahead test, so it also holds the tick of a packet that is still too
        // far ahead to be placed.
        player.nextDriverTick = p.tick;
        if (driverTime > horizon)
            break;
        // A refused packet is not popped and does not move the base, so the next callback finds it
        // at the head and tries again.
        if (!InterpretPlayPacket(entry.packet, true, driverTime, entry.packet.time, false))
            break;
        MoveBase(p);
        GetPlayPacket(0, nullptr, false, false);
        ++placed;
    }
    UnlockPlayQueue();
    return placed;
}

} // namespace

int16_t GetMIDISyncMode() {
    return syncMode;
}

void SetMIDISyncMode(int16_t mode) {
    syncMode = mode;
}

bool IsExternalSync() {
    // Read once, so that both comparisons see the same mode even if another thread changes it.
    const int16_t mode = syncMode;
    return mode == MidiSync::kExternalClock || mode == MidiSync::kTap;
}

bool IsMidiSyncOutput() {
    const int16_t mode = syncMode;
    return mode == MidiSync::kSendClock || mode == MidiSync::kSendClockAlt;
}

void SetFollowPlayback(bool follow) {
    followPlayback = follow;
}

int32_t MulFixed(int32_t a, int32_t b) {
    // The product is formed as a double, because that of two large 32-bit values would overflow.
    // 32000 and 1024 give 500.
    return RoundHalfAway(static_cast<double>(a) * b / kFixedOne);
}

int32_t TempoFromBeatsPerMinute(int32_t bpm, int32_t beatUnit, double* exact) {
    // Score units per millisecond x 65536: 120 beats of 1024 units give 1024 x 120 / 60000 =
    // 2.048, stored as 134218.
    const double tempo = static_cast<double>(beatUnit) * kFixedOne * bpm / kTicksPerMinute;
    if (exact)
        *exact = tempo;
    return RoundHalfAway(tempo);
}

// The reciprocal in the same scale, driver ticks per score unit x 65536: 134218 gives 32000. A
// tempo of zero or less gives rate 0, with which every span is 0 ticks long.
int32_t RateFromTempo(int32_t tempo) {
    return tempo > 0 ? RoundHalfAway(kTwoTo32 / tempo) : 0;
}

int32_t ScoreSpanToDriverTicks(int32_t span) {
    std::lock_guard lock(PlayerMutex());
    return MulFixed(player.playRate, span);
}

std::mutex& PlayerMutex() {
    // A local static is built on first use, so the mutex exists even for code that runs while
    // other static objects are being built.
    static std::mutex lock;
    return lock;
}

// The caller must hold PlayerMutex for as long as it uses the reference; GetPlayerClock returns a
// copy instead.
PlayerClock& HeldPlayerClock() {
    return player;
}

// Takes no lock, so a caller that passes the shared clock must hold PlayerMutex, as SetTempoForRun
// does.
void SetDocumentTempo(PlayerClock& c) {
    const DOCOPTIONBLOCK& options = GetDocOptions();
    c.playTempo = TempoFromBeatsPerMinute(options.playbackT53W3, options.playbackT27W1, &c.playTempoExact);
    c.playRate = RateFromTempo(c.playTempo);
}

PlayerClock GetPlayerClock() {
    std::lock_guard lock(PlayerMutex());
    return player;
}

void SetTempoForRun(int16_t runType, bool keep, bool useGiven, int32_t tempo, int32_t rate) {
    std::lock_guard lock(PlayerMutex());
    if (runType == RunType::kPerformanceFile) {
        // One score unit is one driver tick here, whatever tempo was given.
        if (IsExternalSync()) {
            player.playTempo = player.playRate = 65536;
            player.playTempoExact = kFixedOne;
            return;
        }
        // Only a performance-file run can keep the tempo it finds; other run types ignore keep.
        if (keep)
            return;
    }
    if (useGiven) {
        player.playTempo = tempo;
        player.playTempoExact = tempo;
        player.playRate = rate;
    } else {
        SetDocumentTempo(player);
    }
    player.tempoChangeDriverTime = player.tempoChangeScoreTime = 0;
}

bool PrepareRun(int16_t runType, bool stateBuilt, bool tempoKinds, int16_t countOffClicks, int32_t offset,
                bool clickAlways) {
    // A capture run needs its list set through SetPlayPacketCapture beforehand.
    if (!SCV_CHECK(runType == RunType::kPlay || runType == RunType::kPerformanceFile ||
                   (runType >= RunType::kCaptureFirst && runType <= RunType::kCaptureLast && packetCapture)))
        return false;
    if (!stateBuilt && !BuildPlaybackState()) {
        ClearPlaybackState();
        return false;
    }
    ClearPlayQueue();
    // Called before the lock below, because it takes PlayerMutex itself.
    SetTempoForRun(runType, false, false, 0, 0);
    std::lock_guard lock(PlayerMutex());
    // Assigning through the base type resets the snapshot's fields and leaves the rest of the
    // clock as it is.
    static_cast<PlayerClockSnapshot&>(player) = PlayerClockSnapshot{};
    player.scoreTimeOffset = offset;
    player.tempoKindsEnabled = tempoKinds;
    // Packets can be queued from now on, but the callback places none until AdvancePlayer sets
    // this.
    player.playRunning = false;
    player.countOffClicks = countOffClicks;
    player.clickAlways = clickAlways;
    player.runStartDriverTime = 0;
    player.runPrepared = true;
    return true;
}

bool SchedulePlayPacket(PLAYPACKET packet, bool capture) {
    if (packet.count > kPlayPacketMaxCount)
        packet.count = kPlayPacketMaxCount;
    if (capture)
        return SCV_CHECK(packetCapture) && GlobalPlayList().Add(packet);
    {
        std::lock_guard lock(PlayerMutex());
        // Packets behind the placed position are dropped and answered as if queued. With
        // placedUpTo at 2048, time 1024 is dropped, and 2048 only once the clock runs, so packets
        // for the very start still get in. Negative times pass.
        if (packet.time >= 0 && packet.time <= player.placedUpTo &&
            (packet.time < player.placedUpTo || player.playRunning))
            return true;
    }
    PQPLAYPACKET entry;
    entry.packet = packet;
    // Pushed with PlayerMutex released, since the callback that empties the queue needs it.
    return PushPlayPacket(entry);
}

void SetPlayPacketCapture(PLAYPACKET_LIST* list) {
    ScvPlayList& captured = GlobalPlayList();
    // The end of a pass hands the packets over in their order; the set-up of one starts afresh.
    if (packetCapture && !list) {
        ScvPlayList::Iterator at;
        ScvPlayback entry;
        for (bool more = captured.GetFirst(at, entry); more; more = captured.GetNext(at, entry))
            packetCapture->Append(entry.packet);
    }
    // Replacing an active list by another one drops what was collected; only a null list hands it
    // over.
    captured.Clear();
    packetCapture = list;
}

bool RemoveMatchingCapturedPacket(int32_t time, uint8_t kind, uint8_t route, uint8_t count, int16_t w1) {
    if (!packetCapture)
        return false;
    PLAYPACKET query;
    query.time = time;
    query.kind = kind;
    query.route = route;
    query.count = count;
    query.value1 = w1;
    return GlobalPlayList().RemoveMatching(query);
}

extern "C" [[gnu::visibility("default")]] void QMCB_PlacePacketsOnMIDIQueue() {
    std::lock_guard lock(PlayerMutex());
    if (player.playRunning)
        PlaceDuePackets();
}

extern "C" [[gnu::visibility("default")]] bool QMCB_ApproveXmitToMididrvr(const MIDIPACKET*) {
    return false;
}

int32_t AdvancePlayer(bool noStart, bool chase, int32_t frontier) {
    if (chase) {
        // frontier counts in quarters of a score unit: 4096 gives 1024, plus the run's offset.
        // GetPlayerClock has let go of the mutex before ChasePlayer takes it.
        ChasePlayer((frontier >> 2) + GetPlayerClock().scoreTimeOffset, false);
        return 0;
    }
    std::lock_guard lock(PlayerMutex());
    if (player.playRunning || noStart)
        return 0;
    // Done once a run: later calls find playRunning set and answer 0. The callback waits on the
    // mutex until both steps are complete.
    const int32_t answer = ScvTimeMIDI(true);
    player.playRunning = true;
    return answer;
}

bool ChasePlayer(int32_t limit, bool send) {
    std::lock_guard lock(PlayerMutex());
    PQPLAYPACKET entry;
    while (GetPlayPacket(0, &entry, true, true)) {
        const Placement p = PlaceAt(entry.packet.time);
        // A packet exactly at the limit is still taken; the first one beyond it stays on the
        // queue.
        if (limit < p.newBase)
            break;
        // Clock ticks passed over are counted but not sent, so that the count and the next clock
        // time fit the place where play goes on.
        if (!IsExternalSync() && IsMidiSyncOutput())
            while (player.nextClockTime <= p.newBase)
                StepClockTick();
        if (!InterpretPlayPacket(entry.packet, send, p.tick, entry.packet.time, true))
            return false;
        MoveBase(p);
        GetPlayPacket(0, nullptr, false, true);
    }
    return true;
}

void SaveClock(PlayerClockSnapshot* snapshot) {
    // The assignment below copies only the part of the clock that PlayerClockSnapshot holds.
    std::lock_guard lock(PlayerMutex());
    *snapshot = player;
}

void RestoreClock(const PlayerClockSnapshot& snapshot) {
    std::lock_guard lock(PlayerMutex());
    static_cast<PlayerClockSnapshot&>(player) = snapshot;
    // Starts from the restored base until the next placement works it out.
    player.nextDriverTick = player.baseDriverTick;
}

void EndPlayerRun() {
    {
        std::lock_guard lock(PlayerMutex());
        // Cleared before the queue is emptied, so that the callback places nothing more of this
        // run.
        player.playRunning = false;
        player.runPrepared = false;
    }
    ClearPlayQueue();
}

namespace {
struct QueueSize {
    int16_t queue;
    int16_t entries;
};
// One table for allocating and freeing keeps the two in step.
constexpr QueueSize kRunQueues[] = {
    {kInputQueue, 500},        {PlayerQueue::kMain, 500},   {PlayerQueue::kClicks, 256}, {PlayerQueue::kTimeCode, 500},
    {PlayerQueue::kMovie, 10}, {PlayerQueue::kTapEcho, 64}, {PlayerQueue::kMarkers, 10}};
} // namespace

void AllocatePlayerQueues() {
    // A run takes the driver from the player of entered notes.
    DestroyMidiPlayer();
    // Must follow the destruction above, whose Stop zeroes the main queue that is allocated here.
    for (QueueSize q : kRunQueues)
        ScvAllocMIDI(q.queue, q.entries);
}

void FreePlayerQueues() {
    for (QueueSize q : kRunQueues)
        ScvZeroQueue(q.queue);
}

bool SendQueueOneMarker(int32_t time) {
    MIDIPACKET e{};
    e.flags = MidiPacketFlag::kKeepLastEtime | MidiPacketFlag::kMovieMarker;
    e.time = time;
    e.virtChannel = kAllVirtualChannels;
    e.status = DriverStatus::kMeta;
    e.data[0] = DriverStatus::kMetaMovie;
    e.data[1] = 1;
    return ScvXmit(PlayerQueue::kMarkers, &e);
}

void SetPlayerCaptureQueue(std::deque<MIDIPACKET>* queue) {
    captureQueue = queue;
}

std::deque<MIDIPACKET>* GetPlayerCaptureQueue() {
    return captureQueue;
}

void SetImmediateCaptureQueue(std::deque<MIDIPACKET>* queue) {
    immediateCapture = queue;
}

bool CapturePacketForQueue(int16_t queue, const MIDIPACKET& packet) {
    // The immediate capture is asked first and takes only send-now packets; others go on to the
    // test below. The pointer is loaded once, so the test and the use see the same queue.
    if (std::deque<MIDIPACKET>* immediate = immediateCapture; immediate && queue == kSendNow) {
        immediate->push_back(packet);
        return false;
    }
    std::deque<MIDIPACKET>* capture = captureQueue;
    if (!capture)
        return true;
    // While a capture is set, packets of other queues and clock marks are not stored, yet the
    // answer is false for them too.
    if (queue == PlayerQueue::kMain && !IsClockMark(packet))
        capture->push_back(packet);
    return false;
}

void ResetMidiPlayer() {
    ResetPlayerValues();
}
