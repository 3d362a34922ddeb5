// The debug menu of the program option "Tavik", its dumps and its self-check run, and the assertion report: the
// menu is in the bar only with the option; the measure-duration dump writes its file in the data folder; the
// character-set dump writes its table to the debugger output; a self-check run writes its results file and leaves
// the documents as they were; the report shows what reaches the minimum severity and never an assertion hidden.

#include "Scv/Debug/DebugMenu.h"
#include "CppUnitLiteFramework/Test.h"
#include "CppUnitLiteFramework/UnitTestRunner.h"
#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Records/SelectionRoutines.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/DrawingDebugFlags.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Debug/DebugBrowsers.h"
#include "Scv/Debug/DebugDumps.h"
#include "Scv/Debug/SelfCheckRun.h"
#include "Scv/Instruments/InstrumentData.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Win/Shell/ProgramFixture.h"
#include "support/RecordingUiService.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test runs the whole program in a folder of its own, sends it menu commands by number, and
// reads the outcome from the files, messages and debugger output they leave.
class DebugMenuTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The message boxes and the debugger output can be read back only from the recording
        // service. If another one is in place the cast gives null and the set-up stops there.
        ui = dynamic_cast<RecordingUiService*>(&GetUiService());
        ASSERT_NE(ui, nullptr);
    }
    void TearDown() override {
        // The robots capture locals of the test body by reference, and those are gone by now, so
        // the robot is taken away before the program is shut down.
        WindowCore::SetDialogRobot(nullptr);
        ProgramTest::TearDown();
    }
    // Starts the program with the debug menu's option on.
    bool StartWithDebugMenu() {
        // Written ahead of Start, so that the option is already in the file when the program comes
        // up and builds its menu bar.
        WritePrivateProfileStringW(u"Program Options", u"Tavik", u"1", folder.WideFile("scorvo.INI").c_str());
        return Start();
    }
    // The popup of the bar with that caption, null when there is none.
    HMENU Popup(const std::u16string& caption) const {
        // The bar belongs to the main window, so the program must have been started before this is
        // called.
        HMENU bar = GetMenu(Main()->m_hWnd);
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            WCHAR text[64] = {};
            GetMenuStringW(bar, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            // The caption is compared as stored, with the ampersand that marks its access key, so
            // a caller passes "&Debug". An item with that caption but no popup also gives null.
            if (caption == text)
                return GetSubMenu(bar, i);
        }
        return nullptr;
    }
    // Reads the bytes as they are, with no translation of line ends. A file that cannot be opened
    // gives an empty string, so a missing file shows up as a failed text comparison in the caller.
    static std::string ReadFile(const std::u16string& path) {
        std::string utf8;
        PathToUtf8(path.c_str(), utf8);
        std::ifstream in(utf8, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::u16string DataFile(const char16_t* name) { return JoinPath(GetProgramFolderPath(kFolderData), name); }
    // The text of the newest message box, or an empty string when there has been none.
    std::string LastMessage() const {
        return ui->messages.empty() ? std::string() : Utf16ToUtf8(ui->messages.back().text);
    }
    RecordingUiService* ui = nullptr;
};

TEST_F(DebugMenuTest, TheMenuIsInTheBarOnlyWithTheOptionAndHoldsItsCommands) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(Popup(u"&Debug"), nullptr);
    // The first program has to end before another can start with the option on.
    Stop();
    ASSERT_TRUE(StartWithDebugMenu());
    HMENU debug = Popup(u"&Debug");
    ASSERT_NE(debug, nullptr);
    // GetMenuState gives -1 for a command it does not find, and a search by command also goes into
    // the sub-menus, so the whole popup is covered from its top.
    EXPECT_NE(GetMenuState(debug, 49036, MF_BYCOMMAND), static_cast<UINT>(-1)) << "Run Unit Tests";
    EXPECT_NE(GetMenuState(debug, 49031, MF_BYCOMMAND), static_cast<UINT>(-1)) << "Dump Measure Durations";
    // The sub-menus hold their items.
    EXPECT_NE(GetMenuState(debug, 49014, MF_BYCOMMAND), static_cast<UINT>(-1)) << "in Asserts";
    EXPECT_NE(GetMenuState(debug, 49025, MF_BYCOMMAND), static_cast<UINT>(-1)) << "in Performance";
}

TEST_F(DebugMenuTest, TheMeasureDurationDumpGivesEachMeasureItsRunningStart) {
    ASSERT_TRUE(StartWithDebugMenu());
    CScorvoDoc* document = Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    // Removes a dump left from before, so that the text read below can only come from this
    // command.
    std::filesystem::remove(std::filesystem::path(DataFile(u"MeasureDurDump.Log")));
    Command(49031);
    const std::string text = ReadFile(DataFile(u"MeasureDurDump.Log"));
    // Title and rule have 21 characters each; with a line end after the title and two after the
    // rule that makes 45.
    EXPECT_EQ(text.substr(0, 45), "Measure Duration Dump\n---------------------\n\n");
    // Each start is the sum of the durations before it: measure 2 starts at 4096 and measure 8 at
    // 7 * 4096 = 28672. The end line directly after measure 8 shows that it is the last.
    EXPECT_NE(text.find("Measure 1:  Start Duration = 0, Meas Duration = 4096\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Measure 2:  Start Duration = 4096, Meas Duration = 4096\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Measure 8:  Start Duration = 28672, Meas Duration = 4096\nEnd of Dump.\n"), std::string::npos)
        << text;
    EXPECT_EQ(LastMessage(), "Measure Duration dump written to 'MeasureDurDump.Log' in Data folder");
}

TEST_F(DebugMenuTest, TheInsertAndDeleteTimingInsertsTwiceDeletesTheFirstMeasureTwiceAndReportsTheFourTimes) {
    ASSERT_TRUE(StartWithDebugMenu());
    CScorvoDoc* document = Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    const int before = MSPEC::CountMeasures();
    Command(kCmdDebugInsertDeleteTiming);
    // The two insertions add 250 measures and 1, the two deletions take one each, which leaves 249
    // more than before. For this score of 8 measures that is 257.
    EXPECT_EQ(MSPEC::CountMeasures(), before + 250 + 1 - 2);
    const std::string shown = LastMessage();
    // rfind with position 0 looks at the beginning only, so this asks whether the text starts with
    // the label. The times themselves differ from run to run, so only the labels are checked.
    EXPECT_EQ(shown.rfind("insert time 1 = ", 0), 0u) << shown;
    for (const char* line : {"\ninsert time 2 = ", "\ndelete time 1 = ", "\ndelete time 2 = "})
        EXPECT_NE(shown.find(line), std::string::npos) << shown;
}

TEST_F(DebugMenuTest, TheCharacterSetDumpWritesOneLinePerByteBetweenItsHeaderAndItsEnd) {
    ASSERT_TRUE(StartWithDebugMenu());
    // The service has been recording since the program started; clearing it leaves just the dump
    // to look at.
    ui->debugOutput.clear();
    Command(49020);
    // The pieces are joined before anything is checked, so it does not matter how the dump divides
    // its text among its writes.
    std::string all;
    for (const std::u16string& line : ui->debugOutput)
        all += Utf16ToUtf8(line);
    EXPECT_EQ(all.rfind("org char\twide symbol\twide acp\tround trip symbol\tround trip acp\n", 0), 0u);
    // The closing rule of 16 equals signs and its line end make the last 17 characters.
    EXPECT_EQ(all.substr(all.size() - 17), "================\n");
    size_t lines = 0;
    for (char c : all)
        lines += c == '\n';
    // 256 byte values, the header line and the closing rule make 258 lines.
    EXPECT_EQ(lines, 258u);
    // A letter is itself in the system page and comes back as itself; the symbol page's column follows it.
    const std::string line = CharacterSetLine('A');
    EXPECT_EQ(line.rfind("      65 (0x41)\t", 0), 0u) << line;
    EXPECT_NE(line.find("\t      65 (0x41) "), std::string::npos) << line;
    // A tab, six blanks, 65, a blank, (0x41) and a final blank are 17 characters: the last column
    // ends with a blank and no line end, so the caller of CharacterSetLine has to add that.
    EXPECT_EQ(line.substr(line.size() - 17), "\t      65 (0x41) ") << line;
}

TEST_F(DebugMenuTest, ASelfCheckRunPassesEveryCaseAndLeavesTheDocumentsAsTheyWere) {
    ASSERT_TRUE(StartWithDebugMenu());
    CScorvoDoc* document = Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    // Taken before the run, because the cases work on a document of their own and the open score
    // must come out with the same number of measures.
    const int measures = MSPEC::CountMeasures();
    Command(49036);
    const std::string results = ReadFile(DataFile(u"UnitTestResults.txt"));
    EXPECT_NE(results.find("Congratulations!  All "), std::string::npos) << results;
    // The same pointer as before means the program is back on the user's document and has not
    // merely opened a similar one.
    EXPECT_EQ(GetCurrentScoreDocument(), document) << "the run's own document is closed again";
    EXPECT_EQ(MSPEC::CountMeasures(), measures);
    EXPECT_FALSE(AreUnitTestsRunning());
}

// The program's cases carry the names of its table of cases, each once; the failure lines of the results file
// name them so.
TEST_F(DebugMenuTest, EveryRegisteredCaseCarriesANameOfTheTableOnce) {
    // The folder of the test data comes from the environment. The pointer is checked before a path
    // is made from it, since a path cannot be built from null.
    const char* fixtures = std::getenv("SCV_TEST_FIXTURES");
    ASSERT_NE(fixtures, nullptr);
    std::ifstream table(std::filesystem::path(fixtures) / "self-checks" / "case-names.txt");
    std::set<std::string> names;
    // The names go into a set, so a line that occurs twice counts once; 149 different names are
    // required. A table that could not be opened gives none and fails there.
    for (std::string line; std::getline(table, line);)
        names.insert(line);
    ASSERT_EQ(names.size(), 149u);
    std::set<std::string> registered;
    // The leading colons are needed: inside a test body the plain name Test means the base class
    // of the fixture, not the self-check framework's class. The registry is a linked list,
    // followed from its head until there is no next case.
    for (::Test* test = GetTestRegistry().head; test; test = test->GetNext()) {
        const std::string name = test->GetName().GetText();
        EXPECT_TRUE(names.count(name)) << name << " is not a case of the table";
        // insert tells whether the name was new, so a second case with the same name is reported
        // by name.
        EXPECT_TRUE(registered.insert(name).second) << name << " is registered twice";
    }
    // The loop above only shows that each registered case is in the table. This list goes the
    // other way and asks for names that must have a case.
    for (const char* wanted : {"GetTypeStrTest",
                               "GetStartEndTagsTest",
                               "CanDeleteListTest",
                               "FormatVersionTest",
                               "GetFileSaveTypeTest",
                               "DoesFontExistTest",
                               "VerifyConfigFileTest",
                               "MakeFourCharCodeTest",
                               "SetScoreNameTest",
                               "TestVertScrollBarRangeTest",
                               "BuildOptGroupListTest",
                               "DeleteGroupWithEmptyBracketTest",
                               "TestDatabaseClassMgrTest",
                               "InitPageLayoutHandleTest",
                               "CloseActiveBaselineTest",
                               "DoProcessNormalKeyTest",
                               "AllSameInstShouldHaveOrchGroupOnlyTest",
                               "TwoOrgansShouldEachHaveTwoGroupsTest",
                               "TwoPianoStavesUnderOneOrganStaffShouldHavePianoGroupTest",
                               "ClearMensorRegionTest",
                               "PaperSizeWarningTest"})
        EXPECT_TRUE(registered.count(wanted)) << wanted;
}

// The MIDI-name reader's self-check writes the program's General MIDI name document as an outline: a line per
// element, a blank per level, each attribute with its value.
TEST_F(DebugMenuTest, TheMidiNameSelfCheckWritesTheDocumentAsAnOutline) {
    ASSERT_TRUE(StartWithDebugMenu());
    ::Test* expat = nullptr;
    // The search goes on to the end of the list and would keep the last match, which makes no
    // difference as long as each name is registered once, as the test before this requires.
    for (::Test* test = GetTestRegistry().head; test; test = test->GetNext())
        if (std::string(test->GetName().GetText()) == "TextExpatBasicTest")
            expat = test;
    ASSERT_NE(expat, nullptr);
    ui->debugOutput.clear();
    {
        TestResult result(kvLib::CharString(folder.File("expat-results.txt").c_str()));
        // Runs the one case directly and not through the menu command, with a results file in the
        // test's own folder, so the debugger output holds what this case writes and no other.
        expat->Run(result);
        EXPECT_EQ(result.GetFailureCount(), 0);
    }
    std::string all;
    for (const std::u16string& line : ui->debugOutput)
        all += Utf16ToUtf8(line);
    // The number of leading blanks is the depth: the document has none, Author and
    // MasterDeviceNames have one, and Manufacturer has two because it lies inside the device
    // names.
    EXPECT_EQ(all.rfind("MIDINameDocument\n Author\n MasterDeviceNames\n  Manufacturer\n", 0), 0u)
        << all.substr(0, 300);
    // Attributes follow the element's name with their values in single quotes. The line end in
    // front of the blanks pins the depth: two for the name set, four for the channel.
    EXPECT_NE(all.find("\n  ChannelNameSet Name='Melodic'\n"), std::string::npos);
    EXPECT_NE(all.find("\n    AvailableChannel Channel='1' Available='true'\n"), std::string::npos);
}

TEST_F(DebugMenuTest, TheStartsSwitchRunsTheSelfChecksAndEndsWithTheirOutcome) {
    // Start gives false although nothing went wrong: with this switch the program ends after the
    // self-checks instead of going on to run. The outcome is in the exit code, where 0 stands for
    // a run without failures.
    EXPECT_FALSE(Start({"-u"}));
    EXPECT_EQ(app->ExitCodeValue(), 0);
    EXPECT_NE(ReadFile(DataFile(u"UnitTestResults.txt")).find("Congratulations!  All "), std::string::npos);
    // The program is ended and released by hand here, since it did not start in the usual way, so
    // none is left when TearDown comes.
    app->ExitInstance();
    app.reset();
}

// The text of a dialog item.
std::string ItemText(HWND dialog, int item) {
    // Room for 63 characters and the closing zero; longer texts are cut. The buffer starts out as
    // zeros, so an item without text gives an empty string.
    char text[64] = {};
    GetDlgItemTextA(dialog, item, text, sizeof text);
    return text;
}

// Set Live Drag Threshold shows the value (empty when 0) and stores what OK confirms; a drag counts only beyond it.
TEST_F(DebugMenuTest, TheLiveDragThresholdDialogSetsHowFarADragMustGo) {
    ASSERT_TRUE(StartWithDebugMenu());
    // The value the program starts with; the first dialog below shows it as 5.
    ASSERT_EQ(GetLiveDragThreshold(), kDragThreshold);
    std::vector<std::string> shown;
    // The robot holds references to typed and button, so assigning to them between two commands
    // decides what the next dialog does.
    const char* typed = "12";
    int button = IDOK;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        EXPECT_EQ(templateId, 50174);
        shown.push_back(ItemText(dialog, 3));
        SetDlgItemTextA(dialog, 3, typed);
        PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
    Command(49054);
    EXPECT_EQ(GetLiveDragThreshold(), 12);
    EXPECT_FALSE(IsDragBeyondThreshold(RECT{0, 0, 8, 8})) << "8 pixels are within 12";
    // One direction is enough: 13 across counts although the drag has no height. With 8 by 8
    // neither side exceeds 12.
    EXPECT_TRUE(IsDragBeyondThreshold(RECT{0, 0, 13, 0}));
    typed = "3";
    button = IDCANCEL;
    Command(49054);
    EXPECT_EQ(GetLiveDragThreshold(), 12) << "Cancel keeps the value";
    typed = "0";
    button = IDOK;
    // The first of these two commands stores 0 and the second is there to see how a dialog shows
    // it, which is why the fourth text is the one examined.
    Command(49054);
    Command(49054);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "5");
    EXPECT_EQ(shown[1], "12");
    EXPECT_EQ(shown[3], "") << "a threshold of 0 shows an empty field";
    // With a threshold of 0 a single pixel already counts, since 1 is greater than 0.
    EXPECT_TRUE(IsDragBeyondThreshold(RECT{0, 0, 1, 0}));
}

// The text entry shows the text it is given and gives back what OK confirms; Cancel keeps the text; the 8-bit form
// titles its window.
TEST_F(DebugMenuTest, TheTextEntryGivesBackWhatOkConfirms) {
    ASSERT_TRUE(StartWithDebugMenu());
    std::vector<std::string> shown, titles;
    const char* typed = "Allegro";
    int button = IDOK;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        EXPECT_EQ(templateId, 50175);
        shown.push_back(ItemText(dialog, 3));
        char title[64] = {};
        GetWindowTextA(dialog, title, sizeof title);
        titles.push_back(title);
        SetDlgItemTextA(dialog, 3, typed);
        PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
    std::u16string wide = u"Andante";
    // The text goes in and comes back through the same argument, and the result tells whether OK
    // was pressed. With Cancel below, the dialog's field already held "Allegro", yet the string
    // stays "Largo".
    EXPECT_TRUE(EditTextInDialog(wide));
    EXPECT_EQ(wide, u"Allegro");
    std::string narrow = "Largo";
    button = IDCANCEL;
    EXPECT_FALSE(EditTextInDialogA(narrow, "Tempo"));
    EXPECT_EQ(narrow, "Largo") << "Cancel keeps the text";
    button = IDOK;
    typed = "";
    // An empty text confirmed with OK is an answer like any other: the result is true and the
    // string is emptied, so the caller has to go by the result and not by the text.
    EXPECT_TRUE(EditTextInDialogA(narrow, "Tempo"));
    EXPECT_EQ(narrow, "");
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Andante");
    EXPECT_EQ(shown[1], "Largo");
    EXPECT_EQ(titles[1], "Tempo");
    EXPECT_EQ(titles[0], "Enter Text") << "the wide form keeps the dialog's own title";
}

// Show Bounding Rects outlines each drawn staff-measure over the score until it is chosen again; Redraw Clipping
// outlines the area each redraw paints.
TEST_F(DebugMenuTest, TheDrawingSwitchesOutlineTheDrawnItemsAndTheRedrawnArea) {
    ASSERT_TRUE(StartWithDebugMenu());
    CScorvoDoc* document = Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    const HWND view = View(document)->m_hWnd;
    // Handles the waiting messages and has the window painted before reading, since a pixel read
    // earlier would still show the state before the last command.
    auto pixelAt = [&](POINT p) {
        Pump();
        ::UpdateWindow(view);
        return WindowCore::BackingPixel(view, p.x, p.y);
    };
    constexpr DWORD kFrameGreen = 0x00A000, kRedrawRed = 0xFF0000;
    // The pixel is of no interest; the call gets the score painted before a drawn staff-measure is
    // looked up.
    pixelAt({0, 0});
    IMTRACKER frame;
    ASSERT_GE(FindIMTReport(1, 1, &frame), 0);
    const RECT r = ReportRectToWindow(frame.frameRect);
    // The middle of the top edge, taken from the rectangle after it has been converted from report
    // to window coordinates, lies on the outline itself.
    const POINT topEdge{(r.left + r.right) / 2, r.top};
    // Not green beforehand, so the green found after the command must come from the outline.
    EXPECT_NE(pixelAt(topEdge), kFrameGreen);
    Command(49000);
    EXPECT_TRUE(ShowBoundingRects());
    EXPECT_EQ(pixelAt(topEdge), kFrameGreen) << "the staff-measure's rectangle is outlined";
    Command(49000);
    EXPECT_NE(pixelAt(topEdge), kFrameGreen);

    Command(49007);
    EXPECT_TRUE(RedrawClipping());
    // Right and bottom lie just outside a rectangle, so the last pixel of this one is (139, 119).
    // The point (90, 85) is its centre, where the outline must not reach.
    const RECT area{40, 50, 140, 120};
    ::InvalidateRect(view, &area, FALSE);
    EXPECT_EQ(pixelAt({40, 50}), kRedrawRed) << "the redrawn area's corner";
    EXPECT_EQ(pixelAt({139, 119}), kRedrawRed);
    EXPECT_NE(pixelAt({90, 85}), kRedrawRed) << "inside the area the score shows";
    // The command is a switch: choosing it a second time turns it off, as with the bounding
    // rectangles above.
    Command(49007);
    EXPECT_FALSE(RedrawClipping());
}

// Debug > PDF > Place PDF draws the first page of the home folder's sample.pdf into (10, 10)-(300, 300) of the score
// view; without the file a box says so and the view stays as it was.
TEST_F(DebugMenuTest, PlacePdfDrawsTheSampleFilesFirstPageIntoTheView) {
    ASSERT_TRUE(StartWithDebugMenu());
    CScorvoDoc* document = Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    const HWND view = View(document)->m_hWnd;
    Pump();
    ::UpdateWindow(view);
    constexpr DWORD kRed = 0xFF0000;
    // The colour of the score at this point is kept for two comparisons: after the failed command
    // nothing may have changed, and after the final repaint it must be back.
    const DWORD before = WindowCore::BackingPixel(view, 150, 150);
    ASSERT_NE(before, kRed);
    const size_t messages = ui->messages.size();
    Command(49060);
    // The file has not been written yet, so the command answers with one box and draws nothing.
    ASSERT_EQ(ui->messages.size(), messages + 1);
    EXPECT_NE(LastMessage().find("sample.pdf could not be read"), std::string::npos) << LastMessage();
    EXPECT_EQ(WindowCore::BackingPixel(view, 150, 150), before);

    std::string home;
    ASSERT_TRUE(PathToUtf8(GetKnownFolderPath(KnownFolder::Home).c_str(), home));
    // The home folder of the test run need not exist yet, and the file could not be created
    // without it.
    std::filesystem::create_directories(home);
    {
        // A page whose top half is red: the placed page is stretched over the square.
        auto pdf = GdiDC::CreatePdf(home + "/sample.pdf", 200, 400);
        ASSERT_NE(pdf, nullptr);
        // 200 of the page's 400 units are red. Stretched from 10 to 300 the page is 290 pixels
        // high, so the colour changes at 10 + 145 = 155: 150 is red, 160 is white.
        pdf->FillRect(0, 0, 200, 200, RGBColor(255, 0, 0));
        // The document has to be finished before the command reads it.
        ASSERT_TRUE(pdf->Finish());
    }
    Command(49060);
    EXPECT_EQ(ui->messages.size(), messages + 1) << LastMessage();
    EXPECT_EQ(WindowCore::BackingPixel(view, 12, 12), kRed);
    EXPECT_EQ(WindowCore::BackingPixel(view, 150, 150), kRed);
    EXPECT_EQ(WindowCore::BackingPixel(view, 150, 160), 0xFFFFFFu) << "the white lower half";
    EXPECT_NE(WindowCore::BackingPixel(view, 150, 302), kRed) << "below the square";
    ::InvalidateRect(view, nullptr, FALSE);
    ::UpdateWindow(view);
    // The picture is painted over the view and does not become part of the score, so it is gone
    // after the next full repaint.
    EXPECT_EQ(WindowCore::BackingPixel(view, 150, 150), before) << "a repaint shows the score again";
}

TEST_F(DebugMenuTest, TheEntryLinkBrowserStepsThroughEntriesAndFollowsTheirLinks) {
    ASSERT_TRUE(StartWithDebugMenu());
    ASSERT_NE(Open(WriteTwoPageScore("song.mus")), nullptr);
    std::vector<std::string> seen;
    // Item 106 holds the entry number, 107 the previous entry and 108 the next one; 109 looks the
    // number up, 102 follows the next link and 103 the previous. The expected texts bear this out:
    // from 1 on to 2 and back to 1.
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        EXPECT_EQ(templateId, 145);
        SetDlgItemTextA(dialog, 106, "1");
        SendMessageW(dialog, WM_COMMAND, 109, 0);
        seen.push_back(ItemText(dialog, 107) + " " + ItemText(dialog, 108) + " " +
                       (IsDlgButtonChecked(dialog, 105) ? "valid" : "-"));
        SendMessageW(dialog, WM_COMMAND, 102, 0);
        seen.push_back(ItemText(dialog, 106) + " " + ItemText(dialog, 107));
        SendMessageW(dialog, WM_COMMAND, 103, 0);
        seen.push_back(ItemText(dialog, 106));
        // A number beyond the entries of this small score must clear both link fields, so nothing
        // of the entry shown before stays in them.
        SetDlgItemTextA(dialog, 106, "999999");
        SendMessageW(dialog, WM_COMMAND, 109, 0);
        seen.push_back(ItemText(dialog, 107) + "|" + ItemText(dialog, 108));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    // The robot does its work while this command runs, so its results are looked at only after it
    // has returned.
    Command(49003);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "0 2 valid") << "entry 1 begins its chain";
    EXPECT_EQ(seen[1], "2 1") << "the next link followed: entry 2, whose previous is 1";
    EXPECT_EQ(seen[2], "1");
    EXPECT_EQ(seen[3], "|") << "no such entry";
}

TEST_F(DebugMenuTest, TheBeatChartShowsTheCurrentMeasuresColumns) {
    ASSERT_TRUE(StartWithDebugMenu());
    ASSERT_NE(Open(WriteTwoPageScore("song.mus")), nullptr);
    // The score is spaced first, so that measure 1 has a beat chart to load and the dialog and the
    // test read the same one.
    RespaceDocument();
    LoadedBeatChart chart;
    ASSERT_TRUE(chart.Load(1));
    // The robot steps to the second column, so the measure needs at least two.
    ASSERT_GE(chart.columns.GetSize(), 2);
    std::vector<std::string> positions;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        EXPECT_EQ(templateId, 367);
        EXPECT_EQ(ItemText(dialog, 4), "1");
        EXPECT_EQ(ItemText(dialog, 9), std::to_string(chart.header.position));
        positions.push_back(ItemText(dialog, 20));
        SendMessageW(dialog, WM_COMMAND, 33, 0);
        positions.push_back(ItemText(dialog, 20));
        // The first step goes back from the second column to the first. The next one has nowhere
        // to go and must leave the first column showing.
        SendMessageW(dialog, WM_COMMAND, 32, 0);
        SendMessageW(dialog, WM_COMMAND, 32, 0);
        positions.push_back(ItemText(dialog, 20));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Command(49008);
    EXPECT_EQ(positions, (std::vector<std::string>{std::to_string(chart.columns[0].position),
                                                   std::to_string(chart.columns[1].position),
                                                   std::to_string(chart.columns[0].position)}))
        << "the first column is as far back as it goes";
}

TEST_F(DebugMenuTest, TheRecordBrowsersStepThroughTheIncidentsOfATag) {
    ASSERT_TRUE(StartWithDebugMenu());
    ASSERT_NE(Open(WriteTwoPageScore("song.mus")), nullptr);
    std::vector<std::string> seen;
    // The command is given twice. The first dialog sets the tag and the number form, and the
    // second only reads what it was opened with.
    int openings = 0;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        EXPECT_EQ(templateId, 134);
        if (openings++ == 0) {
            // The staff records by the two letters of their older tag: the first incident, then the next one.
            SetDlgItemTextA(dialog, 103, "IS");
            SendMessageW(dialog, WM_COMMAND, 123, 0);
            seen.push_back(ItemText(dialog, 103) + " " + ItemText(dialog, 128) + " " + ItemText(dialog, 104) + " " +
                           ItemText(dialog, 108));
            // The same button again moves on: the first press finds incident 0 of the tag, this
            // one goes to incident 1 of the same staff.
            SendMessageW(dialog, WM_COMMAND, 123, 0);
            seen.push_back(ItemText(dialog, 104) + " " + ItemText(dialog, 108));
            // The two buttons are set by hand before the notification, because the dialog reads
            // their state when it hears of the click.
            CheckDlgButton(dialog, 113, BST_UNCHECKED);
            CheckDlgButton(dialog, 114, BST_CHECKED);
            SendMessageW(dialog, WM_COMMAND, 114, 0);
            seen.push_back(ItemText(dialog, 116).substr(0, 2));
        } else {
            seen.push_back(ItemText(dialog, 103));
        }
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Command(49001);
    Command(49001);
    ASSERT_EQ(seen.size(), 4u);
    // The two letters typed are turned into the number 231, and the letters appear in a field of
    // their own. In the second dialog the same tag reads 0xE7, which is 14 * 16 + 7 = 231.
    EXPECT_EQ(seen[0], "231 IS 1 0");
    EXPECT_EQ(seen[1], "1 1") << "the next incident of the staff's spec";
    EXPECT_EQ(seen[2], "0x") << "hexadecimal words";
    EXPECT_EQ(seen[3], "0xE7") << "the tag and the number form are kept for the next opening";
}

TEST_F(DebugMenuTest, TheInstrumentDataStepsThroughTheCatalogueAndFindsAnInstrumentByItsUuid) {
    ASSERT_TRUE(StartWithDebugMenu());
    InstrumentDatabase* database = GetInstrumentDatabase();
    const SVInstrumentData* second = database->GetInstrument(2);
    ASSERT_NE(second, nullptr);
    const std::vector<int32_t> ids = database->GetAllInstrumentIds();
    // Text that is no UUID still gives an instrument, the generic one. The dialog must show the
    // same one for such a text.
    const SVInstrumentData* generic = database->FindInstrumentByUuid(ScvString("not a uuid"));
    ASSERT_NE(generic, nullptr);
    std::vector<std::string> seen;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        EXPECT_EQ(templateId, 6014);
        EXPECT_EQ(SendDlgItemMessageW(dialog, 17, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(ids.size()));
        seen.push_back(ItemText(dialog, 4));
        // Button 3 goes on to the next instrument. The robot leaves through OK at the end, because
        // Cancel is taken here as a step back and does not close the dialog.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), 0);
        seen.push_back(ItemText(dialog, 4) + " " + ItemText(dialog, 15));
        // Escape is the previous button: twice from the second goes back to the first and stays there.
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        seen.push_back(ItemText(dialog, 4));
        // Setting the text of an edit field notifies the dialog as typing would, so no message is
        // sent by hand before the list's choice is read.
        SetDlgItemTextA(dialog, 4, UuidToText(second->instrumentUuid).c_str());
        seen.push_back(std::to_string(SendDlgItemMessageW(dialog, 17, CB_GETCURSEL, 0, 0)));
        SetDlgItemTextA(dialog, 4, "12");
        seen.push_back(ItemText(dialog, 4));
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Command(49057);
    ASSERT_EQ(seen.size(), 5u);
    const std::string first = UuidToText(database->GetInstrument(1)->instrumentUuid);
    EXPECT_EQ(seen[0], first);
    // The cast is needed because the full name is asked for through a method that is not const,
    // while the database hands out const instruments.
    EXPECT_EQ(seen[1], UuidToText(second->instrumentUuid) + " " +
                           std::string(const_cast<SVInstrumentData*>(second)->GetFullName().GetText()));
    EXPECT_EQ(seen[2], first) << "nothing before the first id";
    // The list shows the instruments in the order of the ids, so the place of id 2 among them is
    // the index the combo box must have selected.
    const auto position = std::find(ids.begin(), ids.end(), 2) - ids.begin();
    EXPECT_EQ(seen[3], std::to_string(position)) << "the typed UUID's instrument is chosen in the list";
    EXPECT_EQ(seen[4], UuidToText(generic->instrumentUuid)) << "an unknown text shows the generic instrument";
}

TEST(AssertReportTest, AMissingMessageExpressionFileOrFunctionIsShownAsUnknown) {
    char text[400];
    // Four null pointers in one call. A missing message leaves its place empty, while a missing
    // expression, file or function is written as (unknown).
    FormatAssertReport(text, sizeof text, AssertSeverity::Severe, nullptr, nullptr, nullptr, 12, nullptr);
    EXPECT_STREQ(text, "ASSERT (Severe): \r\nExpression \"(unknown)\" failed in file (unknown), line 12, function "
                       "(unknown)()");
    // The severity can also be given as a plain number: 3 is the fatal one, and its name is
    // written in capitals.
    FormatAssertReport(text, sizeof text, 3, "gone", "x > 0", "a.cpp", 7, "F");
    EXPECT_STREQ(text, "ASSERT (FATAL): gone\r\nExpression \"x > 0\" failed in file a.cpp, line 7, function F()");
}

// Counts the report's dialogs instead of reading them. A call to ShowAssert that raises the count
// by one has shown its report, and one that leaves it alone has kept quiet.
class AssertShowTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        WindowCore::SetDialogRobot([this](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, 418);
            ++shown;
            if (hide)
                CheckDlgButton(dialog, 104, BST_CHECKED);
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
    }
    void TearDown() override {
        // The robot refers to this fixture, so it is removed before the base class takes the
        // program down.
        WindowCore::SetDialogRobot(nullptr);
        ProgramTest::TearDown();
    }
    int shown = 0;
    // While true, the robot ticks the box that hides the assertion before it presses OK, so it
    // takes effect from the dialog in which it is ticked.
    bool hide = false;
};

TEST_F(AssertShowTest, OnlyWhatReachesTheMinimumShowsAndAHiddenOneNeverAgain) {
    ShowAssert("F", "known", "a.cpp", AssertSeverity::KnownIssue, "x", 1);
    EXPECT_EQ(shown, 0) << "below the start's minimum, Mild";
    ShowAssert("F", "mild", "a.cpp", AssertSeverity::Mild, "x", 2);
    EXPECT_EQ(shown, 1);
    // The assertion is shown this once, and the tick made in its dialog hides it from then on.
    hide = true;
    ShowAssert("F", "moderate", "a.cpp", AssertSeverity::Moderate, "x", 3);
    EXPECT_EQ(shown, 2);
    hide = false;
    // The file and line are the same as those just hidden, so it stays quiet even though the robot
    // no longer ticks the box.
    ShowAssert("F", "moderate", "a.cpp", AssertSeverity::Moderate, "x", 3);
    EXPECT_EQ(shown, 2) << "hidden for the rest of the run";
    // Differs from the hidden one in the line alone, which shows that message, function and file
    // are not enough to hide it.
    ShowAssert("F", "moderate", "a.cpp", AssertSeverity::Moderate, "x", 4);
    EXPECT_EQ(shown, 3) << "another line of the same file";
    Command(49018);
    ShowAssert("F", "moderate", "a.cpp", AssertSeverity::Moderate, "x", 3);
    EXPECT_EQ(shown, 4) << "Restore Hidden Asserts";
    // After this command not even a fatal assertion opens a dialog. The line is a new one, so
    // being hidden cannot be the reason.
    Command(49016);
    ShowAssert("F", "fatal", "a.cpp", AssertSeverity::Fatal, "x", 5);
    EXPECT_EQ(shown, 4) << "Show None";
}

} // namespace
