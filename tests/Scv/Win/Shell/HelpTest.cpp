// Help and the program's documents: the help file found in the documentation folder, the program folder or the
// folders of HELPFILES and opened at the topic; the documentation PDFs; context help for a dialog, a menu item or the
// current tool; keys of the score view bound in the shortcut table.

#include "ProgramFixture.h"

#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Win/Prefs/ShortcutTables.h"
#include "Scv/Win/Shell/PdfReaderDialog.h"
#include "Scv/Win/Shell/WebLinkFile.h"
#include "support/RecordingUiService.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// Each test starts the program against a temporary folder and watches a recording UI service
// instead of a real desktop. What would go to the desktop's opener lands in `openedAddresses`, and
// what would be shown to the user lands in `messages`.
class HelpTest : public ProgramTest {
protected:
    void SetUp() override {
        // The order matters: the base fixture provides the folder, HELPFILES is cleared so that
        // the caller's environment cannot supply a help file, and the setting for the
        // documentation folder is written once the program runs.
        ProgramTest::SetUp();
        ::unsetenv("HELPFILES");
        documentation = folder.Path() / "Documentation";
        std::filesystem::create_directories(documentation);
        ASSERT_TRUE(Start());
        WriteSettingString(Setting::DocuDir, Utf8ToUtf16(documentation.string()).c_str());
        ui = dynamic_cast<RecordingUiService*>(&GetUiService());
        ASSERT_NE(ui, nullptr);
        // Whatever the start of the program recorded is dropped, so that a test counts its own
        // addresses and messages from zero.
        ui->openedAddresses.clear();
        ui->messages.clear();
    }
    void TearDown() override {
        ::unsetenv("HELPFILES");
        ProgramTest::TearDown();
    }
    // Gives the newest address handed to the opener, including one it refused. An older address
    // stays visible when a later command opens nothing, so a test that expects silence or a
    // repeated address must clear the list first.
    std::string Opened() const {
        return ui->openedAddresses.empty() ? std::string() : Utf16ToUtf8(ui->openedAddresses.back());
    }
    std::string LastMessage() const {
        return ui->messages.empty() ? std::string() : Utf16ToUtf8(ui->messages.back().text);
    }
    std::filesystem::path documentation;
    RecordingUiService* ui = nullptr;
};

} // namespace

// Nothing opens PDF files: the notice offers the download page of a PDF reader, whose address goes to the desktop's
// opener on OK; a page the desktop refuses is told, and the notice closes all the same. Cancel opens nothing.
TEST_F(HelpTest, WithoutAPdfReaderTheNoticeOpensTheReadersDownloadPage) {
    // The file has to exist, as otherwise the command would end with the message about a missing
    // file and never reach the opener.
    folder.Write("Documentation/Scorvo Quick Start.pdf", "%PDF-1.4\n");
    const std::string page = "https://packages.debian.org/stable/evince";
    struct Case {
        int button;
        bool pageOpens;
        std::string lastAddress;
        bool told;
    } cases[] = {
        {IDOK, true, page, false},
        {IDOK, false, page, true},
        {IDCANCEL, true, "file://" + documentation.string() + "/Scorvo Quick Start.pdf", false},
    };
    // Each command first offers the PDF itself, which is refused, and this brings up the notice.
    // The address list is not cleared between cases: with Cancel, the refused PDF becomes the last
    // entry again, which shows that the download page was not tried after it.
    for (const Case& c : cases) {
        ui->messages.clear();
        ui->acceptAddress = [&](std::u16string_view address) { return !address.ends_with(u".pdf") && c.pageOpens; };
        int shown = 0;
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            shown = templateId;
            // The button is posted, not sent, so the dialog handles it in its own message loop
            // after the robot has returned.
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
        });
        Command(kCmdHelpQuickStartPDF);
        WindowCore::SetDialogRobot(nullptr);
        EXPECT_EQ(shown, static_cast<int>(PdfReaderDialogIds::kTemplate)) << c.button;
        EXPECT_EQ(Opened(), c.lastAddress) << c.button << " " << c.pageOpens;
        EXPECT_EQ(LastMessage().find("could not be opened") != std::string::npos, c.told) << LastMessage();
    }
    // The callback refers to the loop's current case, which no longer exists here, so it must be
    // taken out before anything else is opened.
    ui->acceptAddress = nullptr;
}

// The links file of the data folder names the addresses of the two web links; without the file, without the key
// or with a value that is no web page, the program's own address is opened.
TEST_F(HelpTest, AWebLinkOpensTheAddressOfTheLinksFileElseItsOwn) {
    ASSERT_TRUE(
        SetProgramFolderPath(kFolderData, 0, reinterpret_cast<const WCHAR*>(folder.Path().u16string().c_str())));
    // One object serves all the steps while the file beneath it appears and changes, so the
    // addresses must be looked up anew and not kept from an earlier call.
    WebLinkFile link;
    EXPECT_TRUE(link.OpenFirstLink());
    EXPECT_EQ(Opened(), "https://www.debian.org/") << "no links file";

    // The two keys are judged separately: the first value is used, while the second is a path and
    // falls back to the built-in address although its key is present.
    folder.Write("weblinks.txt", "[links]\nFirstLink=https://example.org/first\nSecondLink=/usr/bin/xterm\n");
    EXPECT_TRUE(link.OpenFirstLink());
    EXPECT_EQ(Opened(), "https://example.org/first");
    EXPECT_TRUE(link.OpenSecondLink());
    EXPECT_EQ(Opened(), "https://www.debian.org/doc/") << "a program is no web link";

    folder.Write("weblinks.txt", "[Other]\nFirstLink=https://example.org/other\n");
    EXPECT_TRUE(link.OpenFirstLink());
    EXPECT_EQ(Opened(), "https://www.debian.org/") << "the key of another section";
    // Falling back to the built-in address is silent, whatever the reason for it.
    EXPECT_TRUE(ui->messages.empty());
}

// Needs no running program, as the check looks at the text alone. A scheme without a host, a blank
// within the address and schemes other than http and https are all turned down.
TEST(WebLinkAddressTest, OnlyWebPagesAreLinks) {
    for (const char* yes : {"http://a.b/", "https://a.b/c?d=e"})
        EXPECT_TRUE(IsWebLinkAddress(yes)) << yes;
    for (const char* no : {"", "https://", "file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)",
                           "https://a.b/ c", "ftp://a.b/"})
        EXPECT_FALSE(IsWebLinkAddress(no)) << no;
}

// The three steps build on each other: no help file at all, then one in a HELPFILES folder, then a
// second one in the documentation folder while the first is still there.
TEST_F(HelpTest, TheHelpFileOpensAtTheTopicWhereverItIsAndItsAbsenceIsTold) {
    Command(11906);
    // No address is tried when the file is not found; the user gets the message instead.
    EXPECT_TRUE(ui->openedAddresses.empty());
    EXPECT_NE(LastMessage().find("help could not be opened"), std::string::npos) << LastMessage();

    // A folder of HELPFILES holds it (the first folder named does not exist).
    const std::filesystem::path shared = folder.Path() / "shared";
    std::filesystem::create_directories(shared);
    folder.Write("shared/Lyrette_CSH.htm", "<html></html>");
    ::setenv("HELPFILES", (folder.Path() / "none").string().append(";").append(shared.string()).c_str(), 1);
    Command(11906);
    // The part after # is the topic, which differs from the command's number: 11906 leads to 1060,
    // and 58537 below leads to 0.
    EXPECT_EQ(Opened(), "file://" + shared.string() + "/Lyrette_CSH.htm#1060");

    // The documentation folder's copy comes first.
    folder.Write("Documentation/Lyrette_CSH.htm", "<html></html>");
    Command(58537);
    EXPECT_EQ(Opened(), "file://" + documentation.string() + "/Lyrette_CSH.htm#0");
}

// The message names what is missing: the PDF when the folder exists without it, the folder when
// that is gone. The changed setting takes effect at the next command, without a restart.
TEST_F(HelpTest, TheDocumentationPdfsTellAMissingFolderOrFile) {
    Command(kCmdHelpUserManualPDF);
    EXPECT_NE(LastMessage().find("Scorvo User Manual.pdf"), std::string::npos) << LastMessage();
    folder.Write("Documentation/Scorvo Quick Start.pdf", "%PDF-1.4\n");
    Command(kCmdHelpQuickStartPDF);
    EXPECT_EQ(Opened(), "file://" + documentation.string() + "/Scorvo Quick Start.pdf");

    WriteSettingString(Setting::DocuDir, Utf8ToUtf16((folder.Path() / "gone").string()).c_str());
    Command(kCmdHelpQuickStartPDF);
    EXPECT_NE(LastMessage().find("gone"), std::string::npos) << LastMessage();
}

TEST_F(HelpTest, ContextHelpOpensTheDialogsTheMenuItemsOrTheCurrentToolsTopic) {
    folder.Write("Documentation/Lyrette_CSH.htm", "<html></html>");
    const std::string file = "file://" + documentation.string() + "/Lyrette_CSH.htm#";
    // Sends the message synchronously, so the address is already recorded when it is read back. If
    // the frame opens nothing, the result is the address of the request before.
    const auto ask = [&](UINT message, WPARAM wParam, LPARAM lParam) {
        ::SendMessageW(Main()->m_hWnd, message, wParam, lParam);
        return Opened();
    };
    // The first parameter of the request picks the source of the topic: 0 takes it from the second
    // parameter, 2 takes the menu item last reported by WM_MENUSELECT, and 1 takes the current
    // tool.
    EXPECT_EQ(ask(kHelpRequestMessage, 0, 4242), file + "4242");
    ::SendMessageW(Main()->m_hWnd, WM_MENUSELECT, MAKEWPARAM(10601, 0), 0);
    EXPECT_EQ(ask(kHelpRequestMessage, 2, 0), file + "10601");
    ::SendMessageW(Main()->m_hWnd, WM_MENUSELECT, MAKEWPARAM(12, 0), 0);
    EXPECT_EQ(ask(kHelpRequestMessage, 2, 0), file + "0") << "an item below 20 has no topic";
    const std::string tool = file + std::to_string(ToolHelpTopic(Main()->ToolManager().CurrentToolID()));
    EXPECT_EQ(ask(kHelpRequestMessage, 1, 0), tool);
    // The next request expects the same address as the last one, so without this a request that
    // did nothing would pass.
    ui->openedAddresses.clear();
    EXPECT_EQ(ask(WM_HELP, 0, 0), tool);
    // F1 in the score view goes up to the frame.
    CScorvoDoc* document = Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    ui->openedAddresses.clear();
    ::SendMessageW(View(document)->m_hWnd, WM_KEYDOWN, VK_F1, 1);
    EXPECT_EQ(Opened(), tool);

    // F1 handled for a dialog already asked for the dialog's topic: the frame's WM_HELP opens nothing.
    ui->openedAddresses.clear();
    // The flag holds for a single WM_HELP: the frame swallows that message and resets the flag, so
    // the next F1 works again.
    HelpFromDialog = true;
    EXPECT_EQ(ask(WM_HELP, 0, 0), "");
    EXPECT_FALSE(HelpFromDialog);
    ToolbarCustomizing = true;
    EXPECT_EQ(ask(kHelpRequestMessage, 1, 0), "") << "no tool help while a toolbar is customised";
    // The flag is global and is not reset by the frame, so it is put back here for whatever runs
    // afterwards.
    ToolbarCustomizing = false;

    // Tools of a group share one topic: 33200 and 33218 both give 33200, and 33006, 33100 and
    // 33128 give 33105. The groups end sharply, as 33317 still belongs to 33300 while 33318 has a
    // topic of its own. A negative tool gives 0.
    struct Case {
        int tool, topic;
    } cases[] = {{-5, 0},        {33200, 33200}, {33218, 33200}, {33100, 33105}, {33128, 33105},
                 {33006, 33105}, {33300, 33300}, {33317, 33300}, {33318, 33318}, {33000, 33000}};
    for (const Case& c : cases)
        EXPECT_EQ(ToolHelpTopic(c.tool), c.topic) << c.tool;
}

TEST_F(HelpTest, AMenuItemUnderThePointerShowsItsPromptUntilTheMenuCloses) {
    // The idle text is kept as a copy, since the prompt replaces it in the status bar. Flags of
    // 0xFFFF with no menu handle are how Windows reports that the menu has closed.
    const CString idle = Main()->GetStatusText();
    ::SendMessageW(Main()->m_hWnd, WM_MENUSELECT, MAKEWPARAM(11906, 0), 0);
    EXPECT_EQ(Narrow(Main()->GetStatusText()), "Help");
    ::SendMessageW(Main()->m_hWnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(Narrow(Main()->GetStatusText()), Narrow(idle));
}

// The messages are handed straight to `PreTranslateMessage`, as the message loop would do, so its
// answer for each can be checked. A result of true means that the message goes no further.
TEST_F(HelpTest, AKeyOfTheScoreViewBoundInTheShortcutTableRunsItsCommandAndTypesNothing) {
    CScorvoDoc* document = Open(WriteTwoPageScore("song.mus"));
    ASSERT_NE(document, nullptr);
    SVCommandShortcut shortcut;
    shortcut.command = kCmdViewZoomIn;
    shortcut.key = 0x10000 | 'K';
    ASSERT_TRUE(CurrentShortcutTable().AddShortcut(shortcut, 0));
    const int zoom = GetCurrentZoom();
    HWND view = View(document)->m_hWnd;
    MSG key{};
    key.hwnd = view;
    key.message = WM_KEYDOWN;
    key.wParam = 'K';
    // The key-down runs the shortcut and also arms the swallowing of one character. Otherwise the
    // K would zoom and then be typed into the view as well.
    EXPECT_FALSE(app->PreTranslateMessage(&key)) << "the key-down itself is still dispatched";
    MSG character = key;
    character.message = WM_CHAR;
    character.wParam = 'k';
    EXPECT_TRUE(app->PreTranslateMessage(&character)) << "its character is swallowed";
    // The same character a second time has no key-down before it and must get through, or ordinary
    // typing would lose letters after a shortcut.
    EXPECT_FALSE(app->PreTranslateMessage(&character)) << "only once";
    // The queue is emptied before the zoom is compared, so a command that was posted counts too.
    Pump();
    EXPECT_GT(GetCurrentZoom(), zoom);
    // The shortcut table is shared program state, so the binding is removed again.
    CurrentShortcutTable().RemoveShortcutByKey(shortcut, 0);
}
