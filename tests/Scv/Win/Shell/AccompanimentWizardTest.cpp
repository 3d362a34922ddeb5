// The accompaniment-file wizard's decisions: the pages each file type shows, a score that is itself the solo, the
// check of the assessment parts, and the accompaniment table whose braced, unnamed grand staff is one row; and the
// wizard itself, page by page as Utilities > Practice File Wizard shows it.

#include "ProgramFixture.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Nutx/FileInfoTexts.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Wizards/AccompSplashDialog.h"
#include "Scv/Wizards/AccompanimentWizardDialog.h"
#include "support/RecordingUiService.h"

#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Scv/Edits/PartLists.h"
#include "Scv/Edits/PracticeFileSettings.h"
#include "Scv/Edits/PracticeParts.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Wizards/AccompanimentWizard.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace accompaniment_wizard_test {

using P = TKPWizardPage;

// Tests the wizard's rules at two levels: its functions and table called directly on scores built
// in memory, and the sheet itself, opened by its menu command and driven by a dialog robot. Scores
// are built in the current document, so staves and parts have to be in place before eligibility is
// computed, a table filled or the sheet opened. What was kept is then read back into a fresh
// settings object, which shows that it reached the document and not just the object in hand. The
// dialog fixture further down builds on this one and inherits its start-up and score helpers.
class AccompanimentWizardTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        // The builder, the part records and the wizard all act on the current document, so one has
        // to exist before the layout set-up and the helpers below can do anything.
        ASSERT_GT(NewEmptyDocument(true, true), 0);
        SetUpPageLayoutDocument();
    }
    // Staves 1 and 2 a braced treble-over-bass pair, then the other staves.
    static void GrandStaffAnd(std::vector<int16_t> others) {
        ScoreBuilder b;
        b.Measures(1).Staff(1).Staff(2);
        for (int16_t s : others)
            b.Staff(s);
        // Only the lower staff's first clef is changed; the upper staff keeps the one the builder
        // gave it.
        StaffSpec lower(2);
        lower.clefs[0] = 3;
        ASSERT_TRUE(lower.Save(2));
        // The group gets a span and a brace but no name. It is saved as group 1 of the score's
        // list, and that number comes back, negated, in the accompaniment table.
        GroupSpec group;
        group.startInst = 1;
        group.endInst = 2;
        group.bracket.id = BracketKind::Piano;
        ASSERT_TRUE(group.Save(1, kScoreIUList));
    }
    // The record is loaded, changed and saved whole, so its other fields and flags survive. The
    // flag is only ever added here: a part flagged once stays flagged through later calls, which
    // then just change its instrument.
    static void FlagPart(uint16_t part, int16_t instrument) {
        SVPartDefinition definition;
        ASSERT_TRUE(definition.LoadPartDefinition(part));
        definition.record.flags |= PartFlag::Assess;
        definition.record.practiceInstrument = instrument;
        ASSERT_TRUE(definition.SavePartDefinition());
    }
};

TEST(TKPWizardSequenceTest, EachFileTypeHasItsPages) {
    // The three scores differ by two flags. The first puts the Solo page in place of Parts; the
    // second also drops the Accomp page of an intelligent accompaniment: {true, false} gives Solo,
    // Accomp, FileInfo, while {true, true} gives Solo, FileInfo. For an assessment the second flag
    // makes no difference.
    const TKPWizardEligibility none, solo{true, false}, single{true, true};
    const struct {
        int type;
        TKPWizardEligibility eligibility;
        std::vector<P> pages;
    } cases[] = {
        {TKPFileType::kAssessment, single, {P::Solo, P::FileInfo}},
        {TKPFileType::kAssessment, solo, {P::Solo, P::FileInfo}},
        {TKPFileType::kAssessment, none, {P::Parts, P::Accomp, P::FileInfo}},
        {TKPFileType::kIntelligentAccompaniment, single, {P::Solo, P::FileInfo}},
        {TKPFileType::kIntelligentAccompaniment, solo, {P::Solo, P::Accomp, P::FileInfo}},
        {TKPFileType::kAccompanimentOnly, single, {P::Accomp, P::FileInfo}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TKPWizardPageSequence(c.type, c.eligibility), c.pages) << c.type;
}

// The two flags part company at the grand staff: its two staves are still one solo, but no longer
// a single staff. Linked parts then take away the solo flag as well.
TEST_F(AccompanimentWizardTest, AOneStaffOrGrandStaffScoreIsItsOwnSolo) {
    ScoreBuilder().Measures(1).Staff(1);
    TKPWizardEligibility e = ComputeTKPWizardEligibility();
    EXPECT_TRUE(e.singleSoloScore);
    EXPECT_TRUE(e.singleStaffScore);

    // A new document drops the staff built above, and the layout set-up is repeated because it was
    // made for the document before.
    ASSERT_GT(NewEmptyDocument(true, true), 0);
    SetUpPageLayoutDocument();
    GrandStaffAnd({});
    e = ComputeTKPWizardEligibility();
    EXPECT_TRUE(e.singleSoloScore);
    EXPECT_FALSE(e.singleStaffScore);

    // No staves are added here: the grand staff from above stays and only the parts are new, so
    // the changed answer can come from nothing but them.
    ScoreBuilder().Parts(2);
    e = ComputeTKPWizardEligibility();
    EXPECT_FALSE(e.singleSoloScore) << "two linked parts";
}

TEST_F(AccompanimentWizardTest, TheAssessmentPartsAreCheckedBeforeTheyAreTaken) {
    ScoreBuilder b;
    b.Measures(1).Staff(1).Staff(2).Parts(2);
    // Both parts start with the flag cleared, whatever the builder left in them, so that the first
    // check below really finds no assessed part. The complement is computed as an int and cast
    // back to the 16 bits of the field.
    for (uint16_t part : {1, 2}) {
        SVPartDefinition definition;
        ASSERT_TRUE(definition.LoadPartDefinition(part));
        definition.record.flags &= static_cast<uint16_t>(~PartFlag::Assess);
        ASSERT_TRUE(definition.SavePartDefinition());
    }
    TKPFileSettings settings;
    EXPECT_EQ(TakeAssessmentParts(settings), TKPWizardMessage::kNoPart);
    // The next three calls re-flag the same part, so exactly one part is assessed each time and
    // the answer depends on its instrument alone.
    FlagPart(1, PracticeInstrument::kNotAssessable);
    EXPECT_EQ(TakeAssessmentParts(settings), TKPWizardMessage::kInstrumentNotAssessable);
    FlagPart(1, PracticeInstrument::kNone);
    EXPECT_EQ(TakeAssessmentParts(settings), TKPWizardMessage::kPartWithoutInstrument);
    FlagPart(1, 12);
    EXPECT_EQ(TakeAssessmentParts(settings), TKPWizardMessage::kNone);
    // Nothing in the test saves the settings, so loading them here shows that a successful take
    // stores its result by itself.
    TKPFileSettings stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.header.multipleParts, 0);
    EXPECT_EQ(stored.header.soloPartId, 1);
    EXPECT_EQ(stored.header.soloInstrumentId, 12);
    // Part 1 still carries its flag and instrument 12, so this makes two assessed parts. The
    // instrument that was refused for a lone part is now accepted, because the instrument check
    // applies only when there is a single part.
    FlagPart(2, PracticeInstrument::kNotAssessable);
    EXPECT_EQ(TakeAssessmentParts(settings), TKPWizardMessage::kNone) << "two parts, whatever their instruments";
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.header.multipleParts, 1);
    EXPECT_EQ(stored.header.isAssessmentFile, 1);
}

TEST_F(AccompanimentWizardTest, TheGrandStaffIsOneRowAndTheAllRowFollowsTheOthers) {
    GrandStaffAnd({3, 4});
    TKPFileSettings settings;
    settings.Load();
    SCVLIST<short> solo;
    // Staff 4 plays the solo and must not turn up among the accompaniment rows.
    solo.Append(4);
    TKPAccompTable table;
    table.Fill(settings, solo);
    std::vector<int16_t> items;
    for (const auto& row : table.rows) {
        items.push_back(row.item);
        EXPECT_TRUE(row.checked) << "an empty staff list checks every row";
    }
    // The all row is item 0, a staff has its own number and a group its number negated, so group 1
    // is -1. Staves 1 and 2 get no rows of their own, as the group's row stands for both: four
    // staves less the solo give two rows plus the all row.
    EXPECT_EQ(items, (std::vector<int16_t>{0, -1, 3})) << "the all row, the group, staff 3; the solo staff left out";

    // Row 2 is staff 3. With it cleared only the group's row is left checked, and Commit has to
    // spell that one row out as staves 1 and 2.
    table.ToggleCheck(2);
    EXPECT_FALSE(table.rows[0].checked) << "one row cleared clears the all row";
    table.Commit(settings);
    TKPFileSettings stored;
    ASSERT_TRUE(stored.Load());
    ASSERT_EQ(stored.staves.GetSize(), 2);
    EXPECT_EQ(stored.staves[0], 1);
    EXPECT_EQ(stored.staves[1], 2) << "the group's staves in slot order";

    // The stored list now holds 1 and 2, so it no longer means every staff: the group's row comes
    // back checked and staff 3 does not.
    table.Fill(stored, solo);
    EXPECT_TRUE(table.rows[1].checked);
    EXPECT_FALSE(table.rows[2].checked);
    // The refill left the all row clear, so the first toggle checks it together with the others
    // and the second clears them all again.
    table.ToggleCheck(0);
    for (const auto& row : table.rows)
        EXPECT_TRUE(row.checked) << "the all row checks every row";
    table.ToggleCheck(0);
    for (const auto& row : table.rows)
        EXPECT_FALSE(row.checked);
}

namespace Ids = TKPWizardIds;

// The wizard run from its menu command, its sheet driven by the action.
class TKPWizardDialogTest : public DialogRobotTest<AccompanimentWizardTest> {
protected:
    // The note before the wizard is answered with the button (and its box set as asked); the note and the sheet
    // are kept in the order they opened.
    void Run(std::function<void(HWND)> onSheet, int splashButton = IDOK, bool doNotShowAgain = false) {
        // The action is copied into the robot. What the action itself captures by reference are
        // locals of the test, which stay alive because Run returns only after the command is done.
        WindowCore::SetDialogRobot([=, this](HWND dialog, int id) {
            if (id == CPropertySheet::kSheetTemplateId || id == static_cast<int>(AccompSplash::kTemplate))
                shown.push_back(id);
            if (id == CPropertySheet::kSheetTemplateId) {
                onSheet(dialog);
            } else if (id == static_cast<int>(AccompSplash::kTemplate)) {
                CheckDlgButton(dialog, AccompSplash::kDoNotShowAgain, doNotShowAgain ? BST_CHECKED : BST_UNCHECKED);
                // Posted rather than sent, so the button is handled by the dialog's own message
                // loop after the robot has returned, not in the middle of its call.
                PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(splashButton), 0);
            } else {
                // An unexpected dialog is cancelled so that it cannot hold up the run, and it is
                // not entered in the list.
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }
        });
        SendMessageW(Main()->m_hWnd, WM_COMMAND, MAKEWPARAM(kCmdUtilitiesPracticeFileWizard, 0), 0);
    }
    // Grows over successive calls of Run, so a test that runs the wizard more than once clears it
    // in between.
    std::vector<int> shown;
    static void Press(HWND sheet, int button) { SendMessageW(sheet, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }
    // BM_SETCHECK neither clears the other buttons of a group nor tells the parent. Both are done
    // by hand here, or two types would stay checked and the page would not hear of the choice.
    static void Choose(HWND sheet, int radio, std::initializer_list<int> others) {
        for (int other : others)
            SendMessageW(SheetItem(sheet, other), BM_SETCHECK, BST_UNCHECKED, 0);
        HWND button = SheetItem(sheet, radio);
        SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
        NotifyParent(button, BN_CLICKED);
    }
    // CB_SETCURSEL sends no CBN_SELCHANGE by itself, so the notification is added after it. The
    // search starts at the top (-1) and wants the whole text; CB_ERR is negative, so a missing
    // entry fails the check before anything is selected.
    static void ChooseEntry(HWND sheet, int id, const std::u16string& text) {
        HWND combo = SheetItem(sheet, id);
        const LRESULT found =
            SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
        ASSERT_GE(found, 0) << "no entry " << Narrow(CString(text.c_str()));
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
        NotifyParent(combo, CBN_SELCHANGE);
    }
    static std::vector<std::u16string> Entries(HWND sheet, int id) {
        std::vector<std::u16string> entries;
        HWND combo = SheetItem(sheet, id);
        for (int i = 0; i < static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0)); ++i) {
            // CB_GETLBTEXT takes no buffer size, so an entry must fit in 127 characters and the
            // terminating zero.
            WCHAR text[128] = {};
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            entries.emplace_back(text);
        }
        return entries;
    }
    // A row's check box clicked to the state.
    static void SetRowCheck(HWND sheet, int table, int row, bool on) {
        LVITEMW item{};
        item.stateMask = LVIS_STATEIMAGEMASK;
        // List view check boxes are state images counted from 1: image 1 is the clear box, image 2
        // the checked one. The macro shifts the index into bits 12 to 15, so a checked row has
        // 0x2000, and the mask leaves selection and focus alone.
        item.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
        SendMessageW(SheetItem(sheet, table), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
    }
    static bool RowChecked(HWND sheet, int table, int row) {
        const LRESULT state =
            SendMessageW(SheetItem(sheet, table), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK);
        // Undoes that shift: 0x2000 >> 12 is 2, the checked image.
        return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
    }
    static int Rows(HWND sheet, int table) {
        return static_cast<int>(SendMessageW(SheetItem(sheet, table), LVM_GETITEMCOUNT, 0, 0));
    }
    // IsWindowVisible also asks the parents, so a control on a page that is not in front counts as
    // not shown, and so does one that does not exist yet.
    static bool Shown(HWND sheet, int id) {
        HWND item = SheetItem(sheet, id);
        return item && IsWindowVisible(item);
    }
    std::vector<std::u16string> Messages() const {
        std::vector<std::u16string> texts;
        // The cast to a reference throws if the interface service is not the recording one, so a
        // wrong set-up cannot pass as an empty list.
        for (const auto& shown : dynamic_cast<RecordingUiService&>(GetUiService()).messages)
            texts.push_back(shown.text);
        return texts;
    }
    static std::u16string Text(const ScvUString& text) { return text.GetText(); }
};

TEST_F(TKPWizardDialogTest, AOneStaffScoreBecomesAnAccompanimentFileOfItsOwnSolo) {
    ScoreBuilder().Measures(1).Staff(1);
    // The title has two lines, split by a carriage return; the wizard is expected to propose the
    // first alone.
    SetFileInfoString(ScvUString(u"Sonatina\rfor the young"), tti_title, false);
    bool optionEnabled = false;
    std::vector<std::u16string> instruments;
    std::u16string title;
    Run([&](HWND sheet) {
        Choose(sheet, Ids::kIntelligentAccompaniment, {Ids::kAssessment, Ids::kAccompanimentOnly});
        optionEnabled = IsWindowEnabled(SheetItem(sheet, Ids::kIAOption)) != FALSE;
        // Next is sent, not posted, so the new page is already up when the following line looks at
        // it.
        Press(sheet, WizardButton::kNext);
        ASSERT_TRUE(Shown(sheet, Ids::kSoloInstrument));
        EXPECT_FALSE(Shown(sheet, Ids::kManageParts)) << "the score is the solo";
        instruments = Entries(sheet, Ids::kSoloInstrument);
        ChooseEntry(sheet, Ids::kSoloInstrument, u"Violin");
        Press(sheet, WizardButton::kNext);
        // The title box is read through its parent, the page, because a control id is looked up
        // among the direct children of a window.
        title = DialogItemText(GetParent(SheetItem(sheet, WizardFileInfo::kTitle)), WizardFileInfo::kTitle, 64);
        SetWindowTextW(SheetItem(sheet, WizardFileInfo::kComposer), u"A. Composer");
        PostMessageW(sheet, WM_COMMAND, WizardButton::kFinish, 0);
    });
    EXPECT_TRUE(optionEnabled) << "the accompaniment's option belongs to this type";
    EXPECT_EQ(std::count(instruments.begin(), instruments.end(), u"Keyboard"), 0) << "not offered as a soloist";
    EXPECT_EQ(std::count(instruments.begin(), instruments.end(), u"None"), 0) << "the void section";
    EXPECT_EQ(title, u"Sonatina") << "the first line of the document's title";
    TKPFileSettings stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.header.isIAFile, 1);
    EXPECT_EQ(stored.header.isAssessmentFile, 0);
    EXPECT_EQ(stored.header.soloInstrumentId, 11);
    EXPECT_EQ(Text(stored.soloName), u"Violin:11");
    // No linked part is the solo here, so the score's own id is stored along with staff 1. The
    // list of staves stays empty, since the accompaniment page is left out for a single staff.
    EXPECT_EQ(stored.header.soloPartId, SCORE_PART_ID);
    EXPECT_EQ(stored.header.soloStaff, 1);
    EXPECT_EQ(stored.staves.GetSize(), 0);
    EXPECT_EQ(Text(stored.title), u"Sonatina");
    EXPECT_EQ(Text(stored.composer), u"A. Composer");
}

TEST_F(TKPWizardDialogTest, AnAccompanimentOnlyFileNeedsAStaffAndKeepsTheStavesChecked) {
    ScoreBuilder().Measures(1).Staff(1).Staff(2).Staff(3);
    int rows = 0;
    bool allCleared = false, keptPage = false, allAfterOne = true;
    Run([&](HWND sheet) {
        Choose(sheet, Ids::kAccompanimentOnly, {Ids::kAssessment, Ids::kIntelligentAccompaniment});
        Press(sheet, WizardButton::kNext);
        rows = Rows(sheet, Ids::kAccompTable);
        EXPECT_FALSE(Shown(sheet, Ids::kAssessmentNote));
        // Row 0 is the all row, and rows 1 to 3 are staves 1 to 3. Clearing row 0 leaves no staff
        // at all, and that is what the first Next below must refuse.
        SetRowCheck(sheet, Ids::kAccompTable, 0, false);
        allCleared = !RowChecked(sheet, Ids::kAccompTable, 1) && !RowChecked(sheet, Ids::kAccompTable, 3);
        Press(sheet, WizardButton::kNext);
        keptPage = Shown(sheet, Ids::kAccompTable);
        // One staff of three is enough to go on but not enough to check the all row again.
        SetRowCheck(sheet, Ids::kAccompTable, 2, true);
        allAfterOne = RowChecked(sheet, Ids::kAccompTable, 0);
        Press(sheet, WizardButton::kNext);
        PostMessageW(sheet, WM_COMMAND, WizardButton::kFinish, 0);
    });
    EXPECT_EQ(rows, 4) << "the all row and three staves";
    EXPECT_TRUE(allCleared) << "the all row clears every row";
    EXPECT_TRUE(keptPage);
    EXPECT_FALSE(allAfterOne);
    const std::vector<std::u16string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(u"at least one staff"), std::u16string::npos);
    TKPFileSettings stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.header.isIAFile, 0);
    EXPECT_EQ(stored.header.isAssessmentFile, 0);
    ASSERT_EQ(stored.staves.GetSize(), 1);
    EXPECT_EQ(stored.staves[0], 2);
}

TEST_F(TKPWizardDialogTest, AnAssessmentTakesTheCheckedPartWithItsInstrumentAndLeavesItsStaffOut) {
    ScoreBuilder().Measures(1).Staff(1).Staff(2);
    // A part of each staff.
    SCVLIST<SVPartSpec> specs;
    specs.Append(SVPartSpec(1));
    specs.Append(SVPartSpec(2));
    ASSERT_TRUE(ApplyPartSpecList(specs, false, true));
    for (uint16_t part : {1, 2}) {
        SVPartDefinition definition;
        ASSERT_TRUE(definition.LoadPartDefinition(part));
        definition.record.flags &= static_cast<uint16_t>(~PartFlag::Assess);
        ASSERT_TRUE(definition.SavePartDefinition());
    }
    int partRows = 0, accompRows = 0;
    size_t messagesOnParts = 0;
    Run([&](HWND sheet) {
        Choose(sheet, Ids::kAssessment, {Ids::kIntelligentAccompaniment, Ids::kAccompanimentOnly});
        Press(sheet, WizardButton::kNext);
        partRows = Rows(sheet, Ids::kPartsTable);
        // Pressed with no part checked, this Next must give a message and stay; the count is taken
        // at once, before later steps could add to it.
        Press(sheet, WizardButton::kNext);
        messagesOnParts = Messages().size();
        SetRowCheck(sheet, Ids::kPartsTable, 1, true);
        // Checking a row is not the same as selecting it. The instrument box stands apart from the
        // table, so the row is selected first for Oboe to go to part 1.
        LVITEMW select{};
        select.stateMask = select.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(SheetItem(sheet, Ids::kPartsTable), LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
        ChooseEntry(sheet, Ids::kPartInstrument, u"Oboe");
        Press(sheet, WizardButton::kNext);
        accompRows = Rows(sheet, Ids::kAccompTable);
        EXPECT_TRUE(Shown(sheet, Ids::kAssessmentNote));
        Press(sheet, WizardButton::kNext);
        PostMessageW(sheet, WM_COMMAND, WizardButton::kFinish, 0);
    });
    EXPECT_EQ(partRows, 3) << "the all row and the two parts";
    EXPECT_EQ(messagesOnParts, 1u) << "no part checked";
    // Part 1 plays staff 1, which is left out; staff 2 and the all row remain.
    EXPECT_EQ(accompRows, 2) << "the all row and the staff the assessed part does not play";
    TKPFileSettings stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.header.isAssessmentFile, 1);
    EXPECT_EQ(stored.header.multipleParts, 0);
    EXPECT_EQ(stored.header.soloPartId, 1);
    EXPECT_EQ(stored.header.soloInstrumentId, 2);
    EXPECT_EQ(Text(stored.soloName), u"Oboe:2");
    // The choice is kept in two places, the file settings and the part's own record, and both must
    // name instrument 2.
    SVPartDefinition part;
    ASSERT_TRUE(part.LoadPartDefinition(1));
    EXPECT_TRUE(part.record.flags & PartFlag::Assess);
    EXPECT_EQ(part.record.practiceInstrument, 2);
}

// The note about accompaniment files opens before the wizard: Cancel there opens no wizard; OK with its box checked
// lets the wizard open and leaves the note out from then on.
TEST_F(TKPWizardDialogTest, TheNoteComesBeforeTheWizardUntilTheUserTurnsItOff) {
    ScoreBuilder().Measures(1).Staff(1);
    WriteSettingString(Setting::TKSAccompSplash, nullptr);
    const auto cancel = [](HWND sheet) { PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0); };
    const int splash = static_cast<int>(AccompSplash::kTemplate), sheet = CPropertySheet::kSheetTemplateId;
    // Cancel on the note ends the command, so the action meant for the sheet is not called.
    Run(cancel, IDCANCEL);
    EXPECT_EQ(shown, std::vector<int>{splash}) << "no wizard after Cancel";
    shown.clear();
    Run(cancel, IDOK, true);
    EXPECT_EQ(shown, (std::vector<int>{splash, sheet}));
    shown.clear();
    // The default OK for the note goes unused here, because the note no longer opens.
    Run(cancel);
    EXPECT_EQ(shown, std::vector<int>{sheet}) << "turned off";
    // Puts the setting back to unset, so that the note is not left turned off after the test.
    WriteSettingString(Setting::TKSAccompSplash, nullptr);
}

} // namespace accompaniment_wizard_test
