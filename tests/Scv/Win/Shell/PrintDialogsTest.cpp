// The print command of a score window through the print dialog (its printer, range, page list and sheet choices)
// onto the "file" printer, and the page set-up dialog's printer, paper and orientation.
#include "Scv/Printing/PrintDialogs.h"
#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Output/OffscreenBitmap.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Gdi/GdiPrinter.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "ProgramFixture.h"
#include "Scv/Printing/ExportOptionsDialog.h"
#include "Scv/Printing/Printing.h"
#include "support/RecordingUiService.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Works the print, page set-up and export dialogs through a robot callback and judges the outcome
// by the files written and the settings kept. The fixture opens a two-page score and points the
// "file" printer at a PDF in the test's folder. Printer settings, print settings and export
// options persist from one command to the next, so later steps in a test start from what earlier
// ones left. File questions are answered from a queue in the recording UI service, which has to be
// filled before the command runs.
constexpr int kConcertPitchWarning = 1662;

// Returns -1 when pdfinfo reports no page count, as for a missing file; its error output is
// discarded. The offset 6 steps over "Pages:", and atoi skips the blanks before the number.
int PrintedPdfPages(const std::string& path) {
    const std::string info = RunCommand("pdfinfo " + path + " 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// A control that does not exist or is empty gives an empty string.
std::string DialogItemText(HWND dialog, int id) {
    char text[300] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string DialogSelectedEntry(HWND dialog, int id) {
    const LRESULT index = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    WCHAR text[128] = {};
    // Without a selection the index is negative, no text is fetched and the result stays empty.
    if (index >= 0)
        SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return Utf16ToUtf8(text);
}

// The start index -1 searches the whole list, and the entire entry has to match. Setting the
// selection by message sends no change notification, so a caller whose dialog must react has to
// send CBN_SELCHANGE itself.
void DialogChoose(HWND dialog, int id, const char16_t* entry) {
    const LRESULT index =
        SendDlgItemMessageW(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry));
    ASSERT_GE(index, 0);
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// BM_CLICK acts like a user's click and notifies the dialog, so dependent controls are updated.
// Setting the check mark directly would skip that.
void DialogClick(HWND dialog, int id) {
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

bool DialogEnabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

} // namespace

class PrintDialogsTest : public DialogRobotTest<ProgramTest> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        document = Open(WriteTwoPageScore("print.scv"));
        ASSERT_NE(document, nullptr);
        // The file is only named here; it does not exist until something is printed.
        output = (std::filesystem::path(folder.Path()) / "printed.pdf").string();
        GdiPrinterSetup setup = GetPrinterSettings();
        // The destination joins the printer name and the file path with a colon.
        setup.destination = std::string(kFilePrinterName) + ":" + output;
        SetPrinterSettings(setup);
    }
    // Runs a command with the robot working the dialog of the template; whether the dialog came. The "file"
    // printer asks for its file at every print: unless the test has queued its own answer, the test's file.
    bool WithDialog(UINT command, int templateId, std::function<void(HWND)> work) {
        auto* ui = dynamic_cast<RecordingUiService*>(&GetUiService());
        // True only for a print command with an empty queue, so an answer queued by the test
        // itself is neither doubled nor cleared below.
        const bool answered = ui && command == kCmdFilePrint && ui->fileAnswers.empty();
        if (answered)
            ui->AnswerFile(Utf8ToUtf16(output));
        bool shown = false;
        WindowCore::SetDialogRobot([&](HWND dialog, int id) {
            // The warning can come in addition to the expected dialog. It is counted and answered
            // here and does not make the result true.
            if (id == kConcertPitchWarning) {
                ++warnings;
                SendMessageW(dialog, WM_COMMAND, warningAnswer, 0);
            } else if (id == templateId) {
                shown = true;
                work(dialog);
            }
        });
        Command(command);
        // The robot holds references to locals of this call, so it must be removed before
        // returning.
        WindowCore::SetDialogRobot(nullptr);
        // A cancelled print asks for no file. Its unused answer would otherwise serve the next
        // question.
        if (answered)
            ui->fileAnswers.clear();
        return shown;
    }

    CScorvoDoc* document = nullptr;
    std::string output;
    // The concert-pitch warning: how often it came and the button that answers it.
    int warnings = 0;
    // A test sets this to IDCANCEL before the command to refuse the warning.
    int warningAnswer = IDOK;
};

TEST_F(PrintDialogsTest, ThePrintCommandPrintsWhatTheDialogChoosesOnTheFilePrinter) {
    std::string from, to, printer;
    ASSERT_TRUE(WithDialog(kCmdFilePrint, kPrintDialogTemplate, [&](HWND dialog) {
        // The contents are copied out while the dialog is open, because its controls are gone by
        // the time the command returns.
        from = DialogItemText(dialog, 1152), to = DialogItemText(dialog, 1153);
        printer = DialogSelectedEntry(dialog, 1139);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 1056), BST_CHECKED) << "all pages to start with";
        // Typing a first page while the last stays at 2 gives the range 2 to 2, and the dialog has
        // to switch from all pages to the range by itself.
        SetDlgItemTextA(dialog, 1152, "2");
        EXPECT_EQ(IsDlgButtonChecked(dialog, 1058), BST_CHECKED) << "a typed page chooses the range";
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(from, "1");
    EXPECT_EQ(to, "2") << "the range starts as the whole score";
    EXPECT_EQ(printer, kFilePrinterName);
    EXPECT_EQ(PrintedPdfPages(output), 1) << "page 2 to 2";
    EXPECT_EQ(GetPrintSettings().firstPage, 2);

    // A page list, every page in reverse order, two pages a sheet.
    std::filesystem::remove(output);
    ASSERT_TRUE(WithDialog(kCmdFilePrint, kPrintDialogTemplate, [&](HWND dialog) {
        DialogClick(dialog, 18);
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(PrintedPdfPages(output), 1) << "both pages on one sheet";
    EXPECT_EQ(GetPrintSettings().pagesPerSheet, 2);

    std::filesystem::remove(output);
    ASSERT_TRUE(WithDialog(kCmdFilePrint, kPrintDialogTemplate, [&](HWND dialog) {
        // The last print left two pages a sheet in the settings. This click goes back to one, or
        // the three listed pages would fit on two sheets.
        DialogClick(dialog, 17);
        // The list is printed as typed, so the repeated page 2 counts again and three pages come
        // out.
        SetDlgItemTextA(dialog, 24, "2, 1, 2");
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(PrintedPdfPages(output), 3);
}

TEST_F(PrintDialogsTest, AJobRunsInAViewStateOfItsOwnAndGivesTheWindowBackAsItWas) {
    CScorvoView* view = View(document);
    CScorvoChildFrame* frame = Frame(document);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(frame, nullptr);
    // The layer is changed from the start value so that the job's view state can be seen to take
    // it over; the third layer has index 2.
    Command(10635); // the third layer
    // Half-way positions, so that a job which put the window back to its start would show up in
    // the comparison.
    frame->SetVerticalPosition(frame->Bars().verticalMax / 2, BarRedraw::None);
    frame->SetHorizontalPosition(frame->Bars().horizontalMax / 2, BarRedraw::None);
    const DocumentBarValues before = frame->Bars();
    ScoreView* own = &view->GetWindowState()->view;
    ASSERT_EQ(GetCurrentViewState(), own);
    // Both ways out of the dialog have to give the window back, not only the one that prints.
    for (const int answer : {IDOK, IDCANCEL}) {
        ScoreView* during = nullptr;
        int16_t layerDuring = -1;
        ASSERT_TRUE(WithDialog(kCmdFilePrint, kPrintDialogTemplate, [&](HWND dialog) {
            // Sampled while the dialog is open, the only moment at which the test can see the
            // job's own view state.
            during = GetCurrentViewState();
            layerDuring = GetCurrentLayer();
            SendMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(answer), 0);
        }));
        EXPECT_NE(during, nullptr) << answer;
        EXPECT_NE(during, own) << "the job's own view state is current while it runs";
        EXPECT_EQ(layerDuring, 2) << "with the window's layer";
        EXPECT_EQ(GetCurrentViewState(), own) << answer;
        EXPECT_EQ(GetCurrentLayer(), 2);
        EXPECT_EQ(frame->Bars().vertical, before.vertical) << answer;
        EXPECT_EQ(frame->Bars().horizontal, before.horizontal) << answer;
        EXPECT_EQ(frame->Bars().measure, before.measure) << answer;
        EXPECT_EQ(GetCurrentDocumentWindow(), frame->m_hWnd);
    }
    // Only the first pass printed. The cancelled second pass left its file in place.
    EXPECT_EQ(PrintedPdfPages(output), 2);
}

TEST_F(PrintDialogsTest, CancelPrintsNothingAndKeepsTheSettings) {
    const PrintSettingsRecord before = GetPrintSettings();
    ASSERT_TRUE(WithDialog(kCmdFilePrint, kPrintDialogTemplate, [&](HWND dialog) {
        // Changes the copies and the reverse order before cancelling, so the comparison below
        // would notice if either were stored.
        SetDlgItemTextA(dialog, 1154, "3");
        DialogClick(dialog, 16);
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }));
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(GetPrintSettings().copies, before.copies);
    EXPECT_EQ(GetPrintSettings().reverseOrder, before.reverseOrder);
}

TEST_F(PrintDialogsTest, PagesSharingASheetAreNeitherTiledNorFitted) {
    ASSERT_TRUE(WithDialog(kCmdFilePrint, kPrintDialogTemplate, [&](HWND dialog) {
        EXPECT_TRUE(DialogEnabled(dialog, 171));
        // Putting several pages on a sheet disables tiling and fitting at once, and going back to
        // one page a sheet enables them again. The exclusion also works the other way: tiling
        // disables the choice of two pages a sheet.
        DialogClick(dialog, 19);
        EXPECT_FALSE(DialogEnabled(dialog, 171));
        EXPECT_FALSE(DialogEnabled(dialog, 20));
        DialogClick(dialog, 17);
        EXPECT_TRUE(DialogEnabled(dialog, 171));
        DialogClick(dialog, 20);
        EXPECT_FALSE(DialogEnabled(dialog, 18)) << "tiled pages are one to a sheet";
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }));
}

TEST_F(PrintDialogsTest, PageSetupChoosesThePaperAndTheOrientationAndCancelKeepsThem) {
    const std::string destination = GetPrinterSettings().destination;
    std::string paper;
    ASSERT_TRUE(WithDialog(kCmdFilePageSetup, kPageSetupTemplate, [&](HWND dialog) {
        paper = DialogSelectedEntry(dialog, 1137);
        EXPECT_EQ(DialogSelectedEntry(dialog, 1139), kFilePrinterName);
        DialogChoose(dialog, 1137, u"A4");
        // Selects landscape. A4 is 595.28 by 841.89 points, so the stored width becomes the longer
        // side.
        DialogClick(dialog, 1057);
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(paper, "Letter");
    EXPECT_NEAR(GetPrinterSettings().paperWidth, 841.89, 0.01);
    EXPECT_NEAR(GetPrinterSettings().paperHeight, 595.28, 0.01);
    EXPECT_EQ(GetPrinterSettings().destination, destination) << "the file printer keeps its file";

    // Opening the dialog again shows that it starts from the stored choices; the Legal paper
    // picked here must be lost with the cancel.
    ASSERT_TRUE(WithDialog(kCmdFilePageSetup, kPageSetupTemplate, [&](HWND dialog) {
        EXPECT_EQ(DialogSelectedEntry(dialog, 1137), "A4");
        EXPECT_EQ(IsDlgButtonChecked(dialog, 1057), BST_CHECKED);
        DialogChoose(dialog, 1137, u"Legal");
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }));
    EXPECT_NEAR(GetPrinterSettings().paperWidth, 841.89, 0.01);

    // The printed sheets have the paper chosen.
    ASSERT_TRUE(WithDialog(kCmdFilePrint, kPrintDialogTemplate,
                           [&](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDOK, 0); }));
    // The size is read from the printed file itself, so the stored settings are shown to reach the
    // output.
    EXPECT_NE(RunCommand("pdfinfo " + output).find("841.89 x 595.28"), std::string::npos);
}

TEST_F(PrintDialogsTest, AScoreAtConcertPitchPrintsOnlyWhenTheWarningIsAnsweredWithOK) {
    auto print = [&] {
        return WithDialog(kCmdFilePrint, kPrintDialogTemplate,
                          [](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDOK, 0); });
    };
    // Transposed, the score prints without the warning.
    SetDisplayTransposed(true);
    ASSERT_TRUE(print());
    EXPECT_EQ(warnings, 0);
    std::filesystem::remove(output);

    SetDisplayTransposed(false);
    warningAnswer = IDCANCEL;
    // The print dialog comes even in a run whose warning is cancelled, so print() is still true.
    // Only the missing file shows that nothing was printed.
    ASSERT_TRUE(print());
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(std::filesystem::exists(output));

    // OK with the box ticked prints and silences the warning.
    bool ticked = false;
    // A robot of its own, since the one in WithDialog answers the warning without ticking its box.
    // It does not count warnings either.
    WindowCore::SetDialogRobot([&](HWND dialog, int id) {
        if (id == kConcertPitchWarning)
            ticked = CheckDlgButton(dialog, 4, BST_CHECKED) != FALSE;
        if (id == kConcertPitchWarning || id == kPrintDialogTemplate)
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    // The command is run without WithDialog here, so the answer to the file question has to be
    // queued by hand.
    dynamic_cast<RecordingUiService&>(GetUiService()).AnswerFile(Utf8ToUtf16(output));
    Command(kCmdFilePrint);
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_TRUE(ticked);
    EXPECT_EQ(PrintedPdfPages(output), 2);

    std::filesystem::remove(output);
    // Back to 0 after the one counted above, so a warning in the next print would show.
    warnings = 0;
    ASSERT_TRUE(print());
    EXPECT_EQ(warnings, 0) << "silenced";
    EXPECT_EQ(PrintedPdfPages(output), 2);
}

TEST_F(PrintDialogsTest, TheExportCommandWritesEveryPageIntoTheChosenPdfAndTheFilePrinterAsksForItsFile) {
    auto* ui = dynamic_cast<RecordingUiService*>(&GetUiService());
    ASSERT_NE(ui, nullptr);
    const std::string exported = (std::filesystem::path(folder.Path()) / "exported.pdf").string();
    // Queued first, because the command asks for the file while it runs.
    ui->AnswerFile(Utf8ToUtf16(exported));
    Command(kCmdFileExportPDF);
    EXPECT_EQ(PrintedPdfPages(exported), 2);

    // The "file" printer without a file of its own asks for one.
    GdiPrinterSetup setup = GetPrinterSettings();
    // The printer name alone, without the colon and path that the fixture had added.
    setup.destination = kFilePrinterName;
    SetPrinterSettings(setup);
    const std::string asked = (std::filesystem::path(folder.Path()) / "asked.pdf").string();
    // With this answer in the queue WithDialog adds none of its own, so the print goes to this
    // file and not to the fixture's.
    ui->AnswerFile(Utf8ToUtf16(asked));
    ASSERT_TRUE(WithDialog(kCmdFilePrint, kPrintDialogTemplate,
                           [](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDOK, 0); }));
    EXPECT_EQ(PrintedPdfPages(asked), 2);
    // The chosen file becomes part of the destination, from which the next print takes its
    // suggestion.
    EXPECT_EQ(GetPrinterSettings().destination, std::string(kFilePrinterName) + ":" + asked);

    // Printing again asks again, offering the file it wrote; a cancelled question prints nothing.
    std::filesystem::remove(asked);
    // Forgets the questions asked so far, so the count of one below belongs to this print alone.
    ui->fileQuestions.clear();
    ui->AnswerFile(Utf8ToUtf16(asked));
    ASSERT_TRUE(WithDialog(kCmdFilePrint, kPrintDialogTemplate,
                           [](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDOK, 0); }));
    ASSERT_EQ(ui->fileQuestions.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(ui->fileQuestions[0].name), "asked.pdf");
    EXPECT_EQ(std::filesystem::path(Utf16ToUtf8(ui->fileQuestions[0].folder)), std::filesystem::path(folder.Path()));
    EXPECT_EQ(PrintedPdfPages(asked), 2);
    std::filesystem::remove(asked);
    // Set directly because WithDialog would queue an answer. With the queue empty the file
    // question counts as cancelled.
    WindowCore::SetDialogRobot([](HWND dialog, int id) {
        if (id == kPrintDialogTemplate)
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    Command(kCmdFilePrint);
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_FALSE(std::filesystem::exists(asked));
}

TEST(ExportFileNameTest, TheFirstHashesBecomeThePageNumberAndTheKindGivesAMissingExtension) {
    // The first run of hashes becomes one three-digit page number, however long it is, and a later
    // run stays as typed. "Score#.tif" thus gives Score007.tif for page 7. "plain" gets the
    // extension of its kind, but "dot." already ends in a point and gets none.
    struct Case {
        const char16_t* typed;
        int32_t kind;
        const char16_t* pattern;
        bool numbered;
    } cases[] = {
        {u"Score#.tif", GraphicKind::Tiff, u"Score%3.3d.tif", true}, {u"A##B", GraphicKind::Tiff, u"A%3.3dB.tif", true},
        {u"plain", GraphicKind::Png, u"plain.png", false},           {u"dot.", GraphicKind::Png, u"dot.", false},
        {u"#a#.jpg", GraphicKind::Jpeg, u"%3.3da#.jpg", true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the function has to set it in both
        // directions.
        bool numbered = !c.numbered;
        EXPECT_EQ(PrepareExportFileName(c.typed, c.kind, numbered), c.pattern) << Utf16ToUtf8(c.typed);
        EXPECT_EQ(numbered, c.numbered) << Utf16ToUtf8(c.typed);
    }
}

TEST_F(PrintDialogsTest, TheExportOptionsChooseTheFormatTheFilesAndAResolutionThatFits) {
    // A region 30 inches wide keeps bitmaps within 32767 pixels up to (32767 / 8640) x 288 dpi: 800 in hundreds.
    const RECT wide{0, 30 * 288, 30 * 288, 0};
    EXPECT_EQ(MaxExportResolution(&wide, 1), 800);

    auto* ui = dynamic_cast<RecordingUiService*>(&GetUiService());
    ASSERT_NE(ui, nullptr);
    int32_t kind = GraphicKind::Pdf;
    ExportPageSettings settings;
    settings.InitDefaults(1);
    PostScriptExportOptions options;
    options.InitDefaults();
    std::string name;
    bool pdfNamesNoFile = false, tiffHasResolution = false;
    WindowCore::SetDialogRobot([&](HWND dialog, int id) {
        if (id != kExportOptionsTemplate)
            return;
        name = DialogItemText(dialog, 13);
        // For PDF the file name, the resolution and control 17 are disabled. This is read before
        // the format changes below.
        pdfNamesNoFile = !DialogEnabled(dialog, 13) && !DialogEnabled(dialog, 21) && !DialogEnabled(dialog, 17);
        SendDlgItemMessageW(dialog, 5, CB_SETCURSEL, 3, 0);
        // Selecting by message does not notify the dialog, so the change is announced by hand to
        // make it update its controls for TIFF.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(5, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 5)));
        tiffHasResolution = DialogEnabled(dialog, 21) && DialogEnabled(dialog, 13) && !DialogEnabled(dialog, 16);
        DialogChoose(dialog, 21, u"1200");
        // The first OK is refused: 1200 lies above the 800 that the region allows. The dialog
        // shows a message and stays open, so the same callback can correct the value and press OK
        // again.
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(ui->messages.size(), 1u) << "1200 dpi is too much for the region";
        DialogChoose(dialog, 21, u"600");
        DialogClick(dialog, 12);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 14), BST_UNCHECKED);
        // The name is typed without an extension. The hash and the TIFF kind turn it into the
        // pattern ending in "%3.3d.tif" that is checked below.
        SetDlgItemTextA(dialog, 13, (folder.File("out") + "#").c_str());
        EXPECT_FALSE(DialogEnabled(dialog, 7)) << "a region is exported alone";
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    // Cleared before the dialog runs, so that the robot's count of one message covers only the
    // refused resolution.
    ui->messages.clear();
    // The kind, the settings and the options are passed in as starting values and changed in place
    // when the dialog is accepted.
    ASSERT_TRUE(RunExportOptionsDialog(nullptr, kind, settings, options, &wide, true));
    WindowCore::SetDialogRobot(nullptr);
    // The suggested name is built from the score's name, a hash and the extension of PDF, the kind
    // passed in.
    EXPECT_TRUE(name.ends_with("print#.pdf")) << name;
    EXPECT_TRUE(pdfNamesNoFile);
    EXPECT_TRUE(tiffHasResolution);
    EXPECT_EQ(kind, GraphicKind::Tiff);
    EXPECT_EQ(settings.resolution, 600);
    // The accepted resolution also goes into the program's export options, from which a later
    // export starts.
    EXPECT_EQ(GetExportOptions().resolution, 600);
    EXPECT_EQ(Utf16ToUtf8(settings.pattern), folder.File("out") + "%3.3d.tif");
    EXPECT_EQ(settings.numbered, 1);
}

TEST_F(PrintDialogsTest, TheExportCommandWritesTheFormatAndPagesTheOptionsChoose) {
    // PNG at 72 dpi, every page, one file a page named by the typed pattern.
    ASSERT_TRUE(WithDialog(kCmdFileExportGraphic, kExportOptionsTemplate, [&](HWND dialog) {
        // Entry 2 of the format list is PNG. As the selection sends no notification, the change
        // message follows.
        SendDlgItemMessageW(dialog, 5, CB_SETCURSEL, 2, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(5, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 5)));
        DialogChoose(dialog, 21, u"72");
        DialogClick(dialog, 7);
        DialogClick(dialog, 12);
        SetDlgItemTextA(dialog, 13, folder.File("page#").c_str());
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    }));
    for (const char* name : {"page001.png", "page002.png"}) {
        const std::string info = RunCommand("file " + folder.File(name));
        // A Letter page of 8.5 by 11 inches at 72 dpi has 612 by 792 pixels, so the size confirms
        // both the paper and the resolution.
        EXPECT_NE(info.find("PNG image data, 612 x 792"), std::string::npos) << name << ": " << info;
    }
    // The score has two pages, so the numbering must end at 002.
    EXPECT_FALSE(std::filesystem::exists(folder.File("page003.png")));
    EXPECT_EQ(GetExportOptions().resolution, 72) << "the options keep the chosen resolution";
    EXPECT_EQ(GetCurrentViewState(), &View(document)->GetWindowState()->view) << "the window's own state again";

    // Cancel writes nothing.
    auto files = [&] { return std::distance(std::filesystem::directory_iterator(folder.Path()), {}); };
    const auto before = files();
    ASSERT_TRUE(WithDialog(kCmdFileExportGraphic, kExportOptionsTemplate,
                           [](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }));
    EXPECT_EQ(files(), before);
}
