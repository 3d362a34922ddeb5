// The reports of tuplets, ties and smart shapes: their tools, their end points, and the handle points that
// smart-shape reports own.

#include "Mensor/Graf/Drvr/Notation/MultiPointReports.h"

#include <gtest/gtest.h>

#include <memory>

TEST(MultiPointReportsTest, EachReportNamesTheToolThatEditsIt) {
    EXPECT_EQ(Tuplet_Object().GetToolID(), 33008);
    EXPECT_EQ(Tie_Object().GetToolID(), 33314);
}

TEST(MultiPointReportsTest, ATupletOfOneStaffAndATieWithItsCurve) {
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
    auto* copy = dynamic_cast<Tie_Object*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->points[2].x, 30);
    EXPECT_EQ(copy->endNoteId, 3);
    EXPECT_EQ(Tie_Object().points[3].x, 0);
}

TEST(MultiPointReportsTest, SmartShapeTypesNameTheirPaletteTools) {
    struct Case {
        int32_t type;
        int tool;
    };
    const Case cases[] = {{-1, 0},     {0, 33200},  {2, 33201},  {5, 33205},  {9, 33211},  {15, 33200},
                          {17, 33204}, {24, 0},     {25, 33206}, {26, 33217}, {28, 33215}, {29, 33218},
                          {30, 0},     {38, 33014}, {39, 33014}, {40, 0}};
    for (const Case& c : cases) {
        Entry_Att_Smartshape_Object shape;
        shape.shapeType = c.type;
        EXPECT_EQ(shape.GetToolID(), c.tool) << c.type;
    }
    EXPECT_EQ(Meas_Att_Smartshape_Object().shapeType, -1);
    EXPECT_EQ(Meas_Att_Smartshape_Object().GetToolID(), 0);
}

TEST(MultiPointReportsTest, ACloneKeepsItsOwnHandlePoints) {
    std::unique_ptr<Report_Object> clone;
    {
        auto shape = std::make_unique<Note_Att_Smartshape_Object>();
        shape->shapeType = 3;
        shape->startEntry = 9;
        shape->handlePoints.Append(EPOINT{5, 6});
        shape->handlePoints.Append(EPOINT{7, 8});
        clone = shape->Clone();
        // Destroyed through its smart-shape part.
        std::unique_ptr<Smartshape_Object> asShape(shape.release());
    }
    auto* copy = dynamic_cast<Note_Att_Smartshape_Object*>(clone.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->handlePoints.GetSize(), 2);
    EXPECT_EQ(copy->handlePoints[1].y, 8);
    EXPECT_EQ(copy->startEntry, 9);
    EXPECT_EQ(copy->GetToolID(), 33202);
}
