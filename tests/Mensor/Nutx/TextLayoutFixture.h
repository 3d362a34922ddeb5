#pragma once
// Text blocks laid out and drawn on a bitmap page of the screen context, with dumps kept beside the tests.

#include "DatabaseFixture.h"
#include "Mensor/Nutx/AlignedTextBlock.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/FontNames.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "support/ExpectedDump.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

// A letter page at 96 dpi: 3 MVPU a pixel.
inline constexpr int kPageWidthPixels = 816, kPageHeightPixels = 1056;
inline constexpr int32_t kPageHeightMVPU = 3168;

class TextLayoutTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // The document names its fonts, so that a font a text adds by name takes a number of its own.
        const char* names[] = {DefaultMusicFontName, "Times New Roman", "Arial", "Courier New"};
        const uint16_t encodings[] = {0x2002, 0x2000, 0x2000, 0x2000}; // symbol, then ANSI character sets
        for (int16_t font = 0; font < 4; ++font)
            ASSERT_EQ(TextFontNames::FindOrAddFontName(encodings[font], names[font], font), font);
        dc = GdiDC::CreateBitmap(kPageWidthPixels, kPageHeightPixels, 96, 96);
        ASSERT_TRUE(dc);
        GState& g = GetGState();
        g.SetOutputType(OutputType::Screen);
        ASSERT_TRUE(g.BeginDrawingOn(dc.get(), 100, OutputType::Screen, 0));
        g.SetOrigin(0, 0);
        g.SetPageHeight(kPageHeightPixels);
    }
    void TearDown() override {
        if (CurrentContext() && CurrentContext()->IsDrawing())
            GetGState().EndDrawing();
        DatabaseTest::TearDown();
    }
    // A block of caret text in a frame (0: unbounded side) with the justification, word wrap on.
    static void Make(FORMATTED_TEXT_BLOCK& block, const char16_t* text, int16_t width, int16_t height,
                     int justification, MENSORFONT font = {1, 14, 0}) {
        block.SetFromCaretText(text, font, TextColor{}, justification, true);
        block.definition.width = width;
        block.definition.height = height;
        block.definition.flag |= TextBlockFlag::WordWrap;
        block.Layout();
    }
    static std::string DumpLayout(const FORMATTED_TEXT_BLOCK& block) {
        std::ostringstream out;
        out << "frame " << block.frame.left << " " << block.frame.top << " " << block.frame.right << " "
            << block.frame.bottom << "; bounds " << block.bounds.left << " " << block.bounds.top << " "
            << block.bounds.right << " " << block.bounds.bottom << "\n";
        for (int l = 0; l < block.lines.GetSize(); ++l)
            for (int s = block.lines[l]; s < block.lines.LineEnd(l); ++s) {
                const TEXTSEGMENT& g = block.segments[s];
                out << "line " << l << " segment " << s << ": start " << g.start << " rect " << g.left << " " << g.top
                    << " " << g.right << " " << g.bottom << " baseline " << g.baseline << " width " << g.width
                    << " gaps " << g.gapCount << " whites " << g.whiteCount << " flags " << g.flags << "\n";
            }
        return out.str();
    }
    std::unique_ptr<GdiDC> dc;
};

// Compares a dump with the expected file beside the text tests (SCV_UPDATE_EXPECTED=1 writes it instead).
inline void ExpectTextDump(const std::string& dump, const std::string& name) {
    ExpectDumpBeside(__FILE__, dump, name);
}
