// The articulation tool's handling of the articulations the selection tool hands to it: a drag shows the
// articulation's outline following the mouse and moves the articulation by the distance dragged, an arrow key by
// the nudge step; each move is one undoable step.
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/ArticulationDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/InPlaceRedraw.h"
#include "Scv/Tools/InPlaceUpdates.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// The item's report as an articulation, null for any other item.
const Articulation_Object* ArticulationOf(const HitList_Item& item) {
    // An item without a report gives null too, as casting a null pointer yields null.
    return dynamic_cast<const Articulation_Object*>(item.report.get());
}

// Moves the articulation by the page offset (MVPU, y upward) in one undoable step, and redraws its staff-measure in
// place.
bool MoveArticulation(const Articulation_Object& report, int32_t dx, int32_t dy) {
    // A zero move or a missing assignment leaves before the transaction starts, so neither makes
    // an undo step.
    ArticAssign assign;
    if ((dx == 0 && dy == 0) || !LoadArticulationAssign(assign, report.entry, report.index))
        return false;
    // The sum is formed in 32 bits and then held to the 16-bit range: 32760 moved by 20 is 32780
    // and is stored as 32767, where a plain cast would wrap to -32756.
    auto shifted = [](int16_t value, int32_t by) {
        return static_cast<int16_t>(std::clamp<int32_t>(value + by, INT16_MIN, INT16_MAX));
    };
    assign.xOffset = shifted(assign.xOffset, dx);
    assign.yOffset = shifted(assign.yOffset, dy);
    StartEditTransaction(LibraryString::MoveArticulationCaption, false, 0, nullptr, nullptr);
    const bool saved = SaveArticulationAssign(report.entry, report.index, assign);
    // Called after a failed save as well, with false, so that every started transaction is ended.
    // The redraw waits until this is done.
    EndEditTransaction(saved, true);
    if (saved)
        RedrawStaffMeasureInPlace(report.measure, report.staff);
    return saved;
}

// Deletes the articulation in one undoable step; the page shows it gone at once.
bool DeleteArticulation(const Articulation_Object& report) {
    // Loaded only to learn whether the assignment still exists; its contents are not used.
    ArticAssign assign;
    if (!LoadArticulationAssign(assign, report.entry, report.index))
        return false;
    // Made from the report's id while the report is still in the table. Show is called only after
    // the deletion has succeeded, so a failed one leaves the page as it was.
    ScvDeleter deleter(report.reportId);
    StartEditTransaction(LibraryString::DeleteArticulationCaption, false, 0, nullptr, nullptr);
    const bool deleted = DeleteArticulationAssign(report.entry, report.index);
    EndEditTransaction(deleted, true);
    if (!deleted)
        return false;
    // The order matters: the record goes first, then its report, then the drawing, and last the
    // other windows are told. Without a host only that last step is left out.
    GetCurrentReportTable().RemoveArticulation(report);
    deleter.Show();
    if (ToolHost* host = GetToolHost())
        host->UpdateScoreViews(ViewUpdateHint::OtherWindows);
    return true;
}

bool DragBegin(TM_ITEM_DRAG_BEGIN_DATA& record) {
    const Articulation_Object* report = ArticulationOf(record.item);
    if (!report)
        return false;
    EHRECT bounds;
    report->GetHiResRectInto(bounds);
    // The helper passes to the record as a bare pointer, and DragEnd takes it back and frees it.
    record.dragHelper = new OutlineDragHelper(ReportRectToWindow(bounds));
    return true;
}

bool DragEnd(TM_ITEM_DRAG_END_DATA& record) {
    // Ownership is taken before any test, so the helper is freed on each way out, also when the
    // drag was given up. Clearing the record's pointer keeps it from pointing at the freed helper.
    std::unique_ptr<ScvDragHelper> helper(record.dragHelper);
    record.dragHelper = nullptr;
    const Articulation_Object* report = ArticulationOf(record.item);
    if (!report || !record.result)
        return false;
    const GState& g = GetGState();
    // The y difference is reversed because window y grows downward and the offset upward: from y
    // 200 to y 180 gives 20, a move up. If both converted distances are 0, MoveArticulation
    // returns false.
    return MoveArticulation(*report, g.DeviceToMVPUX(record.curX - record.startX),
                            g.DeviceToMVPUY(record.startY - record.curY));
}

bool Nudge(TM_ITEM_NUDGE_DATA& record) {
    const Articulation_Object* report = ArticulationOf(record.item);
    if (!report)
        return false;
    // The offsets end up as whole MVPU, cut toward zero. A step below one MVPU on both axes
    // becomes 0, 0 and moves nothing.
    const NudgeOffset offset = ComputeNudgeOffset(record.key);
    return MoveArticulation(*report, offset.subDX / kHiResPerMVPU, offset.subDY / kHiResPerMVPU);
}

// The articulation's context menu (delete it, select it alone) while its assignment exists.
constexpr int kArticulationContextMenu = 31;
constexpr int32_t kDeleteCommand = 15001, kSelectCommand = 15002;

bool ShowContextMenu(TM_ITEM_CONTEXTMENU_DISPLAY_DATA& record) {
    const Articulation_Object* report = ArticulationOf(record.item);
    if (!report)
        return false;
    ArticAssign assign;
    // When the assignment is gone no menu opens and the command is kNoMenuCommand, yet the message
    // still counts as handled.
    record.command = LoadArticulationAssign(assign, report->entry, report->index)
                         ? TrackContextSubmenu(record.window, POINT{record.x, record.y}, kArticulationContextMenu)
                         : kNoMenuCommand;
    return true;
}

bool DoContextCommand(const TM_ITEM_CONTEXTMENU_COMMAND_DATA& record) {
    const Articulation_Object* report = ArticulationOf(record.item);
    if (!report)
        return false;
    switch (record.command) {
    case kDeleteCommand:
        return DeleteArticulation(*report);
    case kSelectCommand:
        // The selection tool keeps the articulation as its one selected item.
        return true;
    default:
        return false;
    }
}

// The parameter must be zero or point to a live TM_DATA object. A record of another class gives
// null, which the callers answer with false.
template <typename Record> Record* RecordOf(ToolParam param) {
    return dynamic_cast<Record*>(reinterpret_cast<TM_DATA*>(param));
}

} // namespace

bool ArticulationToolProc(int message, ToolParam param) {
    switch (message) {
    case ToolMessage::Activate:
    case ToolMessage::Deactivate:
        return true;
    case ToolMessage::OnItemDragBegin:
        if (auto* record = RecordOf<TM_ITEM_DRAG_BEGIN_DATA>(param))
            return DragBegin(*record);
        return false;
    // Only confirms the record's class: the articulation itself is not changed until the drag
    // ends.
    case ToolMessage::OnItemDrag:
        return RecordOf<TM_ITEM_DRAG_DATA>(param) != nullptr;
    case ToolMessage::OnItemDragEnd:
        if (auto* record = RecordOf<TM_ITEM_DRAG_END_DATA>(param))
            return DragEnd(*record);
        return false;
    case ToolMessage::OnItemNudge:
        if (auto* record = RecordOf<TM_ITEM_NUDGE_DATA>(param))
            return Nudge(*record);
        return false;
    case ToolMessage::OnItemContextMenu:
        if (auto* record = RecordOf<TM_ITEM_CONTEXTMENU_DISPLAY_DATA>(param))
            return ShowContextMenu(*record);
        return false;
    case ToolMessage::OnItemContextCommand:
        if (auto* record = RecordOf<TM_ITEM_CONTEXTMENU_COMMAND_DATA>(param))
            return DoContextCommand(*record);
        return false;
    case ToolMessage::OnItemDelete:
        // This message carries a bare HitList_Item and not a TM_DATA record, so RecordOf can't be
        // used and nothing checks the type; the sender has to pass the right one.
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param))
            if (const Articulation_Object* report = ArticulationOf(*item))
                return DeleteArticulation(*report);
        return false;
    default:
        return false;
    }
}
