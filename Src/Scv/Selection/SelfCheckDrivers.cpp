#include "Scv/Selection/SelfCheckDrivers.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Notation/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObject.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryCaretEntry.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Views/ScoreViews.h"

namespace {

constexpr int32_t kWholeNote = 4096;
constexpr int16_t kStaff = 1, kMeasure = 1;
constexpr int kLayer = 0;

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
    SelectToolByID(kCmdSimpleEntryTool);
    const SimpleEntryPalette kept = GetSimpleEntryPalette();
    SelectSimpleTool(kCmdSimpleEighthRestTool, false, false, false, true);
    const int count = duration > 0 ? kWholeNote / duration : 0;
    for (int i = 0; i < count; ++i) {
        GFHOLD holder;
        TGRAF frame;
        frame.LoadFrame(kStaff, kMeasure, kLayer, {.holder = &holder});
        if (!InsertSimpleEntry(kStaff, kMeasure, frame, frame.GetEntryCount(), duration, false, false, false, false,
                               false, false, false))
            break;
        frame.SaveFrame(kStaff, kMeasure, kLayer, {.holder = &holder, .tieCheck = TGRAF::kCheckTies});
    }
    GetSimpleEntryPalette() = kept;
    UpdateScoreViews(ViewUpdateHint::Layout);
}
