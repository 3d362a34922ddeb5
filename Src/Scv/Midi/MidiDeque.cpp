/*
 * Keeps MIDI events in a std::deque behind a binary semaphore. Each operation starts by building a
 * local Hold, which takes the semaphore and gives it back on every way out. The semaphore is not
 * recursive, so a method that holds it works on the events directly and calls no other locking
 * method of the same deque.
 */
#include "Scv/Midi/MidiDeque.h"

#include "Platform/Win32/UserInterface.h"

#include <cstdio>

MidiDeque::Hold::Hold(MidiDeque& owner) : deque(owner) {
    if (!deque.semaphore.try_acquire())
        deque.semaphore.acquire();
    if (deque.busy)
        deque.contention = 1;
    deque.busy = 1;
}

MidiDeque::Hold::~Hold() {
    // Cleared before the release, since the next holder may enter and set the flag at once.
    deque.busy = 0;
    deque.semaphore.release();
}

void MidiDeque::PushBack(const MIDIDEQUEEVENT& event) {
    Hold hold(*this);
    events.push_back(event);
}

void MidiDeque::PopFront() {
    Hold hold(*this);
    if (!events.empty())
        events.pop_front();
}

int MidiDeque::Size() {
    Hold hold(*this);
    return static_cast<int>(events.size());
}

void MidiDeque::Clear() {
    Hold hold(*this);
    events.clear();
}

const MIDIDEQUEEVENT* MidiDeque::At(int index) {
    Hold hold(*this);
    return index >= 0 && static_cast<size_t>(index) < events.size() ? &events[static_cast<size_t>(index)] : nullptr;
}

int32_t MidiDeque::LastStamp() {
    Hold hold(*this);
    return events.empty() ? 0 : events.back().sampleStamp;
}

int32_t MidiDeque::LastWord() {
    Hold hold(*this);
    return events.empty() ? 0 : events.back().data[2];
}

int MidiDeque::MoveUpTo(int32_t limitStamp, MidiDeque* target) {
    // Tested before the Hold: PushBack on this same deque would wait forever for the semaphore
    // taken below.
    if (target == this)
        return 0;
    Hold hold(*this);
    int moved = 0;
    // Stops at the first later stamp: with stamps 10, 20, 30 and limit 20, two events move and 30
    // stays.
    while (!events.empty() && events.front().sampleStamp <= limitStamp) {
        if (target)
            target->PushBack(events.front());
        events.pop_front();
        ++moved;
    }
    return moved;
}

int MidiDeque::Report() {
    Hold hold(*this);
    char line[128];
    if (events.empty())
        std::snprintf(line, sizeof line, "MidiDeque REPORT: EMPTY\n");
    else
        std::snprintf(line, sizeof line, "MidiDeque REPORT: size = %d\tsamplestamp range = [\t%d\t-\t%d\t]\n",
                      static_cast<int>(events.size()), events.front().sampleStamp, events.back().sampleStamp);
    OutputDebugStringA(line);
    return ++reports;
}
