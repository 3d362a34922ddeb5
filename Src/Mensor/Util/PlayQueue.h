#pragma once
// The one queue of play packets between playback and the MIDI driver: a binary min-heap by time (packets of
// equal time: order flag clear first, then first in, first out), guarded by the semaphore "PlayQueueSemaphore".

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// The play packet of the playback engine with the queue's sequence number.
#pragma pack(push, 4)
struct PQPLAYPACKET {
    int32_t time = 0;
    int32_t word4 = 0;
    int16_t word8 = -2;
    uint16_t key = 0; // the note number, or another key
    uint8_t status = 0;
    int8_t data = 0;
    uint16_t ids[4] = {};
    uint16_t kindAndOrder = 0; // low two bits: a kind; bit 15: at equal times after those without it
    uint32_t sequence = 0;

    uint8_t Kind() const { return static_cast<uint8_t>(kindAndOrder & kPlayPacketKindMask); }
    bool OrderedLate() const { return (kindAndOrder & kPlayPacketOrderFlag) != 0; }
    static constexpr uint16_t kPlayPacketKindMask = 0x0003;
    static constexpr uint16_t kPlayPacketOrderFlag = 0x8000;
};
#pragma pack(pop)
static_assert(sizeof(PQPLAYPACKET) == 28, "a queued play packet is 28 bytes");

// A push is refused when (count + 1) x 28 would reach this many bytes.
inline constexpr int32_t kPlayQueueByteLimit = 65507;
inline constexpr int kPlayPacketIdCount = 4;

// The semaphore that guards the queue, created at start-up.
extern HANDLE PlayQueueSemaphoreHandle;

bool PushPlayPacket(const PQPLAYPACKET& packet);
// Element index (0: the earliest) to out, a negative time given as 0; without peek the element is removed. With
// peek and no out, whether the queue holds a packet. lock false: the caller holds the lock.
bool GetPlayPacket(int index, PQPLAYPACKET* out, bool peek, bool lock);
// The earliest packet, taken only when due answers true for it, in one locked step: a packet pushed or withdrawn
// meanwhile can never be taken in its place.
using PlayPacketTest = bool (*)(const PQPLAYPACKET& packet, void* context);
bool TakePlayPacketIf(PlayPacketTest due, void* context, PQPLAYPACKET* out);
// Withdraws the last-pushed packet that matches (zero arguments match anything, time within one either side);
// its index before removal, or -1.
int RemoveMatchingPlayPacket(int32_t time, uint8_t status, uint8_t lowBits, uint16_t key, uint8_t data,
                             const uint16_t ids[kPlayPacketIdCount]);
void ClearPlayQueue();
int PlayQueueCount();
bool IsPlayQueueFull();
bool IsPlayQueueFullUnlocked();
void LockPlayQueue();
void UnlockPlayQueue();
