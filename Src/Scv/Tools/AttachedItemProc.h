#pragma once
// The item messages that the owners of attached items share: a drag shows the item's outline following the mouse
// and moves the item by the distance dragged, an arrow key by the nudge step, Delete and the item's context menu
// remove it; each change is one undoable step. A kind names its report class, its context menu, whether its record
// is still there, its move by a page offset (MVPU, y upward) and its removal.

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/InPlaceRedraw.h"
#include "Scv/Tools/InPlaceUpdates.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessages.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

namespace attached_items {

inline int16_t Shifted(int16_t value, int32_t by) {
    return static_cast<int16_t>(std::clamp<int32_t>(value + by, INT16_MIN, INT16_MAX));
}

// A change of the item's record as one undoable step with the caption; the view shows it as redraw draws it.
template <typename Change, typename Redraw> bool ChangeAndRedraw(int32_t caption, Change change, Redraw redraw) {
    StartEditTransaction(caption);
    const bool changed = change();
    EndEditTransaction(changed, true);
    if (changed) {
        redraw();
        if (ToolHost* host = GetToolHost())
            host->UpdateScoreViews(ViewUpdateHint::OtherWindows);
    }
    return changed;
}

// The item's staff-measure is drawn again.
template <typename Change> bool ChangeInOneStep(int32_t caption, int16_t staff, int16_t measure, Change change) {
    return ChangeAndRedraw(caption, change, [&] { RedrawStaffMeasureInPlace(measure, staff); });
}

// The page shows the item gone at once: its drawing leaves the page's display list and its report the table.
template <typename Remove, typename Forget>
bool DeleteShownAtOnce(int32_t caption, int32_t reportId, Remove remove, Forget forget) {
    ScvDeleter deleter(reportId);
    return ChangeAndRedraw(caption, remove, [&] {
        forget();
        deleter.Show();
    });
}

template <typename Record> Record* RecordOf(ToolParam param) {
    return dynamic_cast<Record*>(reinterpret_cast<TM_DATA*>(param));
}

template <typename Kind> const typename Kind::Report* ReportOf(const HitList_Item& item) {
    return dynamic_cast<const typename Kind::Report*>(item.report.get());
}

template <typename Kind> bool ItemProc(int message, ToolParam param) {
    switch (message) {
    case ToolMessage::OnItemDragBegin: {
        auto* record = RecordOf<TM_ITEM_DRAG_BEGIN_DATA>(param);
        if (!record || !ReportOf<Kind>(record->item))
            return false;
        EHRECT bounds;
        record->item.report->GetHiResRectInto(bounds);
        record->dragHelper = new OutlineDragHelper(ReportRectToWindow(bounds));
        return true;
    }
    case ToolMessage::OnItemDrag: {
        const auto* record = RecordOf<TM_ITEM_DRAG_DATA>(param);
        return record && ReportOf<Kind>(record->item);
    }
    case ToolMessage::OnItemDragEnd: {
        auto* record = RecordOf<TM_ITEM_DRAG_END_DATA>(param);
        if (!record)
            return false;
        std::unique_ptr<ScvDragHelper> helper(record->dragHelper);
        record->dragHelper = nullptr;
        const auto* report = ReportOf<Kind>(record->item);
        if (!report || !record->result || (record->curX == record->startX && record->curY == record->startY))
            return false;
        const GState& g = GetGState();
        return Kind::Move(*report, g.DeviceToMVPUX(record->curX - record->startX),
                          g.DeviceToMVPUY(record->startY - record->curY), Kind::kMoveCaption);
    }
    case ToolMessage::OnItemNudge: {
        const auto* record = RecordOf<TM_ITEM_NUDGE_DATA>(param);
        const auto* report = record ? ReportOf<Kind>(record->item) : nullptr;
        if (!report)
            return false;
        const NudgeOffset offset = ComputeNudgeOffset(record->key);
        return Kind::Move(*report, offset.subDX / kHiResPerMVPU, offset.subDY / kHiResPerMVPU, Kind::kNudgeCaption);
    }
    case ToolMessage::OnItemContextMenu: {
        auto* record = RecordOf<TM_ITEM_CONTEXTMENU_DISPLAY_DATA>(param);
        const auto* report = record ? ReportOf<Kind>(record->item) : nullptr;
        if (!report)
            return false;
        record->command = Kind::kContextMenu != 0 && Kind::Exists(*report)
                              ? TrackContextSubmenu(record->window, POINT{record->x, record->y}, Kind::kContextMenu)
                              : kNoMenuCommand;
        return true;
    }
    case ToolMessage::OnItemContextCommand: {
        const auto* record = RecordOf<TM_ITEM_CONTEXTMENU_COMMAND_DATA>(param);
        const auto* report = record ? ReportOf<Kind>(record->item) : nullptr;
        if (!report)
            return false;
        // Select: the selection tool keeps the item as its one selected item.
        return record->command == kCmdArticulationDelete ? Kind::Delete(*report)
                                                         : record->command == kCmdArticulationSelect;
    }
    case ToolMessage::OnItemDelete:
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param))
            if (const auto* report = ReportOf<Kind>(*item))
                return Kind::Delete(*report);
        return false;
    default:
        return false;
    }
}

} // namespace attached_items
