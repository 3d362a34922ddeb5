/*
 * Keeps MIDI-like events in numbered tracks and offers the edits the engine makes on them. A track
 * is built in three steps: ClearTrack opens it, AppendEvent stores events and moves writePosition
 * on, and CommitTrack turns that position into count. Readers loop up to count, so appended events
 * stay out of their sight until the commit. Edits copy an event out with GetEvent, change the copy
 * and store it with PutEvent. Copying and merging rebuild a destination track from scratch, and
 * several searches stop early, relying on events being in time order.
 */
#include "Scv/PlugIns/AutoHarmonizer/Engine/EventTrack.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace harm {
namespace {

constexpr uint8_t kTrackChannels[kTrackCount] = {2, 10, 3, 6, 7, 4, 8, 1, 5, 8, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// Values are given for the first seven tracks; the remaining elements are zero.
constexpr uint8_t kTrackPatches[kTrackCount] = {33, 0, 1, 25, 49, 12, 1};
constexpr int kNoteTableWords = 128 * 2;
constexpr int32_t kMaxAvail = 90000000;

// The event slot of the index; null (and the track marked full) beyond the last block or when a block cannot be
// had.
BigEvent* Slot(TEventTrack& track, int index) {
    // A negative index is refused without marking the track full, unlike one past the last block.
    if (index < 0)
        return nullptr;
    // With 5000 events a block, index 12345 is place 2345 of block 2, and index 30000 would need
    // block 6, which is one too many.
    const int block = index / track.capacity;
    if (block >= kTrackBlocks) {
        MarkTrackFull(track);
        return nullptr;
    }
    if (!track.blocks[block]) {
        // The parentheses zero the new block, so a place that was never written reads as an
        // all-zero event. The nothrow form turns a failed allocation into a full track instead of
        // an exception.
        track.blocks[block].reset(new (std::nothrow) BigEvent[track.capacity]());
        if (!track.blocks[block]) {
            MarkTrackFull(track);
            return nullptr;
        }
    }
    return &track.blocks[block][index % track.capacity];
}

bool IsNoteOn(uint8_t status) {
    return status >= 0x90 && status <= 0x9F;
}

// Removes the event at the index: the last one is zeroed, others are closed over. The caller lowers the count.
void DeleteEventAt(TEventTrack& track, int index) {
    if (index == track.count - 1) {
        PutEvent(track, BigEvent{}, index);
        return;
    }
    // With count 5 and index 2, events 3 and 4 move to places 2 and 3. Place 4 keeps its old copy,
    // which falls outside the track once the caller lowers the count.
    for (int i = index; i + 1 < track.count; ++i) {
        BigEvent next{};
        GetEvent(track, i + 1, next);
        PutEvent(track, next, i);
    }
}

} // namespace

std::array<std::unique_ptr<TEventTrack>, kTrackCount>& Tracks() {
    static std::array<std::unique_ptr<TEventTrack>, kTrackCount> tracks;
    return tracks;
}

// The number must be 0 to 18 and the track must already exist, as the pointer is dereferenced
// unchecked.
TEventTrack& Track(int number) {
    return *Tracks()[static_cast<size_t>(number)];
}

std::unique_ptr<TEventTrack> CreateTrack(int number) {
    auto track = std::make_unique<TEventTrack>();
    track->blocks[0].reset(new BigEvent[kBlockEvents]());
    track->noteTable.reset(new int16_t[kNoteTableWords]());
    track->number = static_cast<uint8_t>(number);
    track->channel = kTrackChannels[number];
    track->patch = number < static_cast<int>(std::size(kTrackPatches)) ? kTrackPatches[number] : 0;
    track->setByte = 1;
    // Leaves the new track open for appending, with count 0 and the note table at -1. The note
    // table is allocated before this call, so ClearTrack has no need to make one.
    ClearTrack(*track);
    return track;
}

void GetEvent(TEventTrack& track, int index, BigEvent& event) {
    // Block 0 is read without a null check. That holds because CreateTrack allocates it and
    // ClearTrack frees from block 1 on; releasing block 0 elsewhere would break this path.
    if (index >= 0 && index < track.capacity) {
        event = track.blocks[0][index];
        return;
    }
    const int block = index / track.capacity;
    // The caller's event is left as it was here, which is why callers pass one that is already
    // zeroed.
    if (index < 0 || block >= kTrackBlocks) {
        MarkTrackFull(track);
        return;
    }
    // Reading can allocate: a place in a later block that does not exist yet brings the whole
    // block into being.
    if (BigEvent* slot = Slot(track, index))
        event = *slot;
    else
        event = BigEvent{};
}

void PutEvent(TEventTrack& track, const BigEvent& event, int index) {
    if (BigEvent* slot = Slot(track, index))
        *slot = event;
}

void AppendEvent(TEventTrack& track, const BigEvent& event) {
    PutEvent(track, event, track.writePosition);
    ++track.writePosition;
}

void AddTrackEvent(TEventTrack& track, int32_t time, uint8_t status, uint8_t data1, uint8_t data2, uint16_t duration,
                   uint16_t flags) {
    BigEvent event{};
    MakeEv(event, time, status, data1, data2, 0, duration, flags);
    AppendEvent(track, event);
}

// The overflow flag stays set until ClearTrack, so AnyTracksAreFull can report it after composing.
// Stored events and count are not touched.
void MarkTrackFull(TEventTrack& track) {
    track.overflow = 1;
    track.writePosition = 0;
    track.overflowWord = 0;
}

void ClearTrack(TEventTrack& track) {
    if (!track.noteTable)
        track.noteTable.reset(new int16_t[kNoteTableWords]);
    std::fill_n(track.noteTable.get(), kNoteTableWords, int16_t{-1});
    track.writePosition = 0;
    track.count = 0;
    track.composing = 1;
    track.overflow = 0;
    track.setByte = 1;
    // Block 0 stays allocated and keeps its old events; they are merely out of reach because count
    // is 0.
    for (int block = 1; block < kTrackBlocks; ++block)
        track.blocks[block].reset();
}

void CommitTrack(TEventTrack& track) {
    // A second commit must do nothing: writePosition is already back at 0, and copying it again
    // would empty the track.
    if (!track.composing)
        return;
    track.count = track.writePosition;
    track.writePosition = 0;
    track.composing = 0;
}

int32_t EvStamp(int track, int index) {
    // The zeroed event makes the result 0 for an index outside the track's blocks. The index is
    // not compared with count.
    BigEvent event{};
    GetEvent(Track(track), index, event);
    return event.time;
}

bool IsLyric(const BigEvent& event) {
    return event.status >= 0x70 && event.status <= 0x7F;
}

bool IsMIDINote(const BigEvent& event) {
    // A note-on with velocity 0 is a note-off in MIDI, so it does not count as a note, nor does
    // one without a duration or with note number 0.
    return IsNoteOn(event.status) && event.data1 && event.data2 && event.duration;
}

bool AnyTracksAreFull() {
    for (int t = 0; t < kAccompanimentTracks; ++t)
        if (Track(t).overflow)
            return true;
    return false;
}

void PrepareAllTracksToCompose() {
    for (int t = 0; t < kAccompanimentTracks; ++t)
        ClearTrack(Track(t));
}

void MarkEventDeleted(BigEvent& event) {
    event.flags |= kEventDeleted;
}

void MarkEventNotDeleted(BigEvent& event) {
    event.flags &= static_cast<uint16_t>(~kEventDeleted);
}

bool IsEventDeleted(const BigEvent& event) {
    return (event.flags & kEventDeleted) != 0;
}

// Marks the events of the half-open range from..to and leaves them in place; CopyTrack is what
// drops them. The early return needs the track to be in time order.
void MarkDeletedTrackTimes(int number, int32_t from, int32_t to) {
    TEventTrack& track = Track(number);
    for (int i = 0; i < track.count; ++i) {
        BigEvent event{};
        GetEvent(track, i, event);
        if (event.time >= to)
            return;
        if (event.time >= from) {
            MarkEventDeleted(event);
            PutEvent(track, event, i);
        }
    }
}

void FreeMemoryOFTrack(int number) {
    ClearTrack(Track(number));
    // Committing straight after clearing closes the track with count 0, so it reads as empty
    // rather than as being composed.
    CommitTrack(Track(number));
}

namespace {

template <class Keep> void CopyKept(int source, int destination, Keep keep) {
    // Clearing the destination would wipe the source before it was read.
    if (source == destination)
        return;
    TEventTrack& from = Track(source);
    TEventTrack& to = Track(destination);
    ClearTrack(to);
    int written = 0;
    for (int i = 0; i < from.count; ++i) {
        BigEvent event{};
        GetEvent(from, i, event);
        // A separate counter closes the gaps: if event 1 of five is refused, events 0, 2, 3 and 4
        // land in places 0 to 3.
        if (keep(event))
            PutEvent(to, event, written++);
    }
    // The events were put by index, so the position has to be set by hand for CommitTrack to take
    // the count from it.
    to.writePosition = static_cast<uint16_t>(written);
    CommitTrack(to);
}

} // namespace

void CopyTrack(int source, int destination) {
    CopyKept(source, destination, [](const BigEvent& event) { return !IsEventDeleted(event); });
}

void CopyTrackWithFilter(int source, int destination, const uint8_t channels[16]) {
    // The low four bits of the status select the entry, and a nonzero entry keeps the event.
    // Deleted events are not looked at, so they are copied with their mark.
    CopyKept(source, destination, [channels](const BigEvent& event) { return channels[event.status & 0x0F] != 0; });
}

void OffsetTrackTimes(int number, int32_t ticks) {
    TEventTrack& track = Track(number);
    for (int i = 0; i < track.count; ++i) {
        BigEvent event{};
        GetEvent(track, i, event);
        // Times stop at 0: moved by -100, events at 40 and 90 both land on tick 0, still in their
        // old order.
        event.time = std::max(0, event.time + ticks);
        PutEvent(track, event, i);
    }
}

void ReChannelTrack(int number, int) {
    TEventTrack& track = Track(number);
    for (int i = 0; i < track.count; ++i) {
        BigEvent event{};
        GetEvent(track, i, event);
        // In MIDI the statuses 0x80 to 0xEF carry a channel in the low four bits; lyrics and
        // system messages lie outside and must keep theirs.
        if (event.status >= 0x80 && event.status <= 0xEF) {
            event.status &= 0xF0;
            PutEvent(track, event, i);
        }
    }
}

// Merges two committed tracks in time order. The destination must be neither source, because it is
// cleared first. The sources' writePosition fields serve as read cursors and end up equal to their
// counts.
void MergeTracks(int first, int second, int destination, bool skipDeleted) {
    TEventTrack& a = Track(first);
    TEventTrack& b = Track(second);
    TEventTrack& to = Track(destination);
    ClearTrack(to);
    a.writePosition = 0;
    b.writePosition = 0;
    while (a.writePosition < a.count || b.writePosition < b.count) {
        BigEvent fromA{}, fromB{};
        fromA.time = fromB.time = kExhaustedTime;
        const bool aLeft = a.writePosition < a.count, bLeft = b.writePosition < b.count;
        if (aLeft)
            GetEvent(a, a.writePosition, fromA);
        if (bLeft)
            GetEvent(b, b.writePosition, fromB);
        BigEvent taken{};
        // On equal times the first track's event goes first, so the order of the arguments decides
        // how simultaneous events line up.
        if (aLeft && (!bLeft || fromA.time <= fromB.time)) {
            taken = fromA;
            ++a.writePosition;
        } else {
            taken = fromB;
            ++b.writePosition;
        }
        // The cursor has already moved on, so a skipped event is dropped without stalling the
        // loop.
        if (!(skipDeleted && IsEventDeleted(taken)))
            AppendEvent(to, taken);
    }
    CommitTrack(to);
}

// Finds the first event at or after the tick: with times 0, 120 and 240, tick 120 gives 1, tick
// 121 gives 2 and tick 241 gives 3, the count, meaning none.
int FirstPosAfterTick(int number, int32_t tick) {
    TEventTrack& track = Track(number);
    for (int i = 0; i < track.count; ++i) {
        BigEvent event{};
        GetEvent(track, i, event);
        if (event.time >= tick)
            return i;
    }
    return track.count;
}

void EraseMelody(int number, int32_t from, int32_t to) {
    TEventTrack& track = Track(number);
    if (track.count == 0)
        return;
    const int a = FirstPosAfterTick(number, std::max(from, 0));
    int b = FirstPosAfterTick(number, std::max(to, 0));
    if (a >= track.count)
        return;
    if (b > track.count)
        b = track.count - 1;
    // The index stays at a because each deletion pulls the next event down into it. The count must
    // drop after every deletion, since DeleteEventAt uses it to recognise the last event.
    for (int n = 0; n < b - a; ++n) {
        DeleteEventAt(track, a);
        --track.count;
    }
}

void CopyMelodyToMelTrack(int number, int32_t from, int32_t to, bool eraseFirst, int32_t destination) {
    // Copying 960..2880 to 4800 gives an end of 6720. If to lies before from, the end falls back
    // to the destination and nothing is erased.
    const int32_t end = std::max(destination, destination + to - from);
    if (eraseFirst)
        EraseMelody(number, destination, end);
    TEventTrack& scratch = Track(kScratchTrack);
    ClearTrack(scratch);
    TEventTrack& track = Track(number);
    // The positions are looked up after the erasure, which shifts indexes. Source events that lay
    // inside the erased range are therefore gone and not copied.
    const int a = FirstPosAfterTick(number, from);
    int b = FirstPosAfterTick(number, to);
    if (a >= track.count)
        return;
    if (b > track.count)
        b = track.count - 1;
    if (a >= b)
        return;
    for (int i = a; i < b; ++i) {
        BigEvent event{};
        GetEvent(track, i, event);
        event.time = std::max(0, event.time + destination - from);
        PutEvent(scratch, event, i - a);
    }
    scratch.writePosition = static_cast<uint16_t>(b - a);
    CommitTrack(scratch);
    // The merge cannot write into its own source, so it goes through the harmony track, whose
    // former contents are lost. The track being edited must therefore be neither that one nor the
    // scratch track.
    MergeTracks(number, kScratchTrack, kHarmonyTrack, false);
    // The merge kept deleted events; this copy back leaves them out.
    CopyTrack(kHarmonyTrack, number);
}

void MakeEv(BigEvent& event, int32_t time, uint8_t status, uint8_t data1, uint8_t data2, uint8_t tag, uint16_t duration,
            uint16_t flags) {
    event = BigEvent{};
    event.time = time;
    event.status = status;
    event.data1 = data1;
    event.data2 = data2;
    event.tag = tag;
    event.duration = duration;
    event.flags = flags;
}

// Returns the last program change at or before the tick plus one, so data1 33 gives 34 and 0 is
// left to mean that none was found.
int ChasePatch(int number, int32_t tick) {
    TEventTrack& track = Track(number);
    int patch = 0;
    for (int i = 0; i < track.count; ++i) {
        BigEvent event{};
        GetEvent(track, i, event);
        if (event.time > tick)
            break;
        if (event.status >= 0xC0 && event.status <= 0xCF)
            patch = 1 + event.data1;
    }
    return patch;
}

// A fixed figure; no memory is measured.
int32_t MaxAvail() {
    return kMaxAvail;
}

// The product has to fit in 32 bits: 40000 * 50000 still does, 50000 * 50000 does not.
int32_t LongMul(int32_t a, int32_t b) {
    return a * b;
}

} // namespace harm
