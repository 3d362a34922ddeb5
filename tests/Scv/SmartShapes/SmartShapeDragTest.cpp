// Drags of the smart-shape tool on a drawn page: a hairpin's opening, a line's end, the segment of a line; each is
// one undo step, and a press released without a move stores nothing.

#include "Tools/ToolTestHost.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/DrawnSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Scv/SmartShapes/SmartShapeHandles.h"
#include "Scv/SmartShapes/SmartShapeTrackers.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace smart_shape_drag_test {

// Each test draws the page, opens one shape for editing in the context, and then runs a whole drag
// from a press to its release. The drawing has to come first, because the geometry, the system
// number and the measure reports the tests read are all taken from the drawn page.
class SmartShapeDragTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(3).Staff(1);
        for (int16_t m = 1; m <= 3; ++m)
            b.Layer(1, m, 0, std::vector<EntrySpec>(4, Note(QUARTER, {32})));
        // The measures get their widths here, before anything is drawn; the two line drags aim at
        // fractions of these widths.
        RespaceDocument();
        ASSERT_EQ(LoadResourceLibrary(), 0);
        // The global handle list is pointed at the fixture's own member, so TearDown must put the
        // old pointer back before the fixture is destroyed, or the global would be left dangling.
        previous = GetHandleList();
        SetHandleList(&handles);
    }
    void TearDown() override {
        SetHandleList(previous);
        ToolWindowTest::TearDown();
    }
    // A measure-attached shape of the type from the start of measure 1 to the start of measure 2, drawn, and opened
    // for editing with the handle.
    int16_t OpenNewShape(int16_t type, int32_t handle) {
        // EXPECT is used here rather than ASSERT because the function returns a value, and gtest's
        // fatal assertions only compile in functions returning void.
        SmartShape shape;
        shape.InitForType(type, 0);
        shape.startTerm.staff = shape.endTerm.staff = 1;
        shape.startTerm.measure = 1;
        shape.endTerm.measure = 2;
        const int16_t id = shape.CreateNew();
        EXPECT_GT(id, 0);
        DrawPageOneIntoReports();
        EXPECT_TRUE(context.OpenShape(id, 0, GetDrawnSystemNumber(0), handle));
        return id;
    }
    // Presses at the point, moves by (dx, dy) pixels and lets go; the drag's answer.
    bool Drag(POINT at, int dx, int dy, int32_t handle) {
        // The moves and the button's release are posted before DragHandle is called, so the drag
        // finds its whole input waiting and can end without anyone at the mouse. With a zero
        // offset only the release is queued, which is how a press without a move is played.
        if (dx != 0 || dy != 0)
            Move(at.x + dx, at.y + dy);
        PostMessageW(host->view, WM_LBUTTONUP, 0, MAKELPARAM(at.x + dx, at.y + dy));
        SELECTIONS pressed;
        // The Hairpin class is passed for the line shapes too; between the tests only the shape's
        // id, the handle number and the system vary.
        SetSmartShapeHandleFields(pressed,
                                  SmartShapeHandleFields{context.current.shapeId, SmartShapeHandleClass::Hairpin,
                                                         static_cast<int16_t>(handle), 0,
                                                         context.current.drawnSystem.system, 1, 0, 0});
        const bool moved = DragHandle(context, at, false, false, pressed);
        // Handles the messages still queued after the drag, so that none is left over for a later
        // step.
        Pump();
        return moved;
    }

    SmartShapeEditContext context;
    SelectionHandleList handles;
    SelectionHandleList* previous = nullptr;
};

// The opening is spread evenly about the hairpin's axis, so moving one side by d widens the whole
// by 2d. The pointer goes up 5 pixels, and both points are converted to report units, which keeps
// the expected value independent of the zoom.
TEST_F(SmartShapeDragTest, DraggingAHairpinOpeningChangesItByTwiceTheMoveInOneUndoStep) {
    const int16_t id = OpenNewShape(SmartShapeType::Crescendo, SmartShapeHandleNumber::OpeningRight);
    std::unique_ptr<SSDRAWCONTEXT> drawContext;
    SmartShapeSegmentPoints geometry;
    ASSERT_TRUE(ResolveEditedGeometry(context.current, drawContext, geometry));
    const POINT at = ReportPointToWindow(geometry.end.x, geometry.end.y);
    const EPOINT from = WindowPointToReportUnits(at), to = WindowPointToReportUnits(POINT{at.x, at.y - 5});
    // Counted after the shape was created and opened, so the difference below is the drag's alone.
    const uint32_t steps = GetLastUndoStepNumber();

    ASSERT_TRUE(Drag(at, 0, -5, SmartShapeHandleNumber::OpeningRight));
    SmartShape stored;
    ASSERT_TRUE(stored.Load(id));
    EXPECT_EQ(stored.singleCtlAdj.y1, geometry.ctl[1] + 2 * (to.y - from.y));
    EXPECT_NE(stored.singleCtlAdj.ctlFlags & SmartShapeAdjFlag::Active, 0);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    // Undoing the one step must take back the whole adjustment, its Active flag included, while
    // the shape itself stays loadable.
    UndoStep();
    ASSERT_TRUE(stored.Load(id));
    EXPECT_EQ(stored.singleCtlAdj.ctlFlags & SmartShapeAdjFlag::Active, 0);
}

TEST_F(SmartShapeDragTest, APressOnAnEndReleasedWithoutAMoveStoresNothing) {
    const int16_t id = OpenNewShape(SmartShapeType::SolidLine, SmartShapeHandleNumber::EndEnd);
    SmartShape before;
    ASSERT_TRUE(before.Load(id));
    std::unique_ptr<SSDRAWCONTEXT> drawContext;
    SmartShapeSegmentPoints geometry;
    ASSERT_TRUE(ResolveEditedGeometry(context.current, drawContext, geometry));
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_FALSE(Drag(ReportPointToWindow(geometry.end.x, geometry.end.y), 0, 0, SmartShapeHandleNumber::EndEnd));
    SmartShape after;
    ASSERT_TRUE(after.Load(id));
    // The whole record is compared, so a rewritten anchor or adjustment would show even if the
    // undo count had stayed the same.
    EXPECT_TRUE(after.Equals(before));
    EXPECT_EQ(GetLastUndoStepNumber(), steps);
}

TEST_F(SmartShapeDragTest, DraggingALinesEndReanchorsItToTheMeasureUnderThePointer) {
    const int16_t id = OpenNewShape(SmartShapeType::SolidLine, SmartShapeHandleNumber::EndEnd);
    IMTRACKER third;
    // The measure's place comes from the reports of the drawn page, so this lookup has to follow
    // OpenNewShape.
    ASSERT_GE(FindIMTReport(1, 3, &third), 0);
    std::unique_ptr<SSDRAWCONTEXT> drawContext;
    SmartShapeSegmentPoints geometry;
    ASSERT_TRUE(ResolveEditedGeometry(context.current, drawContext, geometry));
    const POINT at = ReportPointToWindow(geometry.end.x, geometry.end.y);
    // The middle of measure 3 lies well clear of both barlines, so rounding between pixels and
    // report units can't change the measure that is hit.
    const POINT target = ReportPointToWindow(third.left + third.width / 2, geometry.end.y);
    ASSERT_TRUE(Drag(at, target.x - at.x, 0, SmartShapeHandleNumber::EndEnd));
    SmartShape stored;
    ASSERT_TRUE(stored.Load(id));
    EXPECT_EQ(stored.endTerm.measure, 3);
    EXPECT_EQ(stored.startTerm.measure, 1);
    SmartShapeMeasMark mark;
    EXPECT_GE(SmartShapeMeasMark::Find(id, 3, mark), 0) << "the lengthened shape is marked in its new measure";
}

TEST_F(SmartShapeDragTest, DraggingTheSegmentHandleMovesBothEndsOfALine) {
    const int16_t id = OpenNewShape(SmartShapeType::SolidLine, SmartShapeHandleNumber::Main);
    IMTRACKER second;
    ASSERT_GE(FindIMTReport(1, 2, &second), 0);
    std::unique_ptr<SSDRAWCONTEXT> drawContext;
    SmartShapeSegmentPoints geometry;
    ASSERT_TRUE(ResolveEditedGeometry(context.current, drawContext, geometry));
    const POINT at = ReportPointToWindow(geometry.start.x, geometry.start.y);
    // The press is at the start of measure 1, so a target a quarter into measure 2 moves the line
    // by the width of measure 1 plus that quarter.
    const POINT target = ReportPointToWindow(second.left + second.width / 4, geometry.start.y);
    ASSERT_TRUE(Drag(at, target.x - at.x, 0, SmartShapeHandleNumber::Main));
    SmartShape stored;
    ASSERT_TRUE(stored.Load(id));
    // Moved by a measure and a quarter of one: the start into measure 2, the end (at measure 2's start) into 3.
    EXPECT_EQ(+stored.startTerm.measure, 2);
    // A position above 0 shows that the start kept the quarter-measure offset and did not snap to
    // the barline. The unary plus hands the macro a plain value instead of a reference to the
    // field.
    EXPECT_GT(+stored.startTerm.entryOrPos, 0);
    EXPECT_EQ(+stored.endTerm.measure, 3);
}

} // namespace smart_shape_drag_test
