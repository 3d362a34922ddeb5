// Measures deleted from and inserted into a score: whatever is kept by measure number (the measure records, every
// staff's music, measure items, staff styles, multimeasure rests and system locks of every part, the beat staff)
// follows its measure, the gap closes or opens, partly selected measures are rebarred, smart shapes on removed music
// go, and each edit is one undo step that undo takes back record for record.
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "ScoreRegion.h"
#include "Scv/Edits/RegionEdits.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace insert_delete_measures_test {

constexpr int32_t kEditCaption = 4100;
constexpr int16_t kStyle = 3;

using Pairs = std::vector<std::pair<int16_t, int16_t>>;

// Measure m of staff s holds four quarters on steps 16 m + 4 s + k: every measure and staff tells itself apart.
int16_t Tone(int16_t staff, int16_t measure, int beat) {
    return static_cast<int16_t>(16 * measure + 4 * staff + beat);
}

void BuildScore(int16_t measures, int16_t staves) {
    ScoreBuilder b;
    b.Measures(measures);
    for (int16_t s = 1; s <= staves; ++s)
        b.Staff(s);
    UndoRecordingScope bulk(kUndoRecordingBulk);
    for (int16_t m = 1; m <= measures; ++m) {
        MSPEC spec(m);
        spec.measpace = static_cast<int16_t>(500 + m);
        ASSERT_TRUE(spec.Save());
        for (int16_t s = 1; s <= staves; ++s)
            b.Layer(s, m, 0,
                    {Note(QUARTER, {Tone(s, m, 0)}), Note(QUARTER, {Tone(s, m, 1)}), Note(QUARTER, {Tone(s, m, 2)}),
                     Note(QUARTER, {Tone(s, m, 3)})});
    }
}

std::vector<int16_t> Tones(int16_t staff, int16_t measure) {
    TGRAF graph;
    std::vector<int16_t> tones;
    if (graph.LoadLayer(staff, measure, 0))
        for (int i = 0; i < graph.GetEntryCount(); ++i)
            tones.push_back(graph.entries[i].IsNote() ? graph.entries[i].notes[0].tcd : int16_t{-1});
    return tones;
}

// Which old measure each measure now is, by its width and the first note of each staff; 0 for an empty one.
std::vector<int> MeasureOrigins(int16_t staves) {
    std::vector<int> origins;
    for (int16_t m = 1; m <= MSPEC::CountMeasures(); ++m) {
        const int width = MSPEC(m).measpace - 500;
        for (int16_t s = 1; s <= staves; ++s) {
            const std::vector<int16_t> tones = Tones(s, m);
            const int music = tones.empty() ? 0 : (tones[0] - 4 * s) / 16;
            EXPECT_EQ(music, tones.empty() ? 0 : width) << "measure " << m << " staff " << s;
        }
        origins.push_back(width);
    }
    return origins;
}

Pairs Rests() {
    Pairs rests;
    MultimeasureRest rest;
    for (int16_t m = 0; MultimeasureRest::Next(m);)
        if (rest.Load(m))
            rests.emplace_back(m, rest.stopBefore);
    return rests;
}

void SaveRest(int16_t first, int16_t stopBefore, int16_t shortest = 2) {
    MultimeasureRest rest;
    rest.stopBefore = stopBefore;
    rest.startNumbering = shortest;
    ASSERT_TRUE(rest.Save(first));
}

Pairs Locks() {
    Pairs locks;
    for (int16_t m = 1; m <= 40; ++m) {
        FreezeMeasures lock;
        if (LoadOtherInci(OtherTag::FrozenMeasures, static_cast<uint16_t>(m), 0, &lock))
            locks.emplace_back(m, lock.measure);
    }
    return locks;
}

void SaveLock(int16_t first, int16_t after) {
    FreezeMeasures lock;
    lock.measure = after;
    ASSERT_TRUE(SaveOtherInci(OtherTag::FrozenMeasures, static_cast<uint16_t>(first), 0, &lock));
}

Pairs Styles(int16_t staff) {
    Pairs ranges;
    StaffStyleAssignList list;
    list.Load(staff);
    for (int i = 0; i < list.GetSize(); ++i)
        ranges.emplace_back(list[i].range.start.meas, list[i].range.end.meas);
    return ranges;
}

// The measures holding records of the Others tag, and measure texts of the staff.
std::vector<int16_t> MeasuresWith(int16_t tag) {
    std::vector<int16_t> measures;
    for (int16_t m = 1; m <= 40; ++m)
        if (CountOtherIncis(tag, static_cast<uint16_t>(m)) > 0)
            measures.push_back(m);
    return measures;
}

std::vector<int16_t> MeasuresWithTexts(int16_t staff) {
    std::vector<int16_t> measures;
    for (int16_t m = 1; m <= 40; ++m)
        if (CountDetailIncis(DetailTag::MeasureTextAssign, staff, m) > 0)
            measures.push_back(m);
    return measures;
}

class InsertDeleteMeasuresTest : public ScoreTest {
protected:
    // Ten measures on two staves, with a tempo change in 6 and 9, a measure expression in 10 and measure texts in 6
    // and 8 of staff 1, a staff style on staff 1 over 8-10 and one on staff 2 over 6-9, multimeasure rests over 2-3
    // and 8-9, and system locks over 3-4, 4-8 and 8-9.
    void SetUp() override {
        ScoreTest::SetUp();
        BuildScore(10, 2);
        ScoreBuilder b;
        b.StyleOver(1, kStyle, 8, 10).StyleOver(2, kStyle, 6, 9);
        UndoRecordingScope bulk(kUndoRecordingBulk);
        for (int16_t m : {6, 9}) {
            int16_t tempo[kOtherInciWords] = {0, 0, 120};
            ASSERT_GE(AppendOtherInci(OtherTag::TempoChange, static_cast<uint16_t>(m), tempo), 0);
        }
        ScoreExpressionRecord expression;
        expression.dynumber = 7;
        expression.staffAssign = 1;
        ASSERT_GE(AppendMeasureExpression(10, expression), 0);
        for (int16_t m : {6, 8}) {
            MeasTextAssignRecord text;
            text.block = m;
            ASSERT_GE(AppendDetailInci(DetailTag::MeasureTextAssign, 1, m, &text), 0);
        }
        SaveRest(2, 4);
        SaveRest(8, 10);
        SaveLock(3, 5);
        SaveLock(4, 9);
        SaveLock(8, 10);
    }
};

// Measure records inserted after a measure, or after the last one; the measures after them move on.
TEST_F(InsertDeleteMeasuresTest, MeasuresInsertedAfterAMeasureOrTheLastOne) {
    const auto width = [](int16_t measure) { return MSPEC(measure).measpace; };
    InsertMeasuresAfter(2, 3);
    EXPECT_EQ(MSPEC::CountMeasures(), 12);
    EXPECT_EQ(width(3), 503);
    EXPECT_EQ(width(6), 504) << "measure 4 now stands after the two new ones";
    EXPECT_EQ(width(12), 510);
    InsertMeasuresAfter(1, 0);
    EXPECT_EQ(MSPEC::CountMeasures(), 13);
    EXPECT_EQ(width(12), 510);
}

TEST_F(InsertDeleteMeasuresTest, DeletingMeasuresMovesEverythingAfterThemBackAsOneUndoStep) {
    const std::string before = ScoreBuilder::Dump();
    ASSERT_TRUE(RunMassEdit(kEditCaption,
                            [] { return RemoveMeasures(ScoreRegion(1, 5, 0, 2, 7, kEndOfMeasure), nullptr, false); }));
    EXPECT_EQ(MeasureOrigins(2), (std::vector<int>{1, 2, 3, 4, 8, 9, 10}));
    EXPECT_EQ(MeasuresWith(OtherTag::TempoChange), (std::vector<int16_t>{6})) << "the change in 6 went with it";
    EXPECT_EQ(MeasuresWith(OtherTag::MeasureExpression), (std::vector<int16_t>{7}));
    EXPECT_EQ(MeasuresWithTexts(1), (std::vector<int16_t>{5}));
    EXPECT_EQ(Styles(1), (Pairs{{5, 7}}));
    EXPECT_EQ(Styles(2), (Pairs{{5, 6}})) << "the style keeps what is left of it";
    EXPECT_EQ(Rests(), (Pairs{{2, 4}, {5, 7}}));
    EXPECT_EQ(Locks(), (Pairs{{3, 5}, {4, 6}, {5, 7}}));
    const std::string after = ScoreBuilder::Dump();

    ExpectLastStepUndoneAndRedone(before, after);
}

TEST_F(InsertDeleteMeasuresTest, ALinkedPartsRestsLocksAndStylesFollowTheMeasuresToo) {
    {
        ScoreBuilder b;
        b.Parts(1).Part(1).StyleOver(1, kStyle, 9, 10);
        UndoRecordingScope bulk(kUndoRecordingBulk);
        SaveRest(8, 10);
        SaveLock(9, 11);
    }
    ASSERT_EQ(GetCurrentPartId(), 0);
    ASSERT_TRUE(RunMassEdit(kEditCaption,
                            [] { return RemoveMeasures(ScoreRegion(1, 5, 0, 2, 7, kEndOfMeasure), nullptr, false); }));
    EXPECT_EQ(GetCurrentPartId(), 0) << "the part current before is current again";
    SetCurrentPart(1, false);
    EXPECT_EQ(Rests(), (Pairs{{5, 7}}));
    EXPECT_EQ(Locks(), (Pairs{{6, 8}}));
    EXPECT_EQ(Styles(1), (Pairs{{6, 7}}));
    SetCurrentPart(0, false);
}

TEST_F(InsertDeleteMeasuresTest, DeletingTheLastMeasuresLeavesNothingBehindTheNewEnd) {
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        MeasTextAssignRecord text;
        text.block = 9;
        ASSERT_GE(AppendDetailInci(DetailTag::MeasureTextAssign, 2, 9, &text), 0);
        ScoreExpressionRecord expression;
        expression.dynumber = 8;
        expression.staffAssign = 2;
        ASSERT_GE(AppendMeasureExpression(9, expression), 0);
    }
    // Selected on one staff, the measures go from every staff, with what the other staff had in them.
    ASSERT_TRUE(RunMassEdit(kEditCaption,
                            [] { return RemoveMeasures(ScoreRegion(1, 8, 0, 1, 12, kEndOfMeasure), nullptr, false); }));
    EXPECT_EQ(MeasureOrigins(2), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    for (int16_t m = 8; m <= 10; ++m)
        for (int16_t s = 1; s <= 2; ++s)
            EXPECT_FALSE(GFHOLD::Exists(s, m)) << "staff " << s << " measure " << m;
    EXPECT_TRUE(MeasuresWith(OtherTag::MeasureExpression).empty());
    EXPECT_TRUE(MeasuresWithTexts(2).empty());
    EXPECT_EQ(MeasuresWith(OtherTag::TempoChange), (std::vector<int16_t>{6}));
    EXPECT_EQ(Rests(), (Pairs{{2, 4}}));
    EXPECT_EQ(Locks(), (Pairs{{3, 5}, {4, 8}})) << "the lock over 4-8 ends where 8 was; the one over 8-9 went";
}

TEST_F(InsertDeleteMeasuresTest, AnEmptyOrStaleRegionRemovesNothing) {
    const std::string before = ScoreBuilder::Dump();
    EXPECT_FALSE(RemoveMeasures(SCVREGION{}, nullptr, false));
    EXPECT_FALSE(RemoveMeasures(ScoreRegion(1, 11, 0, 2, 12, kEndOfMeasure), nullptr, false));
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

TEST_F(InsertDeleteMeasuresTest, InsertingMeasuresMovesEverythingFromThemOnAsOneUndoStep) {
    const std::string before = ScoreBuilder::Dump();
    ASSERT_TRUE(RunMassEdit(kEditCaption, [] { return InsertMeasures(2, 6, false); }));
    EXPECT_EQ(MeasureOrigins(2), (std::vector<int>{1, 2, 3, 4, 5, 5, 5, 6, 7, 8, 9, 10}))
        << "the new measures are made from measure 5 and hold no music";
    for (int16_t m : {6, 7})
        for (int16_t s = 1; s <= 2; ++s)
            EXPECT_TRUE(Tones(s, m).empty());
    EXPECT_EQ(MeasuresWith(OtherTag::TempoChange), (std::vector<int16_t>{8, 11}));
    EXPECT_EQ(MeasuresWith(OtherTag::MeasureExpression), (std::vector<int16_t>{12}));
    EXPECT_EQ(MeasuresWithTexts(1), (std::vector<int16_t>{8, 10}));
    EXPECT_EQ(Styles(1), (Pairs{{10, 12}})) << "a style that reaches the end moves once";
    EXPECT_EQ(Styles(2), (Pairs{{8, 11}}));
    EXPECT_EQ(Rests(), (Pairs{{2, 4}, {10, 12}}));
    EXPECT_EQ(Locks(), (Pairs{{3, 5}, {4, 11}, {10, 12}})) << "the lock over 4-8 takes the new measures in";
    const std::string after = ScoreBuilder::Dump();

    ExpectLastStepUndoneAndRedone(before, after);
}

using MeasureEdgesTest = ScoreTest;

TEST_F(MeasureEdgesTest, InFrontOfTheFirstMeasureEverythingMovesInFrontOfTheLastOnlyIt) {
    struct Case {
        int16_t before;
        std::vector<int> music;
        int16_t newWidth;
    };
    // The old measure each measure's music came from (0: a new measure) and the width of the new measures: that of
    // the measure before them, or of the first measure when they come first.
    const Case cases[] = {
        {1, {0, 0, 1, 2, 3}, 501}, {3, {1, 2, 0, 0, 3}, 502}, {4, {1, 2, 3, 0, 0}, 503}, {0, {1, 2, 3, 0, 0}, 503}};
    for (const Case& c : cases) {
        SCOPED_TRACE("before " + std::to_string(c.before));
        ResetAllGlobals();
        ASSERT_GT(CreateDocumentSlot(), 0);
        BuildScore(3, 1);
        ASSERT_TRUE(InsertMeasures(2, c.before, false));
        std::vector<int> music;
        for (int16_t m = 1; m <= MSPEC::CountMeasures(); ++m) {
            const std::vector<int16_t> tones = Tones(1, m);
            music.push_back(tones.empty() ? 0 : (tones[0] - 4) / 16);
            if (tones.empty()) {
                EXPECT_EQ(MSPEC(m).measpace, c.newWidth) << "measure " << m;
            }
        }
        EXPECT_EQ(music, c.music);
    }
}

TEST_F(MeasureEdgesTest, TheBeatStaffHasOneNotePerBeatOfTheNewMeasures) {
    ScoreBuilder().Measures(2, 3, QUARTER).Staff(1);
    ASSERT_TRUE(InsertMeasures(1, 2, false));
    EXPECT_TRUE(StaffSpec::Exists(kBeatStaff));
    TGRAF beats;
    ASSERT_TRUE(beats.LoadLayer(kBeatStaff, 2, 0));
    ASSERT_EQ(beats.GetEntryCount(), 3);
    for (int j = 0; j < 3; ++j) {
        EXPECT_TRUE(beats.entries[j].IsNote());
        EXPECT_EQ(beats.entries[j].elldur, j * QUARTER);
        EXPECT_EQ(beats.entries[j].actdur, QUARTER);
    }
    EXPECT_FALSE(GFHOLD::Exists(kBeatStaff, 1)) << "only the new measure";
}

TEST_F(MeasureEdgesTest, APartialRegionRemovesTheMeasuresBetweenAndRebarsTheRest) {
    BuildScore(8, 1);
    // From the third beat of measure 4 to the end of the second beat of measure 6.
    ASSERT_TRUE(RunMassEdit(kEditCaption, [] {
        return RemoveMeasures(ScoreRegion(1, 4, 2 * QUARTER, 1, 6, 2 * QUARTER - 1), nullptr, false);
    }));
    EXPECT_EQ(MSPEC::CountMeasures(), 7) << "only measure 5 goes";
    EXPECT_EQ(Tones(1, 4), (std::vector<int16_t>{Tone(1, 4, 0), Tone(1, 4, 1), Tone(1, 6, 2), Tone(1, 6, 3)}));
    EXPECT_EQ(Tones(1, 5), (std::vector<int16_t>{Tone(1, 7, 0), Tone(1, 7, 1), Tone(1, 7, 2), Tone(1, 7, 3)}));
    EXPECT_EQ(Tones(1, 6), (std::vector<int16_t>{Tone(1, 8, 0), Tone(1, 8, 1), Tone(1, 8, 2), Tone(1, 8, 3)}));
    EXPECT_TRUE(Tones(1, 7).empty() || Tones(1, 7) == std::vector<int16_t>{-1}) << "the end of the piece is empty";
}

TEST_F(InsertDeleteMeasuresTest, ClearingKeepsTheMeasuresAndEmptiesTheirMusic) {
    const std::string before = ScoreBuilder::Dump();
    ASSERT_TRUE(RunMassEdit(kEditCaption,
                            [] { return ClearMeasures(ScoreRegion(1, 6, 0, 2, 6, kEndOfMeasure), true, false); }));
    EXPECT_EQ(MSPEC::CountMeasures(), 10);
    EXPECT_TRUE(Tones(1, 6).empty());
    EXPECT_TRUE(Tones(2, 6).empty());
    EXPECT_EQ(MeasuresWithTexts(1), (std::vector<int16_t>{8})) << "the items attached to the music go with it";
    EXPECT_EQ(MeasuresWith(OtherTag::TempoChange), (std::vector<int16_t>{6, 9})) << "tempo changes stay";
    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), before);

    // Two beats of one staff become rests; the other staff keeps its music.
    ASSERT_TRUE(RunMassEdit(
        kEditCaption, [] { return ClearMeasures(ScoreRegion(1, 9, QUARTER, 1, 9, 3 * QUARTER - 1), true, false); }));
    EXPECT_EQ(Tones(1, 9), (std::vector<int16_t>{Tone(1, 9, 0), -1, -1, Tone(1, 9, 3)}));
    EXPECT_EQ(Tones(2, 9).size(), 4u);
}

} // namespace insert_delete_measures_test

namespace insert_delete_measures_test {

// A text repeat in measure 6 that jumps to measure 4, and one in 7 that jumps two measures back.
void SaveJumps() {
    UndoRecordingScope bulk(kUndoRecordingBulk);
    for (const auto& [measure, target, mode] : {std::tuple{6, 4, 1}, std::tuple{7, -2, 2}}) {
        TextRepeatAssign assign;
        assign.repnum() = 1;
        assign.target() = static_cast<int16_t>(target);
        assign.SetFlags(
            static_cast<uint16_t>(TextRepeatAssign::kTargetIsMeasure | mode << TextRepeatAssign::kModeShift));
        ASSERT_GE(assign.Append(static_cast<uint16_t>(measure)), 0);
        MSPEC spec(static_cast<int16_t>(measure));
        spec.meflag |= MeasureRepeatFlag::TextRepeats;
        ASSERT_TRUE(spec.Save());
    }
}

// Each measure with text repeats and its first one's target.
Pairs Jumps() {
    Pairs jumps;
    for (int16_t m = 1; m <= MSPEC::CountMeasures(); ++m)
        if (TextRepeatAssign::Exists(static_cast<uint16_t>(m), 0))
            jumps.emplace_back(m, TextRepeatAssign(static_cast<uint16_t>(m), 0).target());
    return jumps;
}

TEST_F(InsertDeleteMeasuresTest, TextRepeatJumpsFollowInsertedAndDeletedMeasures) {
    SaveJumps();
    // Two measures in front of measure 3: the jump to 4 now goes to 6, the relative one keeps its distance.
    ASSERT_TRUE(RunMassEdit(kEditCaption, [] { return InsertMeasures(2, 3, false); }));
    EXPECT_EQ(Jumps(), (Pairs{{8, 6}, {9, -2}}));
    // Measures 5 and 6 (the old 3 and 4) deleted: a jump into them lands on its own measure.
    ASSERT_TRUE(RunMassEdit(kEditCaption,
                            [] { return RemoveMeasures(ScoreRegion(1, 5, 0, 2, 6, kEndOfMeasure), nullptr, false); }));
    EXPECT_EQ(Jumps(), (Pairs{{6, 6}, {7, -2}}));
}

} // namespace insert_delete_measures_test

namespace insert_delete_measures_test {

// A shape as its staff, measures and, for an entry-attached one, the first notes of its end entries (-1 otherwise).
using ShapeEnds = std::tuple<int16_t, int16_t, int16_t, int16_t, int16_t>;

int32_t EntryAt(int16_t staff, int16_t measure, int index) {
    const TGRAF graph = LoadedLayer(staff, measure, 0);
    return index < graph.GetEntryCount() ? graph.GetEntry(index)->entnum : 0;
}

int16_t ToneOfEntry(int16_t staff, int16_t measure, int32_t entry) {
    const TGRAF graph = LoadedLayer(staff, measure, 0);
    for (int i = 0; i < graph.GetEntryCount(); ++i)
        if (graph.entries[i].entnum == entry)
            return graph.entries[i].IsNote() ? graph.entries[i].notes[0].tcd : int16_t{-2};
    return -3;
}

void AddSlur(int16_t staff, int16_t fromMeasure, int fromEntry, int16_t toMeasure, int toEntry) {
    SmartShape slur;
    slur.InitForType(SmartShapeType::SlurAuto, 0);
    slur.flags |= SmartShapeFlag::EntryBased;
    slur.startTerm.staff = slur.endTerm.staff = staff;
    slur.startTerm.measure = fromMeasure;
    slur.endTerm.measure = toMeasure;
    slur.startTerm.entryOrPos = EntryAt(staff, fromMeasure, fromEntry);
    slur.endTerm.entryOrPos = EntryAt(staff, toMeasure, toEntry);
    ASSERT_GT(slur.CreateNew(), 0);
}

void AddHairpin(int16_t staff, int16_t fromMeasure, int32_t from, int16_t toMeasure, int32_t to) {
    SmartShape hairpin;
    hairpin.InitForType(SmartShapeType::Crescendo, 0);
    hairpin.startTerm.staff = hairpin.endTerm.staff = staff;
    hairpin.startTerm.measure = fromMeasure;
    hairpin.endTerm.measure = toMeasure;
    hairpin.startTerm.entryOrPos = from;
    hairpin.endTerm.entryOrPos = to;
    ASSERT_GT(hairpin.CreateNew(), 0);
}

std::vector<ShapeEnds> ShapesNow() {
    std::vector<ShapeEnds> shapes;
    for (int16_t id = 0; SmartShape::GetNextId(id);) {
        SmartShape shape;
        if (!shape.Load(id))
            continue;
        const SmartShapeTerm &a = shape.startTerm, &b = shape.endTerm;
        const bool entries = shape.IsEntryShape();
        shapes.emplace_back(a.staff, a.measure, b.measure,
                            entries ? ToneOfEntry(a.staff, a.measure, a.entryOrPos) : int16_t{-1},
                            entries ? ToneOfEntry(b.staff, b.measure, b.entryOrPos) : int16_t{-1});
    }
    std::sort(shapes.begin(), shapes.end());
    return shapes;
}

// What does not hold together: a measure mark of a missing shape or outside its measures, a measure of a shape
// without its mark, an entry-attached end without its entry mark.
std::vector<std::string> MarkFaults() {
    std::vector<std::string> faults;
    for (int16_t m = 1; m <= 40; ++m)
        for (int i = 0; i < CountMeasMarks(m); ++i) {
            SmartShapeMeasMark mark;
            SmartShape shape;
            if (!LoadMeasMark(m, i, mark) || !shape.Load(mark.shapeId) || m < shape.startTerm.measure ||
                m > shape.endTerm.measure)
                faults.push_back("stray mark in " + std::to_string(m));
        }
    for (int16_t id = 0; SmartShape::GetNextId(id);) {
        SmartShape shape;
        if (!shape.Load(id))
            continue;
        for (int16_t m = shape.startTerm.measure; m <= shape.endTerm.measure; ++m)
            if (FindMeasMark(id, m) < 0)
                faults.push_back("shape " + std::to_string(id) + " unmarked in " + std::to_string(m));
        SmartShapeEntryMark mark;
        if (shape.IsEntryShape() && (SmartShapeEntryMark::Find(shape.startTerm.entryOrPos, id, mark) < 0 ||
                                     SmartShapeEntryMark::Find(shape.endTerm.entryOrPos, id, mark) < 0))
            faults.push_back("shape " + std::to_string(id) + " without its entry marks");
    }
    return faults;
}

TEST_F(InsertDeleteMeasuresTest, ShapesOnDeletedMeasuresGoAndShapesAcrossThemCloseTheGap) {
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        AddSlur(1, 2, 0, 9, 3);               // across the deleted measures
        AddSlur(1, 5, 0, 6, 3);               // inside them
        AddSlur(2, 4, 1, 5, 2);               // ends in them
        AddSlur(2, 7, 3, 8, 0);               // starts in them
        AddSlur(1, 8, 0, 9, 3);               // after them
        AddHairpin(2, 3, 0, 9, QUARTER);      // across
        AddHairpin(1, 6, 0, 8, 0);            // starts in them
        AddHairpin(1, 9, 0, 10, 2 * QUARTER); // after them
        AddHairpin(2, 4, QUARTER, 5, 0);      // ends in them
    }
    ASSERT_TRUE(MarkFaults().empty());
    const std::string before = ScoreBuilder::Dump();
    ASSERT_TRUE(RunMassEdit(kEditCaption,
                            [] { return RemoveMeasures(ScoreRegion(1, 5, 0, 2, 7, kEndOfMeasure), nullptr, false); }));
    EXPECT_EQ(ShapesNow(), (std::vector<ShapeEnds>{{1, 2, 6, Tone(1, 2, 0), Tone(1, 9, 3)},
                                                   {1, 5, 6, Tone(1, 8, 0), Tone(1, 9, 3)},
                                                   {1, 6, 7, -1, -1},
                                                   {2, 3, 6, -1, -1}}));
    EXPECT_EQ(MarkFaults(), std::vector<std::string>{});
    const std::string after = ScoreBuilder::Dump();

    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), before) << "undo brings the shapes back";
    RedoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), after);
}

TEST_F(MeasureEdgesTest, APartialRegionTakesTheShapesOfItsClearedNotes) {
    BuildScore(8, 1);
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        AddSlur(1, 4, 0, 4, 1);          // before the cut
        AddSlur(1, 4, 3, 7, 0);          // from a cleared note
        AddHairpin(1, 2, 0, 7, QUARTER); // across the removed measure
        AddHairpin(1, 5, 0, 5, QUARTER); // in the removed measure
    }
    ASSERT_TRUE(RunMassEdit(kEditCaption, [] {
        return RemoveMeasures(ScoreRegion(1, 4, 2 * QUARTER, 1, 6, 2 * QUARTER - 1), nullptr, false);
    }));
    EXPECT_EQ(ShapesNow(), (std::vector<ShapeEnds>{{1, 2, 6, -1, -1}, {1, 4, 4, Tone(1, 4, 0), Tone(1, 4, 1)}}));
    EXPECT_EQ(MarkFaults(), std::vector<std::string>{});
}

} // namespace insert_delete_measures_test
