#pragma once
// The reports of items that belong to a whole page, to a staff as a line of its system, or to a group of staves:
// the page shown in the page view, page-attached texts and ossia frames, staff names, and the names, brackets and
// repeat barlines of staff groups.

#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Util/CommandIds.h"

#include <cstdint>

// A page of the page view and where it lies in the view.
class Page_Object : public ReportClone<Page_Object, Report_Object> {
public:
    Page_Object() { reportId = ArrangedPage::kKind; }
    Page_Object(int16_t page, int32_t xOrigin, int32_t yOrigin, float scale)
        : page(page), xOrigin(xOrigin), yOrigin(yOrigin), scale(scale) {
        reportId = ArrangedPage::kKind;
    }
    int GetToolID() const override { return kCmdPageLayoutTool; }

    int16_t page = 0;
    // The page's lower-left corner in the view (MVPU, y upward) and its scale in percent.
    int32_t xOrigin = 0;
    int32_t yOrigin = 0;
    float scale = 100;
};

// A text block assigned to one page or to every page.
class Page_Att_Text_Object : public ReportClone<Page_Att_Text_Object, Page_Attached_Report_Obj> {
public:
    Page_Att_Text_Object() = default;
    Page_Att_Text_Object(int16_t page, int16_t assignmentPage, int16_t assignmentValue, int16_t incidentIndex)
        : assignmentPage(assignmentPage), assignmentValue(assignmentValue), incidentIndex(incidentIndex) {
        this->page = page;
    }
    int GetToolID() const override { return kCmdTextTool; }

    // 0 for a text block assigned to every page.
    int16_t assignmentPage = 0;
    int16_t assignmentValue = 0;
    // The number of the assignment.
    int16_t incidentIndex = 0;
};

class Page_Att_Ossia_Object : public ReportClone<Page_Att_Ossia_Object, Page_Attached_Report_Obj> {
public:
    Page_Att_Ossia_Object() = default;
    Page_Att_Ossia_Object(int16_t page, int16_t ossiaIndex) : ossiaIndex(ossiaIndex) { this->page = page; }
    int GetToolID() const override { return kCmdOssiaTool; }

    // The number of the page's ossia assignment.
    int16_t ossiaIndex = 0;
};

class StaffName_Object : public ReportClone<StaffName_Object, Report_Object> {
public:
    StaffName_Object() = default;
    StaffName_Object(int16_t system, int16_t staff) : system(system), staff(staff) {}
    int GetToolID() const override { return kCmdStaffTool; }
    // The name of one staff in one system.
    bool operator==(const StaffName_Object& o) const { return system == o.system && staff == o.staff; }

    int16_t system = 0;
    int16_t staff = 0;
};

// One of the two repeat barlines drawn across a staff group.
class Group_Repeat_Object : public ReportClone<Group_Repeat_Object, Multi_Inst_Attached_Report_Obj> {
public:
    Group_Repeat_Object() = default;
    Group_Repeat_Object(int16_t firstStaff, int16_t lastStaff, int32_t kind, int16_t measure)
        : kind(kind), measure(measure) {
        this->firstStaff = firstStaff;
        this->lastStaff = lastStaff;
    }
    int GetToolID() const override { return kCmdRepeatTool; }

    int32_t kind = 0;
    int16_t measure = 0;
};

// The keys of a staff group's name and bracket: the group's staves and two values of the group drawing.
template <typename Report> class GroupReport : public ReportClone<Report, Multi_Inst_Attached_Report_Obj> {
public:
    GroupReport() = default;
    GroupReport(int16_t firstStaff, int16_t lastStaff, int16_t first, int16_t second) : values{first, second} {
        this->firstStaff = firstStaff;
        this->lastStaff = lastStaff;
    }
    int GetToolID() const override { return kCmdStaffTool; }

    int16_t values[2] = {};
};

class Group_Name_Object : public GroupReport<Group_Name_Object> {
public:
    using GroupReport::GroupReport;
};
class Group_Bracket_Object : public GroupReport<Group_Bracket_Object> {
public:
    using GroupReport::GroupReport;
};
