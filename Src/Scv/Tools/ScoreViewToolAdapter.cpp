/*
 * Carries page view events to whichever tool is current and paints what lies over the page. Send
 * asks the tool's CanReceiveMessages first, then maps the message to one method and hands back its
 * answer. PaintOverlays works in a fixed sequence, taking registered painters from one
 * process-wide list that RegisterToolOverlayPainter keeps sorted by place.
 */
#include "Scv/Tools/ScoreViewToolAdapter.h"

#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/SelectionHandleDrawing.h"

#include <algorithm>
#include <vector>

namespace {
struct PlacedPainter {
    OverlayPlace place;
    ToolOverlayPainter painter;
};
// A local static is built on the first call, so a registration object in another source file can
// add its painter during static initialisation, whatever order the files are initialised in.
std::vector<PlacedPainter>& OverlayPainters() {
    static std::vector<PlacedPainter> painters;
    return painters;
}
void PaintPlaced(GdiDC& memory, bool overHandles) {
    // SimpleEntryMarks is the dividing place: with overHandles false the places before it paint,
    // with true that place and those after it, so the two passes together run each painter once.
    // This relies on the order of the enumerators.
    for (const PlacedPainter& placed : OverlayPainters())
        if ((placed.place >= OverlayPlace::SimpleEntryMarks) == overHandles)
            placed.painter(memory);
}
} // namespace

void RegisterToolOverlayPainter(ToolOverlayPainter painter, OverlayPlace place) {
    std::vector<PlacedPainter>& painters = OverlayPainters();
    if (!painter || std::any_of(painters.begin(), painters.end(),
                                [painter](const PlacedPainter& placed) { return placed.painter == painter; }))
        return;
    // Kept in the order of their places; one place keeps the order of registration.
    const auto after = std::find_if(painters.begin(), painters.end(),
                                    [place](const PlacedPainter& placed) { return placed.place > place; });
    // Inserts before the first greater place: TextEditing added to {AttachmentLines, TypingBoxes}
    // lands between them; with no greater place it goes to the end.
    painters.insert(after, PlacedPainter{place, painter});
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
    PaintPlaced(memory, false);
    const IMTReportTable& table = GetCurrentReportTable();
    DrawHandles(memory, table.DrawOrigin());
    PaintPlaced(memory, true);
}
