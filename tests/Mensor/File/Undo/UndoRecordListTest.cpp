// The record list of an undo step holds one record per key in key order and replays them in that order (undo
// backwards), however scattered the order in which the changes came.
#include "DatabaseFixture.h"

#include "Mensor/File/Undo/UndoBlockPool.h"
#include "Mensor/File/Undo/UndoRecordList.h"
#include "Platform/Win32/Heap.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

struct NumberRecord {
    int32_t first = 0;
    int32_t second = 0;
    int32_t number = 0;
    int32_t kind = 0;
};

// The records replayed, in replay order.
std::string replayed;

struct NumberTraits : NumberedValueUndoTraits<NumberRecord, int32_t, int32_t> {
    static bool FirstEquals(const Record& r, State state) { return r.first == (state ? *state : 0); }
    static void Apply(UndoReplay& replay, const Record& r, bool undo) {
        ++replay.counter;
        replayed += (undo ? "u" : "r") + std::to_string(r.number) + ":" + std::to_string(r.kind) + ",";
    }
};
using NumberList = UndoRecordList<NumberTraits>;

// One change of a key.
struct Change {
    int kind;
    int32_t first, second;
};

// The changes of key k, in the order made: single changes and pairs that move a record on or cancel it.
std::vector<Change> ChangesOf(int32_t k) {
    const int32_t a = k * 10, b = a + 1, c = a + 2;
    switch (k % 8) {
    case 0:
        return {{kUndoCreate, 0, a}};
    case 1:
        return {{kUndoModify, a, b}};
    case 2:
        return {{kUndoDelete, a, 0}};
    case 3:
        return {{kUndoModify, a, b}, {kUndoModify, b, a}};
    case 4:
        return {{kUndoCreate, 0, a}, {kUndoDelete, a, 0}};
    case 5:
        return {{kUndoDelete, a, 0}, {kUndoCreate, c, 0}};
    case 6:
        return {{kUndoModify, a, b}, {kUndoDelete, b, 0}};
    default:
        return {{kUndoCreate, 0, a}, {kUndoModify, a, c}};
    }
}

// The changes of the keys: every key's first change in the order of the keys given, then every second change in
// that order reversed.
void Recorded(NumberList& list, const std::vector<int32_t>& keys) {
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < keys.size(); ++i) {
            int32_t k = keys[round == 0 ? i : keys.size() - 1 - i];
            std::vector<Change> changes = ChangesOf(k);
            if (static_cast<size_t>(round) < changes.size()) {
                const Change& ch = changes[static_cast<size_t>(round)];
                list.AddChange(ch.kind, k, &ch.first, &ch.second);
            }
        }
}

std::vector<int32_t> Keys(int n, unsigned seed) {
    std::vector<int32_t> keys(static_cast<size_t>(n));
    std::iota(keys.begin(), keys.end(), 1);
    if (seed == 1)
        std::reverse(keys.begin(), keys.end());
    else if (seed > 1)
        std::shuffle(keys.begin(), keys.end(), std::mt19937(seed));
    return keys;
}

std::string Contents(const NumberList& list) {
    std::string out;
    for (int i = 0; i < list.GetSize(); ++i) {
        const NumberRecord& r = *list.GetPointer(i);
        out += std::to_string(r.number) + ":" + std::to_string(r.kind) + ":" + std::to_string(r.first) + ":" +
               std::to_string(r.second) + ",";
    }
    return out;
}

std::string Replays(const NumberList& list) {
    UndoReplay replay{*eDocList::GetCurrentDocRec(true), 0};
    replayed.clear();
    list.Undo(replay);
    list.Redo(replay);
    EXPECT_EQ(replay.counter, 2 * list.GetSize());
    return replayed;
}

class UndoRecordListTest : public DatabaseTest {};

// Keys in ascending order make the list as it has always been made: one record inserted after another.
TEST_F(UndoRecordListTest, RecordsAddedOutOfOrderHoldAndReplayAsRecordsAddedInOrder) {
    for (int n : {1, 2, 3, 7, 64, 1000, 20000}) {
        NumberList inOrder;
        Recorded(inOrder, Keys(n, 0));
        ASSERT_EQ(inOrder.GetSize(), n);
        for (int i = 1; i < n; ++i)
            ASSERT_LT(inOrder.GetPointer(i - 1)->number, inOrder.GetPointer(i)->number);
        const std::string contents = Contents(inOrder), replays = Replays(inOrder);
        for (unsigned seed : {1u, 2u, 3u}) {
            NumberList scattered;
            Recorded(scattered, Keys(n, seed));
            // A copy taken while the records are still in runs.
            NumberList copy(scattered);
            EXPECT_EQ(Replays(scattered), replays) << n << " keys, order " << seed;
            EXPECT_EQ(Contents(scattered), contents) << n << " keys, order " << seed;
            EXPECT_EQ(Contents(copy), contents) << n << " keys, order " << seed;
            scattered.Compact();
            NumberList compacted = inOrder;
            compacted.Compact();
            EXPECT_EQ(Contents(scattered), Contents(compacted)) << n << " keys, order " << seed;
        }
    }
}

// A later step merged into an earlier one: the records of both steps, by key, as when both came in order.
TEST_F(UndoRecordListTest, MergedStepsOfScatteredKeysMatchStepsOfOrderedKeys) {
    const int n = 3000;
    NumberList expected, merged, later, laterInOrder;
    Recorded(expected, Keys(n, 0));
    Recorded(merged, Keys(n, 2));
    for (int32_t k : Keys(2 * n, 3)) {
        const int32_t from = k * 10 + 1, to = -k;
        later.AddChange(kUndoModify, k, &from, &to);
    }
    for (int32_t k = 1; k <= 2 * n; ++k) {
        const int32_t from = k * 10 + 1, to = -k;
        laterInOrder.AddChange(kUndoModify, k, &from, &to);
    }
    expected.MergeList(laterInOrder);
    merged.MergeList(later);
    EXPECT_EQ(Contents(merged), Contents(expected));
    EXPECT_EQ(Replays(merged), Replays(expected));
}

// When no block can be had to merge the runs, they are merged in place.
TEST_F(UndoRecordListTest, RunsAreMergedInPlaceWhenMemoryRunsOut) {
    // A long run of keys 1..777 and runs of keys -1..-300 made in descending order, merged in part as they come.
    const int n = 777, m = 300;
    NumberList inOrder, scattered;
    Recorded(inOrder, Keys(n, 0));
    Recorded(scattered, Keys(n, 0));
    std::string negatives;
    for (int32_t k = -m; k < 0; ++k)
        negatives += std::to_string(k) + ":1:0:0,";
    for (int32_t k = -1; k >= -m; --k)
        scattered.AddChange(kUndoCreate, k, nullptr, nullptr);

    // Every block the pool keeps is taken out, so that the merge must ask the heap, which refuses.
    std::vector<std::pair<void*, size_t>> held;
    held.reserve(size_t{1} << 16);
    HeapFailNextAllocations(INT_MAX);
    for (size_t bytes = 1; UndoBlockPool::KeptBytes() > 0 && bytes < (size_t{1} << 31);
         bytes = UndoBlockPool::ClassBytes(bytes) + 1) {
        size_t room = bytes;
        while (void* block = UndoBlockPool::Take(room)) {
            held.emplace_back(block, room);
            room = bytes;
        }
    }
    ASSERT_EQ(UndoBlockPool::KeptBytes(), 0u);
    const uint32_t failures = GetHeapFailureCount();
    const std::string contents = Contents(scattered);
    EXPECT_GT(GetHeapFailureCount(), failures);
    HeapFailNextAllocations(0);
    for (auto [block, room] : held)
        UndoBlockPool::Give(block, room);

    EXPECT_EQ(contents, negatives + Contents(inOrder));
}

} // namespace
