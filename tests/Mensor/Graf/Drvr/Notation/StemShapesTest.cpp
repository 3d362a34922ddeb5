// Stems of split and custom-shaped entries and straight flags: which note each stem of a split stem starts from,
// where a straight-flag stack ends, and which stems a custom shape replaces.
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"

namespace {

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
        uint32_t upper; // bit n: note n is in the upper group
        int group;
        bool highest;
        int expect;
    } cases[] = {
        {"upper group's lowest", 0b1100, 1, false, 2}, {"upper group's highest", 0b1100, 1, true, 3},
        {"lower group's highest", 0b1100, 0, true, 1}, {"lower group's lowest", 0b1100, 0, false, 0},
        {"every note's highest", 0b1100, -1, true, 3}, {"an empty group answers for all", 0, 1, false, 0},
        {"an empty lower group", 0b1111, 0, true, 3},  {"one note in the upper group", 0b0010, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 0; n < 4; ++n)
            e.notes[n].flags = (c.upper >> n & 1) ? NoteDrawBits::SecondStemGroup : 0;
        EXPECT_EQ(StemGroupNote(e, g, c.group, c.highest), c.expect);
    }
    g.noteCount = 0;
    EXPECT_EQ(StemGroupNote(e, g, -1, true), -1);
}

TEST_F(StemShapesTest, StraightFlagsEndTheStemOneBeamSpacingPastTheTipForEachFlagPastTheSecond) {
    BeginBitmap(72);
    DOCOPTIONBLOCK& o = GetDocOptions();
    o.beamSpacing = 18;
    o.straightFlags = true;
    struct Case {
        int32_t duration;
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
    b.Layer(1, 1, 0, {Note(QUARTER, {0}, EntryFlag::StemAlterations), Note(QUARTER, {0})});
    TGRAF graph = LoadedLayer(1, 1, 0);
    const int32_t shaped = graph.GetEntry(0)->entnum, plain = graph.GetEntry(1)->entnum;
    const int16_t record[5] = {0, 0, 4, -2, 0}; // a shape number of 0 still stands in for the stem
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::TagSU, shaped, 0, record));
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::TagSU, plain, 0, record));
    EXPECT_TRUE(HasCustomStemShape(shaped, EntryFlag::StemAlterations, true));
    EXPECT_FALSE(HasCustomStemShape(shaped, EntryFlag::StemAlterations, false));
    EXPECT_FALSE(HasCustomStemShape(shaped, 0, true)) << "without the entry's flag no record is read";
    EXPECT_FALSE(HasCustomStemShape(plain, 0, true));
}

TEST_F(StemShapesTest, TheShapeLibraryRenumbersAndClearsTheShapesOfCustomStems) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    b.Layer(1, 1, 0, {Note(QUARTER, {0}), Note(QUARTER, {0}), Note(QUARTER, {0}), Note(QUARTER, {0})});
    const TGRAF frame = LoadedLayer(1, 1, 0);
    // Shapes 4 and 5 on upward stems, 7 on a downward one.
    const struct {
        int entry;
        int16_t tag, shape;
    } stems[] = {{0, DetailTag::TagSU, 4}, {1, DetailTag::TagSU, 5}, {2, DetailTag::Tagsl, 7}};
    for (const auto& s : stems) {
        const int16_t record[5] = {s.shape};
        ASSERT_TRUE(SaveEntryDetailInci(s.tag, frame.GetEntry(s.entry)->entnum, 0, record));
    }
    auto shapes = [&] {
        std::vector<int16_t> out;
        for (const auto& s : stems) {
            int16_t record[5] = {};
            EXPECT_TRUE(LoadEntryDetailInci(s.tag, frame.GetEntry(s.entry)->entnum, 0, record));
            out.push_back(record[0]);
        }
        return out;
    };
    EXPECT_TRUE(IsStemShapeUsed(7));
    EXPECT_FALSE(IsStemShapeUsed(6));
    EXPECT_FALSE(ShiftStemShapes(5, 0));
    EXPECT_TRUE(ShiftStemShapes(5, 2));
    EXPECT_EQ(shapes(), (std::vector<int16_t>{4, 7, 9}));
    EXPECT_FALSE(ReplaceStemShape(4, 4));
    EXPECT_TRUE(ReplaceStemShape(7, 3));
    EXPECT_EQ(shapes(), (std::vector<int16_t>{4, 3, 9}));
    EXPECT_FALSE(ReplaceStemShape(8, 1)) << "no stem uses it";
    EXPECT_FALSE(ClearStemShape(0));
    EXPECT_TRUE(ClearStemShape(9));
    EXPECT_EQ(shapes(), (std::vector<int16_t>{4, 3, 0}));
    EXPECT_TRUE(HasCustomStemShape(frame.GetEntry(2)->entnum, EntryFlag::StemAlterations, false))
        << "a cleared shape still stands in for the stem";
}

} // namespace
