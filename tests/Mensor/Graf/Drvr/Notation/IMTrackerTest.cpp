// The report of a staff-measure frame: its defaults, its tool, its highlight as the measure's selection, device
// positions at its own scale, signature boxes, and time positions inside frames that show part of a measure.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "Mensor/Output/GState.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Every field of two trackers, base included.
bool SameFields(const IMTRACKER& a, const IMTRACKER& b) {
    // The base's part is compared by IsSameReportedItem. The scales are compared exactly, which
    // suits the uses here: a clone or a reset stores values and does not calculate them.
    return a.IsSameReportedItem(b) && a.page == b.page && a.system == b.system && a.iuList == b.iuList &&
           a.slot == b.slot && a.specialStaff == b.specialStaff && a.staff == b.staff && a.measure == b.measure &&
           a.drawZoom == b.drawZoom && a.width == b.width && a.hScale == b.hScale && a.vScale == b.vScale &&
           a.staffTop == b.staffTop && a.left == b.left && a.sectionStart == b.sectionStart &&
           a.sectionEnd == b.sectionEnd && a.flags == b.flags && a.notationKind == b.notationKind &&
           std::memcmp(&a.frameRect, &b.frameRect, sizeof a.frameRect) == 0;
}

// Stands in for the window that shows the report. It logs the two selection calls as text in the
// order they arrive and ignores the other drawing calls.
class RegionDisplay : public ReportDisplay {
public:
    void HighlightHiResRect(const EHRECT&, int, const COLORREF*) override {}
    void RedrawReportTableDisplay(const EHRECT&) override {}
    void PlayReportTableObject(int32_t, bool, COLORREF, const EHRECT&) override {}
    void SelectStaffMeasure(uint16_t iuList, uint16_t staff, int16_t measure) override {
        calls.push_back("select " + std::to_string(iuList) + " " + std::to_string(staff) + " " +
                        std::to_string(measure));
    }
    void ClearStaffMeasureSelection() override { calls.push_back("clear"); }
    std::vector<std::string> calls;
};

} // namespace

class IMTrackerTest : public ScoreTest {
protected:
    // The zoom is set to 100 percent so that the device positions below start from a known scale.
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(2).Staff(1);
        GetGState().SetUniformScale(100, true, false);
    }
};

TEST_F(IMTrackerTest, ANewAndAResetTrackerAreAlike) {
    IMTRACKER fresh;
    EXPECT_EQ(fresh.notationKind, 1);
    EXPECT_EQ(fresh.hScale, 100.0f);
    EXPECT_EQ(fresh.vScale, 100.0f);
    EXPECT_TRUE(IsEmptyRect(fresh.frameRect));
    // These fields are moved away from their defaults, so that a clone or a reset that misses one
    // of them shows up in the comparison.
    IMTRACKER used;
    used.staff = 3;
    used.measure = 7;
    used.hScale = 50;
    used.reportId = 4;
    used.frameRect = EHRECT{0, 64, 64, 0};
    used.SetBoundsFromIntRect(EHRECT{0, 64, 64, 0});
    // The clone comes back as a pointer to the base class; the cast reaches the derived fields for
    // the comparison.
    std::unique_ptr<Report_Object> clone = used.Clone();
    EXPECT_TRUE(SameFields(*dynamic_cast<IMTRACKER*>(clone.get()), used));
    used.Reset();
    EXPECT_TRUE(SameFields(used, fresh));
}

TEST_F(IMTrackerTest, TheToolIsTheSelectionToolOnlyForASpecialStaff) {
    IMTRACKER tracker;
    // The values 2 and -1 show that the test is for exactly 1 and not for any nonzero value.
    for (int32_t special : {0, 1, 2, -1}) {
        tracker.specialStaff = special;
        EXPECT_EQ(tracker.GetToolID(), special == 1 ? 33000 : 33005) << special;
    }
}

TEST_F(IMTrackerTest, TheHighlightSelectsTheWholeStaffMeasure) {
    RegionDisplay display;
    // The display is a local object registered by address, so it has to be unregistered before the
    // test returns. The check in between is an EXPECT, which does not leave early.
    SetReportDisplay(&display);
    IMTRACKER tracker;
    tracker.iuList = 2;
    tracker.staff = 3;
    tracker.measure = 7;
    tracker.DrawHighlight(HighlightMode::Selected);
    tracker.DrawHighlight(HighlightMode::Unselected);
    // Selecting names the list, staff and measure of the tracker; unselecting clears the selection
    // without naming one.
    EXPECT_EQ(display.calls, (std::vector<std::string>{"select 2 3 7", "clear"}));
    SetReportDisplay(nullptr);
}

// At 100 percent three units make one device pixel here: the right edge at 288 + 576 = 864 lands
// on 288. The horizontal getters apply the frame's own 50 percent, which halves that to 144.
TEST_F(IMTrackerTest, DevicePositionsAtTheFramesOwnScale) {
    GState& g = GetGState();
    g.SetPageHeight(1000);
    IMTRACKER tracker;
    tracker.left = 288;
    tracker.width = 576;
    tracker.hScale = 50;
    tracker.topLine = 300;
    tracker.bottomLine = 204;
    tracker.staffTop = 300;
    tracker.vScale = 0;
    // The two sides are rounded separately, hence the tolerance of 1.
    EXPECT_NEAR(tracker.GetRightDeviceX(), tracker.RightToDeviceX() / 2, 1);
    EXPECT_EQ(tracker.RightToDeviceX(), 288);
    // 288 / 3 = 96 at full zoom, halved to 48 by the frame's scale.
    EXPECT_EQ(tracker.GetLeftDeviceX(), 48);
    EXPECT_EQ(tracker.GetCenterDeviceX(), (48 + 144) / 2);
    // The getters switch the shared zoom to the frame's scale while they calculate, so they must
    // restore it for whoever draws next.
    EXPECT_FLOAT_EQ(g.uniformZoom, 100) << "the zoom is put back";
    // With a scale of 0 the current zoom is used.
    EXPECT_EQ(tracker.GetTopLineDeviceY(), 1000 - 100);
    // Heights are measured upwards and device rows downwards, so the scaled value is taken from
    // the page height: 204 / 3 = 68, and 1000 - 68 = 932.
    EXPECT_EQ(tracker.GetBottomDeviceY(), 1000 - 68);
    EXPECT_EQ(tracker.GetStaffCenterDeviceY(), (2000 - 100 - 68) / 2);
    // The argument takes the place of the page height: 500 - 300 / 3 = 400.
    EXPECT_EQ(tracker.TopLineToDeviceY(500), 400);
}

TEST_F(IMTrackerTest, SignatureBoxesAndFrameRectangles) {
    IMTRACKER tracker;
    // The box holds left, width, bottom and height. The rectangle gets its right edge from 100 +
    // 40 and its top from 500 + 96, so top is greater than bottom.
    tracker.keySigRect = SignatureBox{100, 40, 500, 96};
    const EHRECT key = tracker.GetKeySigRect();
    EXPECT_EQ(key.left, 100);
    EXPECT_EQ(key.top, 596);
    EXPECT_EQ(key.right, 140);
    EXPECT_EQ(key.bottom, 500);
    // Values are rounded to the nearest whole, with halves away from zero: 96 / 64 = 1.5 gives 2,
    // -1.5 gives -2 and 31 / 64 gives 0. INT_MIN passes through unscaled.
    const EHRECT whole = ScaleRectFrom64ths(EHRECT{96, -96, INT_MIN, 31});
    EXPECT_EQ(whole.left, 2);
    EXPECT_EQ(whole.top, -2);
    EXPECT_EQ(whole.right, INT_MIN);
    EXPECT_EQ(whole.bottom, 0);
}

TEST_F(IMTrackerTest, TimePositionsOfWholeAndPartialFrames) {
    IMTRACKER tracker;
    tracker.staff = 1;
    tracker.measure = 1;
    tracker.drawZoom = 100;
    // A quarter note lasts 1024, so four of them make 4096. The positions tried below are the
    // first, second and fourth beats.
    EXPECT_EQ(tracker.GetSectionEndMDUR(), 4096) << "a 4/4 measure";
    EXPECT_EQ(tracker.GetSectionStartMDUR(), 0);
    for (int32_t position : {0, 1024, 3072})
        EXPECT_EQ(tracker.MDURToFrameX(position, true, 0), MeasureMDURToX(1, 1, position, 0, 0, 0)) << position;
    // A frame showing the measure from an offset: positions move left by the hidden part.
    MSPEC spec(1);
    const int32_t front = GetMeasureFrontSpace(spec);
    // The end is set first with the start still at 0, so the next line measures the position in a
    // frame from which nothing is hidden on the left.
    tracker.sectionEnd = static_cast<int16_t>(spec.measpace);
    const int32_t whole = tracker.MDURToFrameX(2048, true, 0);
    // The frame now starts 40 units beyond the measure's front space, so both the front space and
    // those 40 units are hidden.
    tracker.sectionStart = static_cast<int16_t>(front + 40);
    EXPECT_EQ(tracker.MDURToFrameX(2048, true, 0), whole - front - 40);
    EXPECT_GT(tracker.GetSectionStartMDUR(), 0);
    tracker.drawZoom = 200;
    // The zoom applies after the hidden part is taken off: a position 100 units into the frame
    // moves to 200 at 200 percent. Rounding may differ by 1.
    EXPECT_NEAR(tracker.MDURToFrameX(2048, true, 0), 2 * (whole - front - 40), 1);
}
