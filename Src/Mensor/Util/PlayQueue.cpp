/*
 * Holds packets waiting to be played in an array used as a heap, with the earliest at index 0. A
 * push appends and sifts up; a removal fills the gap with the last element and sifts that into
 * place. The public functions take the semaphore through QueueLock and then work with helpers that
 * do no locking. The semaphore has a single count and no owner, so a thread that already holds it
 * must use the variants without a lock, or it waits for itself forever.
 */
#include "Mensor/Util/PlayQueue.h"

#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Synchronization.h"

namespace {

constexpr LONG kSemaphoreCount = 1;
constexpr int32_t kPacketBytes = static_cast<int32_t>(sizeof(PQPLAYPACKET));
// A withdrawn packet's time may lie one tick either side of the asked time.
constexpr int32_t kMatchSpan = 2;

SCVLIST<PQPLAYPACKET> queue;
uint32_t nextSequence = 0;

// The numbering can restart because no queued packet is left to compare with; the caller has to
// hold the lock if other threads are running.
void ResetPlayQueue() {
    queue.SetSize(0);
    nextSequence = 0;
}
const GlobalReset playQueueReset(ResetPlayQueue);

// Gives the semaphore back on every way out of a function. With take false, both constructor and
// destructor do nothing.
class QueueLock {
public:
    explicit QueueLock(bool take = true) : taken(take) {
        if (taken)
            LockPlayQueue();
    }
    ~QueueLock() {
        if (taken)
            UnlockPlayQueue();
    }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

private:
    bool taken;
};

// Whether a comes out before b.
bool Before(const PQPLAYPACKET& a, const PQPLAYPACKET& b) {
    if (a.time != b.time)
        return a.time < b.time;
    if (a.OrderedLate() != b.OrderedLate())
        return !a.OrderedLate();
    return a.sequence < b.sequence;
}

// Expects the rest of the heap to be in order. The packet is held aside while later parents move
// down (the parent of 5 is 2), and its final index is returned so that RemoveAt can go on from
// there.
int SiftUp(int i) {
    PQPLAYPACKET moving = queue[i];
    while (i > 0) {
        int parent = (i - 1) / 2;
        if (!Before(moving, queue[parent]))
            break;
        queue[i] = queue[parent];
        i = parent;
    }
    queue[i] = moving;
    return i;
}

void SiftDown(int i) {
    int n = queue.GetSize();
    PQPLAYPACKET moving = queue[i];
    for (int k = 2 * i + 1; k < n; k = 2 * i + 1) {
        // The earlier child has to move up, or it would end below its later sibling.
        if (k + 1 < n && Before(queue[k + 1], queue[k]))
            ++k;
        if (!Before(queue[k], moving))
            break;
        queue[i] = queue[k];
        i = k;
    }
    queue[i] = moving;
}

bool FullUnlocked() {
    // 2339 x 28 = 65492 still fits and 2340 x 28 = 65520 does not, so the queue holds at most 2339
    // packets.
    return (static_cast<int32_t>(queue.GetSize()) + 1) * kPacketBytes >= kPlayQueueByteLimit;
}

void RemoveAt(int i) {
    int last = queue.GetSize() - 1;
    if (i != last)
        queue[i] = queue[last];
    queue.RemoveRange(last, 1, false);
    // The last element can come from another branch and be earlier than the gap's parent, so it is
    // tried upwards as well as downwards. Nothing is left to sift when the removed element was
    // itself the last.
    if (i < queue.GetSize())
        SiftDown(SiftUp(i));
}

void CopyOut(const PQPLAYPACKET& packet, PQPLAYPACKET* out) {
    if (!out)
        return;
    *out = packet;
    // The clamp touches the copy alone; the queued packet keeps its negative time and thus its
    // place in the order.
    if (out->time < 0)
        out->time = 0;
}

} // namespace

HANDLE PlayQueueSemaphoreHandle = CreateSemaphoreW(nullptr, kSemaphoreCount, kSemaphoreCount, u"PlayQueueSemaphore");

void LockPlayQueue() {
    if (WaitForSingleObject(PlayQueueSemaphoreHandle, 0) != WAIT_OBJECT_0)
        WaitForSingleObject(PlayQueueSemaphoreHandle, INFINITE);
}

void UnlockPlayQueue() {
    ReleaseSemaphore(PlayQueueSemaphoreHandle, 1, nullptr);
}

bool PushPlayPacket(const PQPLAYPACKET& packet) {
    QueueLock lock;
    if (FullUnlocked())
        return false;
    PQPLAYPACKET queued = packet;
    queued.sequence = nextSequence;
    if (queue.Append(queued, false) < 0)
        return false;
    // Counted after the append, so a failed push uses up no number.
    ++nextSequence;
    SiftUp(queue.GetSize() - 1);
    return true;
}

bool GetPlayPacket(int index, PQPLAYPACKET* out, bool peek, bool lock) {
    QueueLock guard(lock);
    if (queue.GetSize() == 0)
        return false;
    if (peek && !out)
        return true;
    // Index 0 is the earliest packet, but higher indexes follow the heap layout and are not sorted
    // by time.
    if (index < 0 || index >= queue.GetSize())
        return false;
    CopyOut(queue[index], out);
    if (!peek)
        RemoveAt(index);
    return true;
}

bool TakePlayPacketIf(PlayPacketTest due, void* context, PQPLAYPACKET* out) {
    QueueLock lock;
    if (queue.GetSize() == 0)
        return false;
    PQPLAYPACKET first;
    // The test sees the same clamped time the caller will get. It runs with the lock held, so it
    // must not call a function here that takes the lock.
    CopyOut(queue[0], &first);
    if (due && !due(first, context))
        return false;
    CopyOut(first, out);
    RemoveAt(0);
    return true;
}

int RemoveMatchingPlayPacket(int32_t time, uint8_t status, uint8_t lowBits, uint16_t key, uint8_t data,
                             const uint16_t ids[kPlayPacketIdCount]) {
    QueueLock lock;
    // Time 100 accepts packets from 99 to 101.
    int32_t from = time == 0 ? 0 : time - 1;
    // Runs from the end of the array, so among several matches the heap layout decides which one
    // is met first.
    for (int i = queue.GetSize() - 1; i >= 0; --i) {
        const PQPLAYPACKET& p = queue[i];
        if (p.time < from || p.time > from + kMatchSpan)
            continue;
        // Zero is a wildcard for status, lowBits and data, but key is compared even when it is 0.
        if ((status && p.status != status) || (lowBits && p.Kind() != lowBits) || p.key != key ||
            (data && static_cast<uint8_t>(p.data) != data))
            continue;
        bool sameIds = true;
        for (int k = 0; k < kPlayPacketIdCount && ids; ++k)
            sameIds = sameIds && (ids[k] == 0 || ids[k] == p.ids[k]);
        if (!sameIds)
            continue;
        RemoveAt(i);
        return i;
    }
    return -1;
}

void ClearPlayQueue() {
    QueueLock lock;
    ResetPlayQueue();
}

int PlayQueueCount() {
    QueueLock lock;
    return queue.GetSize();
}

bool IsPlayQueueFull() {
    QueueLock lock;
    return FullUnlocked();
}

// For callers that already hold the lock.
bool IsPlayQueueFullUnlocked() {
    return FullUnlocked();
}
