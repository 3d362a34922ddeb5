#pragma once
// The one queue of play packets between the generating thread and the MIDI driver's timer: a binary min-heap by
// time (at equal times packets without the late-delivery bit first, then in push order), guarded by one
// in-process lock that is not re-entrant.

#include "Mensor/Play/PlayPacket.h"

#include <cstdint>

#pragma pack(push, 4)
struct PQPLAYPACKET {
    PLAYPACKET packet;
    uint32_t order = 0; // stamped by the push
};
#pragma pack(pop)
static_assert(sizeof(PQPLAYPACKET) == 28, "a queued play packet is 28 bytes");

// A push is refused when (count + 1) x 28 would reach this many bytes: at most 2,339 entries.
inline constexpr int32_t kPlayQueueByteLimit = 65507;

// Whether a comes out before b: by time (32-bit difference), then late-delivery bit clear first, then order.
bool PlayPacketPrecedes(const PQPLAYPACKET& a, const PQPLAYPACKET& b);
// Stamps the entry's order number (the caller's record too); false when full.
bool PushPlayPacket(PQPLAYPACKET& entry);
// Copies (a negative time given as 0) and, without keep, removes the entry at an array index (0: the earliest).
// With keep and no out: whether the queue holds an entry. lock false: the caller holds the lock.
bool GetPlayPacket(int index, PQPLAYPACKET* out, bool keep, bool lock);
// Removes the first entry, scanning the array from its end, whose time lies within one of the given time (0: the
// window [0, 2]) and whose kind, value mode, count and values equal the given ones where those are not 0; the
// route is always compared. Its array index, or -1.
int RemoveMatchingPlayPacket(int32_t time, uint8_t kind, uint16_t mode, uint8_t route, uint8_t count, int16_t w1,
                             int16_t w2, int16_t w3, int16_t w4);
// Empties the queue and restarts the order numbers at 0.
void ClearPlayQueue();
// Empties the queue and gives it the room of the most entries it may hold; false when the heap refuses.
bool ReservePlayQueue();
// Empties the queue and frees its room.
void ReleasePlayQueue();
int PlayQueueCount();
bool IsPlayQueueFull();
bool IsPlayQueueFullUnlocked();
void LockPlayQueue();
void UnlockPlayQueue();
