#pragma once
// One packet queue of the MIDI driver: a ring of packets with its own lock and a time base. A queue of n entries
// holds at most n - 1 packets.

#include "Mensor/MidiDriver/MidiPacket.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class MIDIQUE {
public:
    MIDIQUE() = default;
    virtual ~MIDIQUE();
    MIDIQUE(const MIDIQUE&) = delete;
    MIDIQUE& operator=(const MIDIQUE&) = delete;

    // Empties and frees, then a zero-filled buffer of entries; 0 entries leaves it without one (true).
    bool Allocate(int16_t entries);
    void Free();
    // Discards waiting packets and lastEtime.
    void Zero();
    // Without overwrite, false when full; with it the oldest packet is dropped. False without a buffer.
    bool Append(const MIDIPACKET& packet, bool overwrite);
    bool Take(MIDIPACKET& out, bool peek);
    bool Report(int16_t& capacityOut, int16_t& countOut);
    // Read without the lock (the drain wait of the driver).
    int16_t UnlockedCount() const { return count.load(std::memory_order_relaxed); }
    bool HasBuffer();
    std::recursive_mutex& Lock() { return lock; }

    // The time base, guarded by the lock.
    int32_t lastEtime = 0;
    int16_t markMeasure = 0;
    int16_t markAux = 0;
    int32_t markEtime = 0;
    int32_t markValue = 0;
    int32_t rate = 0;
    int32_t baseEtime = 0;
    int32_t baseTime = 0;

private:
    void ClearFields();

    int16_t capacity = 0;
    std::atomic<int16_t> count{0};
    MIDIPACKET* nextWrite = nullptr;
    MIDIPACKET* nextRead = nullptr;
    MIDIPACKET* begin = nullptr;
    MIDIPACKET* end = nullptr;
    std::recursive_mutex lock;
};
