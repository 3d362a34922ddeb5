#include "Scv/Expressions/ExpressionInPlace.h"

#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DisplayList.h"
#include "Scv/Expressions/ExpressionCreation.h"
#include "Scv/Expressions/ExpressionHandles.h"
#include "Scv/Expressions/ExpressionToolHelpers.h"
#include "Scv/Tools/InPlaceUpdates.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"

#include <deque>
#include <vector>

namespace {

// Selects the present drawing of the measure's assignment at the index in the list, on whichever staff it stands.
void SelectExpressionDrawings(DISPLIST& list, int16_t measure, int16_t index) {
    for (const IMTREPORT& frame : GetCurrentReportTable().reports)
        if (frame.measure == measure)
            for (const Expression_Object& report : frame.attached.expressions)
                if (report.incidentIndex == index && report.reportId != 0)
                    list.SelectObject(static_cast<uint32_t>(report.reportId));
}

// The records drawn in one update. The views are drawn again instead when the view has no copy or one of them
// could not be drawn on the page.
bool DrawInOneUpdate(const std::vector<OnScoreShapeStuff*>& records) {
    if (records.empty())
        return true;
    DISPLIST& list = GetCurrentReportTable().displayList;
    bool drawn = false;
    {
        ScvUpdater updater;
        if (updater.IsValid() && list.ItemCount() > 0) {
            list.DeselectObject(0);
            for (const OnScoreShapeStuff* record : records)
                SelectExpressionDrawings(list, record->measure, record->index);
            if (updater.BeginCapture()) {
                list.PlayDisplayList(updater.GetZoom(), PlayMode::OnlySelected);
                updater.EndCapture();
            }
            list.RemoveSelectedObjects();
            updater.BeginRepaint();
            drawn = true;
            for (OnScoreShapeStuff* record : records) {
                record->reportId = MeasureExpressionsOutsidePageView(record->measure, record->index, &record->path);
                drawn = record->reportId != 0 && drawn;
            }
            updater.EndRepaint(true);
        }
    }
    if (!drawn) {
        RedrawScoreViewsNow();
        return false;
    }
    if (ToolHost* host = GetToolHost())
        host->UpdateScoreViews(ViewUpdateHint::OtherWindows);
    return true;
}

bool DrawInOneUpdate(std::deque<OnScoreShapeStuff>& records) {
    std::vector<OnScoreShapeStuff*> pointers;
    for (OnScoreShapeStuff& record : records)
        pointers.push_back(&record);
    return DrawInOneUpdate(pointers);
}

} // namespace

bool DrawExpressionInPlace(OnScoreShapeStuff& record) {
    return DrawInOneUpdate(std::vector<OnScoreShapeStuff*>{&record});
}

bool DrawSelectedExpressions() {
    SelectionHandleList* list = GetHandleList();
    std::deque<OnScoreShapeStuff> records;
    for (SELECTIONS* h = list ? list->NextSelectedHandle(nullptr) : nullptr; h; h = list->NextSelectedHandle(h))
        if (IsExpressionHandle(*h))
            records.emplace_back(*h);
    return DrawInOneUpdate(records);
}

bool DrawNewExpression(const NewExpressionKey& key) {
    // A member of a staff group is drawn with the whole group, from the measure's first assignment on.
    std::deque<OnScoreShapeStuff> records;
    ScoreExpressionRecord record;
    for (int i = 0; LoadMeasureExpression(key.measure, i, record); ++i)
        if (key.group > 0 ? record.staffGroup == key.group : i == key.index)
            records.emplace_back(key.measure, static_cast<int16_t>(i));
    return DrawInOneUpdate(records);
}
