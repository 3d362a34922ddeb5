#include "Mensor/File/Undo/UndoBlockPool.h"

#include "Platform/Win32/Heap.h"

#include <array>
#include <bit>

namespace UndoBlockPool {

namespace {

// Classes of 64 bytes up to 1 KiB (record lists of a step), then four to each power of two (the list of steps),
// so that a block wastes at most a quarter of itself.
constexpr size_t kStep = 64;
constexpr size_t kSmallLimit = 1024;
constexpr int kSmallClasses = static_cast<int>(kSmallLimit / kStep);
constexpr int kClasses = kSmallClasses + 4 * 22;
// What the pool keeps at most: the blocks of a long history, not of every history ever made.
constexpr size_t kKeptLimit = size_t{128} << 20;

struct Free {
    Free* next;
};

int ClassOf(size_t& bytes) {
    if (bytes <= kSmallLimit) {
        size_t n = bytes <= kStep ? 1 : (bytes + kStep - 1) / kStep;
        bytes = n * kStep;
        return static_cast<int>(n) - 1;
    }
    // The power of two below, and the quarter of the next one that holds bytes.
    const int k = std::bit_width(bytes - 1) - 1;
    const size_t base = size_t{1} << k;
    const size_t quarter = base / 4;
    const size_t n = (bytes - base + quarter - 1) / quarter;
    bytes = base + n * quarter;
    const int index = kSmallClasses + 4 * (k - 10) + static_cast<int>(n) - 1;
    return index < kClasses ? index : -1;
}

class Pool {
public:
    ~Pool() {
        for (Free*& head : heads)
            while (head) {
                Free* next = head->next;
                HeapFree(GetProcessHeap(), 0, head);
                head = next;
            }
    }
    void* Take(size_t& bytes) {
        const int c = ClassOf(bytes);
        if (c >= 0 && heads[static_cast<size_t>(c)]) {
            Free* block = heads[static_cast<size_t>(c)];
            heads[static_cast<size_t>(c)] = block->next;
            kept -= bytes;
            return block;
        }
        return HeapAlloc(GetProcessHeap(), 0, bytes);
    }
    void Give(void* block, size_t bytes) {
        if (!block)
            return;
        size_t rounded = bytes;
        const int c = ClassOf(rounded);
        if (c < 0 || rounded != bytes || kept + bytes > kKeptLimit) {
            HeapFree(GetProcessHeap(), 0, block);
            return;
        }
        auto* free = static_cast<Free*>(block);
        free->next = heads[static_cast<size_t>(c)];
        heads[static_cast<size_t>(c)] = free;
        kept += bytes;
    }
    size_t Kept() const { return kept; }

private:
    std::array<Free*, kClasses> heads{};
    size_t kept = 0;
};

Pool& ThreadPool() {
    thread_local Pool pool;
    return pool;
}

} // namespace

void* Take(size_t& bytes) {
    return ThreadPool().Take(bytes);
}

size_t ClassBytes(size_t bytes) {
    ClassOf(bytes);
    return bytes;
}

void Give(void* block, size_t bytes) {
    ThreadPool().Give(block, bytes);
}

size_t KeptBytes() {
    return ThreadPool().Kept();
}

} // namespace UndoBlockPool
