#include "Scv/Tools/InPlaceRedraw.h"

#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Graf/Drvr/Reports/StaffMeasureRedraw.h"
#include "Mensor/Graf/Output/DisplayList.h"
#include "Scv/ScoreViews.h"
#include "Scv/Tools/InPlaceUpdates.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolHost.h"

namespace {

// The kind of view update the current tool is told of.
constexpr int kInPlaceViewUpdate = 2;

void UpdateDocumentViews(LPARAM hint) {
    if (ToolHost* host = GetToolHost())
        host->UpdateScoreViews(hint);
}

// Marks hidden every drawn part of the staff-measure in the list (one for each system that shows it); false when it
// holds none.
bool HideStaffMeasureRanges(DISPLIST& list, int16_t staff, int16_t measure) {
    list.DeselectObject(0);
    bool any = false;
    for (int32_t i = 0; i < list.ObjectCount(); ++i) {
        const ObjInfo* object = list.Object(i);
        if (!object || object->kind != ObjectKind::StaffMeasure)
            continue;
        const auto* marker = dynamic_cast<const DLDATA_MARKER_OBJECT*>(list.Item(object->start));
        if (marker && marker->data.a == staff && marker->data.b == measure && list.SelectObject(object->id))
            any = true;
    }
    return any;
}

} // namespace

bool RedrawStaffMeasureInPlace(int16_t measure, int16_t staff) {
    DISPLIST& list = GetCurrentReportTable().displayList;
    ScvUpdater updater;
    if (!updater.IsValid() || FindIMTReport(staff, measure, nullptr) < 0 ||
        !HideStaffMeasureRanges(list, staff, measure)) {
        list.DeselectObject(0);
        UpdateDocumentViews(ViewUpdateHint::PaintNow);
        UpdateDocumentViews(ViewUpdateHint::OtherWindows);
        return false;
    }
    ScorvoTool& tool = GetCurrentTool();
    tool.SendBeginViewUpdate(kInPlaceViewUpdate);
    tool.SendBeginRedraw();
    // Only where the staff-measure was drawn, and where it is drawn now, reaches the window.
    if (updater.BeginCapture()) {
        list.PlayDisplayList(updater.GetZoom(), PlayMode::OnlySelected, false, 0, false);
        updater.EndCapture();
    }
    list.RemoveSelectedObjects();
    updater.BeginRepaint();
    const bool drawn = DrawStaffMeasureAgain(staff, measure);
    updater.EndRepaint(true);
    tool.SendEndRedraw();
    tool.SendEndViewUpdate();
    // A staff-measure that could not be drawn again left the list: the views draw the page anew.
    UpdateDocumentViews(drawn ? ViewUpdateHint::OtherWindows : ViewUpdateHint::PaintNow);
    return drawn;
}
