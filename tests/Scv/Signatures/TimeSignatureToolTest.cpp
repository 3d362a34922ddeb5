// The time signature tool: a preset of its menu or the time signature dialog changes the meter of the selected
// measures (of the measure clicked without a selection) and rebars their music, as one undo step; a change that
// shows another signature than it counts keeps both, one that shows what it counts clears the difference. The
// region tools share the full-measure question, whose box turns it off.

#include "Tools/ToolTestHost.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Util/BoundedCopy.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/ScoreDialogs/Staves/TimeSigDialog.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/Signatures/TimeSigHandles.h"
#include "Scv/Signatures/TimeSignatureTool.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Prefs/Settings.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace time_signature_tool_test {

constexpr int16_t kList = static_cast<int16_t>(kScoreIUList);
// Template ids as they turn up in shownDialogs, so a test can tell which dialog opened and how
// often.
constexpr int kTimeSigDialog = 299, kFullMeasQuestion = 233;

// Selects on the first slot of the score list. With the default positions the region covers whole
// measures; an endPos inside the last measure makes it partial, as SelectMeasures(2, 3, 0,
// QUARTER) does by ending one quarter into measure 3.
void SelectMeasures(int16_t first, int16_t last, int32_t startPos = 0, int32_t endPos = kEndOfMeasure) {
    SCVREGION r;
    r.start = {kList, 1, first, startPos};
    r.end = {kList, 1, last, endPos};
    SetCurrentRegion(r, -1);
}

// Beats, "x" and the beat's length in duration units, where a quarter is 1024: 3/4 reads "3x1024"
// and 6/8, counted as two dotted quarters, "2x1536". A trailing "a" marks an abbreviated
// signature.
std::string Meter(const TimeSig& ts) {
    return std::to_string(ts.beats) + "x" + std::to_string(ts.beatDuration) +
           ((ts.flags & TimeSig::kAbbreviated) ? "a" : "");
}

// The measure's counted meter, and "/" with the shown one when it shows another.
std::string MeasureMeter(int16_t measure) {
    TimeSig actual, displayed;
    // A measure that cannot be loaded yields a text no meter can equal, so the comparison fails
    // with a readable message.
    if (!LoadMeasureTimeSigs(measure, actual, displayed))
        return "none";
    // The flag decides, not a comparison of the two signatures: a displayed signature that is
    // loaded but not flagged stays out of the text. 4/4 shown as cut time reads "4x1024/2x2048a".
    const bool apart = (MSPEC(measure).newflag & MeasureNewFlag::ShowsDisplayTimeSig) != 0;
    return Meter(actual) + (apart ? "/" + Meter(displayed) : "");
}

// The staff keeps time signatures of its own and has one in the measure (the measure's own meter).
void GiveStaffOwnTimeSig(int16_t staff, int16_t measure) {
    // Two records have to agree: the staff's flag says it may keep its own times, and the FLOATS
    // record holds the signature for this one measure. A failed ASSERT leaves just this helper, so
    // the calling test still goes on, already marked as failed.
    StaffSpec spec;
    ASSERT_TRUE(spec.LoadRecord(staff));
    spec.instflag |= IndependentFlag::Time;
    ASSERT_TRUE(spec.Save(staff));
    FLOATS own;
    // Starts out equal to the measure's meter, so a later difference between the two can only come
    // from the change under test.
    own.SetTimeSig(MSPEC(measure).GetTimeSig());
    own.flag |= FloatsFlag::OwnTime;
    ASSERT_TRUE(own.Save(staff, measure));
}

class TimeSignatureToolTest : public DialogRobotTest<ToolWindowTest> {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        // The settings path points into the scratch folder before a document or tool is set up, so
        // settings written during a test land there.
        ASSERT_TRUE(SafeWideStrCopy(SettingsFilePath, MAX_PATH, scratch.WideFile("scorvo.INI").c_str()));
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        // Eight measures of 4/4; measure 5 holds four quarters of four pitches.
        ScoreBuilder b;
        b.Measures(8).Staff(1);
        // Each quarter has its own pitch, so a test can tell by the tcd value which of them
        // crossed a barline.
        b.Layer(1, 5, 0, {Note(QUARTER, {0}), Note(QUARTER, {1}), Note(QUARTER, {2}), Note(QUARTER, {3})});
        ASSERT_EQ(LoadResourceLibrary(), 0);
        // Selected last, once document, music and resources are ready. Key and Command below talk
        // to whichever tool is current, so a test that switched tools would redirect them too.
        ASSERT_TRUE(SelectToolByID(kCmdTimeSignatureTool));
    }
    // Hands the key straight to the tool, without a message loop. The result tells whether the
    // tool took it.
    bool Key(int32_t key) {
        TM_KEYDOWN_DATA record;
        record.window = host->view;
        record.key = key;
        return GetCurrentTool().OnKeyDown(&record);
    }
    // True means the tool dealt with the command, which includes the user backing out at a
    // question; false means the command is left for others to handle.
    bool Command(int32_t id) {
        TM_MENU_DATA record(id, false);
        return GetCurrentTool().OnMenuCommand(&record);
    }

    ScratchFolder scratch;
};

TEST_F(TimeSignatureToolTest, APresetChangesTheSelectedMeasuresAndRebarsTheirMusicAsOneStep) {
    SelectMeasures(5, 6);
    // The dump covers meters and music alike, so comparing it after the undo shows that no part of
    // the change was left behind.
    const std::string before = ScoreBuilder::Dump();
    const uint32_t steps = GetLastUndoStepNumber();
    // The last two arguments are staff and measure. With a selection present the region decides
    // the range, which is why measure 6 changes although 5 is passed.
    ASSERT_TRUE(ApplyTimeSigCommand(35340, 1, 5));
    EXPECT_EQ(MeasureMeter(4), "4x1024");
    EXPECT_EQ(MeasureMeter(5), "3x1024");
    EXPECT_EQ(MeasureMeter(6), "3x1024");
    const TGRAF next = LoadedLayer(1, 6, 0);
    // This has to be fatal: entries[0] below would index an empty list if nothing had moved into
    // the measure.
    ASSERT_GT(next.GetEntryCount(), 0);
    EXPECT_TRUE(next.entries[0].IsNote()) << DumpFrame(next);
    // Three quarters fill the new 3/4 measure (3 x 1024 = 3072), so the fourth, of pitch 3, opens
    // measure 6.
    EXPECT_EQ(next.entries[0].notes[0].tcd, 3) << "the fourth quarter went over the new barline";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

TEST_F(TimeSignatureToolTest, MusicThatSpillsOverTheChangedMeasuresKeepsTheMusicAfterThem) {
    // Fills measure 6 completely, so the quarter pushed out of measure 5 finds no room there.
    // Pitch 9 occurs nowhere else and identifies the note afterwards.
    ScoreBuilder().Layer(1, 6, 0, {Note(WHOLE, {9})});
    SCVREGION region;
    region.start = {kList, 1, 5, 0};
    region.end = {kList, 1, 5, kEndOfMeasure};
    TimeSig threeFour;
    threeFour.Set(3, QUARTER, false, false);
    // ChangeTimeSignature is called directly here, not through a preset, so the test opens and
    // closes the edit transaction itself. A start result of 0 means that none was opened.
    ASSERT_NE(StartEditTransaction(0, true, 0, nullptr, nullptr), 0u);
    // The same signature is passed as counted and as shown, so the measure does not get a separate
    // displayed one.
    ASSERT_TRUE(ChangeTimeSignature(&threeFour, &threeFour, &region));
    EndEditTransaction(true, true);
    EXPECT_EQ(MeasureMeter(5), "3x1024");
    // The quarter that no longer fits goes into a measure made for it in front of the music that follows.
    EXPECT_EQ(MeasureMeter(6), "3x1024");
    // The former measure 6 has moved up by one and kept its 4/4, since the region covered just
    // measure 5.
    EXPECT_EQ(MeasureMeter(7), "4x1024");
    const TGRAF spilled = LoadedLayer(1, 6, 0);
    ASSERT_GT(spilled.GetEntryCount(), 0);
    EXPECT_TRUE(spilled.entries[0].IsNote()) << DumpFrame(spilled);
    const TGRAF after = LoadedLayer(1, 7, 0);
    ASSERT_EQ(after.GetEntryCount(), 1) << DumpFrame(after);
    EXPECT_EQ(after.entries[0].notes[0].tcd, 9) << "the whole note of measure 6 is untouched in measure 7";
}

// The composite records of the document: one line of the dump each.
int CompositeRecords() {
    // The space that ends the prefix keeps a longer tag number beginning with the same digits from
    // matching.
    const std::string dump = ScoreBuilder::Dump(), prefix = "O " + std::to_string(OtherTag::CompositeTimeUpper) + " ";
    int count = 0;
    // A match counts when it begins a line: at the start of the dump or right after a newline.
    // Testing for position 0 first keeps dump[at - 1] from reading before the string, and ++at
    // resumes the search behind the match just seen.
    for (size_t at = 0; (at = dump.find(prefix, at)) != std::string::npos; ++at)
        count += at == 0 || dump[at - 1] == '\n';
    return count;
}

// The meter of a measure is every staff's: a selection of one staff still rebars the music of the others.
TEST_F(TimeSignatureToolTest, TheStavesOutsideTheSelectionAreRebarredToo) {
    // Staff 2 gets pitches 4 to 7, different from staff 1's 0 to 3, so each staff's overflow can
    // be recognised.
    ScoreBuilder().Staff(2).Layer(2, 5, 0,
                                  {Note(QUARTER, {4}), Note(QUARTER, {5}), Note(QUARTER, {6}), Note(QUARTER, {7})});
    SCVREGION region;
    // Slot 1 at both ends: staff 2 lies outside the region on purpose.
    region.start = {kList, 1, 5, 0};
    region.end = {kList, 1, 5, kEndOfMeasure};
    TimeSig threeFour;
    threeFour.Set(3, QUARTER, false, false);
    ASSERT_NE(StartEditTransaction(0, true, 0, nullptr, nullptr), 0u);
    ASSERT_TRUE(ChangeTimeSignature(&threeFour, &threeFour, &region));
    EndEditTransaction(true, true);
    for (int16_t staff : {1, 2}) {
        const TGRAF measure = LoadedLayer(staff, 5, 0);
        const TGRAF next = LoadedLayer(staff, 6, 0);
        // Four quarters less the one that no longer fits. The entry left over opens measure 6 of
        // the same staff, with pitch 3 on staff 1 and 7 on staff 2.
        ASSERT_EQ(measure.GetEntryCount(), 3) << "staff " << staff << DumpFrame(measure);
        ASSERT_GT(next.GetEntryCount(), 0) << "staff " << staff;
        EXPECT_EQ(next.entries[0].notes[0].tcd, staff == 1 ? 3 : 7) << "staff " << staff << DumpFrame(next);
    }
}

TEST_F(TimeSignatureToolTest, ACompositePresetLeavesARecordToEachMeasureAndTheMetatoolAndNoMore) {
    SelectMeasures(1, 2);
    // Starting from zero lets the count below stand for exactly what the preset added.
    ASSERT_EQ(CompositeRecords(), 0);
    ASSERT_TRUE(ApplyTimeSigCommand(35344, 1, 1));
    TimeSig actual, displayed;
    ASSERT_TRUE(LoadMeasureTimeSigs(1, actual, displayed));
    EXPECT_TRUE(actual.flags & TimeSig::kCompositeBeats) << "2+3 eighths";
    // The two groups add up to 2 + 3 = 5 eighths, or 5 x 512 = 2560 units, the same length as the
    // plain 5/8 that is displayed.
    EXPECT_EQ(actual.GetMeasureDuration(), 5 * EIGHTH);
    EXPECT_EQ(Meter(displayed), "5x512") << "shown as 5/8";
    // One record for each of the two selected measures plus one for the metatool makes three. A
    // higher number would mean that records were left behind or written twice.
    EXPECT_EQ(CompositeRecords(), 3) << "measures 1 and 2 and the last change's metatool";
    UndoStep();
    EXPECT_EQ(CompositeRecords(), 0);
}

TEST_F(TimeSignatureToolTest, AStaffWithItsOwnTimeSignaturesChangesAlone) {
    ScoreBuilder().Staff(2);
    GiveStaffOwnTimeSig(2, 5);
    // Regions address staves by their slot in the list, not by staff number, so staff 2 has to be
    // converted first.
    const int16_t slot = static_cast<int16_t>(InstToSlot(kScoreIUList, 2, -1));
    SCVREGION r;
    r.start = {kList, slot, 5, 0};
    r.end = {kList, slot, 5, kEndOfMeasure};
    SetCurrentRegion(r, -1);
    ASSERT_TRUE(ApplyTimeSigCommand(35338, 2, 5));
    // Read back from the document after the command, because the change is stored in the staff's
    // FLOATS record and not in the measure.
    FLOATS changed;
    ASSERT_TRUE(changed.Load(2, 5));
    EXPECT_EQ(Meter(changed.GetTimeSig()), "2x1024") << "the staff's own signature";
    EXPECT_EQ(MeasureMeter(5), "4x1024") << "the measure's stays for the other staves";
    // Staff 1 keeps no times of its own, so the same kind of command now goes to the measure
    // record.
    SelectMeasures(5, 5);
    ASSERT_TRUE(ApplyTimeSigCommand(35340, 1, 5));
    EXPECT_EQ(MeasureMeter(5), "3x1024") << "any other staff changes the measures";
}

TEST_F(TimeSignatureToolTest, WithoutASelectionAPresetChangesTheMeasureToTheNextChange) {
    // With the region cleared, the staff and measure arguments decide: the change starts at
    // measure 3 and runs until the meter changes. All eight measures share 4/4, so it reaches
    // measure 8.
    ClearCurrentRegion();
    ASSERT_TRUE(ApplyTimeSigCommand(35346, 1, 3));
    for (int16_t m : {1, 2})
        EXPECT_EQ(MeasureMeter(m), "4x1024") << m;
    EXPECT_EQ(MeasureMeter(3), "2x1536");
    EXPECT_EQ(MeasureMeter(8), "2x1536") << "no change followed, so the piece ends in 6/8";
}

// A menu command and the MeasureMeter text expected after it.
struct ShownCase {
    int command;
    std::string meter;
};

TEST_F(TimeSignatureToolTest, APresetKeepsTheShownSignatureApartOnlyWhenItDiffers) {
    // The measure keeps the abbreviation with the shown signature; the counted one follows the options.
    const ShownCase cases[] = {
        {58577, "4x1024/2x2048a"}, // 4/4 measures shown as 2/2 (cut time by the option)
        {35342, "5x1024"},         // the difference left from before is cleared
        {35412, "4x1024"},         // common time shows what it counts
        {35338, "2x1024"},
    };
    // The cases build on each other: nothing is undone between them, so the second one finds the
    // separate displayed signature that the first left on measure 1. Reordering them would lose
    // that check.
    for (const ShownCase& c : cases) {
        SelectMeasures(1, 1);
        ASSERT_TRUE(ApplyTimeSigCommand(c.command, 1, 1)) << c.command;
        EXPECT_EQ(MeasureMeter(1), c.meter) << c.command;
    }
    // A command that stands for no preset is refused, and the caller learns it from the result.
    EXPECT_FALSE(ApplyTimeSigCommand(84, 1, 1)) << "nothing chosen";
}

TEST_F(TimeSignatureToolTest, EnterOpensTheDialogOnTheFirstMeasureAndOKApplies) {
    // The dialog starts from measure 2, the first selected, and its OK applies to measures 2 and
    // 3. Measures 1 and 4 are checked below as the untouched neighbours.
    SelectMeasures(2, 3);
    // The answer is set up before the key is sent, because the dialog opens and closes within that
    // call. The function works on the open dialog before IDOK ends it.
    AnswerDialogs({IDOK}, [](HWND dialog) {
        // One beat fewer on the beats bar.
        SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(SB_LINEUP, 0),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, TimeSigDialogId::kBeatsBar)));
    });
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_TRUE(Key(kVirtualKeyMark | VK_RETURN));
    EXPECT_EQ(shownDialogs, std::vector<int>{kTimeSigDialog});
    EXPECT_EQ(MeasureMeter(1), "4x1024");
    EXPECT_EQ(MeasureMeter(2), "3x1024");
    EXPECT_EQ(MeasureMeter(3), "3x1024");
    EXPECT_EQ(MeasureMeter(4), "4x1024");
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
}

TEST_F(TimeSignatureToolTest, ACancelledDialogChangesNothing) {
    SelectMeasures(2, 3);
    AnswerDialogs({IDCANCEL});
    const std::string before = ScoreBuilder::Dump();
    // Checked in addition to the dump, since an empty undo step would leave the document equal and
    // still raise the number.
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_TRUE(Key(kVirtualKeyMark | VK_RETURN));
    EXPECT_EQ(shownDialogs, std::vector<int>{kTimeSigDialog});
    EXPECT_EQ(ScoreBuilder::Dump(), before);
    EXPECT_EQ(GetLastUndoStepNumber(), steps);
}

// Caption 7813 picks the second template, which carries the same items: its bars work as the first's, and without
// a range its measure fields are left alone.
TEST_F(TimeSignatureToolTest, TheAlternateCaptionOpensTheSecondTemplate) {
    AnswerDialogs({IDOK}, [](HWND dialog) {
        // On this bar a line down raises the value and a line up lowers it, so 3 beats become 4.
        SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, TimeSigDialogId::kBeatsBar)));
    });
    TimeSig ts;
    ts.Set(3, QUARTER, false, false);
    // The signature is both the starting value and the result: the dialog shows 3/4 and writes the
    // new beats back into ts on OK. The null pointers leave out the displayed signature and the
    // range.
    ASSERT_TRUE(RunTimeSignatureDialog(nullptr, TimeSigDialogId::kAlternateCaption, &ts, nullptr, nullptr));
    EXPECT_EQ(shownDialogs, std::vector<int>{TimeSigDialogId::kAlternateDialog});
    EXPECT_EQ(ts.beats, 4);
    EXPECT_EQ(ts.beatDuration, QUARTER);
}

TEST_F(TimeSignatureToolTest, TheDialogsRangeChoiceDecidesTheMeasures) {
    // Selects measure 2 alone, yet the range chosen in the dialog wins, and the change begins at
    // measure 7.
    SelectMeasures(2, 2);
    AnswerDialogs({IDOK}, [](HWND dialog) {
        SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, TimeSigDialogId::kUnitBar)));
        // Clears the whole group of range buttons and checks "to end". The first and last id
        // passed have to enclose the group, or an earlier choice would stay checked beside the new
        // one.
        CheckRadioButton(dialog, TimeSigDialogId::kThrough, TimeSigDialogId::kToNextChange, TimeSigDialogId::kToEnd);
        SetDlgItemInt(dialog, TimeSigDialogId::kToEndFirst, 7, FALSE);
    });
    EXPECT_TRUE(Key(kVirtualKeyMark | VK_RETURN));
    EXPECT_EQ(MeasureMeter(6), "4x1024");
    EXPECT_EQ(MeasureMeter(7), "4x1536") << "a quarter stepped up is a dotted quarter";
    EXPECT_EQ(MeasureMeter(8), "4x1536");
}

TEST_F(TimeSignatureToolTest, AnItemOfTheSelectionToolOpensTheDialogOrTakesAPreset) {
    Time_Sig_Object report;
    // Staff 0 stands for the measure's signature rather than one staff's own, as it does in the
    // measure handles.
    report.staff = 0;
    report.measure = 6;
    HitList_Item item(report);
    AnswerDialogs({IDOK});
    // Without a region the item's own measure is what the tool has to go by.
    ClearCurrentRegion();
    EXPECT_TRUE(GetCurrentTool().SelectReportedItem(&item));
    EXPECT_EQ(shownDialogs, std::vector<int>{kTimeSigDialog}) << "the dialog on the measure's time signature";
    // The same item with a preset command takes the change without a dialog. 3/8 counts as one
    // dotted quarter, hence "1x1536".
    TM_ITEM_CONTEXTMENU_COMMAND_DATA command(item, 35343, POINT{0, 0});
    EXPECT_TRUE(GetCurrentTool().OnItemContextCommand(&command));
    EXPECT_EQ(MeasureMeter(5), "4x1024");
    EXPECT_EQ(MeasureMeter(6), "1x1536") << "3/8 from the item's measure on";
    TM_ITEM_CONTEXTMENU_COMMAND_DATA nothing(item, 84, POINT{0, 0});
    EXPECT_FALSE(GetCurrentTool().OnItemContextCommand(&nothing));
}

TEST_F(TimeSignatureToolTest, TheRegionToolsKeysBecomeCommandsOfTheMainWindow) {
    MSG press{};
    press.hwnd = host->view;
    press.message = WM_KEYDOWN;
    press.wParam = VK_BACK;
    // The modifiers are set in WindowCore's key state, as a message built by hand carries none.
    // The tool has to see both of them down to match Ctrl+Shift+Backspace.
    WindowCore::SetKeyDown(VK_CONTROL, true);
    WindowCore::SetKeyDown(VK_SHIFT, true);
    EXPECT_TRUE(GetCurrentTool().PreTranslateMessage(&press));
    press.wParam = VK_DELETE;
    EXPECT_TRUE(GetCurrentTool().PreTranslateMessage(&press));
    // Both keys were turned into commands, in the order pressed: Backspace gave the first and
    // Delete the second.
    EXPECT_EQ(commands, (std::vector<UINT>{35421, 35424}));
    WindowCore::SetKeyDown(VK_SHIFT, false);
    EXPECT_FALSE(GetCurrentTool().PreTranslateMessage(&press)) << "Ctrl+Delete is not a key of the table";
    press.wParam = 'A';
    EXPECT_TRUE(GetCurrentTool().PreTranslateMessage(&press));
    EXPECT_EQ(commands.back(), 10515u) << "Ctrl+A selects all";
    // The key state is set through the WindowCore class and not through a member of the fixture,
    // so a Ctrl left down could reach the tests that follow.
    WindowCore::SetKeyDown(VK_CONTROL, false);
}

TEST(TimeSigDialogSteps, TheUnitStepsThroughPlainAndDottedValues) {
    TimeSig ts;
    // A fresh TimeSig counts quarters. Codes 1 and 3 step up and 0 and 2 step down, through a
    // scale that alternates plain and dotted values: 1024, 1536, 2048 upwards and 1024, 768
    // downwards.
    EXPECT_TRUE(StepBeatUnit(1, ts, 0));
    EXPECT_EQ(ts.beatDuration, DOTTED_QUARTER);
    EXPECT_TRUE(StepBeatUnit(3, ts, 0));
    EXPECT_EQ(ts.beatDuration, HALF);
    ts.beatDuration = QUARTER;
    EXPECT_TRUE(StepBeatUnit(0, ts, 0));
    EXPECT_EQ(ts.beatDuration, DOTTED_EIGHTH);
    ts.beatDuration = 128;
    // At either end of the scale the step reports false, which tells the caller that there is
    // nothing to update.
    EXPECT_FALSE(StepBeatUnit(2, ts, 0)) << "nothing below a 32nd";
    ts.beatDuration = 4096;
    EXPECT_FALSE(StepBeatUnit(1, ts, 0)) << "nothing above a whole note";
    EXPECT_FALSE(StepBeatUnit(7, ts, 0)) << "an unknown code";
    // Eleven positions run from 128 to 4096, with a dotted value between each plain one and the
    // next. Going to a unit and back must return the same position, or the scroll bar would drift
    // from the value shown.
    for (int p = 1; p <= 11; ++p)
        EXPECT_EQ(BeatUnitPosition(BeatUnitOfPosition(p)), p) << p;
    EXPECT_EQ(BeatUnitOfPosition(1), 128);
    EXPECT_EQ(BeatUnitOfPosition(8), DOTTED_QUARTER);
    EXPECT_EQ(BeatUnitOfPosition(11), 4096);
    // A length that is not on the scale takes the next position above it: 1100 lies past 1024
    // (position 7) and so becomes 8, the place of 1536.
    EXPECT_EQ(BeatUnitPosition(1100), 8) << "between a quarter and a half: the dotted position";
}

TEST(TimeSigDialogSteps, TheBeatsStayWithinOneAndAHundred) {
    TimeSig ts;
    ts.beats = 1;
    EXPECT_FALSE(StepBeats(ts, 0, 0));
    // Code 5 is the dragged thumb, which sets the value from the position given, while codes 0 and
    // 1 move by one and are refused at the limits 1 and 100.
    EXPECT_TRUE(StepBeats(ts, 5, 100));
    EXPECT_EQ(ts.beats, 100);
    EXPECT_FALSE(StepBeats(ts, 1, 0));
    EXPECT_FALSE(StepBeats(ts, 9, 0));
}

// Needs a document, whose options and measures these functions read, but neither a window nor a
// current tool.
class TimeSigDocumentTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
    }
};

TEST_F(TimeSigDocumentTest, TheAbbreviationFollowsTheOptionsOfItsMeter) {
    ScoreBuilder().Measures(1);
    TimeSig ts;
    AutoAbbreviate(ts);
    EXPECT_TRUE(ts.flags & TimeSig::kAbbreviated) << "4/4 with the common-time option on";
    EXPECT_TRUE(CanAbbreviate(ts));
    ts.beats = 3;
    // The flag set for 4/4 is still on when the beats change to 3, so this call has to remove it
    // as well as being able to set it.
    AutoAbbreviate(ts);
    EXPECT_FALSE(ts.flags & TimeSig::kAbbreviated);
    EXPECT_FALSE(CanAbbreviate(ts));
    EXPECT_FALSE(AbbreviationDiffersFromOption(ts));
    // Set with the abbreviation off, so the signature disagrees with the option for cut time,
    // whereas 3/4 has no abbreviation to disagree about.
    ts.Set(2, HALF, false, false);
    EXPECT_TRUE(AbbreviationDiffersFromOption(ts)) << "2/2 shown whole while the cut-time option is on";
}

TEST_F(TimeSigDocumentTest, TheRangeRunsToTheNextChange) {
    // Measures 1 to 3 are in 4/4, 4 to 6 in 3/4, and 7 and 8 in 4/4 again.
    ScoreBuilder().Measures(3).Measures(3, 3, QUARTER).Measures(2);
    SCVREGION range;
    // Just the start is given; the call works out the end.
    range.start = {kList, 1, 1, 0};
    ExtendToNextTimeSigChange(range);
    EXPECT_EQ(range.end.meas, 3);
    // Starting in the middle of the 3/4 run still ends at its last measure, 6, because the search
    // goes forward from the start.
    range.start.meas = 5;
    ExtendToNextTimeSigChange(range);
    EXPECT_EQ(range.end.meas, 6);
    range.start.meas = 7;
    ExtendToNextTimeSigChange(range);
    EXPECT_EQ(range.end.meas, 8) << "no change after it: the last measure";
}

TEST_F(TimeSignatureToolTest, AWholeMeasureCommandAsksFirstOnPartOfAMeasure) {
    // The region ends a quarter into measure 3, so it covers that measure in part and the question
    // is due.
    SelectMeasures(2, 3, 0, QUARTER);
    AnswerDialogs({IDCANCEL});
    // Cancel counts as handled, which keeps the command from being carried out elsewhere. After OK
    // the tool returns false and lets it pass on.
    EXPECT_TRUE(Command(58515)) << "abandoned at the question";
    EXPECT_EQ(shownDialogs, std::vector<int>{kFullMeasQuestion});
    AnswerDialogs({IDOK}, [](HWND dialog) { CheckDlgButton(dialog, 6, BST_CHECKED); });
    EXPECT_FALSE(Command(58515)) << "confirmed, and no handler of its own";
    EXPECT_FALSE(GetFullMeasWarning()) << "the box turned the question off";
    // The list grows with each dialog, so it is emptied before checking that no further one
    // appears.
    shownDialogs.clear();
    EXPECT_FALSE(Command(58515));
    EXPECT_TRUE(shownDialogs.empty());
    // Turned on again so that the silence below is due to the whole-measure selection and not to
    // the setting.
    SetFullMeasWarning(true);
    SelectMeasures(2, 3);
    EXPECT_FALSE(Command(58515));
    EXPECT_TRUE(shownDialogs.empty()) << "whole measures are not asked about";
}

TEST_F(TimeSignatureToolTest, TheHighlightShowsWhileTheToolIsCurrentAndSelectAllTakesTheWholeDocument) {
    ScorvoTool& tool = GetCurrentTool();
    SelectMeasures(2, 3);
    EXPECT_TRUE(tool.OnHideSelection());
    EXPECT_FALSE(IsRegionHighlightEnabled());
    EXPECT_TRUE(tool.OnShowSelection());
    EXPECT_TRUE(IsRegionHighlightEnabled());
    // Beginning and ending a view update must leave the highlight enabled, unlike OnHideSelection,
    // which turns it off.
    EXPECT_TRUE(tool.SendBeginViewUpdate(0));
    EXPECT_TRUE(IsRegionHighlightEnabled()) << "the paint of a redraw tints the selection itself";
    EXPECT_TRUE(tool.SendEndViewUpdate());
    EXPECT_TRUE(IsRegionHighlightEnabled());
    EXPECT_TRUE(tool.DeactivateTool(ToolMode::Normal));
    EXPECT_FALSE(IsRegionHighlightEnabled()) << "off while the tool is not current";
    EXPECT_TRUE(tool.ActivateTool(ToolMode::Normal));
    EXPECT_TRUE(IsRegionHighlightEnabled());
    EXPECT_TRUE(tool.OnSelectAll());
    const SCVREGION all = GetCurrentRegion(false);
    EXPECT_EQ(all.start.meas, 1);
    EXPECT_EQ(all.end.meas, 8);
    EXPECT_TRUE(ScvRegion(all).IsFullStaffWholeMeasures());
}

// Staff 2 keeps its own time signatures and has one in measure 3; page 1 drawn into the reports.
class TimeSigHandlesTest : public TimeSignatureToolTest {
protected:
    // The order matters: the second staff and its own signature have to exist, and page view has
    // to be set, before the page is drawn, because the handles are built from the reports of that
    // drawing.
    void SetUp() override {
        TimeSignatureToolTest::SetUp();
        ScoreBuilder().Staff(2);
        GiveStaffOwnTimeSig(2, 3);
        host->viewMode = ViewMode::Page;
        previous = GetHandleList();
        SetHandleList(&handles);
        DrawPageOneIntoReports();
    }
    void TearDown() override {
        // The current list is a shared pointer to this fixture's member. It is put back before the
        // fixture is destroyed, or it would point to a list that no longer exists.
        SetHandleList(previous);
        TimeSignatureToolTest::TearDown();
    }
    // The handles as kind:staff/measure(style), in list order.
    std::string Handles() {
        std::string text;
        // A handle of kind 0 ends the used part of the list. Being visible and having the
        // Invisible style are separate things: such a handle is listed and can be hit but is not
        // drawn, and gets an "i", as in "M0/3i S2/3".
        for (int i = 0; i < handles.GetCount() && handles[i].kind != 0; ++i)
            if (handles[i].visible)
                text += std::string(text.empty() ? "" : " ") +
                        (handles[i].kind == TimeSigHandleKind::Staff ? "S" : "M") + std::to_string(handles[i].keyHigh) +
                        "/" + std::to_string(handles[i].keyLow) +
                        (handles[i].style == HandleStyle::Invisible ? "i" : "");
        return text;
    }
    // A double-click at the handle's window point.
    bool DoubleClickAt(const SELECTIONS& handle) {
        const IMTReportTable& table = GetCurrentReportTable();
        TM_MOUSECLICK_DATA record;
        record.window = host->view;
        // Handle positions are relative to the drawing's origin, so the origin is added to get the
        // point in the window that a mouse message would carry.
        record.x = handle.x + table.drawOriginX;
        record.y = handle.y + table.drawOriginY;
        record.doubleClick = true;
        return GetCurrentTool().OnMouseDown(&record);
    }
    SelectionHandleList handles;
    SelectionHandleList* previous = nullptr;
};

TEST_F(TimeSigHandlesTest, EachMeasureShownHasAHandleAndAStaffOfItsOwnTimesOneWhereItKeepsOne) {
    int16_t measuresShown = 0;
    for (int32_t i = 0; i < CountIMTReports(); ++i) {
        IMTRACKER frame;
        // Each measure has a frame on every staff, so counting those of staff 1 counts the
        // measures on the page once.
        if (GetIMTReport(i, &frame) && frame.staff == 1)
            ++measuresShown;
    }
    // Staff 2's own signature is in measure 3, so that measure has to be on the page for its
    // handle to be tested.
    ASSERT_GE(measuresShown, 3);
    EXPECT_TRUE(BuildTimeSigHandles(false, false));
    std::string expected;
    for (int16_t m = 1; m <= measuresShown; ++m) {
        // With three measures shown the text is "M0/1i M0/2i M0/3i S2/3": the staff's handle
        // follows that of its measure.
        expected += (m == 1 ? "" : " ") + std::string("M0/") + std::to_string(m) + "i";
        if (m == 3)
            expected += " S2/3";
    }
    EXPECT_EQ(Handles(), expected) << "only the staff's own signature is drawn";
    // The result says whether the list changed. Lending the handles to the selection tool changes
    // their style, so the next call reports true again.
    EXPECT_FALSE(BuildTimeSigHandles(false, false)) << "the same handles again";
    EXPECT_TRUE(BuildTimeSigHandles(true, false)) << "lent to the selection tool";
    EXPECT_NE(Handles().find("S2/3i"), std::string::npos) << "hit but not drawn";
    ClearTimeSigHandles(false);
    EXPECT_EQ(Handles(), "");
}

TEST_F(TimeSigHandlesTest, AStaffMeasureStandsForItsStaffsOwnSignatureOrTheMeasures) {
    struct Case {
        int16_t staff, measure, kind, keyHigh;
    };
    for (const Case& c : {Case{1, 3, TimeSigHandleKind::Measure, 0}, Case{2, 3, TimeSigHandleKind::Staff, 2},
                          Case{2, 4, TimeSigHandleKind::Measure, 0}}) {
        // Staff 2 may keep its own times but has a record in measure 3 alone, so in measure 4 it
        // falls back to the measure's signature, with staff key 0.
        const SELECTIONS h = TimeSigHandleFor(c.staff, c.measure);
        EXPECT_EQ(h.kind, c.kind) << c.staff << "/" << c.measure;
        EXPECT_EQ(h.keyHigh, c.keyHigh) << c.staff << "/" << c.measure;
        EXPECT_EQ(h.keyLow, c.measure);
    }
}

TEST_F(TimeSigHandlesTest, ADoubleClickOnAStaffHandleChangesThatStaffAloneAsOneStep) {
    ScorvoTool& tool = GetCurrentTool();
    ASSERT_TRUE(tool.Activate(ToolMode::Normal));
    ASSERT_NE(Handles().find("S2/3"), std::string::npos) << "built when the tool becomes current";
    ClearCurrentRegion();
    SELECTIONS staffHandle;
    // The result is an index, so 0 is also a find. The handle is looked up by staff 2 and measure
    // 3 and written to staffHandle.
    ASSERT_GE(handles.FindHandle(-1, 2, 3, TimeSigHandleKind::Staff, kAnyKey, 0, &staffHandle, 2, kAnyKey), 0);
    AnswerDialogs({IDOK}, [](HWND dialog) {
        SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(SB_LINEUP, 0),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, TimeSigDialogId::kBeatsBar)));
    });
    FLOATS changed;
    ASSERT_TRUE(changed.Load(2, 3));
    // Kept as text before the change, because the record is loaded again into the same variable
    // and the undo is compared with this value.
    const std::string own = Meter(changed.GetTimeSig());
    const uint32_t steps = GetLastUndoStepNumber();
    DoubleClickAt(staffHandle);
    EXPECT_EQ(shownDialogs, std::vector<int>{kTimeSigDialog});
    ASSERT_TRUE(changed.Load(2, 3));
    EXPECT_EQ(Meter(changed.GetTimeSig()), "3x1024") << "the staff's own signature";
    EXPECT_EQ(MeasureMeter(3), "4x1024") << "the measure's stays for the other staves";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    UndoStep();
    ASSERT_TRUE(changed.Load(2, 3));
    EXPECT_EQ(Meter(changed.GetTimeSig()), own);
    EXPECT_TRUE(tool.Deactivate(ToolMode::Normal));
    EXPECT_EQ(Handles(), "") << "gone with the tool";
}

TEST_F(TimeSigHandlesTest, ADoubleClickOnAMeasureHandleChangesTheMeasureForEveryStaff) {
    // Builds the handles directly instead of activating the tool, which is enough to find the
    // point to click.
    BuildTimeSigHandles(false, false);
    ClearCurrentRegion();
    SELECTIONS measureHandle;
    // A measure handle carries 0 where a staff handle has its staff, so the key searched for is 0
    // and measure 2.
    ASSERT_GE(handles.FindHandle(-1, 0, 2, TimeSigHandleKind::Measure, kAnyKey, 0, &measureHandle, 2, kAnyKey), 0);
    AnswerDialogs({IDOK}, [](HWND dialog) {
        SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(SB_LINEUP, 0),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, TimeSigDialogId::kBeatsBar)));
    });
    DoubleClickAt(measureHandle);
    EXPECT_EQ(MeasureMeter(1), "4x1024");
    EXPECT_EQ(MeasureMeter(2), "3x1024");
}

} // namespace time_signature_tool_test
