/*
 * Keeps waiting play packets in an array used as a binary min-heap, so the packet due first sits
 * at index 0. PushPlayPacket appends an entry and sifts it up; GetPlayPacket and
 * RemoveMatchingPlayPacket take entries out through RemoveAt, which repairs the heap. The list and
 * the order counter are shared under one mutex. Calls that touch them take it themselves, except
 * GetPlayPacket with lock false and IsPlayQueueFullUnlocked, which belong between LockPlayQueue
 * and UnlockPlayQueue.
 */
#include "Mensor/Play/PlayQueue.h"

#include "Platform/Win32/GlobalResets.h"

#include <mutex>

namespace {

constexpr int32_t kEntryBytes = static_cast<int32_t>(sizeof(PQPLAYPACKET));
// A withdrawn packet's time may lie one MDUR either side of the asked time.
constexpr int32_t kMatchSpan = 2;

// An in-process lock: a run that ends abnormally can never leave it held for another process.
std::mutex queueLock;
SCVLIST<PQPLAYPACKET> queue;
uint32_t nextOrder = 0;

// Takes no lock itself: ClearPlayQueue, ReservePlayQueue and ReleasePlayQueue call it with the
// mutex held, and locking a std::mutex twice in one thread is undefined.
void ResetPlayQueue() {
    queue.SetSize(0);
    nextOrder = 0;
}
const GlobalReset playQueueReset(ResetPlayQueue);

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

// Copies later parents down into the gap and writes the moving entry once at the end. The index
// returned is where it came to rest, from which RemoveAt goes on.
int SiftUp(int i) {
    PQPLAYPACKET moving = queue[i];
    while (i > 0) {
        int parent = (i - 1) / 2;
        if (PlayPacketPrecedes(queue[parent], moving))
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
        if (k + 1 < n && PlayPacketPrecedes(queue[k + 1], queue[k]))
            ++k;
        if (PlayPacketPrecedes(moving, queue[k]))
            break;
        queue[i] = queue[k];
        i = k;
    }
    queue[i] = moving;
}

bool FullUnlocked() {
    // With 2,338 entries, 2,339 x 28 = 65,492 still leaves room for one more; with 2,339 the
    // product is 65,520 and the queue is full.
    return (static_cast<int32_t>(queue.GetSize()) + 1) * kEntryBytes >= kPlayQueueByteLimit;
}

void RemoveAt(int i) {
    int last = queue.GetSize() - 1;
    if (i != last)
        queue[i] = queue[last];
    queue.RemoveRange(last, 1, false);
    // The entry brought from the end may come from another branch, so it can belong above the gap
    // as well as below it. When i was itself the last place, nothing is left to repair.
    if (i < queue.GetSize())
        SiftDown(SiftUp(i));
}

bool Matches(int16_t wanted, int16_t value) {
    return wanted == 0 || wanted == value;
}

// Whether the packet is one that RemoveMatchingPlayPacket removes.
bool PlayPacketMatches(const PLAYPACKET& p, int32_t time, uint8_t kind, uint16_t mode, uint8_t route, uint8_t count,
                       int16_t w1, int16_t w2, int16_t w3, int16_t w4) {
    // Time 100 accepts 99 to 101; 0 starts the window at 0, so negative times stay out.
    const int32_t from = time == 0 ? 0 : time - 1;
    return p.time >= from && p.time <= from + kMatchSpan && (!kind || p.kind == kind) &&
           (!mode || p.ValueMode() == mode) && p.route == route && (!count || p.count == count) &&
           Matches(w1, p.value1) && Matches(w2, p.value2) && Matches(w3, p.value3) && Matches(w4, p.value4);
}

} // namespace

bool PlayPacketPrecedes(const PQPLAYPACKET& a, const PQPLAYPACKET& b) {
    if (a.packet.time != b.packet.time)
        return static_cast<int32_t>(static_cast<uint32_t>(a.packet.time) - static_cast<uint32_t>(b.packet.time)) < 0;
    if (a.packet.LateDelivery() != b.packet.LateDelivery())
        return !a.packet.LateDelivery();
    return a.order <= b.order;
}

void LockPlayQueue() {
    queueLock.lock();
}

void UnlockPlayQueue() {
    queueLock.unlock();
}

bool PushPlayPacket(PQPLAYPACKET& entry) {
    QueueLock lock;
    if (FullUnlocked())
        return false;
    entry.order = nextOrder;
    if (queue.Append(entry, false) < 0)
        return false;
    // A failed append does not use up a number.
    ++nextOrder;
    SiftUp(queue.GetSize() - 1);
    return true;
}

bool GetPlayPacket(int index, PQPLAYPACKET* out, bool keep, bool lock) {
    QueueLock guard(lock);
    if (queue.GetSize() == 0)
        return false;
    if (keep && !out)
        return true;
    if (index < 0 || index >= queue.GetSize())
        return false;
    if (out) {
        *out = queue[index];
        // Only the copy changes; the queued time keeps the value the heap is ordered by.
        if (out->packet.time < 0)
            out->packet.time = 0;
    }
    if (!keep)
        RemoveAt(index);
    return true;
}

int RemoveMatchingPlayPacket(int32_t time, uint8_t kind, uint16_t mode, uint8_t route, uint8_t count, int16_t w1,
                             int16_t w2, int16_t w3, int16_t w4) {
    QueueLock lock;
    for (int i = queue.GetSize() - 1; i >= 0; --i) {
        if (PlayPacketMatches(queue[i].packet, time, kind, mode, route, count, w1, w2, w3, w4)) {
            RemoveAt(i);
            return i;
        }
    }
    return -1;
}

void ClearPlayQueue() {
    QueueLock lock;
    ResetPlayQueue();
}

bool ReservePlayQueue() {
    QueueLock lock;
    ResetPlayQueue();
    return queue.Reserve(kPlayQueueByteLimit / kEntryBytes, true);
}

void ReleasePlayQueue() {
    QueueLock lock;
    ResetPlayQueue();
    queue = SCVLIST<PQPLAYPACKET>();
}

int PlayQueueCount() {
    QueueLock lock;
    return queue.GetSize();
}

bool IsPlayQueueFull() {
    QueueLock lock;
    return FullUnlocked();
}

bool IsPlayQueueFullUnlocked() {
    return FullUnlocked();
}
