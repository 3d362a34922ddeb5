#pragma once
// A deque of time-stamped MIDI events shared by a producer and a consumer thread: every operation takes the
// deque's binary semaphore. The producer keeps the events in ascending stamp order.

#include <cstdint>
#include <deque>
#include <semaphore>

struct MIDIDEQUEEVENT {
    int32_t sampleStamp;
    int32_t data[3];
};

class MidiDeque {
public:
    MidiDeque() = default;
    MidiDeque(const MidiDeque&) = delete;
    MidiDeque& operator=(const MidiDeque&) = delete;

    void PushBack(const MIDIDEQUEEVENT& event);
    // Drops the first event (nothing when empty).
    void PopFront();
    int Size();
    void Clear();
    // The event at that position, valid until the next change; null outside the deque.
    const MIDIDEQUEEVENT* At(int index);
    // The last event's stamp, 0 when empty.
    int32_t LastStamp();
    // The last event's fourth word, 0 when empty.
    int32_t LastWord();
    // Moves events from the front while their stamp is not above the limit, appending each to the target (under
    // the target's own semaphore) or dropping it without one; answers how many moved. A deque never moves into
    // itself (nothing moves).
    int MoveUpTo(int32_t limitStamp, MidiDeque* target);
    // Writes the size and stamp range (or that it is empty) to the debugger output; answers how many reports
    // this deque wrote so far.
    int Report();

    // Set when an operation found the deque busy; for diagnostics only.
    bool Contended() const { return contention != 0; }

private:
    class Hold {
    public:
        explicit Hold(MidiDeque& deque);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        MidiDeque& deque;
    };

    std::deque<MIDIDEQUEEVENT> events;
    uint8_t busy = 0;
    uint8_t contention = 0;
    std::binary_semaphore semaphore{1};
    int reports = 0;
};
