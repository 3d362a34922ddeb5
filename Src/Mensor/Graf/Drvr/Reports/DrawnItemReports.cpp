/*
 * Turns the plain records of drawn texts, ossias, group names and group brackets into report
 * objects, and finds the current report for an item held in a hit list. The ReportOf functions
 * each build one report from a record's keys and bounds. FindLiveReport asks for a stored report
 * first, then picks a record list by the wanted report's type and rebuilds reports from it with
 * those same functions until the keys agree.
 */
#include "Mensor/Graf/Drvr/Reports/DrawnItemReports.h"

#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicGroup.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"

namespace {

// Takes the report by value and returns its own type, so callers keep the concrete class. The
// marker's bits go into the signed reportId; measure items and page texts pass 0.
template <typename Report> Report WithBounds(Report report, const RECT& bounds, uint32_t marker) {
    report.SetBoundsFromIntRect(bounds);
    report.reportId = static_cast<int32_t>(marker);
    return report;
}

// A copy of the report made from the first record whose report is the same item, null when none is.
template <typename Records, typename Make, typename Same>
std::unique_ptr<Report_Object> FindMade(const Records& records, Make make, Same same) {
    // Each record becomes a temporary report before the comparison, so same sees only report
    // fields. The first match wins, and the clone outlives the temporary.
    for (const auto& record : records)
        if (const auto report = make(record); same(report))
            return report.Clone();
    return nullptr;
}

} // namespace

Meas_Att_Text_Object ReportOfMeasureText(const MeasureTextReport& drawn) {
    return WithBounds(Meas_Att_Text_Object(drawn.staff, drawn.measure, drawn.index), drawn.bounds, 0);
}

Meas_Att_Ossia_Object ReportOfMeasureOssia(const MeasureOssiaReport& drawn) {
    return WithBounds(Meas_Att_Ossia_Object(drawn.staff, drawn.measure, drawn.index), drawn.bounds, 0);
}

Page_Att_Text_Object ReportOfPageText(const PageTextReport& drawn, int16_t page) {
    return WithBounds(Page_Att_Text_Object(page, drawn.page, drawn.cmper, drawn.incident), drawn.bounds, 0);
}

Page_Att_Ossia_Object ReportOfPageOssia(const PageOssiaReport& drawn) {
    return WithBounds(Page_Att_Ossia_Object(drawn.page, drawn.index), drawn.bounds, drawn.marker);
}

Group_Name_Object ReportOfGroupName(const GroupNameReport& drawn) {
    return WithBounds(Group_Name_Object(drawn.startInst, drawn.endInst, drawn.group, drawn.system), drawn.bounds,
                      drawn.marker);
}

Group_Bracket_Object ReportOfGroupBracket(const GroupBracketReport& drawn) {
    return WithBounds(Group_Bracket_Object(drawn.startInst, drawn.endInst, drawn.group, drawn.system), drawn.bounds,
                      drawn.marker);
}

std::unique_ptr<Report_Object> FindLiveReport(const HitList_Item& item) {
    if (const Report_Object* stored = FindStoredReport(item))
        return stored->Clone();
    // If this is null, each dynamic_cast below yields null too and the function ends with a null
    // result.
    const Report_Object* wanted = item.report.get();
    const IMTReportTable& table = GetCurrentReportTable();
    if (const auto* text = dynamic_cast<const Meas_Att_Text_Object*>(wanted))
        return FindMade(table.measureTexts, ReportOfMeasureText, [text](const Meas_Att_Text_Object& r) {
            return r.staff == text->staff && r.measure == text->measure && r.textIndex == text->textIndex;
        });
    if (const auto* ossia = dynamic_cast<const Meas_Att_Ossia_Object*>(wanted))
        return FindMade(table.measureOssias, ReportOfMeasureOssia, [ossia](const Meas_Att_Ossia_Object& r) {
            return r.staff == ossia->staff && r.measure == ossia->measure && r.ossiaIndex == ossia->ossiaIndex;
        });
    // The report also needs the page being drawn, which the record is not asked for, so the lambda
    // adds table.page.
    if (const auto* text = dynamic_cast<const Page_Att_Text_Object*>(wanted))
        return FindMade(
            table.pageTexts, [&table](const PageTextReport& r) { return ReportOfPageText(r, table.page); },
            [text](const Page_Att_Text_Object& r) {
                return r.assignmentPage == text->assignmentPage && r.assignmentValue == text->assignmentValue &&
                       r.incidentIndex == text->incidentIndex;
            });
    if (const auto* ossia = dynamic_cast<const Page_Att_Ossia_Object*>(wanted))
        return FindMade(table.pageOssias, ReportOfPageOssia, [ossia](const Page_Att_Ossia_Object& r) {
            return r.page == ossia->page && r.ossiaIndex == ossia->ossiaIndex;
        });
    // One generic comparison serves names and brackets. The cast target comes from the type of r,
    // so a name never matches a bracket of the same staves; the staff range and both values must
    // agree.
    auto sameGroup = [wanted](const auto& r) {
        const auto* group = dynamic_cast<const std::remove_cvref_t<decltype(r)>*>(wanted);
        return group && r.firstStaff == group->firstStaff && r.lastStaff == group->lastStaff &&
               r.values[0] == group->values[0] && r.values[1] == group->values[1];
    };
    // Graphics are not rebuilt from records: the table's group is searched by Id and Key1, and a
    // missing group or graphic gives null.
    if (const auto* graphic = dynamic_cast<const XGraphic*>(wanted)) {
        GraphicGroup* group = table.GetGraphicGroup();
        XGraphic* live = group ? group->Find(graphic->Id(), graphic->Key1()) : nullptr;
        return live ? live->HitReport() : nullptr;
    }
    if (dynamic_cast<const Group_Name_Object*>(wanted))
        return FindMade(table.groupNames, ReportOfGroupName, sameGroup);
    if (dynamic_cast<const Group_Bracket_Object*>(wanted))
        return FindMade(table.groupBrackets, ReportOfGroupBracket, sameGroup);
    return nullptr;
}
