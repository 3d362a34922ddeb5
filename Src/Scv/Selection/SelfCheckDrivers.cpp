#include "Scv/Selection/SelfCheckDrivers.h"

#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Views/ScoreViews.h"

namespace {

constexpr int16_t kStaff = 1;
MeasureFillProc measureFill = nullptr;

} // namespace

bool SimulateExpressionToolClick(int16_t measure, int32_t key) {
    const int32_t index = FindIMTReport(kStaff, measure, nullptr);
    const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr;
    if (!report)
        return false;
    SelectToolByID(kCmdExpressionTool);
    TM_MOUSECLICK_DATA click;
    click.heldKey = key;
    // Across: the middle of the measure; down: its top staff line.
    const RECT drawn = ReportRectToWindow(report->GetHiResRect());
    click.x = (drawn.left + drawn.right) / 2;
    const auto top = static_cast<int32_t>(int64_t{report->topLine} * kHiResPerMVPU * report->vScale / 100);
    click.y = ReportRectToWindow(EHRECT{0, top, 1, top}).top;
    const bool answered = GetCurrentTool().OnMouseDown(&click);
    // The window drawn at once: the tool's pass over the drawn reports makes the new expression's handle.
    UpdateScoreViews(ViewUpdateHint::Layout);
    return answered;
}

void FillMeasureWithNotes(int32_t duration) {
    if (measureFill)
        measureFill(duration);
}

void RegisterMeasureFill(MeasureFillProc proc) {
    measureFill = proc;
}
