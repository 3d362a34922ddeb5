/*
 * Checks the helpers that order, step through and search detail records. The first tests work on
 * bare keys and on a single incident list; the later ones store records in the fixture's document
 * and walk them by tag group, by cursor or by entry. The walks keep their position in the key or
 * cursor itself, so how that is set before the first step decides where they begin.
 */
#include "DatabaseFixture.h"

#include "Mensor/File/Stores/DetailEntryItems.h"
#include "Mensor/File/Stores/DetailKeyHelpers.h"

namespace {

class DetailHelpersTest : public DatabaseTest {};

// Compared as signed numbers, 0x8000 would sort before 0x7FFF; the first case expects it after.
// The incident is signed, though: -1 comes before 0.
TEST_F(DetailHelpersTest, KeysCompareByTagThenUnsignedPairThenIncident) {
    struct Case {
        eDetailKey a, b;
        int order;
    };
    auto key = [](int16_t tag, uint16_t c1, uint16_t c2, int16_t inci) { return eDetailKey(tag, c1, c2, 0, inci); };
    const Case cases[] = {
        {key(DetailTag::ChordBaseline, 0x8000, 1, 0), key(DetailTag::ChordBaseline, 0x7FFF, 9, 0), 1},
        {key(DetailTag::ChordBaseline, 1, 0xFFFF, 0), key(DetailTag::ChordBaseline, 1, 2, 0), 1},
        {key(DetailTag::ArticAssign, 9, 9, 9), key(DetailTag::ChordBaseline, 0, 0, 0), -1},
        {key(DetailTag::ChordBaseline, 3, 3, -1), key(DetailTag::ChordBaseline, 3, 3, 0), -1},
        {key(DetailTag::ChordBaseline, 3, 3, 2), key(DetailTag::ChordBaseline, 3, 3, 2), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareDetailKeys(c.a, c.b), c.order);
        // Swapping the sides must give the exact opposite, so the result is -1, 0 or 1 and not
        // just any number of the right sign.
        EXPECT_EQ(CompareDetailKeys(c.b, c.a), -c.order);
    }
}

// A step that runs off the list returns false and leaves the key at the start value for walking
// the same way again: -1 for forward, kInciToEnd for backward. A position past the end, such as
// 40, steps back to the last incident, 2.
TEST_F(DetailHelpersTest, IncidentListStepsStopAtBothEnds) {
    DetailInciList list;
    eDetailKey key(DetailTag::BeamStartList, 1, 1, 0, 0);
    for (int16_t i = 0; i < 3; ++i) {
        key.inci = i;
        ASSERT_TRUE(list.SaveInci(key, 0, Inci10{i}.data(), nullptr));
    }
    key.inci = -1;
    std::vector<int> forward;
    while (list.StepNext(key))
        forward.push_back(key.inci);
    EXPECT_EQ(forward, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(key.inci, -1);
    // Seen from the end position there is no next incident, and the failed step resets the key to
    // -1.
    key.inci = kInciToEnd;
    EXPECT_FALSE(list.StepNext(key));
    EXPECT_EQ(key.inci, -1);
    key.inci = 40;
    std::vector<int> backward;
    while (list.StepPrevious(key))
        backward.push_back(key.inci);
    EXPECT_EQ(backward, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(key.inci, kInciToEnd);
    EXPECT_EQ(list.CountIncis(), 3);
    EXPECT_EQ(list.GetInciPointer(3), nullptr);
}

// The tag is the outer order, verse, chorus, then section, and the pairs are walked inside each
// tag. The stored values 1 to 6 name the records, so a list of values shows the path taken.
TEST_F(DetailHelpersTest, TheGroupOfTags1095To1097IsWalkedInItsOwnOrder) {
    PutDetail(DetailTag::SystemChorusBaseline, 1, 2, 0, {1});
    PutDetail(DetailTag::SystemSectionBaseline, 1, 2, 0, {2});
    PutDetail(DetailTag::SystemSectionBaseline, 1, 2, 1, {3});
    PutDetail(DetailTag::SystemSectionBaseline, 4, 2, 0, {4});
    PutDetail(DetailTag::SystemVerseBaseline, 1, 2, 0, {5});
    PutDetail(DetailTag::SystemVerseBaseline, 1, 7, 0, {6});
    auto walk = [&](bool forward, uint16_t c1, uint16_t c2) {
        std::vector<int> values;
        eDetailKey key;
        // A zero tag starts the walk in either direction. A zero in c1 or c2 matches any number:
        // (0, 2) takes in the record at pair 4,2 but leaves out value 6, which sits at 1,7.
        key.tag = key.cmper1 = key.cmper2 = 0;
        while (forward ? NextInciOfTags1095To1097(key, c1, c2) : PreviousInciOfTags1095To1097(key, c1, c2))
            values.push_back(
                Detail(key.tag, static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2), key.inci)[0]);
        return values;
    };
    EXPECT_EQ(walk(true, 1, 2), (std::vector<int>{5, 1, 2, 3}));
    EXPECT_EQ(walk(true, 0, 0), (std::vector<int>{5, 6, 1, 2, 3, 4}));
    EXPECT_EQ(walk(false, 1, 2), (std::vector<int>{3, 2, 1, 5}));
    EXPECT_EQ(walk(false, 0, 2), (std::vector<int>{4, 3, 2, 1, 5}));
    // In another part nothing of the unshared group shows.
    SetCurrentPart(1, false);
    EXPECT_TRUE(walk(true, 0, 0).empty());
}

// The first Next must find the first record, and a tag without records ends at once. The pair
// 65535,0 makes sure the largest first number is neither taken for the end of the walk nor read as
// -1.
TEST_F(DetailHelpersTest, ACursorWalksEveryIncidentOfItsTag) {
    DetailCursor none(DetailTag::BeamExtensionDown);
    EXPECT_FALSE(none.Next());
    PutDetail(DetailTag::BeamExtensionDown, 1, 5, 0, {1});
    PutDetail(DetailTag::BeamExtensionDown, 1, 7, 0, {2});
    PutDetail(DetailTag::BeamExtensionDown, 0xFFFF, 0, 0, {3});
    PutDetail(DetailTag::BeamExtensionDown, 0xFFFF, 0, 1, {4});
    DetailCursor cursor(DetailTag::BeamExtensionDown, 42);
    EXPECT_EQ(cursor.value, 42);
    std::vector<std::string> seen;
    while (cursor.Next())
        seen.push_back(std::to_string(static_cast<uint16_t>(cursor.key.cmper1)) + "," +
                       std::to_string(cursor.key.cmper2) + ":" + std::to_string(cursor.key.inci));
    EXPECT_EQ(seen, (std::vector<std::string>{"1,5:0", "1,7:0", "65535,0:0", "65535,0:1"}));
}

TEST_F(DetailHelpersTest, EntryItemsAreCountedOverTheThreeTags) {
    constexpr int16_t kChorus = DetailTag::ChorusLyricAssign;
    constexpr int16_t kVerse = DetailTag::VerseLyricAssign;
    const int32_t entry = 0x00010002;
    EXPECT_FALSE(EntryHasDetailsIn1106To1108(entry));
    EXPECT_FALSE(AnyDetailInTags1106To1108());
    // Items of kinds 7, 3 among the chorus assignments and kind 3 among the verse assignments.
    auto item = [](uint32_t kind, int16_t mark) {
        // An item is ten words over two incidents of five: the kind fills the first four bytes and
        // the mark the last word, which tells the items apart below.
        std::array<int16_t, 10> v{};
        std::memcpy(v.data(), &kind, 4);
        v[9] = mark;
        return v;
    };
    // The index 0x8000 appends, and the return value is the new item's index, counted for each tag
    // on its own: 0 and 1 for chorus, then 0 for verse.
    ASSERT_EQ(SaveDetailPair(item(0x1007, 1).data(), kChorus, entry, static_cast<int16_t>(0x8000), false), 0);
    ASSERT_EQ(SaveDetailPair(item(3, 2).data(), kChorus, entry, static_cast<int16_t>(0x8000), false), 1);
    ASSERT_EQ(SaveDetailPair(item(3, 3).data(), kVerse, entry, static_cast<int16_t>(0x8000), false), 0);
    EXPECT_TRUE(EntryHasDetailsIn1106To1108(entry));
    EXPECT_FALSE(EntryHasDetailsIn1106To1108(entry + 1));
    EXPECT_TRUE(AnyDetailInTags1106To1108());

    struct Case {
        int n, kind;
        int16_t tag;
        bool found;
        int16_t foundTag, index, mark;
    };
    // n counts the matches from 0, while a zero kind or tag matches everything. With n = 2 and no
    // filter, the two chorus items are passed and the verse item is found. The stored kind 0x1007
    // answers to kind 7, so its higher bits take no part in the match.
    const Case cases[] = {
        {0, 0, 0, true, kChorus, 0, 1}, {1, 0, 0, true, kChorus, 1, 2},     {2, 0, 0, true, kVerse, 0, 3},
        {3, 0, 0, false, 0, 0, 0},      {0, 3, 0, true, kChorus, 1, 2},     {0, 7, 0, true, kChorus, 0, 1},
        {1, 7, 0, false, 0, 0, 0},      {0, 0, kVerse, true, kVerse, 0, 3}, {1, 0, kVerse, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + "/" + std::to_string(c.kind) + "/" + std::to_string(c.tag));
        ENTRYITEM out;
        // Filled with a pattern so that the cases without a match prove that the search clears the
        // item, and not that it was zero before.
        std::memset(&out, 0x55, sizeof out);
        ASSERT_EQ(FindEntryItem(out, entry, c.n, c.kind, c.tag), c.found);
        int16_t mark;
        std::memcpy(&mark, out.item + 18, 2);
        EXPECT_EQ(out.tag, c.foundTag);
        EXPECT_EQ(out.index, c.index);
        EXPECT_EQ(mark, c.mark);
    }
}

} // namespace
