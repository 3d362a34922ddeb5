#pragma once
// Drawing on a bitmap of the screen/printer context, and expected dumps kept beside the tests.

#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "support/CleanState.h"
#include "support/ExpectedDump.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

class DrawingTest : public CleanStateTest {
protected:
    // A bitmap of width x height pixels at the resolution, begun at the zoom, the page's lower-left corner at the
    // bitmap's lower-left corner.
    void Begin(int width, int height, int dpi = 96, float zoom = 100) {
        dc = GdiDC::CreateBitmap(width, height, dpi, dpi);
        ASSERT_TRUE(dc);
        GState& g = GetGState();
        g.SetOutputType(OutputType::Screen);
        ASSERT_TRUE(g.BeginDrawingOn(dc.get(), zoom, OutputType::Screen, 0));
        g.SetOrigin(0, 0);
        g.SetPageHeight(height);
        context = &ScreenPrinterContext();
    }
    void TearDown() override {
        if (dc && context && context->IsDrawing())
            GetGState().EndDrawing();
        CleanStateTest::TearDown();
    }
    // The page x and y of a device pixel's centre.
    bool IsInk(int x, int y) { return dc->GetPixel(x, y) != 0xFFFFFFu; }

    std::unique_ptr<GdiDC> dc;
    EGraphicsContextHardGDIplus* context = nullptr;
};

// Compares a dump with the expected file beside this test (SCV_UPDATE_EXPECTED=1 writes it instead).
inline void ExpectDump(const std::string& dump, const std::string& name) {
    ExpectDumpBeside(__FILE__, dump, name);
}
