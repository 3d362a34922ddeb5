// The record exchange of measure-number regions and note-shape tables: a region created by a plug-in is numbered by
// the list, read back in the stored layout and deleted; an older plug-in's 196-byte region is converted; the oldest
// generation's region incidents are refused and leave the region as it was; a class of note shapes written leaves
// the other classes as they were.

#include "Mensor/Graf/Drvr/Layout/Entries/NoteShapes.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Upgrade/MeasNumbRegionOlder.h"
#include "Scv/PlugIns/Host/Records/RecordCodes.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "support/Mensor/ScoreBuilder.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Exchanges measure-number regions, note shapes and percussion entries with the host as plug-ins
// of several versions would, then reads the document's own records to see what was stored. The
// version passed with each call selects the layout, and the byte count has to suit that layout.
// Keys are updated by create and next, so the order of calls in a test matters: a later call often
// uses the key an earlier one left. Plug-in keys number regions from 1, while the region's own
// Load counts from 0.
constexpr uint32_t kRegionCode = MakeRecordCode('S', 'O', 'M', 'N');
constexpr uint32_t kOldestRegionCode = MakeRecordCode('o', 't', 'M', 'N');
constexpr uint32_t kOldestRegionVersion = 0x05000005;
// Six 16-bit words, the size of one piece of a region in this oldest form.
constexpr int32_t kOldestIncidentBytes = 12;
constexpr uint32_t kShapesCode = MakeCountedCode('D', 0x15, 'H', 'I');

// Shared by all tests here, the percussion test in the second namespace block included. SetUp
// gives them a score of eight measures on one staff, with no regions made.
class NotationRecordsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder b;
        b.Measures(8).Staff(1);
    }
};

TEST_F(NotationRecordsTest, ACreatedRegionIsNumberedReadBackAndDeleted) {
    MeasNumbRegion wanted;
    wanted.startMeas = 3;
    wanted.endMeas = 9;
    wanted.base = 10;
    int16_t key[4] = {};
    // The key goes in as zeros and comes back with the number the list chose. The region's own
    // number is not set by the caller either.
    ASSERT_EQ(SX_CreateEData(kRegionCode, key, &wanted, sizeof wanted, kPlugInHostVersion), 1);
    EXPECT_EQ(key[0], 1) << "the first region of the document";
    MeasNumbRegion read;
    int32_t count = sizeof read;
    ASSERT_EQ(SX_LoadEData(kRegionCode, key, &read, &count, kPlugInHostVersion), 1);
    EXPECT_EQ(read.startMeas, 3);
    EXPECT_EQ(read.endMeas, 9);
    EXPECT_EQ(read.region, 1) << "numbered by the list";
    // Regions need their exact size, so a count of 10 is refused although the buffer behind it is
    // large enough.
    count = 10;
    EXPECT_EQ(SX_LoadEData(kRegionCode, key, &read, &count, kPlugInHostVersion), 0) << "the size must be 350";
    EXPECT_EQ(SX_DeleteEData(kRegionCode, key, kPlugInHostVersion), 1);
    // Load(0) looks for the region that the plug-in knew as key 1.
    EXPECT_FALSE(MeasNumbRegion().Load(0));
}

TEST_F(NotationRecordsTest, AnOlderPlugInsRegionIsConvertedAsTheUpgradeConvertsIt) {
    MeasNumbRegion_Scv2010b23 older;
    older.startMeas = 2;
    older.endMeas = 5;
    // The older layout has a narrow-character prefix. The conversion widens it, which the
    // comparison with a UTF-16 literal at the end checks.
    std::strcpy(older.prefix, "m.");
    int16_t key[4] = {1, 0, 0, 0};
    // No region was created before this, so the save under key 1 also has to make the record. The
    // lower version number selects the older layout.
    ASSERT_EQ(SX_SaveEData(kRegionCode, key, &older, sizeof older, 0x10000000), 1);
    MeasNumbRegion stored;
    ASSERT_TRUE(stored.Load(0));
    EXPECT_EQ(stored.startMeas, 2);
    EXPECT_EQ(stored.endMeas, 5);
    EXPECT_EQ(std::u16string(stored.prefix), u"m.");
}

TEST_F(NotationRecordsTest, TheOldestRegionIncidentsAreRefusedAndLeaveTheRegionReadable) {
    MeasNumbRegion wanted;
    wanted.startMeas = 3;
    wanted.endMeas = 9;
    int16_t key[4] = {};
    ASSERT_EQ(SX_CreateEData(kRegionCode, key, &wanted, sizeof wanted, kPlugInHostVersion), 1);
    int16_t piece[kOldestIncidentBytes / 2] = {1, 2, 3, 4, 5, 6};
    // Two incidents are tried, so the refusal does not hang on the first one.
    for (int16_t inci = 0; inci < 2; ++inci) {
        int16_t at[4] = {key[0], inci, 0, 0};
        EXPECT_EQ(SX_SaveEData(kOldestRegionCode, at, piece, sizeof piece, kOldestRegionVersion), 0);
        EXPECT_EQ(SX_CreateEData(kOldestRegionCode, at, piece, sizeof piece, kOldestRegionVersion), 0);
        // Set again for each load because count is passed by address and the call could change it.
        int32_t count = sizeof piece;
        EXPECT_EQ(SX_LoadEData(kOldestRegionCode, at, piece, &count, kOldestRegionVersion), 0);
        EXPECT_EQ(SX_DeleteEData(kOldestRegionCode, at, kOldestRegionVersion), 0);
    }
    // Reads the region back after eight refused calls, two of them deletes, to show that none
    // reached it.
    MeasNumbRegion stored;
    ASSERT_TRUE(stored.Load(0));
    EXPECT_EQ(stored.startMeas, 3);
    EXPECT_EQ(stored.endMeas, 9);
}

TEST_F(NotationRecordsTest, WritingOneClassOfNoteShapesKeepsTheOthers) {
    // Rows that are not set stay zero and are written as zero, which is why row 2 reads back as 0
    // below.
    uint32_t quarters[NoteShapesList::kRows] = {};
    quarters[0] = 0xE0A4;
    quarters[1] = 0xE0A4;
    // The second key word picks the class of shapes: 3 is written first, then 2.
    int16_t key[4] = {1, 3, 0, 0};
    ASSERT_EQ(SX_SaveEData(kShapesCode, key, quarters, sizeof quarters, kPlugInHostVersion), 1);
    uint32_t halves[NoteShapesList::kRows] = {};
    halves[0] = 0xE0A3;
    key[1] = 2;
    ASSERT_EQ(SX_SaveEData(kShapesCode, key, halves, sizeof halves, kPlugInHostVersion), 1);
    // The buffer is two rows longer than a table. Unlike a region, a shape table may be loaded
    // with a count larger than its own size.
    uint32_t read[NoteShapesList::kRows + 2] = {};
    int32_t count = sizeof read;
    // Back to the class written first, which the write of class 2 must not have disturbed.
    key[1] = 3;
    ASSERT_EQ(SX_LoadEData(kShapesCode, key, read, &count, kPlugInHostVersion), 1);
    EXPECT_EQ(read[0], 0xE0A4u);
    EXPECT_EQ(read[1], 0xE0A4u);
    EXPECT_EQ(read[2], 0u);
    key[1] = 5;
    EXPECT_EQ(SX_LoadEData(kShapesCode, key, read, &count, kPlugInHostVersion), 0) << "classes are 0-3";
}

} // namespace

namespace {

constexpr uint32_t kPercEntryCode = MakeRecordCode('S', 'O', 'D', 'i');

TEST_F(NotationRecordsTest, PercussionEntriesAreAppendedSteppedAndDeletedInTheLayoutOfTheCaller) {
    ASSERT_TRUE(SavePercussionMapName(1, ScvUString(u"Drums")));
    PercussionNoteInfo snare;
    snare.noteType = 38;
    snare.staffPosition = 4;
    snare.noteheads[0] = 0xE0A4;
    int16_t key[4] = {1, 0, 0, 0};
    // Passes the stored byte count instead of sizeof the struct, since the stored size is what the
    // host checks. Key word 0 is the map and word 1 comes back as the entry's place in it.
    ASSERT_EQ(SX_CreateEData(kPercEntryCode, key, &snare, kPercussionNoteInfoStoredBytes, kPlugInHostVersion), 1);
    EXPECT_EQ(key[1], 0);
    PercussionNoteInfo kick = snare;
    kick.noteType = 36;
    // The key still names entry 0 from the first create. The new entry is appended all the same
    // and the key moves to 1.
    ASSERT_EQ(SX_CreateEData(kPercEntryCode, key, &kick, kPercussionNoteInfoStoredBytes, kPlugInHostVersion), 1);
    EXPECT_EQ(key[1], 1);

    // An older plug-in reads the 12-byte entry; a size of the other layout is refused.
    uint16_t older[6] = {};
    // Six words make the 12 bytes of the older entry. The same count with the current version is
    // refused below.
    int32_t count = sizeof older;
    key[1] = 0;
    ASSERT_EQ(SX_LoadEData(kPercEntryCode, key, older, &count, 0x10000000), 1);
    EXPECT_EQ(older[0], 38);
    EXPECT_EQ(older[1], 4);
    count = sizeof older;
    EXPECT_EQ(SX_LoadEData(kPercEntryCode, key, older, &count, kPlugInHostVersion), 0);

    PercussionNoteInfo read;
    // The key still names entry 0, so the step lands on entry 1. From there the next step finds no
    // entry and returns 0.
    ASSERT_EQ(SX_NextEData(kPercEntryCode, key, &read, kPercussionNoteInfoStoredBytes, kPlugInHostVersion), 1);
    EXPECT_EQ(key[1], 1);
    EXPECT_EQ(read.noteType, 36);
    EXPECT_EQ(SX_NextEData(kPercEntryCode, key, &read, kPercussionNoteInfoStoredBytes, kPlugInHostVersion), 0);

    // The steps left the key on the last entry. It goes back to 0 so that the delete takes the
    // first one and the shift can be seen.
    key[1] = 0;
    EXPECT_EQ(SX_DeleteEData(kPercEntryCode, key, kPlugInHostVersion), 1);
    PercussionNoteInfo left;
    ASSERT_TRUE(LoadPercussionEntry(1, 0, left));
    EXPECT_EQ(left.noteType, 36) << "the later entry moves down";
    EXPECT_FALSE(LoadPercussionEntry(1, 1, left));
}

} // namespace
