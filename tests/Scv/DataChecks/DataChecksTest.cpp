// The data checks over small scores: tempo changes kept in order of position within each measure, an entry chain
// whose links disagree repaired, an entry without the valid flag removed with its neighbours joined, frames that
// run into another frame's entries deleted, names and texts of missing or empty text blocks cleared (also after the
// text tool deleted a text), duplicate markings merged, and the report's counts in their order.

#include "Scv/DataChecks/DataChecks.h"
#include "Scv/DataChecks/StructureChecks.h"
#include "Scv/MeasureEdits/Pickup.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/DocumentRecordChecks.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Scv/TextTool/TextTool.h"
#include "Scv/Views/ScvRegion.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace data_checks_test {

// Damages a small, sound score in a chosen way, runs a data check or clean-up on it, and compares
// the returned counts and the records left in the store. Many tests run the check again to show
// that one pass was enough. The Check helper joins two passes: the walk of the entry chains fills
// a list of marks by entry number, and the frame pass is handed those marks, so the chain walk has
// to come first. kC5 is the pitch of the filler notes.
constexpr int16_t kC5 = 7 * 16;

class DataChecksTest : public ScoreTest {
protected:
    // Two measures of four quarter notes give eight entries in one staff and layer; the counts of
    // 8 and the indexes into Entries below rest on this.
    void SetUp() override {
        ScoreTest::SetUp();
        builder.Measures(2).Staff(1);
        for (int16_t m = 1; m <= 2; ++m)
            builder.Layer(1, m, 0,
                          {Note(QUARTER, {kC5}), Note(QUARTER, {kC5}), Note(QUARTER, {kC5}), Note(QUARTER, {kC5})});
    }
    // Asks the store for the entry after 0, then after each one found, until none is left. It does
    // not go through the frames, so entries left behind by a deleted frame would still be counted.
    static std::vector<int32_t> Entries() {
        std::vector<int32_t> numbers;
        for (int32_t n = GetNextEntryNumber(0); n > 0; n = GetNextEntryNumber(n))
            numbers.push_back(n);
        return numbers;
    }
    // Puts the position in the first bytes and leaves the rest zero. Nothing here sorts or
    // compares, which lets a test store changes out of order, also for measures beyond the two of
    // the score.
    static void AppendTempo(uint16_t measure, int32_t position) {
        unsigned char change[kOtherInciSize] = {};
        std::memcpy(change, &position, sizeof position);
        AppendOtherInci(OtherTag::TempoChange, measure, change);
    }
    static int Tempos(uint16_t measure) { return CountOtherIncis(OtherTag::TempoChange, measure); }
    static DataCheckResults Check() {
        DataCheckResults results;
        // Indexed by entry number, so it needs one slot more than the highest number in the store,
        // which the search back from 0x7FFFFFFF gives.
        std::vector<bool> visited(static_cast<size_t>(GetPreviousEntryNumber(0x7FFFFFFF)) + 1, false);
        results.CheckEntryChains(visited);
        // Copied after the chain walk, so both lists enter the frame pass with the same marks and
        // a change to one does not show in the other.
        std::vector<bool> mirrorFree = visited;
        CheckFrames(mirrorFree, results, visited);
        return results;
    }
    ScoreBuilder builder;
};

TEST_F(DataChecksTest, TempoChangesStayInOrderOfTheirPositions) {
    EXPECT_EQ(DoTempoDataCheck(), 0);
    AppendTempo(1, 0);
    AppendTempo(1, 5);
    EXPECT_EQ(DoTempoDataCheck(), 0);
    // Measure 1 now holds 0, 5, 1, 2. The order breaks at 1, so that change and the 2 after it go,
    // leaving 0 and 5.
    AppendTempo(1, 1);
    AppendTempo(1, 2);
    EXPECT_EQ(DoTempoDataCheck(), 2);
    EXPECT_EQ(Tempos(1), 2);
    for (int32_t p : {0, 2, 4})
        AppendTempo(2, p);
    EXPECT_EQ(DoTempoDataCheck(), 0);
    AppendTempo(1, 0);
    EXPECT_EQ(DoTempoDataCheck(), 1);
    // Measure 1 becomes 0, 5, 1 and loses the 1; measure 2 becomes 0, 2, 4, 2, 4 and loses the
    // last two: 1 + 2 = 3.
    AppendTempo(1, 1);
    AppendTempo(2, 2);
    AppendTempo(2, 4);
    EXPECT_EQ(DoTempoDataCheck(), 3);
    EXPECT_EQ(Tempos(1), 2);
    EXPECT_EQ(Tempos(2), 3);
    EXPECT_EQ(DoTempoDataCheck(), 0);
    EXPECT_TRUE(TempoDef::CheckTempoOrder(1) && TempoDef::CheckTempoOrder(2));
    // Equal positions: the second and every later change of the measure go; a first change at -1 goes too.
    for (int32_t p : {0, 3, 3, 7})
        AppendTempo(4, p);
    AppendTempo(5, -1);
    EXPECT_FALSE(TempoDef::CheckTempoOrder(4));
    // Measure 4 loses its second 3 and the 7, which is larger but comes after the break; measure 5
    // loses its -1: 2 + 1 = 3.
    EXPECT_EQ(DoTempoDataCheck(), 3);
    EXPECT_EQ(Tempos(4), 2);
    EXPECT_EQ(Tempos(5), 0);
    EXPECT_TRUE(TempoDef::CheckTempoOrder(4));
    uint16_t measure = 0;
    int16_t inci = 0;
    std::vector<std::pair<uint16_t, int16_t>> walked;
    // GetNext moves both arguments on to the next stored change; measures 3 and 5 hold none and
    // are passed over.
    while (TempoDef::GetNext(measure, inci))
        walked.emplace_back(measure, inci);
    EXPECT_EQ(walked,
              (std::vector<std::pair<uint16_t, int16_t>>{{1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}, {4, 0}, {4, 1}}));
}

TEST_F(DataChecksTest, ASoundScoreHasNothingToRepair) {
    const DataCheckResults results = Check();
    EXPECT_FALSE(results.AnythingFound());
    EXPECT_EQ(Entries().size(), 8u);
}

// A pickup's frames start inside their measure: a start incident before the run.
TEST_F(DataChecksTest, APickupsMusicSurvivesTheFileCheck) {
    SetPickupValue(QUARTER);
    const auto layer = [] {
        TGRAF graph = LoadedLayer(1, 1, 0);
        std::vector<std::pair<int32_t, int32_t>> shown;
        for (int i = 0; i < graph.GetEntryCount(); ++i)
            shown.push_back({graph.GetEntry(i)->elldur, graph.GetEntry(i)->entnum});
        return shown;
    };
    const auto before = layer();
    // With a quarter pickup the layer shows one entry, though four notes were stored in the
    // measure. A check that took the start incident for damage would change this list.
    ASSERT_EQ(before.size(), 1u);
    const std::vector<int32_t> entries = Entries();
    EXPECT_TRUE(RunFileMaintenanceCheck(u"pickup", false, false)) << "nothing to repair";
    EXPECT_EQ(Entries(), entries);
    EXPECT_EQ(layer(), before);
    EXPECT_EQ(GetMeasureStartPos(1), WHOLE - QUARTER);
}

// The merge of the import's clean-up: duplicates give way to the first of their kind, except those whose metatools
// differ, which the clean-up keeps apart.
TEST_F(DataChecksTest, DuplicateMarkingsMergeUnlessTheirMetatoolsDiffer) {
    // The definitions become 1 p, 2 mf, 3 p and 4 mf. The p pair gets no metatools; the mf pair
    // gets '1' and '2' below, the difference that keeps it apart.
    for (const char16_t* text : {u"p", u"mf", u"p", u"mf"})
        AddTextExpression(text);
    ASSERT_TRUE(METADYNAM(2, METADYNAM::kTextExpression).Save('1'));
    ASSERT_TRUE(METADYNAM(4, METADYNAM::kTextExpression).Save('2'));
    AssignMeasureExpression(2, 1, 3);
    ArticDef accent;
    accent.SetMainChar('>');
    ASSERT_TRUE(accent.Save(1));
    ASSERT_TRUE(accent.Save(2));
    DataCheckOptions options;
    options.mergeFirstArgument = options.mergeTextExpressions = options.mergeShapeExpressions = 1;
    options.mergeArticulations = 1;
    RunDataCheck(options, nullptr);
    // Once 3 has merged into 1, definition 4 moves down into the gap: number 3 is now the second
    // mf and number 4 is free. The assignment that named 3 has to name 1, or it would turn from p
    // into mf.
    EXPECT_TRUE(OtherInciExists(OtherTag::TextExprDef, 3, 0)) << "the second mf, its metatool its own, stays";
    EXPECT_FALSE(OtherInciExists(OtherTag::TextExprDef, 4, 0)) << "the second p went";
    EXPECT_EQ(ScoreExpression::Fetch(2, 0).dynumber, 1);
    METADYNAM meta;
    ASSERT_TRUE(meta.Load('2'));
    EXPECT_EQ(meta.expression, 3) << "the second mf's metatool follows it down";
    EXPECT_TRUE(ArticDefExists(1));
    EXPECT_FALSE(ArticDefExists(2));
}

// An import's clean-up, after a MIDI file and after the setup wizard alike, drops the show-staff lists of repeat
// items that named the staves of the score before it; the music stays.
TEST_F(DataChecksTest, TheImportCleanUpDropsTheRepeatStaffLists) {
    const int16_t tags[] = {OtherTag::RepeatStaffListName, OtherTag::RepeatStaffList1, OtherTag::RepeatStaffList2,
                            OtherTag::RepeatStaffList3, OtherTag::RepeatStaffList4};
    for (const bool perMeasure : {true, false}) {
        const unsigned char list[kOtherInciSize] = {1, 0, 2, 0};
        // Lists 1 and 3 leave a gap at 2, so a clean-up that stopped at the first absent number
        // would leave list 3 behind.
        for (int16_t tag : tags)
            for (uint16_t cmper : {uint16_t{1}, uint16_t{3}})
                ASSERT_GE(AppendOtherInci(tag, cmper, list), 0);
        const std::vector<int32_t> entries = Entries();
        CleanUpImportedScore(perMeasure);
        for (int16_t tag : tags)
            for (uint16_t cmper : {uint16_t{1}, uint16_t{3}})
                EXPECT_FALSE(OtherInciExists(tag, cmper, 0)) << "tag " << tag << " list " << cmper;
        EXPECT_EQ(Entries(), entries) << (perMeasure ? "after a MIDI file" : "after the wizard");
    }
}

// After a MIDI file each measure's record says again what the measure holds; the linked parts and the extra views'
// staff lists that named the old staves go; the score's own staves and music stay. After the setup wizard the
// special staff of the score's special list keeps its place.
TEST_F(DataChecksTest, TheImportCleanUpBringsMeasuresPartsAndListsUpToDate) {
    for (const bool perMeasure : {true, false}) {
        // Measure 2 is marked as having expressions while it has none. Only the clean-up that goes
        // through the measures clears the mark; the other leaves it set.
        MSPEC stale(2);
        stale.meflag |= MeasureFlag::HasExpressions;
        ASSERT_TRUE(stale.Save(2));
        SVPartDefinition part;
        ASSERT_TRUE(part.CreateNewPart());
        CopyIUListKeep(kFirstExtraIUList, kScoreIUList);
        ASSERT_TRUE(IUListExists(kFirstExtraIUList));
        const std::vector<int32_t> entries = Entries();
        const int staves = CountInstruments(kScoreIUList, kIUPlainStaff);
        const int specials = IULIST(kFirstSpecialIUList).GetSize();
        CleanUpImportedScore(perMeasure);
        const char* after = perMeasure ? "after a MIDI file" : "after the wizard";
        EXPECT_EQ(MSPEC(2).meflag & MeasureFlag::HasExpressions, perMeasure ? 0 : MeasureFlag::HasExpressions) << after;
        EXPECT_FALSE(SVPartDefinition::PartExists(part.partId)) << after;
        EXPECT_FALSE(IUListExists(kFirstExtraIUList)) << after;
        EXPECT_EQ(CountInstruments(kScoreIUList, kIUPlainStaff), staves) << after;
        EXPECT_EQ(IULIST(kFirstSpecialIUList).GetSize(), specials) << after;
        EXPECT_EQ(Entries(), entries) << after;
        // Clears the planted flag, which the wizard's pass leaves set, so that no pass hands it
        // on.
        stale.Load(2);
        stale.meflag &= static_cast<uint16_t>(~MeasureFlag::HasExpressions);
        stale.Save(2);
    }
}

// The measure expressions of a category with a staff list follow it: a copy on each listed staff.
// The measure expressions of a category whose staff list names the staff in the score only are hidden in the parts;
// asked for shape expressions only, a text expression stays as it was.
TEST_F(DataChecksTest, RegionStaffListsMarkWhereTheirExpressionsShow) {
    ShowStaffList list(SL_TYPE_CATEGORY);
    // Staff 1 goes on the score's list alone; that the parts' list stays empty is what later hides
    // the expression in the parts.
    list.lists[ShowStaffList::kScoreList].Append(1);
    ASSERT_EQ(list.Save(2), 2);
    const int16_t id = AddTextExpression(u"Allegro");
    ASSERT_GE(AssignMeasureExpression(2, 1, id), 0);
    ScoreExpression assignment = ScoreExpression::Fetch(2, 0);
    assignment.staffList = 2;
    assignment.staffGroup = 1;
    assignment.Save(2, 0, false);
    ScvRegion whole;
    whole.SetFullDocument(static_cast<int16_t>(kScoreIUList), false);
    // This refresh asks for shape expressions and must pass over the text expression; the next
    // takes all kinds and sets the flag. The count is still 1 afterwards: the assignment is marked
    // in place and no copy is added.
    RefreshRegionStaffLists(whole.region, kShapeExpressionStaffLists);
    EXPECT_EQ(ScoreExpression::Fetch(2, 0).flag & ScoreExpressionFlag::HiddenInParts, 0);
    RefreshRegionStaffLists(whole.region, kAllRegionStaffLists);
    ASSERT_EQ(ScoreExpression::Count(2), 1);
    EXPECT_EQ(ScoreExpression::Fetch(2, 0).flag & ScoreExpressionFlag::HiddenInParts,
              ScoreExpressionFlag::HiddenInParts);
}

TEST_F(DataChecksTest, LinksThatDisagreeAreRepairedAndTheMusicStays) {
    const std::vector<int32_t> e = Entries();
    ASSERT_EQ(e.size(), 8u);
    ENTRYREC third, last;
    ASSERT_TRUE(LoadEntry(e[2], third));
    // The third entry now points back past the second, which still points on to it. The last
    // entry's next is set 1000 above its own number, where nothing is stored. Each is one bad
    // link, hence the 2 repairs.
    third.previous = e[0];
    SaveEntry(third);
    ASSERT_TRUE(LoadEntry(e.back(), last));
    last.next = e.back() + 1000;
    SaveEntry(last);
    const DataCheckResults results = Check();
    EXPECT_EQ(results.entryLinksRepaired, 2);
    EXPECT_EQ(results.entriesRemoved, 0);
    EXPECT_EQ(results.framesRepaired, 0);
    ASSERT_TRUE(LoadEntry(e[2], third));
    EXPECT_EQ(third.previous, e[1]);
    ASSERT_TRUE(LoadEntry(e.back(), last));
    EXPECT_EQ(last.next, 0);
    EXPECT_FALSE(Check().AnythingFound()) << "a second check finds nothing";
}

TEST_F(DataChecksTest, AnEntryWithoutTheValidFlagGoesAndItsNeighboursJoin) {
    const std::vector<int32_t> e = Entries();
    ENTRYREC second;
    ASSERT_TRUE(LoadEntry(e[1], second));
    // The entry stays linked on both sides and only loses its flag, so the check has to remove it
    // and close the gap: e[0] then leads to e[2].
    second.flags &= ~kEntryValidFlag;
    SaveEntry(second);
    const DataCheckResults results = Check();
    EXPECT_GE(results.entriesRemoved, 1);
    EXPECT_FALSE(EntryExists(e[1]));
    ENTRYREC first;
    ASSERT_TRUE(LoadEntry(e[0], first));
    EXPECT_EQ(first.next, e[2]);
}

TEST_F(DataChecksTest, AFrameThatStartsInAnotherFramesEntriesIsDeleted) {
    GFHOLD one(1, 1), two(1, 2);
    FRAMEREC first, second;
    ASSERT_TRUE(first.Load(one.GetFrame(0), 0));
    ASSERT_TRUE(second.Load(two.GetFrame(0), 0));
    // Measure 2's frame now covers measure 1's entries. Measure 1's frame keeps them; measure 2's
    // goes, and the four entries it used to hold, now in no frame, are removed as well.
    second.first = first.first;
    second.last = first.last;
    second.Save(two.GetFrame(0), 0);
    DataCheckResults results = Check();
    EXPECT_EQ(results.framesRepaired, 1);
    EXPECT_EQ(results.frameHoldersSaved, 1);
    ASSERT_EQ(results.fixedFrames.size(), 1u);
    EXPECT_EQ(results.fixedFrames[0].measure, 2);
    EXPECT_EQ(results.entriesRemoved, 4) << "measure 2's entries belong to no frame now";
    const std::u16string report = DataCheckReportText(results);
    EXPECT_NE(report.find(u"Frames repaired: 1"), std::u16string::npos);
    EXPECT_NE(report.find(u"Measure 2, "), std::u16string::npos);
}

TEST_F(DataChecksTest, RecordsThatNothingReachesGoAndTheMusicStays) {
    // Two expressions of measure 1, one naming no definition.
    ScoreExpressionRecord expression;
    ASSERT_GE(AppendMeasureExpression(1, expression), 0);
    expression.dynumber = 1;
    ASSERT_GE(AppendMeasureExpression(1, expression), 0);
    // Music of measure 5, which the piece does not reach, and of staff 9, which no staff list holds.
    const std::vector<EntrySpec> half{Note(HALF, {kC5}), Note(HALF, {kC5})};
    ASSERT_GT(StoreLayer(1, 5, 0, half), 0);
    ASSERT_GT(StoreLayer(9, 1, 0, half), 0);
    // A frame record that no holder names, over entries of measure 1.
    const int16_t used = GFHOLD(1, 1).GetFrame(0);
    // Frame 300 is a copy of measure 1's frame, so both hold the same entries; removing it must
    // not take those entries along.
    FRAMEREC unused;
    ASSERT_TRUE(unused.Load(used, 0));
    ASSERT_TRUE(unused.Save(300, 0));

    EXPECT_EQ(RemoveEmptyExpressionAssignments(), 1);
    EXPECT_EQ(CountMeasureExpressions(1), 1);
    StructureCheckResults structure;
    RemoveOrphanFrameHolders(structure);
    // The four are measures 1 and 2 of staff 1 and the two orphans stored above.
    EXPECT_EQ(structure.frameHoldersExamined, 4);
    EXPECT_EQ(structure.frameHoldersRemoved, 2);
    EXPECT_FALSE(GFHOLD::Exists(1, 5));
    EXPECT_FALSE(GFHOLD::Exists(9, 1));
    EXPECT_EQ(Entries().size(), 8u) << "the orphans' entries went with them";
    // The orphans' own frames went with their holders, so only frame 300 is left to count.
    RemoveUnusedFrames(structure);
    EXPECT_EQ(structure.framesRemoved, 1);
    EXPECT_FALSE(FRAMEREC::Exists(300));
    EXPECT_TRUE(FRAMEREC::Exists(used));
    EXPECT_EQ(Entries().size(), 8u) << "entries a used frame holds stay";
    EXPECT_FALSE(Check().AnythingFound());
    EXPECT_FALSE(structure.IsClean());
    StructureCheckResults again;
    EXPECT_EQ(RemoveEmptyExpressionAssignments(), 0);
    RemoveOrphanFrameHolders(again);
    RemoveUnusedFrames(again);
    EXPECT_TRUE(again.IsClean());
}

// Details of entries that do not exist go, and those of a note the entry does not hold, each counted by its kind;
// a smart shape goes with the anchors of a missing entry only when no existing entry anchors it.
TEST_F(DataChecksTest, DetailsOfMissingEntriesAndNotesGo) {
    const int32_t entry = Entries()[0];
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(entry, record));
    // The filler entry has a single note, so noteId + 5 names a note it does not hold.
    const auto noteId = static_cast<int16_t>(TENTRY(record).notes[0].GetNoteID());
    constexpr int32_t kMissing = 0x7FFF0;
    const auto detail = [](int16_t tag, int32_t on, int16_t first) {
        int16_t words[kDetailInciWords] = {first};
        return AppendEntryDetailInci(tag, on, words) >= 0;
    };
    ASSERT_TRUE(detail(DetailTag::StringAssign, entry, noteId));
    ASSERT_TRUE(detail(DetailTag::StringAssign, entry, static_cast<int16_t>(noteId + 5)));
    ASSERT_TRUE(detail(DetailTag::StringAssign, kMissing, noteId));
    ASSERT_TRUE(detail(DetailTag::NoteAlter, entry, static_cast<int16_t>(noteId + 5)));
    ASSERT_TRUE(detail(DetailTag::NoteAlter, entry, 0));
    // Each shape is saved before the next call asks for a free number, so two calls give two
    // numbers; 0 stands for a shape that was not saved.
    const auto shape = [] {
        const int16_t id = SmartShape::GetFreeId();
        return SmartShape(SmartShapeType::SlurDown, 0).Save(id) ? id : int16_t{0};
    };
    const int16_t alone = shape(), shared = shape();
    ASSERT_GT(alone, 0);
    ASSERT_GT(shared, 0);
    // The missing entry anchors both shapes and an existing entry only the second, so the first
    // alone ends without an anchor and goes.
    ASSERT_TRUE(detail(DetailTag::SmartShapeEntryMark, kMissing, alone));
    ASSERT_TRUE(detail(DetailTag::SmartShapeEntryMark, kMissing, shared));
    ASSERT_TRUE(detail(DetailTag::SmartShapeEntryMark, entry, shared));

    DataCheckResults results;
    RemoveOrphanEntryDetails(results);
    EXPECT_EQ(results.noteDetails1069, 1);
    EXPECT_EQ(results.noteAlterations, 1);
    // Three records of the missing entry go but the count is 2: its string is one, and its two
    // anchors together are one, so this counts kinds of detail per entry and not records.
    EXPECT_EQ(results.orphanDetails, 2) << "the string and the anchors of the missing entry";
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::StringAssign, entry), 1);
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::StringAssign, kMissing), 0);
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::SmartShapeEntryMark, kMissing), 0);
    SmartShape loaded;
    EXPECT_FALSE(loaded.Load(alone));
    EXPECT_TRUE(loaded.Load(shared));
    DataCheckResults again;
    RemoveOrphanEntryDetails(again);
    EXPECT_FALSE(again.AnythingFound());
}

TEST_F(DataChecksTest, AStaffListWhoseFirstSlotNamesNoStaffIsReplaced) {
    builder.Staff(2);
    StaffSystemSpec system;
    ASSERT_TRUE(system.Save(1));
    ASSERT_TRUE(system.Save(2));
    ASSERT_EQ(IULIST(1).Count(kIUPlainStaff), 2);
    IULIST broken;
    ASSERT_TRUE(broken.SetSize(2, true));
    // Only the second slot gets a staff. The list therefore has a usable staff in it, and it is
    // the first slot alone that makes it count as broken.
    broken[1].inst = 1;
    for (uint16_t list : {uint16_t{2}, uint16_t{7}})
        ASSERT_TRUE(broken.SaveAll(list, false));
    // Both lists count as repaired though they end differently: list 2 belongs to system 2 and is
    // filled from list 1, while list 7 has no system and is deleted.
    EXPECT_EQ(RepairEmptyStaffLists(), 2);
    const IULIST repaired(2);
    ASSERT_EQ(repaired.GetSize(), 2) << "the staves of system 1";
    EXPECT_EQ(repaired[0].inst, IULIST(1)[0].inst);
    EXPECT_EQ(repaired[1].inst, IULIST(1)[1].inst);
    EXPECT_FALSE(IUListExists(7)) << "no system of its own";
    EXPECT_EQ(RepairEmptyStaffLists(), 0);
}

TEST_F(DataChecksTest, NamesAndTextsOfMissingOrEmptyBlocksAreCleared) {
    const auto block = [](const char16_t* text) {
        FORMATTED_TEXT_BLOCK formatted;
        formatted.SetFromCaretText(text, MENSORFONT{1, 12, 0}, TextColor{}, 0, true);
        return formatted.SaveTextBlock() ? static_cast<int16_t>(formatted.blockId) : int16_t{0};
    };
    // The three cases: a block with text, a stored block without any, and the number 900, under
    // which the test saves no block.
    const int16_t kept = block(u"Solo"), empty = block(u""), missing = 900;
    ASSERT_GT(kept, 0);
    ASSERT_GT(empty, 0);
    StaffStyle style;
    style.spec.fullName = missing;
    style.spec.abbrvName = kept;
    ASSERT_TRUE(style.Save(1));
    GroupSpec group;
    group.startInst = group.endInst = 1;
    group.fullNameID = missing;
    group.abrvNameID = empty;
    ASSERT_TRUE(group.Save(1, kScoreIUList));
    for (int16_t b : {missing, kept, empty}) {
        PageTextAssign page;
        page.block = b;
        const int16_t index = PageTextAssign::Append(0);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(page.Save(0, index, false, 0));
        MeasTextAssign measure;
        measure.block = b;
        const int16_t incident = MeasTextAssign::Append(1, 1);
        ASSERT_GE(incident, 0);
        ASSERT_TRUE(measure.Save(1, 1, incident, false));
    }
    const auto texts = [] {
        std::vector<int16_t> blocks;
        // Index -1 lets LoadNext begin with the first text. Page texts come before measure texts,
        // so the expected results name the same blocks twice over.
        int16_t page = 0, index = -1;
        for (PageTextAssign text; text.LoadNext(page, index);)
            blocks.push_back(text.block);
        for (int16_t incident = 0; incident < CountMeasTextAssigns(1, 1); ++incident) {
            MeasTextAssign text;
            if (text.Load(1, 1, incident))
                blocks.push_back(text.block);
        }
        return blocks;
    };

    // This step clears only what names block 900. The empty block still exists, so the names and
    // texts that use it stay: six texts become four.
    ClearMissingTextBlockRefs(false);
    EXPECT_EQ(StaffStyle(1).spec.fullName, 0);
    EXPECT_EQ(StaffStyle(1).spec.abbrvName, kept);
    group.Load(1, kScoreIUList);
    EXPECT_EQ(group.fullNameID, 0);
    EXPECT_EQ(group.abrvNameID, empty);
    EXPECT_EQ(texts(), (std::vector<int16_t>{kept, empty, kept, empty}));

    // Now the empty block itself goes, and with it the name and texts that used it: four texts
    // become two. The group is loaded again because the object in hand still has the old values.
    RemoveEmptyTextBlocks(false);
    group.Load(1, kScoreIUList);
    EXPECT_EQ(group.abrvNameID, 0);
    EXPECT_FALSE(TextBlockExists(static_cast<uint16_t>(empty)));
    EXPECT_EQ(texts(), (std::vector<int16_t>{kept, kept}));
    EXPECT_EQ(StaffStyle(1).spec.abbrvName, kept);
}

// The text tool deletes a measure text and its block, then clears what still names a block that is gone.
TEST_F(DataChecksTest, TheTextToolsDeleteClearsNamesOfMissingBlocks) {
    FORMATTED_TEXT_BLOCK formatted;
    formatted.SetFromCaretText(u"Fine", MENSORFONT{1, 12, 0}, TextColor{}, 0, true);
    ASSERT_TRUE(formatted.SaveTextBlock());
    const auto fine = static_cast<int16_t>(formatted.blockId);
    MeasTextAssign text;
    text.block = fine;
    const int16_t incident = MeasTextAssign::Append(1, 1);
    ASSERT_GE(incident, 0);
    ASSERT_TRUE(text.Save(1, 1, incident, false));
    StaffStyle style;
    style.spec.fullName = 900;
    ASSERT_TRUE(style.Save(1));

    SelectionHandleList handles;
    // The list is a local, so the pointer to it has to be cleared before the test ends. The delete
    // goes by the handles marked as selected.
    SetHandleList(&handles);
    const int at = handles.AddHandle(1, incident, TextHandleKind::Measure, 0, 1);
    handles[at].selected = true;
    DeleteSelectedTexts();
    SetHandleList(nullptr);
    EXPECT_EQ(CountMeasTextAssigns(1, 1), 0);
    EXPECT_FALSE(TextBlockExists(static_cast<uint16_t>(fine)));
    EXPECT_EQ(StaffStyle(1).spec.fullName, 0) << "the style named a block that does not exist";
}

TEST_F(DataChecksTest, FixedFramesAreOrderedByMeasureStaffAndLayer) {
    // The second number, the measure, decides first: 1 comes before 2 although the staff, the
    // first number, is 2 against 1. Then comes the staff, then the third number, the layer. Equal
    // frames give false, as a strict order for sorting must.
    EXPECT_TRUE(CompareFixedFrames({2, 1, 3, 0}, {1, 2, 0, 0}));
    EXPECT_TRUE(CompareFixedFrames({1, 3, 0, 0}, {2, 3, 0, 0}));
    EXPECT_TRUE(CompareFixedFrames({1, 3, 0, 0}, {1, 3, 1, 0}));
    EXPECT_FALSE(CompareFixedFrames({1, 3, 1, 0}, {1, 3, 1, 0}));
}

} // namespace data_checks_test
