// The measure tools' cursor: the side of the nearest staff-measure frame the pointer lies on, an entry under it
// inside the frame, nothing new for the same point twice, and none where a selection handle lies.

#include "ToolTestHost.h"

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Scv/Tools/MeasureCursor.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

// Moves a pointer over a drawn page of one staff and two measures and checks the code the measure
// cursor keeps for each point. The layout, the notes, the spacing and the drawing come in that
// order, since the frames asked for later are read from the reports the drawing leaves. Tracking
// stores its result outside the fixture, so each check tracks a point and then reads the last code
// back. That stored state, with the current report, is also what the reset and a change of tool
// are tested on.
class MeasureCursorTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        // Only measure 1 gets a note. Measure 2 stays empty, so a point in the middle of its frame
        // can give the plain inside code with no entry in the way.
        b.Layer(1, 1, 0, {Note(WHOLE, {32})});
        RespaceDocument();
        DrawPageOneIntoReports();
    }
    // Window pixels, the same units the pointer has, so points can be set off from a frame's edges
    // by plain arithmetic.
    static RECT FrameOf(int16_t measure) {
        return ReportRectToWindow(GetIMTReportAt(FindIMTReport(1, measure, nullptr))->frameRect);
    }
    // Returns the stored code, not a result of this call: when tracking ignores a point, the code
    // of the point before comes back.
    static int16_t Track(POINT p, bool checkItems = true) {
        TrackMeasureCursor(p, nullptr, checkItems, false);
        return GetLastMeasureCursor();
    }
};

TEST_F(MeasureCursorTest, TheCodeTellsTheSideOfTheNearestFrameAndAnEntryUnderThePointer) {
    const RECT second = FrameOf(2), first = FrameOf(1);
    const int middle = (second.top + second.bottom) / 2;
    EXPECT_EQ(Track(POINT{(second.left + second.right) / 2, middle}), FrameSide::Inside);
    IMTRACKER current;
    ASSERT_GE(GetCurrentIMTReport(&current), 0) << "the frame found is the current report";
    EXPECT_EQ(current.measure, 2);
    EXPECT_EQ(Track(POINT{(second.left + second.right) / 2, second.top - 30}), FrameSide::Above);
    EXPECT_EQ(Track(POINT{(second.left + second.right) / 2, second.bottom + 30}), FrameSide::Below);
    EXPECT_EQ(Track(POINT{first.left - 3, middle}), FrameSide::Left);
    // Three pixels right and thirty below lie outside on both axes, and one combined code tells
    // both sides.
    EXPECT_EQ(Track(POINT{second.right + 3, second.bottom + 30}), FrameSide::RightBelow);
    const ENTREPORT& whole = GetIMTReportAt(FindIMTReport(1, 1, nullptr))->entries.at(0);
    const RECT note = ReportRectToWindow(whole.notes[0].GetHiResRect());
    const POINT onNote{(note.left + note.right) / 2, (note.top + note.bottom) / 2};
    EXPECT_EQ(Track(onNote), MeasureCursor::kEntryInside);
    // The pointer moves one pixel because the same point again would be ignored and the entry code
    // would stay, whatever checkItems says.
    EXPECT_EQ(Track(POINT{onNote.x + 1, onNote.y}, false), FrameSide::Inside) << "entries only when asked";
    ResetMeasureCursor();
    EXPECT_LT(GetCurrentIMTReport(nullptr), 0);
}

TEST_F(MeasureCursorTest, TheSamePointTwiceAndAPointOnAHandleChangeNothing) {
    const RECT second = FrameOf(2);
    const POINT inside{(second.left + second.right) / 2, (second.top + second.bottom) / 2};
    EXPECT_EQ(Track(inside), FrameSide::Inside);
    // Emptied so that a cursor set by the next call would show.
    host->cursor = nullptr;
    Track(inside);
    EXPECT_EQ(host->cursor, nullptr) << "the same point again does nothing";
    SelectionHandleList handles;
    const int index = handles.AddHandle(0, 1, 1, 0, 0);
    ASSERT_GE(index, 0);
    const EPOINT page = WindowPointToReportUnits(POINT{second.left + 2, second.top - 20});
    handles.GetHandle(index)->SetPosition(page.x, page.y, 0, 0);
    // The point lies 20 pixels above the frame, so without the handle the code would turn from
    // inside to above.
    TrackMeasureCursor(POINT{second.left + 2, second.top - 20}, &handles, true, false);
    EXPECT_EQ(GetLastMeasureCursor(), FrameSide::Inside) << "a handle under the pointer keeps the last code";
    EXPECT_EQ(host->cursor, nullptr);
}

TEST_F(MeasureCursorTest, TheMeasureToolTracksThePointerAndGivesTheArrowBackWhenItLeaves) {
    ASSERT_TRUE(SelectToolByID(33005));
    const RECT first = FrameOf(1);
    const int middle = (first.top + first.bottom) / 2;
    // Here the tool gets the pointer as a window message, with the point packed into lParam,
    // instead of a direct call to the tracking function.
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(first.left - 3, middle));
    EXPECT_EQ(GetLastMeasureCursor(), FrameSide::Left);
    EXPECT_GE(GetCurrentIMTReport(nullptr), 0);
    ASSERT_TRUE(SelectToolByID(33000));
    EXPECT_LT(GetCurrentIMTReport(nullptr), 0) << "no current report once the tool is left";
}

} // namespace
