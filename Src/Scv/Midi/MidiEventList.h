#pragma once
// The events of a MIDI track read into memory. A list takes its storage from a pool that keeps what lists give
// back, so that reading files again and again reuses memory the process already has instead of making the system
// map fresh pages for every list.

#include "Platform/Win32/Checks.h"
#include "Scv/Midi/MidiFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

struct MidiEvent {
    int32_t tick;
    uint8_t bytes[3]; // status and data; for a meta event status, type and stored length
    uint8_t reserved;
};
static_assert(sizeof(MidiEvent) == 8);

class MidiEventPool {
public:
    MidiEventPool() = default;
    ~MidiEventPool();
    MidiEventPool(const MidiEventPool&) = delete;
    MidiEventPool& operator=(const MidiEventPool&) = delete;

    // Storage for at least n events, its capacity a power of two from the smallest block up; what was given back
    // is taken first. Null when memory runs out.
    MidiEvent* Take(size_t n, size_t& capacity);
    void Give(MidiEvent* events, size_t capacity);
    // Frees what the pool keeps.
    void Release();

private:
    std::vector<std::vector<MidiEvent*>> kept; // by size class
};

// The pool of the user-interface thread.
MidiEventPool& GetMidiEventPool();

class MidiEventList {
public:
    explicit MidiEventList(MidiEventPool& pool = GetMidiEventPool()) : pool(&pool) {}
    ~MidiEventList() { Clear(); }
    MidiEventList(MidiEventList&& other) noexcept;
    MidiEventList& operator=(MidiEventList&& other) noexcept;
    MidiEventList(const MidiEventList&) = delete;
    MidiEventList& operator=(const MidiEventList&) = delete;

    // False when memory runs out; the list keeps what it holds.
    bool Reserve(size_t n);
    bool Append(const MidiEvent& event) {
        if (count == capacity && !Reserve(capacity ? 2 * capacity : 1))
            return false;
        events[count++] = event;
        return true;
    }
    // Room for at least n more events after the last (one at least); null when memory runs out. Events written
    // there join the list through Commit.
    MidiEvent* Room(size_t n) { return Reserve(count + std::max<size_t>(n, 1)) ? events + count : nullptr; }
    // The first n events of the room join the list.
    void Commit(size_t n) {
        if (SCV_CHECK(n <= capacity - count))
            count += n;
    }
    // Empty, its storage back in the pool.
    void Clear();
    size_t Size() const { return count; }
    const MidiEvent& operator[](size_t i) const { return events[i]; }
    const MidiEvent* begin() const { return events; }
    const MidiEvent* end() const { return events + count; }

private:
    MidiEventPool* pool;
    MidiEvent* events = nullptr;
    size_t count = 0;
    size_t capacity = 0;
};

// Every channel message, system-exclusive event and meta event of the scans' advance list in a track, in order,
// into the list, from the track's saved state to its end. The track's bytes are decoded in one pass straight into
// the list's storage, reserved from the track's length first. False on a damaged track or when memory runs out;
// what was read before stays.
bool ReadTrackEvents(MidiFile& file, int track, MidiEventList& list);
