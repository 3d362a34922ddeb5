#pragma once
// The program started in the test's process on the offscreen platform: no MIDI driver, no plug-in scan, no files
// of the command line, and a settings folder of the test's own, so that tests side by side never hand off to one
// another. Scores are made with the shared builder and saved into that folder by the program's writer.

#include "Platform/Media/LoopbackMidi.h"
#include "Platform/Media/MidiBackend.h"
#include "Platform/Mfc/AfxBars.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Win/Shell/ChildFrm.h"
#include "Scv/Win/Shell/DocTemplate.h"
#include "Scv/Win/Shell/MainFrm.h"
#include "Scv/Win/Shell/PlaybackMenu/MidiDriverStartup.h"
#include "Scv/Win/Shell/ScorvoApp.h"
#include "Scv/Win/Shell/ScorvoDoc.h"
#include "Scv/Win/Shell/ScorvoView.h"
#include "Scv/Win/Shell/WindowAccessors.h"
#include "support/CleanState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <memory>
#include <string>
#include <vector>

// Whether the dialog's check box or radio is checked.
inline bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Whether the dialog's item takes input.
inline bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// Whether a command's button of the file toolbar is enabled.
inline bool FileToolbarEnables(CMainFrame& main, UINT command) {
    CToolBar& toolbar = main.FileToolbar();
    return !(toolbar.GetButtonStyle(toolbar.CommandToIndex(command)) & TBBS_DISABLED);
}

// A text of ASCII characters as bytes.
inline std::string Narrow(const CString& text) {
    return std::string(text.Str().begin(), text.Str().end());
}

class ProgramTest : public CleanStateTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program with these switches besides the test's own; false when start-up failed. The files of the
    // command line are skipped unless asked for.
    bool Start(std::vector<std::string> extra = {}, bool openFiles = false);
    // Writes a score of one staff and eight measures whose measure 5 starts page 2, as NAME in the folder; its path.
    std::u16string WriteTwoPageScore(const std::string& name);
    // Opens the score through the application (as a file of the command line is opened).
    CScorvoDoc* Open(const std::u16string& path);
    // Closes the running program as the user would, and ends it; its exit code.
    int Stop();
    // A second start's hand-off of the command line from a process of its own (a thread here), taken by the program
    // as its message loop would; false unless it was sent and taken.
    bool HandOff(const std::u16string& commandLine);
    // Dispatches every waiting message, painting included.
    static void Pump();
    // The main frame's command route, as a menu item or a key sends it.
    void Command(UINT id);
    // A key pressed with the focus in the window (with Ctrl when asked), through the program's message loop and its
    // accelerators.
    void PressKey(HWND window, int key, bool control) {
        WindowCore::SetKeyDown(VK_CONTROL, control);
        ::PostMessageW(window, WM_KEYDOWN, static_cast<WPARAM>(key), 1);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!app->PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        WindowCore::SetKeyDown(VK_CONTROL, false);
        Pump();
    }
    // An item of the page a property sheet shows, else of the sheet itself.
    static HWND SheetItem(HWND sheet, int id) {
        for (HWND page = GetWindow(sheet, GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT))
            if (IsWindowVisible(page))
                if (HWND item = GetDlgItem(page, id))
                    return item;
        return GetDlgItem(sheet, id);
    }
    // The control's notification sent to its parent, as the control sends it.
    static void NotifyParent(HWND item, int code) {
        SendMessageW(GetParent(item), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(item), code), reinterpret_cast<LPARAM>(item));
    }

    CMainFrame* Main() const { return GetMainFrame(); }
    CScorvoView* View(CScorvoDoc* document, size_t index = 0) const;
    CScorvoChildFrame* Frame(CScorvoDoc* document, size_t index = 0) const;

    ScratchFolder folder;
    // The program's user folders, desktop entries and configuration files stay in the test's folder.
    ScopedEnvironment home{"HOME", folder.File("home").c_str()};
    ScopedEnvironment data{"XDG_DATA_HOME", folder.File("data").c_str()};
    ScopedEnvironment config{"XDG_CONFIG_HOME", folder.File("config").c_str()};
    std::unique_ptr<SVScorvoApp> app;
};

// The program started with the two-page score song.mus open.
class SongDocumentTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        document = Open(WriteTwoPageScore("song.mus"));
        ASSERT_NE(document, nullptr);
    }

    CScorvoDoc* document = nullptr;
};

// The program started over a loopback MIDI backend with the MIDI driver running; no dialog robot outlives the test.
class MidiProgramTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        SetMidiBackend(&midi);
        ASSERT_TRUE(Start());
        ASSERT_TRUE(StartMIDIDriver(true));
    }
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        StopMidiDriver();
        SetMidiBackend(nullptr);
        ProgramTest::TearDown();
    }

    LoopbackMidi midi;
};
