// Smart find: passages of the score with the rhythm of the selection (a note tied on counting with it, a final
// rest matching any rest), the selection itself never among them, and the markings of the selection applied to a
// passage found as one undoable edit; the check boxes are remembered once markings were applied.

#include "Scv/DataChecks/SmartFindDialog.h"

#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/File/Undo/UndoTransactions.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Larger than any position in a measure, so a region that ends here takes in its last measure
// completely.
constexpr int32_t kWholeMeasure = 0x7FFFFFFF;

EntrySpec TiedQuarter() {
    return WithNoteFlags(Note(QUARTER), NoteFlag::TiedNext);
}

SCVREGION ScoreRegion(int16_t firstSlot, int16_t firstMeasure, int32_t from, int16_t lastSlot, int16_t lastMeasure,
                      int32_t to) {
    SCVREGION region{};
    region.start = {kScoreIUList, firstSlot, firstMeasure, from};
    region.end = {kScoreIUList, lastSlot, lastMeasure, to};
    return region;
}

SCVREGION Measure(int16_t measure) {
    return ScoreRegion(1, measure, 0, 1, measure, kWholeMeasure);
}

// The measures of the matches found from the start of measure 1 until the search finishes.
std::vector<int> MatchedMeasures(CSmartFindDlg& find) {
    // FindNext returns false both at the end of the search and on a failure. The error flag tells
    // the two apart, so it is checked once the loop is over.
    std::vector<int> measures;
    bool error = false;
    while (find.FindNext(error))
        measures.push_back(find.GetMatch().start.meas);
    EXPECT_FALSE(error);
    return measures;
}

// The search runs over measures 1-4 of staff 1.
const SCVREGION kSearch = ScoreRegion(1, 1, 0, 1, 4, kWholeMeasure);

using SmartFindTest = ScoreTest;

TEST_F(SmartFindTest, PassagesWithTheRhythmOfTheSelectionAreFoundButNotTheSelection) {
    ScoreBuilder()
        .Measures(4)
        .Staff(1)
        .Layer(1, 1, 0, {Note(HALF), Note(QUARTER), Note(QUARTER)})
        .Layer(1, 2, 0, {TiedQuarter(), Note(QUARTER), Note(QUARTER), Note(QUARTER)})
        .Layer(1, 3, 0, {Note(HALF), Note(QUARTER), Rest(QUARTER)})
        .Layer(1, 4, 0, {Note(QUARTER), Note(QUARTER), Note(HALF)});
    CSmartFindDlg find(Measure(1), kSearch);
    // The handlers are called directly and no window is opened. The selection is read here, which
    // is why this call comes before any count or search.
    find.OnInitDialog(nullptr);
    EXPECT_EQ(find.GetSourceCount(), 3);
    // Measure 2 sounds as half, quarter, quarter once its tie is counted. Measure 3 has a rest
    // where the selection has a note, measure 4 has the half note last, and measure 1 is the
    // selection itself.
    EXPECT_EQ(MatchedMeasures(find), std::vector<int>{2}) << "a half note matches two tied quarters";
    // The last match can still be read after the search has run out. It ends after four quarters,
    // at the end of the measure.
    const int32_t end = find.GetMatch().end.duraPos;
    EXPECT_EQ(end, WHOLE);
}

TEST_F(SmartFindTest, ASelectionEndingInARestMatchesAFinalRestOfAnyLength) {
    ScoreBuilder()
        .Measures(4)
        .Staff(1)
        .Layer(1, 1, 0, {Note(QUARTER), Note(QUARTER), Rest(HALF)})
        .Layer(1, 2, 0, {Note(QUARTER), Note(QUARTER), Rest(QUARTER)})
        .Layer(1, 3, 0, {Note(QUARTER), Note(QUARTER), Note(HALF)})
        .Layer(1, 4, 0, {Note(QUARTER), Note(QUARTER), Rest(QUARTER), Rest(QUARTER)});
    CSmartFindDlg find(Measure(1), kSearch);
    find.OnInitDialog(nullptr);
    // Measure 3 drops out because it ends in a note. Measure 4 counts although its silence is
    // split into two quarter rests.
    EXPECT_EQ(MatchedMeasures(find), (std::vector<int>{2, 4}));
}

TEST_F(SmartFindTest, TheSelectionsMarkingsAreAppliedToAPassageFoundAsOneStep) {
    const std::vector<EntrySpec> music = {Note(QUARTER), Note(QUARTER), Note(HALF)};
    ScoreBuilder().Measures(2).Staff(1).Layer(1, 1, 0, music).Layer(1, 2, 0, music);
    const TGRAF source = LoadedLayer(1, 1, 0);
    const int32_t first = source.GetEntry(0)->entnum, second = source.GetEntry(1)->entnum;
    ArticAssign accent;
    accent.def = 1;
    ASSERT_GE(AppendArticulationAssign(first, accent), 0);
    // The count is taken from the source and not assumed to be 1, so the passage is compared with
    // whatever one accent is stored as.
    const int oneAccent = CountEntryDetailIncis(DetailTag::ArticAssign, first);
    ASSERT_NE(SmartShape::AddSlurBetween({1, 1, first, 0}, {1, 1, second, 0}, 0), 0);

    CSmartFindDlg find(Measure(1), kSearch);
    find.OnInitDialog(nullptr);
    bool error = false;
    ASSERT_TRUE(find.FindNext(error));
    // Taken after the accent and the slur are in place, so that only the step made by applying is
    // counted.
    const uint32_t before = GetLastUndoStepNumber();
    ASSERT_TRUE(find.ApplyToMatch());
    EXPECT_EQ(GetLastUndoStepNumber(), before + 1);

    const TGRAF target = LoadedLayer(1, 2, 0);
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::ArticAssign, target.GetEntry(0)->entnum), oneAccent);
    // The record alone is not enough: the note must also carry the flag that says it has
    // articulations.
    EXPECT_TRUE(target.GetEntry(0)->ef & EntryFlag::Articulations);
    SmartShape copy;
    // The slur added above is the first shape of the score, so its copy is number 2. The copy has
    // to join the notes of the passage and not those of the selection.
    ASSERT_TRUE(copy.Load(2));
    const int32_t start = copy.startTerm.entryOrPos, end = copy.endTerm.entryOrPos;
    EXPECT_EQ(start, target.GetEntry(0)->entnum);
    EXPECT_EQ(end, target.GetEntry(1)->entnum);

    // Applied again with Replace, the passage keeps one accent and one slur.
    find.SetOption(SmartFindOption::Replace, true);
    // The match is still the same one, so this call meets its own earlier result. Without Replace,
    // the markings would be added to those already there.
    ASSERT_TRUE(find.ApplyToMatch());
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::ArticAssign, target.GetEntry(0)->entnum), oneAccent);
    EXPECT_EQ(CountEntryMarks(target.GetEntry(0)->entnum), 1);
}

TEST_F(SmartFindTest, TheCheckBoxesAreRememberedOnlyAfterMarkingsWereApplied) {
    const std::vector<EntrySpec> music = {Note(HALF), Note(HALF)};
    ScoreBuilder().Measures(2).Staff(1).Layer(1, 1, 0, music).Layer(1, 2, 0, music);
    constexpr uint32_t kAll = 0xFFFFFFFF;
    // The test needs all the boxes on at the start, or the single bit cleared at the end would
    // prove nothing.
    ASSERT_EQ(GetSmartFindFlags(), kAll);
    {
        // The first dialog lives only in this block and is gone before the second is made, so the
        // second has to get its boxes from the remembered flags.
        CSmartFindDlg find(Measure(1), kSearch);
        find.OnInitDialog(nullptr);
        find.SetOption(SmartFindOption::Articulations, false);
        find.OnCancel();
        EXPECT_EQ(GetSmartFindFlags(), kAll);
    }
    CSmartFindDlg find(Measure(1), kSearch);
    find.OnInitDialog(nullptr);
    EXPECT_TRUE(find.GetOption(SmartFindOption::Articulations));
    find.SetOption(SmartFindOption::Articulations, false);
    bool error = false;
    ASSERT_TRUE(find.FindNext(error));
    ASSERT_TRUE(find.ApplyToMatch());
    // The dialog is left by Cancel both times. What differs is that markings were applied before
    // this one, and so the flags are kept, with just the one bit cleared.
    find.OnCancel();
    EXPECT_EQ(GetSmartFindFlags(), kAll & ~SmartFindDialog::kBoxFlags[SmartFindOption::Articulations]);
}

} // namespace
