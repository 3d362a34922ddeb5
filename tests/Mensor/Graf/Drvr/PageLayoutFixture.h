#pragma once
// Scores built with the shared builder, laid out and drawn by the page driver onto a bitmap or a PDF page, the
// drawing recorded in a display list.

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/PageDraw.h"
#include "Mensor/Graf/Drvr/PageFormat.h"
#include "Mensor/Graf/Drvr/SpacingDriver.h"
#include "Mensor/Graf/Output/DisplayList.h"
#include "Mensor/Graf/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Graf/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

constexpr int16_t kTrebleClef = 0;
constexpr int16_t kAltoClef = 1;
constexpr int16_t kBassClef = 3;

// Staff names as plain strings.
class NameTable : public StaffNameSource {
public:
    std::u16string GetStaffName(int16_t staff, bool) override {
        auto it = names.find(staff);
        return it == names.end() ? std::u16string() : it->second;
    }
    std::map<int16_t, std::u16string> names;
};

class PageLayoutTest : public ScoreTest {
protected:
    // The room before and after a measure's music that documents usually give.
    void SetUp() override {
        ScoreTest::SetUp();
        SetDefaultMeasureFrontSpace(24);
        SetDefaultMeasureBackSpace(12);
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
