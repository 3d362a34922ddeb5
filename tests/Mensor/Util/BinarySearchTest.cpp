#include "Mensor/Util/BinarySearch.h"

#include "support/CleanState.h"

#include <cstdint>
#include <vector>

namespace {
using BinarySearchTest = CleanStateTest;

struct Row {
    int16_t key;
    int16_t value;
};

int CompareKey(const void* context, const void* element, void* userData) {
    ++*static_cast<int*>(userData);
    int key = *static_cast<const int*>(context);
    int other = static_cast<const Row*>(element)->key;
    return key - other;
}
} // namespace

TEST_F(BinarySearchTest, FindsTheMatchOrTheInsertionIndex) {
    const Row rows[] = {{2, 20}, {4, 40}, {6, 60}};
    struct Case {
        int key;
        int count;
        int index;
        bool found;
    };
    const Case cases[] = {
        {5, 3, 2, false}, {4, 3, 1, true},  {2, 3, 0, true},  {6, 3, 2, true},   {1, 3, 0, false},
        {7, 3, 3, false}, {3, 3, 1, false}, {4, 0, 0, false}, {4, -2, 0, false}, {9, 1, 1, false},
    };
    for (const Case& c : cases) {
        bool found = !c.found;
        int calls = 0;
        EXPECT_EQ(BinarySearch(&c.key, rows, c.count, sizeof(Row), CompareKey, &found, &calls), c.index)
            << "key " << c.key << " of " << c.count;
        EXPECT_EQ(found, c.found) << "key " << c.key << " of " << c.count;
        EXPECT_LE(calls, 2);
    }
}

TEST_F(BinarySearchTest, InsertionIndexKeepsALargeTableInOrder) {
    std::vector<Row> rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back({static_cast<int16_t>(i * 2), 0});
    for (int key = -1; key <= 2000; ++key) {
        bool found = false;
        int calls = 0;
        int index = BinarySearch(&key, rows.data(), 1000, sizeof(Row), CompareKey, &found, &calls);
        EXPECT_EQ(found, key >= 0 && key % 2 == 0 && key < 2000) << key;
        EXPECT_EQ(index, key < 0 ? 0 : (key + 1) / 2) << key;
        EXPECT_LE(calls, 10) << key;
    }
}
