#include "Scv/Tools/InPlaceRedraw.h"

#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Graf/Drvr/Reports/StaffMeasureRedraw.h"
#include "Mensor/Output/DisplayList.h"
#include "Scv/Tools/InPlaceUpdates.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <vector>

namespace {

// The kind of view update the current tool is told of.
constexpr int kInPlaceViewUpdate = 2;

void UpdateDocumentViews(LPARAM hint) {
    if (ToolHost* host = GetToolHost())
        host->UpdateScoreViews(hint);
}

// Marks hidden every drawn part of the staff-measures in the list (one for each system that shows one); the staves
// of those it holds.
std::vector<int16_t> HideStaffMeasureRanges(DISPLIST& list, const std::vector<int16_t>& staves, int16_t measure) {
    list.DeselectObject(0);
    std::vector<int16_t> hidden;
    for (int32_t i = 0; i < list.ObjectCount(); ++i) {
        const ObjInfo* object = list.Object(i);
        if (!object || object->kind != ObjectKind::StaffMeasure)
            continue;
        const auto* marker = dynamic_cast<const DLDATA_MARKER_OBJECT*>(list.Item(object->start));
        const int16_t staff = marker ? marker->data.a : 0;
        if (marker && marker->data.b == measure && std::find(staves.begin(), staves.end(), staff) != staves.end() &&
            list.SelectObject(object->id) && std::find(hidden.begin(), hidden.end(), staff) == hidden.end())
            hidden.push_back(staff);
    }
    return hidden;
}

// The staves of the table's reports of the measure, each once.
std::vector<int16_t> StavesShownInMeasure(int16_t measure) {
    std::vector<int16_t> staves;
    for (const IMTREPORT& report : GetCurrentReportTable().reports)
        if (report.slot != 0 && report.measure == measure &&
            std::find(staves.begin(), staves.end(), static_cast<int16_t>(report.staff)) == staves.end())
            staves.push_back(static_cast<int16_t>(report.staff));
    return staves;
}

// The old drawings of the staff-measures leave the list, the staff-measures are drawn again where they were, and
// only where they were and where they are now reaches the window. False, with the views updated with the hint,
// when the table shows none of them or the view has no copy.
bool RedrawInPlace(int16_t measure, const std::vector<int16_t>& staves, LPARAM fallbackHint) {
    DISPLIST& list = GetCurrentReportTable().displayList;
    ScvUpdater updater;
    const std::vector<int16_t> hidden =
        updater.IsValid() ? HideStaffMeasureRanges(list, staves, measure) : std::vector<int16_t>{};
    if (hidden.empty()) {
        list.DeselectObject(0);
        UpdateDocumentViews(fallbackHint);
        UpdateDocumentViews(ViewUpdateHint::OtherWindows);
        return false;
    }
    ScorvoTool& tool = GetCurrentTool();
    tool.SendBeginViewUpdate(kInPlaceViewUpdate);
    tool.SendBeginRedraw();
    if (updater.BeginCapture()) {
        list.PlayDisplayList(updater.GetZoom(), PlayMode::OnlySelected);
        updater.EndCapture();
    }
    list.RemoveSelectedObjects();
    updater.BeginRepaint();
    bool drawn = true;
    for (int16_t staff : hidden)
        drawn = DrawStaffMeasureAgain(staff, measure) && drawn;
    updater.EndRepaint(true);
    tool.SendEndRedraw();
    tool.SendEndViewUpdate();
    // A staff-measure that could not be drawn again left the list: the views draw the page anew.
    UpdateDocumentViews(drawn ? ViewUpdateHint::OtherWindows : ViewUpdateHint::PaintNow);
    return drawn;
}

} // namespace

bool RedrawStaffMeasureInPlace(int16_t measure, int16_t staff) {
    const bool shown = FindIMTReport(staff, measure, nullptr) >= 0;
    return RedrawInPlace(measure, shown ? std::vector<int16_t>{staff} : std::vector<int16_t>{},
                         ViewUpdateHint::PaintNow);
}

bool RedrawMeasureInPlace(int16_t measure) {
    return RedrawInPlace(measure, StavesShownInMeasure(measure), ViewUpdateHint::Layout);
}
