// The reports of tuplets, ties and smart shapes: their tools, their end points, and the handle points that
// smart-shape reports own.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/MultiPointReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"

#include <gtest/gtest.h>

#include <memory>

// Checks the report classes on values made by hand, with no score behind them. A report gives its
// tool number from its class or, for a smart shape, from the type key in kind.
// MultiPointReportLists takes copies of smart-shape reports and is searched with another report
// that serves as the key. Clone gives back a report of the same class that must outlive its
// source.
TEST(MultiPointReportsTest, EachReportNamesTheToolThatEditsIt) {
    EXPECT_EQ(Tuplet_Object().GetToolID(), 33008);
    EXPECT_EQ(Tie_Object().GetToolID(), 33314);
}

TEST(MultiPointReportsTest, ATupletOfOneStaffAndATieWithItsCurve) {
    // The one staff argument, 2, fills both startStaff and endStaff.
    Tuplet_Object tuplet(2, 40, 42, 1);
    EXPECT_EQ(tuplet.startStaff, 2);
    EXPECT_EQ(tuplet.endStaff, 2);
    EXPECT_EQ(tuplet.endEntry, 42);
    const EPOINT curve[4] = {{0, 0}, {10, 20}, {30, 20}, {40, 0}};
    NoteSpanKeys span;
    span.startEntry = 5;
    span.endEntry = 6;
    span.endNoteId = 3;
    Tie_Object tie(curve, span);
    auto clone = tie.Clone();
    // Clone hands the copy back through a base pointer, so the cast proves that the copy is a
    // whole Tie_Object with its curve and note keys.
    auto* copy = dynamic_cast<Tie_Object*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->points[2].x, 30);
    EXPECT_EQ(copy->endNoteId, 3);
    // A tie made without arguments must still have a set curve: its last point reads 0.
    EXPECT_EQ(Tie_Object().points[3].x, 0);
}

TEST(MultiPointReportsTest, SmartShapeTypesNameTheirPaletteTools) {
    struct Case {
        int32_t type;
        int tool;
    };
    // The tool can't be computed from the type. Type 5 gives 33205 but type 9 gives 33211, types 0
    // and 15 share 33200, and types without a tool, such as -1, 24, 30 and 40, give 0.
    const Case cases[] = {{-1, 0},     {0, 33200},  {2, 33201},  {5, 33205},  {9, 33211},  {15, 33200},
                          {17, 33204}, {24, 0},     {25, 33206}, {26, 33217}, {28, 33215}, {29, 33218},
                          {30, 0},     {38, 33014}, {39, 33014}, {40, 0}};
    for (const Case& c : cases) {
        Entry_Att_Smartshape_Object shape;
        shape.kind = SmartShapeTypeKey{c.type >= 0, c.type, 0};
        EXPECT_EQ(shape.GetToolID(), c.tool) << c.type;
    }
    EXPECT_EQ(Meas_Att_Smartshape_Object().kind.type, -1);
    EXPECT_EQ(Meas_Att_Smartshape_Object().GetToolID(), 0);
}

TEST(MultiPointReportsTest, AShapeWithoutAValidTypeKeepsItsRawTypeAndHasNoTool) {
    SmartShapeRecord shape;
    shape.shapeType = 3;
    // While TypeValid is off, the 3 is kept as the raw third member and the type is -1. Once the
    // flag is set, the same 3 becomes the type and the raw member is 0.
    EXPECT_EQ(GetSmartShapeTypeKey(shape), (SmartShapeTypeKey{false, -1, 3}));
    Meas_Att_Smartshape_Object report(GetSmartShapeTypeKey(shape), 7, 0, 1, 1, 2, 1, 4);
    EXPECT_EQ(report.GetToolID(), 0);
    shape.flags |= SmartShapeFlag::TypeValid;
    EXPECT_EQ(GetSmartShapeTypeKey(shape), (SmartShapeTypeKey{true, 3, 0}));
    // GetToolID reads kind at the time of the call, so a new key on an existing report changes its
    // tool from 0 to 33202.
    report.kind = GetSmartShapeTypeKey(shape);
    EXPECT_EQ(report.GetToolID(), 33202);
}

TEST(MultiPointReportsTest, TheLookUpFindsTheFirstPieceThatMatchesItsKey) {
    const SmartShapeTypeKey slur{true, 0, 0};
    MultiPointReportLists lists;
    // Shape 5: a first piece on system 1, a middle piece (centre 2) on system 2; shape 6 on system 2.
    lists.AppendSmartShape(Entry_Att_Smartshape_Object(slur, 5, 0, 1, 1, 1, 10, 1, 20));
    lists.AppendSmartShape(Entry_Att_Smartshape_Object(slur, 5, 2, 2, 1, 1, 10, 1, 20));
    lists.AppendSmartShape(Entry_Att_Smartshape_Object(slur, 6, 0, 2, -1, 1, 11, 1, 12));
    lists.entryShapes[0].reportId = 100;
    lists.entryShapes[1].reportId = 101;
    lists.entryShapes[2].reportId = 102;
    struct Case {
        int16_t shapeId, centerNum, system;
        int32_t found; // report id, 0 for none
    };
    // In a key, system -1 fits any system and centre 0 fits any centre. So {5, 0, 2} finds the
    // middle piece 101, and {5, 0, -1} finds 100 because it comes first in the list. Centre 3 fits
    // neither piece of shape 5.
    const Case cases[] = {{5, 0, 1, 100}, {5, 0, 2, 101}, {5, 2, -1, 101}, {5, 0, -1, 100},
                          {5, 3, -1, 0},  {6, 0, 1, 0},   {6, 0, 2, 102},  {7, 0, -1, 0}};
    for (const Case& c : cases) {
        const Entry_Att_Smartshape_Object key(slur, c.shapeId, c.centerNum, c.system, 0, 0, 0, 0, 0);
        const Entry_Att_Smartshape_Object* found = lists.FindSmartShapeReport(key);
        EXPECT_EQ(found ? found->reportId : 0, c.found) << c.shapeId << " " << c.centerNum << " " << c.system;
    }
    // Each class is looked up in its own list.
    EXPECT_EQ(lists.FindSmartShapeReport(Meas_Att_Smartshape_Object(slur, 5, 0, -1, 0, 0, 0, 0)), nullptr);
}

TEST(MultiPointReportsTest, ACloneKeepsItsOwnHandlePoints) {
    std::unique_ptr<Report_Object> clone;
    {
        SCVLIST<EPOINT> points;
        points.Append(EPOINT{5, 6});
        points.Append(EPOINT{7, 8});
        NoteSpanKeys span;
        span.startEntry = 9;
        auto shape =
            std::make_unique<Note_Att_Smartshape_Object>(SmartShapeTypeKey{true, 3, 0}, 4, 0, 1, -1, span, &points);
        // Changed after the report was built but before it is cloned. The 8 read below therefore
        // shows that the constructor copied the points.
        points[1].y = 99;
        // The source report and the points both end with this block, so a clone that shared their
        // storage would be left with dead memory.
        clone = shape->Clone();
        // Destroyed through its smart-shape part.
        std::unique_ptr<Smartshape_Object> asShape(shape.release());
    }
    auto* copy = dynamic_cast<Note_Att_Smartshape_Object*>(clone.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->hitPoints.GetSize(), 2);
    EXPECT_EQ(copy->hitPoints[1].y, 8);
    EXPECT_EQ(copy->direction, -1);
    EXPECT_EQ(copy->startEntry, 9);
    EXPECT_EQ(copy->GetToolID(), 33202);
}
