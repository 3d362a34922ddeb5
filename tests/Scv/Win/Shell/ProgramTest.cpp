// The program as a whole: start-up, the main frame with its bars and status text, the close sequence with its save
// question, status messages and progress, the window placement kept between runs, and the command line of a second
// start.

#include "ProgramFixture.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Util/LocaleValues.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/InstanceChannel.h"
#include "Platform/Win32/LocaleInfo.h"
#include "Platform/Win32/Registry.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/PlugIns/InternalPlugins.h"
#include "Scv/ScoreManager/InstrumentListWindow.h"
#include "Scv/Win/Prefs/Settings.h"
#include "support/RunCommand.h"

#include <unicode/locid.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void MakeChanged(CScorvoDoc* document) {
    SetDocumentDirtyValue(document->GetDocumentKey(), kDocumentChanged);
}

} // namespace

// The note-name mode follows the user's locale at start; only its one other mode can be set.
TEST_F(ProgramTest, TheNoteNameModeComesFromTheLocaleAndTakesOnlyItsOwnValue) {
    const icu::Locale saved = icu::Locale::getDefault();
    SetUserLocaleName("de_DE");
    LocaleRegionCode(true);
    const bool started = Start();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved, status);
    LocaleRegionCode(true);
    ASSERT_TRUE(started);
    EXPECT_EQ(app->GetNoteNameMode(), SVScorvoApp::kRegionNoteNames);
    const struct { int given, mode; } cases[] = {{0, 0}, {3, 3}, {1, 0}, {14, 0}, {-3, 0}};
    for (const auto& c : cases) {
        app->SetNoteNameMode(c.given);
        EXPECT_EQ(app->GetNoteNameMode(), c.mode) << c.given;
    }
}

TEST_F(ProgramTest, StartUpShowsTheMainFrameWithItsBarsAndTheIdleText) {
    ASSERT_TRUE(Start());
    CMainFrame* main = Main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), main);
    EXPECT_TRUE(::IsWindowVisible(main->m_hWnd));
    EXPECT_TRUE(::IsZoomed(main->m_hWnd)) << "the first start comes up maximized";
    WINDOWPLACEMENT placement{};
    ::GetWindowPlacement(main->m_hWnd, &placement);
    EXPECT_GT(placement.rcNormalPosition.right - placement.rcNormalPosition.left, 0) << "a restore has room";
    EXPECT_GT(placement.rcNormalPosition.bottom - placement.rcNormalPosition.top, 0);
    EXPECT_TRUE(main->FileToolbar().IsVisible());
    EXPECT_EQ(main->FileToolbar().GetItemID(1), 10003u);
    CStatusBar& status = main->StatusBar();
    EXPECT_EQ(status.GetCount(), 4);
    EXPECT_EQ(status.GetItemID(1), 59137u);
    // The idle text is the current tool's prompt: on a first run Simple Entry's eighth note.
    EXPECT_EQ(Narrow(status.GetPaneText(0)), "Eighth Note");
    WCHAR title[128];
    ::GetWindowTextW(main->m_hWnd, title, 128);
    EXPECT_EQ(Narrow(title).rfind("Scorvo", 0), 0u) << Narrow(title);
    EXPECT_EQ(GetCurrentDocumentWindow(), nullptr);
    EXPECT_EQ(GetCurrentZoom(), 100);
    EXPECT_EQ(GetCurrentPage(), 0);
    EXPECT_EQ(ReadSettingInt(Setting::Init, 0), 1) << "a successful start marks the first run done";
    // Idle time with nothing open: the toolbar's document commands are disabled.
    app->OnIdle(0);
    EXPECT_TRUE(main->FileToolbar().GetButtonStyle(main->FileToolbar().CommandToIndex(10006)) & TBBS_DISABLED);
}

// The state a command's update gives its menu item.
class EnabledCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    bool enabled = true;
};

TEST_F(ProgramTest, TheScoreMergingCommandIsEnabledAndRunsItsBuiltInOnlyWhileThePlugInIsLoaded) {
    ASSERT_TRUE(Start());
    EnabledCmdUI ui;
    ui.m_nID = CMainFrame::kMergeScoresCommand;
    ui.DoUpdate(Main());
    EXPECT_FALSE(ui.enabled) << "no score-merging plug-in is loaded";
    std::vector<int> items;
    SetInternalPluginCommand(InternalPluginKind::PartsJoin, [&](int item, MENSORFILE*) {
        items.push_back(item);
        return true;
    });
    ui.DoUpdate(Main());
    EXPECT_TRUE(ui.enabled);
    Command(CMainFrame::kMergeScoresCommand);
    EXPECT_EQ(items, std::vector<int>{0});
    SetInternalPluginCommand(InternalPluginKind::PartsJoin, {});
}

TEST_F(ProgramTest, AnInstrumentListShownAtTheLastExitComesBackWithTheScore) {
    folder.Write("scorvo.INI", "[Instrument List]\nShow=1\nWindowPos=60 90 750 384\n");
    ASSERT_TRUE(Start());
    UInstrumentListWindow* list = GetInstrumentListWindow();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->IsVisible()) << "no score yet";
    ASSERT_NE(Open(WriteTwoPageScore("shown.mus")), nullptr);
    EXPECT_TRUE(list->IsVisible());
    // Where it was left, at its size.
    RECT r{};
    ASSERT_TRUE(GetWindowRect(list->m_hWnd, &r));
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.top, 90);
    EXPECT_EQ(r.right, 750);
}

TEST_F(ProgramTest, APrintRunPrintsItsScoreWithoutShowingOrPaintingAWindow) {
    WriteTwoPageScore("song.mus");
    ASSERT_TRUE(Start({"-p", folder.File("song.mus")}, true));
    EXPECT_TRUE(std::filesystem::exists(folder.File("song.pdf")));
    CMainFrame* main = Main();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(::IsWindowVisible(main->m_hWnd));
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageW(&msg);
    // No backing image was made: a window never painted has none (its pixels read 0).
    EXPECT_EQ(WindowCore::BackingPixel(main->m_hWnd, 5, 5), 0u);
    EXPECT_EQ(WindowCore::BackingPixel(main->m_hWndMDIClient, 5, 5), 0u);
    // Nor were the bars made, and the close leaves the user's window layout as it was.
    EXPECT_EQ(main->FileToolbar().m_hWnd, nullptr);
    EXPECT_EQ(main->PlaybackControls().m_hWnd, nullptr);
    app->WriteProfileStringW(u"Settings", u"WindowPos", u"0,1,-1,-1,-1,-1,40,30,740,530");
    main->CloseMainFrame(true);
    Pump();
    EXPECT_EQ(Main(), nullptr);
    EXPECT_EQ(Narrow(app->GetProfileStringW(u"Settings", u"WindowPos")), "0,1,-1,-1,-1,-1,40,30,740,530");
}

// A print run has nobody to ask: a score changed while it ran (a converter that failed half-way) is closed unsaved.
TEST_F(ProgramTest, APrintRunClosesAChangedScoreWithoutAskingOrSaving) {
    const std::u16string path = WriteTwoPageScore("song.mus");
    const std::string original = FileBytes(folder.File("song.mus"));
    ASSERT_TRUE(Start({"-p", folder.File("song.mus")}, true));
    // Opened again before the run's own close comes through the message loop.
    auto* document = dynamic_cast<CScorvoDoc*>(app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(document, nullptr);
    MakeChanged(document);
    ui->messages.clear();
    ui->answers = {IDYES};
    Pump();
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_EQ(Main(), nullptr);
    EXPECT_EQ(FileBytes(folder.File("song.mus")), original);
}

// A print run asks nothing, also when another program holds the scores' open command: it keeps that command.
TEST_F(ProgramTest, APrintRunKeepsAnotherProgramsOpenCommandWithoutAsking) {
    WriteTwoPageScore("song.mus");
    ASSERT_TRUE(Start({"-p", folder.File("song.mus")}, true));
    const std::u16string other = u"\"/usr/bin/other\" \"%1\"";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"ScorvoBinary\\shell\\open\\command", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(other.c_str()),
                   static_cast<DWORD>((other.size() + 1) * 2));
    RegCloseKey(key);
    Main()->CloseMainFrame(true);
    Pump();
    app->ExitInstance();
    app.reset();
    Pump();
    std::filesystem::remove(folder.File("song.pdf"));
    ASSERT_TRUE(Start({"-p", folder.File("song.mus")}, true));
    EXPECT_TRUE(std::filesystem::exists(folder.File("song.pdf")));
    WCHAR text[300] = {};
    DWORD size = sizeof text - sizeof(WCHAR);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"ScorvoBinary\\shell\\open\\command", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    EXPECT_EQ(std::u16string(text), other);
}

// A Standard MIDI File named on the command line opens through the MIDI import, and prints as a score: the track's
// name stands beside its staff on the page.
TEST_F(ProgramTest, AMidiFileOnTheCommandLinePrintsAsAScore) {
    const unsigned char midi[] = {
        'M', 'T',  'h',  'd', 0,  0,    0,  6,  0, 0,    0,    1,  0,   96, // format 0, one track, 96 per quarter
        'M', 'T',  'r',  'k', 0,  0,    0,  28, 0, 0xFF, 0x03, 4,  'O', 'b',  'o', 'e', // the track's name
        0,   0x90, 72,   90,  96, 0x80, 72, 0,  0, 0x90, 74,   90, 96,  0x80, 74,  0,   // two quarter notes
        0,   0xFF, 0x2F, 0};
    std::ofstream(folder.File("tune.mid"), std::ios::binary).write(reinterpret_cast<const char*>(midi), sizeof midi);
    ASSERT_TRUE(Start({"-p", folder.File("tune.mid")}, true));
    ASSERT_TRUE(std::filesystem::exists(folder.File("tune.pdf")));
    EXPECT_NE(RunCommand("pdftotext " + folder.File("tune.pdf") + " -").find("Oboe"), std::string::npos);
}

TEST_F(ProgramTest, TheCloseSequenceAsksForEachChangedScore) {
    ASSERT_TRUE(Start());
    const std::u16string path = WriteTwoPageScore("song.mus");
    const std::string original = FileBytes(folder.File("song.mus"));
    struct Case {
        const char* name;
        int answer;
        bool closes;
        bool saved;
    } cases[] = {
        {"Cancel keeps the score and the program", IDCANCEL, false, false},
        {"No discards the changes", IDNO, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScorvoDoc* document = Open(path);
        ASSERT_NE(document, nullptr);
        MakeChanged(document);
        ui->messages.clear();
        ui->answers = {c.answer};
        Main()->CloseMainFrame(false);
        Pump();
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_NE(Narrow(ui->messages[0].text).find("song.mus"), std::string::npos) << "the question names the score";
        EXPECT_EQ(Main() == nullptr, c.closes);
        EXPECT_EQ(FileBytes(folder.File("song.mus")), original);
        if (!c.closes) {
            EXPECT_EQ(SVDocList().Next(), document) << "the score stays open";
            // The program takes hand-offs again: a second start still finds it.
            EXPECT_TRUE(HandOff(u"-x"));
            document->CloseDocument(false, true);
        }
    }
}

TEST_F(ProgramTest, AScoreInTwoWindowsIsAskedAboutOnceAndClosesWithBoth) {
    ASSERT_TRUE(Start());
    CScorvoDoc* document = Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    Command(58575); // a new window of the score
    ASSERT_NE(Frame(document, 1), nullptr);
    MakeChanged(document);
    ui->messages.clear();
    ui->answers = {IDNO};
    Main()->CloseMainFrame(false);
    Pump();
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(Main(), nullptr);
    EXPECT_EQ(SVDocList().Next(), nullptr);
}

TEST_F(ProgramTest, YesSavesTheScoreAndAFailedSaveKeepsTheOldFileAndTheScoreOpen) {
    ASSERT_TRUE(Start());
    const std::u16string path = WriteTwoPageScore("song.mus");
    const std::string original = FileBytes(folder.File("song.mus"));
    CScorvoDoc* document = Open(path);
    ASSERT_NE(document, nullptr);

    // The save fails once its temporary file is written: the old file stays, and no temporary file is left.
    MakeChanged(document);
    ui->answers = {IDYES};
    FailNextSaveBeforeReplace();
    Main()->CloseMainFrame(false);
    Pump();
    ASSERT_NE(Main(), nullptr) << "a failed save stops the close";
    EXPECT_EQ(FileBytes(folder.File("song.mus")), original);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "~scvsave.tmp"));

    ui->answers = {IDYES};
    Main()->CloseMainFrame(false);
    Pump();
    EXPECT_EQ(Main(), nullptr);
    EXPECT_EQ(FileBytes(folder.File("song.mus")).substr(0, 18), "MENSOR BINARY FILE");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "~scvsave.tmp"));
}

TEST_F(ProgramTest, TheWindowPlacementIsKeptAndPutOnTheDesktop) {
    ASSERT_TRUE(Start());
    ::ShowWindow(Main()->m_hWnd, SW_RESTORE);
    ::SetWindowPos(Main()->m_hWnd, nullptr, 40, 30, 700, 500, SWP_NOZORDER);
    Main()->ShowControlBar(&Main()->FileToolbar(), FALSE, FALSE);
    Main()->CloseMainFrame(false);
    Pump();
    ASSERT_EQ(Main(), nullptr);
    EXPECT_EQ(Narrow(app->GetProfileStringW(u"Settings", u"WindowPos")), "0,1,-1,-1,-1,-1,40,30,740,530");
    EXPECT_TRUE(ReadSettingBool(Setting::LoadWinPos, 0));
    app->ExitInstance();
    app.reset();

    // The next start uses the placement and the toolbar's visibility; a placement off the desktop comes back on.
    ASSERT_TRUE(Start());
    RECT r;
    ::GetWindowRect(Main()->m_hWnd, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.right, 740);
    EXPECT_FALSE(::IsZoomed(Main()->m_hWnd));
    EXPECT_FALSE(Main()->FileToolbar().IsVisible());
    Main()->CloseMainFrame(true);
    Pump();
    app->WriteProfileStringW(u"Settings", u"WindowPos", u"0,1,-1,-1,-1,-1,5000,4000,5600,4400");
    app->ExitInstance();
    app.reset();
    ASSERT_TRUE(Start());
    ::GetWindowRect(Main()->m_hWnd, &r);
    const RECT area = WindowCore::WorkArea();
    EXPECT_LE(r.right, area.right);
    EXPECT_LE(r.bottom, area.bottom);
    EXPECT_EQ(r.right - r.left, 600);
}

TEST_F(ProgramTest, StatusMessagesShowTextsAsTheyAreAndProgressLivesInTheStatusBar) {
    ASSERT_TRUE(Start());
    // With id 0 the text is shown as it is: a percent sign is no conversion.
    ShowStatusMessage(0, "Laying out 100%s of the pages");
    EXPECT_EQ(Narrow(GetStatusText()), "Laying out 100%s of the pages");
    ShowStatusMessage(0, nullptr);
    EXPECT_EQ(Narrow(GetStatusText()), "Eighth Note");
    ShowStatusText(std::string(300, 'x').c_str());
    EXPECT_EQ(GetStatusText().size(), 255u) << "a long text is cut at 255 characters";

    SetProgressRange(40);
    SetProgressPos(10);
    EXPECT_EQ(GetProgressPos(), 10);
    EXPECT_EQ(GetProgressPercent(), 25);
    ProgressState saved;
    SaveProgressState(saved);
    SetProgressRange(0);
    EXPECT_EQ(GetProgressPos(), 0) << "no progress control";
    EXPECT_EQ(GetProgressPercent(), 0);
    RestoreProgressState(saved);
    EXPECT_EQ(GetProgressPos(), 10);
    SetProgressRange(0);
    EXPECT_EQ(Narrow(GetStatusText()), "Eighth Note");
}

TEST_F(ProgramTest, ASecondStartHandsOverItsFilesButMayNotPrint) {
    ASSERT_TRUE(Start());
    const std::u16string path = WriteTwoPageScore("song.mus");
    const std::u16string key = folder.WideFile("scorvo.INI");
    // A second process of the same settings file finds the first and hands over.
    bool another = false;
    EXPECT_FALSE(InstanceChannel::Listen(key, another));
    EXPECT_TRUE(another);

    ASSERT_TRUE(HandOff(u"-p \"" + path + u"\""));
    EXPECT_EQ(SVDocList().Next(), nullptr) << "printing for another process is refused";
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "song.pdf"));

    ASSERT_TRUE(HandOff(u"\"" + path + u"\""));
    CScorvoDoc* document = SVDocList().Next();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Narrow(document->GetTitle()), "song.mus");
}

TEST_F(ProgramTest, AnOverrunIsReportedAndRefusedWhileTheProgramAndItsScoresStay) {
    ASSERT_TRUE(Start());
    CScorvoDoc* document = Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    SetDocumentDirtyValue(document->GetDocumentKey(), kDocumentChanged);
    WCHAR before[128];
    ::GetWindowTextW(Main()->m_hWnd, before, 128);
    CString title(u"kept");
    ui->messages.clear();
    EXPECT_FALSE(FormatMainTitle(CString(std::u16string(120, u'n')), title));
    EXPECT_EQ(Narrow(title), "kept") << "nothing copied";
    EXPECT_EQ(ui->messages.size(), 1u) << "the overrun is reported";
    Pump();
    ASSERT_NE(Main(), nullptr) << "the main frame stays";
    EXPECT_EQ(SVDocList().Next(), document);
    EXPECT_EQ(GetDocumentDirtyValue(document->GetDocumentKey()), kDocumentChanged) << "the changes are kept";
    EXPECT_TRUE(FormatMainTitle(CString(u"Scorvo "), title));
    EXPECT_EQ(Narrow(title).rfind("Scorvo ", 0), 0u);
    EXPECT_GT(title.GetLength(), 7);
}
