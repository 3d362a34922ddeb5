// Printing: the print settings and their plug-in form, the order of the printed pages, their placement on the
// sheets, and the print loop over copies and pages with the abort dialog, through the "file" printer.
#include "Scv/Printing/Printing.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiImages.h"
#include "Platform/Gdi/GdiPrinter.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "support/Mensor/Graf/Drvr/Layout/LayoutScores.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/RecordingUiService.h"
#include "support/RunCommand.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Walks the page order the way a print loop does: it starts from page 0, hands each answer back as
// the current page and stops when NextPageToPrint returns 0. One cursor lives through the whole
// walk, because the order may depend on how far a range has been read. The limit of 20 pages turns
// a walk that does not end into a failed comparison instead of a hanging test; the cases stay well
// below it.
std::vector<int16_t> PagesToPrint(const PrintSettingsRecord& s, int16_t pageCount = 99) {
    std::vector<int16_t> pages;
    PrintPageCursor cursor;
    for (int16_t page = NextPageToPrint(s, 0, cursor, pageCount); page != 0 && pages.size() < 20;
         page = NextPageToPrint(s, page, cursor, pageCount))
        pages.push_back(page);
    return pages;
}

// Reads the page count out of the text of pdfinfo. The 6 skips "Pages:" itself, and atoi passes
// over the blanks before the number. Without such a line the answer is -1, which no expected count
// equals, so an unreadable or absent file fails the test.
int PdfPages(const std::string& path) {
    const std::string info = RunCommand("pdfinfo " + path);
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The dark pixels of a rendered page, row by row; empty when the picture cannot be read.
std::vector<bool> Ink(const std::string& png, int& width, int& height) {
    std::vector<bool> ink;
    auto image = GdiImage::Load(png);
    // width and height keep the caller's values here, so a caller has to look at the empty result
    // as well as at the sizes.
    if (!image)
        return ink;
    width = image->Width(), height = image->Height();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = image->Pixel(x, y);
            // A pixel counts as ink when its three channels add up to less than 480, an average
            // below 160. A grey of 128 gives 384 and is ink; a grey of 160 gives exactly 480 and
            // is not.
            ink.push_back(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 160);
        }
    return ink;
}

// The inked pixels of one picture with no ink of the other within a pixel around them, both ways; and the ink of the
// first.
std::pair<size_t, size_t> UnmatchedInk(const std::vector<bool>& a, const std::vector<bool>& b, int width, int height) {
    // Looks at the 3 by 3 block around a point and leaves out neighbours beyond the picture's
    // edge, so the index stays inside the vector. Both pictures must have width times height
    // entries.
    auto near = [&](const std::vector<bool>& ink, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (x + dx >= 0 && y + dy >= 0 && x + dx < width && y + dy < height &&
                    ink[static_cast<size_t>((y + dy) * width + x + dx)])
                    return true;
        return false;
    };
    size_t unmatched = 0, inked = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y * width + x);
            inked += a[i];
            // The bools add as 0 or 1. A pixel inked in both pictures finds itself in the other
            // one and adds nothing, so a pixel adds at most 1 to the sum.
            unmatched += (a[i] && !near(b, x, y)) + (b[i] && !near(a, x, y));
        }
    return {unmatched, inked};
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search goes on one character after the last hit, so overlapping hits would count too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(PrintSettingsTest, DefaultsValidityAndThePluginForm) {
    PrintSettingsRecord s;
    EXPECT_EQ(s.copies, 1);
    EXPECT_EQ(s.firstPage, 1);
    EXPECT_EQ(s.lastPage, 9999);
    EXPECT_EQ(s.pagesPerSheet, 1);
    EXPECT_TRUE(s.IsValid());
    s.copies = 0;
    EXPECT_FALSE(s.IsValid());
    // The defaults come back first, so that the disabled output is the sole reason for the next
    // refusal and not the zero copies.
    s.InitDefaults();
    s.outputEnabled = 0;
    EXPECT_FALSE(s.IsValid());

    s.InitDefaults();
    // The job name has no part in the plug-in form; this mark shows that loading leaves it alone.
    std::strcpy(s.jobName, "kept");
    PluginPrintSettings plugin{};
    plugin.copies = 3;
    // Negative values test the widening from the plug-in's 16 bits: read as unsigned, the -1 would
    // arrive as 65535.
    plugin.pagesPerSheet = -1;
    plugin.oddEven = -2;
    std::strcpy(plugin.pageRange, "2-4");
    // Switched off on purpose, since loading from a plug-in is expected to switch the output on
    // again.
    s.outputEnabled = 0;
    s.LoadFromPlugin(plugin);
    EXPECT_EQ(s.copies, 3);
    EXPECT_EQ(s.pagesPerSheet, -1) << "sign-extended";
    EXPECT_EQ(s.oddEven, -2);
    EXPECT_STREQ(s.pageRange, "2-4");
    EXPECT_STREQ(s.jobName, "kept");
    EXPECT_EQ(s.outputEnabled, 1);
    PluginPrintSettings back{};
    s.StoreToPlugin(back);
    EXPECT_EQ(static_cast<uint16_t>(back.pagesPerSheet), 0xFFFF);
    // Storing must be the exact reverse of loading. The comparison runs over the whole struct, so
    // it also covers fields the test does not set, which are zero in both.
    EXPECT_EQ(std::memcmp(&back, &plugin, sizeof back), 0);
}

TEST(PrintSettingsTest, PagesComeInTheOrderOfTheRangeTheOddEvenChoiceAndTheDirection) {
    // One row holds the settings of a job and the pages expected from it, in printing order. A
    // range keeps the order it is written in, so "3-1" counts down, while first and last still
    // bound it. With 2 to 6, the odd choice gives 3 and 5, and the even choice in reverse gives 6,
    // 4, 2. A first page of 0 starts at page 1.
    struct Case {
        const char* range;
        int16_t first, last;
        int32_t oddEven;
        int16_t reverse;
        std::vector<int16_t> pages;
    } cases[] = {
        {"3-1", 1, 9999, OddEvenPages::All, 0, {3, 2, 1}},
        {"3-1", 1, 2, OddEvenPages::All, 0, {}}, // 3 lies outside and ends the job
        {"1, 4-5, 2", 1, 9999, OddEvenPages::All, 0, {1, 4, 5, 2}},
        {"", 2, 6, OddEvenPages::OddOnly, 0, {3, 5}},
        {"", 2, 6, OddEvenPages::EvenOnly, 1, {6, 4, 2}},
        {"", 2, 3, OddEvenPages::All, 0, {2, 3}},
        {"", 0, 3, OddEvenPages::All, 0, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        // A new record for each row, so no setting of one case reaches the next.
        PrintSettingsRecord s;
        std::strcpy(s.pageRange, c.range);
        s.firstPage = c.first, s.lastPage = c.last;
        s.oddEven = c.oddEven;
        s.reverseOrder = c.reverse;
        EXPECT_EQ(PagesToPrint(s), c.pages) << c.range << " " << c.first << "-" << c.last;
    }
    // Pages beyond the part's last page are not printed.
    PrintSettingsRecord all;
    // The default last page is 9999; the page count of 2 is what ends this walk.
    EXPECT_EQ(PagesToPrint(all, 2), (std::vector<int16_t>{1, 2}));
}

TEST(PrintSettingsTest, APageTwiceThePapersSizeIsPrintedOnFourTilesRowByRow) {
    PrintSettingsRecord s;
    s.tilePages = 1;
    PrintSheet sheet;
    sheet.paperWidth = 612, sheet.paperHeight = 792;
    std::vector<std::pair<int32_t, int32_t>> origins;
    // PlacePrintPage keeps its place in tile and slot between calls. Both start at 0, and a tile
    // of 0 after a call means that the page is finished.
    int16_t tile = 0, slot = 0, percent = 0;
    do {
        int32_t x = 0, y = 0;
        // 1224 by 1584 is 612 by 792 doubled, hence two tiles across and two down. The origin
        // moves the page against the paper: -612 brings its right half onto the sheet, and -792
        // its lower half.
        PlacePrintPage(s, 1224, 1584, sheet, tile, slot, percent, x, y);
        origins.emplace_back(x, y);
        EXPECT_EQ(slot, 0);
        EXPECT_EQ(percent, 100);
    } while (tile != 0 && origins.size() < 10);
    EXPECT_EQ(origins, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {-612, 0}, {0, -792}, {-612, -792}}));
}

TEST(PrintSettingsTest, TwoAndFourPagesShareASheetInTheirOrderNeverEnlarged) {
    PrintSheet sheet;
    sheet.paperWidth = 612, sheet.paperHeight = 792;
    // The scale is the smaller of the two ratios. For two pages, half the paper's width gives 306
    // / 612 = 50 % and the full height 792 / 792 = 100 %, so 50 % holds. For four, width and
    // height both give 50 %.
    struct Case {
        int32_t perSheet;
        std::vector<std::pair<int32_t, int32_t>> shifts;
        int16_t percent;
    } cases[] = {
        // Two letter pages side by side: half the width of each (50 %), the second one a page width right.
        {2, {{0, 0}, {306, 0}}, 50},
        // Four: left-top, right-top, left-bottom, right-bottom.
        {4, {{0, 0}, {306, 0}, {0, 396}, {306, 396}}, 50},
    };
    for (const Case& c : cases) {
        PrintSettingsRecord s;
        s.pagesPerSheet = c.perSheet;
        // Here slot is the counter that moves on, from one place on the sheet to the next, and it
        // returns to 0 once the sheet is full.
        int16_t tile = 0, slot = 0, percent = 0;
        std::vector<std::pair<int32_t, int32_t>> shifts;
        do {
            int32_t x = 0, y = 0;
            PlacePrintPage(s, 612, 792, sheet, tile, slot, percent, x, y);
            shifts.emplace_back(x, y);
            EXPECT_EQ(percent, c.percent);
        } while (slot != 0 && shifts.size() < 10);
        EXPECT_EQ(shifts, c.shifts) << c.perSheet;
    }
    // A small page fitted alone grows; two small pages a sheet never do.
    PrintSettingsRecord one;
    one.fitToSheet = 1;
    int16_t tile = 0, slot = 0, percent = 0;
    int32_t x = 0, y = 0;
    // 612 / 306 and 792 / 396 are both 2, hence 200 %.
    PlacePrintPage(one, 306, 396, sheet, tile, slot, percent, x, y);
    EXPECT_EQ(percent, 200);
    PrintSettingsRecord two;
    two.pagesPerSheet = 2;
    // Half the sheet is 306 points wide and would take a 100 point page at about three times its
    // size; the scale stops at 100 %.
    PlacePrintPage(two, 100, 100, sheet, tile, slot, percent, x, y);
    EXPECT_EQ(percent, 100);
    // A letter page fitted to letter paper with its marks shrinks into the paper less the marks' room (45 points
    // each side at 72 dpi), and stands inside that room: its marks above and left of it stay on the sheet.
    PrintSettingsRecord marked;
    marked.fitToSheet = 1;
    marked.registrationMarks = 1;
    // The shifts checked next start from zero, so nothing that the two calls before left in x and
    // y can enter the result.
    x = 0, y = 0;
    PlacePrintPage(marked, 612, 792, sheet, tile, slot, percent, x, y);
    EXPECT_EQ(percent, 87);
    // Down the paper, 87 % of 792 is about 689 points; the 103 left over are halved to 51.
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(int32_t{39}, int32_t{51})) << "centred down the paper";
}

// Gives the tests a three page score, a recording user interface and printers that write into a
// scratch folder. The print settings, the print job and the graphics state are reached through
// global functions, so a test that changes shared state may have to put it back itself.
class PrintingTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        SetUpPageLayoutDocument();
        ui = &ResetRecordingUiService();
        ui->hasMainWindow = true;
        // Set again for each test, because the flag is static and one test leaves its own answers
        // in it.
        confirmed = true;
        SetPrintConfirmation([] { return confirmed; });
        BuildPagedScore(24, {9, 17});
        EnsurePagesExist();
        // The expected page numbers and file lengths below rest on these three pages, so a
        // different layout stops the test here.
        ASSERT_EQ(PageSpec::CountPages(), 3);
    }

    // Makes a printer whose output goes to a file in the scratch folder. The caller owns it and
    // passes PrintDocument the bare pointer, so it must outlive the call. At 72 dpi one device
    // pixel is one point.
    std::unique_ptr<GdiDC> FilePrinter(const std::string& name) {
        GdiPrinterSetup setup;
        setup.destination = "file:" + folder.File(name);
        setup.dpi = 72;
        return GdiDC::CreatePrinter(setup);
    }

    // Points at the shared recording service, which SetUp resets; the fixture does not own it.
    RecordingUiService* ui = nullptr;
    ScratchFolder folder;
    // The answer of the check before printing.
    static inline bool confirmed = true;
};

TEST_F(PrintingTest, TwoCopiesOfPagesTwoToThreePrintFourPagesAndReachAHundredOnlyAtTheEnd) {
    auto printer = FilePrinter("copies.pdf");
    PrintSettingsRecord settings;
    settings.copies = 2;
    settings.firstPage = 2, settings.lastPage = 3;
    std::strcpy(settings.jobName, "caller's");
    // A copy, not a reference: it is compared with the program's settings after the job, which ran
    // with different settings of the caller.
    const PrintSettingsRecord before = GetPrintSettings();
    // The result counts copies, not pages: 2 here, while the job itself counts 2 copies of 2
    // pages, 4 in all.
    EXPECT_EQ(PrintDocument(&settings, PrintMode::Print, printer.get()), 2);
    EXPECT_EQ(GetPrintJob().pagesPrinted, 4);
    EXPECT_EQ(GetPrintJob().totalPages, 4);
    ASSERT_FALSE(ui->progressValues.empty());
    EXPECT_EQ(ui->progressValues.back(), 100);
    // Written as i + 1 < size so that the last value has no successor to be compared with and the
    // unsigned size is not decreased.
    for (size_t i = 0; i + 1 < ui->progressValues.size(); ++i)
        EXPECT_LE(ui->progressValues[i], ui->progressValues[i + 1]);
    EXPECT_EQ(std::count(ui->progressValues.begin(), ui->progressValues.end(), 100), 1) << "100 once, at the end";
    // The bar moves within a page as its measures are drawn, not only from page to page.
    EXPECT_TRUE(std::any_of(ui->progressValues.begin(), ui->progressValues.end(),
                            [](int percent) { return percent % 25 != 0; }));
    EXPECT_EQ(ui->progressWindowsOpen, 0);
    EXPECT_TRUE(ui->mainEnabled);
    // The program's settings are its own again; the file holds the second copy's two pages.
    EXPECT_EQ(std::memcmp(&GetPrintSettings(), &before, sizeof before), 0);
    EXPECT_EQ(PdfPages(folder.File("copies.pdf")), 2);
    // Printing switches the shared graphics state to another output; later drawing relies on the
    // screen being set again.
    EXPECT_EQ(GetGState().outputType, OutputType::Screen);
}

TEST_F(PrintingTest, CancelInTheAbortDialogEndsTheJobWithNothingWritten) {
    auto printer = FilePrinter("cancelled.pdf");
    PrintSettingsRecord settings;
    settings.copies = 2;
    settings.lastPage = 3;
    // Makes the recording service answer as if Cancel had been pressed early in the job, which
    // would otherwise print 2 copies of 3 pages.
    ui->cancelProgressAt = 1;
    // The result is still 2 after Cancel, so the return value alone does not tell a cancelled job
    // from a finished one; the job's aborted flag does.
    EXPECT_EQ(PrintDocument(&settings, PrintMode::Print, printer.get()), 2);
    EXPECT_TRUE(GetPrintJob().aborted);
    EXPECT_LT(GetPrintJob().pagesPrinted, 3) << "no page starts after Cancel";
    EXPECT_FALSE(std::filesystem::exists(folder.File("cancelled.pdf")));
    // The folder must be empty: besides the target, no intermediate file of the cancelled job may
    // stay.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ADD_FAILURE() << "left behind: " << entry.path();
}

TEST_F(PrintingTest, SettingsModesNeverPrintAndARefusedStartPrintsNothing) {
    auto printer = FilePrinter("never.pdf");
    PrintSettingsRecord settings;
    settings.copies = 5;
    // The runner changes the copies to 7, so the two results below show whether the dialog ran: 5
    // for the settings mode without it, 7 for the dialog mode.
    SetPrintDialogRunner([](PrintSettingsRecord& s, std::unique_ptr<GdiDC>&) {
        s.copies = 7;
        return true;
    });
    EXPECT_EQ(PrintDocument(&settings, PrintMode::SettingsOnly, printer.get()), 5);
    EXPECT_EQ(PrintDocument(&settings, PrintMode::DialogOnly, printer.get()), 7);
    EXPECT_EQ(settings.copies, 7) << "the settings the dialog collected";
    EXPECT_EQ(ui->progressWindowsOpened, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.File("never.pdf")));
    // The dialog's printer prints when it hands one over.
    static std::string chosenPath;
    chosenPath = folder.File("chosen.pdf");
    SetPrintDialogRunner([](PrintSettingsRecord& s, std::unique_ptr<GdiDC>& chosen) {
        GdiPrinterSetup setup;
        setup.destination = "file:" + chosenPath;
        chosen = GdiDC::CreatePrinter(setup);
        s.copies = 1;
        return true;
    });
    // No printer is passed in, so the three pages can come only from the one the dialog hands
    // over. The result 1 is the dialog's copy count.
    EXPECT_EQ(PrintDocument(&settings, PrintMode::DialogAndPrint, nullptr), 1);
    EXPECT_EQ(PdfPages(chosenPath), 3);
    // A runner that returns false stands for a dialog closed with Cancel; the job ends with 0
    // before the confirmation matters.
    SetPrintDialogRunner([](PrintSettingsRecord&, std::unique_ptr<GdiDC>&) { return false; });
    EXPECT_EQ(PrintDocument(&settings, PrintMode::DialogAndPrint, printer.get()), 0) << "cancelled";
    SetPrintDialogRunner([](PrintSettingsRecord&, std::unique_ptr<GdiDC>&) { return true; });
    // The dialog now agrees and the confirmation refuses, so the 0 below comes from the second of
    // the two questions.
    confirmed = false;
    EXPECT_EQ(PrintDocument(&settings, PrintMode::DialogAndPrint, printer.get()), 0) << "the check said no";
    EXPECT_EQ(ui->progressWindowsOpened, 1) << "only the chosen printer's job";
    settings.copies = 1;
    // The confirmation still answers no at this point. That a copy is printed shows that the plain
    // print mode does not ask.
    EXPECT_EQ(PrintDocument(&settings, PrintMode::Print, printer.get()), 1) << "a quiet print asks nothing";
    confirmed = true;
    settings.copies = 0;
    EXPECT_EQ(PrintDocument(&settings, PrintMode::Print, printer.get()), 0) << "not valid";

    // A printer whose document cannot start (no file to write) prints no copy: 0, never a negative count.
    GdiPrinterSetup nowhere;
    // The folders in this path do not exist, so the output file cannot be opened. The printer
    // object is still made, and the failure shows up when the job starts.
    nowhere.destination = "file:" + folder.File("missing/folder/x.pdf");
    auto refused = GdiDC::CreatePrinter(nowhere);
    settings.copies = 2;
    EXPECT_EQ(PrintDocument(&settings, PrintMode::Print, refused.get()), 0);
    // The failure itself is kept in the job's result, apart from the copy count, which stays at 0.
    EXPECT_LE(GetPrintJob().result, 0);
}

TEST_F(PrintingTest, ATitleTooLongForTheJobNameKeepsTheNameWithAMessage) {
    EDOCREC document(GetCurrentDocumentNumber());
    // The name has 94 characters with its ending, more than the job name holds.
    document.file = MENSORFILE(folder.File(std::string(90, 'n') + ".mus").c_str());
    document.StoreAt(GetCurrentDocumentNumber());
    std::strcpy(GetPrintSettings().jobName, "before");
    // Without settings of a caller, PrintDocument prepares the program's own: the job name from
    // the document's file and the page range from the score. The 1 is the default number of
    // copies.
    EXPECT_EQ(PrintDocument(nullptr, PrintMode::SettingsOnly, nullptr), 1);
    // The old name stays whole; the long title is neither cut to fit nor partly copied.
    EXPECT_STREQ(GetPrintSettings().jobName, "before");
    ASSERT_EQ(ui->messages.size(), 1u);
    // A short one names the job.
    document.file = MENSORFILE(folder.File("short.mus").c_str());
    document.StoreAt(GetCurrentDocumentNumber());
    PrintDocument(nullptr, PrintMode::SettingsOnly, nullptr);
    // The file name alone is used, without its folder.
    EXPECT_STREQ(GetPrintSettings().jobName, "short.mus");
    EXPECT_EQ(GetPrintSettings().lastPage, 3) << "all pages";
}

TEST_F(PrintingTest, WithoutADeviceContextTheProgramsPrinterPrints) {
    GdiPrinterSetup setup;
    setup.destination = "file:" + folder.File("settings.pdf");
    setup.dpi = 72;
    // With a null printer, PrintDocument makes a device context from these settings, so they must
    // be set before the call.
    SetPrinterSettings(setup);
    PrintSettingsRecord settings;
    EXPECT_EQ(PrintDocument(&settings, PrintMode::Print, nullptr), 1);
    EXPECT_EQ(PdfPages(folder.File("settings.pdf")), 3);
    // A printer whose paper cannot be has no device context: a message, nothing printed.
    setup.paperWidth = 0;
    SetPrinterSettings(setup);
    // Drops what the successful job may have reported, so the count below belongs to the failing
    // one.
    ui->messages.clear();
    EXPECT_EQ(PrintDocument(&settings, PrintMode::Print, nullptr), 0);
    EXPECT_EQ(ui->messages.size(), 1u);
    // The failure must not leave an abort dialog open.
    EXPECT_EQ(ui->progressWindowsOpen, 0);
}

TEST_F(PrintingTest, CropAndRegistrationMarksAndTheLabelSurroundAPrintedPage) {
    auto bitmap = GdiDC::CreateBitmap(100, 100, 72, 72);
    GState& g = GetGState();
    // The marks need a device to be drawn for. The bitmap serves as one and has to live until
    // EndDrawing; what the test reads is the recorded display list, not its pixels.
    ASSERT_TRUE(g.BeginDrawingOn(bitmap.get(), 100, OutputType::Screen, 0));
    PrintSettingsRecord s;
    std::strcpy(s.jobName, "Sonatina");
    // Records the marks into a new list and returns its text. It captures s by reference, so a
    // call sees the flags as they are at that moment, and a new list keeps earlier marks out of
    // the dump.
    auto marks = [&] {
        DISPLIST list;
        list.BeginRecording(100);
        DrawPageMarks(s, 612, 792, 3);
        list.EndRecording();
        return list.Dump("marks");
    };
    EXPECT_EQ(marks().find("DLDATA_"), std::string::npos) << "no marks asked for";
    s.cropMarks = 1;
    std::string dump = marks();
    // A corner's two lines point away from the page: the top left one up and left.
    EXPECT_NE(dump.find("DLDATA_LINE: 0.00, 3186.00 to 0.00, 3240.00"), std::string::npos) << dump;
    EXPECT_NE(dump.find("DLDATA_LINE: -18.00, 3168.00 to -72.00, 3168.00"), std::string::npos) << dump;
    s.cropMarks = 0, s.registrationMarks = 1, s.pageLabel = 1;
    dump = marks();
    size_t circles = 0;
    for (size_t at = dump.find("DLDATA_ELLIPSE"); at != std::string::npos; at = dump.find("DLDATA_ELLIPSE", at + 1))
        ++circles;
    EXPECT_EQ(circles, 4u);
    // 1224 is the middle of the page's width, as 612 * 4 / 2 = 1224; the negative y lies below the
    // bottom edge at 0.
    EXPECT_NE(dump.find("DLDATA_ELLIPSE: 1224.00, -90.00, width = 72.00, height = 72.00"), std::string::npos) << dump;
    // The label joins the job name and the page number 3 passed to DrawPageMarks. Its 3206 is 38
    // units above the top edge.
    EXPECT_NE(dump.find("Sonatina - Page 3' at 1368.00, 3206.00"), std::string::npos) << dump;
    g.EndDrawing();
}

// A printer that takes PostScript is sent the PostScript context's document, whose sheets show what the PDF drawn for
// any other printer shows (Ghostscript and pdftoppm at 72 dpi: inked pixels of either with no ink of the other within
// a pixel stay below 5 % of the ink, the two renderers' smoothing of glyphs and thin lines).
TEST_F(PrintingTest, APrinterThatTakesPostScriptIsSentThePagesAsPostScript) {
    auto pdfPrinter = FilePrinter("pages.pdf");
    // The two printers differ in the ending of their file names alone, and that is what makes the
    // second one take PostScript.
    auto psPrinter = FilePrinter("pages.ps");
    PrintSettingsRecord settings;
    settings.lastPage = 2;
    EXPECT_EQ(PrintDocument(&settings, PrintMode::Print, pdfPrinter.get()), 1);
    EXPECT_FALSE(GetPrintJob().postScript);
    EXPECT_EQ(PrintDocument(&settings, PrintMode::Print, psPrinter.get()), 1);
    EXPECT_TRUE(GetPrintJob().postScript);
    // Read as binary so that the CR LF line ends stay as written; the searches below include them.
    std::ifstream file(folder.File("pages.ps"), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string ps = text.str();
    EXPECT_TRUE(ps.starts_with("%!PS-Adobe")) << ps.substr(0, 40);
    // The colon and blank keep the "%%Pages:" line out of the count.
    EXPECT_EQ(Count(ps, "%%Page: "), 2u);
    // Matches showpage on a line of its own, so the word inside a longer line is not counted.
    EXPECT_EQ(Count(ps, "\nshowpage\r\n"), 2u);
    EXPECT_NE(ps.find("\nletter\r\n"), std::string::npos) << "the printer's paper";
    EXPECT_NE(ps.find("%%EOF"), std::string::npos);
    // Intermediate files with other endings would show up here as left behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_TRUE(entry.path().extension() == ".pdf" || entry.path().extension() == ".ps") << entry.path();

    int status = -1;
    // Draws the second page alone, at 72 dpi as for the PDF below, so that both pictures have the
    // same size in pixels. The command must also print nothing, since Ghostscript can report
    // trouble in its output.
    EXPECT_EQ(RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -r72 -dFirstPage=2 -dLastPage=2 -sDEVICE=png16m "
                         "-dTextAlphaBits=4 -sOutputFile=" +
                             folder.File("ps.png") + " " + folder.File("pages.ps"),
                         &status),
              "");
    EXPECT_EQ(status, 0);
    // With -singlefile the picture is named pdf.png, without a page number added to it.
    RunCommand("pdftoppm -r 72 -f 2 -l 2 -png -singlefile " + folder.File("pages.pdf") + " " + folder.File("pdf"),
               &status);
    EXPECT_EQ(status, 0);
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const std::vector<bool> fromPs = Ink(folder.File("ps.png"), w1, h1);
    const std::vector<bool> fromPdf = Ink(folder.File("pdf.png"), w2, h2);
    // UnmatchedInk reads both pictures with one width and height, so the sizes have to agree
    // before it is called.
    ASSERT_EQ(w1, w2);
    ASSERT_EQ(h1, h2);
    // If neither picture could be read, the sizes would be 0 and equal; this check stops that
    // case.
    ASSERT_FALSE(fromPs.empty());
    const auto [unmatched, inked] = UnmatchedInk(fromPdf, fromPs, w1, h1);
    // Two blank pages would match perfectly, so a minimum of ink is asked for as well.
    EXPECT_GT(inked, 1000u) << "the page has music";
    // 5 % in whole numbers: 2000 inked pixels allow 100 unmatched ones, as 100 * 20 = 2000.
    EXPECT_LE(unmatched * 20, inked) << unmatched << " of " << inked;

    // Two pages on a sheet: one PostScript page, the music of each page on its half, as on the PDF's sheet.
    settings.pagesPerSheet = 2;
    // The same two printers are used again, so these jobs replace the files of the first ones.
    EXPECT_EQ(PrintDocument(&settings, PrintMode::Print, pdfPrinter.get()), 1);
    EXPECT_EQ(PrintDocument(&settings, PrintMode::Print, psPrinter.get()), 1);
    std::ifstream shared(folder.File("pages.ps"), std::ios::binary);
    const std::string sheet((std::istreambuf_iterator<char>(shared)), {});
    EXPECT_EQ(Count(sheet, "%%Page: "), 1u);
    RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -r72 -sDEVICE=png16m -dTextAlphaBits=4 -sOutputFile=" +
               folder.File("sheet-ps.png") + " " + folder.File("pages.ps"));
    RunCommand("pdftoppm -r 72 -png -singlefile " + folder.File("pages.pdf") + " " + folder.File("sheet-pdf"));
    const std::vector<bool> sheetPs = Ink(folder.File("sheet-ps.png"), w1, h1);
    const std::vector<bool> sheetPdf = Ink(folder.File("sheet-pdf.png"), w2, h2);
    ASSERT_EQ(sheetPs.size(), sheetPdf.size());
    size_t left = 0, right = 0;
    // i % w1 is the pixel's column, which decides the half its ink is added to. Ink on both sides
    // shows that the two pages were not drawn over each other.
    for (size_t i = 0; i < sheetPs.size(); ++i)
        (static_cast<int>(i) % w1 < w1 / 2 ? left : right) += sheetPs[i];
    EXPECT_GT(left, 100u);
    EXPECT_GT(right, 100u);
    const auto [sheetUnmatched, sheetInked] = UnmatchedInk(sheetPdf, sheetPs, w1, h1);
    EXPECT_LE(sheetUnmatched * 20, sheetInked) << sheetUnmatched << " of " << sheetInked;
    settings.pagesPerSheet = 1;

    // Without PostScript printing the same printer is sent the PDF.
    GetGState().postScriptPrinting = false;
    EXPECT_EQ(PrintDocument(&settings, PrintMode::Print, psPrinter.get()), 1);
    EXPECT_FALSE(GetPrintJob().postScript);
    // The file keeps its .ps name but now holds a PDF, which pdfinfo can read; the two pages are
    // back on sheets of their own.
    EXPECT_EQ(PdfPages(folder.File("pages.ps")), 2);
    GetGState().postScriptPrinting = true;
}
