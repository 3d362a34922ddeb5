// The reports of pages, page-attached items, staff names and staff groups: their keys, their tools, their
// identity and their clones.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/PageReports.h"

#include <gtest/gtest.h>

#include <memory>

// The two lists are matched by index and the loop runs over the tools, so a new report needs its
// tool at the same place in the second list.
TEST(PageReportsTest, EachReportNamesTheToolThatEditsIt) {
    const std::unique_ptr<Report_Object> reports[] = {
        std::make_unique<Page_Object>(),           std::make_unique<Page_Att_Text_Object>(),
        std::make_unique<Page_Att_Ossia_Object>(), std::make_unique<StaffName_Object>(),
        std::make_unique<Group_Repeat_Object>(),   std::make_unique<Group_Name_Object>(),
        std::make_unique<Group_Bracket_Object>()};
    const int tools[] = {33018, 33015, 33073, 33001, 33012, 33001, 33001};
    for (size_t i = 0; i < std::size(tools); ++i) {
        EXPECT_EQ(reports[i]->GetToolID(), tools[i]) << i;
        // Recorded reports start with empty bounds.
        EXPECT_TRUE(IsEmptyRect(reports[i]->GetBounds())) << i;
        // Cloned through the base pointer: the copy must still be of the derived type to answer
        // with the same tool.
        EXPECT_EQ(reports[i]->Clone()->GetToolID(), tools[i]) << i;
    }
}

TEST(PageReportsTest, TwoPagesOfThePageViewAreToldApartByTheirRectangles) {
    Page_Object first(1, 0, 0, 100);
    Page_Object second(2, 40000, 0, 100);
    EXPECT_EQ(first.reportId, 48);
    // Page reports share the id 48, default-built ones included, so this id cannot tell two pages
    // apart.
    EXPECT_EQ(second.reportId, 48);
    EXPECT_EQ(Page_Object().reportId, 48);
    first.SetBoundsFromIntRect({0, 64 * 3000, 64 * 2000, 0});
    // The left edge is 64 times the xOrigin of 40000 given above, which puts this rectangle clear
    // of the first page's.
    second.SetBoundsFromIntRect({64 * 40000, 64 * 3000, 64 * 42000, 0});
    EXPECT_TRUE(first.IsNotSameReportedItem(second));
    auto clone = second.Clone();
    auto* copy = dynamic_cast<Page_Object*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsSameReportedItem(second));
    EXPECT_EQ(copy->page, 2);
    EXPECT_EQ(copy->xOrigin, 40000);
}

TEST(PageReportsTest, ATextOnEveryPageKeepsAssignmentPageZeroAndTheDrawnPage) {
    for (int16_t page = 1; page <= 2; ++page) {
        // The arguments are the page drawn, the page of the assignment, its value and the incident
        // index. Page 0 stays 0 in the report while the drawn page varies.
        const Page_Att_Text_Object text(page, 0, 7, 3);
        EXPECT_EQ(text.page, page);
        EXPECT_EQ(text.assignmentPage, 0);
        EXPECT_EQ(text.assignmentValue, 7);
        EXPECT_EQ(text.incidentIndex, 3);
        EXPECT_EQ(text.reportId, 0);
    }
    const Page_Att_Ossia_Object ossia(4, 2);
    EXPECT_EQ(ossia.page, 4);
    EXPECT_EQ(ossia.ossiaIndex, 2);
}

TEST(PageReportsTest, StaffNamesAreTheSameItemByTheirSystemAndStaff) {
    StaffName_Object name(3, 5);
    StaffName_Object moved(3, 5);
    moved.SetBoundsFromIntRect({0, 64, 64, 0});
    // Bounds and report id now differ from those of the other report, yet the two still compare
    // equal. A change of system or staff alone makes them unequal.
    moved.reportId = 9;
    EXPECT_TRUE(name == moved);
    EXPECT_FALSE(name == StaffName_Object(3, 6));
    EXPECT_FALSE(name == StaffName_Object(4, 5));
}

TEST(PageReportsTest, GroupReportsCarryTheGroupsStavesAndTheirOwnKeys) {
    const Group_Repeat_Object repeat(2, 6, 1, 12);
    EXPECT_EQ(repeat.firstStaff, 2);
    EXPECT_EQ(repeat.lastStaff, 6);
    EXPECT_EQ(repeat.kind, 1);
    EXPECT_EQ(repeat.measure, 12);
    const Group_Bracket_Object bracket(1, 4, 8, 9);
    auto clone = bracket.Clone();
    auto* copy = dynamic_cast<Group_Bracket_Object*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->lastStaff, 4);
    EXPECT_EQ(copy->values[0], 8);
    EXPECT_EQ(copy->values[1], 9);
    // Names and brackets share the tool 33001, so the type, not the tool, has to tell them apart.
    EXPECT_EQ(dynamic_cast<Group_Name_Object*>(clone.get()), nullptr);
}
