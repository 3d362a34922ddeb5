/*
 * Packets pass through a fixed ring under the queue's lock: Append stores at nextWrite, Take
 * copies from nextRead, and each pointer wraps from end to begin. Allocate must supply a buffer
 * first; until then both return false. One entry stays unused, so equal pointers can only mean an
 * empty queue.
 */
#include "MidiQueue.h"

#include <new>

MIDIQUE::~MIDIQUE() {
    delete[] begin;
}

void MIDIQUE::ClearFields() {
    capacity = 0;
    count = 0;
    nextWrite = nextRead = begin = end = nullptr;
    lastEtime = markEtime = markValue = rate = baseEtime = baseTime = 0;
    markMeasure = markAux = 0;
}

void MIDIQUE::Free() {
    std::lock_guard guard(lock);
    delete[] begin;
    ClearFields();
}

bool MIDIQUE::Allocate(int16_t entries) {
    Free();
    if (entries <= 0)
        return true;
    std::lock_guard guard(lock);
    MIDIPACKET* buffer = new (std::nothrow) MIDIPACKET[static_cast<size_t>(entries)]();
    if (!buffer)
        return false;
    begin = nextRead = nextWrite = buffer;
    end = buffer + entries;
    capacity = entries;
    return true;
}

// Keeps the buffer and the other time base fields, unlike Free, which clears them all.
void MIDIQUE::Zero() {
    std::lock_guard guard(lock);
    nextRead = nextWrite = begin;
    count = 0;
    lastEtime = 0;
}

bool MIDIQUE::HasBuffer() {
    std::lock_guard guard(lock);
    return begin != nullptr;
}

bool MIDIQUE::Append(const MIDIPACKET& packet, bool overwrite) {
    std::lock_guard guard(lock);
    if (!begin)
        return false;
    MIDIPACKET* next = nextWrite + 1 == end ? begin : nextWrite + 1;
    // With 4 entries, three packets fill the ring: storing a fourth would bring nextWrite round to
    // nextRead, which reads as empty.
    if (next == nextRead) {
        if (!overwrite)
            return false;
        // The oldest packet makes room for the new one, so count stays as it is.
        nextRead = nextRead + 1 == end ? begin : nextRead + 1;
        *nextWrite = packet;
        nextWrite = next;
        return true;
    }
    *nextWrite = packet;
    nextWrite = next;
    count.fetch_add(1);
    return true;
}

bool MIDIQUE::Take(MIDIPACKET& out, bool peek) {
    std::lock_guard guard(lock);
    if (count == 0)
        return false;
    out = *nextRead;
    if (!peek) {
        nextRead = nextRead + 1 == end ? begin : nextRead + 1;
        count.fetch_sub(1);
    }
    return true;
}

bool MIDIQUE::Report(int16_t& capacityOut, int16_t& countOut) {
    std::lock_guard guard(lock);
    if (!begin) {
        capacityOut = countOut = 0;
        return false;
    }
    capacityOut = capacity;
    countOut = count;
    return true;
}
