#include "Scv/Tools/ScoreViewToolAdapter.h"

#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Scv/Selection/BeatAttachment.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/StaffTool/StaffToolUtil.h"
#include "Scv/TextTool/TextTool.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/SelectionHandleDrawing.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<ToolOverlayPainter>& OverlayPainters() {
    static std::vector<ToolOverlayPainter> painters;
    return painters;
}
} // namespace

void RegisterToolOverlayPainter(ToolOverlayPainter painter) {
    std::vector<ToolOverlayPainter>& painters = OverlayPainters();
    if (painter && std::find(painters.begin(), painters.end(), painter) == painters.end())
        painters.push_back(painter);
}

bool ScoreViewToolAdapter::CanReceiveMessages() const {
    return GetCurrentTool().CanReceiveMessages(false, false);
}

bool ScoreViewToolAdapter::Send(int message, intptr_t value) {
    ScorvoTool& tool = GetCurrentTool();
    if (!tool.CanReceiveMessages(false, false))
        return false;
    switch (message) {
    case ScoreViewMessage::PageDrawBegin:
        return tool.OnPageDrawBegin(0);
    case ScoreViewMessage::PageDrawEnd:
        return tool.OnPageDrawEnd(0);
    case ScoreViewMessage::ViewScrolled:
        return tool.OnViewScrolled(value != 0);
    case ScoreViewMessage::Deactivate:
        return tool.Deactivate(static_cast<int>(value));
    case ScoreViewMessage::Activate:
        return tool.Activate(static_cast<int>(value));
    case ScoreViewMessage::HideSelection:
        return tool.OnHideSelection();
    case ScoreViewMessage::ShowSelection:
        return tool.OnShowSelection();
    case ScoreViewMessage::BeginViewUpdate:
        return tool.OnBeginViewUpdate(static_cast<int>(value));
    case ScoreViewMessage::EndViewUpdate:
        return tool.OnEndViewUpdate();
    case ScoreViewMessage::BeginRedraw:
        return tool.OnBeginRedraw();
    case ScoreViewMessage::EndOtherViewUpdate:
        return tool.Message61();
    case ScoreViewMessage::EndRedraw:
        return tool.OnEndRedraw();
    case ScoreViewMessage::DrawWithoutMargin:
        return tool.Message65();
    default:
        return false;
    }
}

void ScoreViewToolAdapter::PaintOverlays(GdiDC& memory) {
    PaintRegionHighlight(memory);
    DrawGuideOverlays(memory);
    PaintAttachmentLines(memory);
    PaintTextEditOverlay(memory);
    PaintStaffStyleBands(memory);
    const IMTReportTable& table = GetCurrentReportTable();
    DrawHandles(memory, table.DrawOrigin());
    PaintSimpleEntryOverlays(memory);
    for (const ToolOverlayPainter painter : OverlayPainters())
        painter(memory);
}
