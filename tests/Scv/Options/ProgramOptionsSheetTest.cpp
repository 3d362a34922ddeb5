// The Program Options sheet: its pages' values as the user types them, what OK, Apply and Cancel store in the
// program options and the settings file, the page shown first; and the automatic copies of changed documents.

#include "Scv/Options/ProgramOptionsDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/ColorSwatch.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/Options/AutoSave.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Tools/ToolTestHost.h"
#include "Win/Prefs/PrefsTest.h"
#include "support/CleanState.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace Page = ProgramOptionPage;

// Runs the sheet in its real modal loop. A robot is called when the dialog appears, works its
// controls by window messages as a user would, and ends it with a button; the tests then read the
// option slots and settings that remain.
class ProgramOptionsSheetTest : public ProgramDialogTest<CleanStateTest> {
protected:
    void SetUp() override {
        ProgramDialogTest::SetUp();
        // Settings go to a file in the scratch folder, so a test can look at the raw text and the
        // user's own settings stay out of it.
        UseScratchSettingsFile(scratch, "scorvo.INI");
    }
    // Runs a sheet whose robot acts on it once it is shown, then presses the button.
    int RunSheet(SVProgramOptionsDlg& sheet, std::function<void(HWND)> act, int button) {
        // The robot is called for other dialogs too, so it acts only on the template of the
        // property sheet. The result of DoModal is the button that closed the sheet.
        WindowCore::SetDialogRobot([&, act, button](HWND h, int id) {
            if (id != CPropertySheet::kSheetTemplateId)
                return;
            act(h);
            // The button is posted, not sent: act has finished and the robot has returned before
            // the sheet's message loop gets to it.
            PostMessageW(h, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        });
        return static_cast<int>(sheet.DoModal());
    }
    static void ChooseRow(SVProgramOptionsDlg& sheet, int row) {
        // LB_SETCURSEL moves the selection without telling the parent, so the LBN_SELCHANGE that
        // makes the sheet turn to the page is sent by hand.
        SendMessageW(sheet.pageList, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessageW(sheet.m_hWnd, WM_COMMAND, MAKEWPARAM(SVScvListPropertySheet::kListId, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(sheet.pageList));
    }
    static void Type(CWnd& page, int item, const char16_t* text) {
        SetDlgItemTextW(page.m_hWnd, item, text);
        // The page learns of an edit by its EN_CHANGE command, which is sent here directly so that
        // it has been handled when Type returns.
        SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(item, EN_CHANGE), 0);
    }
    static void Click(CWnd& page, int item, bool check) {
        // CheckDlgButton only changes the look of the box. The BN_CLICKED that follows is what
        // lets the page react, for instance by marking itself modified.
        CheckDlgButton(page.m_hWnd, item, check ? BST_CHECKED : BST_UNCHECKED);
        SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), 0);
    }
    // Sends the click alone and leaves the check state as it is, which suits push buttons.
    // ChooseRadio uses it after setting the check itself.
    static void Press(CWnd& page, int item) { SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), 0); }
    // A radio button of a group chosen by the user.
    static void ChooseRadio(CWnd& page, int first, int last, int item) {
        // Checks the one button and clears the others from first to last, so the range has to
        // cover the whole group.
        CheckRadioButton(page.m_hWnd, first, last, item);
        Press(page, item);
    }
    // A combo box's entry (from 1) chosen by the user.
    static void ChooseEntry(CWnd& page, int item, int entry) {
        SetDlgComboSelection(page.m_hWnd, item, entry);
        SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(item, CBN_SELCHANGE), 0);
    }
    static bool Checked(CWnd& page, int item) { return IsDlgButtonChecked(page.m_hWnd, item) == BST_CHECKED; }
    static bool Enabled(CWnd& page, int item) { return IsWindowEnabled(GetDlgItem(page.m_hWnd, item)); }
    // A settings file that was never written reads as an empty text, so a search for a section
    // fails in the same way whether the file or the section is absent.
    std::string Settings() const {
        return std::filesystem::exists(scratch.Path() / "scorvo.INI") ? scratch.Read("scorvo.INI") : "";
    }
    std::u16string Text(SettingID id) const {
        WCHAR buffer[MAX_PATH] = {};
        // The default text sets a setting that was never stored apart from one that was stored
        // empty.
        ReadSettingString(id, u"<missing>", buffer, MAX_PATH);
        return buffer;
    }

    ScratchFolder scratch;
};

// Minutes are multiplied by 60, cut to whole seconds and raised to at least 60. So 2.999 gives
// 179.94 and is stored as 179, 0.5 gives 30 and becomes 60, and text that is no number also ends
// at 60.
TEST_F(ProgramOptionsSheetTest, TheIntervalTypedInMinutesIsStoredInWholeSecondsOfAtLeastOneMinute) {
    const struct {
        const char16_t* typed;
        int32_t seconds;
    } cases[] = {{u"0.5", 60}, {u"2.25", 135}, {u"2.999", 179}, {u"abc", 60}, {u"20", 1200}};
    for (const auto& c : cases) {
        SVProgramOptionsDlg sheet(0);
        EXPECT_EQ(RunSheet(
                      sheet, [&](HWND) { Type(sheet.savePage, Page::kInterval, c.typed); }, IDOK),
                  IDOK);
        // Three characters tell the cases apart, and even the shortest text, "20", has three with
        // its terminating zero.
        EXPECT_EQ(GetProgramOptionSlot(OptionSlot::AutoSaveInterval), c.seconds) << std::string(c.typed, c.typed + 3);
    }
}

// The Web page, which no sheet lists, works in a sheet of its own: made from its template with its title, and OK
// stores nothing (the settings file is as it was).
TEST_F(ProgramOptionsSheetTest, TheWebPageShowsInASheetAndStoresNothing) {
    const std::filesystem::path settings = scratch.File("scorvo.INI");
    // The file's size stands for its contents, and a missing file counts as 0, so a file newly
    // written with text would show as a difference.
    const auto contents = [&] {
        std::error_code error;
        return std::filesystem::exists(settings, error) ? std::filesystem::file_size(settings, error) : uintmax_t{0};
    };
    const uintmax_t before = contents();
    // The sheet keeps a pointer to the page, so the page is declared first and is destroyed last.
    SVWebOptionsPage web;
    CPropertySheet sheet(LibraryString::ProgramOptionsCaption);
    sheet.AddPage(&web);
    bool made = false;
    WindowCore::SetDialogRobot([&](HWND h, int id) {
        if (id != CPropertySheet::kSheetTemplateId)
            return;
        // The page has a window only while the sheet is up, so this is noted inside the robot and
        // checked after DoModal has returned.
        made = web.m_hWnd != nullptr;
        PostMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(made);
    EXPECT_EQ(CachedStringResource(web.GetTitleId()), u"Web");
    EXPECT_FALSE(web.IsPageModified());
    EXPECT_EQ(contents(), before);
}

TEST_F(ProgramOptionsSheetTest, OkStoresTheSavePageAndTheOptionsReachTheSettingsFile) {
    ASSERT_EQ(GetProgramOptionSlot(OptionSlot::BackupOnSave), 1) << "backups are made until the user says otherwise";
    ASSERT_TRUE(ReadSettingBool(Setting::SavePrefs, 1));
    // The sheet that the main frame's command runs: its Save page is the shown page's window.
    WindowCore::SetDialogRobot([](HWND h, int id) {
        if (id != CPropertySheet::kSheetTemplateId)
            return;
        // RunProgramOptions makes the sheet itself, so the test has no object to work on. The
        // permanent handle map leads from the window back to that object, and the cast confirms
        // its type.
        auto* sheet = dynamic_cast<SVProgramOptionsDlg*>(CWnd::FromHandlePermanent(h));
        ASSERT_NE(sheet, nullptr);
        Click(sheet->savePage, Page::kBackup, false);
        Click(sheet->savePage, Page::kSavePrefs, false);
        PostMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_TRUE(RunProgramOptions(ProgramOptionsOpener::MainFrame));
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::BackupOnSave), 0);
    // The default passed is 1, so a false answer can only come from a stored value.
    EXPECT_FALSE(ReadSettingBool(Setting::SavePrefs, 1));
    // Slots 192-194: auto-save off, no backup, fifteen minutes.
    EXPECT_NE(Settings().find("g190=0 0 0 0 900 "), std::string::npos) << "the options were saved: " << Settings();
    EXPECT_NE(Settings().find("SavePrefs=0"), std::string::npos);
}

TEST_F(ProgramOptionsSheetTest, CancelStoresNothingAndApplySavesTheOptionsEvenUnchanged) {
    {
        // The inner block ends the first sheet before the next one is made, so the second starts
        // from the stored options and not beside a live sheet.
        SVProgramOptionsDlg sheet(0);
        EXPECT_EQ(RunSheet(
                      sheet, [&](HWND) { Click(sheet.savePage, Page::kBackup, false); }, IDCANCEL),
                  IDCANCEL);
    }
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::BackupOnSave), 1);
    EXPECT_EQ(Settings().find("[Program Options]"), std::string::npos) << "Cancel writes nothing";
    std::string afterApply;
    // No control is touched in this sheet and it is closed with Cancel, so whatever the file holds
    // afterwards was written by Apply alone.
    SVProgramOptionsDlg sheet(0);
    RunSheet(
        sheet,
        [&](HWND h) {
            // Apply is sent, not posted, so it has done its writing when the next line reads the
            // file.
            SendMessageW(h, WM_COMMAND, MAKEWPARAM(ProgramOptionsSheet::kApply, BN_CLICKED), 0);
            afterApply = Settings();
        },
        IDCANCEL);
    EXPECT_NE(afterApply.find("[Program Options]"), std::string::npos);
    EXPECT_NE(afterApply.find("MaxProgOpts=465"), std::string::npos);
}

// A change marks the page modified until Apply writes it; filling the controls marks nothing.
TEST_F(ProgramOptionsSheetTest, AChangedPageIsModifiedUntilApplyWritesIt) {
    SVProgramOptionsDlg sheet(0);
    // Each flag starts as the opposite of what is expected, so the test also fails if the robot
    // never runs. Other tests here set their starting values in the same way.
    bool afterOpening = true, afterChange = false, afterApply = true;
    RunSheet(
        sheet,
        [&](HWND h) {
            afterOpening = sheet.savePage.IsPageModified();
            // The change is made after the first reading, so that reading shows only what filling
            // the controls did.
            Click(sheet.savePage, Page::kBackup, false);
            afterChange = sheet.savePage.IsPageModified();
            SendMessageW(h, WM_COMMAND, MAKEWPARAM(ProgramOptionsSheet::kApply, BN_CLICKED), 0);
            afterApply = sheet.savePage.IsPageModified();
        },
        IDCANCEL);
    EXPECT_FALSE(afterOpening);
    EXPECT_TRUE(afterChange);
    EXPECT_FALSE(afterApply);
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::BackupOnSave), 0) << "Apply wrote the change";
}

TEST_F(ProgramOptionsSheetTest, TheSheetOpensOnThePageShownLastUnlessAPageIsAskedFor) {
    {
        // The first sheet leaves row 2 showing and is then cancelled. The cases below rely on that
        // row being remembered even so.
        SVProgramOptionsDlg sheet(0);
        int first = -1;
        RunSheet(
            sheet,
            [&](HWND) {
                first = sheet.GetActiveIndex();
                ChooseRow(sheet, 2);
            },
            IDCANCEL);
        EXPECT_EQ(first, 0) << "the first opening shows the Save page";
    }
    const struct {
        UINT requested;
        int shown;
    } cases[] = {{0, 2}, {Page::kEditTemplate, 1}, {0, 1}, {Page::kViewTemplate, 6}};
    // The cases depend on their order, as each sheet leaves its page for the next. Request 0 first
    // finds row 2 from the cancelled sheet; the Edit page is then asked for and shows row 1, so
    // the second request of 0 gives 1.
    for (const auto& c : cases) {
        SVProgramOptionsDlg sheet(c.requested);
        int shown = -1;
        RunSheet(
            sheet, [&](HWND) { shown = sheet.GetActiveIndex(); }, IDOK);
        EXPECT_EQ(shown, c.shown) << c.requested << " after " << shown;
    }
}

TEST_F(ProgramOptionsSheetTest, TheFoldersAreStoredWithoutTrailingSeparatorsAndAnEmptyOneAsTheMarker) {
    const std::u16string music = scratch.WideFile("music");
    const struct {
        std::u16string typed;
        std::u16string setting, current;
    } cases[] = {{music + u"/ ", music, music}, {u"", u"(none)", u""}};
    // The first case ends in a slash and a blank, and both are cut off. The empty folder is
    // written to the settings as "(none)", while the folder in use is really empty, so the marker
    // never serves as a path.
    for (const auto& c : cases) {
        SVProgramOptionsDlg sheet(0);
        RunSheet(
            sheet,
            [&](HWND) {
                ChooseRow(sheet, 2);
                Type(sheet.folderPage, Page::kMusicFolder, c.typed.c_str());
            },
            IDOK);
        EXPECT_EQ(Text(Setting::MusicDir), c.setting);
        EXPECT_EQ(std::u16string(CurrentMusicFolder), c.current);
    }
}

TEST_F(ProgramOptionsSheetTest, TheBrowseButtonPutsTheChosenFolderInItsEdit) {
    const std::u16string chosen = scratch.WideFile("copies");
    // The answer to the folder dialog has to be ready before the sheet runs, because the Browse
    // button asks for it while the robot is still at work.
    ui->folderAnswer = chosen;
    SVProgramOptionsDlg sheet(0);
    RunSheet(
        sheet,
        [&](HWND) {
            ChooseRow(sheet, 2);
            SendMessageW(sheet.folderPage.m_hWnd, WM_COMMAND, MAKEWPARAM(Page::kAutoSaveBrowse, BN_CLICKED), 0);
        },
        IDOK);
    // OK must reach both places: the folders the running program uses and the setting kept for the
    // next start.
    EXPECT_EQ(std::u16string(ProgramFolders.autoSaves), chosen);
    EXPECT_EQ(Text(Setting::AutoSaveDir), chosen);
    ASSERT_EQ(ui->folderQuestions.size(), 1u);
    EXPECT_EQ(ui->folderQuestions[0].title, u"Choose the folder of the automatic copies");
}

TEST_F(ProgramOptionsSheetTest, ThePasteChoiceSetsBothPasteModes) {
    // The choice that stores 1 runs first, so the second run has to overwrite a stored 1 with 0
    // and cannot pass on a slot that was 0 all along.
    for (auto [item, mode] : {std::pair{Page::kPasteKeepsPositions, 1}, std::pair{Page::kPasteKeepsSounds, 0}}) {
        SVProgramOptionsDlg sheet(0);
        bool annotationEnabled = true;
        // The lambda takes item by an init capture, since a structured binding cannot be captured
        // by its bare name before C++20.
        RunSheet(
            sheet,
            [&, item = item](HWND) {
                ChooseRow(sheet, 1);
                CheckRadioButton(sheet.editPage.m_hWnd, Page::kPasteKeepsSounds, Page::kPasteKeepsPositions, item);
                SendMessageW(sheet.editPage.m_hWnd, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), 0);
                annotationEnabled = IsWindowEnabled(GetDlgItem(sheet.editPage.m_hWnd, Page::kFontAnnotation));
            },
            IDOK);
        EXPECT_EQ(GetProgramOptionSlot(OptionSlot::PercussionPasteModeA), mode);
        EXPECT_EQ(GetProgramOptionSlot(OptionSlot::PercussionPasteModeB), mode);
        EXPECT_FALSE(annotationEnabled) << "the font annotation editor needs an open document";
    }
}

// Rows of the sheet's page list, counted from 0, as ChooseRow takes them. Rows 0 to 2, the Save,
// Edit and folder pages, are written as plain numbers in the tests.
enum Row { PalettesRow = 3, NewRow = 4, OpenRow = 5, ViewRow = 6, ColorsRow = 7 };

TEST_F(ProgramOptionsSheetTest, TheNewPageShowsAndStoresThePageDisplayAsItsListHoldsIt) {
    // Entries 1-4 are the kinds 2, 3, 1, 0 with facing pages, entries 5-8 the same kinds without.
    const struct {
        int kind;
        bool facing;
        int entry;
    } table[] = {{2, true, 1},  {3, true, 2},  {1, true, 3},  {0, true, 4},
                 {2, false, 5}, {3, false, 6}, {1, false, 7}, {0, false, 8}};
    // Each row is checked in both directions, so the two functions must be exact inverses over all
    // eight entries.
    for (const auto& c : table) {
        EXPECT_EQ(PageDisplayEntry(c.kind, c.facing), c.entry) << c.kind << c.facing;
        int kind = -1;
        // Both outputs start with wrong values, so PageDisplayOfEntry has to write each of them to
        // pass.
        bool facing = !c.facing;
        PageDisplayOfEntry(c.entry, kind, facing);
        EXPECT_EQ(kind, c.kind) << c.entry;
        EXPECT_EQ(facing, c.facing) << c.entry;
    }
    // The setting is written before the sheet is made, so that the page has a value other than its
    // last choice to show when it opens.
    WriteSettingInt(Setting::NewWinPageDisplayFlags, ComposePageDisplayFlags(PageDisplay::HorizontalRow, true));
    SVProgramOptionsDlg sheet(0);
    int shownEntry = 0;
    RunSheet(
        sheet,
        [&](HWND) {
            ChooseRow(sheet, NewRow);
            shownEntry = GetDlgComboSelection(sheet.newPage.m_hWnd, Page::kPageDisplay);
            ChooseEntry(sheet.newPage, Page::kPageDisplay, 6);
        },
        IDOK);
    EXPECT_EQ(shownEntry, 1) << "a row of pages with facing pages is the list's first entry";
    // The stored flags equal the bare kind: facing pages would add something to the number, and
    // entry 6 has none.
    EXPECT_EQ(ReadSettingInt(Setting::NewWinPageDisplayFlags, -1), PageDisplay::VerticalColumn)
        << "entry 6 is a column of pages without facing pages";
}

TEST_F(ProgramOptionsSheetTest, TheNewPageKeepsTheDefaultFileStartActionViewAndNewCommand) {
    const std::u16string file = scratch.WideFile("Default.mus");
    SVProgramOptionsDlg sheet(0);
    RunSheet(
        sheet,
        [&](HWND) {
            ChooseRow(sheet, NewRow);
            Type(sheet.newPage, Page::kDefaultFile, file.c_str());
            // The list counts its entries from 1 and the option slot from 0, so entry 6 is stored
            // as 5.
            ChooseEntry(sheet.newPage, Page::kStartAction, 6);
            // 5000 lies above the range on purpose. The edit accepts it as typed, and the stored
            // value is the upper limit, 1600.
            Type(sheet.newPage, Page::kWindowPercent, u"5000");
            ChooseRadio(sheet.newPage, Page::kScrollView, Page::kPageView, Page::kScrollView);
            ChooseRadio(sheet.newPage, Page::kNewRunsWizard, Page::kNewOpensDefault, Page::kNewRunsWizard);
            Click(sheet.newPage, Page::kTemplateWizard, true);
            Click(sheet.newPage, Page::kShowRulers, true);
        },
        IDOK);
    // The page's values are kept in two stores: some in the settings, read by a Setting, others in
    // the numbered option slots. A new control needs its check in the right one.
    EXPECT_EQ(Text(Setting::DefaultFile), file);
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::StartAction), 5) << "the sixth entry starts with nothing";
    EXPECT_EQ(ReadSettingInt(Setting::NewWinPerc, 0), 1600) << "the view percentage is kept within its range";
    EXPECT_EQ(ReadSettingInt(Setting::NewWinScroll, 0), 1);
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::NewRunsSetupWizard), 1);
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::TemplateWizard), 1);
    EXPECT_TRUE(ReadSettingBool(Setting::ShowRulers, 0));
}

TEST_F(ProgramOptionsSheetTest, TheOpenPageStoresItsSwitchesAndTheResultsNeedTheConversion) {
    SVProgramOptionsDlg sheet(0);
    bool resultsEnabled = true;
    RunSheet(
        sheet,
        [&](HWND) {
            ChooseRow(sheet, OpenRow);
            Click(sheet.openPage, Page::kOlderUntitled, false);
            Click(sheet.openPage, Page::kConvertText, false);
            // The state is read straight after the conversion is switched off, while the page
            // still has its window. It shows that the box follows the click and does not wait for
            // OK.
            resultsEnabled = Enabled(sheet.openPage, Page::kShowConversion);
            Type(sheet.openPage, Page::kRecentFiles, u"9");
            ChooseRadio(sheet.openPage, Page::kLeaveHiddenMusic, Page::kConvertHiddenMusic, Page::kLeaveHiddenMusic);
            Click(sheet.openPage, Page::kAskHiddenMusic, false);
        },
        IDOK);
    EXPECT_FALSE(resultsEnabled);
    EXPECT_FALSE(GetOpenOlderDocsAsUntitled());
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::ConvertTextOnOpen), 0);
    EXPECT_EQ(ReadSettingInt(Setting::MaxPrevFiles, 0), 9);
    // The slot says that hidden music is skipped, so choosing to leave it alone stores 1, not 0.
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::SkipHiddenMusic), 1);
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::AskHiddenMusic), 0);
}

TEST_F(ProgramOptionsSheetTest, TheViewPageRemovesTheWorksheetsMenuAndSetsNoteNamesAndShade) {
    ASSERT_EQ(GetProgramOptionSlot(OptionSlot::LyricAutoUpdate), 1)
        << "lyrics follow edits until the user says otherwise";
    RecordingToolHost host;
    // The recording host stands in for the program's tool host, so the removal of the menu can be
    // read from its log. The former host is kept to be put back.
    ToolHost* before = SetToolHost(&host);
    // The menu has to be on beforehand, or unchecking its box would be no change and nothing would
    // be removed.
    WriteSettingBool(Setting::WorksheetsMenu, 1);
    // The value 7 is put straight into the slot, because the page's own choices give only -12, 0
    // and 12.
    SetProgramOptionSlot(OptionSlot::OctaveOffset, 7);
    SVProgramOptionsDlg sheet(Page::kViewTemplate);
    int octaveEntry = -1;
    RunSheet(
        sheet,
        [&](HWND) {
            octaveEntry = GetDlgComboSelection(sheet.viewPage.m_hWnd, Page::kMiddleC);
            Click(sheet.viewPage, Page::kWorksheetsMenu, false);
            ChooseRadio(sheet.viewPage, Page::kNoteNumbers, Page::kNoteNames, Page::kNoteNames);
            Type(sheet.viewPage, Page::kHiddenShown, u"40");
            ChooseRadio(sheet.viewPage, Page::kLyricUpdate, Page::kLyricKeep, Page::kLyricKeep);
        },
        IDOK);
    // The host is a local object, so the former one is restored before the function can end, and
    // before the first check that follows the sheet.
    SetToolHost(before);
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::LyricAutoUpdate), 0);
    EXPECT_FALSE(GetLyricAutoUpdate()) << "edits leave the lyrics' hyphens and extensions from now on";
    EXPECT_EQ(octaveEntry, 0) << "an offset that is not -12, 0 or 12 selects no entry";
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::OctaveOffset), 0) << "and is stored as 0";
    EXPECT_FALSE(ReadSettingBool(Setting::WorksheetsMenu, 1));
    // The whole log is compared, so the menu must be removed exactly once and the host asked for
    // nothing else it records.
    EXPECT_EQ(host.log, std::vector<std::string>{"remove menu 53156"});
    EXPECT_EQ(GetMidiNoteNamesShown(), 1) << "MIDI notes are shown by name at once";
    // The page shows strength and the program keeps shade, its complement to 100: typing 40 stores
    // 100 - 40 = 60.
    EXPECT_EQ(GetHiddenShade(), 60) << "items hidden from print are shown 40% strong";
}

TEST_F(ProgramOptionsSheetTest, TheMiddleCChoiceMovesTheNoteNamesAndTheirLabel) {
    SVProgramOptionsDlg sheet(Page::kViewTemplate);
    std::u16string label(64, u'\0');
    RunSheet(
        sheet,
        [&](HWND) {
            // The third entry stands for an offset of 12 semitones, one octave up. The label is
            // read before OK is pressed, so it must follow the choice at once.
            ChooseEntry(sheet.viewPage, Page::kMiddleC, 3);
            // The call returns the length without the terminating zero. Cutting the buffer of 64
            // characters to that length lets the label compare equal to a plain string.
            label.resize(static_cast<size_t>(GetDlgItemTextW(sheet.viewPage.m_hWnd, Page::kNoteNames, label.data(),
                                                             static_cast<int>(label.size()))));
        },
        IDOK);
    EXPECT_EQ(label, u"Names, middle C = C5");
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::OctaveOffset), 12);
    EXPECT_EQ(GetMiddleCOctaveOffset(), 12);
}

TEST_F(ProgramOptionsSheetTest, AllWarningsOnIsCheckedOnlyWhenEveryWarningIsOnAndTurnsThemOn) {
    // Two warnings are switched off, which is enough to leave the common box unchecked. Checking
    // it must then bring back both.
    WriteSettingBool(Setting::FullMeasWarning, 0);
    WriteSettingBool(Setting::AskWorksheetsMenu, 0);
    SVProgramOptionsDlg sheet(Page::kViewTemplate);
    bool shownChecked = true;
    RunSheet(
        sheet,
        [&](HWND) {
            shownChecked = Checked(sheet.viewPage, Page::kAllWarnings);
            Click(sheet.viewPage, Page::kAllWarnings, true);
        },
        IDOK);
    EXPECT_FALSE(shownChecked);
    EXPECT_TRUE(ReadSettingBool(Setting::FullMeasWarning, 0));
    EXPECT_TRUE(ReadSettingBool(Setting::AskWorksheetsMenu, 0));
    // A new sheet reads the stored settings afresh, so its checked box shows what OK wrote and not
    // what the first sheet still remembered.
    SVProgramOptionsDlg again(Page::kViewTemplate);
    RunSheet(
        again, [&](HWND) { shownChecked = Checked(again.viewPage, Page::kAllWarnings); }, IDCANCEL);
    EXPECT_TRUE(shownChecked);
}

TEST_F(ProgramOptionsSheetTest, TheDisplayColorsPageShowsColoursWhileShownAndStoresTheChosenOnes) {
    // The layer colours are switched on first, so that the page turning them off while it is
    // shown, and their return afterwards, can both be seen.
    SetLayerColorsFlag(true);
    constexpr COLORREF kChosen = RGBColor(200, 10, 20);
    ui->colorAnswer = kChosen;
    // Runs the same steps with either button, so the difference in the colour table comes from the
    // button alone.
    const auto run = [&](int button) {
        SVProgramOptionsDlg sheet(0);
        bool layersWhileShown = true;
        COLORREF swatch = 0;
        RunSheet(
            sheet,
            [&](HWND) {
                ChooseRow(sheet, ColorsRow);
                layersWhileShown = GetLayerColorsFlag();
                Press(sheet.colorsPage, 23); // the ossia colour
                // The swatch, item 24, takes the chosen colour at once, before either button is
                // pressed.
                GetSwatchColor(GetDlgItem(sheet.colorsPage.m_hWnd, 24), &swatch);
            },
            button);
        EXPECT_FALSE(layersWhileShown) << "the page shows the display colours, not the layers'";
        EXPECT_EQ(swatch, kChosen);
    };
    COLORREF table[DisplayColorCount];
    GetDisplayColors(table, DisplayColorCount);
    const COLORREF before = table[14];
    // Cancel runs before OK, while the table still holds its first colours; after OK the
    // comparison with before would mean nothing.
    run(IDCANCEL);
    EXPECT_TRUE(GetLayerColorsFlag()) << "Cancel puts back the switches the page found";
    GetDisplayColors(table, DisplayColorCount);
    EXPECT_EQ(table[14], before);
    run(IDOK);
    // The table is a copy, so it is fetched again after each run. One chosen colour must now
    // appear in two entries, 14 and 15.
    GetDisplayColors(table, DisplayColorCount);
    EXPECT_EQ(table[15], kChosen);
    EXPECT_EQ(table[14], kChosen) << "the page ossias follow the measure ossias";
    EXPECT_TRUE(GetLayerColorsFlag()) << "OK keeps the page's switches as the page shows them";
}

TEST_F(ProgramOptionsSheetTest, TurningColoursOffGreysTheColourButtonsAndACancelledColourChangesNothing) {
    SVProgramOptionsDlg sheet(0);
    bool layersEnabled = true, buttonEnabled = true, unlinkedEnabled = true, displayWhileShown = false;
    RunSheet(
        sheet,
        [&](HWND) {
            ChooseRow(sheet, ColorsRow);
            unlinkedEnabled = Enabled(sheet.colorsPage, Page::kUnlinkedButton);
            // The button is pressed while colours are still on, since it is greyed once they are
            // off. No answer is set for the colour dialog, so it counts as cancelled.
            Press(sheet.colorsPage, 5);
            Click(sheet.colorsPage, Page::kUseColors, false);
            // Unchecking the box does not reach the score yet: the display stays in colour here
            // and is found off only after OK.
            displayWhileShown = GetColorDisplay();
            layersEnabled = Enabled(sheet.colorsPage, Page::kLayerColors);
            buttonEnabled = Enabled(sheet.colorsPage, 5);
        },
        IDOK);
    EXPECT_FALSE(unlinkedEnabled) << "the unlinked colour waits for its box";
    EXPECT_TRUE(displayWhileShown) << "the score shows the colours while the page is shown, whatever its box says";
    EXPECT_FALSE(layersEnabled);
    EXPECT_FALSE(buttonEnabled);
    // One recorded question proves that the dialog really opened, so the unchanged colour below is
    // due to the cancelling.
    ASSERT_EQ(ui->colorQuestions.size(), 1u);
    EXPECT_EQ(ui->colorQuestions[0], RGBColor(0, 0, 0)) << "the dialog starts on layer 1's colour";
    COLORREF table[DisplayColorCount];
    GetDisplayColors(table, DisplayColorCount);
    EXPECT_EQ(table[0], RGBColor(0, 0, 0));
    EXPECT_FALSE(GetColorDisplay());
}

// The open dialogs of the pictures: the kinds asked for, answered with the path (none: cancelled).
struct PictureDialogs : FileDialogServices {
    bool RunFileDialog(HWND, const MENSORFILE&, SCVLIST<MENSORFILE>& chosen, int dialogKind, bool, bool,
                       bool) override {
        // The kind is noted before the path is looked at, so a cancelled dialog is recorded as
        // well. On cancelling, the list of chosen files is left untouched.
        kinds.push_back(dialogKind);
        if (path.empty())
            return false;
        MENSORFILE file;
        file.SetPath(path.c_str());
        chosen.Append(file);
        return true;
    }
    std::u16string path;
    std::vector<int> kinds;
};

// Adds a recording tool host and prepared file dialogs to the sheet's fixture. Both are reached
// through pointers the program keeps, so TearDown withdraws them while the members still exist.
class PalettesPageTest : public ProgramOptionsSheetTest {
protected:
    void SetUp() override {
        ProgramOptionsSheetTest::SetUp();
        previousHost = SetToolHost(&host);
        RegisterFileDialogs(&dialogs);
        // Cleared records name no picture file, so each test starts from the built-in pictures
        // whatever ran before it.
        GetBackgroundSettings().stored = TextureRecord{};
        GetPaperSettings().stored = TextureRecord{};
    }
    void TearDown() override {
        RegisterFileDialogs(nullptr);
        SetToolHost(previousHost);
        ProgramOptionsSheetTest::TearDown();
    }
    static std::u16string PathText(CWnd& page, int item) {
        WCHAR text[MAX_PATH] = {};
        GetDlgItemTextW(page.m_hWnd, item, text, MAX_PATH);
        return text;
    }
    RecordingToolHost host;
    ToolHost* previousHost = nullptr;
    PictureDialogs dialogs;
};

TEST_F(PalettesPageTest, TheSamePictureInOtherLetterCaseIsNoChangeAndAnotherOneIsUsedAtOk) {
    const std::u16string picture = scratch.WideFile("Paper.png");
    // The copy writes the characters without a terminating zero; the record cleared in SetUp
    // supplies it.
    std::u16string(picture).copy(GetPaperSettings().stored.file, picture.size());
    std::u16string shouted = picture;
    // Only the letters a to z are raised, in the folders as well as in the file name. All other
    // characters stay, so the two paths differ in letter case alone.
    std::transform(shouted.begin(), shouted.end(), shouted.begin(),
                   [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; });
    dialogs.path = shouted;
    SVProgramOptionsDlg sheet(Page::kPalettesTemplate);
    bool changed = true;
    RunSheet(
        sheet,
        [&](HWND) {
            Press(sheet.palettesPage, Page::kPaperItems.choose);
            // Read after the file dialog has given its answer: the page must already have found
            // that the path is the same but for its letter case.
            changed = sheet.palettesPage.IsChanged();
        },
        IDOK);
    EXPECT_FALSE(changed);
    // Exactly one dialog of the paper kind was opened, so the missing change is not just a button
    // that did nothing.
    EXPECT_EQ(dialogs.kinds, std::vector<int>{DialogKind::OpenPaper});
    EXPECT_EQ(std::u16string(GetPaperSettings().stored.file), picture) << "the picture keeps its own spelling";
}

TEST_F(PalettesPageTest, AColourBackgroundGreysThePictureItemsAndTheBuiltInPictureIsNamed) {
    SVProgramOptionsDlg sheet(Page::kPalettesTemplate);
    bool chooseEnabled = true, colourEnabled = false, chooseAgain = false;
    std::u16string path;
    constexpr COLORREF kGrey = RGBColor(90, 90, 90);
    ui->colorAnswer = kGrey;
    RunSheet(
        sheet,
        [&](HWND) {
            path = PathText(sheet.palettesPage, Page::kBackgroundItems.path);
            const auto& b = Page::kBackgroundItems;
            ChooseRadio(sheet.palettesPage, b.picture, b.color, b.color);
            chooseEnabled = Enabled(sheet.palettesPage, b.choose);
            colourEnabled = Enabled(sheet.palettesPage, b.colorButton);
            // The colour button is pressed only after the colour is chosen, because until then it
            // belongs to the greyed half of the group.
            Press(sheet.palettesPage, b.colorButton);
            // The choice goes to the picture and back to the colour, so the test also shows that
            // the chosen grey outlives the detour.
            ChooseRadio(sheet.palettesPage, b.picture, b.color, b.picture);
            chooseAgain = Enabled(sheet.palettesPage, b.choose);
            ChooseRadio(sheet.palettesPage, b.picture, b.color, b.color);
        },
        IDOK);
    EXPECT_EQ(path, u"(the built-in picture)");
    EXPECT_FALSE(chooseEnabled);
    EXPECT_TRUE(colourEnabled);
    EXPECT_TRUE(chooseAgain);
    EXPECT_EQ(GetBackgroundSettings().stored.useTexture, 0);
    // EXPECT_EQ takes its arguments by reference, and a reference cannot be bound to a packed
    // field; hence the local copy.
    const COLORREF colour = GetBackgroundSettings().stored.colour; // copied out of the packed record
    EXPECT_EQ(colour, kGrey);
}

TEST_F(PalettesPageTest, APaletteSwitchAloneIsStoredWithoutTouchingTheTextures) {
    // Holding the pointer keeps the old image alive, so an image loaded anew would have to lie at
    // another address and the comparison below cannot be fooled by reuse.
    const std::shared_ptr<GdiDC> loaded = GetBackgroundSettings().Image();
    SVProgramOptionsDlg sheet(Page::kPalettesTemplate);
    RunSheet(
        sheet, [&](HWND) { Click(sheet.palettesPage, Page::kShowRests, true); }, IDOK);
    EXPECT_TRUE(host.ReadPaletteOption(PaletteOption::SimpleShowRests));
    // The neighbouring switch is read too, to show that only the clicked one was turned on.
    EXPECT_FALSE(host.ReadPaletteOption(PaletteOption::AutoClosePalettes));
    EXPECT_EQ(GetBackgroundSettings().Image(), loaded) << "no picture was loaded again";
}

// The name comes from the document's path with its folder and extension replaced, or from the
// untitled number when the path is empty, so 3 gives untl3.asv. The folder /copies2 only begins
// like /copies, and a name without an extension simply gains one.
TEST(AutoSavePath, TheCopyGoesIntoTheFolderWithTheAutoSaveExtension) {
    const struct {
        const char16_t* path;
        int16_t untitled;
        const char16_t* expected;
    } cases[] = {
        {u"/home/me/songs/waltz.mus", 0, u"/copies/waltz.asv"}, {u"/copies/march.mus", 0, u"/copies/march.asv"},
        {u"/copies2/air.mus", 0, u"/copies/air.asv"},           {u"", 3, u"/copies/untl3.asv"},
        {u"/home/me/noext", 0, u"/copies/noext.asv"},
    };
    for (const auto& c : cases) {
        WCHAR out[MAX_PATH] = {};
        ASSERT_TRUE(MakeAutoSavePath(c.path, c.untitled, u"/copies", u".asv", out, MAX_PATH));
        EXPECT_EQ(std::u16string(out), c.expected) << std::u16string(c.path).size();
    }
    // Eight places hold "/copies" and its terminating zero and no more. A result that does not fit
    // must be refused, not cut short.
    WCHAR tiny[8] = {};
    EXPECT_FALSE(MakeAutoSavePath(u"/a/long-name.mus", 0, u"/copies", u".asv", tiny, 8));
}

// Prepares two changed documents, one saved as song.mus and one never saved with the untitled
// number 3, so that a single pass has to use both ways of naming a copy.
class AutoSaveTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        const std::u16string copies = folder.WideFile("copies");
        std::filesystem::create_directories(folder.Path() / "copies");
        copies.copy(ProgramFolders.autoSaves, copies.size());
        // The copy into the fixed array adds no terminating zero, so it is written here, or the
        // tail of a longer earlier path would remain.
        ProgramFolders.autoSaves[copies.size()] = 0;
        titled = CreateDocumentSlot();
        ASSERT_GT(titled, 0);
        ASSERT_TRUE(ScoreBuilder::BuildFullScore(folder.Path().string()));
        MENSORFILE file(folder.File("song.mus").c_str());
        ASSERT_TRUE(SaveDocumentWorker(nullptr, titled, file, false, false, false, FileKind::Score));
        // The mark is set by hand after the saving, since a pass takes only documents marked as
        // changed.
        SetDocumentDirtyValue(titled, kDocumentChanged);
        untitled = CreateDocumentSlot();
        ASSERT_GT(untitled, 0);
        ASSERT_TRUE(ScoreBuilder::BuildFullScore(folder.Path().string()));
        // The record is a local copy: the number and the use mark count only once StoreAt has
        // written it back.
        EDOCREC record;
        ASSERT_TRUE(GetDocumentRecord(record, untitled));
        record.untitledNumber = 3;
        record.inUse = 1;
        record.StoreAt(untitled);
        // The mark is set after StoreAt, because the record read earlier has a dirty field of its
        // own that could otherwise overwrite it.
        SetDocumentDirtyValue(untitled, kDocumentChanged);
    }
    bool Copied(const char* name) const { return std::filesystem::exists(folder.Path() / "copies" / name); }

    ScratchFolder folder;
    int16_t titled = 0, untitled = 0;
};

TEST_F(AutoSaveTest, APassCopiesEachChangedDocumentOnceAndLeavesItsOwnFile) {
    // Makes the pass due now, so that the test need not wait for the interval to go by.
    MakeAutoSaveDue();
    EXPECT_EQ(AutoSaveTick(false), 2);
    EXPECT_TRUE(Copied("song.asv"));
    EXPECT_TRUE(Copied("untl3.asv"));
    EDOCREC record;
    ASSERT_TRUE(GetDocumentRecord(record, titled));
    EXPECT_EQ(std::u16string(record.file.path), folder.WideFile("song.mus")) << "the next save goes to its own file";
    // The document is neither clean nor merely changed: this third state records that its copy is
    // up to date while its own file is not.
    EXPECT_EQ(record.dirty, kDocumentAutoSaved);
    ASSERT_TRUE(GetDocumentRecord(record, untitled));
    // The untitled number survives the copying, so a later copy goes to the same untl3.asv.
    EXPECT_EQ(record.untitledNumber, 3);
    EXPECT_EQ(record.dirty, kDocumentAutoSaved);
    // The pass is made due again, so the 0 below comes from the state of the documents and not
    // from the clock.
    MakeAutoSaveDue();
    EXPECT_EQ(AutoSaveTick(false), 0) << "a copied document is not copied again until it changes";
}

TEST_F(AutoSaveTest, NoPassRunsWhilePlayingInsideAnEditOrBeforeItIsDue) {
    MakeAutoSaveDue();
    EXPECT_EQ(AutoSaveTick(true), 0);
    {
        // The edit is open only inside this block; when its object is destroyed, the way is clear
        // for the next tick.
        RolledBackEdit edit(0);
        EXPECT_EQ(AutoSaveTick(false), 0);
    }
    EXPECT_FALSE(Copied("song.asv"));
    // MakeAutoSaveDue is not called again, so this shows that the two refused ticks did not use up
    // the pass that was due.
    EXPECT_EQ(AutoSaveTick(false), 2) << "the pass runs at the next tick after the obstacle is gone";
    // One document is marked as changed again so that there is work to do. The 0 that follows can
    // then only mean that the pass is not yet due.
    SetDocumentDirtyValue(titled, kDocumentChanged);
    EXPECT_EQ(AutoSaveTick(false), 0) << "the next pass is due one interval later";
}

} // namespace
