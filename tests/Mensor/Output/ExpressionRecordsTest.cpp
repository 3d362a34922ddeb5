/*
 * Checks that enclosures and counted lists are compared by value, and that swapping a library
 * record's bytes twice restores it.
 */
#include "Mensor/Output/ExpressionRecords.h"

#include <gtest/gtest.h>

TEST(ExpressionRecordsTest, EnclosuresAndCountedListsDifferByTheirValues) {
    const int16_t enclosure[6] = {1, 2, 3, 4, 5, 6};
    int16_t other[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(EnclosuresDiffer(enclosure, other));
    // Changing only the last of the six values shows that the comparison reaches the end.
    other[5] = 7;
    EXPECT_TRUE(EnclosuresDiffer(enclosure, other));

    // The first number is the count n and the values follow it. With n of 0 the 9 and 1 are
    // ignored; counts 1 and 2 differ although both lists go on with 4.
    struct Case {
        int16_t a[4], b[4];
        bool differ;
    } cases[] = {
        {{2, 5, 6, 0}, {2, 5, 7, 0}, true},
        {{2, 5, 6, 1}, {2, 5, 6, 9}, false}, // only the first n values count
        {{0, 9, 0, 0}, {0, 1, 0, 0}, false},
        {{1, 4, 0, 0}, {2, 4, 0, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortListsDiffer(c.a, c.b), c.differ) << c.a[0] << " " << c.b[0];
}

TEST(ExpressionRecordsTest, ALibraryRecordSwapsItsSixFieldsAndKeepsItsHead) {
    uint8_t record[kTextExprLibRecordSize];
    for (int i = 0; i < kTextExprLibRecordSize; ++i)
        record[i] = static_cast<uint8_t>(i);
    SwapTextExprLibRecord(record);
    // Bytes 0 to 3 stay, then six two-byte fields from offset 4 swap, filling 16 bytes.
    const uint8_t swapped[kTextExprLibRecordSize] = {0, 1, 2, 3, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14};
    for (int i = 0; i < kTextExprLibRecordSize; ++i)
        EXPECT_EQ(record[i], swapped[i]) << i;
    SwapTextExprLibRecord(record);
    for (int i = 0; i < kTextExprLibRecordSize; ++i)
        EXPECT_EQ(record[i], i) << "twice is the record again";
}
