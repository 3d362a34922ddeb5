// The structure checks over a small score: a staff in no staff list goes with its music while one in a list of
// special staves stays, an entry that no frame reaches goes (a frame whose chain loops still ends), a smart shape
// whose entry is gone goes, and hidden expressions are pruned only where nobody can see them.

#include "Scv/DataChecks/StructureChecks.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExpressionDrawing.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/DataChecks/DataChecks.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace structure_checks_test {

// Every note the fixture writes has this one pitch, 7 * 16 = 112; the expectations below count and
// link entries and never look at pitch.
constexpr int16_t kC5 = 7 * 16;

// Three staves of two measures with two half notes each give 3 * 2 = 6 frame holders and 3 * 2 * 2
// = 12 entries. The counts in the tests below are worked out from these numbers, so a change to
// the music here means working them out again.
class StructureChecksTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        builder.Measures(2).Staff(1).Staff(2).Staff(3);
        for (int16_t staff = 1; staff <= 3; ++staff)
            for (int16_t m = 1; m <= 2; ++m)
                builder.Layer(staff, m, 0, {Note(HALF, {kC5}), Note(HALF, {kC5})});
    }
    // Goes from the frame holder to the frame number in its slot 0, then to that frame's incident
    // 0, and gives the entry the frame begins with. The 0 for a frame that does not load is no
    // entry number; the callers use the result unchecked, so they rely on the music SetUp wrote.
    static int32_t FirstEntry(int16_t staff, int16_t measure) {
        FRAMEREC frame;
        return frame.Load(GFHOLD(staff, measure).GetFrame(0), 0) ? frame.first : 0;
    }
    // Lists the entry numbers afresh at each call, so a count taken after a pass shows what the
    // pass took out.
    static size_t EntryCount() { return EntryNumbers().size(); }
    ScoreBuilder builder;
};

TEST_F(StructureChecksTest, AStaffInNoListGoesWithItsMusicAndOneInASpecialListStays) {
    // Staff 2 leaves the score's list but stays in a list of special staves; staff 3 leaves every list.
    IULIST special;
    // The list needs its one slot before special[0] can be written. Staff 2 is then the sole staff
    // of a list other than the score's.
    ASSERT_TRUE(special.SetSize(1, true));
    special[0].inst = 2;
    ASSERT_TRUE(special.SaveAll(kFirstExtraIUList, false));
    // The slot is looked up inside the loop, so no slot number found before the first removal is
    // used after it.
    for (int16_t staff : {int16_t{2}, int16_t{3}})
        ASSERT_TRUE(RemoveIUSlot(kScoreIUList, InstToSlot(kScoreIUList, staff, -1), false));

    StructureCheckResults results;
    RemoveOrphanStaves(results);
    // Staves 2 and 3 still count as examined although neither is in the score's list any more: the
    // pass goes over the staves that exist and asks of each whether some list holds it.
    EXPECT_EQ(results.stavesExamined, 3);
    EXPECT_EQ(results.stavesRemoved, 1);
    EXPECT_TRUE(StaffSpec::Exists(2));
    EXPECT_FALSE(StaffSpec::Exists(3));
    // Both measures are asked for, since a holder left behind in either one would be music of a
    // staff that no longer exists.
    EXPECT_FALSE(GFHOLD::Exists(3, 1));
    EXPECT_FALSE(GFHOLD::Exists(3, 2));
    // 12 entries less the 2 * 2 of staff 3 leave 8; staff 2 keeps its four because a special list
    // still holds it.
    EXPECT_EQ(EntryCount(), 8u) << "the removed staff's four entries went with it";
    EXPECT_FALSE(results.IsClean());
}

TEST_F(StructureChecksTest, AnEntryNoFrameReachesGoesAndALoopingChainEnds) {
    // No frame is told of this entry, which makes it the thirteenth in the store and the one the
    // pass has to find.
    const int32_t stray = CreateEntry();
    ASSERT_GT(stray, 0);
    // The second entry of staff 1, measure 1 leads back to the first, and the frame's last entry is not on it.
    const int32_t first = FirstEntry(1, 1);
    ENTRYREC entry;
    ASSERT_TRUE(LoadEntry(first, entry));
    ENTRYREC second;
    ASSERT_TRUE(LoadEntry(entry.next, second));
    // Entry 1 of the measure leads to entry 2 and entry 2 back to entry 1, so following the links
    // alone never comes to an end.
    second.next = first;
    ASSERT_TRUE(SaveEntry(second));
    FRAMEREC frame;
    const int16_t number = GFHOLD(1, 1).GetFrame(0);
    ASSERT_TRUE(frame.Load(number, 0));
    // With the last entry off the ring, a walk that stops only on meeting it would go round for
    // good. The number is stray + 1 and not stray, because a frame naming the stray entry itself
    // would blur whether anything reaches it.
    frame.last = stray + 1;
    ASSERT_TRUE(frame.Save(number, 0));

    StructureCheckResults results;
    RemoveUnreachableEntries(results);
    // The twelve entries of the score and the stray one make 13. The two on the ring count as
    // reached, so one goes and 12 stay.
    EXPECT_EQ(results.entriesExamined, 13);
    EXPECT_EQ(results.entriesRemoved, 1);
    EXPECT_FALSE(EntryExists(stray));
    EXPECT_EQ(EntryCount(), 12u);
}

TEST_F(StructureChecksTest, ASmartShapeWhoseEntryIsGoneGoes) {
    // Makes a slur from measure 1 to measure 2 of staff 1 between two entry numbers and gives its
    // id, or 0 when it could not be saved. Each shape is saved before the lambda returns, so the
    // next call for a free id gives another one.
    const auto slur = [](int32_t start, int32_t end) {
        SmartShape shape(SmartShapeType::SlurDown, 0);
        // With this flag the two ends are entries, so startTerm.entryOrPos and endTerm.entryOrPos
        // carry entry numbers and the check has something to look up.
        shape.flags |= SmartShapeFlag::EntryBased;
        shape.startTerm.staff = shape.endTerm.staff = 1;
        shape.startTerm.measure = 1;
        shape.endTerm.measure = 2;
        shape.startTerm.entryOrPos = start;
        shape.endTerm.entryOrPos = end;
        const int16_t id = SmartShape::GetFreeId();
        return shape.Save(id) ? id : int16_t{0};
    };
    const int16_t kept = slur(FirstEntry(1, 1), FirstEntry(1, 2));
    // 0x7FFF0 is 524272, far above the numbers of the dozen entries here, so the end of this slur
    // names an entry that does not exist while its start is good. One bad end is enough for the
    // shape to go.
    const int16_t broken = slur(FirstEntry(1, 1), 0x7FFF0);
    // Both ids must be real before the check runs: with an id of 0 the last expectation, that the
    // shape does not load, could hold without the check having removed anything.
    ASSERT_GT(kept, 0);
    ASSERT_GT(broken, 0);

    StructureCheckResults results;
    CheckSmartShapes(results);
    EXPECT_EQ(results.smartShapesExamined, 2);
    // The counter is called repaired, yet what it counts here is a removal: the shape it stands
    // for no longer loads afterwards.
    EXPECT_EQ(results.smartShapesRepaired, 1);
    SmartShape shape;
    EXPECT_TRUE(shape.Load(kept));
    EXPECT_FALSE(shape.Load(broken));
}

// The counterpart of the tests above: on the untouched fixture score the passes look at all 3
// staves, 6 frame holders and 12 entries, and must neither count a finding nor lose an entry.
TEST_F(StructureChecksTest, ASoundScoreIsClean) {
    StructureCheckResults results;
    RunStructurePasses(results);
    EXPECT_TRUE(results.IsClean());
    EXPECT_EQ(results.stavesExamined, 3);
    EXPECT_EQ(results.frameHoldersExamined, 6);
    EXPECT_EQ(results.entriesExamined, 12);
    EXPECT_EQ(EntryCount(), 12u);
}

TEST_F(StructureChecksTest, OnlyMiscellaneousExpressionsShownInPartsAloneArePruned) {
    const int16_t misc = AddTextExpression(u"solo", CategoryType::Misc);
    const int16_t dynamic = AddTextExpression(u"p", CategoryType::Dynamics);
    ASSERT_GT(misc, 0);
    ASSERT_GT(dynamic, 0);
    // The names tell where an assignment is hidden, not where it shows: kScoreOnly is hidden in
    // the score and still seen in the parts, and kEverywhere sets both bits.
    constexpr uint16_t kScoreOnly = ExpressionAssignFlag::HiddenInScore;
    constexpr uint16_t kEverywhere = ExpressionAssignFlag::HiddenInScore | ExpressionAssignFlag::HiddenInParts;
    // The first case is the one to be pruned, and each of the others differs from it in one
    // respect, either the flags or the category. No two cases share both definition and flags, so
    // that pair tells them apart afterwards.
    struct Case {
        int16_t definition;
        uint16_t flags;
        bool pruned;
        const char* what;
    } const cases[] = {
        {misc, kScoreOnly, true, "miscellaneous, shown only in parts"},
        {misc, 0, false, "miscellaneous, shown everywhere"},
        {misc, kEverywhere, false, "miscellaneous, hidden everywhere"},
        {dynamic, kScoreOnly, false, "a dynamic shown only in parts"},
    };
    // All four go into measure 1, so the pass has to take one out from among neighbours that stay.
    for (const Case& c : cases) {
        ScoreExpressionRecord record;
        record.dynumber = c.definition;
        record.staffAssign = 1;
        record.flag = c.flags;
        ASSERT_GE(AppendMeasureExpression(1, record), 0) << c.what;
    }
    EXPECT_EQ(PruneExpressionAssignments(), 1);
    // What is left is read back as pairs of definition and flags, since an assignment's index need
    // not be the same once another has been removed.
    std::vector<std::pair<int16_t, uint16_t>> left;
    for (int i = 0; i < CountMeasureExpressions(1); ++i) {
        ScoreExpressionRecord record;
        ASSERT_TRUE(LoadMeasureExpression(1, i, record));
        left.emplace_back(record.dynumber, record.flag);
    }
    // Counting instead of searching also catches an assignment that is there twice: a kept case
    // must be found exactly once and the pruned one not at all.
    for (const Case& c : cases)
        EXPECT_EQ(std::count(left.begin(), left.end(), std::make_pair(c.definition, c.flags)), c.pruned ? 0 : 1)
            << c.what;
}

TEST_F(StructureChecksTest, MeasureMarksOfMeasuresThatDoNotExistGoAndAreCounted) {
    // One record serves for all the marks; only the measure it is filed under differs. The test
    // makes no shape 4, and the mark in measure 2 still has to stay, so the measure alone decides
    // here.
    SmartShapeMeasMark mark;
    mark.shapeId = 4;
    ASSERT_TRUE(SmartShapeMeasMark::Append(mark, 1));
    ASSERT_TRUE(SmartShapeMeasMark::Append(mark, 2));
    // Marks left behind in measure 0, after the last measure and at a measure number read as negative.
    for (uint16_t measure : {uint16_t{0}, uint16_t{3}, uint16_t{0x8001}})
        ASSERT_GE(AppendOtherInci(OtherTag::SmartShapeMeasMark, measure, &mark), 0);
    // A second mark in measure 3 gives that measure two incidents, so a pass that took out just
    // one per measure would leave one behind.
    ASSERT_GE(AppendOtherInci(OtherTag::SmartShapeMeasMark, 3, &mark), 0);

    StructureCheckResults counters;
    // Despite its name this call also removes. It examines the 2 good marks, the 3 stray ones and
    // the second in measure 3, 6 in all, and removes the last 4. Measure 0x8001 is 32769 unsigned
    // and -32767 as a signed number.
    counters.CountTag218Records();
    EXPECT_EQ(counters.measureMarksExamined, 6);
    EXPECT_EQ(counters.measureMarksRemoved, 4);
    for (uint16_t measure : {uint16_t{0}, uint16_t{3}, uint16_t{0x8001}})
        EXPECT_EQ(CountOtherIncis(OtherTag::SmartShapeMeasMark, measure), 0) << measure;
    EXPECT_EQ(CountOtherIncis(OtherTag::SmartShapeMeasMark, 2), 1);
    EXPECT_FALSE(counters.IsClean());
}

TEST(StructureCheckResults, EveryFoundCountButNoExaminedCountStopsThemBeingClear) {
    // Each examined count is set to something other than zero and each found count is left at its
    // start, so a check that took the two kinds for one another would fail here.
    DataCheckCounters examined;
    examined.stavesExamined = examined.frameHoldersExamined = examined.framesExamined = 5;
    examined.entriesExamined = 100000;
    examined.smartShapesExamined = examined.measureMarksExamined = 3;
    examined.fonts.examined = 2;
    examined.markings.textExpressions.lastBefore = examined.markings.articulations.lastBefore = 9;
    EXPECT_TRUE(examined.AllClear());
    EXPECT_TRUE(examined.IsClean());
    // Each function sets one found count and nothing else. The values include 70000, which does
    // not fit in 16 bits, and -1, which a test for greater than zero would miss.
    const std::vector<void (*)(StructureCheckResults&)> finds = {
        [](StructureCheckResults& c) { c.stavesRemoved = 1; },
        [](StructureCheckResults& c) { c.frameHoldersRemoved = 1; },
        [](StructureCheckResults& c) { c.framesRemoved = 1; },
        [](StructureCheckResults& c) { c.entriesRemoved = 70000; },
        [](StructureCheckResults& c) { c.smartShapesRepaired = 1; },
        [](StructureCheckResults& c) { c.fonts.removed = 1; },
        [](StructureCheckResults& c) { c.markings.textExpressions.merged = 1; },
        [](StructureCheckResults& c) { c.markings.shapeExpressions.merged = 1; },
        [](StructureCheckResults& c) { c.measureMarksRemoved = 1; },
        [](StructureCheckResults& c) { c.markings.articulations.merged = 1; },
        [](StructureCheckResults& c) { c.staffZeroRemoved = true; },
        [](StructureCheckResults& c) { c.expressionsPruned = -1; },
    };
    for (size_t i = 0; i < finds.size(); ++i) {
        // Each round starts from a new copy; otherwise the first find would stay set and hide a
        // later count that is not looked at.
        StructureCheckResults found = examined;
        finds[i](found);
        EXPECT_FALSE(found.AllClear()) << "found count " << i;
    }
}

TEST(StructureCheckResults, RecordKeysOrderByDocumentTagCmperAndIncident) {
    // The constructor takes tag, cmper and incident but not the document, so the lambda sets that
    // afterwards.
    const auto key = [](int16_t document, int16_t tag, uint16_t cmper, int16_t inci) {
        eOtherKey k(tag, cmper, 0, inci);
        k.document = document;
        return k;
    };
    // An earlier field outweighs all later ones: document 1 with tag 146 comes before document 2
    // with tag 1. The cmper compares unsigned, so 0x8000 is 32768 and comes after 5, where a
    // signed comparison would put it first.
    const struct {
        eOtherKey a, b;
        int sign;
    } cases[] = {
        {key(1, 146, 5, 0), key(1, 146, 5, 0), 0}, {key(1, 146, 5, 0), key(2, 1, 1, 0), -1},
        {key(1, 146, 5, 0), key(1, 145, 9, 3), 1}, {key(1, 146, 0x8000, 0), key(1, 146, 5, 0), 1},
        {key(1, 146, 5, 1), key(1, 146, 5, 0), 1}, {key(1, 146, 5, 0), key(1, 146, 5, 0x7FFF), -1},
    };
    for (const auto& c : cases) {
        // Turns any positive result into 1 and any negative one into -1, since the size of the
        // result is not the same for every pair.
        const int order = CompareRecordKeys(c.a, c.b);
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a.cmper << "/" << c.a.inci << " : " << c.b.cmper;
    }
    // 7 - 4 = 3: the result is the difference of the first field that differs, not just its sign.
    EXPECT_EQ(CompareRecordKeys(key(1, 146, 7, 0), key(1, 146, 4, 0)), 3) << "the difference of the first pair";
}

// Runs the report's dialog without a user: the robot notes which dialog opened, copies its counter
// items and closes it, and the tests compare the notes afterwards.
class DataCheckReportTest : public DialogRobotTest<StructureChecksTest> {
protected:
    void SetUp() override {
        DialogRobotTest<StructureChecksTest>::SetUp();
        // The dialog comes from the resource library, so the library has to be loaded, with 0 for
        // success, and made the resource handle before a dialog is opened.
        ASSERT_EQ(LoadResourceLibrary(), 0);
        AfxSetResourceHandle(ResourceLibraryHandle);
        WindowCore::SetDialogRobot([this](HWND dialog, int templateId) {
            shown.push_back(templateId);
            for (int item : {7, 8, 10, 11, 16, 17, 19, 20, 22, 23, 25, 26, 28, 29, 31, 32, 38, 39, 40, 41, 42, 43})
                items[item] = DialogItemText(dialog, item, 16);
            // Posted and not sent, so the dialog handles it from its own message loop after the
            // robot has returned and the items have been read.
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    }
    void TearDown() override {
        AfxSetResourceHandle(nullptr);
        DialogRobotTest<StructureChecksTest>::TearDown();
    }
    // Grows by one number per dialog, so a test that runs several checks clears it in between. The
    // items below are overwritten, and so hold the texts of the dialog shown last.
    std::vector<int> shown;
    std::map<int, std::u16string> items;
};

// Negative and large values are among the counts, because an item that cut 100000 or -70000 to 16
// bits or dropped the sign would show another text.
TEST_F(DataCheckReportTest, EveryCounterShowsInItsItemWithItsSign) {
    StructureCheckResults c;
    c.stavesExamined = 3, c.stavesRemoved = 1;
    c.frameHoldersExamined = 6, c.frameHoldersRemoved = -2;
    c.framesExamined = 7, c.framesRemoved = 0;
    c.entriesExamined = 100000, c.entriesRemoved = -70000;
    c.smartShapesExamined = 4, c.smartShapesRepaired = 2;
    c.fonts.examined = 5, c.fonts.removed = 1;
    c.markings.textExpressions = {8, 2};
    c.markings.shapeExpressions = {9, 3};
    c.measureMarksExamined = 11, c.measureMarksRemoved = 10;
    c.markings.articulations = {12, 13};
    c.staffZeroRemoved = true;
    c.expressionsPruned = 14;
    ShowStructureCheckReport(c, nullptr);
    ASSERT_EQ(shown, std::vector<int>{57156});
    // The numbering does not follow the order of the counters: the text expressions are in 38 and
    // 39, the shape expressions in 25 and 26. The flag for staff 0 shows as 1 in item 43, next to
    // the pruned expressions in 42.
    const std::map<int, std::u16string> expected = {
        {7, u"3"},   {8, u"1"},   {10, u"6"},  {11, u"-2"}, {16, u"7"}, {17, u"0"},  {19, u"100000"}, {20, u"-70000"},
        {22, u"4"},  {23, u"2"},  {28, u"5"},  {29, u"1"},  {38, u"8"}, {39, u"2"},  {25, u"9"},      {26, u"3"},
        {31, u"11"}, {32, u"10"}, {40, u"12"}, {41, u"13"}, {43, u"1"}, {42, u"14"},
    };
    EXPECT_EQ(items, expected);
}

TEST_F(DataCheckReportTest, TheDataCheckShowsItsReportWhenAskedAndSomethingWasFoundOrEverythingIsToBeShown) {
    DataCheckOptions options;
    options.interactive = 1;
    options.structureChecks = 1;
    options.reportOnlyWhenFound = 1;
    RunDataCheck(options, nullptr);
    EXPECT_TRUE(shown.empty()) << "a sound score with only findings asked for";

    options.reportOnlyWhenFound = 0;
    RunDataCheck(options, nullptr);
    EXPECT_EQ(shown, std::vector<int>{57156});
    EXPECT_EQ(items[7], u"3");
    EXPECT_EQ(items[8], u"0");
    EXPECT_EQ(items[29], u"0") << "the faces the program names for the first time were not removed";

    shown.clear();
    options.reportOnlyWhenFound = 1;
    // Taking staff 3 out of the score's list leaves it in no list, the one finding that makes the
    // report appear although only findings are asked for.
    ASSERT_TRUE(RemoveIUSlot(kScoreIUList, InstToSlot(kScoreIUList, 3, -1), false));
    RunDataCheck(options, nullptr);
    EXPECT_EQ(shown, std::vector<int>{57156});
    EXPECT_EQ(items[8], u"1") << "the staff in no list went";

    shown.clear();
    options.interactive = 0;
    RunDataCheck(options, nullptr);
    EXPECT_TRUE(shown.empty()) << "never without being asked";
}

} // namespace structure_checks_test
