/*
 * Moves file bytes between a client thread and a worker through blocks that circulate between a
 * free ring and a full ring. When writing, the client fills the current block and pushes it on the
 * full ring, and the worker writes it out and returns it; when reading, the worker fills and the
 * client empties. Close stops the worker before it touches the rings itself, so each ring keeps
 * one producer and one consumer at a time. The guard keeps client calls and Close apart, while the
 * worker never takes it.
 */
#include "Tutorio/kvStreamFile.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/PathHelper.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>

namespace kvLib {

namespace {

constexpr int kWorkSignal = 1;

} // namespace

bool kvStreamFile::Ring::Push(Block* b) {
    const int32_t w = writeIndex.load(std::memory_order_relaxed);
    const int32_t next = (w + 1) % kRingSlots;
    // One slot stays empty, so that equal indices mean an empty ring; with 1024 slots 1023 blocks
    // fit. The acquire pairs with Pop's release: a slot counts as free once its pointer was read
    // out.
    if (next == readIndex.load(std::memory_order_acquire))
        return false;
    slots[w] = b;
    // Published after the slot is written; in the other order the consumer could take a stale
    // pointer.
    writeIndex.store(next, std::memory_order_release);
    return true;
}

kvStreamFile::Block* kvStreamFile::Ring::Pop() {
    const int32_t r = readIndex.load(std::memory_order_relaxed);
    if (r == writeIndex.load(std::memory_order_acquire))
        return nullptr;
    Block* b = slots[r];
    readIndex.store((r + 1) % kRingSlots, std::memory_order_release);
    return b;
}

int32_t kvStreamFile::Ring::Count() const {
    // Adding kRingSlots keeps the difference from going negative after a wrap: write index 2 and
    // read index 1020 give 6.
    return (writeIndex.load(std::memory_order_acquire) - readIndex.load(std::memory_order_acquire) + kRingSlots) %
           kRingSlots;
}

void kvStreamFile::Ring::Clear() {
    writeIndex.store(0);
    readIndex.store(0);
}

kvStreamFile::kvStreamFile() = default;

kvStreamFile::~kvStreamFile() {
    Close();
}

kvStreamFile::Block* kvStreamFile::NewBlock() {
    auto b = std::make_unique<Block>();
    b->data.reset(new (std::nothrow) uint8_t[size_t(blockSize)]);
    if (!b->data)
        return nullptr;
    b->capacity = blockSize;
    try {
        // The rings and current hold plain pointers; growth of the vector moves the owners, while
        // the blocks stay where they are.
        blocks.push_back(std::move(b));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return blocks.back().get();
}

bool kvStreamFile::OpenWrite(kvFile* f, int32_t size) {
    return Start(f, size, false);
}

bool kvStreamFile::OpenRead(kvFile* f, int32_t size) {
    return Start(f, size, true);
}

bool kvStreamFile::Start(kvFile* f, int32_t size, bool forReading) {
    if (!f || size < 1 || IsOpen() || !f->IsOpen() || f->GetKind() != kvFileKindDisk)
        return false;
    std::lock_guard<kvMutex> hold(guard);
    // Taken while f is still open: reading through the new handle starts here, and a failed start
    // for reading seeks back to it.
    const int32_t position = f->Tell();
    const std::u16string path = PathFromUtf8(HostPathFromAnsi(f->GetPath().GetText()).native());
    // Bytes the file object still held that do not reach the disk fail the stream's close.
    const bool handedOver = f->Close();
    // Writing appends; reading goes on where the file stood.
    handle = path.empty() ? INVALID_HANDLE_VALUE
                          : CreateFileW(path.c_str(), forReading ? GENERIC_READ : GENERIC_WRITE,
                                        forReading ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ, nullptr,
                                        forReading ? OPEN_EXISTING : OPEN_ALWAYS,
                                        forReading ? FILE_FLAG_SEQUENTIAL_SCAN : 0, nullptr);
    bool ok = handle != INVALID_HANDLE_VALUE &&
              SetFilePointer(handle, forReading ? position : 0, nullptr, forReading ? FILE_BEGIN : FILE_END) !=
                  INVALID_SET_FILE_POINTER;
    file = f;
    reading = forReading;
    blockSize = size;
    failed = !handedOver && !forReading;
    endSeen = false;
    stopping = false;
    notSentBytes = 0;
    for (int32_t i = 0; ok && i < kStartBlocks; ++i) {
        Block* b = NewBlock();
        ok = b && freeRing.Push(b);
    }
    if (ok && !reading)
        current = freeRing.Pop();
    // Done before the worker starts, so that the first Read can find blocks waiting and the full
    // ring still has a single producer.
    if (ok && reading)
        ReadAhead();
    // Started last, because the worker uses the handle, the flags and the rings set up above
    // without a lock.
    ok = ok && worker.StartWithPriority(&kvStreamFile::WorkerBody, kWorkerPriority, this);
    if (ok)
        return true;
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    handle = nullptr;
    FreeBlocks();
    file = nullptr;
    if (forReading) {
        if (f->OpenRead())
            f->SeekAbsolute(position);
    } else {
        f->OpenReadWrite();
    }
    return false;
}

namespace {
// Written bytes the worker lets gather before it asks the disk to take them.
constexpr int64_t kWriteBackBytes = int64_t{1} << 20;
} // namespace

int32_t kvStreamFile::WorkerBody(void* self) {
    auto* s = static_cast<kvStreamFile*>(self);
    while (!s->stopping.load()) {
        s->worker.WaitSignal(kWakeMs, kWorkSignal);
        // Blocks still on the full ring at this point are left to Close, which takes them after
        // the worker has ended.
        if (s->stopping.load())
            break;
        if (s->reading) {
            s->ReadAhead();
        } else {
            while (Block* b = s->fullRing.Pop()) {
                // Counted first, because WriteOut sets fill to 0 and hands the block back to the
                // client.
                s->notSentBytes += b->fill;
                s->WriteOut(b);
            }
            // The disk takes the blocks while the client makes more: the flush at the end then waits for little.
            if (s->notSentBytes >= kWriteBackBytes) {
                s->notSentBytes = 0;
                StartWritingBack(s->handle);
            }
        }
    }
    return 0;
}

// Steps of one block until kReadAheadBlocks + 1 wait or the file ends. Runs on the worker (and once before it
// starts): the full ring's producer and the free ring's consumer.
void kvStreamFile::ReadAhead() {
    while (!endSeen.load() && fullRing.Count() <= kReadAheadBlocks) {
        Block* b = spare ? spare : freeRing.Pop();
        spare = nullptr;
        if (!b)
            return;
        DWORD got = 0;
        if (!ReadFile(handle, b->data.get(), DWORD(b->capacity), &got, nullptr) || got == 0) {
            // Kept for the next step: only the client puts blocks on the free ring while reading.
            spare = b;
            endSeen.store(true);
            return;
        }
        b->fill = int32_t(got);
        b->position = 0;
        fullRing.Push(b);
    }
}

bool kvStreamFile::WriteOut(Block* b) {
    DWORD written = 0;
    if (b->fill > 0 &&
        (!WriteFile(handle, b->data.get(), DWORD(b->fill), &written, nullptr) || written != DWORD(b->fill)))
        failed.store(true);
    // Reset before the push, which lets the client start filling the block at once.
    b->fill = 0;
    freeRing.Push(b);
    return !failed.load();
}

int32_t kvStreamFile::Write(const void* bytes, int32_t count) {
    if (!bytes || count < 1 || !IsOpen() || reading || failed.load())
        return 0;
    std::unique_lock<kvMutex> hold(guard, std::try_to_lock);
    if (!hold.owns_lock())
        return 0;
    const auto* from = static_cast<const uint8_t*>(bytes);
    int32_t taken = 0;
    while (taken < count) {
        if (!current && !(current = freeRing.Pop()) && !(current = NewBlock()))
            break;
        // n is 0 when a full block was kept from an earlier call; the copy is then empty and the
        // push below is tried again.
        const int32_t n = std::min(count - taken, current->capacity - current->fill);
        std::memcpy(current->data.get() + current->fill, from + taken, size_t(n));
        current->fill += n;
        taken += n;
        if (current->fill == current->capacity) {
            // A full ring keeps the block current; the bytes that did not fit are not taken.
            if (!fullRing.Push(current))
                break;
            current = nullptr;
            worker.Signal(kWorkSignal);
        }
    }
    return taken;
}

int32_t kvStreamFile::Read(void* destination, int32_t count) {
    if (!destination || count < 1 || !IsOpen() || !reading)
        return 0;
    worker.Signal(kWorkSignal);
    std::unique_lock<kvMutex> hold(guard, std::try_to_lock);
    if (!hold.owns_lock())
        return 0;
    auto* to = static_cast<uint8_t*>(destination);
    int32_t delivered = 0;
    while (delivered < count) {
        if (!current && !(current = fullRing.Pop()))
            break;
        const int32_t n = std::min(count - delivered, current->fill - current->position);
        std::memcpy(to + delivered, current->data.get() + current->position, size_t(n));
        current->position += n;
        delivered += n;
        if (current->position == current->fill) {
            // Cleared while the block still belongs to this thread; after the push the worker may
            // refill it.
            current->fill = 0;
            current->position = 0;
            freeRing.Push(current);
            current = nullptr;
        }
    }
    return delivered;
}

bool kvStreamFile::AtEnd() const {
    // endSeen is looked at before the count: the worker sets it after its last push, so a ring
    // found empty afterwards stays empty. A block still in current has undelivered bytes, as Read
    // lets go of an emptied one.
    return IsOpen() && reading && endSeen.load() && fullRing.Count() == 0 && !current;
}

int32_t kvStreamFile::ReadWaiting(void* destination, int32_t count) {
    if (!destination)
        return 0;
    auto* to = static_cast<uint8_t*>(destination);
    int32_t delivered = 0;
    while (delivered < count) {
        const int32_t n = Read(to + delivered, count - delivered);
        delivered += n;
        if (n == 0) {
            // 0 bytes can also mean that the worker is behind, so the wait ends just at the end of
            // the file or on a stream that is closed or writing.
            if (AtEnd() || !IsOpen() || !reading)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return delivered;
}

int32_t kvStreamFile::WriteWaiting(const void* bytes, int32_t count) {
    if (!bytes)
        return 0;
    const auto* from = static_cast<const uint8_t*>(bytes);
    int32_t taken = 0;
    while (taken < count) {
        const int32_t n = Write(from + taken, count - taken);
        taken += n;
        // Waits only while the worker has blocks to give back.
        if (n == 0) {
            if (failed.load() || !IsOpen() || reading || fullRing.Count() == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return taken;
}

bool kvStreamFile::Close() {
    if (!IsOpen())
        return true;
    stopping.store(true);
    worker.Signal(kWorkSignal);
    // Once the worker has ended, this thread may pop and push on both rings itself.
    worker.StopAndWait();
    std::lock_guard<kvMutex> hold(guard);
    bool ok = true;
    if (reading) {
        // The file goes back at the first byte not delivered, so that nothing read ahead is skipped.
        int64_t unread = current ? current->fill - current->position : 0;
        while (Block* b = fullRing.Pop())
            unread += b->fill - b->position;
        // Asked before the handle closes; it stands after everything read ahead. With 12288 bytes
        // read from the start in blocks of 4096, 3000 left in current and one whole block waiting,
        // unread is 7096 and the file goes back to 5192.
        const DWORD end = SetFilePointer(handle, 0, nullptr, FILE_CURRENT);
        CloseHandle(handle);
        ok = file->OpenRead() && end != INVALID_SET_FILE_POINTER && file->SeekAbsolute(int32_t(int64_t(end) - unread));
    } else {
        // Oldest first and the partly filled current last, which keeps the bytes in the order they
        // were written.
        while (Block* b = fullRing.Pop())
            WriteOut(b);
        if (current)
            WriteOut(current);
        ok = !failed.load();
        // The calls stand to the left of && so that the flush, the close and the reopening run
        // even after a failure.
        ok = FlushFileBuffers(handle) && ok;
        ok = CloseHandle(handle) && ok;
        ok = file->OpenReadWrite() && ok;
    }
    handle = nullptr;
    FreeBlocks();
    file = nullptr;
    return ok;
}

void kvStreamFile::FreeBlocks() {
    // The plain pointers go before the blocks they point to.
    freeRing.Clear();
    fullRing.Clear();
    current = nullptr;
    spare = nullptr;
    blocks.clear();
}

} // namespace kvLib
