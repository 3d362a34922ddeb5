// Show-staff lists and the list operations beside them: records, membership with the position entries, the edits
// on lists (expanding, filtering by a region, remapping, merging, matching), the category lists, and staves
// removed from instrument-use lists.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"

#include "support/Mensor/Int16Lists.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Which = ShowStaffList::Which;

// Each test starts with staves 1, 2 and 3 in slots 1 to 3 of the score list. The position entries
// -1 (top), -2 (bottom) and -3 (all) resolve against these, so changing the staves changes most
// expected values.
class ShowStaffListTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(2).Staff(1).Staff(2).Staff(3);
    }
    // Fills the first list of the score and of the parts. The two second lists and the name stay
    // as the constructor leaves them, and a test that needs them sets them itself.
    static ShowStaffList Make(int kind, std::initializer_list<int16_t> score, std::initializer_list<int16_t> part) {
        ShowStaffList list(kind);
        list.lists[ShowStaffList::kScoreList] = Int16List(score);
        list.lists[ShowStaffList::kPartList] = Int16List(part);
        return list;
    }
};

TEST_F(ShowStaffListTest, ListsAreStoredSixEntriesAnIncident) {
    // Seven entries need two incidents: the first holds 1 to 6, the second holds 7 followed by
    // five zeros. Zero therefore marks unused room and cannot be a list entry.
    ShowStaffList list = Make(SL_TYPE_STAFFLIST, {1, 2, 3, 4, 5, 6, 7}, {-3});
    list.lists[ShowStaffList::kScoreSecond] = Int16List({2});
    // Number 0 asks Save to choose a free number, which it returns. Any other number is used as
    // given, as Save(5) shows further down.
    const int number = list.Save(0);
    ASSERT_EQ(number, 1);
    EXPECT_EQ(CountOtherIncis(OtherTag::StaffList1, 1), 2);
    int16_t second[6] = {};
    ASSERT_TRUE(LoadOtherInci(OtherTag::StaffList1, 1, 1, second));
    EXPECT_EQ(std::vector<int16_t>(second, second + 6), (std::vector<int16_t>{7, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(OtherInciExists(OtherTag::StaffList4, 1, 0));

    // The list was saved without a name, so the name read back is the one made from its number.
    ShowStaffList loaded(SL_TYPE_STAFFLIST, number, true);
    EXPECT_EQ(loaded, list);
    EXPECT_EQ(std::string(loaded.name.GetText()), "Staff List 1");
    EXPECT_EQ(ToVector(loaded.lists[ShowStaffList::kScoreList]), (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7}));

    // Saving an emptied list has to delete the incidents it had before, or the seven old entries
    // would come back with the next load. The record as a whole still exists, because the parts'
    // list and the name remain.
    loaded.lists[ShowStaffList::kScoreList].SetSize(0);
    loaded.Save(number);
    EXPECT_EQ(CountOtherIncis(OtherTag::StaffList1, 1), 0);

    EXPECT_TRUE(ShowStaffList::ExistShowStaffList(SL_TYPE_STAFFLIST, number));
    ShowStaffList::DeleteShowStaffList(SL_TYPE_STAFFLIST, number);
    EXPECT_FALSE(ShowStaffList::ExistShowStaffList(SL_TYPE_STAFFLIST, number));
    EXPECT_FALSE(ShowStaffList(SL_TYPE_STAFFLIST).Load(number, true));

    // A category list keeps an empty name; the other kinds exist and are deleted alike.
    ShowStaffList repeat = Make(SL_TYPE_REPEAT_PRE2K9, {2}, {2});
    ASSERT_EQ(repeat.Save(5), 5);
    EXPECT_TRUE(ShowStaffList::ExistShowStaffList(SL_TYPE_REPEAT_PRE2K9, 5));
    ShowStaffList::DeleteShowStaffList(SL_TYPE_REPEAT_PRE2K9, 5);
    EXPECT_FALSE(ShowStaffList::ExistShowStaffList(SL_TYPE_REPEAT_PRE2K9, 5));
    ShowStaffList category = Make(SL_TYPE_CATEGORY, {1}, {1});
    category.Save(2);
    EXPECT_TRUE(ShowStaffList(SL_TYPE_CATEGORY, 2, true).name.IsEmpty());
    EXPECT_EQ(std::string(GetCategoryStaffListName(2).GetText()), "Category 2 Staves");
}

TEST_F(ShowStaffListTest, PositionEntriesNameTheTopBottomAndAllStaves) {
    // The score list names the top staff and the parts' list the bottom one, so each tag has a
    // different answer for the same staff. With three slots, staff 3 in slot 3 matches -2, while
    // staff 2 in slot 2 matches neither.
    const ShowStaffList top = Make(SL_TYPE_STAFFLIST, {-1}, {-2});
    const int16_t scoreTag = OtherTag::StaffList1, partTag = OtherTag::StaffList2;
    struct Case {
        int16_t staff, tag;
        int list, slot;
        bool contained;
    } cases[] = {
        {1, scoreTag, 0, 1, true},
        {2, scoreTag, 0, 2, false},
        {3, partTag, 0, 3, true},
        {2, partTag, 0, 2, false},
        {3, partTag, 0, -1, false},
        {3, partTag, -1, 3, false},
        // The tags of other kinds name the same lists; a tag that is none of them names nothing.
        {1, OtherTag::CategoryStaffList1, 0, 1, true},
        {1, OtherTag::MeasureSpec, 0, 1, false},
        {0x7FFF, scoreTag, 0, 1, false},
    };
    // A position entry needs both a list and a slot to be resolved. With -1 for either, the bottom
    // entry does not match staff 3.
    for (const Case& c : cases)
        EXPECT_EQ(top.ContainsAt(c.staff, c.tag, c.list, c.slot), c.contained) << c.staff << " " << c.tag;

    // The score list mixes a position entry with a plain number. Staff 2 is found by its number
    // even without list and slot, but staff 3 is found only when its slot is passed.
    Make(SL_TYPE_STAFFLIST, {-2, 2}, {-3}).Save(3);
    EXPECT_FALSE(IsStaffInShowStaffList(3, 3, scoreTag, 0, -1));
    EXPECT_TRUE(IsStaffInShowStaffList(3, 3, scoreTag, 0, 3));
    EXPECT_TRUE(IsStaffInShowStaffList(2, 3, scoreTag, -1, -1));
    EXPECT_TRUE(IsStaffInShowStaffList(1, 3, partTag, -1, -1));
    // Staff number 0x7FFF is in no list, not even in one that holds the entry for all staves.
    EXPECT_FALSE(IsStaffInShowStaffList(0x7FFF, 3, partTag, -1, -1));

    // The score's own view reads the score's list; a part reads the parts' list.
    const ShowStaffList split = Make(SL_TYPE_STAFFLIST, {1}, {2});
    EXPECT_TRUE(split.ContainsForView(1, scoreTag, partTag));
    // The part has to exist before it becomes the current one, because the view calls choose
    // between the two tags by the current part.
    ScoreBuilder().Parts(1);
    SetCurrentPart(1, false);
    EXPECT_TRUE(split.ContainsForView(2, scoreTag, partTag));
    EXPECT_FALSE(split.ContainsAtForView(1, scoreTag, partTag, 0, 1));
    // The current part is global state, so it is put back to the score for whatever runs next.
    SetCurrentPart(SCORE_PART_ID, false);
}

TEST_F(ShowStaffListTest, TopAndSingleStavesOfAList) {
    // The top staff is decided by slot, not by the order in the list: {3, 2} gives 2. Position
    // entries are resolved first, so {3, -1} gives 1 and {-2} gives 3. A list with no staff of the
    // score gives 0.
    EXPECT_EQ(Make(SL_TYPE_STAFFLIST, {3, 2}, {}).GetTopStaff(kScoreIUList), 2);
    EXPECT_EQ(Make(SL_TYPE_STAFFLIST, {3, -1}, {}).GetTopStaff(kScoreIUList), 1);
    EXPECT_EQ(Make(SL_TYPE_STAFFLIST, {-2}, {}).GetTopStaff(kScoreIUList), 3);
    EXPECT_EQ(Make(SL_TYPE_STAFFLIST, {9}, {}).GetTopStaff(kScoreIUList), 0);
    // GetTopStaffInPart cannot stand in for GetTopStaff: for {2, 3, 9} it answers 3, although
    // staff 2 is in the higher slot.
    EXPECT_EQ(Make(SL_TYPE_STAFFLIST, {2, 3, 9}, {}).GetTopStaffInPart(kScoreIUList), 3);
    EXPECT_EQ(Make(SL_TYPE_STAFFLIST, {-3}, {}).GetTopStaffInPart(kScoreIUList), 1);

    // A single staff is answered only when score and parts name the same one. An entry in a second
    // list is enough to turn the answer into 0, even if it repeats that staff.
    EXPECT_EQ(Make(SL_TYPE_STAFFLIST, {5}, {5}).GetSingleStaff(), 5);
    EXPECT_EQ(Make(SL_TYPE_STAFFLIST, {5}, {6}).GetSingleStaff(), 0);
    ShowStaffList second = Make(SL_TYPE_STAFFLIST, {5}, {5});
    second.lists[ShowStaffList::kPartSecond] = Int16List({5});
    EXPECT_EQ(second.GetSingleStaff(), 0);
}

TEST_F(ShowStaffListTest, ListsAreExpandedFilteredRemappedAndMerged) {
    // The parts' list holds no -3 itself, yet it ends as {2, 1, 2, 3}. Expanding adds staves
    // without dropping duplicates, so staff 2 appears twice.
    ShowStaffList list = Make(SL_TYPE_CATEGORY, {-3}, {2});
    list.lists[ShowStaffList::kPartSecond] = Int16List({-3});
    list.ExpandAllStaves();
    EXPECT_EQ(ToVector(list.lists[ShowStaffList::kScoreList]), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(ToVector(list.lists[ShowStaffList::kPartList]), (std::vector<int16_t>{2, 1, 2, 3}));
    EXPECT_EQ(ToVector(list.lists[ShowStaffList::kPartSecond]), (std::vector<int16_t>{1, 2, 3}));

    SCVREGION region{};
    // The region covers slots 2 and 3, which are staves 2 and 3. Its measures have no bearing on
    // the expected lists.
    region.start = {kScoreIUList, 2, 1, 0};
    region.end = {kScoreIUList, 3, 2, kEndOfMeasure};
    ShowStaffList outside = Make(SL_TYPE_STAFFLIST, {-1, 2, 3}, {-2, 1});
    // With false the entries outside the region are kept. A position entry is judged by the staff
    // it stands for: -1 is staff 1 and stays as -1, while -2 is staff 3 and goes.
    outside.FilterByRegion(region, false);
    EXPECT_EQ(ToVector(outside.lists[ShowStaffList::kScoreList]), (std::vector<int16_t>{-1}));
    EXPECT_EQ(ToVector(outside.lists[ShowStaffList::kPartList]), (std::vector<int16_t>{1}));
    ShowStaffList inside = Make(SL_TYPE_STAFFLIST, {-3}, {-2, 1});
    // With true the entries inside are kept. The entry for all staves is only partly inside, so it
    // is replaced by the plain numbers 2 and 3, whereas -2 lies wholly inside and stays as it is.
    inside.FilterByRegion(region, true);
    EXPECT_EQ(ToVector(inside.lists[ShowStaffList::kScoreList]), (std::vector<int16_t>{2, 3}));
    EXPECT_EQ(ToVector(inside.lists[ShowStaffList::kPartList]), (std::vector<int16_t>{-2}));

    // Staves move one slot down into a system list of staves 1, 3; a staff outside either list goes.
    IULIST system;
    for (int16_t s : {1, 3}) {
        INSTUSED e;
        e.inst = s;
        system.Append(e);
    }
    ASSERT_TRUE(system.SaveAll(4, false));
    ShowStaffList remapped = Make(SL_TYPE_STAFFLIST, {1, -1, 9}, {2});
    // The last argument is the slot that slot 1 moves to. Staff 1 goes from slot 1 to slot 2 of
    // list 4, where staff 3 stands. Staff 2 would need slot 3, which list 4 lacks, and staff 9 has
    // no slot to start from, so both are dropped. The entry -1 names a position and is not
    // remapped.
    EXPECT_TRUE(remapped.RemapStaves(kScoreIUList, 4, 2));
    EXPECT_EQ(ToVector(remapped.lists[ShowStaffList::kScoreList]), (std::vector<int16_t>{3, -1}));
    EXPECT_EQ(ToVector(remapped.lists[ShowStaffList::kPartList]), std::vector<int16_t>{});
    ShowStaffList same = Make(SL_TYPE_STAFFLIST, {1}, {});
    // Moving slot 1 to slot 1 finds staff 1 again, and the false result tells the caller that
    // nothing changed.
    EXPECT_FALSE(same.RemapStaves(kScoreIUList, 4, 1));

    ShowStaffList merged = Make(SL_TYPE_STAFFLIST, {1, 2}, {0x7FFF});
    // Merging skips staff numbers that are already there, so {1, 2} and {2, 3} give {1, 2, 3}. The
    // value 0x7FFF is exempt and is appended again.
    merged.MergeFrom(Make(SL_TYPE_STAFFLIST, {2, 3}, {0x7FFF}));
    EXPECT_EQ(ToVector(merged.lists[ShowStaffList::kScoreList]), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(ToVector(merged.lists[ShowStaffList::kPartList]), (std::vector<int16_t>{0x7FFF, 0x7FFF}));
    merged.CopyPartListsToScore();
    EXPECT_EQ(ToVector(merged.lists[ShowStaffList::kScoreList]), (std::vector<int16_t>{0x7FFF, 0x7FFF}));
}

TEST_F(ShowStaffListTest, MatchingListsAreFoundOrSavedUnderAUniqueName) {
    ShowStaffList first = Make(SL_TYPE_STAFFLIST, {1, 2}, {1});
    first.SetName("Winds");
    bool created = false;
    EXPECT_EQ(first.FindOrCreateMatching(true, &created), 1);
    EXPECT_TRUE(created);
    ShowStaffList equal = Make(SL_TYPE_STAFFLIST, {1, 2}, {1});
    // The unnamed list matches the one called Winds, so names play no part in the search. The
    // record count after it shows that nothing was written.
    EXPECT_EQ(equal.FindOrCreateMatching(true, &created), 1);
    EXPECT_FALSE(created);
    EXPECT_EQ(CountOtherCmpers(OtherTag::StaffListName, 0, false), 1);

    // These lists differ in content but ask for a name already in use, so a number is appended to
    // it. In this run the suffix and the record number happen to be equal.
    for (int expected : {2, 3}) {
        ShowStaffList other = Make(SL_TYPE_STAFFLIST, {static_cast<int16_t>(expected)}, {});
        other.SetName("Winds");
        EXPECT_EQ(other.FindOrCreateMatching(true, &created), expected);
        EXPECT_EQ(std::string(ShowStaffList(SL_TYPE_STAFFLIST, expected, true).name.GetText()),
                  "Winds-" + std::to_string(expected));
    }
    ShowStaffList unsaved = Make(SL_TYPE_STAFFLIST, {3, 1}, {});
    // Without leave to create, the result is 0 and nothing is stored, but the list object still
    // receives the name it would have had under the next number, 4.
    EXPECT_EQ(unsaved.FindOrCreateMatching(false, &created), 0);
    EXPECT_FALSE(created);
    EXPECT_EQ(std::string(unsaved.name.GetText()), "Staff List 4");
}

TEST_F(ShowStaffListTest, CategoryListsTakeNewStavesWhenTheyShowEveryOtherStaff) {
    CreateDefaultCategoryStaffLists();
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(ToVector(ShowStaffList(SL_TYPE_CATEGORY, n, true).lists[ShowStaffList::kScoreList]),
                  std::vector<int16_t>{-1});
    // The score list names every staff that exists so far, while the parts' list leaves out staff
    // 2. The two are meant to be treated differently when staff 4 arrives.
    Make(SL_TYPE_CATEGORY, {1, 2, 3}, {1, 3}).Save(1);
    // Staff 4 is created before the lists are told of it. It joins a list only if that list shows
    // all the other staves, so the score list grows to {1, 2, 3, 4} and the parts' list stays {1,
    // 3}. A list with only the top entry does not qualify either.
    ScoreBuilder().Staff(4);
    AddStaffToCategoryLists(4);
    const ShowStaffList one(SL_TYPE_CATEGORY, 1, true);
    EXPECT_EQ(ToVector(one.lists[ShowStaffList::kScoreList]), (std::vector<int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(ToVector(one.lists[ShowStaffList::kPartList]), (std::vector<int16_t>{1, 3}));
    EXPECT_EQ(ToVector(ShowStaffList(SL_TYPE_CATEGORY, 2, true).lists[ShowStaffList::kScoreList]),
              std::vector<int16_t>{-1});
    // Exception 0 names no staff, so the list has to contain all four.
    EXPECT_TRUE(one.ContainsAllStavesExcept(OtherTag::CategoryStaffList1, 0));
    // Staves 2 and 4 are missing from the parts' list.
    EXPECT_FALSE(one.ContainsAllStavesExcept(OtherTag::CategoryStaffList2, 2));

    // An existing list is left as it is.
    EnsureCategoryStaffList("Other", 1);
    EXPECT_EQ(ShowStaffList(SL_TYPE_CATEGORY, 1, true), one);
}

TEST_F(ShowStaffListTest, RemovingASlotClosesTheGapWhenAsked) {
    const IULIST before(kScoreIUList);
    // The index counts from 0 and the slots from 1: before[1] is slot 2, the one about to be
    // removed. The step is the distance from there to the staff below, which has to move by that
    // much to take its place.
    const int32_t step = before[2].separ - before[1].separ;
    ASSERT_TRUE(RemoveIUSlot(kScoreIUList, 2, true));
    IULIST closed(kScoreIUList);
    ASSERT_EQ(closed.GetSize(), 2);
    EXPECT_EQ(closed[1].inst, 3);
    EXPECT_EQ(closed[1].separ, before[2].separ - step);
    EXPECT_EQ(InstToSlot(kFirstSpecialIUList, 2, -1), 0);

    ScoreBuilder().Staff(4);
    // Taken before the removal to have the old distances. Without closing the gap, the staff that
    // becomes first keeps the distance it had as second.
    const IULIST again(kScoreIUList);
    ASSERT_TRUE(RemoveIUSlot(kScoreIUList, 1, false));
    const IULIST open(kScoreIUList);
    EXPECT_EQ(open[0].inst, 3);
    EXPECT_EQ(open[0].separ, again[1].separ);
    // A slot beyond the end of the list is refused.
    EXPECT_FALSE(RemoveIUSlot(kScoreIUList, 9, true));

    // Both calls take the target list first and the source second. After the move list 7 no longer
    // exists, and list 8 has staff 3 in slot 1.
    CopyIUListKeep(7, kScoreIUList);
    EXPECT_EQ(IULIST(7).GetSize(), open.GetSize());
    MoveIUList(8, 7);
    EXPECT_FALSE(IUListExists(7));
    EXPECT_EQ(IULIST(8).GetEntry(1, -1), 3);
}

} // namespace
