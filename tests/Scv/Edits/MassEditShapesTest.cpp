// Smart shapes and expressions in mass edits: entry-attached shapes made again once both their entries were copied,
// measure-assigned shapes copied and moved with their measures, expressions copied between staves and cleared.
#include "Scv/Edits/MassEditShapes.h"

#include "Mensor/Edit/Entr/EntryDetailKinds.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteDetailCopy.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeLog.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "ScoreRegion.h"
#include "support/Mensor/ScoreBuilder.h"

#include "support/Mensor/Int16Lists.h"
#include <algorithm>

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Runs the mass-edit calls for smart shapes and expressions on a small score and reads the outcome
// back from the record stores. MakeShape stores a shape with the marks that let measures and
// entries find it, and Shapes and Expressions turn the stores into plain lists that a test
// compares whole. The entry tests load a layer, open a shape log, call CopyEntryDetails and close
// the log; the copy depends on that log being open. Several tests look copies up by fixed ids, so
// they count on ids being given out in order from 1 and on the order of the MakeShape calls.
constexpr int32_t kWholeMeasure = 0x7FFFFFFF;

// A shape from (staff, measure, entry or position) to another, with its marks.
int16_t MakeShape(bool entryBased, SmartShapeTerm start, SmartShapeTerm end, int16_t type = 0) {
    SmartShape shape;
    shape.shapeType = type;
    // The EntryBased flag decides how both terms are read: with it entryOrPos is an entry number,
    // without it a position in the measure.
    shape.flags = SmartShapeFlag::TypeValid | (entryBased ? SmartShapeFlag::EntryBased : 0);
    shape.startTerm = start;
    shape.endTerm = end;
    const int16_t id = SmartShape::GetFreeId();
    EXPECT_TRUE(shape.Save(id));
    // Every measure from start to end gets a mark, both ends included, so a shape from measure 1
    // to 3 leaves three. The measure edits find shapes through these marks, not by going through
    // ids.
    for (int16_t m = start.measure; m <= end.measure; ++m) {
        SmartShapeMeasMark mark;
        mark.shapeId = id;
        EXPECT_TRUE(AppendMeasMark(mark, m));
    }
    // Entry-based shapes are also marked on the entries at their ends. When both ends are the same
    // entry, the call is made twice for it.
    if (entryBased) {
        EXPECT_TRUE(AppendEntryMark(id, start.entryOrPos));
        EXPECT_TRUE(AppendEntryMark(id, end.entryOrPos));
    }
    return id;
}

// The third argument goes in unchanged; whether it is an entry number or a position depends on the
// shape the term is used in.
SmartShapeTerm Term(int16_t staff, int16_t measure, int32_t entryOrPos) {
    SmartShapeTerm term;
    term.staff = staff;
    term.measure = measure;
    term.entryOrPos = entryOrPos;
    return term;
}

// The shapes stored (start staff, start measure, end measure), in that order.
std::vector<std::vector<int>> Shapes() {
    std::vector<std::vector<int>> out;
    // Ids that do not load are skipped, so gaps left by deleted shapes do no harm. Only ids 1 to
    // 49 are looked at, which is enough for the handful each test makes.
    for (int16_t id = 1; id < 50; ++id) {
        SmartShape shape;
        if (shape.Load(id))
            out.push_back({shape.startTerm.staff, shape.startTerm.measure, shape.endTerm.measure});
    }
    // Sorting makes the result independent of ids. Equal rows are kept, so two shapes over the
    // same measures still count as two.
    std::sort(out.begin(), out.end());
    return out;
}

// Gives (dynumber, staffAssign) pairs in stored order and does not sort them, because the order
// after a copy is itself under test.
std::vector<std::pair<int16_t, int16_t>> Expressions(int16_t measure) {
    std::vector<std::pair<int16_t, int16_t>> out;
    for (int i = 0; i < CountMeasureExpressions(measure); ++i) {
        ScoreExpressionRecord record;
        // EXPECT is used since ASSERT returns without a value and cannot stand in a function that
        // returns one.
        EXPECT_TRUE(LoadMeasureExpression(measure, i, record));
        out.emplace_back(record.dynumber, record.staffAssign);
    }
    return out;
}

class MassEditShapesTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        const std::vector<EntrySpec> music = {Note(QUARTER), Note(QUARTER), Note(HALF)};
        // Staff 1 has the same three entries in measures 1 to 3. Its measure 4 and all of staff 2
        // get no entries here, so a test that needs target entries on staff 2 adds them itself.
        ScoreBuilder().Measures(4).Staff(1).Staff(2).Layer(1, 1, 0, music).Layer(1, 2, 0, music).Layer(1, 3, 0, music);
    }
};

TEST_F(MassEditShapesTest, AnEntryShapeIsMadeAgainOnceBothItsEntriesWereCopied) {
    TGRAF source = LoadedLayer(1, 1, 0);
    const int32_t first = source.GetEntry(0)->entnum, second = source.GetEntry(1)->entnum;
    const int32_t later = LoadedLayer(1, 3, 0).GetEntry(0)->entnum;
    const int16_t slur = MakeShape(true, Term(1, 1, first), Term(1, 1, second));
    MakeShape(true, Term(1, 1, second), Term(1, 3, later));
    // The first load came before the shapes were stored, so its entries lack the smart shape flag
    // that marking set. The copy has to be given entries that carry it.
    source = LoadedLayer(1, 1, 0);
    ASSERT_TRUE(source.GetEntry(0)->xef & kEntrySmartShapeFlag);

    TGRAF target = LoadedLayer(1, 2, 0);
    // The log is opened twice and closed twice to cover nesting. The count must be three after the
    // inner close and still three after the outer one.
    BeginSmartShapeLog();
    BeginSmartShapeLog();
    CopyEntryDetails(1, 1, source.GetEntry(0), source.GetEntryCount(), 0, kWholeMeasure, 1, 2, target, EntryDetailKinds,
                     true, false, true, nullptr);
    EndSmartShapeLog();
    EXPECT_EQ(Shapes().size(), 3u);
    EndSmartShapeLog();

    SmartShape copy;
    // The slur took id 1 and the shape reaching into measure 3 took id 2, so the copy is 3.
    ASSERT_TRUE(copy.Load(3));
    // Packed fields are read by value.
    const int32_t start = copy.startTerm.entryOrPos, end = copy.endTerm.entryOrPos;
    // The copy's ends must name the entries of measure 2, not those it was copied from.
    EXPECT_EQ(start, target.GetEntry(0)->entnum);
    EXPECT_EQ(end, target.GetEntry(1)->entnum);
    EXPECT_EQ(copy.startTerm.measure, 2);
    EXPECT_EQ(CountEntryMarks(target.GetEntry(0)->entnum), 1);
    EXPECT_EQ(LoadEntryMark(target.GetEntry(1)->entnum, 0), 3);
    EXPECT_TRUE(target.GetEntry(0)->xef & kEntrySmartShapeFlag);
    // FindMeasMark gives the index of the mark within the measure, so 0 or more means found.
    EXPECT_GE(FindMeasMark(3, 2), 0);
    // The shape with one end outside the copied music was not made again.
    EXPECT_EQ(Shapes().size(), 3u);
    EXPECT_TRUE(SmartShape().Load(slur));
}

TEST_F(MassEditShapesTest, AShapeWithBothEndsOnOneEntryIsMadeAtOnce) {
    TGRAF source = LoadedLayer(1, 1, 0);
    const int32_t entry = source.GetEntry(2)->entnum;
    MakeShape(true, Term(1, 1, entry), Term(1, 1, entry));
    source = LoadedLayer(1, 1, 0);
    TGRAF target = LoadedLayer(1, 2, 0);
    BeginSmartShapeLog();
    CopyEntryDetails(1, 1, source.GetEntry(0), source.GetEntryCount(), 0, kWholeMeasure, 1, 2, target, EntryDetailKinds,
                     true, false, true, nullptr);
    // Checked while the log is still open: one entry completes both ends, so the shape exists
    // before the log is closed.
    EXPECT_EQ(Shapes().size(), 2u);
    EndSmartShapeLog();
    // Without an open log nothing is copied.
    CopyEntryDetails(1, 1, source.GetEntry(0), source.GetEntryCount(), 0, kWholeMeasure, 1, 3, target, EntryDetailKinds,
                     true, false, true, nullptr);
    EXPECT_EQ(Shapes().size(), 2u);
}

TEST_F(MassEditShapesTest, ABendCopiedOffATablatureStaffBecomesTheOtherStaffsKind) {
    StaffSpec spec;
    ASSERT_TRUE(spec.LoadRecord(1));
    // Only staff 1 becomes tablature, and it has to be saved before the copy. The target, staff 2,
    // stays an ordinary staff.
    spec.flag |= StaffFlag::Tablature;
    ASSERT_TRUE(spec.Save(1));
    ScoreBuilder().Layer(2, 2, 0, {Note(QUARTER), Note(QUARTER), Note(HALF)});
    TGRAF source = LoadedLayer(1, 1, 0);
    const int32_t first = source.GetEntry(0)->entnum, second = source.GetEntry(1)->entnum;
    const int16_t bend = MakeShape(true, Term(1, 1, first), Term(1, 1, second), SmartShapeType::BendCurve);
    SmartShape curve;
    ASSERT_TRUE(curve.Load(bend));
    // A line style other than 0 lets the check on the copy show that the style was reset along
    // with the type.
    curve.lineStyleId = 3;
    ASSERT_TRUE(curve.Save(bend));
    source = LoadedLayer(1, 1, 0);
    TGRAF target = LoadedLayer(2, 2, 0);
    BeginSmartShapeLog();
    CopyEntryDetails(1, 1, source.GetEntry(0), source.GetEntryCount(), 0, kWholeMeasure, 2, 2, target, EntryDetailKinds,
                     true, false, true, nullptr);
    EndSmartShapeLog();
    SmartShape copy;
    ASSERT_TRUE(copy.Load(bend + 1));
    EXPECT_EQ(copy.shapeType, SmartShapeType::BendHat);
    EXPECT_EQ(copy.lineStyleId, 0);
    // The source keeps its curve.
    ASSERT_TRUE(curve.Load(bend));
    EXPECT_EQ(curve.shapeType, SmartShapeType::BendCurve);
}

TEST_F(MassEditShapesTest, AHairpinCopiedOntoTheLastMeasureAppendsTheMeasuresItNeeds) {
    const int16_t hairpin = MakeShape(false, Term(1, 1, 0), Term(1, 3, QUARTER));
    // The shape is named by the index of its mark in measure 1. Starting at measure 4 and keeping
    // its length of three measures, it ends in measure 6, so a score of four measures grows by
    // two.
    ASSERT_EQ(CopySmartShape(4, 2, 1, FindMeasMark(hairpin, 1)), 2);
    EXPECT_EQ(MSPEC::CountMeasures(), 6);
    EXPECT_EQ(Shapes(), (std::vector<std::vector<int>>{{1, 1, 3}, {2, 4, 6}}));
    for (int16_t m : {4, 5, 6})
        EXPECT_EQ(CountMeasMarks(m), 1) << m;
    // Measure 5 is one of the appended ones and holds neither end of the shape, yet it must carry
    // the flag as well.
    EXPECT_TRUE(MSPEC(5).auxflag & MeasureAuxFlag::SmartShapes);
}

TEST_F(MassEditShapesTest, ShapesCopiedOntoTheirOwnMeasureReplaceTheDestinationStaffs) {
    MakeShape(false, Term(1, 1, 0), Term(1, 1, HALF));
    MakeShape(false, Term(2, 1, 0), Term(2, 2, 0));
    MakeShape(false, Term(1, 1, QUARTER), Term(1, 2, 0));
    // Source and target are both measure 1, from staff 1 to staff 2. The staff 2 shape already
    // there goes and two copies arrive, so four remain; without the replacement there would be
    // five.
    CopyMeasureSmartShapes(Int16List({2}), 1, 1, Int16List({1}));
    EXPECT_EQ(Shapes(), (std::vector<std::vector<int>>{{1, 1, 1}, {1, 1, 2}, {2, 1, 1}, {2, 1, 2}}));
    EXPECT_EQ(CountMeasMarks(1), 4);

    // Moving the staff 1 shapes to measure 3 on staff 2 drops the staff-2 ones there.
    MakeShape(false, Term(2, 3, 0), Term(2, 3, HALF));
    // Both staff 1 shapes shift by two measures, from 1-1 and 1-2 to 3-3 and 3-4, and change to
    // staff 2. The two shapes that staff 2 has in measure 1 are not touched.
    MoveMeasureSmartShapes(3, 1, 1, 2);
    EXPECT_EQ(Shapes(), (std::vector<std::vector<int>>{{2, 1, 1}, {2, 1, 2}, {2, 3, 3}, {2, 3, 4}}));
    EXPECT_EQ(CountMeasMarks(1), 2);
    SCVREGION region{};
    region.start = {kScoreIUList, 2, 3, 0};
    region.end = {kScoreIUList, 2, 3, kWholeMeasure};
    EXPECT_GE(FindRegionSmartShapeMark(0, &region, 2, 3), 0);
    // Of the two shapes starting in measure 3, only the one that also ends there goes; the one
    // running on into measure 4 lies partly outside the region.
    DeleteRegionSmartShapes(&region, 3, 2);
    EXPECT_EQ(Shapes().size(), 3u);
    // A null region sets no limit on where a shape ends, so the shape from measure 1 to 2 goes
    // together with the one inside measure 1.
    DeleteRegionSmartShapes(nullptr, 1, 2);
    EXPECT_EQ(Shapes(), (std::vector<std::vector<int>>{{2, 3, 4}}));
}

TEST_F(MassEditShapesTest, EntryShapeMarksMoveBetweenMeasures) {
    const int32_t entry = LoadedLayer(1, 1, 0).GetEntry(0)->entnum;
    MakeShape(true, Term(1, 1, entry), Term(1, 1, entry));
    // The target measure comes first. The shape's terms follow its marks, and measure 1 loses its
    // flag because no mark is left there.
    MoveEntrySmartShapeMarks(4, 1);
    EXPECT_EQ(CountMeasMarks(1), 0);
    EXPECT_FALSE(MSPEC(1).auxflag & MeasureAuxFlag::SmartShapes);
    EXPECT_EQ(FindMeasMark(1, 4), 0);
    EXPECT_EQ(Shapes(), (std::vector<std::vector<int>>{{1, 4, 4}}));
}

TEST_F(MassEditShapesTest, ExpressionsArriveInReverseOrderOnTheCorrespondingStaves) {
    ScoreExpressionRecord a, top, other;
    a.dynumber = 5, a.staffAssign = 1;
    top.dynumber = 6, top.staffAssign = kExpressionTopStaff;
    other.dynumber = 7, other.staffAssign = 2;
    for (const auto& r : {a, top, other})
        ASSERT_GE(AppendMeasureExpression(1, r), 0);
    ScoreExpressionRecord old;
    old.dynumber = 9, old.staffAssign = 2;
    ASSERT_GE(AppendMeasureExpression(2, old), 0);
    // Expression 7 is on staff 2, which is not a source staff, and stays behind. 5 changes from
    // staff 1 to 2, 6 keeps its top-staff assignment, and 9 goes because it was on the target
    // staff.
    CopyMeasureExpressions(1, 2, Int16List({1}), Int16List({2}), true, true);
    EXPECT_EQ(Expressions(2), (std::vector<std::pair<int16_t, int16_t>>{{6, -1}, {5, 2}}));

    // Only the enabled class is copied.
    ScoreExpressionRecord listed = a;
    // A staff list puts the expression in the class that the first of the two switches governs,
    // and that switch is off in the copy below.
    listed.staffList = 3;
    ASSERT_GE(AppendMeasureExpression(3, listed), 0);
    CopyMeasureExpressions(3, 4, Int16List({1}), Int16List({1}), false, true);
    EXPECT_TRUE(Expressions(4).empty());
}

TEST_F(MassEditShapesTest, ClearingARegionRemovesWhatLiesInsideIt) {
    ScoreExpressionRecord first, second, late;
    first.dynumber = 1, first.staffAssign = 1;
    second.dynumber = 2, second.staffAssign = 1, second.staffList = 4;
    late.dynumber = 3, late.staffAssign = 1, late.horzMdurOffLo = HALF;
    for (const auto& r : {first, second, late})
        ASSERT_GE(AppendMeasureExpression(1, r), 0);
    ScoreExpressionRecord below = first;
    below.staffAssign = 2;
    ASSERT_GE(AppendMeasureExpression(1, below), 0);

    SCVREGION part{};
    part.start = {kScoreIUList, 1, 1, 0};
    part.end = {kScoreIUList, 1, 1, QUARTER};
    // Only expression 1 on staff 1 goes: 2 has a staff list, 3 lies at HALF, past the region's end
    // at QUARTER, and the last one is on staff 2.
    ClearRegionExpressions(part, nullptr);
    EXPECT_EQ(Expressions(1), (std::vector<std::pair<int16_t, int16_t>>{{2, 1}, {3, 1}, {1, 2}}));

    SCVREGION whole{};
    whole.start = {kScoreIUList, 1, 1, 0};
    whole.end = {kScoreIUList, 2, 1, kWholeMeasure};
    // The first switch takes expressions with a staff list and the second those without, so here
    // only expression 2 goes.
    const bool secondOnly[] = {true, false};
    ClearRegionExpressions(whole, secondOnly);
    EXPECT_EQ(Expressions(1), (std::vector<std::pair<int16_t, int16_t>>{{3, 1}, {1, 2}}));
    ClearRegionExpressions(whole, nullptr);
    EXPECT_TRUE(Expressions(1).empty());
}

TEST_F(MassEditShapesTest, DeletingTheShapesOfARegionKeepsTheKindsAskedFor) {
    constexpr int16_t kHairpinType = 2;
    const TGRAF music = LoadedLayer(1, 1, 0);
    const int32_t first = music.GetEntry(0)->entnum, second = music.GetEntry(1)->entnum;
    const int32_t third = music.GetEntry(2)->entnum;
    MakeShape(true, Term(1, 1, first), Term(1, 1, second));
    MakeShape(true, Term(1, 1, second), Term(1, 1, third), kHairpinType);
    MakeShape(false, Term(1, 1, 0), Term(1, 1, HALF), kHairpinType);
    MakeShape(false, Term(1, 1, QUARTER), Term(1, 2, 0), kHairpinType);
    MakeShape(false, Term(2, 1, 0), Term(2, 1, HALF), kHairpinType);
    const SCVREGION measureOne = ScoreRegion(1, 1, 0, 1, 1, kWholeMeasure);

    // Three staff 1 shapes lie wholly in measure 1 and give the same row, so two rows of {1, 1, 1}
    // mean that exactly one went.
    DeleteShapesInRegion(measureOne, true, false, false);
    EXPECT_EQ(Shapes(), (std::vector<std::vector<int>>{{1, 1, 1}, {1, 1, 1}, {1, 1, 2}, {2, 1, 1}}))
        << "the entry-attached hairpin went, the slur stayed";
    DeleteShapesInRegion(measureOne, false, false, true);
    EXPECT_EQ(Shapes(), (std::vector<std::vector<int>>{{1, 1, 2}, {2, 1, 1}}))
        << "the hairpin ending past the region and the one on staff 2 stay";
}

TEST_F(MassEditShapesTest, MeasureShapesInsideARegionAreCopiedToTheSameOffsetsOfAnother) {
    MakeShape(false, Term(1, 1, QUARTER), Term(1, 2, HALF), 2);
    MakeShape(false, Term(1, 2, 0), Term(1, 3, 0), 2);
    MakeShape(false, Term(2, 1, 0), Term(2, 1, HALF), 2);
    const SCVREGION source = ScoreRegion(1, 1, 0, 1, 2, kWholeMeasure);
    const SCVREGION target = ScoreRegion(2, 3, QUARTER, 2, 4, kWholeMeasure);
    // One shape is copied: the second ends in measure 3, past the source region, and the third is
    // on staff 2. Three ids are taken, so the copy is 4.
    EXPECT_EQ(CopyMeasureShapesToRegion(source, target), 1);
    SmartShape copy;
    ASSERT_TRUE(copy.Load(4));
    const int32_t start = copy.startTerm.entryOrPos, end = copy.endTerm.entryOrPos;
    EXPECT_EQ(copy.startTerm.staff, 2);
    EXPECT_EQ(copy.startTerm.measure, 3);
    EXPECT_EQ(start, QUARTER + QUARTER) << "its distance from the source's start, from the target's start";
    EXPECT_EQ(copy.endTerm.measure, 4);
    EXPECT_EQ(end, HALF) << "a later measure keeps the position";
    EXPECT_GE(FindMeasMark(4, 3), 0);
    EXPECT_GE(FindMeasMark(4, 4), 0);
}

} // namespace
