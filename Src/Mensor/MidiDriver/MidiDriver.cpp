/*
 * Plays timed packets from the output queues to the device slots and stamps incoming packets with
 * the driver's own time. A chain of one-shot timer events drives it: a tick lets the host fill the
 * queues, sends what is due and arms the next event. DriverTime is the single clock behind both
 * directions and follows the system timer, MIDI clock, key taps, a movie or an offline renderer.
 * Callers initialise the slots with MIDISysInit, allocate queues, start, queue packets, then stop
 * and terminate. Shared state is held in atomics, driverLock covers the sending to slots, and the
 * queues have locks of their own.
 */
#include "MidiDriver.h"

#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/MidiCallbacks.h"
#include "Mensor/MidiDriver/MidiInPorts.h"
#include "Mensor/MidiDriver/MidiQueue.h"
#include "Mensor/MidiDriver/PitchSlot.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Media/MmTimer.h"
#include "Platform/Win32/GlobalResets.h"

#ifndef SCV_MIDI_MODULE
#include "Mensor/Util/ProgramFolders.h"
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// The longest sleep in milliseconds asked for between ticks. A packet 100 ms away is reached in
// steps of 5, so packets queued meanwhile with earlier times are not missed for long.
constexpr int32_t kMaxTimerDelay = 5;
constexpr int32_t kDrainWait = 5000;
constexpr int32_t kClocksPerQuarter = 24;
constexpr int16_t kSyncStopped = 0;
constexpr int16_t kSyncStarted = 1;
constexpr int16_t kSyncRunning = 2;
constexpr int kSystemFilterBit = 7;
constexpr int kDataFilterBit = 15;
constexpr uint8_t kTapKeyEighth = 59;
constexpr uint8_t kTapKeyQuarter = 60;
constexpr uint8_t kTapKeyHalf = 62;
constexpr uint8_t kSpaceKey = 60;
constexpr uint8_t kSpaceVelocity = 60;
constexpr int32_t kUnknownBeatBpm = 120;
// Used when two taps fall in the same millisecond and their distance cannot serve as a divisor.
constexpr int32_t kInstantBpm = 500;
// The largest tempo its three bytes can carry.
constexpr int64_t kLargestTempo = 0xFFFFFF;
constexpr uint8_t kControllerSustain = 64;
constexpr uint8_t kControllerAllSoundOff = 123;
constexpr uint8_t kControllerEffect1 = 12;
constexpr uint8_t kControllerReverb = 91;
constexpr uint8_t kPitchBendCentre = 0x40;

struct DriverState {
    std::atomic<bool> initialised{false};
    std::atomic<bool> started{false};
    std::atomic<bool> sendBack{false};
    std::atomic<bool> echo{false};
    std::atomic<bool> timerRunning{false};
    // The resolution in milliseconds requested from the system timer, and also the shortest delay
    // until the next tick. StopMIDITimer must hand the same value back to timeEndPeriod.
    std::atomic<uint16_t> period{4};
    std::atomic<UINT> pendingEvent{0};
    // Set while a tick is being played. It stops a nested tick on the same thread, which the
    // recursive driverLock would let through.
    std::atomic<bool> inTick{false};
    // Has two meanings by sync mode: for MIDI clock and taps the start position in ticks,
    // otherwise the system time at which the driver's time was 0. ScvSetMIDITimer and RestartClock
    // write the form that the current mode expects.
    std::atomic<int32_t> clockStart{0};
    std::atomic<int16_t> syncMode{SyncMode::kInternal};
    std::atomic<bool> movieSync{false};
    std::atomic<bool> offline{false};
    std::atomic<uint16_t> statusMask{0};
    std::atomic<uint16_t> systemMask{0};
    std::atomic<int32_t> clockCount{0};
    std::atomic<int32_t> lastClockTime{0};
    std::atomic<int32_t> lastClockInterval{0};
    std::atomic<int32_t> timerValue{0};
    std::atomic<bool> spaceDown{false};
    // Goes from stopped to started on a Start message or first tap, and to running once the clock
    // really moves. Until it is running, a tick under MIDI clock or tap sync sends nothing.
    std::atomic<int16_t> syncState{kSyncStopped};
    std::atomic<int32_t> lastTap{0};
    std::atomic<int32_t> prevTap{0};
    // Length in ticks of the beat opened by the latest tap. It is added to the total only when the
    // next tap closes that beat.
    std::atomic<int32_t> curBeat{0};
    // Length in ticks of the beat between the last two taps, which gives the speed for estimating
    // positions after the latest one.
    std::atomic<int32_t> interpBeat{0};
    // Count-in taps still to come. The tap that finds it at 0 or below starts the clock.
    std::atomic<int16_t> countIn{0};
    std::atomic<int32_t> total{0};
    // The value -1 means that the tapped key chooses the beat length; with other values the beat
    // map does and any key taps.
    std::atomic<int16_t> beatSource{0};
    std::atomic<bool> spaceTaps{false};
    std::atomic<int16_t> countInTaps{0};
    // Milliseconds per tick times 65536, used to invent a previous tap when there is no count-in.
    std::atomic<int32_t> tapRate{0};
    std::atomic<int32_t> midiInLatency{0};
    std::atomic<int32_t> pitchLatency{0};
    std::atomic<SpaceKeyReader> spaceKey{nullptr};
};

DriverState state;
// Recursive because a tick holds it while DispatchDuePacket calls TransmitToSlots, which locks it
// again.
std::recursive_mutex driverLock;
MIDIQUE queues[kDriverQueueCount];

int32_t Now() {
    return static_cast<int32_t>(timeGetTime());
}

void ZeroAllQueues() {
    for (MIDIQUE& q : queues)
        q.Zero();
}

void CancelPendingEvent() {
    // The exchange hands the id to one caller only, so two threads cancelling at once do not both
    // kill the same event.
    UINT id = state.pendingEvent.exchange(0);
    if (id)
        timeKillEvent(id);
}

// Keeps at most one event id on record by cancelling the former one first. The delay is raised to
// at least 1 ms, since a packet can already be overdue.
void ArmEvent(int32_t delay) {
    CancelPendingEvent();
    UINT id = timeSetEvent(static_cast<UINT>(std::max(delay, 1)), 1, MMETimerCallBack, 0, TIME_ONESHOT);
    state.pendingEvent.store(id);
}

// Gives the current position: milliseconds with the internal clock, ticks under MIDI clock and tap
// sync. An offline time, when the host supplies one, takes precedence over every mode. With the
// timer stopped the result is 0.
int32_t DriverTime() {
    if (!state.timerRunning)
        return 0;
    int32_t offlineTime = 0;
    if (state.offline && HostGetTimeForOffline(&offlineTime))
        return offlineTime;
    const int32_t now = Now();
    switch (state.syncMode.load()) {
    case SyncMode::kMidiClock: {
        const int64_t clocks = state.clockCount;
        const int64_t interval = state.lastClockInterval;
        // Without a running clock or a measured interval there is nothing to interpolate, so the
        // time moves in whole clocks: 24 clocks give 24 * 128 / 3 = 1024 ticks.
        if (state.syncState < kSyncRunning || interval == 0)
            return static_cast<int32_t>(clocks * 128 / 3);
        // The time since the last clock is held within one interval, so a late clock makes the
        // position wait instead of running ahead. With 24 clocks, an interval of 20 ms and 10 ms
        // elapsed, the result is (480 + 10) * 128 / 60 = 1045, about halfway to the 1066 of clock
        // 25.
        const int64_t e = std::clamp<int64_t>(int64_t(now) - state.lastClockTime, 0, interval);
        return static_cast<int32_t>((clocks * interval + e) * 128 / (interval * 3));
    }
    case SyncMode::kReserved:
        return 0;
    case SyncMode::kTap: {
        if (state.syncState < kSyncRunning)
            return state.total;
        const int64_t span = int64_t(state.lastTap) - state.prevTap;
        if (span == 0)
            return state.total;
        // Carries the speed of the last two taps forward. With taps 500 ms apart over a beat of
        // 1024 ticks, 250 ms after the latest tap the position is 512 ticks into the new beat.
        const int64_t within = (int64_t(now) - state.lastTap) * state.interpBeat / span;
        // Stops one tick short of the beat's end: packets on the next beat wait for its tap, and
        // the total never has to step back when the tap comes late.
        return static_cast<int32_t>(state.total + std::min<int64_t>(within, int64_t(state.curBeat) - 1));
    }
    default: {
        // The subtraction gives milliseconds since the start; under movie sync the host then
        // converts them.
        int32_t t = now - state.clockStart;
        return state.movieSync ? HostGetTimeForMovieSync(t) : t;
    }
    }
}

void RestartClock() {
    if (!state.timerRunning)
        return;
    const int16_t mode = state.syncMode;
    if (mode == SyncMode::kMidiClock || mode == SyncMode::kTap) {
        state.clockStart = 0;
        state.lastClockTime = 0;
        state.lastClockInterval = 0;
        state.clockCount = 0;
        if (mode == SyncMode::kTap)
            state.total = 0;
    } else {
        state.clockStart = Now();
    }
}

// Peeks at the head of each output queue and returns the distance to the earliest one. The result
// is 0 when something is already due, 1 to 5 otherwise, and INT_MAX when all the queues are empty.
// Tap sync skips this and ticks at the plain period.
int32_t NextTimerDelay() {
    if (state.syncMode == SyncMode::kTap)
        return state.period;
    const int32_t now = DriverTime();
    int32_t earliest = INT_MAX;
    bool any = false;
    for (int16_t q = kFirstOutputQueue; q <= kLastOutputQueue; ++q) {
        MIDIPACKET p;
        if (queues[q].Take(p, true)) {
            const int32_t due = p.time;
            earliest = any ? std::min(earliest, due) : due;
            any = true;
        }
    }
    if (!any)
        return INT_MAX;
    // A packet to send at once has the earliest time there is: its distance must not wrap round into a delay of
    // weeks, which would leave the timer asleep with the music queued.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(earliest) - now, 0, kMaxTimerDelay));
}

void ArmAfterDelay(int32_t delay) {
    const int32_t period = state.period;
    // INT_MAX means empty queues, and the timer must still tick then, because the host fills the
    // queues from within the tick.
    if (delay == INT_MAX || delay < period)
        delay = period;
    ArmEvent(delay);
}

bool StartMIDITimer() {
    if (state.timerRunning)
        return true;
    TIMECAPS caps{};
    if (timeGetDevCaps(&caps, sizeof caps) != TIMERR_NOERROR)
        return false;
    // The configured speed is brought into the range that the timer device supports before it is
    // requested.
    int32_t period = std::clamp<int32_t>(MMESpeed(), caps.wPeriodMin, caps.wPeriodMax);
    if (period < 2)
        period = 1;
    if (timeBeginPeriod(static_cast<UINT>(period)) != TIMERR_NOERROR)
        return false;
    state.period = static_cast<uint16_t>(period);
    // Must be set before the lines below: RestartClock does nothing and DriverTime returns 0 while
    // the flag is off.
    state.timerRunning = true;
    CancelPendingEvent();
    ArmAfterDelay(NextTimerDelay());
    RestartClock();
    return true;
}

void StopMIDITimer() {
    if (!state.timerRunning)
        return;
    // Cleared before the event is cancelled, because ScvMIDIPlay consults this flag when it
    // decides whether to arm the next event.
    state.timerRunning = false;
    CancelPendingEvent();
    timeEndPeriod(state.period);
}

// Chooses the packets that go to the host before they are sent. With send-back on it is all of
// them; otherwise certain movie packets, where the approval channel exempts a packet in the module
// build but demands approval in the program build.
bool NeedsApproval(const MIDIPACKET& p) {
#ifdef SCV_MIDI_MODULE
    return state.sendBack || (p.status == DriverStatus::kMeta && p.data[0] == DriverStatus::kMetaMovie &&
                              p.data[1] == 1 && p.virtChannel != kApprovalVirtualChannel);
#else
    return state.sendBack ||
           (p.status == DriverStatus::kMeta && p.data[0] == DriverStatus::kMetaMovie && p.data[1] == 1 &&
            (p.flags & MidiPacketFlag::kMovieMarker)) ||
           p.virtChannel == kApprovalVirtualChannel;
#endif
}

// Empties the queues and starts the slots that are present and enabled. It is all or nothing: one
// failing slot gets its error set and the others are stopped again. Slots that are absent or
// disabled are passed over without an error.
bool StartDriverSlots() {
    if (state.started)
        return true;
    ZeroAllQueues();
    state.syncState = kSyncStopped;
    state.clockCount = 0;
    state.lastClockInterval = 0;
    state.lastClockTime = 0;
    // Set before the loop because ScvRestoreMIDI returns at once when the flag is off, and a
    // failure further down relies on it to stop the slots already started.
    state.started = true;
    for (int s = 0; s < kDriverSlotCount; ++s) {
        DriverSlot& slot = GetDriverSlot(s);
        if (!slot.present || !slot.enabled || !slot.enabled())
            continue;
        if (slot.start && slot.start()) {
            slot.running = true;
            continue;
        }
        slot.error = kSlotError;
        ScvRestoreMIDI();
        state.started = false;
        return false;
    }
    return true;
}

MIDIPACKET ControlPacket(uint8_t status, uint8_t data1, uint8_t data2) {
    MIDIPACKET p{};
    p.virtChannel = kAllVirtualChannels;
    p.dataBytes = 2;
    p.status = status;
    p.data[0] = data1;
    p.data[1] = data2;
    return p;
}

void SilenceMIDI(bool full) {
    // The pedal is released first, since notes held by sustain may sound on through a note-off
    // message. The two pitch bend bytes 0x00 and 0x40 make 0x40 * 128 = 8192, the centre of the
    // 14-bit range.
    TransmitToSlots(ControlPacket(DriverStatus::kController, kControllerSustain, 0));
    TransmitToSlots(ControlPacket(DriverStatus::kController, kControllerAllSoundOff, 0));
    TransmitToSlots(ControlPacket(DriverStatus::kPitchBend, 0x00, kPitchBendCentre));
    if (full) {
        TransmitToSlots(ControlPacket(DriverStatus::kController, kControllerEffect1, 0));
        TransmitToSlots(ControlPacket(DriverStatus::kController, kControllerReverb, 0));
    }
    // Slots with an operation of their own for ending notes are asked as well, whatever became of
    // the packets above.
    for (int s = 0; s < kDriverSlotCount; ++s) {
        DriverSlot& slot = GetDriverSlot(s);
        if (slot.running && slot.allNotesOff)
            slot.allNotesOff();
    }
}

// Turns the start position in ticks into MIDI clocks, 24 to the quarter. The last clock's time and
// interval are dropped so that no interpolation uses values from before the start.
void ResetClockFromStart() {
    state.clockCount = state.clockStart * kClocksPerQuarter / QUARTER;
    state.lastClockTime = 0;
    state.lastClockInterval = 0;
}

void AppendTempoPacket(int32_t microseconds) {
    queues[kInputQueue].Append(TapTempoPacket(state.total, microseconds), true);
}

// Gives the beat that a tap opens. The caller must have set the sync state and count-in first,
// since count-in taps are quarters and leave the beat map untouched.
int32_t TapBeatLength(uint8_t key) {
    if (state.beatSource == -1)
        return key == kTapKeyEighth ? EIGHTH : key == kTapKeyQuarter ? QUARTER : HALF;
    if (state.syncState < kSyncRunning && state.countIn > 0)
        return QUARTER;
    MIDIQUE& map = queues[kBeatMapQueue];
    // Held over the count and the three reads, so that nobody can change the map between them.
    std::lock_guard guard(map.Lock());
    int16_t capacity = 0, count = 0;
    if (!map.Report(capacity, count) || count < 3)
        return QUARTER;
    // Two entries are used up per beat and the third is only peeked at, because it is also the
    // first entry of the next beat. Entries at 0, 480 and 960 give a length of 960, and the one at
    // 960 stays.
    MIDIPACKET a, skipped, b;
    map.Take(a, false);
    map.Take(skipped, false);
    map.Take(b, true);
    int32_t length = b.etime - a.etime;
    return length == 0 ? EIGHTH : length;
}

bool IsTapKey(uint8_t key) {
    return state.beatSource != -1 || key == kTapKeyEighth || key == kTapKeyQuarter || key == kTapKeyHalf;
}

// Tap sync: true when the packet was a tap and is consumed.
bool HandleTap(const MIDIPACKET& p) {
    const uint8_t key = p.data[0];
    const bool noteOn = p.status == DriverStatus::kNoteOn && p.data[1] > 0;
    // The release of a tap key is consumed like its press, so no lone note-off reaches the input
    // queue or the echo. A note-on with velocity 0 counts as a release.
    if (!noteOn)
        return IsTapKey(key);
    if (!IsTapKey(key))
        return false;
    if (state.syncState == kSyncStopped) {
        state.syncState = kSyncStarted;
        ResetClockFromStart();
        state.countIn = state.countInTaps.load();
    }
    const int32_t length = TapBeatLength(key);
    const int32_t now = Now();
    if (state.syncState == kSyncRunning) {
        const int64_t d = int64_t(now) - state.lastTap;
        // The tempo comes from the beat just closed. A quarter tapped in 500 ms gives 60000 / 500
        // = 120 bpm, hence 500000 microseconds. The division is in whole numbers, so 510 ms gives
        // 117 bpm and 512821 microseconds.
        const int64_t bpm = d == 0               ? kInstantBpm
                            : state.curBeat == 0 ? kUnknownBeatBpm
                                                 : int64_t(60000) * state.curBeat / (d * QUARTER);
        // After a long pause the tempo rounds to 0 bpm: the slowest tempo its three bytes carry, never a division
        // by zero; so is any tempo too slow for them.
        const int64_t us =
            bpm <= 0 ? kLargestTempo : std::min<int64_t>(std::llround(60000000.0 / double(bpm)), kLargestTempo);
        // Queued before the total moves on, so the tempo is stamped with the start of the beat
        // that was measured, not its end.
        AppendTempoPacket(static_cast<int32_t>(us));
        state.prevTap = state.lastTap.load();
        state.lastTap = now;
        state.total = state.total + state.curBeat;
        state.interpBeat = state.curBeat.load();
        state.curBeat = length;
        return true;
    }
    // Holds for the first tap only, since every branch below lowers the count-in by one.
    const bool first = state.countIn == state.countInTaps;
    if (first) {
        MIDIPACKET start{};
        start.status = DriverStatus::kMeta;
        start.data[0] = DriverStatus::kMetaMovie;
        queues[kInputQueue].Append(start, true);
    }
    // With a count-in of 2, the first two taps leave the state at started and the third finds 0
    // left and starts the clock. With 0 the first tap does so at once.
    state.syncState = state.countIn <= 0 ? kSyncRunning : kSyncStarted;
    if (first && state.countInTaps == 0) {
        state.lastTap = now;
        // There is no earlier tap to measure from, so one is made up at the given rate. A rate of
        // 32000 and a length of 1024 put it 32000 * 1024 / 65536 = 500 ms back, and DriverTime can
        // interpolate straight away.
        state.prevTap = now - RoundHalfAway(double(state.tapRate) * length / 65536.0);
        state.countIn = static_cast<int16_t>(state.countIn - 1);
        state.interpBeat = length;
        state.curBeat = length;
    } else if (first) {
        state.prevTap = now;
        state.interpBeat = length;
        state.countIn = static_cast<int16_t>(state.countIn - 1);
        state.lastTap = now;
        state.curBeat = length;
    } else {
        // The old tap time and beat length must be saved before the lines below overwrite them.
        state.prevTap = state.lastTap.load();
        state.interpBeat = state.curBeat.load();
        state.countIn = static_cast<int16_t>(state.countIn - 1);
        state.lastTap = now;
        state.curBeat = length;
    }
    return true;
}

// Handles one packet whose time has come. Marks and tempo packets only update the queue's position
// fields, movie starts go to the host, and the rest is sent to the slots. ScvMIDIPlay holds the
// queue's lock during the call, so ScvEtimeMIDI sees these fields change together.
void DispatchDuePacket(MIDIQUE& q, const MIDIPACKET& p) {
    if (IsMeasureOrAuxMark(p)) {
        const uint16_t kind = p.flags & MidiPacketFlag::kMarkKindMask;
        if (kind == MidiPacketFlag::kMeasureMark) {
            q.markMeasure = static_cast<int16_t>(PacketU16(p, 0));
            q.markValue = PacketI32(p, 2);
            q.markEtime = p.etime;
            q.baseEtime = p.etime;
            q.baseTime = p.time;
        } else if (kind == MidiPacketFlag::kAuxiliaryMark) {
            q.markAux = static_cast<int16_t>(PacketU16(p, 2));
        }
        return;
    }
    if (IsTempoMarker(p)) {
        // The tempo packet becomes the new anchor from which ScvEtimeMIDI converts milliseconds to
        // ticks at the new rate.
        q.baseEtime = p.etime;
        q.baseTime = p.time;
        q.rate = PacketI32(p, 2);
        return;
    }
    if (IsMovieStartMarker(p)) {
        HostStartMovie(0x10000, p.time);
        return;
    }
    if (IsClockMark(p)) {
        q.lastEtime = p.etime;
        return;
    }
    // Packets with this flag are sent without moving the position that ScvEtimeMIDI returns.
    if (!(p.flags & MidiPacketFlag::kKeepLastEtime))
        q.lastEtime = p.etime;
    TransmitToSlots(p);
}

} // namespace

void SetSpaceKeyReader(SpaceKeyReader reader) {
    state.spaceKey = reader;
}

void SetPitchLatency(int32_t milliseconds) {
    state.pitchLatency = milliseconds;
}

void SetMidiInLatency(int32_t milliseconds) {
    state.midiInLatency = milliseconds;
}

#ifndef SCV_MIDI_MODULE
namespace {
std::atomic<bool> opened{false};
}

bool MidiDriverOpened() {
    return opened;
}

// Opens the driver for the program, terminating an earlier opening first. The version is checked
// before any slot is touched, and after a failure the driver counts as not opened.
int16_t OpenMIDIDriver(bool force) {
    if (opened)
        MIDISysTerm();
    opened = true;
    const uint32_t version = ScvMIDIDriverVersion(nullptr, 0);
    if (version < kOldestMidiDriverVersion || (version & kMidiDriverVersionFlag)) {
        opened = false;
        return version < kOldestMidiDriverVersion ? DriverResult::kVersionTooOld : DriverResult::kVersionFlagged;
    }
    int16_t result = MIDISysInit(force, true, true, true, GetProgramFolderPath(kFolderData));
    if (result != DriverResult::kSuccess)
        opened = false;
    return result;
}

void CloseMIDIDriver() {
    if (!opened)
        return;
    MIDISysTerm();
    opened = false;
}
#endif

// Sends one packet to every running slot. A packet that the host declines or its instruments play
// counts as handled and returns true. A failing slot does not keep the packet from the others; its
// error waits for ScvErrorMIDI.
bool TransmitToSlots(const MIDIPACKET& packet) {
    if (NeedsApproval(packet) && !HostApproveXmit(&packet))
        return true;
#ifndef SCV_MIDI_MODULE
    // The virtual instruments play the channels of their slots instead of the ports.
    if (HostSendToInstruments(packet))
        return true;
#endif
    std::lock_guard guard(driverLock);
    bool ok = true;
    for (int s = 0; s < kDriverSlotCount; ++s) {
        DriverSlot& slot = GetDriverSlot(s);
        if (!slot.running || !slot.transmit)
            continue;
        if (!slot.transmit(packet)) {
            slot.error = kSlotError;
            ok = false;
        }
    }
    return ok;
}

// Follows sync messages, converts the packet's time to driver time, then filters, queues and
// echoes it. The packet is taken by value because its time is rewritten here.
void ProcessMIDIInput(MIDIPACKET packet, int source) {
    const uint8_t status = packet.status;
    switch (status) {
    case DriverStatus::kNoteOff:
    case DriverStatus::kNoteOn:
        if (state.syncMode == SyncMode::kTap && HandleTap(packet))
            return;
        break;
    case DriverStatus::kSongPosition:
        // Song position counts sixteenths of 6 clocks each, with the low seven bits first. Data
        // bytes 16 and 0 mean 96 clocks, or four quarters, after the start position.
        state.clockCount = state.clockStart * kClocksPerQuarter / QUARTER +
                           6 * ((packet.data[0] & 0x7F) + 128 * (packet.data[1] & 0x7F));
        state.lastClockTime = 0;
        state.lastClockInterval = 0;
        break;
    case DriverStatus::kClock:
        if (state.syncState == kSyncStarted)
            state.syncState = kSyncRunning;
        if (state.syncState == kSyncRunning) {
            const int32_t now = Now();
            state.clockCount = state.clockCount + 1;
            // After a start the last clock time is 0, so the first interval spans the whole system
            // time. DriverTime then hardly moves between clocks until the second one gives a real
            // interval.
            state.lastClockInterval = std::max(0, now - state.lastClockTime);
            state.lastClockTime = now;
        }
        break;
    case DriverStatus::kStart:
        if (state.syncMode == SyncMode::kMidiClock) {
            state.syncState = kSyncStarted;
            ResetClockFromStart();
        }
        break;
    case DriverStatus::kContinue:
        if (state.syncMode == SyncMode::kMidiClock)
            state.syncState = kSyncStarted;
        break;
    case DriverStatus::kStop:
        if (state.syncMode == SyncMode::kMidiClock)
            state.syncState = kSyncStopped;
        break;
    case DriverStatus::kActiveSensing:
        // Active sensing is dropped here and is neither queued nor echoed.
        return;
    default:
        break;
    }
    // The three forms follow from what the packet brings: pitch input carries an age, external
    // sync ignores the stamp and takes the position of this moment, and the internal clock carries
    // system time. A stamp of 10500 with a start at 10000 and a latency of 20 becomes 480.
    const int16_t mode = state.syncMode;
    if (source == kInputFromPitch)
        packet.time = DriverTime() + state.pitchLatency - packet.time;
    else if (mode == SyncMode::kMidiClock || mode == SyncMode::kTap)
        packet.time = DriverTime() - state.midiInLatency;
    else
        packet.time = packet.time - (state.midiInLatency + state.clockStart);

    // The input queue has its own lock: input is never dropped because a tick holds the driver lock.
    const int k = status >= 0x80 ? (status >> 4) - 8 : kDataFilterBit;
    bool queueIt = !(state.statusMask & (1u << k));
    // A set system bit alone blocks nothing: the second mask then decides by the low four bits, so
    // 0xF8 is tested against bit 8.
    if (k == kSystemFilterBit && !queueIt)
        queueIt = !(state.systemMask & (1u << (status & 0x0F)));
    if (queueIt)
        queues[kInputQueue].Append(packet, true);
    // The echo does not depend on the filter: a packet kept out of the input queue is still
    // echoed.
    if (state.echo) {
        MIDIPACKET copy = packet;
        HostGetEchoPacket(&copy);
        TransmitToSlots(copy);
    }
}

extern "C" {

// Prepares the slots and succeeds when at least one is present; otherwise the last slot's failure
// code is returned. The queues are left freed, so they need ScvAllocMIDI before use. A second call
// without force changes nothing.
int16_t MIDISysInit(bool force, bool fullSetup, bool synthButton, bool readSettings, const DriverText* folder) {
    if (state.initialised) {
        if (!force)
            return DriverResult::kAlreadyInitialised;
        MIDISysTerm();
    }
    for (MIDIQUE& q : queues)
        q.Free();
    if (readSettings)
        ReadMidiDriverSettings(folder);
    int16_t kept = DriverResult::kSlotOutOfRange;
    bool anyPresent = false;
    for (int s = 0; s < kDriverSlotCount; ++s) {
        DriverSlot& slot = GetDriverSlot(s);
        int16_t result = slot.init ? slot.init(fullSetup, synthButton) : DriverResult::kSlotOutOfRange;
        slot.present = result == DriverResult::kSuccess;
        if (slot.present)
            anyPresent = true;
        else
            kept = result;
    }
    if (!anyPresent)
        return kept;
    state.initialised = true;
    return DriverResult::kSuccess;
}

bool MIDISysTerm() {
    // Slots left running (the echo keeps them through a stop) are stopped first: the next start starts them again.
    ScvRestoreMIDI();
    for (int s = 0; s < kDriverSlotCount; ++s) {
        DriverSlot& slot = GetDriverSlot(s);
        if (slot.present && slot.term)
            slot.term();
        slot.present = false;
    }
    for (MIDIQUE& q : queues)
        q.Free();
    StopMIDITimer();
    state.initialised = false;
    return true;
}

// The queue number is used as an index directly, so callers must keep it from 0 to
// kDriverQueueCount - 1. The same holds for the other functions that take a queue; kSendNow is
// accepted by ScvXmit alone.
bool ScvAllocMIDI(int16_t queue, int16_t entries) {
    return queues[queue].Allocate(entries);
}

bool ScvFreeMIDI(int16_t queue) {
    queues[queue].Free();
    return true;
}

void ScvZeroQueue(int16_t queue) {
    queues[queue].Zero();
}

bool ScvReportMQ(int16_t queue, int16_t* capacity, int16_t* count) {
    int16_t c = 0, n = 0;
    bool ok = queues[queue].Report(c, n);
    if (capacity)
        *capacity = c;
    if (count)
        *count = n;
    return ok;
}

bool ScvXmit(int16_t queue, const MIDIPACKET* packet) {
#ifndef SCV_MIDI_MODULE
    // When the capture hook returns false the packet goes no further, and the caller is told that
    // it was sent.
    if (!HostCapturePacketForQueue(queue, *packet))
        return true;
#endif
    if (queue == kSendNow)
        return TransmitToSlots(*packet);
    return queues[queue].Append(*packet, false);
}

bool ScvXmitEmpty(bool wait) {
    // Counts are read without the queue locks, so a waiting thread does not get in the way of the
    // tick that empties the queues.
    auto empty = [] {
        for (int16_t q = kFirstOutputQueue; q <= kLastOutputQueue; ++q)
            if (queues[q].UnlockedCount() != 0)
                return false;
        return true;
    };
    if (!wait)
        return empty();
    int16_t noted[kDriverQueueCount] = {};
    auto note = [&] {
        for (int16_t q = kFirstOutputQueue; q <= kLastOutputQueue; ++q)
            noted[q] = queues[q].UnlockedCount();
    };
    note();
    // Five seconds without progress on the driver's clock, or in real time where that clock stands still (a
    // stepped clock that only the waiting thread would move): the wait is never endless.
    using RealClock = std::chrono::steady_clock;
    int32_t since = Now();
    RealClock::time_point realSince = RealClock::now();
    for (;;) {
        if (empty())
            return true;
        if (Now() - since >= kDrainWait || RealClock::now() - realSince >= std::chrono::milliseconds(kDrainWait)) {
            bool changed = false;
            // Any changed count is taken as progress and starts a new five seconds. A queue that
            // goes from 40 packets to 12 earns another wait; equal counts in all queues end it
            // with false.
            for (int16_t q = kFirstOutputQueue; q <= kLastOutputQueue; ++q)
                changed = changed || noted[q] != queues[q].UnlockedCount();
            if (!changed)
                return false;
            note();
            since = Now();
            realSince = RealClock::now();
        }
        std::this_thread::yield();
    }
}

bool ScvRcv(MIDIPACKET* packet, bool peek) {
    return queues[kInputQueue].Take(*packet, peek);
}

bool ScvStartMIDI(bool startTimer) {
    if (!state.echo) {
        if (!StartDriverSlots())
            return false;
    } else {
        // With the echo on, the slots are already running and must not be started again, so only
        // the queues and the clock are made fresh.
        ZeroAllQueues();
        RestartClock();
        state.syncState = kSyncStopped;
    }
    if (startTimer)
        StartMIDITimer();
    return true;
}

bool ScvStopMIDI() {
    StopMIDITimer();
    // The echo needs the slots even when nothing plays, so they are stopped here only when it is
    // off.
    if (!state.echo)
        ScvRestoreMIDI();
    return true;
}

bool ScvRestoreMIDI() {
    if (!state.started)
        return true;
    for (int s = 0; s < kDriverSlotCount; ++s) {
        DriverSlot& slot = GetDriverSlot(s);
        if (slot.running) {
            if (slot.stop)
                slot.stop();
            slot.running = false;
        }
    }
    state.started = false;
    return true;
}

void ScvKillMIDI(bool full) {
#ifndef SCV_MIDI_MODULE
    if (!opened)
        return;
#endif
    CancelPendingEvent();
    // The range runs past the output queues to the beat map, so tap sync does not read beats left
    // from the cut-off music.
    for (int16_t q = kFirstOutputQueue; q <= kBeatMapQueue; ++q)
        queues[q].Zero();
    SilenceMIDI(full);
}

// Switching off stops the running slots; switching on starts them unless they run already. The
// second argument is not used.
bool ScvEchoMIDI(bool on, const uint8_t*) {
    state.echo = on;
    if (!on)
        return ScvRestoreMIDI();
    if (!state.started)
        return StartDriverSlots();
    return true;
}

int16_t ScvSyncMIDI(int16_t mode) {
    for (int s = 0; s < kDriverSlotCount; ++s) {
        DriverSlot& slot = GetDriverSlot(s);
        // Slots that do not forward sync are told the internal mode, whatever mode the driver
        // itself takes.
        if (slot.present && slot.sync)
            slot.sync(slot.forwardsSync ? mode : SyncMode::kInternal);
    }
    state.syncMode = mode;
    return mode;
}

// Places the clock at the given time: ticks under MIDI clock and tap sync, milliseconds otherwise.
// The result differs accordingly, being the clock count or the new start time.
int32_t ScvSetMIDITimer(int32_t time) {
    state.timerValue = time;
    const int16_t mode = state.syncMode;
    if (mode == SyncMode::kMidiClock || mode == SyncMode::kTap) {
        state.clockStart = time;
        if (mode == SyncMode::kTap && time == 0)
            state.total = 0;
        state.clockCount = mode == SyncMode::kMidiClock
                               ? static_cast<int32_t>(int64_t(time) * kClocksPerQuarter / QUARTER)
                               : ((time / QUARTER) * kClocksPerQuarter) / QUARTER;
        state.lastClockTime = 0;
        state.lastClockInterval = 0;
        return state.clockCount;
    }
    // Moves the start back so that DriverTime gives the wanted value now: at system time 50000, a
    // time of 2000 sets the start to 48000.
    state.clockStart = Now() - time;
    return state.clockStart;
}

// Returns the value last set, not the running time, which ScvTimeMIDI gives.
int32_t ScvGetMIDITimer() {
    return state.timerValue;
}

int32_t ScvTimeMIDI(bool reset) {
#ifndef SCV_MIDI_MODULE
    if (!opened)
        return 0;
#endif
    if (reset) {
        RestartClock();
        return 0;
    }
    return DriverTime();
}

int32_t ScvEtimeMIDI(int16_t queue, int16_t* markMeasure, int32_t* markEtime, int32_t* markValue, int32_t* etimeNow,
                     int16_t* markAux) {
#ifndef SCV_MIDI_MODULE
    if (!opened)
        return 0;
#endif
    MIDIQUE& q = queues[queue];
    const int16_t mode = state.syncMode;
    const bool external = mode == SyncMode::kMidiClock || mode == SyncMode::kTap;
    // Read before the queue's lock is taken, so a host function that supplies the time is not
    // called under it here.
    const int32_t now = DriverTime();
    std::lock_guard guard(q.Lock());
    if (markMeasure)
        *markMeasure = q.markMeasure;
    if (markEtime)
        *markEtime = q.markEtime;
    if (markValue)
        *markValue = q.markValue;
    if (markAux)
        *markAux = q.markAux;
    // Under external sync the time is already in ticks. Otherwise it is converted from the last
    // anchor: 100 ms after it, at a rate of 131072, adds 100 * 131072 / 65536 = 200 ticks.
    if (etimeNow)
        *etimeNow = external ? now : RoundHalfAway((double(now) - q.baseTime) * q.rate / 65536.0) + q.baseEtime;
    return external ? now : q.lastEtime;
}

int32_t ScvResoMIDI() {
    return kDriverClockResolution;
}

// Returns the first slot with an error and clears that error in the same step. Calling it until it
// gives -1 collects the errors of all slots.
int16_t ScvErrorMIDI(int16_t* code) {
    for (int s = 0; s < kDriverSlotCount; ++s) {
        DriverSlot& slot = GetDriverSlot(s);
        int16_t error = slot.error.exchange(0);
        if (error) {
            if (code)
                *code = error;
            return static_cast<int16_t>(s);
        }
    }
    return -1;
}

void ScvFilterMIDI(uint16_t statusMask, uint16_t systemMask) {
    state.statusMask = statusMask;
    state.systemMask = systemMask;
}

void ScvMIDIStatus(bool* started, bool* timerRunning) {
    if (started)
        *started = state.started;
    if (timerRunning)
        *timerRunning = state.timerRunning;
}

void ScvSetSyncOptions(const SYNCOPTIONS* options) {
    if (options->hasOffline >= 1)
        state.offline = options->offline != 0;
    else
        state.offline = false;
    state.beatSource = options->beatSource;
    state.spaceTaps = options->spaceTaps != 0;
    state.countInTaps = options->countInTaps;
    state.tapRate = options->tapRate;
    state.movieSync = options->movieSync != 0;
}

void ScvSetMovieSync(bool on) {
    state.movieSync = on;
}

bool ScvSetSendBackDataON() {
    state.sendBack = true;
    return true;
}

bool ScvSetSendBackDataOFF() {
    state.sendBack = false;
    return true;
}

// Plays what is due and arms the next event. It makes further passes as long as sending has taken
// so long that more packets have come due.
void ScvMIDIPlay() {
    std::unique_lock guard(driverLock, std::try_to_lock);
    // The lock is only tried, so the timer's thread does not wait for another sender; it comes
    // back one period later. When the lock is not obtained, the exchange is not reached and the
    // flag of the running tick stays as it is.
    if (!guard.owns_lock() || state.inTick.exchange(true)) {
        if (state.timerRunning)
            ArmEvent(state.period);
        else
            CancelPendingEvent();
        return;
    }
    for (;;) {
        // Read once per pass, so all queues are played up to the same moment.
        const int32_t now = DriverTime();
        bool endTick = false;
        for (int16_t n = kFirstOutputQueue; n <= kLastOutputQueue && !endTick; ++n) {
            MIDIQUE& q = queues[n];
            std::lock_guard queueGuard(q.Lock());
            MIDIPACKET p;
            while (q.Take(p, true)) {
                const int16_t mode = state.syncMode;
                // Even overdue packets stay queued until the external clock runs. The tick ends
                // here and looks again after one period.
                if ((mode == SyncMode::kMidiClock || mode == SyncMode::kTap) && state.syncState < kSyncRunning) {
                    if (state.timerRunning)
                        ArmEvent(state.period);
                    else
                        CancelPendingEvent();
                    endTick = true;
                    break;
                }
                if (p.time > now)
                    break;
                DispatchDuePacket(q, p);
                // Removed only after it was dispatched, so ScvXmitEmpty cannot find the queue
                // empty while its last packet is still being sent.
                q.Take(p, false);
            }
        }
        if (endTick)
            break;
        CancelPendingEvent();
        const int32_t delay = NextTimerDelay();
        // A delay of 0 means that another packet is due already, so the loop goes round again
        // instead of sleeping.
        if (delay > 0) {
            if (state.timerRunning)
                ArmAfterDelay(delay);
            break;
        }
    }
    state.inTick = false;
}

// The order matters: input and taps come first because they can move the clock, then the host tops
// up the queues, and only then are they played.
void MMETimerCallBack(UINT, UINT, uintptr_t, uintptr_t, uintptr_t) {
    PitchPoll();
    if (state.syncMode == SyncMode::kTap && state.spaceTaps) {
        SpaceKeyReader reader = state.spaceKey;
        const bool down = reader && reader();
        // Only a change of the key makes a packet, so holding it down does not tap again and
        // again.
        if (down != state.spaceDown) {
            MIDIPACKET p{};
            p.dataBytes = 2;
            p.status = down ? DriverStatus::kNoteOn : DriverStatus::kNoteOff;
            p.data[0] = kSpaceKey;
            p.data[1] = down ? kSpaceVelocity : 0;
            // Key 60 is a tap key for every beat source, so under tap sync HandleTap consumes this
            // packet and its time of 0 is never used.
            ProcessMIDIInput(p, kInputFromMidi);
            state.spaceDown = down;
        }
    }
    HostPlacePacketsOnMIDIQueue();
    ScvMIDIPlay();
}

bool ScvSetupMIDI(intptr_t) {
    return true;
}

} // extern "C"

// Stops the timer and the slots before the state is cleared, so no tick works on half-reset
// values. MIDISysTerm also stops slots that the echo kept running through ScvStopMIDI.
void ResetMidiDriverForTesting() {
    ScvStopMIDI();
    MIDISysTerm();
    ResetMidiInPorts();
#ifndef SCV_MIDI_MODULE
    opened = false;
#endif
    ScvRestoreMIDI();
    state.sendBack = false;
    state.echo = false;
    state.syncMode = SyncMode::kInternal;
    state.movieSync = false;
    state.offline = false;
    state.statusMask = 0;
    state.systemMask = 0;
    state.clockStart = 0;
    state.clockCount = 0;
    state.lastClockTime = 0;
    state.lastClockInterval = 0;
    state.timerValue = 0;
    state.spaceDown = false;
    state.syncState = kSyncStopped;
    state.lastTap = state.prevTap = state.curBeat = state.interpBeat = state.total = 0;
    state.countIn = 0;
    state.beatSource = 0;
    state.spaceTaps = false;
    state.countInTaps = 0;
    state.tapRate = 0;
    state.midiInLatency = 0;
    state.pitchLatency = 0;
    state.spaceKey = nullptr;
    for (int s = 0; s < kDriverSlotCount; ++s) {
        GetDriverSlot(s).error = 0;
        GetDriverSlot(s).running = false;
    }
    ResetDriverSlots();
}

namespace {
const GlobalReset midiDriverReset(ResetMidiDriverForTesting);
}
