// How rebarring pours music into measures: what spills over gets measures of its own in front of the music that
// follows, a whole rest stays a whole-measure rest, empty measures keep their length only when asked, the region's
// end follows the options, expressions and chord symbols keep their place in time, and slurs follow their notes.
#include "Scv/MeasureEdits/Rebarring.h"

#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Scv/MeasureEdits/RebarBeatObjects.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rebar_pouring_test {

void SetMeter(int16_t first, int16_t last, int16_t beats) {
    TimeSig ts;
    ts.Set(beats, QUARTER, false, false);
    for (int16_t m = first; m <= last; ++m) {
        MSPEC spec(m);
        spec.SetTimeSig(ts);
        ASSERT_TRUE(spec.Save());
    }
}

SCVREGION Measures(int16_t first, int16_t last) {
    SCVREGION region{};
    region.start = {kScoreIUList, 1, first, 0};
    region.end = {kScoreIUList, 1, last, kEndOfMeasure};
    return region;
}

std::vector<EntrySpec> Quarters(int16_t from) {
    return {Note(QUARTER, {from}), Note(QUARTER, {static_cast<int16_t>(from + 1)}),
            Note(QUARTER, {static_cast<int16_t>(from + 2)}), Note(QUARTER, {static_cast<int16_t>(from + 3)})};
}

// The measure's layer 1 as "tone/duration" words, rests as "r/duration".
std::string Layer(int16_t measure) {
    const TGRAF graph = LoadedLayer(1, measure, 0);
    std::string text;
    for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i) {
        const TENTRY& e = graph.entries[i];
        text += (text.empty() ? "" : " ") + (e.IsNote() ? std::to_string(e.notes[0].tcd) : std::string("r")) + "/" +
                std::to_string(e.dura);
    }
    return text;
}

class RebarPouringTest : public ScoreTest {};

TEST_F(RebarPouringTest, SpilledMusicGetsMeasuresInFrontOfTheMusicThatFollows) {
    ScoreBuilder()
        .Measures(3)
        .Staff(1)
        .Layer(1, 1, 0, Quarters(10))
        .Layer(1, 2, 0, Quarters(20))
        .Layer(1, 3, 0, Quarters(30));
    SetMeter(1, 2, 3);
    SCVREGION region = Measures(1, 2);
    // The caller turned regrouping off: the measures made for the spill are regrouped all the same.
    RebarSwitches switches;
    switches.regroupRests = false;
    ASSERT_TRUE(RebarRegion(region, kRebarToRegionEnd, switches));
    EXPECT_EQ(region.end.meas, 3);
    ASSERT_EQ(MSPEC::CountMeasures(), 4);
    EXPECT_EQ(Layer(1), "10/1024 11/1024 12/1024");
    EXPECT_EQ(Layer(2), "13/1024 20/1024 21/1024");
    // The new measure copies its neighbour's three-four; the last quarter of its beats is a filler rest.
    EXPECT_EQ(Layer(3), "22/1024 23/1024 r/1024");
    EXPECT_EQ(Layer(4), "30/1024 31/1024 32/1024 33/1024");
}

TEST_F(RebarPouringTest, AWholeRestStaysOneWholeMeasureRestInAShorterMeasure) {
    ScoreBuilder().Measures(2).Staff(1).Layer(1, 1, 0, {Rest(WHOLE)}).Layer(1, 2, 0, Quarters(20));
    SetMeter(1, 2, 3);
    SCVREGION region = Measures(1, 2);
    RebarSwitches switches;
    switches.wholeRests = true;
    ASSERT_TRUE(RebarRegion(region, 0, switches));
    EXPECT_EQ(Layer(1), "r/4096");
    EXPECT_EQ(Layer(2), "20/1024 21/1024 22/1024");
}

TEST_F(RebarPouringTest, EmptyMeasuresInTheRegionKeepTheirLengthOnlyWhenAsked) {
    struct Case {
        bool fill;
        const char* second;
        const char* third;
    };
    // A measure of rests alone is left empty: it shows one measure rest.
    for (const Case& c :
         {Case{false, "30/1024 31/1024 32/1024 33/1024", ""}, Case{true, "", "30/1024 31/1024 32/1024 33/1024"}}) {
        SCOPED_TRACE(c.fill);
        SetUp();
        ScoreBuilder().Measures(3).Staff(1).Layer(1, 1, 0, Quarters(10)).Layer(1, 3, 0, Quarters(30));
        SCVREGION region = Measures(1, 3);
        RebarSwitches switches;
        switches.fillEmptyInRegion = c.fill;
        ASSERT_TRUE(RebarRegion(region, 0, switches));
        EXPECT_EQ(Layer(1), "10/1024 11/1024 12/1024 13/1024");
        EXPECT_EQ(Layer(2), c.second);
        EXPECT_EQ(Layer(3), c.third);
    }
}

TEST_F(RebarPouringTest, TheOptionsEndTheRegionAtAMeterChangeOrAClosingBarline) {
    struct Case {
        const char* name;
        uint16_t options;
        int16_t end;
    };
    const Case cases[] = {{"to the last measure", 0, 6},
                          {"to the region's end", RebarOption::ToRegionEnd, 3},
                          {"before the meter change", RebarOption::StopAtTimeChange, 4},
                          {"at the double barline", RebarOption::StopAtBarline, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ScoreBuilder().Measures(6).Staff(1);
        SetMeter(5, 6, 3);
        MSPEC second(2);
        second.meflag = static_cast<uint16_t>((second.meflag & ~0x00F0) | 0x0020);
        ASSERT_TRUE(second.Save());
        SCVREGION region = Measures(1, 3);
        region.start.duraPos = 512;
        ExtendRebarRegion(region, c.options);
        const int32_t start = region.start.duraPos, end = region.end.duraPos;
        const int16_t last = region.end.meas;
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, kEndOfMeasure);
        EXPECT_EQ(last, c.end);
    }
}

ScoreExpressionRecord ExpressionAt(int32_t position) {
    ScoreExpressionRecord record;
    record.dynumber = 1;
    record.staffAssign = 1;
    record.horzMdurOffLo = static_cast<uint16_t>(position);
    return record;
}

// Each measure's expressions as their offsets.
std::vector<std::vector<int32_t>> ExpressionOffsets() {
    std::vector<std::vector<int32_t>> offsets;
    for (int16_t m = 1; m <= MSPEC::CountMeasures(); ++m) {
        offsets.emplace_back();
        for (int i = 0; i < CountMeasureExpressions(m); ++i) {
            ScoreExpressionRecord record;
            EXPECT_TRUE(LoadMeasureExpression(m, i, record));
            offsets.back().push_back(record.GetPosition());
        }
    }
    return offsets;
}

TEST_F(RebarPouringTest, ExpressionsKeepTheirAbsolutePositionInTheMeasuresOfTheirTime) {
    ScoreBuilder().Measures(3, 3).Staff(1);
    ASSERT_GE(AppendMeasureExpression(1, ExpressionAt(3500)), 0);
    ASSERT_GE(AppendMeasureExpression(1, ExpressionAt(200)), 0);
    BeatObjectList list;
    GatherBeatObjects(list, Measures(1, 3));
    PlaceBeatObjects(list, Measures(1, 3));
    EXPECT_EQ(ExpressionOffsets(), (std::vector<std::vector<int32_t>>{{200}, {428}, {}}));
    EXPECT_TRUE(MSPEC(2).meflag & MeasureFlag::HasExpressions);
}

TEST_F(RebarPouringTest, ItemsGatheredBeforeAMeterChangeGoIntoTheNewMeasures) {
    ScoreBuilder().Measures(3).Staff(1);
    ASSERT_GE(AppendMeasureExpression(2, ExpressionAt(200)), 0);
    ASSERT_GE(AppendMeasureExpression(2, ExpressionAt(3000)), 0);
    ChordAssign chord;
    chord.horzEdu = 3000;
    ASSERT_GE(AppendDetailIncis(DetailTag::ChordAssign, 1, 2, ChordAssign::kIncis, &chord), 0);
    BeatObjectList list;
    GatherBeatObjects(list, Measures(1, 3));
    SetMeter(1, 3, 3);
    PlaceBeatObjects(list, Measures(1, 3));
    EXPECT_EQ(ExpressionOffsets(), (std::vector<std::vector<int32_t>>{{}, {1224}, {952}}));
    EXPECT_TRUE(LoadStaffMeasureChords(1, 2).empty());
    const std::vector<ChordAssign> moved = LoadStaffMeasureChords(1, 3);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].horzEdu, 952);
}

// Longer measures take the first expression of measure 2 back into measure 1; the one after it, numbered one lower
// in measure 2 from then on, still takes its new offset there.
TEST_F(RebarPouringTest, AnItemLeavingItsMeasureLeavesTheNextOneOfItFoundByItsNewIndex) {
    ScoreBuilder().Measures(3, 3).Staff(1);
    ASSERT_GE(AppendMeasureExpression(2, ExpressionAt(0)), 0);
    ASSERT_GE(AppendMeasureExpression(2, ExpressionAt(2000)), 0);
    BeatObjectList list;
    GatherBeatObjects(list, Measures(1, 3));
    SetMeter(1, 3, 4);
    PlaceBeatObjects(list, Measures(1, 3));
    EXPECT_EQ(ExpressionOffsets(), (std::vector<std::vector<int32_t>>{{3072}, {976}, {}}));
    EXPECT_TRUE(MSPEC(1).meflag & MeasureFlag::HasExpressions);
    EXPECT_TRUE(MSPEC(2).meflag & MeasureFlag::HasExpressions);
}

TEST_F(RebarPouringTest, ASlurFollowsItsNotesIntoTheirNewMeasures) {
    ScoreBuilder()
        .Measures(4)
        .Staff(1)
        .Layer(1, 1, 0, Quarters(10))
        .Layer(1, 2, 0, Quarters(20))
        .Layer(1, 3, 0, Quarters(30));
    const TGRAF second = LoadedLayer(1, 2, 0), third = LoadedLayer(1, 3, 0);
    SmartShape slur;
    slur.flags = SmartShapeFlag::TypeValid | SmartShapeFlag::EntryBased;
    slur.startTerm.staff = slur.endTerm.staff = 1;
    slur.startTerm.measure = 2;
    slur.startTerm.entryOrPos = second.entries[3].entnum;
    slur.endTerm.measure = 3;
    slur.endTerm.entryOrPos = third.entries[3].entnum;
    const int16_t id = SmartShape::GetFreeId();
    ASSERT_TRUE(slur.Save(id));
    ASSERT_TRUE(AppendEntryMark(id, slur.startTerm.entryOrPos));
    ASSERT_TRUE(AppendEntryMark(id, slur.endTerm.entryOrPos));
    ASSERT_TRUE(AppendMeasMark(SmartShapeMeasMark{id, 0, {}}, 2));
    ASSERT_TRUE(AppendMeasMark(SmartShapeMeasMark{id, 0, {}}, 3));
    SetMeter(1, 4, 3);
    SCVREGION region = Measures(1, 4);
    ASSERT_TRUE(RebarRegion(region, 0, RebarSwitches{}));
    SmartShape moved;
    ASSERT_TRUE(moved.Load(id));
    // The last quarter of old measure 2 lies at 7168, in the new third measure; that of old measure 3 at 11264, in
    // the fourth.
    EXPECT_EQ(moved.startTerm.measure, 3);
    EXPECT_EQ(moved.endTerm.measure, 4);
    EXPECT_LT(FindMeasMark(id, 2), 0);
    EXPECT_GE(FindMeasMark(id, 3), 0);
    EXPECT_GE(FindMeasMark(id, 4), 0);
}

TEST_F(RebarPouringTest, FillingWithRestsCompletesShortLayersAsOneUndoStepAndTheRestsCanGoAgain) {
    ScoreBuilder()
        .Measures(3)
        .Staff(1)
        .Layer(1, 1, 0, {Note(QUARTER, {10}), Note(QUARTER, {11})})
        .Layer(1, 3, 0, Quarters(30));
    const std::string before = ScoreBuilder::Dump();
    ASSERT_TRUE(FillMeasuresWithRests(Measures(1, 3), false));
    EXPECT_EQ(Layer(1), "10/1024 11/1024 r/2048");
    EXPECT_EQ(Layer(2), "") << "a layer without music is filled only on request";
    EXPECT_EQ(Layer(3), "30/1024 31/1024 32/1024 33/1024");
    ASSERT_TRUE(UndoToStep(0));
    EXPECT_EQ(ScoreBuilder::Dump(), before);
    ASSERT_TRUE(RedoToStep(0));
    // The rests that filled the layer carry the padding mark: removing that mark takes them out again.
    EXPECT_TRUE(RemoveRegionFillerRests(Measures(1, 1), FillerMark::Padding));
    EXPECT_EQ(Layer(1), "10/1024 11/1024");
    EXPECT_FALSE(FillMeasuresWithRests(Measures(3, 3), false)) << "a full measure needs nothing";
}

// The room of a measure's layer: the measure less its music, the least of the staves; below 0 in an overfull frame,
// a pickup's own length where the measure is a pickup.
TEST_F(RebarPouringTest, TheRoomOfALayerIsWhatItsMeasureHasLeft) {
    ScoreBuilder()
        .Measures(3)
        .Staff(1)
        .Staff(2)
        .Layer(1, 1, 0, {Note(QUARTER, {10})})
        .Layer(2, 1, 0, {Note(HALF, {20})})
        .Layer(1, 2, 0, {Note(WHOLE, {21}), Note(QUARTER, {22})})
        .Layer(1, 3, 0, Quarters(30));
    SCVREGION both = Measures(1, 1);
    both.end.iuSlot = 2;
    EXPECT_EQ(RegionLayerRoom(Measures(1, 1), 0), 3 * QUARTER);
    EXPECT_EQ(RegionLayerRoom(both, 0), HALF) << "the fuller staff decides";
    EXPECT_EQ(RegionLayerRoom(both, 1), WHOLE) << "an empty layer has the whole measure";
    EXPECT_EQ(RegionLayerRoom(Measures(2, 2), 0), -QUARTER);
    EXPECT_EQ(RegionLayerRoom(Measures(3, 3), 0), 0);
    SetPickupValueRaw(HALF);
    EXPECT_EQ(RegionLayerRoom(both, 0), 0);
}

} // namespace rebar_pouring_test
