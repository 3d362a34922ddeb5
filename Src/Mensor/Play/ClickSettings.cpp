/*
 * Holds the metronome click and count-off settings and queues the clicks as MIDI notes. One lock
 * guards a single block of values, which the getters and setters read or change briefly. For each
 * click, QueueClick copies that block, picks the entry for the kind of beat and sends a note-on,
 * with a note-off where one is wanted, to the click queue. ClickNow and SendClick differ in how
 * they limit the note's length, and CountOffCallback counts the remaining clicks down in the
 * player clock.
 */
#include "Mensor/Play/ClickSettings.h"

#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaybackState.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr uint8_t kClickKey = 37;
constexpr uint8_t kDownbeatVelocity = 127, kOtherVelocity = 100;
constexpr int16_t kDownbeatDuration = 500, kOtherDuration = 250;
constexpr int16_t kDefaultCountOff = 2;
// A click takes two places in the click queue; one more stays free.
constexpr int16_t kClickQueueReserve = 2;

// The member initialisers are the defaults that ResetClickSettings restores; the entries are then
// filled by DefaultEntry.
struct ClickValues {
    ClickEntry entries[kClickSetCount][2];
    int32_t set = 0;
    bool builtIn = true;
    bool sendNoteOff = false;
    int16_t countOff = kDefaultCountOff;
    bool countOffPlaying = true, countOffRecording = false;
    bool clickPlaying = true, clickRecording = false;
};

// The clicks are read on the driver's timer thread.
std::mutex clickLock;
// Read and written only under clickLock. A std::mutex cannot be locked twice by one thread, so
// code holding it must not call the getters or setters here.
ClickValues clickValues;

// Both kinds of beat share key and channel; the downbeat stands out by velocity 127 against 100
// and duration 500 against 250.
ClickEntry DefaultEntry(int entry) {
    ClickEntry e;
    e.clickChannel = 9;
    const bool down = entry == ClickBeat::kDownbeat;
    e.clickDuration = down ? kDownbeatDuration : kOtherDuration;
    e.noteOn[0] = DriverStatus::kNoteOn;
    e.noteOn[1] = kClickKey;
    e.noteOn[2] = down ? kDownbeatVelocity : kOtherVelocity;
    e.noteOff[0] = DriverStatus::kNoteOff;
    e.noteOff[1] = kClickKey;
    return e;
}

bool ValidCell(int set, int entry) {
    return set >= 0 && set < kClickSetCount && (entry == ClickBeat::kDownbeat || entry == ClickBeat::kOtherBeats);
}

const GlobalReset clickReset(ResetClickSettings);
// Fills the entries at start-up. It must stay below clickValues: variables in one file are
// initialised in order, and clickValues' own initialisation could otherwise wipe the entries
// again.
const bool clickReady = (ResetClickSettings(), true);

// Takes a three-byte message: the status first, then the two data bytes that dataBytes counts.
MIDIPACKET ClickEvent(int32_t time, int16_t channel, const uint8_t bytes[3]) {
    MIDIPACKET e{};
    e.time = time;
    e.virtChannel = channel;
    e.dataBytes = 2;
    e.status = bytes[0];
    e.data[0] = bytes[1];
    e.data[1] = bytes[2];
    return e;
}

} // namespace

void ResetClickSettings() {
    std::lock_guard lock(clickLock);
    clickValues = ClickValues{};
    for (auto& set : clickValues.entries)
        for (int entry = 0; entry < 2; ++entry)
            set[entry] = DefaultEntry(entry);
}

ClickEntry GetClickEntry(int set, int entry) {
    std::lock_guard lock(clickLock);
    // An invalid set or entry yields the other-beats click of set 0 rather than an error;
    // SetClickEntry ignores such a cell.
    if (!ValidCell(set, entry))
        return clickValues.entries[0][ClickBeat::kOtherBeats];
    return clickValues.entries[set][entry];
}

void SetClickEntry(int set, int entry, const ClickEntry& value) {
    std::lock_guard lock(clickLock);
    if (ValidCell(set, entry))
        clickValues.entries[set][entry] = value;
}

int32_t GetClickSet() {
    std::lock_guard lock(clickLock);
    return clickValues.set;
}

void SetClickSet(int32_t set) {
    std::lock_guard lock(clickLock);
    // QueueClick indexes the entries with this number unchecked, so an out-of-range set must be
    // turned away here.
    if (set >= 0 && set < kClickSetCount)
        clickValues.set = set;
}

bool GetUseBuiltInClick() {
    std::lock_guard lock(clickLock);
    return clickValues.builtIn;
}

void SetUseBuiltInClick(bool use) {
    std::lock_guard lock(clickLock);
    clickValues.builtIn = use;
}

bool GetSendClickNoteOff() {
    std::lock_guard lock(clickLock);
    return clickValues.sendNoteOff;
}

void SetSendClickNoteOff(bool send) {
    std::lock_guard lock(clickLock);
    clickValues.sendNoteOff = send;
}

int16_t GetCountOffLength() {
    std::lock_guard lock(clickLock);
    return clickValues.countOff;
}

void SetCountOffLength(int16_t measures) {
    std::lock_guard lock(clickLock);
    // A negative length is stored as 0, so GetCountOff never returns less than 0.
    clickValues.countOff = std::max<int16_t>(measures, 0);
}

void GetCountOffModes(bool& playing, bool& recording) {
    // Both flags are read under one lock, so a caller cannot get one from before a
    // SetCountOffModes call and the other from after it.
    std::lock_guard lock(clickLock);
    playing = clickValues.countOffPlaying;
    recording = clickValues.countOffRecording;
}

void SetCountOffModes(bool playing, bool recording) {
    std::lock_guard lock(clickLock);
    clickValues.countOffPlaying = playing;
    clickValues.countOffRecording = recording;
}

void GetClickModes(bool& playing, bool& recording) {
    std::lock_guard lock(clickLock);
    playing = clickValues.clickPlaying;
    recording = clickValues.clickRecording;
}

void SetClickModes(bool playing, bool recording) {
    std::lock_guard lock(clickLock);
    clickValues.clickPlaying = playing;
    clickValues.clickRecording = recording;
}

int16_t GetCountOff(bool playing) {
    std::lock_guard lock(clickLock);
    const bool on = playing ? clickValues.countOffPlaying : clickValues.countOffRecording;
    return on ? clickValues.countOff : int16_t{0};
}

bool GetClickFlag(bool playing) {
    std::lock_guard lock(clickLock);
    return playing ? clickValues.clickPlaying : clickValues.clickRecording;
}

// Takes no lock of its own, as both getters lock for themselves.
int16_t ClickChannel(int entry, int set) {
    const ClickEntry e = GetClickEntry(set, entry);
    return GetUseBuiltInClick() ? kBuiltInClickChannel : e.clickChannel;
}

namespace {

// The click of a beat at driver time t, its note-off (when the set sends them) after the click's duration or after
// longest, whichever is shorter. False when the click queue has no room.
bool QueueClick(int32_t time, int16_t beatKind, int32_t longest) {
    int16_t capacity = 0, count = 0;
    // With a capacity of 64, a count of 62 leaves 2 places and the click is refused; at 61 both
    // events fit and one place remains.
    if (!ScvReportMQ(PlayerQueue::kClicks, &capacity, &count) || capacity - count <= kClickQueueReserve)
        return false;
    const int entry = beatKind == ClickBeat::kFirstBeatKind ? ClickBeat::kDownbeat : ClickBeat::kOtherBeats;
    ClickValues v;
    {
        // The copy gives the whole click one consistent set of values and lets the lock go before
        // the driver is called.
        std::lock_guard lock(clickLock);
        v = clickValues;
    }
    const ClickEntry& e = v.entries[v.set][entry];
    const int16_t channel = v.builtIn ? kBuiltInClickChannel : e.clickChannel;
    const MIDIPACKET on = ClickEvent(time, channel, e.noteOn);
    if (!ScvXmit(PlayerQueue::kClicks, &on))
        return false;
    // Set 0 gets a note-off whatever the setting; the other sets get one only when sendNoteOff is
    // on.
    if (v.set == 0 || v.sendNoteOff) {
        // A downbeat of duration 500 with longest at 400 ends at time + 400. If this event is
        // refused, the result is false although the note-on is already queued.
        const MIDIPACKET off = ClickEvent(time + std::min<int32_t>(longest, e.clickDuration), channel, e.noteOff);
        return ScvXmit(PlayerQueue::kClicks, &off);
    }
    return true;
}

} // namespace

bool ClickNow(int32_t time, int32_t beatSpan, int16_t beatKind) {
    // The beat's span is multiplied by the play rate to give the longest duration, so the note-off
    // comes no later than that scaled span.
    return QueueClick(time, beatKind, MulFixed(HeldPlayerClock().playRate, beatSpan));
}

bool SendClick(int32_t time, int32_t nextTime, int16_t beatKind) {
    // When no time is left before nextTime, nothing is queued and the result is still true. This
    // also keeps the longest duration above zero.
    return time >= nextTime || QueueClick(time, beatKind, nextTime - time);
}

void CountOffCallback(int32_t time, int32_t beatSpan, int16_t beatKind) {
    PlayerClock& clock = HeldPlayerClock();
    if (clock.countOffClicks > 0 || clock.clickAlways)
        ClickNow(time, beatSpan, beatKind);
    // Starting from 2, two beats click, the third is silent and takes the counter to -1, where it
    // stays. The counter drops even when the queue had no room for the click.
    if (clock.countOffClicks >= 0)
        --clock.countOffClicks;
}
