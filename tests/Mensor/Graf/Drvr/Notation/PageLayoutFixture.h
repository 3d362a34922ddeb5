#pragma once
// Scores built with the shared builder, laid out and drawn by the page driver onto a bitmap or a PDF page, the
// drawing recorded in a display list.

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageLayoutInserts.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/BracketShapes.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PageTexts.h"
#include "Mensor/Graf/Drvr/Notation/PageDraw.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Nutx/FileInfoTexts.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/FontNames.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "support/Mensor/Graf/Drvr/Layout/DisplayOverlaps.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// How often what occurs in text (a dump, say).
// A note's tone code from its diatonic step (0 = middle C) and its alteration in semitones.
inline int16_t ToneCodeOf(int step, int alteration = 0) {
    return NoteRec::PackToneCode(step, alteration, false, nullptr);
}

inline int CountOccurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

constexpr int16_t kTrebleClef = 0;
constexpr int16_t kAltoClef = 1;
constexpr int16_t kBassClef = 3;

// Gives the staff's measure a clef list of {clef, position} changes.
inline void SetClefChanges(int16_t staff, int16_t measure, std::initializer_list<std::pair<int16_t, int16_t>> changes) {
    CLEFLIST list;
    for (auto [clef, at] : changes)
        list.Append(CLEFENUM{clef, at, 0, 0, 0, 0});
    const int16_t id = GetFreeClefListId();
    ASSERT_TRUE(list.Save(id));
    GFHOLD holder(staff, measure);
    holder.data.clef = id;
    holder.data.flag |= HolderFlag::ClefList;
    ASSERT_TRUE(holder.Save(staff, measure));
}

// A staff style of an alternate-notation kind over measures of staff 1.
inline void NotationStyle(int16_t style, int32_t kind, int16_t first, int16_t last, ScoreBuilder& b) {
    StaffStyle s;
    s.mask2 = StyleMask2::AltNotation;
    s.spec.altFlag = static_cast<uint16_t>((s.spec.altFlag & ~0x00FF) | kind);
    ASSERT_TRUE(s.Save(style));
    b.StyleOver(1, style, first, last);
}

// A score of the drawing tests: its name, what the builder makes and what is set after it (if anything).
struct NamedScore {
    const char* name;
    std::function<void(ScoreBuilder&)> build;
    std::function<void()> finish = {};
};

class PageLayoutTest : public ScoreTest {
protected:
    // The room before and after a measure's music that documents usually give.
    void SetUp() override {
        ScoreTest::SetUp();
        SetUpPageLayoutDocument();
    }
    void TearDown() override {
        if (dc && GetGState().current && GetGState().current->IsDrawing())
            GetGState().EndDrawing();
        ScoreTest::TearDown();
    }
    // Starts again from an empty document with the score built and respaced.
    void StartAfresh(const NamedScore& score) {
        TearDown();
        SetUp();
        ScoreBuilder builder;
        score.build(builder);
        if (score.finish)
            score.finish();
        RespaceDocument();
    }

public:
    // The staff's clef in the frame holders from the measure on.
    static void SetClef(int16_t staff, int16_t measure, int16_t clef) {
        for (int16_t m = measure; m <= MSPEC::CountMeasures(); ++m) {
            GFHOLD holder;
            holder.Load(staff, m);
            holder.data.clef = clef;
            ASSERT_TRUE(holder.Save(staff, m));
        }
    }
    // A text block of caret text in the font (Times 12 unless given); its id.
    static int16_t SaveTextBlockFor(const char16_t* text, MENSORFONT font = {1, 12, 0}, int justification = 0) {
        FORMATTED_TEXT_BLOCK block;
        block.SetFromCaretText(text, font, TextColor{}, justification, true);
        return block.SaveTextBlock() ? static_cast<int16_t>(block.blockId) : 0;
    }
    // Attaches the text to the staff's measure, which is marked as holding texts.
    static void AttachMeasureText(int16_t staff, int16_t measure, const MeasTextAssign& text) {
        const int16_t index = MeasTextAssign::Append(staff, measure);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(text.Save(staff, measure, index, false));
        MSPEC spec(measure);
        spec.meflag |= MeasureFlag::HasTexts;
        ASSERT_TRUE(spec.Save());
    }
    // The staff's full and abbreviated names, in Times 10.
    static void NameStaff(int16_t staff, const char16_t* full, const char16_t* abbreviated = nullptr) {
        constexpr MENSORFONT kNameFont{1, 10, 0};
        StaffSpec spec;
        spec.LoadRecord(staff);
        spec.fullName = SaveTextBlockFor(full, kNameFont);
        if (abbreviated)
            spec.abbrvName = SaveTextBlockFor(abbreviated, kNameFont);
        ASSERT_TRUE(spec.Save(staff));
    }
    // A text on pages first to last (0: to the end) at an offset from its anchor; the flag word gives alignments,
    // references and the page filter.
    static void AttachPageText(int16_t block, uint16_t flag, int16_t x, int16_t y, int16_t first = 1,
                               int16_t last = 0) {
        PageTextAssign text;
        text.block = block;
        text.flag = flag;
        text.xdisp = x, text.ydisp = y;
        text.startPage = first, text.endPage = last;
        const int16_t index = PageTextAssign::Append(0);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(text.Save(0, index, false, 0));
    }
    // Staff names, a group name and the page texts: title and composer on the first page, the page number on every
    // page.
    static void NameQuartet() {
        // The first system leaves room for both names.
        GetDocOptions().pageFormat.Word(23) = 300;
        NameStaff(1, u"Violin I", u"Vln. I");
        NameStaff(2, u"Violin II", u"Vln. II");
        NameStaff(3, u"Viola", u"Vla.");
        NameStaff(4, u"Violoncello", u"Vc.");
        GroupSpec strings;
        strings.startInst = 4, strings.endInst = 1; // either order
        strings.bracket = {BracketKind::Beaked, kDefaultBracketPos};
        strings.SetBarlineStyle(GroupBarlineStyle::ThroughGroup);
        // Its own position: right-aligned left of the staff names, centred on the group.
        strings.fullNameID = SaveTextBlockFor(u"Strings", {1, 12, 0});
        strings.fullNameXadj = -230;
        strings.flag |= GroupFlag::FullNameOwnPosition | 1;
        strings.auxFlag |= 1;
        ASSERT_TRUE(strings.Save(1, kScoreIUList));
        SetFileInfoString(ScvString("Quartet in Four Parts"), tti_title, false);
        SetFileInfoString(ScvString("Anonymous"), tti_composer, false);
        // Alignments on left-hand pages (bits 2-3) and right-hand pages (bits 4-5).
        constexpr uint16_t kCentre = 2 << 2 | 2 << 4, kRight = 1 << 2 | 1 << 4, kBottom = 1 << 8;
        AttachPageText(SaveTextBlockFor(u"^title()", {1, 24, 0}), kCentre, 0, 0, 1, 1);
        AttachPageText(SaveTextBlockFor(u"^composer()", {1, 12, 0}), kRight, 0, -150, 1, 1);
        AttachPageText(SaveTextBlockFor(u"- ^page(0) -", {1, 10, 0}), kCentre | kBottom, 0, 0);
    }

protected:
    // A whole-page bitmap at the resolution (page y up, the page's lower-left corner at the bitmap's).
    // With a printer's output type the page is drawn as it prints, in black.
    void BeginBitmap(int dpi, int16_t output = OutputType::Screen) {
        PageSpec format;
        format.InitFromFormat(1, 1, GetCurrentPageFormat());
        RECT page{};
        format.GetPageRect(page);
        dc = GdiDC::CreateBitmap(page.right * dpi / MvpuPerInch, page.top * dpi / MvpuPerInch, dpi, dpi);
        Begin(dpi, output);
    }
    // The top of the page only, heightPixels high: the page is placed from its top edge down.
    void BeginBitmapOfTop(int dpi, int heightPixels) {
        PageSpec format;
        format.InitFromFormat(1, 1, GetCurrentPageFormat());
        RECT page{};
        format.GetPageRect(page);
        dc = GdiDC::CreateBitmap(page.right * dpi / MvpuPerInch, heightPixels, dpi, dpi);
        Begin(dpi);
    }
    void BeginPdf(const std::string& path) {
        PageSpec format;
        format.InitFromFormat(1, 1, GetCurrentPageFormat());
        RECT page{};
        format.GetPageRect(page);
        dc = GdiDC::CreatePdf(path, page.right / 4.0, page.top / 4.0, 72);
        Begin(72);
    }
    // Draws the page into the display list, recording from its start.
    static void RecordPage(DISPLIST& list, int16_t page) {
        list.BeginRecording(100);
        GetCurrentReportTable().DrawPage(page, 0, nullptr, true, 0, nullptr, true);
        list.EndRecording();
    }
    // Draws the page into a fresh display list and returns its dump.
    std::string DrawAndDump(int16_t page) {
        DISPLIST list;
        RecordPage(list, page);
        LogOverlaps(list, page);
        return list.Dump(("page " + std::to_string(page)).c_str());
    }
    // With SCV_OVERLAP_LOG naming a file, a line for each page drawn: the test, the page and how many drawn
    // objects lie over others (all of them, those with a mark), then the mark overlaps themselves.
    static void LogOverlaps(const DISPLIST& list, int16_t page) {
        const char* path = std::getenv("SCV_OVERLAP_LOG");
        if (!path || !*path)
            return;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::vector<DrawnOverlap> marks = FindMarkOverlaps(list);
        std::ofstream log(path, std::ios::app);
        log << (test ? std::string(test->test_suite_name()) + "." + test->name() : std::string("?")) << " page " << page
            << ": " << FindDrawnOverlaps(list).size() << " " << marks.size() << "\n"
            << DescribeOverlaps(marks);
    }

    // Draws page 1 of the laid-out score to a bitmap of the screen context (kept in the test folder as NAME.png) and
    // to a PDF through the printer path, renders the PDF with pdftoppm and expects the two to differ in few pixels.
    void ExpectPdfMatchesScreen(const std::string& name, int dpi = 72) {
        // A folder of its own: test runs side by side must not render each other's PDF.
        ScratchFolder scratch;
        std::string pdf = scratch.File(name + ".pdf");
        std::string rendered = scratch.File(name);

        // Default staff names are for the screen only: the two outputs are compared without them.
        const bool showDefaultNames = GetShowDefaultStaffNames();
        SetShowDefaultStaffNames(false);
        BeginBitmap(dpi);
        GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
        SetShowDefaultStaffNames(showDefaultNames);
        ASSERT_TRUE(dc->WritePng(name + ".png"));
        GetGState().EndDrawing();

        static std::string pdfPath;
        static int pdfDpi;
        pdfPath = pdf;
        pdfDpi = dpi;
        SetPrinterDCProvider([] { return GdiDC::CreatePdf(pdfPath, 612, 792, pdfDpi); });
        ASSERT_TRUE(GetGState().BeginDrawing(100, OutputType::Printer, PrintColor::Black));
        GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
        GetGState().EndDrawing();
        ASSERT_EQ(
            std::system(("pdftoppm -r " + std::to_string(dpi) + " -gray -singlefile " + pdf + " " + rendered).c_str()),
            0);

        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(ReadPgm(rendered + ".pgm", width, height, pixels));
        ASSERT_EQ(width, dc->Width());
        ASSERT_EQ(height, dc->Height());
        auto screenInk = [&](int x, int y) { return Gray(dc->GetPixel(x, y)) < kInkLevel; };
        auto pdfInk = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x] < kInkLevel; };
        // Glyphs may land a pixel apart: ink counts as matched by ink of the other within one pixel.
        auto near = [&](auto&& inked, int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (inked(x + dx, y + dy))
                        return true;
            return false;
        };
        int ink = 0, differing = 0;
        for (int y = kEdge; y < height - kEdge; ++y)
            for (int x = kEdge; x < width - kEdge; ++x) {
                bool screen = screenInk(x, y), pdfInked = pdfInk(x, y);
                ink += screen;
                differing += (screen && !near(pdfInk, x, y)) || (pdfInked && !near(screenInk, x, y));
            }
        EXPECT_GT(ink, 2000) << "the page shows staves and notes";
        EXPECT_LT(differing, ink / 200) << differing << " of " << ink << " ink pixels differ";
    }

    std::unique_ptr<GdiDC> dc;

private:
    // Pixels darker than this count as ink.
    static constexpr int kInkLevel = 160;
    // The paper's outline and shadow on the screen lie within this many pixels of the page's edges.
    static constexpr int kEdge = 4;

    // A binary PGM (P5, 8 bits) as written by pdftoppm -gray.
    static bool ReadPgm(const std::string& path, int& width, int& height, std::vector<uint8_t>& pixels) {
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int maxValue = 0;
        if (!(in >> magic >> width >> height >> maxValue) || magic != "P5" || maxValue != 255 || width <= 0 ||
            height <= 0)
            return false;
        in.get();
        pixels.resize(static_cast<size_t>(width) * height);
        return static_cast<bool>(
            in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size())));
    }
    static int Gray(uint32_t rgb) {
        return static_cast<int>(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
    }

    void Begin(int dpi, int16_t output = OutputType::Screen) {
        ASSERT_TRUE(dc);
        GState& g = GetGState();
        g.SetOutputType(OutputType::Screen);
        ASSERT_TRUE(g.BeginDrawingOn(dc.get(), 100, output, PrintColor::Black));
        g.SetOrigin(0, 0);
        (void)dpi;
    }
};
