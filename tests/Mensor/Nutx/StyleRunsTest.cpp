/*
 * Checks two lists that work together: one keeps text styles under ids, the other keeps runs that
 * say from which position a style applies. Runs refer to styles by id and are bound to the style
 * list, from which a style disappears when its last run goes. The tests therefore first obtain an
 * id from the style list and then add runs with it. Run lists are mostly compared through a short
 * text dump.
 */
#include "Mensor/Nutx/StyleRuns.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The font size is all that tells these elements apart, so equal sizes mean equal styles.
TEXTSTYLE_LISTELEM Plain(int16_t size) {
    TEXTSTYLE_LISTELEM element;
    element.style.font.size = size;
    return element;
}

class StyleRunsTest : public ::testing::Test {
protected:
    // Binding comes before any run is added, because changing runs can also remove styles from the
    // bound list.
    void SetUp() override { runs.Bind(&styles); }
    int16_t Style(int16_t size) { return styles.FindOrAdd(Plain(size)); }
    // An end of -1 stands for a run without an end of its own; the result is the index of the run
    // now in effect at the start.
    int Add(int32_t start, int16_t id, int32_t kind = StyleKindPlain, bool group = false, int32_t end = -1) {
        return runs.AddRun(start, 0, id, kind, group, end);
    }
    // "start:id" per run, with the end of a kind-2 run and '*' for insert groups.
    std::string Dump() const {
        // A run at 5 with style 1 in an insert group gives "5:1* ". The space follows the last run
        // too, so expected strings end with one.
        std::string out;
        for (int i = 0; i < runs.GetSize(); ++i) {
            const STYLERUN& r = runs[i];
            out += std::to_string(r.start) + ":" + std::to_string(r.styleId);
            if (r.end != -1)
                out += "-" + std::to_string(r.end);
            if (r.insertGroup)
                out += "*";
            out += " ";
        }
        return out;
    }
    // Declared before the runs, so that it is destroyed after the list that is bound to it.
    TEXT_STYLE_LIST styles;
    STYLE_RUN_LIST runs;
};

TEST_F(StyleRunsTest, EqualElementsShareAnIdWhateverTheirEncodingCache) {
    int16_t a = Style(12);
    TEXTSTYLE_LISTELEM same = Plain(12);
    // The encoding cache takes no part in the comparison, so this element finds the existing id.
    same.style.encodingCache = 3;
    EXPECT_EQ(styles.FindOrAdd(same), a);
    EXPECT_EQ(styles.GetSize(), 1);
    EXPECT_NE(Style(14), a);
    TEXTSTYLE_LISTELEM page;
    page.kind = StyleKindInsert;
    page.insert.token = static_cast<int16_t>(tti_page);
    page.insert.pageOffset = 1;
    int16_t p1 = styles.FindOrAdd(page);
    page.insert.pageOffset = 2;
    EXPECT_NE(styles.FindOrAdd(page), p1);
    // For this token the page offset is compared but the date format is not: with offset 1 again,
    // the element equals the first one.
    page.insert.dateFormat = 9; // not a value of ^page
    page.insert.pageOffset = 1;
    EXPECT_EQ(styles.FindOrAdd(page), p1);
    TEXTSTYLE_LISTELEM binary;
    binary.insert.token = 0x99;
    int16_t b = styles.FindOrAdd(binary);
    EXPECT_NE(styles.FindOrAdd(binary), b); // a binary token equals nothing
}

TEST_F(StyleRunsTest, NewIdsFollowTheLastOrFillTheFirstGap) {
    for (int16_t size = 1; size <= 3; ++size)
        Style(size);
    EXPECT_EQ(styles.NewId(), 4);
    TEXT_STYLE_LIST full;
    // 0x7FFF is the largest 16-bit id, so no id can follow the last one and the first gap, 3, is
    // used.
    for (int16_t id : {1, 2, 4, 0x7FFF}) {
        TEXTSTYLE_LISTELEM e = Plain(id);
        e.styleId = id;
        full.Append(e);
    }
    EXPECT_EQ(full.NewId(), 3);
    // An index past the end gives an element with id 0 instead of reading outside the list.
    EXPECT_EQ(full.ElementAt(9).styleId, 0);
    EXPECT_EQ(full.FindId(4), 2);
    EXPECT_EQ(full.GetElement(5), nullptr);
}

TEST_F(StyleRunsTest, AnElementAddedInAGapKeepsTheIdsInOrder) {
    TEXT_STYLE_LIST gapped;
    for (int16_t id : {1, 2, 4, 0x7FFF}) {
        TEXTSTYLE_LISTELEM e = Plain(id);
        e.styleId = id;
        gapped.Append(e);
    }
    // Size 50 matches no element, so a new one is made. It must go between ids 2 and 4 and not at
    // the end, which moves id 4 from index 2 to index 3; lookups give -1 for an absent id.
    EXPECT_EQ(gapped.FindOrAdd(Plain(50)), 3);
    const struct {
        int16_t id;
        int index;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0x7FFF, 4}, {5, -1}, {0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(gapped.FindId(c.id), c.index) << c.id;
    // The elements were built with their id as size, so size 4 finds the existing id 4.
    EXPECT_EQ(gapped.FindOrAdd(Plain(4)), 4);
}

TEST_F(StyleRunsTest, LookupFindsTheRunInEffect) {
    EXPECT_EQ(runs.FindRun(0, false), -1);
    int16_t a = Style(10), b = Style(12);
    Add(0, a);
    Add(4, b);
    Add(8, a);
    // A run reaches up to the start of the next one: 7 still belongs to the run at 4. Positions
    // before the first run take that run, and the last run has no limit.
    const struct {
        int32_t position;
        int index;
    } cases[] = {{-5, 0}, {0, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}, {500, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(runs.FindRun(c.position, false), c.index) << c.position;
    TEXTSTYLE_LISTELEM element;
    ASSERT_TRUE(runs.GetRunStyle(5, nullptr, &element));
    EXPECT_EQ(int{element.style.font.size}, 12);
}

TEST_F(StyleRunsTest, AddingMergesPlainRunsAndReplacesEqualKeys) {
    int16_t a = Style(10), b = Style(12);
    Add(0, a);
    // The run at 0 already gives this style at 5, so no run is added and its index 0 comes back.
    EXPECT_EQ(Add(5, a), 0);
    EXPECT_EQ(Dump(), "0:1 ");
    Add(5, b);
    EXPECT_EQ(Dump(), "0:1 5:2 ");
    // Same key, other style and other insert-group flag: the old style goes with its last run.
    Add(5, a, StyleKindPlain, true);
    EXPECT_EQ(Dump(), "0:1 5:1* ");
    EXPECT_EQ(styles.GetElement(b), nullptr);
    int16_t insert = Style(30);
    // A run of another kind at the same start does not replace the plain one but stands beside it,
    // ahead of it in the order.
    Add(5, insert, StyleKindInsertRange, false, 9);
    EXPECT_EQ(Dump(), "0:1 5:2-9 5:1* "); // the freed id is the next one
}

TEST_F(StyleRunsTest, RunsAddedOutOfOrderTakeTheirPlace) {
    int16_t a = Style(10), b = Style(12);
    Add(8, a);
    Add(0, b);
    // Merging looks back only: the run at 8 has the same style as the new one before it, and both
    // stay.
    Add(4, a);
    EXPECT_EQ(Dump(), "0:2 4:1 8:1 ");
    Add(8, b); // the same key as the last run
    EXPECT_EQ(Dump(), "0:2 4:1 8:2 ");
    Add(9, b); // after the last run, with its style
    EXPECT_EQ(Dump(), "0:2 4:1 8:2 ");
}

TEST_F(StyleRunsTest, SplitShiftDeleteAndNormalize) {
    int16_t a = Style(10), b = Style(12);
    Add(0, a);
    Add(6, b);
    // Splitting gives two neighbours of one style, which adding would have merged.
    runs.SplitAt(4);
    EXPECT_EQ(Dump(), "0:1 4:1 6:2 ");
    // Runs that start at 4 or later move by 3: 4 to 7 and 6 to 9, while the run at 0 stays.
    runs.ShiftRuns(4, 3);
    EXPECT_EQ(Dump(), "0:1 7:1 9:2 ");
    // Joins neighbours of equal style again, so the run at 7 goes and style 1 is left with one
    // user.
    runs.NormalizeRange(0, 20);
    EXPECT_EQ(Dump(), "0:1 9:2 ");
    EXPECT_EQ(runs.CountStyleUsers(a), 1);

    Add(12, a);
    Add(15, b);
    // Before this the runs are 0:1 9:2 12:1 15:2. Those at 9 and 12 go, but style 1 was in effect
    // at 13, so a run there carries it on up to 15.
    runs.DeleteRunRange(8, 13, true, false);
    EXPECT_EQ(Dump(), "0:1 13:1 15:2 ");
    // The arguments are indices and not positions: the run at 13 is joined to the one at 0.
    runs.MergeRuns(0, 1);
    EXPECT_EQ(Dump(), "0:1 15:2 ");
    Add(20, a);
    // The runs at 15 and 20 both go and none is left at 22. With the run at 15 goes the last user
    // of style 2, so the style itself is removed.
    runs.DeleteRunRange(1, 22, false, true);
    EXPECT_EQ(Dump(), "0:1 ");
    EXPECT_EQ(styles.GetElement(b), nullptr);
}

TEST_F(StyleRunsTest, ListsCompareFieldByField) {
    STYLE_RUN_LIST other;
    TEXT_STYLE_LIST otherStyles;
    other.Bind(&otherStyles);
    int16_t a = Style(10);
    Add(0, a);
    EXPECT_FALSE(runs == other);
    // The second list is bound to its own styles, so equality rests on contents and not on sharing
    // a style list.
    other.AddRun(0, 0, otherStyles.FindOrAdd(Plain(10)), StyleKindPlain, false);
    EXPECT_TRUE(runs == other);
    EXPECT_TRUE(styles == otherStyles);
    // One differing field in one run is enough to make the lists unequal, though start and style
    // still agree.
    other[0].insertGroup = 1;
    EXPECT_FALSE(runs == other);
}

} // namespace
