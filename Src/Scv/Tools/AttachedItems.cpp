#include "Scv/Tools/AttachedItems.h"
#include "Scv/Tools/BaseLineWindow.h"
#include "Scv/Tools/ScorvoTool.h"

#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Records/OssiaRecords.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/ArticulationDraw.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/PageAttachedItems.h"
#include "Mensor/Graf/Drvr/Notation/PageReports.h"
#include "Mensor/Graf/Drvr/Notation/SignReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/InPlaceRedraw.h"
#include "Scv/Tools/InPlaceUpdates.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// The commands of the items' context menus.
constexpr int32_t kDeleteCommand = 15001, kSelectCommand = 15002;

int16_t Shifted(int16_t value, int32_t by) {
    return static_cast<int16_t>(std::clamp<int32_t>(value + by, INT16_MIN, INT16_MAX));
}

// A change of the item's record as one undoable step with the caption; the view shows it as redraw draws it.
template <typename Change, typename Redraw> bool ChangeAndRedraw(int32_t caption, Change change, Redraw redraw) {
    StartEditTransaction(caption, false, 0, nullptr, nullptr);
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

// Each kind: its report class, its context menu, whether its record is still there, its move by a page offset
// (MVPU, y upward) and its removal.
struct ArticulationKind {
    using Report = Articulation_Object;
    static constexpr int32_t kMoveCaption = LibraryString::MoveArticulationCaption;
    static constexpr int32_t kNudgeCaption = LibraryString::MoveArticulationCaption;
    static constexpr int kContextMenu = 31;
    static bool Exists(const Report& r) {
        ArticAssign assign;
        return LoadArticulationAssign(assign, r.entry, r.index);
    }
    static bool Move(const Report& r, int32_t dx, int32_t dy, int32_t caption) {
        ArticAssign assign;
        if (!LoadArticulationAssign(assign, r.entry, r.index))
            return false;
        return ChangeInOneStep(caption, r.staff, r.measure, [&] {
            assign.xOffset = Shifted(assign.xOffset, dx);
            assign.yOffset = Shifted(assign.yOffset, dy);
            return SaveArticulationAssign(r.entry, r.index, assign);
        });
    }
    static bool Delete(const Report& r) {
        return Exists(r) && DeleteShownAtOnce(
                                LibraryString::DeleteArticulationCaption, r.reportId,
                                [&] { return DeleteArticulationAssign(r.entry, r.index); },
                                [&] { GetCurrentReportTable().RemoveArticulation(r); });
    }
};

struct MeasureTextKind {
    using Report = Meas_Att_Text_Object;
    static constexpr int32_t kMoveCaption = LibraryString::MoveMeasureTextCaption;
    static constexpr int32_t kNudgeCaption = LibraryString::MoveMeasureTextCaption;
    static constexpr int kContextMenu = 32;
    static bool Load(const Report& r, MeasTextAssign& text) {
        return text.Load(static_cast<uint16_t>(r.staff), static_cast<uint16_t>(r.measure), r.textIndex);
    }
    static bool Exists(const Report& r) {
        MeasTextAssign text;
        return Load(r, text);
    }
    static bool Move(const Report& r, int32_t dx, int32_t dy, int32_t caption) {
        MeasTextAssign text;
        if (!Load(r, text))
            return false;
        return ChangeInOneStep(caption, r.staff, r.measure, [&] {
            text.xdisp = Shifted(text.xdisp, dx);
            text.ydisp = Shifted(text.ydisp, dy);
            return text.Save(static_cast<uint16_t>(r.staff), static_cast<uint16_t>(r.measure), r.textIndex, false);
        });
    }
    static bool Delete(const Report& r) {
        if (!Exists(r))
            return false;
        return ChangeInOneStep(LibraryString::DeleteMeasureTextCaption, r.staff, r.measure, [&] {
            DeleteMeasTextAssign(static_cast<uint16_t>(r.staff), static_cast<uint16_t>(r.measure), r.textIndex);
            return true;
        });
    }
};

struct LyricKind {
    using Report = Lyric_Object;
    static constexpr int32_t kMoveCaption = LibraryString::MoveLyricCaption;
    static constexpr int32_t kNudgeCaption = LibraryString::MoveLyricCaption;
    static constexpr int kContextMenu = 33;
    static bool Exists(const Report& r) {
        LyricAssignment a;
        return LoadLyricAssignment(r.typeTag, r.entry, r.indexInType, a, nullptr);
    }
    static bool Move(const Report& r, int32_t dx, int32_t dy, int32_t caption) {
        LyricAssignment a;
        if (!LoadLyricAssignment(r.typeTag, r.entry, r.indexInType, a, nullptr))
            return false;
        return ChangeInOneStep(caption, r.staff, r.measure, [&] {
            a.words[LyricAssignment::kHorizontalWord] = Shifted(a.words[LyricAssignment::kHorizontalWord], dx);
            a.words[LyricAssignment::kVerticalWord] = Shifted(a.words[LyricAssignment::kVerticalWord], dy);
            return SaveLyricAssignment(r.typeTag, r.entry, r.indexInType, a);
        });
    }
    static bool Delete(const Report& r) {
        if (!Exists(r))
            return false;
        return ChangeInOneStep(LibraryString::DeleteLyricCaption, r.staff, r.measure,
                               [&] { return DeleteLyricAssignment(r.typeTag, r.entry, r.indexInType); });
    }
};

// An ossia frame above a measure: its assignment's offsets from the staff-measure (y upward) move it.
struct MeasureOssiaKind {
    using Report = Meas_Att_Ossia_Object;
    static constexpr int32_t kMoveCaption = LibraryString::MoveMeasureOssiaCaption;
    static constexpr int32_t kNudgeCaption = LibraryString::NudgeOssiaCaption;
    // The ossia tool shows no menu for its items.
    static constexpr int kContextMenu = 0;
    static bool Exists(const Report& r) {
        MeasOssiaAssign assign;
        return LoadMeasOssiaAssign(assign, r.staff, r.measure, r.ossiaIndex);
    }
    static bool Move(const Report& r, int32_t dx, int32_t dy, int32_t caption) {
        MeasOssiaAssign assign;
        if (!LoadMeasOssiaAssign(assign, r.staff, r.measure, r.ossiaIndex))
            return false;
        return ChangeInOneStep(caption, r.staff, r.measure, [&] {
            assign.leftadd = Shifted(assign.leftadd, dx);
            assign.topadd = Shifted(assign.topadd, dy);
            return SaveMeasOssiaAssign(assign, r.staff, r.measure, r.ossiaIndex, false) >= 0;
        });
    }
    static bool Delete(const Report& r) {
        if (!Exists(r))
            return false;
        return ChangeInOneStep(LibraryString::DeleteMeasureOssiaCaption, r.staff, r.measure,
                               [&] { return DeleteMeasOssiaAssign(r.staff, r.measure, r.ossiaIndex); });
    }
};

// An ossia frame placed on a page: its offsets from the page's margins move it; the whole page is drawn again.
struct PageOssiaKind {
    using Report = Page_Att_Ossia_Object;
    static constexpr int32_t kMoveCaption = LibraryString::MovePageOssiaCaption;
    static constexpr int32_t kNudgeCaption = LibraryString::NudgeOssiaCaption;
    static constexpr int kContextMenu = 0;
    static bool Exists(const Report& r) { return PageOssiaAssignExists(r.page, r.ossiaIndex); }
    static bool Move(const Report& r, int32_t dx, int32_t dy, int32_t caption) {
        PageOssiaAssign assign;
        if (!LoadPageOssiaAssign(assign, r.page, r.ossiaIndex))
            return false;
        return ChangeAndRedraw(
            caption,
            [&] {
                assign.leftadd = Shifted(assign.leftadd, dx);
                assign.topadd = Shifted(assign.topadd, dy);
                return SavePageOssiaAssign(assign, r.page, r.ossiaIndex, false) >= 0;
            },
            [] {
                if (ToolHost* host = GetToolHost())
                    host->UpdateScoreViews(ViewUpdateHint::Full);
            });
    }
    // The page's later ossias are numbered one lower, as their assignments are.
    static bool Delete(const Report& r) {
        auto forget = [&r] {
            std::vector<PageOssiaReport>& drawn = GetCurrentReportTable().pageOssias;
            std::erase_if(drawn,
                          [&r](const PageOssiaReport& o) { return o.page == r.page && o.index == r.ossiaIndex; });
            for (PageOssiaReport& o : drawn)
                if (o.page == r.page && o.index > r.ossiaIndex)
                    --o.index;
        };
        return Exists(r) && DeleteShownAtOnce(
                                LibraryString::DeletePageOssiaCaption, r.reportId,
                                [&] { return DeletePageOssiaAssign(r.page, r.ossiaIndex); }, forget);
    }
};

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
        return record->command == kDeleteCommand ? Kind::Delete(*report) : record->command == kSelectCommand;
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

} // namespace

bool ArticulationItemProc(int message, ToolParam param) {
    return ItemProc<ArticulationKind>(message, param);
}

bool MeasureTextItemProc(int message, ToolParam param) {
    return ItemProc<MeasureTextKind>(message, param);
}

bool LyricItemProc(int message, ToolParam param) {
    return ItemProc<LyricKind>(message, param);
}

bool OssiaItemProc(int message, ToolParam param) {
    return ItemProc<MeasureOssiaKind>(message, param) || ItemProc<PageOssiaKind>(message, param);
}

// The articulation tool has no messages of its own beyond its items yet.
bool ArticulationToolProc(int message, ToolParam param) {
    if (message == ToolMessage::Activate || message == ToolMessage::Deactivate)
        return true;
    return ArticulationItemProc(message, param);
}

// The ossia tool's share so far: the ossia frames handed to it.
bool OssiaToolProc(int message, ToolParam param) {
    if (message == ToolMessage::Activate || message == ToolMessage::Deactivate)
        return true;
    return OssiaItemProc(message, param);
}

// The lyric tool: the syllables handed to it, and the baseline window of the first verse line over the staff the
// user works on (shown while the tool is active, following the view's redraws).
bool LyricToolProc(int message, ToolParam param) {
    switch (message) {
    case ToolMessage::Activate:
        // Not while the tool only acts on a syllable for the selection tool.
        if (static_cast<int>(param) != ToolMode::Delegation)
            ShowLyricBaselineWindow(-1);
        return true;
    case ToolMessage::Deactivate:
        if (static_cast<int>(param) != ToolMode::Delegation)
            HideLyricBaselineWindow();
        return true;
    case ToolMessage::OnEndRedraw:
        if (!LyricBaseLineWindow.FollowRedraw() && GetCurrentToolID() == ReportToolID::Lyric)
            ShowLyricBaselineWindow(-1);
        return true;
    case ToolMessage::OnMouseDown:
        if (const auto* click = dynamic_cast<const TM_MOUSECLICK_DATA*>(reinterpret_cast<TM_DATA*>(param))) {
            const int32_t index = FindReportAtPoint(POINT{click->x, click->y}, nullptr, 0, false, false, false, false);
            if (index >= 0)
                ShowLyricBaselineWindow(index);
        }
        return LyricItemProc(message, param);
    default:
        return LyricItemProc(message, param);
    }
}
