// A plug-in's calls on the program's windows, menus, printing and help: the score windows counted, listed and
// activated, a linked part shown in the current window, menu commands run as the user would run them (one refused,
// one renumbered), documents printed on the program's printer, and help topics opened by their number.

#include "Win/Shell/ProgramFixture.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Gdi/GdiPrinter.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/PlugIns/PlugInProtocol.h"
#include "Scv/Printing/PrintSettings.h"
#include "Scv/Printing/Printing.h"
#include "Scv/Win/Prefs/Settings.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/RecordingUiService.h"
#include "support/RunCommand.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// Calls the plug-in entry points inside a running program and checks them by their effect there:
// document keys, the current tool, the part a window shows, a PDF on disk, the address last handed
// to the recording UI service. The PlugInWindowsTest cases start with one score already open as
// `document`, while the PlugInProgramTest cases begin without one and call Start() themselves.
// Where a call changes a window or a tool, Pump() runs before the new state is read. PdfPages
// gives -1 when pdfinfo prints no "Pages:" line, so a file that was never written fails a page
// check instead of passing as an empty one.
int PdfPages(const std::string& path) {
    const std::string info = RunCommand("pdfinfo " + path + " 2>/dev/null");
    const size_t at = info.find("Pages:");
    // The offset 6 steps over "Pages:" itself; atoi then skips the blanks and stops after the
    // digits, so "Pages:   2" gives 2.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

using PlugInProgramTest = ProgramTest;

class PlugInWindowsTest : public SongDocumentTest {
protected:
    // A second score open in a window of its own, which becomes the current one.
    CScorvoDoc* OpenSecond() {
        CScorvoDoc* second = Open(WriteTwoPageScore("second.mus"));
        Pump();
        return second;
    }
};

TEST_F(PlugInWindowsTest, TheWindowsAreCountedListedUpToTheCapacityAndActivatedByTheirView) {
    EXPECT_EQ(SX_GetWindowCount(kPlugInHostVersion), 1);
    CScorvoDoc* second = OpenSecond();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(SX_GetWindowCount(kPlugInHostVersion), 2);

    // One record more than there will be windows. The -7 in the second must survive a call with
    // capacity 1, and the zero in the third a call with capacity 3.
    EXDocWindow2012 records[3] = {};
    records[1].document = -7;
    // The answer is 0 for a filled list and for a null array alike, so it is not a count; only the
    // records tell what was written.
    EXPECT_EQ(SX_GetWindowInfoList(records, 1, kPlugInHostVersion), 0);
    EXPECT_EQ(records[0].document, document->GetDocumentKey()) << "the first document's window first";
    EXPECT_EQ(records[1].document, -7) << "nothing written beyond the capacity";
    EXPECT_EQ(SX_GetWindowInfoList(records, 3, kPlugInHostVersion), 0);
    EXPECT_EQ(records[1].document, second->GetDocumentKey());
    EXPECT_EQ(records[0].current + records[1].current, 1) << "one window is the current one";
    EXPECT_EQ(records[1].current, 1);
    EXPECT_EQ(records[2].document, 0) << "no third window";
    EXPECT_EQ(SX_GetWindowInfoList(nullptr, 3, kPlugInHostVersion), 0);

    // The first document's view made active: its window is the current one again.
    EXPECT_EQ(SX_SetCurrentWindow(View(document)->m_hWnd, kPlugInHostVersion), 1);
    Pump();
    EXPECT_EQ(GetCurrentDocumentKey(), document->GetDocumentKey());
    // The same array is filled again, so the current flags of the earlier call are replaced: 0 and
    // 1 become 1 and 0.
    ASSERT_EQ(SX_GetWindowInfoList(records, 2, kPlugInHostVersion), 0);
    EXPECT_EQ(records[0].current, 1);
    EXPECT_EQ(records[1].current, 0);
    EXPECT_EQ(SX_SetCurrentWindow(nullptr, kPlugInHostVersion), 0);
    EXPECT_EQ(SX_SetCurrentWindow(Main()->m_hWnd, kPlugInHostVersion), 0) << "not a score view";
    EXPECT_EQ(GetCurrentDocumentKey(), document->GetDocumentKey());
}

TEST_F(PlugInWindowsTest, APartShownInTheViewIsTheWindowsPartTooWhileSettingTheIdAloneLeavesTheWindow) {
    ScoreBuilder b;
    b.Parts(2);
    // The pointer is taken once and read after each call, so the test relies on the window keeping
    // the same state object while its part changes.
    DocWindowState* state = View(document)->GetWindowState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(SX_SetCurrentPartInView(2, kPlugInHostVersion), 1);
    Pump();
    EXPECT_EQ(SX_GetCurrentPartID(kPlugInHostVersion), 2);
    EXPECT_EQ(state->view.part, 2) << "the window shows the part";
    // From here the two values differ on purpose: the current part id is 1 while the window still
    // shows part 2. The call for the view below brings both to 0.
    EXPECT_EQ(SX_SetCurrentPartID(1, kPlugInHostVersion), 1);
    EXPECT_EQ(SX_GetCurrentPartID(kPlugInHostVersion), 1);
    EXPECT_EQ(state->view.part, 2) << "the record access only";
    EXPECT_EQ(SX_SetCurrentPartInView(0, kPlugInHostVersion), 1);
    Pump();
    EXPECT_EQ(state->view.part, 0) << "the score";
    EXPECT_EQ(SX_GetCurrentPartID(kPlugInHostVersion), 0);
}

TEST_F(PlugInWindowsTest, AMenuCommandRunsAsTheUserWouldRunItOneIsRefusedAndOneRenumbered) {
    // Start from a tool none of the later commands selects, so that each change of tool can be
    // seen.
    Command(kCmdSimpleEntryTool);
    ASSERT_EQ(Main()->ToolManager().CurrentToolID(), kCmdSimpleEntryTool);
    EXPECT_EQ(SX_ExecuteMenuItem(kCmdPlugInRefused, kPlugInHostVersion), 0);
    // The id sent is not the id the tool manager reports afterwards: the alias goes in,
    // kCmdSelectionTool comes out.
    EXPECT_EQ(SX_ExecuteMenuItem(kCmdSelectionToolAlias, kPlugInHostVersion), 1) << "run as the selection tool";
    Pump();
    EXPECT_EQ(Main()->ToolManager().CurrentToolID(), kCmdSelectionTool);
    EXPECT_EQ(SX_ExecuteMenuItem(kCmdTextTool, kPlugInHostVersion), 1);
    Pump();
    EXPECT_EQ(Main()->ToolManager().CurrentToolID(), kCmdTextTool);
    EXPECT_EQ(SX_ExecuteMenuItem(0, kPlugInHostVersion), 0);
    EXPECT_EQ(SX_ExecuteMenuItem(12345, kPlugInHostVersion), 0) << "neither in the menu nor on the fixed list";
    EXPECT_EQ(Main()->ToolManager().CurrentToolID(), kCmdTextTool);

    // An item greyed by its update is not sent; once it is enabled it is.
    EXPECT_EQ(SX_ExecuteMenuItem(kCmdViewLinkedPartsNextPart, kPlugInHostVersion), 0) << "no linked part";
    ScoreBuilder b;
    // Nothing runs between adding the part and the next call, so the item's enabled state has to
    // be worked out anew at each call, not remembered from the refusal above.
    b.Parts(1);
    EXPECT_EQ(SX_ExecuteMenuItem(kCmdViewLinkedPartsNextPart, kPlugInHostVersion), 1);
    Pump();
    EXPECT_EQ(View(document)->GetWindowState()->view.part, 1);
}

TEST_F(PlugInWindowsTest, TheCurrentDocumentAndAListOfDocumentsPrintOnTheProgramsPrinter) {
    const std::string output = folder.File("printed.pdf");
    GdiPrinterSetup setup = GetPrinterSettings();
    // The destination joins the printer's name and the output path with a colon, which sends the
    // job to a file whose pages can be counted.
    setup.destination = std::string(kFilePrinterName) + ":" + output;
    SetPrinterSettings(setup);
    PluginPrintSettings settings{};
    // The program's settings are read first so that the fields not set below hold usable values;
    // only the copies and the page range are then replaced. Pages 2 to 2 make one page of the two.
    SX_GetPrintSettings(&settings, kPlugInHostVersion);
    settings.copies = 1;
    settings.firstPage = 2;
    settings.lastPage = 2;

    EXPECT_EQ(SX_PrintCurrentDocument(&settings, kPlugInHostVersion), 1);
    EXPECT_EQ(PdfPages(output), 1) << "the caller's page range";
    // The file is removed between jobs, or a job that printed nothing would pass on the pages of
    // the one before.
    std::filesystem::remove(output);
    EXPECT_EQ(SX_PrintCurrentDocument(nullptr, kPlugInHostVersion), 1);
    EXPECT_EQ(PdfPages(output), 2) << "the program's own settings: the whole score";
    std::filesystem::remove(output);

    // No window has the key 99. With a count of 1 only that entry is looked at; with 2 the loop
    // must go on past it to the real document.
    const int16_t documents[] = {99, document->GetDocumentKey()};
    SX_PrintDocuments(documents, 1, &settings, kPlugInHostVersion);
    EXPECT_FALSE(std::filesystem::exists(output)) << "only the first count: a document without a window";
    SX_PrintDocuments(documents, 2, &settings, kPlugInHostVersion);
    EXPECT_EQ(PdfPages(output), 1) << "the document without a window skipped, the next printed";
    std::filesystem::remove(output);
    SX_PrintDocuments(nullptr, 2, &settings, kPlugInHostVersion);
    EXPECT_FALSE(std::filesystem::exists(output));

    // A job the user stops answers 0; the next one prints.
    auto* ui = dynamic_cast<RecordingUiService*>(&GetUiService());
    ASSERT_NE(ui, nullptr);
    ui->cancelProgressAt = 1;
    EXPECT_EQ(SX_PrintCurrentDocument(&settings, kPlugInHostVersion), 0);
    // Both the trigger and the recorded cancellation are reset, so that the next job starts with
    // neither set.
    ui->cancelProgressAt = -1;
    ui->progressCancelled = false;
    // Clears whatever the stopped job may have left; remove does not fail when there is no file.
    std::filesystem::remove(output);
    EXPECT_EQ(SX_PrintCurrentDocument(&settings, kPlugInHostVersion), 1);
    EXPECT_EQ(PdfPages(output), 1);
}

TEST_F(PlugInWindowsTest, TheMidiClipboardCallsDoNothing) {
    // Compared with its value before the calls, so the test does not depend on the score starting
    // out unchanged.
    const int32_t dirty = GetDocumentDirtyValue(GetCurrentDocumentNumber());
    EXPECT_EQ(SX_CopyMidi(1, 1, 2, 4, kPlugInHostVersion), 0);
    EXPECT_EQ(SX_PasteMidi(1, 1, 2, 4, kPlugInHostVersion), 0);
    EXPECT_EQ(GetDocumentDirtyValue(GetCurrentDocumentNumber()), dirty) << "the score untouched";
}

TEST_F(PlugInProgramTest, AMenuCommandOfTheFixedListRunsWithoutADocumentWindow) {
    ASSERT_TRUE(Start());
    ASSERT_EQ(SX_GetWindowCount(kPlugInHostVersion), 0);
    EXPECT_EQ(SX_ExecuteMenuItem(kCmdFileNewDefaultDocumentAlias, kPlugInHostVersion), 1);
    Pump();
    EXPECT_EQ(SX_GetWindowCount(kPlugInHostVersion), 1) << "a new default document in a window";
}

TEST_F(PlugInProgramTest, AHelpItemOpensTheTopicOfItsNumberInEitherWidth) {
    ::unsetenv("HELPFILES");
    const std::filesystem::path documentation = folder.Path() / "Documentation";
    std::filesystem::create_directories(documentation);
    ASSERT_TRUE(Start());
    WriteSettingString(Setting::DocuDir, Utf8ToUtf16(documentation.string()).c_str());
    folder.Write("Documentation/Lyrette_CSH.htm", "<html></html>");
    auto* ui = dynamic_cast<RecordingUiService*>(&GetUiService());
    ASSERT_NE(ui, nullptr);
    const std::string file = "file://" + documentation.string() + "/Lyrette_CSH.htm#";
    const auto opened = [&] {
        // Gives an empty string when nothing was opened, since back() must not be called on an
        // empty list.
        return ui->openedAddresses.empty() ? std::string() : Utf16ToUtf8(ui->openedAddresses.back());
    };
    ui->openedAddresses.clear();
    SX_OpenHelpItem("4242", kPlugInHostVersion);
    EXPECT_EQ(opened(), file + "4242");
    SX_OpenHelpItem_UTF16(u"53119", kPlugInHostVersion);
    EXPECT_EQ(opened(), file + "53119");
    // The null cases check that the list is empty, so the two addresses opened above have to go
    // first.
    ui->openedAddresses.clear();
    SX_OpenHelpItem(nullptr, kPlugInHostVersion);
    EXPECT_TRUE(ui->openedAddresses.empty()) << "no text, no topic";
    SX_OpenHelpItem_UTF16(nullptr, kPlugInHostVersion);
    EXPECT_TRUE(ui->openedAddresses.empty());
    SX_OpenHelpItem("", kPlugInHostVersion);
    EXPECT_EQ(opened(), file + "0") << "an empty text is topic 0, the start page";
}

} // namespace
