// Instruments written on several staves: their staves, the bracket that belongs to them in each part, and the
// brackets inside them for a range of measures.

#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Transport/EDataBuffer.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Notation/BracketShapes.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Gives each test a new score of eight measures, four staves and two parts; part 0 is the score
// itself. Brackets and bracket IDs go to the current part, so a test must call SetCurrentPart
// before it uses PutBracket or Save for another part.
class MultiStaffInstGroupTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(8).Staff(1).Staff(2).Staff(3).Staff(4).Parts(2);
    }
    // A bracket of list 0 in the current part over staves first-last, for measures from-to.
    static void PutBracket(int16_t id, int16_t first, int16_t last, bool named, int16_t kind = BracketKind::Piano,
                           int16_t from = 1, int16_t to = 0x7FFF) {
        GroupSpec group;
        group.startInst = first;
        group.endInst = last;
        // Any name ID other than 0 makes the bracket a named one, which UpdateGroupID prefers; the
        // 9 has no other role here.
        group.fullNameID = named ? 9 : 0;
        group.bracket.id = kind;
        group.startMeas = from;
        group.endMeas = to;
        // A failed assertion leaves this helper but not the test that called it.
        ASSERT_TRUE(group.Save(id, kScoreIUList));
    }
    // The staves take the slots in the order given. The group exists in memory alone until the
    // caller saves it.
    static MultiStaffInstGroup Piano(std::vector<int16_t> staves) {
        MultiStaffInstGroup group;
        for (int16_t s : staves)
            group.AddStaff(s);
        return group;
    }
    static std::vector<short> Listed(const SCVLIST<short>& list) {
        std::vector<short> out;
        for (int i = 0; i < list.GetSize(); ++i)
            out.push_back(list[i]);
        return out;
    }
};

TEST_F(MultiStaffInstGroupTest, SlotsKeepTheirHoles) {
    MultiStaffInstGroup group = Piano({4, 5});
    // Removing clears the slot and moves nothing: {4, 5, 0} becomes {0, 5, 0}. The next AddStaff
    // fills the first hole, which gives {6, 5, 0}.
    group.RemoveStaff(4);
    EXPECT_EQ(group.staffNum[0], 0);
    EXPECT_EQ(group.staffNum[1], 5);
    group.AddStaff(6);
    EXPECT_EQ(group.staffNum[0], 6);
    EXPECT_EQ(group.GetStaff(0), 6);
    EXPECT_EQ(group.GetStaff(1), 5);
    EXPECT_EQ(group.GetStaff(2), 0);
    group.AddStaff(7);
    group.AddStaff(8); // all three slots are used
    EXPECT_EQ(group.CountStaves(), 3);
    EXPECT_FALSE(group.ContainsStaff(8));
    // 0 marks an empty slot, so it must not pass for a staff.
    EXPECT_FALSE(group.ContainsStaff(0));
    EXPECT_TRUE(group.ContainsStaff(7));
}

TEST_F(MultiStaffInstGroupTest, TheStavesAreSharedAndTheBracketIsPerPart) {
    MultiStaffInstGroup group = Piano({2, 3});
    group.staffGroupID = 4;
    // Writes two things: the staves, which all parts read, and the bracket ID 4 for the current
    // part, here the score.
    group.Save(1);
    SetCurrentPart(1, false);
    MultiStaffInstGroup inPart;
    ASSERT_TRUE(inPart.Load(1));
    EXPECT_TRUE(inPart.ContainsStaff(3));
    // Part 1 has no bracket ID yet. Load still succeeds, because the staves exist, and gives 0.
    EXPECT_EQ(inPart.staffGroupID, 0);
    inPart.staffGroupID = 6;
    inPart.Save(1);
    SetCurrentPart(0, false);
    ASSERT_TRUE(inPart.Load(1));
    // The same object held 6 from part 1, so Load must replace the ID as well as the staves.
    EXPECT_EQ(inPart.staffGroupID, 4);
    EXPECT_EQ(FindMultiStaffInstGroupOfStaff(3), 1);
    // The third slot of {2, 3} is empty and holds 0. A search for staff 0 must not match it, and 0
    // as the result means that no group was found.
    EXPECT_EQ(FindMultiStaffInstGroupOfStaff(0), 0);
    EXPECT_EQ(FindMultiStaffInstGroupByGroupID(4), 1);
    EXPECT_EQ(GetFreeMultiStaffInstGroupNumber(), 2);

    // Saving it empty deletes it in every part.
    MultiStaffInstGroup().Save(1);
    EXPECT_FALSE(OtherInciExists(OtherTag::MultiStaffInstGroup, 1, 0));
    // The bracket IDs are stored by part, so the deletion has to reach the 4 of the score and the
    // 6 of part 1. An ID left behind would be picked up by a later group with number 1.
    for (uint16_t part : {0, 1, 2}) {
        SetCurrentPart(part, false);
        EXPECT_FALSE(OtherInciExists(OtherTag::MultiStaffGroupId, 1, 0)) << part;
    }
}

TEST_F(MultiStaffInstGroupTest, TheBracketOfTheInstrumentIsTheNamedOneOfTheLargestSpan) {
    MultiStaffInstGroup group = Piano({1, 2, 3});
    // A name counts before size: bracket 3, named over two staves, beats bracket 2, unnamed over
    // three. A bracket over staves 2-4 drops out because staff 4 is not in the instrument. With
    // bracesOnly, kind 6 drops out too, so the unnamed brace 2 wins over the larger named bracket
    // 1.
    struct Case {
        const char* what;
        std::vector<std::vector<int16_t>> brackets; // id, first, last, named, kind
        bool bracesOnly;
        int16_t chosen;
    } cases[] = {
        {"named spans 2 and 3", {{1, 1, 2, 1, 3}, {2, 1, 3, 1, 3}}, false, 2},
        {"named span 2 before unnamed span 3", {{1, 2, 3, 0, 3}, {2, 1, 3, 0, 3}, {3, 1, 2, 1, 3}}, false, 3},
        {"the first of equal spans", {{1, 1, 2, 1, 3}, {2, 2, 3, 1, 3}}, false, 1},
        {"outside the instrument", {{1, 2, 4, 1, 3}}, false, 0},
        {"braces only", {{1, 1, 3, 1, 6}, {2, 1, 2, 0, 3}}, true, 2},
        {"not braces only", {{1, 1, 3, 1, 6}, {2, 1, 2, 0, 3}}, false, 1},
    };
    for (const Case& c : cases) {
        // The cases share one score and reuse the IDs 1 to 3, so brackets of the case before would
        // otherwise join the choice.
        for (int16_t id = 1; id <= 3; ++id)
            DeleteDetailIncis(DetailTag::StaffGroup, kScoreIUList, static_cast<uint16_t>(id), 0, kInciToEnd);
        for (const auto& b : c.brackets)
            PutBracket(b[0], b[1], b[2], b[3] != 0, b[4]);
        // No bracket here has ID 9, so the first update must change the ID and return true, even
        // where the choice is 0. The second finds the same bracket again and returns false.
        group.staffGroupID = 9;
        EXPECT_TRUE(group.UpdateGroupID(c.bracesOnly)) << c.what;
        EXPECT_EQ(group.staffGroupID, c.chosen) << c.what;
        EXPECT_FALSE(group.UpdateGroupID(c.bracesOnly)) << c.what;
    }
}

TEST_F(MultiStaffInstGroupTest, UpdatingAStaffsInstrumentSetsTheBracketOfEveryPart) {
    Piano({1, 2}).Save(1);
    PutBracket(1, 1, 2, true);
    SetCurrentPart(1, false);
    ScoreBuilder().Staff(1).Staff(2); // the part shows both staves
    // ID 5 differs from the score's 1, so the result tells whether the part's own brackets were
    // searched. Part 2 has no bracket and must end with 0.
    PutBracket(5, 1, 2, true);
    SetCurrentPart(0, false);
    // Staff 2 leads to group 1, whose bracket is then chosen anew in one part after another.
    UpdateMultiStaffInstGroupOfStaff(2);
    MultiStaffInstGroup group;
    for (auto [part, id] : {std::pair<uint16_t, int16_t>{0, 1}, {1, 5}, {2, 0}}) {
        SetCurrentPart(part, false);
        group.Load(1);
        EXPECT_EQ(group.staffGroupID, id) << part;
    }
    EXPECT_EQ(GetCurrentPartId(), 2); // the part switches of the update restored the current part
}

TEST_F(MultiStaffInstGroupTest, BracketsInsideAMeasureRange) {
    MultiStaffInstGroup group = Piano({1, 2});
    PutBracket(1, 1, 2, true, BracketKind::Piano, 3, 5);  // inside 2-6
    PutBracket(2, 1, 2, true, BracketKind::Piano, 1, 4);  // crosses the start
    PutBracket(3, 1, 2, true, BracketKind::Piano, 6, 20); // crosses the end (up to the last measure, 8)
    PutBracket(4, 1, 1, true, BracketKind::Piano, 1, 1);  // ends just before
    PutBracket(5, 2, 3, true, BracketKind::Piano, 3, 4);  // not inside the instrument
    SCVLIST<short> list;
    // The two switches choose the relation to measures 2-6. With both off, a bracket must lie
    // wholly inside, as 3-5 does; the first asks for those that cross an edge, and the second for
    // those that end in the measure before, here 1.
    group.FindGroupsForMeasures(2, 6, list, false, false);
    EXPECT_EQ(Listed(list), (std::vector<short>{1}));
    // The list is filled anew by each call: the 1 found before is gone.
    group.FindGroupsForMeasures(2, 6, list, true, false);
    EXPECT_EQ(Listed(list), (std::vector<short>{2, 3}));
    group.FindGroupsForMeasures(2, 6, list, false, true);
    EXPECT_EQ(Listed(list), (std::vector<short>{4}));
    EXPECT_EQ(group.GetFirstSlot(), 1);
    // Staff 7 is not in the score, so it has no slot. The largest int16_t comes back, which
    // compares after any real slot.
    EXPECT_EQ(Piano({7}).GetFirstSlot(), 0x7FFF);
}

} // namespace

namespace {

using GroupBuffer = std::array<int16_t, kMultiStaffInstGroupEDataSize / 2>;
// The plug-in calls measure the buffer in bytes, while GroupBuffer counts 16-bit words: 12 bytes
// make 6 words.
constexpr uint32_t kGroupBytes = kMultiStaffInstGroupEDataSize;

} // namespace

TEST_F(MultiStaffInstGroupTest, PlugInBuffersRoundTripPerPart) {
    uint16_t key = 0;
    // Words 0 to 2 are the staff slots, with the hole in the middle kept, and word 3 is the staff
    // group of the current part.
    const GroupBuffer written{2, 0, 3, 4, 0, 0};
    ASSERT_TRUE(CreateMultiStaffInstGroupEData(key, written.data(), kGroupBytes));
    EXPECT_EQ(key, 1);
    GroupBuffer read;
    // Filled with -1 so that the zeros read back are known to have been written by the load.
    read.fill(-1);
    uint32_t size = kGroupBytes;
    ASSERT_TRUE(LoadMultiStaffInstGroupEData(key, read.data(), size));
    EXPECT_EQ(read, written);
    EXPECT_EQ(size, kGroupBytes);

    // The staves are shared; the staff group is the part's own.
    SetCurrentPart(1, false);
    ASSERT_TRUE(LoadMultiStaffInstGroupEData(key, read.data(), size));
    EXPECT_EQ(read, (GroupBuffer{2, 0, 3, 0, 0, 0}));
    // One save from part 1 has two reaches: staff 5 in the second slot appears in the score too,
    // but group 7 stays with part 1. The score therefore reads {2, 5, 3} with its own group 4.
    ASSERT_TRUE(SaveMultiStaffInstGroupEData(key, GroupBuffer{2, 5, 3, 7, 0, 0}.data(), kGroupBytes));
    SetCurrentPart(0, false);
    ASSERT_TRUE(LoadMultiStaffInstGroupEData(key, read.data(), size));
    EXPECT_EQ(read, (GroupBuffer{2, 5, 3, 4, 0, 0}));
    int16_t id[kOtherInciWords] = {};
    ASSERT_TRUE(LoadMultiStaffInstGroupID(id, key));
    EXPECT_EQ(id[0], 4);
    id[0] = 8;
    // The ID calls and the group object work on the same stored record, so the 8 written here is
    // what Load finds below.
    ASSERT_TRUE(SaveMultiStaffInstGroupID(id, key));
    MultiStaffInstGroup group;
    ASSERT_TRUE(group.Load(key));
    EXPECT_EQ(group.staffGroupID, 8);

    // A null buffer asks whether the group exists; the size comes back as 12 in every case.
    size = 0;
    EXPECT_TRUE(LoadMultiStaffInstGroupEData(key, nullptr, size));
    EXPECT_EQ(size, kGroupBytes);
    EXPECT_FALSE(LoadMultiStaffInstGroupEData(2, nullptr, size));
    EXPECT_FALSE(LoadMultiStaffInstGroupEData(2, read.data(), size));
    // A null buffer is a question for a load but no data for a save, so it is refused and group 2
    // is not made.
    EXPECT_FALSE(SaveMultiStaffInstGroupEData(2, nullptr, kGroupBytes));
    EXPECT_FALSE(OtherInciExists(OtherTag::MultiStaffInstGroup, 2, 0));

    // Saved with no staves, the group is deleted in every part.
    ASSERT_TRUE(SaveMultiStaffInstGroupEData(key, GroupBuffer{}.data(), kGroupBytes));
    EXPECT_FALSE(LoadMultiStaffInstGroupEData(key, nullptr, size));
}

TEST_F(MultiStaffInstGroupTest, PlugInBuffersOfAnotherSizeAreRefused) {
    const GroupBuffer written{2, 3, 0, 4, 0, 0};
    uint16_t key = 0;
    ASSERT_TRUE(CreateMultiStaffInstGroupEData(key, written.data(), kGroupBytes));
    // The size must match exactly: 10 and 14 are whole words and still refused, and 0 with a real
    // buffer is not taken as a question about existence.
    for (uint32_t given : {0u, 10u, 11u, 13u, 14u}) {
        SCOPED_TRACE(given);
        GroupBuffer read;
        read.fill(-1);
        // Set again for each call, because the load overwrites it with 12 even when it refuses.
        uint32_t size = given;
        EXPECT_FALSE(LoadMultiStaffInstGroupEData(key, read.data(), size));
        EXPECT_EQ(size, kGroupBytes);
        EXPECT_EQ(read, (GroupBuffer{-1, -1, -1, -1, -1, -1}));
        // The empty buffer would delete the group if the size were not checked first; the load
        // after the loop shows that it is still there.
        EXPECT_FALSE(SaveMultiStaffInstGroupEData(key, GroupBuffer{}.data(), given));
        uint16_t created = 0;
        EXPECT_FALSE(CreateMultiStaffInstGroupEData(created, written.data(), given));
        // A refused create uses up no number, so 2 stays the next free one after group 1.
        EXPECT_EQ(GetFreeMultiStaffInstGroupNumber(), 2);
    }
    MultiStaffInstGroup group;
    ASSERT_TRUE(group.Load(key));
    EXPECT_TRUE(group.ContainsStaff(3));
}

TEST_F(MultiStaffInstGroupTest, PlugInBuffersStepOverTheGroups) {
    // Saving under an unused number makes the group. Its first staff equals its number, so read[0]
    // below tells which group was read.
    for (uint16_t n : {2, 5, 9})
        ASSERT_TRUE(
            SaveMultiStaffInstGroupEData(n, GroupBuffer{static_cast<int16_t>(n), 0, 0, 0, 0, 0}.data(), kGroupBytes));
    std::vector<int16_t> forward, backward;
    GroupBuffer read{};
    uint32_t size = kGroupBytes;
    // The call moves key to the next group that exists and returns false after the last. Starting
    // from 0 includes the first group.
    for (uint16_t key = 0; NextMultiStaffInstGroupEData(key, read.data(), size);)
        forward.push_back(read[0]);
    // The group at the starting key is not visited: from 9 come 5 and 2. With a null buffer the
    // call steps without reading.
    for (uint16_t key = 9; PreviousMultiStaffInstGroupEData(key, nullptr, size);)
        backward.push_back(static_cast<int16_t>(key));
    EXPECT_EQ(forward, (std::vector<int16_t>{2, 5, 9}));
    EXPECT_EQ(backward, (std::vector<int16_t>{5, 2}));
    uint16_t number = 5;
    ASSERT_TRUE(PreviousMultiStaffInstGroupNumber(number));
    EXPECT_EQ(number, 2);
    EXPECT_FALSE(PreviousMultiStaffInstGroupNumber(number));

    DeleteMultiStaffInstGroupEData(5);
    EXPECT_FALSE(LoadMultiStaffInstGroupEData(5, nullptr, size));
    uint16_t key = 2;
    ASSERT_TRUE(NextMultiStaffInstGroupEData(key, nullptr, size));
    EXPECT_EQ(key, 9);
}
