#pragma once
// Scores built with the shared builder, laid out and drawn by the page driver onto a bitmap or a PDF page, the
// drawing recorded in a display list.

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/BracketShapes.h"
#include "Mensor/Graf/Drvr/PageDraw.h"
#include "Mensor/Graf/Drvr/PageFormat.h"
#include "Mensor/Graf/Drvr/PageLayoutInserts.h"
#include "Mensor/Graf/Drvr/SpacingDriver.h"
#include "Mensor/Graf/Drvr/StaffGroup.h"
#include "Mensor/Graf/Drvr/StaffSpec.h"
#include "Mensor/Graf/Output/DisplayList.h"
#include "Mensor/Graf/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Graf/Output/FontNames.h"
#include "Mensor/Graf/Output/GState.h"
#include "Mensor/Nutx/FileInfoTexts.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Platform/Gdi/GdiDevice.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

constexpr int16_t kTrebleClef = 0;
constexpr int16_t kAltoClef = 1;
constexpr int16_t kBassClef = 3;

class PageLayoutTest : public ScoreTest {
protected:
    // The room before and after a measure's music that documents usually give.
    void SetUp() override {
        ScoreTest::SetUp();
        SetDefaultMeasureFrontSpace(24);
        SetDefaultMeasureBackSpace(12);
        // The document names its fonts, so that texts naming a font find the installed face.
        const char* names[] = {DefaultMusicFontName, "Times New Roman", "Arial", "Courier New"};
        const uint16_t encodings[] = {0x2002, 0x2000, 0x2000, 0x2000}; // symbol, then ANSI character sets
        for (int16_t font = 0; font < 4; ++font)
            ASSERT_EQ(TextFontNames::FindOrAddFontName(encodings[font], names[font], font), font);
        RegisterPageLayoutInsertSources();
    }
    void TearDown() override {
        if (dc && GetGState().current && GetGState().current->IsDrawing())
            GetGState().EndDrawing();
        ScoreTest::TearDown();
    }
    // The staff's clef in the frame holders from the measure on.
    static void SetClef(int16_t staff, int16_t measure, int16_t clef) {
        for (int16_t m = measure; m <= MSPEC::CountMeasures(); ++m) {
            GFHOLD holder;
            holder.Load(staff, m);
            holder.data.clef = clef;
            ASSERT_TRUE(holder.Save(staff, m));
        }
    }

public:
    // A text block of caret text in the font (Times 12 unless given); its id.
    static int16_t SaveTextBlockFor(const char16_t* text, MENSORFONT font = {1, 12, 0}, int justification = 0) {
        FORMATTED_TEXT_BLOCK block;
        block.SetFromCaretText(text, font, TextColor{}, justification, true);
        return block.SaveTextBlock() ? static_cast<int16_t>(block.blockId) : 0;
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
    // Staff names, a group name and the page texts of a title page: title, composer and page number.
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
        AttachPageText(SaveTextBlockFor(u"^title()", {1, 24, 0}), kCentre, 0, 0);
        AttachPageText(SaveTextBlockFor(u"^composer()", {1, 12, 0}), kRight, 0, -150);
        AttachPageText(SaveTextBlockFor(u"- ^page(0) -", {1, 10, 0}), kCentre | kBottom, 0, 0);
    }

protected:
    // A whole-page bitmap at the resolution (page y up, the page's lower-left corner at the bitmap's).
    void BeginBitmap(int dpi) {
        PageSpec format;
        format.InitFromFormat(1, 1, GetCurrentPageFormat());
        RECT page{};
        format.GetPageRect(page);
        dc = GdiDC::CreateBitmap(page.right * dpi / MvpuPerInch, page.top * dpi / MvpuPerInch, dpi, dpi);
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
    // Draws the page into a fresh display list and returns its dump.
    std::string DrawAndDump(int16_t page) {
        DISPLIST list;
        list.BeginRecording(100);
        GetCurrentReportTable().DrawPage(page, 0, nullptr, true, 0, nullptr, true);
        list.EndRecording();
        return list.Dump(("page " + std::to_string(page)).c_str());
    }

    std::unique_ptr<GdiDC> dc;

private:
    void Begin(int dpi) {
        ASSERT_TRUE(dc);
        GState& g = GetGState();
        g.SetOutputType(OutputType::Screen);
        ASSERT_TRUE(g.BeginDrawingOn(dc.get(), 100, OutputType::Screen, 0));
        g.SetOrigin(0, 0);
        (void)dpi;
    }
};
