// Stems of split and custom-shaped entries and straight flags: which note each stem of a split stem starts from,
// where a straight-flag stack ends, and which stems a custom shape replaces.
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/Graf/Drvr/Layout/Staves/AltNotationLayout.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/GState.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Adds nothing to PageLayoutTest. The first two tests work on hand-filled entries and options; the
// last two build a score, because stem shapes live in detail records stored under an entry's
// number.
class StemShapesTest : public PageLayoutTest {};

TEST_F(StemShapesTest, EachGroupOfASplitStemAnswersForItsOwnNotes) {
    TENTRY e;
    EntryGraphics g;
    // Four notes in pitch order; the two upper ones hang on the upper stem unless a case says otherwise.
    const int32_t ys[4] = {900, 924, 960, 984};
    g.noteCount = 4;
    for (int n = 0; n < 4; ++n)
        g.heads[n].y = ys[n];
    struct Case {
        const char* name;
        // The value 0b1100 puts notes 2 and 3 (y 960 and 984) in the upper group and leaves notes
        // 0 and 1 to the lower one.
        uint32_t upper; // bit n: note n is in the upper group
        // 1 asks for the notes flagged SecondStemGroup, 0 for those without the flag, -1 for the
        // whole chord.
        int group;
        bool highest;
        // An index into the notes, not a position. If the asked group has no notes, the answer
        // comes from the whole chord: with upper 0b1111, group 0 and highest, the result is note
        // 3.
        int expect;
    } cases[] = {
        {"upper group's lowest", 0b1100, 1, false, 2}, {"upper group's highest", 0b1100, 1, true, 3},
        {"lower group's highest", 0b1100, 0, true, 1}, {"lower group's lowest", 0b1100, 0, false, 0},
        {"every note's highest", 0b1100, -1, true, 3}, {"an empty group answers for all", 0, 1, false, 0},
        {"an empty lower group", 0b1111, 0, true, 3},  {"one note in the upper group", 0b0010, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the flags of all four notes on each pass, so no grouping is left over from the
        // case before. The shift binds tighter than the &, so for 0b1100 and n = 2 the test is 3 &
        // 1, which is set.
        for (int n = 0; n < 4; ++n)
            e.notes[n].flags = (c.upper >> n & 1) ? NoteDrawBits::SecondStemGroup : 0;
        EXPECT_EQ(StemGroupNote(e, g, c.group, c.highest), c.expect);
    }
    // A chord without notes has no whole-chord answer to fall back on. The result is -1, so a
    // caller has to check it before using it as an index.
    g.noteCount = 0;
    EXPECT_EQ(StemGroupNote(e, g, -1, true), -1);
}

TEST_F(StemShapesTest, StraightFlagsEndTheStemOneBeamSpacingPastTheTipForEachFlagPastTheSecond) {
    BeginBitmap(72);
    DOCOPTIONBLOCK& o = GetDocOptions();
    // The step in the expected values: a thirty-second has three flags, one past the second, so
    // its stem ends at 500 + 18 = 518; a sixty-fourth has four and ends at 500 + 36 = 536.
    o.beamSpacing = 18;
    o.straightFlags = true;
    struct Case {
        int32_t duration;
        // The y at which the stem ends for a tip at 500. Up stems lengthen towards larger y and
        // down stems towards smaller, so the two columns mirror each other around 500. The last
        // row is a dotted eighth, whose dot adds no flag.
        float up, down;
    } cases[] = {
        {QUARTER, 500, 500},      {EIGHTH, 500, 500},      {SIXTEENTH, 500, 500},
        {THIRTYSECOND, 518, 482}, {SIXTYFOURTH, 536, 464}, {EIGHTH + SIXTEENTH, 500, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        EXPECT_FLOAT_EQ(DrawUpStemFlags(c.duration, 100, 500), c.up);
        EXPECT_FLOAT_EQ(DrawDownStemFlags(c.duration, 100, 500), c.down);
    }
}

TEST_F(StemShapesTest, ACustomShapeRecordReplacesTheStemOfItsDirection) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    // The two entries differ just in the StemAlterations flag.
    b.Layer(1, 1, 0, {Note(QUARTER, {0}, EntryFlag::StemAlterations), Note(QUARTER, {0})});
    TGRAF graph = LoadedLayer(1, 1, 0);
    const int32_t shaped = graph.GetEntry(0)->entnum, plain = graph.GetEntry(1)->entnum;
    const int16_t record[5] = {0, 0, 4, -2, 0}; // a shape number of 0 still stands in for the stem
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::TagSU, shaped, 0, record));
    // The unflagged entry gets the same record, so the last check below fails to find a shape
    // because of the flag and not because the record is absent.
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::TagSU, plain, 0, record));
    EXPECT_TRUE(HasCustomStemShape(shaped, EntryFlag::StemAlterations, true));
    // The record was saved under TagSU, the tag of upward stems, so asking about the downward stem
    // of the same entry finds nothing.
    EXPECT_FALSE(HasCustomStemShape(shaped, EntryFlag::StemAlterations, false));
    EXPECT_FALSE(HasCustomStemShape(shaped, 0, true)) << "without the entry's flag no record is read";
    EXPECT_FALSE(HasCustomStemShape(plain, 0, true));
}

TEST_F(StemShapesTest, TheShapeLibraryRenumbersAndClearsTheShapesOfCustomStems) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    // The fourth entry gets no record, so the library functions also meet an entry without a
    // custom stem.
    b.Layer(1, 1, 0, {Note(QUARTER, {0}), Note(QUARTER, {0}), Note(QUARTER, {0}), Note(QUARTER, {0})});
    const TGRAF frame = LoadedLayer(1, 1, 0);
    // Shapes 4 and 5 on upward stems, 7 on a downward one.
    const struct {
        int entry;
        int16_t tag, shape;
    } stems[] = {{0, DetailTag::TagSU, 4}, {1, DetailTag::TagSU, 5}, {2, DetailTag::Tagsl, 7}};
    for (const auto& s : stems) {
        // The shape number is the first of the five values; the other four are zero-filled.
        const int16_t record[5] = {s.shape};
        ASSERT_TRUE(SaveEntryDetailInci(s.tag, frame.GetEntry(s.entry)->entnum, 0, record));
    }
    // Reads the shape numbers back from the stored records, so each comparison sees what the calls
    // before it saved. The steps below build on one another and their order matters.
    auto shapes = [&] {
        std::vector<int16_t> out;
        for (const auto& s : stems) {
            int16_t record[5] = {};
            EXPECT_TRUE(LoadEntryDetailInci(s.tag, frame.GetEntry(s.entry)->entnum, 0, record));
            out.push_back(record[0]);
        }
        return out;
    };
    // Shape 7 is on the downward stem alone, so this holds only if the records of both directions
    // are searched.
    EXPECT_TRUE(IsStemShapeUsed(7));
    EXPECT_FALSE(IsStemShapeUsed(6));
    EXPECT_FALSE(ShiftStemShapes(5, 0));
    // Adds 2 to the shape numbers from 5 upwards, 5 itself included: 4, 5, 7 become 4, 7, 9. A
    // shift by 0 changes nothing and reports false.
    EXPECT_TRUE(ShiftStemShapes(5, 2));
    EXPECT_EQ(shapes(), (std::vector<int16_t>{4, 7, 9}));
    EXPECT_FALSE(ReplaceStemShape(4, 4));
    // After the shift, 7 belongs to the second entry's upward stem; the downward stem that had 7
    // now has 9 and is left alone.
    EXPECT_TRUE(ReplaceStemShape(7, 3));
    EXPECT_EQ(shapes(), (std::vector<int16_t>{4, 3, 9}));
    EXPECT_FALSE(ReplaceStemShape(8, 1)) << "no stem uses it";
    EXPECT_FALSE(ClearStemShape(0));
    // Clearing writes shape 0 into the record and keeps the record, which is why the entry still
    // counts as having a custom stem.
    EXPECT_TRUE(ClearStemShape(9));
    EXPECT_EQ(shapes(), (std::vector<int16_t>{4, 3, 0}));
    EXPECT_TRUE(HasCustomStemShape(frame.GetEntry(2)->entnum, EntryFlag::StemAlterations, false))
        << "a cleared shape still stands in for the stem";
}

} // namespace

namespace stem_shape_drawing_test {

// The display-list items of the dump whose text holds the word.
std::vector<std::string> ItemsWith(const std::string& dump, const std::string& word) {
    // Each item is cut to start at the word, dropping whatever the dump puts before it on the
    // line, so that a format string can be matched from the item's first character.
    std::vector<std::string> items;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);)
        if (line.find(word) != std::string::npos)
            items.push_back(line.substr(line.find(word)));
    return items;
}

// Draws the same short score with and without a custom stem record and compares the display-list
// dumps as text.
class StemShapeDrawingTest : public PageLayoutTest {
protected:
    // One measure of quarters on the middle line with stems up; the first entry may carry a custom up-stem.
    std::string Draw(const int16_t* record, int16_t tag = DetailTag::TagSU) {
        // Each call starts the score over, so one test can draw several times and the record stays
        // the one difference between the dumps. The first entry carries StemAlterations even when
        // no record is given.
        StartAfresh(
            {"CustomStem", [](ScoreBuilder& b) {
                 b.Measures(1).Staff(1);
                 b.Layer(1, 1, 0,
                         {Note(QUARTER, {96}, EntryFlag::StemAlterations | EntryFlag::StemUp | EntryFlag::StemFixed),
                          Note(QUARTER, {96})});
             }});
        // Saved on each call, with or without a record, so a plain drawing also shows that a
        // stored shape draws nothing by itself.
        SaveFilledTriangle(kTriangle, 36);
        if (record) {
            // The record is keyed by the entry's number, which is read from the loaded layer once
            // the score exists.
            const TGRAF graph = LoadedLayer(1, 1, 0);
            // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
            // returns a value.
            EXPECT_TRUE(SaveEntryDetailInci(tag, graph.GetEntry(0)->entnum, 0, record));
        }
        BeginBitmap(96);
        std::string dump = DrawAndDump(1);
        GetGState().EndDrawing();
        return dump;
    }
    static constexpr int16_t kTriangle = 1;
};

TEST_F(StemShapeDrawingTest, ACustomShapeIsDrawnFromTheStemsNoteheadEndInPlaceOfItsLine) {
    const std::string plain = Draw(nullptr);
    const std::vector<std::string> plainLines = ItemsWith(plain, "DLDATA_LINE");
    EXPECT_TRUE(ItemsWith(plain, "DLDATA_POLYCURVE").empty());

    const int16_t atTheNote[5] = {kTriangle, 0, 0, 0, 0};
    const std::string shaped = Draw(atTheNote);
    const std::vector<std::string> shapes = ItemsWith(shaped, "DLDATA_POLYCURVE");
    ASSERT_EQ(shapes.size(), 1u) << shaped;
    // The shape's stem loses its line; every other line stays.
    EXPECT_EQ(ItemsWith(shaped, "DLDATA_LINE").size() + 1, plainLines.size());

    // The record's offsets move the shape by as much.
    const int16_t moved[5] = {kTriangle, 0, 10, 20, 0};
    // The third value moves the shape along x and the fourth along y, here by 10 and 20.
    const std::vector<std::string> movedShapes = ItemsWith(Draw(moved), "DLDATA_POLYCURVE");
    ASSERT_EQ(movedShapes.size(), 1u);
    auto corner = [](const std::string& item) {
        float l = 0, t = 0;
        // Both numbers must be read; otherwise the corner would silently stay at 0.
        EXPECT_EQ(std::sscanf(item.c_str(), "DLDATA_POLYCURVE: l = %f, t = %f", &l, &t), 2) << item;
        return std::pair{l, t};
    };
    EXPECT_FLOAT_EQ(corner(movedShapes[0]).first, corner(shapes[0]).first + 10);
    EXPECT_FLOAT_EQ(corner(movedShapes[0]).second, corner(shapes[0]).second + 20);
}

TEST_F(StemShapeDrawingTest, AShapeThatCannotBeLoadedLeavesTheStemWithoutALineAndARecordOfTheOtherWayChangesNothing) {
    const std::string plain = Draw(nullptr);
    const int16_t cleared[5] = {0, 0, 0, 0, 0};
    const std::string none = Draw(cleared);
    EXPECT_TRUE(ItemsWith(none, "DLDATA_POLYCURVE").empty());
    // Shape 0 yields no curve, yet the line is still gone: the record alone suppresses it, whether
    // or not there is a shape to draw.
    EXPECT_EQ(ItemsWith(none, "DLDATA_LINE").size() + 1, ItemsWith(plain, "DLDATA_LINE").size());
    // A downward stem's shape does not touch a stem drawn upward.
    const int16_t downward[5] = {kTriangle, 0, 0, 0, 0};
    // Compares the whole dumps, so no item may differ, not just the number of lines.
    EXPECT_EQ(Draw(downward, DetailTag::Tagsl), plain);
}

// The slashes of slash notation have neither stems nor flags, whatever their entries say; rhythmic slashes keep
// theirs.
TEST_F(StemShapeDrawingTest, SlashNotationDrawsNoStemsAndNoFlags) {
    BeginBitmap(96);
    // Draws flags and stem of one hand-built note into a display list of its own and returns the
    // number of items, so counts of different calls do not add up.
    auto lines = [](int32_t mode, int32_t duration) {
        TENTRY e;
        e.ef = EntryFlag::Valid | EntryFlag::Note | EntryFlag::StemUp;
        e.dura = static_cast<int16_t>(duration);
        e.layout.mode = mode;
        // Set for each mode, like StemUp above, so the notehead mode alone decides whether a stem
        // appears.
        e.layout.flags = SecondFlag::ShowsStem;
        EntryGraphics g;
        g.noteCount = 1;
        g.heads[0].y = 1000;
        // The tips lie 84 above and 84 below the notehead at 1000.
        g.firstTip = 1084;
        g.secondTip = 916;
        StaffMeasureContext ctx;
        ctx.left = 500;
        DISPLIST list;
        list.BeginRecording(100);
        DrawStemFlags(e, g, ctx);
        DrawStems(e, g, ctx, g.secondTip, g.firstTip, StemKind::Flagged);
        list.EndRecording();
        return list.ItemCount();
    };
    EXPECT_GT(lines(NoteheadMode::Default, EIGHTH), 1) << "a stem and a flag";
    EXPECT_GT(lines(NoteheadMode::RhythmicSlash, EIGHTH), 1);
    EXPECT_EQ(lines(NoteheadMode::Slash, EIGHTH), 0);
    // A quarter has no flag in any case, so this 0 is about the stem alone.
    EXPECT_EQ(lines(NoteheadMode::Slash, QUARTER), 0);
    GetGState().EndDrawing();
}

} // namespace stem_shape_drawing_test
