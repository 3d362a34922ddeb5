// Graphic export of pages and regions: PDF (one file of all pages), EPS and bitmaps (one file a page, named through
// the pattern), read back by the PDF tools, Ghostscript and the picture libraries and checked by size and pixels.
#include "OutputContextsFixture.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Post/GraphicExport.h"
#include "Mensor/Post/PostScriptProlog.h"
#include "support/Mensor/Graf/Drvr/Layout/LayoutScores.h"

#include "Platform/Win32/Utf8Utf16.h"
#include "support/RecordingUiService.h"

#include <filesystem>
#include <regex>

namespace {

// The region of the EPS checks: one inch from the left, from 5 to 10 inches up (MVPU {left, top, right, bottom}).
constexpr RECT kExportRegion{288, 2880, 1152, 1440};

// The screen's ink pixels that the other picture lacks within reach pixels, and the screen's ink; the page edge that
// only the screen draws is left out.
std::pair<int, int> UnmatchedInk(const Picture& screen, const Picture& other, int reach) {
    // A margin of 4 also keeps the search below inside the screen picture's own bounds for a reach
    // of up to 4 pixels.
    constexpr int kPageEdge = 4;
    int unmatched = 0, ink = 0;
    for (int y = kPageEdge; y < screen.height - kPageEdge; ++y)
        for (int x = kPageEdge; x < screen.width - kPageEdge; ++x) {
            // The comparison runs one way: ink that the other picture has and the screen lacks is
            // not counted.
            if (!screen.Ink(x, y))
                continue;
            ++ink;
            // A screen pixel counts as matched as soon as one pixel in the square around the same
            // spot has ink. Reach 1 looks at up to 9 pixels, reach 0 at the very same pixel. Both
            // loops test found, so the search stops at the first hit.
            bool found = false;
            for (int dy = -reach; dy <= reach && !found; ++dy)
                for (int dx = -reach; dx <= reach && !found; ++dx)
                    found = other.Ink(x + dx, y + dy);
            unmatched += !found;
        }
    // The unmatched count comes first. Callers unpack the pair by position and judge it against
    // the second number, the ink.
    return {unmatched, ink};
}

// Gives each test a one-page score of four measures on two staves, with quarter notes on staff 1.
// Settings builds the page settings for a file in the test folder, and Export runs an exporter and
// checks that it leaves the program's state alone.
class GraphicExportTest : public OutputContextsTest {
protected:
    // The order counts: the notes are spaced and the output type is set before the pages are laid
    // out. The page count is asserted because the tests compare page 1 alone or expect a single
    // file; when this assertion fails, GoogleTest skips the test body.
    void SetUp() override {
        OutputContextsTest::SetUp();
        ScoreBuilder builder;
        builder.Measures(4).Staff(1).Staff(2);
        for (int16_t m = 1; m <= 4; ++m)
            builder.Layer(1, m, 0, {Note(QUARTER, {0}), Note(QUARTER, {16}), Note(QUARTER, {32}), Note(QUARTER, {48})});
        RespaceDocument();
        SetShowDefaultStaffNames(false);
        GetGState().SetOutputType(OutputType::Screen);
        EnsurePagesExist();
        ASSERT_EQ(PageSpec::CountPages(), 1);
    }

    // Fills in the resolution, the numbering and the file pattern and leaves the page range as the
    // settings start out, so a test that wants a certain range sets it afterwards.
    ExportPageSettings Settings(const std::string& name, int16_t resolution, bool numbered = false) {
        ExportPageSettings s;
        s.resolution = resolution;
        s.numbered = numbered;
        const std::u16string wide = folder.WideFile(name);
        std::copy(wide.begin(), wide.end(), s.pattern);
        return s;
    }

    // Exports and expects the output type back as it was and the document not marked modified.
    void Export(ExportGraphic& exporter) {
        // The modified value is cleared first, so a nonzero value after the export can come only
        // from the export itself.
        const int16_t document = GetCurrentDocumentNumber();
        SetDocumentDirtyValue(document, 0);
        EXPECT_TRUE(exporter.Export(OutputType::Screen));
        // Each recorded message fails the test with its text, including one shown earlier in the
        // same test, as the list is not cleared here. With another kind of UI service the cast
        // gives null and this check is skipped.
        if (auto* ui = dynamic_cast<RecordingUiService*>(&GetUiService()))
            for (const auto& shown : ui->messages)
                ADD_FAILURE() << "shown: " << Utf16ToUtf8(shown.text);
        EXPECT_EQ(GetGState().outputType, OutputType::Screen);
        EXPECT_EQ(GetDocumentDirtyValue(document), 0);
    }
};

} // namespace

// An export draws the pages of the document it was made for, whichever document is current when it runs, and leaves
// that one current.
TEST_F(GraphicExportTest, AnExportDrawsTheDocumentItWasMadeFor) {
    // The exporter must be made while the score is current and the second slot created after it:
    // the exporter is tied to the score, and the new slot is then the current document.
    const int16_t score = GetCurrentDocumentNumber();
    PostScriptExportOptions ps;
    ExportPDF exporter(Settings("score.pdf", 72), ps);
    const int16_t other = CreateDocumentSlot();
    ASSERT_GT(other, score);
    // Run directly and not through the helper, which watches the modified value of the current
    // document; here that is the other slot and not the exported score.
    EXPECT_TRUE(exporter.Export(OutputType::Screen));
    EXPECT_EQ(GetCurrentDocumentNumber(), other);
    const std::string info = RunCommand("pdfinfo " + folder.File("score.pdf"));
    // The run of spaces is part of the match: pdfinfo lines its values up in a column.
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    // The score's page as the screen draws it, with the score current again (and its options as it keeps them).
    Picture screen;
    {
        // The picture is declared outside this block so that it outlives the scope that makes the
        // score current.
        const DocumentScope scoreCurrent(score);
        screen = Screen([] { GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true); });
    }
    const Picture pdf = Render(
        "pdftoppm -r 150 -png -singlefile " + folder.File("score.pdf") + " " + folder.File("exported"), "exported.png");
    // Pixels are compared at equal coordinates, so both pictures need the same scale. A page 612
    // points wide at 150 dpi is 612 * 150 / 72 = 1275 pixels.
    ASSERT_EQ(pdf.width, screen.width);
    // A reach of 1 allows for the two renderers placing an edge one pixel apart.
    const auto [unmatched, ink] = UnmatchedInk(screen, pdf, 1);
    // Without a lower limit for the ink, a nearly blank screen picture would leave the next check
    // with little to compare.
    EXPECT_GT(ink, 1000);
    // Fewer than one ink pixel in 200 may go unmatched. The division drops the remainder: 1999 ink
    // pixels give a limit of 9, so at most 8 may be missing.
    EXPECT_LT(unmatched, ink / 200);
}

TEST_F(GraphicExportTest, APdfOfAllPagesHasThePagesSizeAndEmbedsItsFonts) {
    PostScriptExportOptions ps;
    ExportPDF exporter(Settings("score.pdf", 72), ps);
    Export(exporter);
    const std::string info = RunCommand("pdfinfo " + folder.File("score.pdf"));
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    // 612 by 792 points is 8.5 by 11 inches at 72 points an inch.
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
    // Every font line of pdffonts says "yes" in its embedded column.
    const std::string fonts = RunCommand("pdffonts " + folder.File("score.pdf"));
    std::istringstream lines(fonts);
    std::string line;
    int faces = 0;
    // The listing of pdffonts starts with two heading lines, the column names and a row of dashes,
    // so the fonts begin at n = 2.
    for (int n = 0; std::getline(lines, line); ++n)
        if (n >= 2) {
            ++faces;
            // The pattern wants three yes/no words in a row before the object number, the first of
            // them "yes". A line ending in "no yes yes 12 0" therefore fails: the "yes" of a later
            // column cannot pass for the embedded one.
            EXPECT_TRUE(std::regex_search(line, std::regex(R"(\s+yes\s+(yes|no)\s+(yes|no)\s+\d+)"))) << line;
        }
    // An empty listing would pass the loop without a single check, so at least one font must have
    // been seen.
    EXPECT_GT(faces, 0) << fonts;
    // The same picture as the screen's.
    const Picture screen = Screen([] { GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true); });
    const Picture pdf = Render(
        "pdftoppm -r 150 -png -singlefile " + folder.File("score.pdf") + " " + folder.File("exported"), "exported.png");
    ASSERT_EQ(pdf.width, screen.width);
    const auto [unmatched, ink] = UnmatchedInk(screen, pdf, 1);
    EXPECT_GT(ink, 1000);
    EXPECT_LT(unmatched, ink / 200);
}

// A page text in a face the fonts do not hold is drawn in the PDF with the stand-in it is measured with, as on the
// screen (not in the face drawn before it).
TEST_F(GraphicExportTest, APdfDrawsAFaceTheFontsLackWithItsStandIn) {
    // The unknown name still gets a font number, which the text block below carries in its font
    // along with the name in its ^font command.
    const int16_t font = FontNameToNum("Nowhere Grotesk", 0);
    ASSERT_GT(font, 0);
    AttachPageText(SaveTextBlockFor(u"^font(Nowhere Grotesk)Missing words", {font, 36, 0}), 0, 300, -300);
    PostScriptExportOptions ps;
    // The helper is not used in this test, so its checks on messages and on the modified value do
    // not apply here.
    ExportPDF exporter(Settings("missing.pdf", 72), ps);
    // The program names the face in its report dialog first.
    const MissingFontsReporter previous = SetMissingFontsReporter([](const std::u16string&, const std::u16string&) {});
    // A failed EXPECT does not leave the test, so the previous reporter is put back in either
    // case. An ASSERT here would leave the silent one installed for later tests.
    EXPECT_TRUE(exporter.Export(OutputType::Screen));
    SetMissingFontsReporter(previous);
    // The dash makes pdftotext write to its standard output. Finding the word shows that the text
    // reached the PDF as text before the pictures are compared.
    const std::string words = RunCommand("pdftotext " + folder.File("missing.pdf") + " -");
    ASSERT_NE(words.find("Missing"), std::string::npos) << words;
    const Picture screen = Screen([] { GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true); });
    const Picture pdf = Render(
        "pdftoppm -r 150 -png -singlefile " + folder.File("missing.pdf") + " " + folder.File("missing"), "missing.png");
    ASSERT_EQ(pdf.width, screen.width);
    const auto [unmatched, ink] = UnmatchedInk(screen, pdf, 1);
    // No separate lower limit for the ink is needed to catch a blank picture: below 200 ink pixels
    // the limit is 0, and no count is less than 0.
    EXPECT_LT(unmatched, ink / 200);
}

TEST_F(GraphicExportTest, APdfOfARegionIsAPageOfTheRegionsSize) {
    PostScriptExportOptions ps;
    ExportPDF exporter(Settings("region.pdf", 72), ps, &kExportRegion);
    Export(exporter);
    const std::string info = RunCommand("pdfinfo " + folder.File("region.pdf"));
    // The region is 1152 - 288 = 864 units wide and 2880 - 1440 = 1440 high. At 288 units an inch
    // that is 3 by 5 inches, or 216 by 360 points.
    EXPECT_NE(info.find("216 x 360 pts"), std::string::npos) << info;
}

// The region is checked twice: by the box written in the file's header, and by the box Ghostscript
// finds around the ink when it runs the file.
TEST_F(GraphicExportTest, AnEpsOfARegionDeclaresItsBoxAndDrawsInsideIt) {
    PostScriptExportOptions ps;
    ps.epsFlags = kEpsEncapsulated;
    ExportEPS exporter(Settings("region.eps", 72), ps, &kExportRegion);
    Export(exporter);
    const std::string eps = folder.Read("region.eps");
    // PostScript boxes run left, bottom, right, top, unlike the RECT. A point is 4 of the region's
    // units: 288 / 4 = 72, 1440 / 4 = 360, 1152 / 4 = 288 and 2880 / 4 = 720.
    EXPECT_NE(eps.find("%%BoundingBox: 72 360 288 720"), std::string::npos);
    // Ghostscript's measured box lies inside the declared one.
    const std::string measured =
        RunCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox " + folder.File("region.eps"));
    // The groups point into the measured string, which therefore has to stay alive and unchanged
    // until the last stod below.
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(measured, m, std::regex("%%HiResBoundingBox: ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)")))
        << measured;
    constexpr double kPixel = 0.5; // Ghostscript measures in pixels of its own 72 dpi device
    EXPECT_GE(std::stod(m[1]), 72 - kPixel);
    EXPECT_GE(std::stod(m[2]), 360 - kPixel);
    EXPECT_LE(std::stod(m[3]), 288 + kPixel);
    EXPECT_LE(std::stod(m[4]), 720 + kPixel);
    // A small mark inside the region would satisfy the four limits above, so the ink must also
    // span more than 100 of the region's 216 points.
    EXPECT_GT(std::stod(m[3]), std::stod(m[1]) + 100) << "the region holds music";
}

// An EPS with a preview is a binary file whose header of 30 bytes gives the place and length of
// each part. The test follows the header to the TIFF part, writes it to a file of its own and
// loads that as a picture.
TEST_F(GraphicExportTest, AnEpsWithAPreviewHasAReadableTiffPreview) {
    PostScriptExportOptions ps;
    ps.epsFlags = kEpsEncapsulated | kEpsTiffPreview;
    ExportEPS exporter(Settings("page.eps", 72), ps);
    Export(exporter);
    const std::string eps = folder.Read("page.eps");
    // The size is asserted first, because the copies below read header fields up to byte 27.
    ASSERT_GT(eps.size(), 30u);
    // These four bytes mark the binary form of an EPS; a plain one starts with its PostScript
    // text.
    ASSERT_EQ(eps.substr(0, 4), "\xC5\xD0\xD3\xC6");
    uint32_t offset = 0, length = 0;
    // The TIFF part's offset stands at byte 20 and its length at byte 24, both little-endian,
    // which is also the byte order of Windows.
    std::memcpy(&offset, eps.data() + 20, 4);
    std::memcpy(&length, eps.data() + 24, 4);
    // The sum is formed in 64 bits. In 32 bits an offset of 0xFFFFFFFF and a length of 1 would
    // wrap to 0 and pass.
    ASSERT_LE(uint64_t{offset} + length, eps.size());
    folder.Write("preview.tif", eps.substr(offset, length));
    auto preview = GdiImage::Load(folder.File("preview.tif"));
    ASSERT_TRUE(preview);
    // The export runs at 72 dpi, so the preview has one pixel for each point of the page.
    EXPECT_EQ(preview->Width(), 612);
    EXPECT_EQ(preview->Height(), 792);
}

TEST_F(GraphicExportTest, BitmapsOfAPageAndOfARegionHaveTheAskedResolution) {
    // A null region stands for the whole page. The expected sizes are inches times resolution: the
    // page of 8.5 by 11 inches at 150 dpi is 1275 by 1650 pixels, and the region of 3 by 5 inches
    // at 200 dpi is 600 by 1000.
    struct Case {
        int32_t kind;
        const char* name;
        int16_t resolution;
        const RECT* region;
        int width, height;
    } cases[] = {
        {GraphicKind::Png, "page.png", 150, nullptr, 1275, 1650},
        {GraphicKind::Tiff, "page.tif", 100, nullptr, 850, 1100},
        {GraphicKind::Png, "region.png", 200, &kExportRegion, 600, 1000},
        {GraphicKind::Tiff, "region.tif", 72, &kExportRegion, 216, 360},
    };
    // Drawn once before the loop, as the exports are expected to leave the score unchanged.
    const Picture screen = Screen([] { GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true); });
    for (const Case& c : cases) {
        ExportNativeGraphic exporter(c.kind, Settings(c.name, c.resolution), c.region);
        Export(exporter);
        auto image = GdiImage::Load(folder.File(c.name));
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->Width(), c.width) << c.name;
        EXPECT_EQ(image->Height(), c.height) << c.name;
        // A file may not hold the exact figure. PNG stores whole pixels per metre: 150 dpi becomes
        // 5906, which reads back as about 150.01.
        EXPECT_NEAR(image->DpiX(), c.resolution, 0.5) << c.name;
        // Region pictures are left out because they start at the region's corner, so their pixels
        // do not line up with the screen's page.
        if (c.resolution == kDpi && !c.region) {
            // The page at the screen's resolution is the screen's picture.
            const auto [unmatched, ink] = UnmatchedInk(screen, FromImage(*image), 0);
            // With a reach of 0 each ink pixel of the screen must be met at its exact place,
            // unlike in the PDF checks, which allow a neighbour.
            EXPECT_GT(ink, 1000);
            EXPECT_EQ(unmatched, 0) << c.name;
        }
    }
}

TEST_F(GraphicExportTest, EachPageOfARangeGoesToItsNumberedFile) {
    // The number format in the pattern is filled with the page number, padded to three digits:
    // page 1 gives page001.png.
    ExportPageSettings settings = Settings("page%3.3d.png", 36, true);
    // A first and last page of 0 ask for all pages; the cancel test below gets three files from
    // the same setting.
    settings.firstPage = 0, settings.lastPage = 0;
    ExportNativeGraphic exporter(GraphicKind::Png, settings);
    Export(exporter);
    EXPECT_TRUE(std::filesystem::exists(folder.File("page001.png")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("page002.png")));
    EXPECT_EQ(GetExportExtension(GraphicKind::Tiff), u"tif");
    EXPECT_EQ(GetExportExtension(GraphicKind::Pdf), u"pdf");
    // A kind without an extension gives an empty string.
    EXPECT_EQ(GetExportExtension(1), u"");
}

TEST_F(GraphicExportTest, AFontThatCannotBeEmbeddedIsNamedOnceBeforeTheExport) {
    // A text in a face no font file stands for, beside the document's own texts.
    const int16_t font = FontNameToNum("Nowhere Grotesk", 0);
    ASSERT_GT(font, 0);
    // The text is saved but attached to no page, and the report must still name its face.
    ASSERT_NE(SaveTextBlockFor(u"^font(Nowhere Grotesk)Missing", {font, 12, 0}), 0);
    ExportPageSettings settings = Settings("page%3.3d.eps", 72, true);
    settings.firstPage = 0, settings.lastPage = 0;
    PostScriptExportOptions ps;
    ps.epsFlags = kEpsEncapsulated;
    ExportEPS exporter(settings, ps);
    // The program shows the report in its report dialog; here the reports are kept.
    static std::vector<std::u16string> reports;
    // The reporter lambda captures nothing, so it can reach the list only because the list is
    // static. A static list also keeps its contents when the test is repeated in one run, hence
    // the clearing.
    reports.clear();
    const MissingFontsReporter previous =
        SetMissingFontsReporter([](const std::u16string&, const std::u16string& text) { reports.push_back(text); });
    // The reporter was installed after the exporter was made, so a report it receives comes from
    // this call.
    EXPECT_TRUE(exporter.Export(OutputType::Screen));
    SetMissingFontsReporter(previous);
    // Asserted, as the next checks read the first entry.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(u"Nowhere Grotesk"), std::u16string::npos);
    EXPECT_EQ(reports[0].find(u"Times New Roman"), std::u16string::npos) << "an installed face is not named";
    EXPECT_TRUE(std::filesystem::exists(folder.File("page001.eps")));
}

TEST_F(GraphicExportTest, CancelInTheProgressWindowEndsAPageRange) {
    // Three pages: a new page at measures 2 and 3.
    BreakPageAt(2, true);
    BreakPageAt(3, true);
    // The setup has already laid out one page. Its system and page records are deleted so that
    // EnsurePagesExist lays the score out again with the new breaks.
    DeleteAllOthersOfTag(OtherTag::StaffSystemSpec);
    DeleteAllOthersOfTag(OtherTag::PageSpec);
    EnsurePagesExist();
    ASSERT_EQ(PageSpec::CountPages(), 3);
    // A cast to a reference throws when the service is of another type, so the test cannot run on
    // without the recorded progress.
    auto& ui = dynamic_cast<RecordingUiService&>(GetUiService());
    // The # is an ordinary character of the name and must come through unchanged beside the
    // number.
    ExportPageSettings settings = Settings("page#%3.3d.png", 36, true);
    settings.firstPage = 0, settings.lastPage = 0;
    {
        ExportNativeGraphic all(GraphicKind::Png, settings);
        EXPECT_TRUE(all.Export(OutputType::Screen, true));
        // Each value is the share of pages done, rounded down: 100 / 3 = 33, 200 / 3 = 66 and 300
        // / 3 = 100.
        EXPECT_EQ(ui.progressValues, (std::vector<int>{33, 66, 100}))
            << "the window opens once the first page is written";
        for (const char* name : {"page#001.png", "page#002.png", "page#003.png"})
            EXPECT_TRUE(std::filesystem::exists(folder.File(name))) << name;
        // Checked while the exporter still exists, so the window must have been closed by Export
        // and not by the destructor.
        EXPECT_EQ(ui.progressWindowsOpen, 0);
    }
    ui.progressValues.clear();
    // The first progress value is 33, the first at or above 30, so the cancel falls after page 1
    // is written and before page 2.
    ui.cancelProgressAt = 30;
    settings = Settings("cut%3.3d.png", 36, true);
    ExportNativeGraphic cut(GraphicKind::Png, settings);
    EXPECT_FALSE(cut.Export(OutputType::Screen, true));
    // A cancelled export returns false but keeps the page that was already finished.
    EXPECT_TRUE(std::filesystem::exists(folder.File("cut001.png")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("cut002.png")));
    // The cancelled path must clean up like the completed one: window closed, output type back.
    EXPECT_EQ(ui.progressWindowsOpen, 0);
    EXPECT_EQ(GetGState().outputType, OutputType::Screen);
}

TEST_F(GraphicExportTest, SettingsStartFromTheExportOptions) {
    GetExportOptions().resolution = 600;
    GetExportOptions().epsTiffPreview = 0;
    ExportPageSettings page;
    // Starting from one page sets both ends of the range to it and leaves the pattern empty, the
    // state in which the export asks for a file.
    page.InitDefaults(3);
    EXPECT_EQ(page.resolution, 600);
    EXPECT_EQ(page.firstPage, 3);
    EXPECT_EQ(page.lastPage, 3);
    EXPECT_EQ(page.pattern[0], 0);
    PostScriptExportOptions ps;
    ps.InitDefaults();
    // With the preview option off neither flag is set; with it on, below, both are.
    EXPECT_EQ(ps.epsFlags, 0);
    GetExportOptions().epsTiffPreview = 1;
    // Called again on the same object: the options are read at each call, and the earlier flags do
    // not stick.
    ps.InitDefaults();
    EXPECT_EQ(ps.epsFlags, kEpsEncapsulated | kEpsTiffPreview);
    // The whole string must be two parenthesised parts with one space between them; parentheses
    // are how PostScript writes a string.
    EXPECT_TRUE(std::regex_match(ps.creation, std::regex(R"(\(.+\) \(.+\))"))) << ps.creation;
}

TEST_F(GraphicExportTest, WithoutAPatternTheFileIsAskedUnderTheDocumentsName) {
    auto& ui = dynamic_cast<RecordingUiService&>(GetUiService());
    const int16_t document = GetCurrentDocumentNumber();
    // The path is changed in a copy of the document's record, so the record has to be stored back
    // before an export can take the name from it.
    EDOCREC record(document);
    record.file.SetPath(folder.WideFile("Nocturne.mus").c_str());
    record.StoreAt(document);
    struct Case {
        int32_t kind;
        const char16_t* proposed;
    };
    for (const Case& c : {Case{GraphicKind::Pdf, u"Nocturne.pdf"}, Case{GraphicKind::Eps, u"Nocturne.eps"},
                          Case{GraphicKind::Png, u"Nocturne.png"}}) {
        SCOPED_TRACE(c.kind);
        // The recorder serves all three rounds; clearing it lets each round expect exactly one
        // question.
        ui.fileQuestions.clear();
        const std::string target = folder.File(Utf16ToUtf8(c.proposed));
        // The answer is handed over before the export, which asks for its file while it runs.
        ui.AnswerFile(Utf8ToUtf16(target));
        ExportPageSettings settings;
        settings.InitDefaults(1);
        // Set after InitDefaults, which would put both ends back to page 1.
        settings.firstPage = settings.lastPage = 0;
        std::unique_ptr<ExportGraphic> exporter;
        PostScriptExportOptions ps;
        ps.InitDefaults();
        if (c.kind == GraphicKind::Pdf)
            exporter = std::make_unique<ExportPDF>(settings, ps);
        else if (c.kind == GraphicKind::Eps)
            exporter = std::make_unique<ExportEPS>(settings, ps);
        else
            exporter = std::make_unique<ExportNativeGraphic>(c.kind, settings);
        // The helper takes the base class, so the three kinds of exporter go through the same
        // checks.
        Export(*exporter);
        ASSERT_EQ(ui.fileQuestions.size(), 1u);
        // The proposed name keeps the document's base name and swaps its extension for that of the
        // kind: Nocturne.mus becomes Nocturne.pdf.
        EXPECT_EQ(ui.fileQuestions[0].name, c.proposed);
        EXPECT_TRUE(std::filesystem::exists(target));
    }
}
