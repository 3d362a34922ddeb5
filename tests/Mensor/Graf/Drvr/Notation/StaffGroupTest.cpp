/*
 * Exercises the records that bracket neighbouring staves together: their storage, flags, names,
 * measure ranges, brackets and repairs. A test builds a small score, saves groups under chosen
 * numbers, calls the operation and reads the result back from the store rather than trusting the
 * object in memory. The small helpers turn stored state into plain pairs, vectors and strings, so
 * that one comparison shows which groups survive and with which range. A changed spec has no
 * effect on later lookups until it is saved again under its number. List 0 is the score's own
 * staff list; other ids stand for separate lists, each with its own slots.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Graf/Drvr/Notation/BracketShapes.h"
#include "Mensor/Output/GState.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "support/Mensor/ScoreBuilder.h"
#include <cstring>

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Saves the text as a text block of its own and returns the block's number, or 0 when saving
// fails. Two calls with the same text are meant to give two blocks, so groups share a name only
// when a test gives them the same number.
int16_t NameBlock(const char16_t* text) {
    FORMATTED_TEXT_BLOCK block;
    block.SetFromCaretText(text, {1, 12, 0}, TextColor{}, 0, true);
    return block.SaveTextBlock() ? static_cast<int16_t>(block.blockId) : 0;
}

// Group n of list 0 over the staves and measures.
GroupSpec SaveGroup(int16_t n, int16_t first, int16_t last, int16_t startMeas, int16_t endMeas) {
    // The returned spec is a copy in memory. A test that changes it afterwards, for instance to
    // add a name, has to call Save with the same number again.
    GroupSpec spec;
    spec.startInst = first, spec.endInst = last;
    spec.startMeas = startMeas, spec.endMeas = endMeas;
    spec.bracket.id = BracketKind::Plain;
    EXPECT_TRUE(spec.Save(n, kScoreIUList));
    return spec;
}

// Reads the range from the store. A group that doesn't exist gives {0, 0}, which lets the tables
// below expect a deletion in the same way as a range.
std::pair<int16_t, int16_t> RangeOf(int16_t n) {
    GroupSpec spec;
    if (!spec.Load(n, kScoreIUList))
        return {0, 0};
    return {spec.startMeas, spec.endMeas};
}

std::vector<int16_t> Groups() {
    // The walk starts at 0, before the first group, and GetNextGroupId itself moves the number on;
    // the loop therefore has no step of its own.
    std::vector<int16_t> found;
    for (int16_t group = 0; GetNextGroupId(group, kScoreIUList);)
        found.push_back(group);
    return found;
}

// Stores a staff list under the id and returns it as read back. Slots count from 1 in the order
// given, so {5, 2} puts staff 5 in slot 1 and staff 2 in slot 2.
IULIST SystemList(uint16_t id, std::initializer_list<int16_t> staves) {
    IULIST list;
    list.id = id;
    int32_t distance = 0;
    for (int16_t staff : staves) {
        INSTUSED e;
        e.inst = staff;
        e.separ = distance;
        // Distances run downwards from the top staff: three staves get 0, -320 and -640.
        distance -= 320;
        list.Append(e);
    }
    list.Save();
    return IULIST(id);
}

// Narrows each UTF-16 unit to one char, which holds for the plain ASCII names used here and would
// garble anything else.
std::string Text(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

} // namespace

class StaffGroupTest : public ScoreTest {};

TEST_F(StaffGroupTest, GroupsRoundTripAndAreFoundInOrder) {
    ScoreBuilder().Measures(2).Staff(1).Staff(2).Staff(3);
    GroupSpec piano;
    // Only the staves are chosen by hand; the bracket kind, barline style, name offset and
    // single-staff flag checked next all come from SetPianoDefaults.
    piano.startInst = 2, piano.endInst = 3;
    piano.SetPianoDefaults();
    EXPECT_EQ(piano.bracket.id, BracketKind::Piano);
    EXPECT_EQ(piano.GetBarlineStyle(), GroupBarlineStyle::ThroughGroup);
    EXPECT_EQ(piano.fullNameXadj, -48);
    EXPECT_TRUE(piano.bracFlag & BracketFlag::ShowOnSingleStaff);
    ASSERT_TRUE(piano.Save(7, kScoreIUList));
    GroupSpec other;
    other.startInst = 1, other.endInst = 1;
    ASSERT_TRUE(other.Save(3, kScoreIUList));
    ASSERT_TRUE(other.Save(4, 5)); // another list

    GroupSpec loaded;
    ASSERT_TRUE(loaded.Load(7, kScoreIUList));
    // Compares the 40 bytes of the data part, so a field lost in saving or loading shows even if
    // no accessor covers it.
    EXPECT_EQ(std::memcmp(static_cast<GroupSpecData*>(&loaded), static_cast<GroupSpecData*>(&piano), 40), 0);
    EXPECT_FALSE(loaded.Load(8, kScoreIUList));

    std::vector<int16_t> found;
    for (int16_t group = 0; GetNextGroupId(group, kScoreIUList);)
        found.push_back(group);
    // Group 3 was saved after group 7 but is found first: the walk goes by number, not by order of
    // saving. Group 4 lies in list 5 and must not turn up.
    EXPECT_EQ(found, (std::vector<int16_t>{3, 7}));

    int start = 0, end = 0;
    // With its staves swapped the group runs from 3 to 2; GetSlots still has to report the upper
    // slot first.
    GroupSpec reversed = piano;
    std::swap(reversed.startInst, reversed.endInst);
    reversed.GetSlots(kScoreIUList, start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 3);
    // The group now runs from staff 3 to staff 9. One end that can't be found is enough to make
    // both slots 0 when no fallback is asked for.
    reversed.endInst = 9;
    reversed.GetSlots(kScoreIUList, start, end);
    EXPECT_EQ(start + end, 0) << "a staff the list does not hold";
}

TEST_F(StaffGroupTest, BracketKindsHaveTheirOutlinesAndWidths) {
    const BraceSettings& settings = GetBraceSettings();
    struct Case {
        int16_t kind;
        int32_t width;
        int outlines;
    } cases[] = {
        {BracketKind::None, 0, 0},        {BracketKind::Plain, 12, 1},       {BracketKind::Beaked, 27, 1},
        {BracketKind::Piano, 84, 2},      {BracketKind::CurveChorus, 27, 1}, {BracketKind::Desk, 24, 1},
        {static_cast<int16_t>(10), 0, 0},
    };
    // The brackets span 400 down to 0 at x 100. The function returns the width and appends its
    // outlines; kind 10, which is none of the known kinds, gives width 0 and appends nothing, just
    // as None does.
    for (const Case& c : cases) {
        std::vector<BracketOutline> out;
        EXPECT_EQ(BuildBracketOutlines(c.kind, 400, 0, 100, settings, out), c.width) << c.kind;
        EXPECT_EQ(static_cast<int>(out.size()), c.outlines) << c.kind;
    }
    // Kinds 2 and 4 are mirror images about x.
    std::vector<BracketOutline> right, left;
    BuildBracketOutlines(BracketKind::Beaked, 400, 0, 100, settings, right);
    BuildBracketOutlines(BracketKind::BeakedMirror, 400, 0, 100, settings, left);
    ASSERT_EQ(right.size(), 1u);
    ASSERT_EQ(right[0].points.GetSize(), left[0].points.GetSize());
    // Mirroring keeps the order of the points: a point at 124 on one side has its partner at 76 on
    // the other, at the same height.
    for (int i = 0; i < right[0].points.GetSize(); ++i) {
        EXPECT_DOUBLE_EQ(right[0].points[i].x - 100, 100 - left[0].points[i].x);
        EXPECT_DOUBLE_EQ(right[0].points[i].y, left[0].points[i].y);
    }
    EXPECT_DOUBLE_EQ(right[0].points[1].x, 124) << "the beak reaches 24 right of x";
    // A desk bracket whose vertical line is thicker strokes its three lines apart.
    BraceSettings desk = settings;
    // With the default settings the desk bracket is a single outline. One outline has a single
    // line width, so a vertical line twice as thick forces three: a horizontal, the vertical from
    // 400 to 0, and the other horizontal.
    desk.deskVerticalWidth = static_cast<int16_t>(desk.deskHorizontalWidth * 2);
    std::vector<BracketOutline> lines;
    BuildBracketOutlines(BracketKind::Desk, 400, 0, 100, desk, lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FLOAT_EQ(lines[1].lineWidth, 2 * lines[0].lineWidth);
    EXPECT_FLOAT_EQ(lines[2].lineWidth, lines[0].lineWidth);
    EXPECT_DOUBLE_EQ(lines[1].points[0].y, 400);
    EXPECT_DOUBLE_EQ(lines[1].points[1].y, 0);
    EXPECT_DOUBLE_EQ(right[0].points[1].y, 412) << "and 12 above the top";
}

TEST_F(StaffGroupTest, BracketsOutsideTheVisibleRectangleAreNeitherDrawnNorWidened) {
    ScoreBuilder().Measures(1).Staff(1);
    GState& g = GetGState();
    // Heights grow upwards, so the top of the visible rectangle is the larger number.
    g.visibleLeft = 0, g.visibleRight = 1000, g.visibleTop = 2000, g.visibleBottom = 1000;
    struct Case {
        const char* name;
        BracketEntry entry;
        // The x expected back: the bracket's right edge when it is drawn, or the 100 passed in
        // when it is skipped. The entry's offsets are added to 1800, 1400 and 100. "Shifted below"
        // spans 900 to 500, under the bottom at 1000; "shifted right" starts at 1050, past 1000;
        // "reaching in from above" spans 2300 to 1400 and still overlaps, so it counts.
        int32_t reached;
    } cases[] = {
        {"inside", {BracketKind::Plain, 10, 0, 0}, 100 + 10 + 12},
        {"shifted below", {BracketKind::Plain, 0, -900, -900}, 100},
        {"shifted above", {BracketKind::Beaked, 0, 700, 700}, 100},
        {"shifted right", {BracketKind::Desk, 950, 0, 0}, 100},
        {"reaching in from above", {BracketKind::Desk, 0, 500, 0}, 100 + 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.entry.DrawGroupBracket(1800, 1400, 100, false), c.reached);
    }
    // The bracket entries of a number: the largest x any of them reaches.
    for (const Case& c : cases) {
        // The entry is copied into a zeroed incident, so words it doesn't fill are stored as 0.
        int16_t words[kDetailInciWords] = {};
        std::memcpy(words, &c.entry, sizeof c.entry);
        ASSERT_GE(AppendDetailInci(DetailTag::Brackets, 7, 0, words), 0);
    }
    // Of the five entries two are visible, reaching 122 and 124. The result is the larger one, not
    // the sum of the widths.
    EXPECT_EQ(DrawBracketEntries(7, 1800, 1400, 100, false), 100 + 24);
    EXPECT_EQ(DrawBracketEntries(8, 1800, 1400, 100, false), 100) << "a number without entries";
    // The rectangle was set on the state that GetGState hands out by reference, so it is opened
    // again before the test ends.
    g.SetAllVisible();
}

TEST_F(StaffGroupTest, ABraceNarrowsWhenShorterThanAFullSystem) {
    const BraceSettings& settings = GetBraceSettings();
    // Leftmost and rightmost point of a brace from the given top down to 0. A brace consists of
    // two outlines, so both must be searched.
    auto extent = [&](int32_t top) {
        std::vector<BracketOutline> out;
        BuildBracketOutlines(BracketKind::Piano, top, 0, 100, settings, out);
        // Start values far outside any outline, so that the first point replaces both.
        double lo = 1e9, hi = -1e9;
        for (const BracketOutline& half : out)
            for (int i = 0; i < half.points.GetSize(); ++i) {
                lo = std::min(lo, half.points[i].x);
                hi = std::max(hi, half.points[i].x);
            }
        return std::pair{lo, hi};
    };
    auto [tallLo, tallHi] = extent(720);
    EXPECT_NEAR(tallLo, 100 - 12 - 1, 6) << "the tip lies about 12 left of x";
    EXPECT_LE(tallHi, 100 + 36 + 12);
    // The shorter brace must draw in on both sides: its left edge moves right and its right edge
    // moves left.
    auto [shortLo, shortHi] = extent(180);
    EXPECT_GT(shortLo, tallLo) << "a brace of half the height is narrower";
    EXPECT_LT(shortHi, tallHi);
}

TEST_F(StaffGroupTest, FlagAccessorsKeepTheirBitsAndCopiesClearTheLastWord) {
    GroupSpec spec;
    // The value 9 is binary 1001; only the low three bits fit the field, which leaves 1. The
    // fourth bit must not spill into the neighbouring field.
    spec.SetFullJustification(9);
    EXPECT_EQ(spec.GetFullJustification(), 1) << "three bits";
    spec.SetAbbrvJustification(5);
    EXPECT_EQ(spec.GetAbbrvJustification(), 5);
    // The accessors take and return the kind in place at 0x10, while the record keeps it two bits
    // higher, at 0x40.
    spec.SetBarlineKind(0x10);
    EXPECT_EQ(spec.flag & GroupFlag::BarlineKindMask, 0x0040) << "kind 1 is stored in bit 6";
    EXPECT_EQ(spec.GetBarlineKind(), 0x10);
    spec.SetBarlineStyle(GroupBarlineStyle::ThroughGroup);
    // The value 5 is binary 101, and the two-bit field keeps 01.
    spec.SetFullAlignment(5);
    EXPECT_EQ(spec.GetFullAlignment(), 1) << "two bits";
    spec.SetAbbrvAlignment(2);
    spec.SetGroupOptMode(GROUP_OPT_AS_GROUP);
    spec.SetAuxBit13(true);
    spec.SetAbbrvNameExpanded(true);
    spec.SetNameShowing(false);
    spec.SetUsesOwnBarlineKind(true);
    spec.SetCustomBarShape(7);
    // Comparing the whole words, here 0x9469 and then 0x6809, shows that no setter has disturbed
    // bits of another, which the getters alone would not.
    EXPECT_EQ(spec.flag, 0x1 | 5 << 3 | 0x0040 | 0x0400 | 0x1000 | 0x8000);
    EXPECT_EQ(spec.auxFlag, 0x1 | 2 << 2 | 0x0800 | 0x2000 | 0x4000);
    EXPECT_FALSE(spec.IsNameShowing());
    EXPECT_EQ(spec.GetGroupOptMode(), GROUP_OPT_AS_GROUP);
    EXPECT_EQ(spec.GetAbbrvAlignment(), 2);
    EXPECT_FALSE(spec.IsFullNameExpanded());
    EXPECT_EQ(spec.GetCustomBarShape(), 7);

    // Both copying and assigning reset this last word to 0. The comparison therefore stops after
    // 36 of the 40 bytes.
    spec.unused = 0x12345678;
    GroupSpec copy(spec);
    EXPECT_EQ(copy.unused, 0);
    EXPECT_EQ(std::memcmp(&copy, &spec, 36), 0);
    GroupSpec assigned;
    assigned = spec;
    EXPECT_EQ(assigned.unused, 0);
    EXPECT_EQ(assigned.flag, spec.flag);
}

TEST_F(StaffGroupTest, MeasureRangesAndWholePieces) {
    ScoreBuilder().Measures(9).Staff(1);
    struct Case {
        int16_t start, end;
        // A range counts as the whole piece if it ends in the special end value or if it reaches
        // the last measure: in this score of nine measures 1-9 does, 1-8 doesn't.
        bool whole;
        int16_t first, last;
        // Both ends are inclusive, so 1-8 overlaps 8-20 and 3-5 overlaps 5-7. A group that covers
        // the piece by its number, 1-9, still doesn't reach 10-12.
        bool overlaps;
    } cases[] = {
        {1, kGroupWholePieceEnd, true, 4, 6, true},
        {1, 9, true, 10, 12, false},
        {1, 8, false, 8, 20, true},
        {3, 5, false, 1, 9, true}, // the range covers the group
        {3, 5, false, 5, 7, true}, // last lies inside
        {3, 5, false, 6, 7, false},
        {3, 5, false, 1, 2, false},
    };
    for (const Case& c : cases) {
        GroupSpec spec;
        spec.startMeas = c.start, spec.endMeas = c.end;
        EXPECT_EQ(spec.CoversWholePiece(), c.whole) << c.start << "-" << c.end;
        EXPECT_EQ(spec.OverlapsMeasureRange(c.first, c.last), c.overlaps) << c.start << "-" << c.end;
    }
    GroupSpec spec;
    spec.startMeas = 4, spec.endMeas = 5;
    spec.SetWholePiece();
    EXPECT_EQ(spec.startMeas, 1);
    EXPECT_EQ(spec.endMeas, kGroupWholePieceEnd);
}

TEST_F(StaffGroupTest, SlotsFallBackToTheNeighboursInsideTheGroup) {
    ScoreBuilder().Staff(1).Staff(2).Staff(3).Staff(4).Staff(5).Staff(6);
    SystemList(7, {2, 5});
    SystemList(8, {5, 2}); // the system lists its staves in another order
    struct Case {
        uint16_t list;
        int16_t first, last;
        // Without fallback each end must itself be in the list. With it, an end that is missing
        // moves inward to the nearest listed staff of the group: for 3-6 in list 7 only staff 5
        // qualifies, so both slots are 2. Groups that lie wholly outside the list still give 0.
        bool fallback;
        int start, end;
    } cases[] = {
        {0, 2, 5, false, 2, 5}, {0, 5, 2, false, 2, 5},
        {7, 2, 5, false, 1, 2}, {7, 1, 3, false, 0, 0}, // neither staff in the list
        {7, 1, 3, true, 1, 1},                          // staff 2 stands in for both
        {7, 3, 6, true, 2, 2},  {7, 6, 1, true, 1, 2},  // named bottom first
        {7, 1, 1, true, 0, 0},                          // wholly above the list's first staff
        {7, 6, 6, true, 0, 0},                          // wholly below its last
        {7, 3, 4, true, 1, 2},                          // between two shown staves: those neighbours
        {8, 1, 6, true, 1, 2},
    };
    for (const Case& c : cases) {
        GroupSpec spec;
        spec.startInst = c.first, spec.endInst = c.last;
        // Neither start value is a possible result, so an expected 0 proves that GetSlots wrote
        // it.
        int start = -1, end = -1;
        spec.GetSlots(c.list, start, end, c.fallback);
        EXPECT_EQ(std::pair(start, end), std::pair(c.start, c.end))
            << "list " << c.list << " staves " << c.first << "-" << c.last << " fallback " << c.fallback;
    }
    GroupSpec spec;
    // Named bottom first, the group still covers slots 2 to 5 of the score's list. List 7 has only
    // two slots, so slot 3 is outside it.
    spec.startInst = 5, spec.endInst = 2;
    EXPECT_TRUE(spec.ContainsSlot(kScoreIUList, 3));
    EXPECT_FALSE(spec.ContainsSlot(kScoreIUList, 6));
    EXPECT_FALSE(spec.ContainsSlot(7, 3)) << "the list does not hold the staff";
}

TEST_F(StaffGroupTest, GroupsAreWalkedAndLookedUp) {
    ScoreBuilder().Measures(9).Staff(1).Staff(2).Staff(3);
    // The numbers 2, 3 and 5 leave gaps on purpose, and number 4 is used only in list 6. The walks
    // must step over gaps and keep the lists apart.
    SaveGroup(2, 1, 2, 1, kGroupWholePieceEnd);
    GroupSpec asGroup = SaveGroup(3, 2, 3, 4, 6);
    asGroup.SetGroupOptMode(GROUP_OPT_AS_GROUP);
    ASSERT_TRUE(asGroup.Save(3, kScoreIUList));
    SaveGroup(5, 1, 3, 7, 9);
    GroupSpec otherList;
    ASSERT_TRUE(otherList.Save(4, 6));

    std::vector<std::pair<uint16_t, int16_t>> all;
    // Both the list and the group number are moved on by the walk: after the last group of list 0
    // it continues with the first group of list 6.
    uint16_t list = 0;
    for (int16_t group = 0; GroupSpec::GetNextGroup(list, group);)
        all.emplace_back(list, group);
    EXPECT_EQ(all, (std::vector<std::pair<uint16_t, int16_t>>{{0, 2}, {0, 3}, {0, 5}, {6, 4}}));

    int16_t group = 5;
    // Going back from 5 gives 3, as number 4 belongs to another list. From 2, the lowest, there is
    // nothing to go back to.
    EXPECT_TRUE(GetPreviousGroupId(group));
    EXPECT_EQ(group, 3);
    group = 2;
    EXPECT_FALSE(GetPreviousGroupId(group));
    EXPECT_EQ(GetFreeGroupId(), 1);

    std::vector<int16_t> inMeasure8;
    GroupSpec buffer;
    for (int16_t g = 0; FindNextGroupForMeasure(8, g, buffer);)
        inMeasure8.push_back(g);
    // Group 2 covers the whole piece and group 5 runs from 7 to 9; group 3 ends at measure 6 and
    // is passed over.
    EXPECT_EQ(inMeasure8, (std::vector<int16_t>{2, 5}));

    struct Case {
        int16_t staff, first, last, found;
    } cases[] = {{2, 1, 9, 3}, {3, 5, 5, 3}, {1, 1, 9, 0}, {2, 7, 9, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(FindAsGroupGroupForStaff(c.staff, c.first, c.last), c.found) << c.staff << " " << c.first;
}

TEST_F(StaffGroupTest, NamesAreReadCopiedComparedAndDeletedWithTheirLastGroup) {
    ScoreBuilder().Measures(4).Staff(1).Staff(2);
    // Groups 1 and 2 both name this block, so it may go only with the later of them. The doubled
    // caret stands for one caret in the text that is read back.
    const int16_t shared = NameBlock(u"Strings ^^ Tutti");
    GroupSpec a = SaveGroup(1, 1, 2, 1, kGroupWholePieceEnd);
    a.fullNameID = shared;
    a.abrvNameID = NameBlock(u"Str.");
    ASSERT_TRUE(a.Save(1, kScoreIUList));
    GroupSpec b = SaveGroup(2, 1, 1, 1, 2);
    b.fullNameID = shared;
    ASSERT_TRUE(b.Save(2, kScoreIUList));
    GroupSpec c = SaveGroup(3, 2, 2, 1, 2);

    EXPECT_EQ(Text(a.GetNameText(true)), "Strings ^ Tutti");
    EXPECT_EQ(Text(a.GetNameText(false)), "Str.");
    EXPECT_EQ(Text(c.GetNameText(true)), "");
    // Full and abbreviated names are counted apart: the abbreviation is used once as such, and not
    // at all as a full name.
    EXPECT_FALSE(IsNameTextUsedOnce(shared, true));
    EXPECT_TRUE(IsNameTextUsedOnce(a.abrvNameID, false));
    EXPECT_FALSE(IsNameTextUsedOnce(a.abrvNameID, true));
    // A block refers to its text by a tag and a text number. The same use can be found from either
    // side, by the block or by the text.
    const TextBlockDef definition(static_cast<uint16_t>(shared));
    EXPECT_TRUE(IsTextUsedByGroups(0, definition.GetTextTag(), definition.textID)) << "through its text record";
    EXPECT_TRUE(IsTextUsedByGroups(shared, 0, 0));
    EXPECT_FALSE(IsTextUsedByGroups(0, definition.GetTextTag(), static_cast<int16_t>(definition.textID + 50)));

    // Starting from -1 shows that a refused call still sets the number, to 0 for a group without a
    // name.
    int16_t id = -1;
    EXPECT_FALSE(c.MakeFullNameFromGroup(id, 1, false));
    EXPECT_EQ(id, 0);
    // Group 3 gets a copy of group 1's name in a new block, so later edits of one don't reach the
    // other. The number comes back through id, and the test puts it into the group itself.
    ASSERT_TRUE(c.MakeFullNameFromGroup(id, 1, true));
    EXPECT_NE(id, shared);
    c.fullNameID = id;
    EXPECT_EQ(Text(c.GetNameText(true)), "Strings ^ Tutti");
    EXPECT_FALSE(a.MakeFullNameFromGroup(id, 3, true)) << "a group with a name keeps it";
    EXPECT_EQ(id, shared);

    GroupSpec copy;
    // The copied names get blocks of their own, so the numbers differ while the texts agree;
    // Equals has to look past the numbers.
    copy.CopyWithNames(a);
    EXPECT_NE(copy.fullNameID, a.fullNameID);
    EXPECT_NE(copy.abrvNameID, a.abrvNameID);
    EXPECT_TRUE(copy.Equals(a, true, true)) << "names compare by their text";
    copy.startMeas = 2;
    EXPECT_FALSE(copy.Equals(a, true, true));
    // The second argument decides whether the measure ranges are compared, and the third whether
    // the staves are. The bracket's measurements count in either case, as the change to bracTop
    // shows.
    EXPECT_TRUE(copy.Equals(a, false, true));
    copy.startInst = 2;
    EXPECT_TRUE(copy.Equals(a, false, false));
    copy.bracTop = 3;
    EXPECT_FALSE(copy.Equals(a, false, false));

    // Deleting a group also deletes its name blocks, but only those that no other saved group
    // uses: the abbreviation goes now, the shared name with group 2.
    DeleteStaffGroup(1);
    EXPECT_TRUE(TextBlockExists(static_cast<uint16_t>(shared))) << "group 2 still names it";
    EXPECT_FALSE(TextBlockExists(static_cast<uint16_t>(a.abrvNameID)));
    DeleteAllStaffGroups();
    EXPECT_TRUE(Groups().empty());
    EXPECT_FALSE(TextBlockExists(static_cast<uint16_t>(shared)));
}

TEST_F(StaffGroupTest, InsertedAndDeletedMeasuresMoveTheRanges) {
    ScoreBuilder().Measures(12).Staff(1);
    struct Case {
        int16_t start, end;
        // The ranges after each of the two shifts. The second shift works on the result of the
        // first, so "deleted" follows from "inserted", not from start and end.
        std::pair<int16_t, int16_t> inserted, deleted;
    } cases[] = {
        {5, 8, {5, 10}, {5, 6}}, {6, 9, {8, 11}, {4, 7}},
        {1, 4, {1, 6}, {1, 2}},  {3, kGroupWholePieceEnd, {3, kGroupWholePieceEnd}, {3, kGroupWholePieceEnd}},
        {1, 2, {1, 2}, {1, 2}},
    };
    int16_t n = 1;
    for (const Case& c : cases)
        SaveGroup(n++, 1, 1, c.start, c.end);
    // Two measures inserted at 5: a group that starts at 5 keeps its start and grows, 5-8 to 5-10,
    // while one that starts later moves, 6-9 to 8-11. A group ending just before the place grows
    // too, 1-4 to 1-6, but 1-2 is left alone.
    ShiftGroupRanges(5, true, 2);
    n = 1;
    for (const Case& c : cases)
        EXPECT_EQ(RangeOf(n++), c.inserted) << c.start << "-" << c.end;
    // Four measures removed at 5: 8-11 becomes 4-7 and 1-6 becomes 1-2. The whole-piece end is a
    // marker rather than a measure number, so it isn't shifted either time.
    ShiftGroupRanges(5, false, 4);
    n = 1;
    for (const Case& c : cases)
        EXPECT_EQ(RangeOf(n++), c.deleted) << c.start << "-" << c.end;
}

TEST_F(StaffGroupTest, RemovingMeasuresTrimsSplitsOrDeletesAGroup) {
    ScoreBuilder().Measures(12).Staff(1);
    struct Case {
        int16_t first, last;
        bool changed;
        // What is left of group 1, which runs from 1 to 10, and the part split off as group 2.
        // Measures aren't renumbered here: taking out 4-6 leaves 1-3 and 7-10.
        std::pair<int16_t, int16_t> kept, split;
    } cases[] = {
        {11, 12, false, {1, 10}, {0, 0}}, {1, 10, true, {0, 0}, {0, 0}}, {1, 3, true, {4, 10}, {0, 0}},
        {8, 12, true, {1, 7}, {0, 0}},    {4, 6, true, {1, 3}, {7, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last));
        // Clearing the store each time leaves number 2 free, so that the split-off part lands
        // there.
        DeleteAllStaffGroups();
        GroupSpec spec = SaveGroup(1, 1, 1, 1, 10);
        spec.fullNameID = NameBlock(u"Winds");
        ASSERT_TRUE(spec.Save(1, kScoreIUList));
        EXPECT_EQ(RemoveMeasuresFromGroup(1, c.first, c.last), c.changed);
        EXPECT_EQ(RangeOf(1), c.kept);
        EXPECT_EQ(RangeOf(2), c.split);
        // The split-off part needs its own copy of the name, or deleting one half would concern
        // the other's name as well.
        if (c.split.first != 0) {
            GroupSpec copy(2);
            EXPECT_NE(copy.fullNameID, spec.fullNameID);
            EXPECT_EQ(Text(copy.GetNameText(true)), "Winds");
        }
    }

    DeleteAllStaffGroups();
    EXPECT_EQ(GetFreeGroupId(), 1) << "numbers of deleted groups are free again";
    SystemList(9, {1});
    SaveGroup(1, 1, 1, 1, 10);
    SCVREGION region;
    // The region names a list, a slot and a measure. It covers slot 1 from the start of measure 2
    // to the end of measure 3, so whole measures are removed and 1-10 falls into 1-1 and 4-10.
    region.start = {9, 1, 2, 0};
    region.end = {9, 1, 3, kEndOfMeasure};
    EXPECT_TRUE(RemoveRegionFromGroups(region));
    EXPECT_EQ(RangeOf(1), (std::pair<int16_t, int16_t>{1, 1}));
    EXPECT_EQ(RangeOf(2), (std::pair<int16_t, int16_t>{4, 10}));
    region.start.iuSlot = region.end.iuSlot = 2; // below the group
    EXPECT_FALSE(RemoveRegionFromGroups(region));
}

TEST_F(StaffGroupTest, CustomBarlineShapesAreReplacedShiftedAndCleared) {
    ScoreBuilder().Measures(2).Staff(1);
    const int16_t shapes[] = {3, 5, 0};
    for (int16_t n = 1; n <= 3; ++n) {
        GroupSpec spec = SaveGroup(n, 1, 1, 1, kGroupWholePieceEnd);
        spec.SetCustomBarShape(shapes[n - 1]);
        ASSERT_TRUE(spec.Save(n, kScoreIUList));
    }
    // Reads the shapes afresh from the store, so a change made only in memory would not pass.
    auto current = [] {
        std::vector<int16_t> out;
        for (int16_t n = 1; n <= 3; ++n)
            out.push_back(GroupSpec(n).customBarShape);
        return out;
    };
    EXPECT_TRUE(IsGroupBarShapeUsed(5));
    EXPECT_FALSE(IsGroupBarShapeUsed(4));
    EXPECT_TRUE(ReplaceGroupBarShape(3, 4));
    EXPECT_EQ(current(), (std::vector<int16_t>{4, 5, 0}));
    // Shapes numbered 5 or higher move down by 2: 5 becomes 3, while 4 lies below the limit and
    // stays. A group without a shape keeps its 0.
    EXPECT_TRUE(ShiftGroupBarShapes(5, -2));
    EXPECT_EQ(current(), (std::vector<int16_t>{4, 3, 0}));
    EXPECT_TRUE(ClearGroupBarShape(4));
    EXPECT_EQ(current(), (std::vector<int16_t>{0, 3, 0}));
    // No group uses shape 9, so nothing changes and the result is false.
    EXPECT_FALSE(ReplaceGroupBarShape(9, 1));
}

TEST_F(StaffGroupTest, ThePassAfterOpeningMergesTouchingGroupsAndDropsDuplicates) {
    ScoreBuilder().Measures(20).Staff(1).Staff(2).Staff(3);
    SaveGroup(1, 1, 2, 1, 4);
    SaveGroup(2, 1, 2, 5, 9); // touches group 1: merged
    SaveGroup(3, 2, 3, 1, 4);
    SaveGroup(4, 2, 3, 6, 9); // a measure apart from group 3: kept
    SaveGroup(5, 1, 3, 1, kGroupWholePieceEnd);
    SaveGroup(6, 1, 3, -2, 0);  // a system-bound copy of the whole-piece group
    SaveGroup(7, 3, 3, 30, 31); // beyond the piece
    SaveGroup(8, 3, 3, 12, 10); // reversed
    SetStaffGroupPassFlag(true);
    // The pass clears its own flag when done. Groups 2, 6 and 7 disappear: merged into group 1,
    // dropped as a duplicate of group 5, and dropped for lying past measure 20. Group 8 is kept
    // with its ends put in order.
    RepairGroupsAfterOpen();
    EXPECT_FALSE(GetStaffGroupPassFlag());
    EXPECT_EQ(Groups(), (std::vector<int16_t>{1, 3, 4, 5, 8}));
    EXPECT_EQ(RangeOf(1), (std::pair<int16_t, int16_t>{1, 9}));
    EXPECT_EQ(RangeOf(3), (std::pair<int16_t, int16_t>{1, 4}));
    EXPECT_EQ(RangeOf(8), (std::pair<int16_t, int16_t>{10, 12}));
}

TEST_F(StaffGroupTest, ThePassAfterOpeningWidensPendingGroupsAndTrimsFlaggedSystems) {
    ScoreBuilder().Measures(20).Staff(1).Staff(2).Staff(3);
    SaveGroup(1, 1, 3, 1, kGroupWholePieceEnd);
    // Groups moved into the score's list from a system's list inside it: widened unless an extra staff shows in
    // the list they came from (the widened one then merges with the whole-piece group).
    SystemList(4, {1, 2});
    SaveGroup(2, 1, 2, 1, kGroupWholePieceEnd);
    SystemList(5, {1, 2, 3});
    SaveGroup(3, 1, 2, 1, kGroupWholePieceEnd);
    // Notes the list a group came from. List 4 lacks staff 3, so group 2 may widen to staves 1-3
    // and then equals group 1. List 5 shows staff 3, which group 2's counterpart, group 3, would
    // wrongly take in, so group 3 keeps staves 1-2.
    NotePendingGroup(4, 2);
    NotePendingGroup(5, 3);
    // System 2 (measures 5-8) is flagged: the groups crossing it lose its measures.
    StaffSystemSpec system;
    // The end is the first measure after the system, so 5 and 9 mean measures 5 to 8.
    system.mestart = 5, system.mend = 9;
    system.staveflag |= SystemFlag::GroupsToTrim;
    ASSERT_TRUE(system.Save(2));
    IULIST list2 = SystemList(2, {1, 2, 3});
    SaveGroup(4, 2, 3, 1, 12);
    RepairGroupsAfterOpen();

    GroupSpec kept;
    EXPECT_FALSE(GroupSpec().Load(2, kScoreIUList));
    ASSERT_TRUE(kept.Load(3, kScoreIUList));
    EXPECT_EQ(std::pair(kept.startInst, kept.endInst), (std::pair<int16_t, int16_t>{1, 2}));
    // Cutting 5-8 out of 1-12 leaves 1-4 under the old number and 9-12 under a new one.
    EXPECT_EQ(RangeOf(4), (std::pair<int16_t, int16_t>{1, 4}));
    EXPECT_EQ(RangeOf(5), (std::pair<int16_t, int16_t>{9, 12}));
    EXPECT_EQ(RangeOf(1), (std::pair<int16_t, int16_t>{1, kGroupWholePieceEnd})) << "whole-piece groups stay";
    // The flag is cleared in the stored system, so the trimming isn't asked for a second time.
    EXPECT_FALSE(StaffSystemSpec(2).staveflag & SystemFlag::GroupsToTrim);
}

TEST_F(StaffGroupTest, SystemBoundGroupsTakeTheirSystemsMeasures) {
    ScoreBuilder().Measures(20).Staff(1).Staff(2);
    for (int16_t n = 1; n <= 2; ++n) {
        StaffSystemSpec system;
        system.mestart = static_cast<int16_t>(n == 1 ? 1 : 5), system.mend = static_cast<int16_t>(n == 1 ? 5 : 9);
        ASSERT_TRUE(system.Save(n));
    }
    // A start of -n with an end of 0 binds a group to system n instead of giving measures.
    SaveGroup(1, 1, 2, -1, 0);
    SaveGroup(2, 1, 2, -2, 0);
    SaveGroup(3, 1, 1, -7, 0); // no such system
    // Only groups bound to system 2 are converted: its measures 5 up to, but not including, 9 give
    // 5-8.
    ConvertSystemBoundGroups(2, false, false);
    EXPECT_EQ(RangeOf(1), (std::pair<int16_t, int16_t>{-1, 0}));
    EXPECT_EQ(RangeOf(2), (std::pair<int16_t, int16_t>{5, 8}));
    // System 0 means every system. Group 1 becomes 1-4, which touches group 2's 5-8, and the last
    // argument lets the two merge. Group 3 names a system that doesn't exist and keeps its
    // binding.
    ConvertSystemBoundGroups(0, false, true);
    EXPECT_EQ(Groups(), (std::vector<int16_t>{1, 3})) << "the two equal groups touch and merge";
    EXPECT_EQ(RangeOf(1), (std::pair<int16_t, int16_t>{1, 8}));
    EXPECT_EQ(RangeOf(3), (std::pair<int16_t, int16_t>{-7, 0}));
}
