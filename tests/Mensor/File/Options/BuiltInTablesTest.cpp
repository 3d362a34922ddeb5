/*
 * Checks the built-in tables that tie detail tags to entry flags and that give the order and
 * placement of key signature accidentals. The flag table is tested from both sides: by looking up
 * the row of a tag, and by walking the rows to the terminator while collecting their tags in a
 * set. The key signature tables are compared with literal steps, alterations and displacements.
 * The tests read constant data and need no document.
 */
#include "Mensor/File/Options/BuiltInTables.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

// Tags may share a row, as 1023 and 1026 share row 5, and an unlisted tag gives -1. Tag 0 must
// give -1 too, although row 7 has 0 in its first tag slot.
TEST(BuiltInTables, EntryDetailRowsByTag) {
    struct Case {
        int16_t tag;
        int row;
    } cases[] = {{1058, 0},  {1008, 0},  {1105, 0},  {1009, 1},  {1051, 2},  {1022, 3},  {1061, 4},
                 {1023, 5},  {1026, 5},  {1036, 6},  {1060, 8},  {1037, 9},  {1072, 10}, {1059, 11},
                 {1064, 12}, {1070, 13}, {1071, 13}, {1001, -1}, {1110, -1}, {0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(FindEntryDetailFlagRow(c.tag), c.row) << c.tag;
    EXPECT_EQ(EntryDetailFlagTable[12].flags, 0u);
    EXPECT_EQ(EntryDetailFlagTable[12].flags2, 0x20);
    EXPECT_EQ(EntryDetailFlagTable[0].flags, 0x400000u);
}

TEST(BuiltInTables, EntryDetailWalkAndTagsOnce) {
    int rows = 0;
    std::set<int16_t> seen;
    for (const EntryDetailFlagRow* row = EntryDetailFlagTable; !IsEntryDetailFlagTerminator(*row); ++row) {
        ++rows;
        // A 0 ends the tags of a row, while only the terminator ends the table.
        for (int16_t tag : row->tags) {
            if (tag == 0)
                break;
            EXPECT_NE(FindDetailTagRow(tag), nullptr) << tag;
            // The insertion reports false for a tag already seen, which would make its lookup
            // ambiguous.
            EXPECT_TRUE(seen.insert(tag).second) << tag << " appears twice";
        }
    }
    EXPECT_EQ(rows, 14);
    EXPECT_EQ(EntryDetailFlagTable[7].tags[0], 0); // a row without tags that walks pass
    EXPECT_EQ(seen.size(), 30u);
}

TEST(BuiltInTables, KeySignatureOrders) {
    const int16_t p1[kKeySigClefSlots] = {1, 0, -1, -1, 1, 0, -2, -1, 1, -1, 0, 0, 1, 2, 0, 1, 1, 1};
    const int16_t p3[kKeySigClefSlots] = {0, -1, -1, -2, 0, -1, -3, -1, 0, -1, 0, 0, 0, 1, -1, 0, 0, 0};
    // The third accidental: G sharp with P1, A flat with P3.
    EXPECT_EQ(KeySigSharpOrder[3].step, 4);
    EXPECT_EQ(KeySigSharpOrder[3].alteration, 1);
    EXPECT_TRUE(std::equal(p1, p1 + kKeySigClefSlots, KeySigSharpOrder[3].displacement));
    EXPECT_EQ(KeySigFlatOrder[3].step, 5);
    EXPECT_EQ(KeySigFlatOrder[3].alteration, -1);
    EXPECT_TRUE(std::equal(p3, p3 + kKeySigClefSlots, KeySigFlatOrder[3].displacement));

    // Each sharp lies four steps above the one before, modulo 7 (6 + 4 = 10 gives 3), and each
    // flat three steps. Entry 0 is the step before the first accidental, so the entries in use
    // start at 1.
    const int16_t sharpSteps[] = {6, 3, 0, 4, 1, 5, 2, 6};
    const int16_t flatSteps[] = {3, 6, 2, 5, 1, 4, 0, 3};
    for (int k = 0; k < kKeySigOrderEntries; ++k) {
        EXPECT_EQ(KeySigSharpOrder[k].step, sharpSteps[k]) << k;
        EXPECT_EQ(KeySigFlatOrder[k].step, flatSteps[k]) << k;
        EXPECT_EQ(KeySigSharpOrder[k].alteration, 1);
        EXPECT_EQ(KeySigFlatOrder[k].alteration, -1);
    }
    for (int16_t d : KeySigSharpOrder[0].displacement)
        EXPECT_EQ(d, 0);
    EXPECT_EQ(KeySigSharpOrder[2].displacement[2], 0); // P2 differs from P1 in slot 2
    EXPECT_EQ(KeySigSharpOrder[1].displacement[2], -1);
}
