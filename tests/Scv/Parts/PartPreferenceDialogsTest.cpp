// The dialogs around linked parts, driven by the dialog robot: the new-part preferences, the voicing of a staff in
// a part (opened from the parts dialog), and the respacing of the parts ticked in a table of parts.

#include "Scv/Parts/PartPreferenceDialogs.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgTable.h"
#include "Scv/Edits/PartLists.h"
#include "Scv/Parts/ManagePartsDlg.h"
#include "Scv/ScoreDialogs/LinkedPartsTables.h"
#include "support/Mensor/Graf/Drvr/Layout/LayoutScores.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/SelfChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

// Several dialogs can be open at once here, the voicing dialog above the parts dialog for one. The
// fixture therefore keeps a table of scripts by dialog template, and the robot looks up the right
// one each time a dialog opens.
class PartPreferenceDialogsTest : public ProgramDialogTest<ScoreTest> {
protected:
    void SetUp() override {
        ProgramDialogTest::SetUp();
        SetUpPageLayoutDocument();
        ScoreBuilder().Measures(2).Staff(1).Staff(2);
    }
    // Each dialog that opens runs the script of its template, then OK (or Cancel when the script says false).
    void Robot(std::map<int, std::function<bool(HWND)>> scripts) {
        // The scripts are kept in the fixture because the robot runs after this function has
        // returned. A running script may also put in or replace the entry of another template, and
        // the next dialog of that template then uses it.
        scripts_ = std::move(scripts);
        WindowCore::SetDialogRobot([this](HWND dialog, int templateId) {
            auto found = scripts_.find(templateId);
            // A dialog that no script expects is a failure, reported with its template number.
            ASSERT_NE(found, scripts_.end()) << templateId;
            const bool ok = found->second(dialog);
            // The script has finished by now, but the dialog is still opening; posting leaves the
            // button to the dialog's own message loop.
            PostMessageW(dialog, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
        });
    }
    static void Press(HWND dialog, int id) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    static void Tick(HWND dialog, int id, bool on) {
        // CheckDlgButton only changes the look of the box and tells the dialog nothing. The
        // command sent after it makes the dialog read the new state; since it goes to the dialog
        // and not to the button, it does not flip the box again.
        CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
        Press(dialog, id);
    }
    static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
    static bool RowTicked(HWND table, int row) {
        // A list view keeps a row's check box as a state image number in bits 12 to 15, where 1 is
        // an empty box and 2 a ticked one. A ticked row gives 0x2000, which shifted by 12 is 2.
        return (SendMessageW(table, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK) >> 12) >= 2;
    }
    static void TickRow(HWND table, int row, bool on) {
        LVITEMW item{};
        // The mask limits the change to the check box, so the row's selection and focus stay as
        // they are.
        item.stateMask = LVIS_STATEIMAGEMASK;
        item.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
        SendMessageW(table, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    static std::u16string Title(HWND dialog) {
        WCHAR text[128] = {};
        GetWindowTextW(dialog, text, 128);
        return text;
    }

    std::map<int, std::function<bool(HWND)>> scripts_;
};

TEST_F(PartPreferenceDialogsTest, TheNewPartPreferencesShowTheirValuesAndOnlyOKKeepsTheChanges) {
    using namespace NewPartPrefsItem;
    // The same script serves the Cancel run and the OK run. It begins by expecting the starting
    // values, so its second run also proves that the cancelled changes were not kept anywhere.
    auto script = [&](HWND d) {
        EXPECT_TRUE(Checked(d, MultimeasureRests));
        EXPECT_TRUE(Checked(d, NoteSpacing));
        EXPECT_FALSE(Checked(d, CopyScoreSpacing));
        EXPECT_FALSE(Checked(d, FitMeasures));
        EXPECT_FALSE(Enabled(d, CountRestAsOne)) << "no fitting: the count is greyed";
        EXPECT_TRUE(Checked(d, SpaceSystemsEvenly));
        // Setting the text of an edit field makes it notify the dialog as typing would, and that
        // notice is what turns fitting on.
        SetDlgItemTextW(d, MeasuresPerSystem, u"6");
        EXPECT_TRUE(Checked(d, FitMeasures)) << "typing a count asks for fitting";
        EXPECT_TRUE(Enabled(d, CountRestAsOne));
        // CheckDlgButton does not clear the other buttons of a choice, so the old one is cleared
        // and the new one set by hand. The dialog hears of neither and reads them when OK is
        // pressed.
        CheckDlgButton(d, NoteSpacing, BST_UNCHECKED);
        CheckDlgButton(d, BeatSpacing, BST_CHECKED);
        CheckDlgButton(d, MultimeasureRests, BST_UNCHECKED);
        CheckDlgButton(d, SpaceSystemsEvenly, BST_UNCHECKED);
    };
    Robot({{NewPartPrefsItem::kTemplate, [&](HWND d) {
                script(d);
                return false;
            }}});
    EXPECT_FALSE(RunNewPartPrefsDialog(nullptr));
    // Mode 1 goes with the note spacing button, which was set when the dialog opened; after OK the
    // beat spacing button gives mode 2.
    EXPECT_EQ(GetPartSpacingOptions().spacingMode, 1) << "Cancel keeps the preferences";
    Robot({{NewPartPrefsItem::kTemplate, [&](HWND d) {
                script(d);
                return true;
            }}});
    EXPECT_TRUE(RunNewPartPrefsDialog(nullptr));
    const PartSpacingOptions& options = GetPartSpacingOptions();
    EXPECT_FALSE(options.createMultimeasureRests);
    EXPECT_EQ(options.spacingMode, 2);
    EXPECT_TRUE(options.fitMeasures);
    EXPECT_EQ(options.measuresPerSystem, 6);
    EXPECT_FALSE(options.spaceSystemsEvenly);
}

// The link functions of the next test capture nothing, so they leave what they were called with in
// these two variables for the script to check.
UINT openedPage = 0;
int pageFormats = 0;

TEST_F(PartPreferenceDialogsTest, TheOptionButtonsOpenTheDocumentOptionsAndThePartsPageFormat) {
    using namespace NewPartPrefsItem;
    // Links without functions stand for a program that has no such dialogs to offer; the buttons
    // are then greyed instead of leading nowhere.
    SetNewPartPrefsLinks(NewPartPrefsLinks{});
    Robot({{NewPartPrefsItem::kTemplate, [](HWND d) {
                EXPECT_FALSE(Enabled(d, SpacingOptions)) << "no document options to open";
                EXPECT_FALSE(Enabled(d, PartsPageFormatButton));
                return false;
            }}});
    RunNewPartPrefsDialog(nullptr);
    NewPartPrefsLinks links;
    // Notes the page and reports success in one expression: a page number other than 0 gives true.
    links.documentOptions = [](UINT page) { return (openedPage = page) != 0; };
    links.partsPageFormat = [](HWND) { return ++pageFormats > 0; };
    SetNewPartPrefsLinks(links);
    Robot({{NewPartPrefsItem::kTemplate, [](HWND d) {
                Press(d, LayoutOptions);
                EXPECT_EQ(openedPage, kLayoutOptionsPage);
                Press(d, SpacingOptions);
                EXPECT_EQ(openedPage, kSpacingOptionsPage);
                Press(d, PartsPageFormatButton);
                EXPECT_EQ(pageFormats, 1);
                return false;
            }}});
    RunNewPartPrefsDialog(nullptr);
    // The links are shared by every dialog of this kind, so they are emptied again and later tests
    // do not call into this one.
    SetNewPartPrefsLinks(NewPartPrefsLinks{});
}

TEST_F(PartPreferenceDialogsTest, AStaffOfAPartIsVoicedFromThePartsDialogAndItsCheckFollowsTheRecord) {
    using namespace PartVoicingItem;
    // Filled by the script while the dialog is open and used after it has closed, to find the part
    // again.
    uint16_t part = 0;
    Robot({
        {ManageParts::kTemplate,
         [&](HWND d) {
             Press(d, ManageParts::kNewPart);
             // The new part becomes the current one while the dialog is open, so its id can be
             // read here.
             part = GetCurrentPartId();
             HWND score = GetDlgItem(d, ManageParts::kScoreTree);
             // Takes the first root item of the score's tree, which is Staff 1.
             SendMessageW(score, TVM_SELECTITEM, TVGN_CARET, SendMessageW(score, TVM_GETNEXTITEM, TVGN_ROOT, 0));
             Press(d, ManageParts::kAddStaff);
             HWND tree = GetDlgItem(d, ManageParts::kPartTree);
             // The voicing buttons act on the staff selected in the part's tree, so the staff just
             // added has to be selected there first.
             SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
             EXPECT_TRUE(Enabled(d, ManageParts::kVoicing));
             EXPECT_FALSE(Checked(d, ManageParts::kVoicingOn));
             // Turning voicing on opens the voicing dialog; its Cancel leaves the check off.
             scripts_[PartVoicingItem::kTemplate] = [](HWND) { return false; };
             // The call returns only after the voicing dialog has opened, run its script and
             // closed, so the check box can be tested on the next line.
             Tick(d, ManageParts::kVoicingOn, true);
             EXPECT_FALSE(Checked(d, ManageParts::kVoicingOn));
             scripts_[PartVoicingItem::kTemplate] = [](HWND v) {
                 EXPECT_EQ(Title(v), u"Voicing of Staff 1 in Part 1");
                 EXPECT_TRUE(Checked(v, OneLayer));
                 EXPECT_TRUE(Checked(v, FirstChoice));
                 EXPECT_TRUE(Checked(v, FromTop));
                 EXPECT_FALSE(Enabled(v, FirstChoice)) << "one layer: no rule";
                 // The choices depend on one another in two stages: the rule's fields open once
                 // the voicing goes by rule, and the single notes open once LastChoice is taken
                 // instead of FirstChoice.
                 Tick(v, OneLayer, false);
                 Tick(v, ByRule, true);
                 EXPECT_TRUE(Enabled(v, FirstChoice));
                 EXPECT_FALSE(Enabled(v, FirstNote)) << "the notes are chosen only for chosen notes";
                 Tick(v, FirstChoice, false);
                 Tick(v, LastChoice, true);
                 EXPECT_TRUE(Enabled(v, FirstNote + 1));
                 CheckDlgButton(v, FirstNote + 1, BST_CHECKED);
                 CheckDlgButton(v, FromTop, BST_UNCHECKED);
                 CheckDlgButton(v, FromBottom, BST_CHECKED);
                 // The index counts from 0, so this takes the third entry, and the record below
                 // holds the same number 2. The list box does not notify the dialog of a selection
                 // set this way; it is read at OK.
                 SendDlgItemMessageW(v, RuleLayer, CB_SETCURSEL, 2, 0);
                 return true;
             };
             Press(d, ManageParts::kVoicing);
             EXPECT_TRUE(Checked(d, ManageParts::kVoicingOn));
             const VoicingRecord voiced = PartVoicing(1).record;
             // The flags are compared as a whole, so a bit left over from the choices that were
             // switched off would also fail.
             EXPECT_EQ(voiced.flags, VoicingRecord::kDefined | 0x0001 | 0x0018 | 0x0080 | 0x2000);
             EXPECT_EQ(voiced.second, 2);
             // Turning it off keeps the rule but clears the voicing.
             Tick(d, ManageParts::kVoicingOn, false);
             // Only the bit that marks the voicing as defined goes; everything else in the flags
             // stays, which lets the dialog open on the same rule later.
             EXPECT_EQ(PartVoicing(1).record.flags, voiced.flags & ~VoicingRecord::kDefined);
             // On again: the dialog opens on the kept rule.
             scripts_[PartVoicingItem::kTemplate] = [](HWND v) {
                 EXPECT_TRUE(Checked(v, ByRule));
                 EXPECT_TRUE(Checked(v, FromBottom));
                 return true;
             };
             Tick(d, ManageParts::kVoicingOn, true);
             EXPECT_TRUE(Checked(d, ManageParts::kVoicingOn));
             return true;
         }},
    });
    ASSERT_TRUE(RunManagePartsDialog(nullptr));
    ASSERT_GT(part, 0);
    // PartVoicing reads the record of the current part, so the part is made current first. The
    // same call for the same staff gives the opposite answer once the score is current again.
    SetCurrentPart(part, false);
    EXPECT_TRUE(PartVoicing(1).IsVoicingDefined()) << "the voicing stays with the applied part";
    EXPECT_TRUE(IsPartEntryLocked()) << "a voiced part takes its notes from the score";
    SetCurrentPart(SCORE_PART_ID, false);
    EXPECT_FALSE(PartVoicing(1).IsVoicingDefined()) << "the score is not voiced";
}

TEST_F(PartPreferenceDialogsTest, RespacingTicksThePartsAndRespacesOnlyThoseInOneUndoStep) {
    using namespace MusicSpacingPartsItem;
    GetPartSpacingOptions().createMultimeasureRests = false;
    SCVLIST<SVPartSpec> specs;
    specs.Append(SVPartSpec(1));
    specs.Append(SVPartSpec(2));
    ASSERT_TRUE(ApplyPartSpecList(specs, false, true));
    // Measure records are read through the current part, so the helper switches to the part, reads
    // the mode bits of measure 1 and goes back to the score. It leaves the current part as the
    // tests expect it.
    auto positioning = [](uint16_t part) {
        SetCurrentPart(part, false);
        const int mode = MSPEC(1).auxflag & MeasureAuxFlag::PositioningMode;
        SetCurrentPart(SCORE_PART_ID, false);
        return mode;
    };
    // The mode bits are cleared in the score and in both parts, so a mode found later can only
    // come from the respacing.
    for (uint16_t part : {uint16_t{0}, uint16_t{1}, uint16_t{2}}) {
        SetCurrentPart(part, false);
        MSPEC spec(1);
        spec.auxflag = static_cast<uint16_t>(spec.auxflag & ~MeasureAuxFlag::PositioningMode);
        ASSERT_TRUE(spec.Save());
    }
    SetCurrentPart(SCORE_PART_ID, false);
    // Taken after all the preparation, so the difference counts the dialog's work alone.
    const uint32_t stepBefore = GetLastUndoStepNumber();
    Robot({{MusicSpacingPartsItem::kTemplate, [&](HWND d) {
                EXPECT_TRUE(Checked(d, NoteSpacing)) << "note spacing first";
                HWND table = GetDlgItem(d, Table);
                EXPECT_EQ(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0), 3) << "the score and two parts";
                // Row 0 is the score and the parts follow it. The button unticks row 0 and ticks
                // the others; unticking row 2 as well leaves part 1 as the only one to respace.
                Press(d, PartsOnly);
                EXPECT_FALSE(RowTicked(table, 0));
                EXPECT_TRUE(RowTicked(table, 1));
                TickRow(table, 2, false);
                CheckDlgButton(d, NoteSpacing, BST_UNCHECKED);
                CheckDlgButton(d, BeatSpacing, BST_CHECKED);
                return true;
            }}});
    RunMusicSpacingPartsDlg(nullptr);
    EXPECT_EQ(GetCurrentPartId(), SCORE_PART_ID);
    EXPECT_EQ(positioning(0), 0) << "the score unticked";
    // Beat spacing leaves its own mode in the measure. Part 2 and the score keep 0, which shows
    // that nothing outside the ticked row was touched.
    EXPECT_EQ(positioning(1), PositioningMode::OffsetBeatChart);
    EXPECT_EQ(positioning(2), 0);
    EXPECT_EQ(LastPartSpacingChoice(), 2);
    SVPartDefinition first;
    ASSERT_TRUE(first.LoadPartDefinition(1));
    // The tick is stored in the part's definition and not just in the table, so it is there the
    // next time the dialog opens.
    EXPECT_TRUE(first.record.flags & PartFlag::Respace) << "the tick is kept with the part";
    EXPECT_EQ(GetLastUndoStepNumber(), stepBefore + 1);
    // A single undo is enough to bring the measure of part 1 back to mode 0.
    UndoStep();
    EXPECT_EQ(positioning(1), 0);
    // The dialog opens again with the kept ticks and the last method; Cancel respaces nothing.
    Robot({{MusicSpacingPartsItem::kTemplate, [&](HWND d) {
                // The last method is remembered apart from the document: undoing the respacing did
                // not bring note spacing back as the choice.
                EXPECT_TRUE(Checked(d, BeatSpacing));
                EXPECT_FALSE(Checked(d, NoteSpacing));
                return false;
            }}});
    RunMusicSpacingPartsDlg(nullptr);
    EXPECT_EQ(positioning(1), 0);
}

TEST_F(PartPreferenceDialogsTest, TheTablesOfPartsSelfCheckPasses) {
    // Runs one of the program's own checks by its name and turns its outcome into a test result.
    ExpectSelfCheckPasses("AllowSelectionTest");
}

} // namespace

TEST_F(PartPreferenceDialogsTest, TheAssessTableReadsAndStoresTheSelectedPartsInstrument) {
    SCVLIST<SVPartSpec> specs;
    specs.Append(SVPartSpec(1));
    specs.Append(SVPartSpec(2));
    ASSERT_TRUE(ApplyPartSpecList(specs, false, true));
    // The owner is never shown; it exists because the table finds its list as a child window by
    // number.
    HWND owner = CreateWindowExW(0, WC_STATIC, u"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu argument carries the control's number. 130 here and in the Fill
    // call must agree.
    HWND list = CreateWindowExW(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 400, 300, owner,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(130)), nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    SVAssessPartsTable table;
    ASSERT_TRUE(table.Fill(nullptr, owner, 130));
    table.FillTable();
    ASSERT_GE(table.RowCount(), 3) << "the all-parts row and the parts of one staff";
    // Loads the parts from the document on each call, so it counts what was really stored and not
    // what the table shows. A count of 1 means that just one part got the instrument.
    const auto withInstrument = [](int instrument) {
        SCVLIST<SVPartSpec> stored;
        LoadPartSpecList(stored, true);
        int count = 0;
        for (int i = 0; i < stored.GetSize(); ++i)
            count += stored[i].partDef.record.practiceInstrument == instrument ? 1 : 0;
        return count;
    };
    // The first part row is selected: its part has no instrument yet; one stored is read back and kept by that part
    // alone.
    EXPECT_EQ(table.GetSelectedAssessIndex(), -1);
    table.SetSelectedAssessIndex(4);
    EXPECT_EQ(table.GetSelectedAssessIndex(), 4);
    EXPECT_EQ(withInstrument(4), 1);
    // The extra text goes into column 2 of the selected row, here row 1, without any source of
    // names.
    table.SetSelectedExtraText(u"Flute");
    EXPECT_EQ(table.GetItemText(1, 2).Str(), u"Flute");
    // The all-parts row stands for no part: nothing is read or stored.
    table.SelectRow(0, false);
    EXPECT_EQ(table.GetSelectedAssessIndex(), -1);
    table.SetSelectedAssessIndex(7);
    EXPECT_EQ(withInstrument(7), 0);
    // With a source of instrument names each part row names its part's instrument; a part without one names none.
    struct Names : AssessInstrumentSource {
        std::u16string GetAssessInstrumentName(int16_t index) const override {
            return index == 4 ? u"Oboe" : std::u16string();
        }
    } names;
    // Setting the source fills the names in again: row 1 has instrument 4 stored and changes from
    // "Flute" to "Oboe", while row 2 has none and stays blank.
    table.SetInstrumentSource(&names);
    ASSERT_GE(table.RowCount(), 3);
    EXPECT_EQ(table.GetItemText(1, 2).Str(), u"Oboe");
    EXPECT_EQ(table.GetItemText(2, 2).Str(), u"");
    // Destroying the owner destroys its child list with it.
    DestroyWindow(owner);
}
