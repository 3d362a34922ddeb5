// The staff tool: the staff-style assignments of the drawn page are bands above their staves, stacked where they
// would overlap, selected by a click and deleted with their assignments; a staff added from the tool's button is
// one undo step with the layout it brings; the key signature tool sets a key over a range in one undo step.

#include "ToolTestHost.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/IMTracker.h"
#include "Mensor/Graf/Drvr/Notation/ReportObject.h"
#include "Mensor/Graf/Drvr/Notation/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Scv/Tools/KeySignatureDialog.h"
#include "Scv/Tools/KeySignatureTool.h"
#include "Scv/Tools/Staff/StaffToolUtil.h"
#include "Scv/Views/PageView.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace staff_tool_test {

// Runs the staff tool and the key signature command on a score of one staff and four measures,
// each with a whole note. For the staff-style tests the order is fixed: assign the styles, draw
// the page into the reports, build the overlay, then ask which style lies at a point. The overlay
// takes its places from the drawn frames, and the tests find a band by probing pixels upwards from
// a frame's top. The other tests count undo steps around one command and undo it again.
class StaffToolTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(4).Staff(1);
        for (int16_t m = 1; m <= 4; ++m)
            b.Layer(1, m, 0, {Note(WHOLE, {16})});
        ASSERT_EQ(LoadResourceLibrary(), 0);
        previous = GetHandleList();
        // The tool works on the global handle list, so the fixture lends its own list and
        // remembers the one that was set.
        SetHandleList(&handles);
        host->viewMode = ViewMode::Page;
        RespaceDocument();
    }
    void TearDown() override {
        ClearStaffStyleOverlay();
        // The fixture's list ends with the fixture, so the earlier pointer must be back before
        // that.
        SetHandleList(previous);
        ToolWindowTest::TearDown();
    }
    // The ID is free only until a style is saved under it, so each style is saved before the next
    // ID is asked for.
    static int16_t MakeStyle(const char16_t* name) {
        const int16_t id = StaffStyle::GetFreeId();
        StaffStyle style;
        style.SetName(name);
        EXPECT_TRUE(style.Save(id));
        return id;
    }
    static void Assign(int16_t style, int16_t first, int16_t last) {
        StaffStyleAssign assign;
        assign.style = style;
        // Both measures are included: the range starts at the beginning of the first and ends at
        // the end of the last. Assign(style, 2, 3) covers all of measures 2 and 3.
        assign.range = MeasPointRange{{first, 0}, {last, kEndOfMeasure}};
        ASSERT_GE(AppendStaffStyleAssign(1, assign), 0);
    }
    static RECT FrameOf(int16_t measure) {
        // The tracker is filled by the search, so the page must have been drawn before a frame is
        // asked for.
        IMTRACKER frame;
        EXPECT_GE(FindIMTReport(1, measure, &frame), 0);
        return ReportRectToWindow(frame.GetHiResRect());
    }

    SelectionHandleList handles;
    SelectionHandleList* previous = nullptr;
};

TEST_F(StaffToolTest, AnAssignmentIsABandAboveItsStaffAndAClickOnItDeletesIt) {
    const int16_t style = MakeStyle(u"Slashes");
    Assign(style, 2, 3);
    DrawPageOneIntoReports();
    BuildStaffStyleOverlay();
    ASSERT_TRUE(IsStaffStyleOverlayBuilt());
    // The band runs from measure 2's left edge to measure 3's right edge, above the staff.
    const RECT second = FrameOf(2), third = FrameOf(3);
    // Only x is used from this point, the middle of the band's whole width; its y of 0 is a
    // filler.
    const POINT inside{(second.left + third.right) / 2, 0};
    EXPECT_EQ(StaffStyleAtPoint(POINT{inside.x, second.top}), 0) << "the band stands above the staff";
    int16_t found = 0;
    int bandTop = 0;
    // The height of a band above the staff is not known here, so the loop climbs pixel by pixel
    // for at most 200 pixels. It stops at the first hit, which makes bandTop the lowest row of the
    // band, not its upper edge.
    for (int y = second.top; y > second.top - 200 && found == 0; --y)
        if ((found = StaffStyleAtPoint(POINT{inside.x, y})) != 0)
            bandTop = y;
    ASSERT_EQ(found, style);
    // The probes stand 4 pixels outside the band's ends, in a row known to hold the band, so a
    // miss can only come from x.
    EXPECT_EQ(StaffStyleAtPoint(POINT{second.left - 4, bandTop}), 0) << "measure 1 has no band";
    EXPECT_EQ(StaffStyleAtPoint(POINT{third.right + 4, bandTop}), 0) << "nor has measure 4";

    ASSERT_TRUE(SelectStaffStylesAtPoint(POINT{inside.x, bandTop}, false));
    EXPECT_EQ(FirstSelectedStaffStyle(), style);
    // Deleting works on the selection made by the click above. Afterwards both the assignment and
    // the selection must be gone.
    EXPECT_TRUE(DeleteSelectedStyleAssignments(kStylePartModeCurrent));
    EXPECT_EQ(CountStaffStyleAssigns(1), 0);
    EXPECT_FALSE(AnyStaffStyleSelected());
}

// A style that only changes the instrument has no band until the debug switch shows the bars of instrument changes.
TEST_F(StaffToolTest, InstrumentChangesShowTheirBarsOnlyWhenAsked) {
    const int16_t style = MakeStyle(u"Clarinet");
    StaffStyle change;
    ASSERT_TRUE(change.Load(style));
    // The mask marks the instrument as the one thing set here in this group, which is what leaves
    // the style without a bar.
    change.SetMask(kMask3, StyleMask3::Instrument);
    ASSERT_TRUE(change.Save(style));
    Assign(style, 2, 3);
    DrawPageOneIntoReports();
    BuildStaffStyleOverlay();
    const RECT second = FrameOf(2);
    // Returns the first style met going up near measure 2's left edge, or 0 after 200 empty
    // pixels.
    auto bandAbove = [&] {
        for (int y = second.top; y > second.top - 200; --y)
            if (const int16_t at = StaffStyleAtPoint(POINT{second.left + 4, y}); at != 0)
                return at;
        return int16_t{0};
    };
    EXPECT_FALSE(ShowStyleBars());
    EXPECT_EQ(bandAbove(), 0) << "an instrument change has no bar";
    // No call to build the overlay follows: the switch alone has to renew one that is already
    // built.
    SetShowStyleBars(true);
    EXPECT_EQ(bandAbove(), style) << "the built overlay is built again with the bar";
    // The switch outlives the test, so it is turned off again, which also checks the way back.
    SetShowStyleBars(false);
    EXPECT_EQ(bandAbove(), 0);
}

TEST_F(StaffToolTest, BandsThatWouldOverlapStackTheLaterHigher) {
    const int16_t first = MakeStyle(u"One"), second = MakeStyle(u"Two");
    Assign(first, 1, 2);
    Assign(second, 2, 3);
    DrawPageOneIntoReports();
    BuildStaffStyleOverlay();
    const RECT frame = FrameOf(2);
    // Measure 2 is the one measure that both assignments cover, 1 to 2 and 2 to 3, so both bands
    // cross this column.
    const int x = (frame.left + frame.right) / 2;
    int lowest = 0, highest = 0;
    // This climb does not stop at a hit: the first style met stays in lowest, and each later hit
    // overwrites highest, which ends as the topmost band.
    for (int y = frame.top; y > frame.top - 300; --y)
        if (const int16_t at = StaffStyleAtPoint(POINT{x, y}); at != 0) {
            if (lowest == 0)
                lowest = at;
            highest = at;
        }
    EXPECT_EQ(lowest, first);
    EXPECT_EQ(highest, second);
}

TEST_F(StaffToolTest, AStaffAddedAtTheEndIsOneUndoStep) {
    const uint32_t steps = GetLastUndoStepNumber();
    const int16_t staff = AddStavesCommand(1, -300, 0);
    ASSERT_NE(staff, 0);
    EXPECT_EQ(IULIST(kScoreIUList).GetSize(), 2);
    // Counting from the number before the command, exactly one step is added, even though the new
    // staff also changes the layout.
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1) << "the layout it brings is inside its step";
    ASSERT_TRUE(UndoToStep(steps + 1));
    EXPECT_EQ(IULIST(kScoreIUList).GetSize(), 1);
}

TEST_F(StaffToolTest, AKeyGoesFromItsMeasureToTheEndInOneStep) {
    const uint32_t steps = GetLastUndoStepNumber();
    // The key is applied inside an open transaction, so all changed measures end up in the single
    // step that is undone below.
    ASSERT_GT(StartEditTransaction(5128, false, 0, nullptr, nullptr), 0u);
    ApplyKeySignature(MakeKeyWord(0, 2), 3, 4, false, true, 0, 0, true);
    EndEditTransaction(true, true);
    // Measure 2 lies just before the range of 3 to 4 and must keep its key of 0.
    EXPECT_EQ(MSPEC(2).key, 0);
    EXPECT_EQ(MSPEC(3).key, 2);
    EXPECT_EQ(MSPEC(4).key, 2);
    ASSERT_TRUE(UndoToStep(steps + 1));
    EXPECT_EQ(MSPEC(3).key, 0);
}

} // namespace staff_tool_test
