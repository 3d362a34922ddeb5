/*
 * Answers the item messages for articulations, measure texts and lyric syllables, and runs the
 * lyric tool's baseline window. Each kind is a struct of static functions that load, change and
 * remove one sort of record, and the shared template ItemProc turns messages into calls on them.
 * Changes run inside one edit transaction and are redrawn only when they report success. The kinds
 * keep no state, so every call loads the record afresh. LyricToolProc handles activation, redraws
 * and clicks itself and passes the rest on to LyricItemProc.
 */
#include "Scv/Tools/AttachedItems.h"
#include "Scv/Tools/BaseLineWindow.h"
#include "Scv/Tools/ScorvoTool.h"

#include "Scv/Tools/AttachedItemProc.h"

#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/ArticulationDraw.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PageAttachedItems.h"
#include "Mensor/Graf/Drvr/Notation/LayerLyrics.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/PageReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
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

// Each kind: its report class, its context menu, whether its record is still there, its move by a page offset
// (MVPU, y upward) and its removal.
struct ArticulationKind {
    using Report = Articulation_Object;
    static constexpr int32_t kMoveCaption = LibraryString::MoveArticulationCaption;
    // ItemProc passes kMoveCaption after a drag and this one after an arrow key; here both name
    // the same undo caption.
    static constexpr int32_t kNudgeCaption = LibraryString::MoveArticulationCaption;
    // A kind with 0 here would get no menu, as ItemProc tests for it.
    static constexpr int kContextMenu = 31;
    static bool Exists(const Report& r) {
        ArticAssign assign;
        return LoadArticulationAssign(assign, r.entry, r.index);
    }
    static bool Move(const Report& r, int32_t dx, int32_t dy, int32_t caption) {
        ArticAssign assign;
        // Checked before ChangeInOneStep starts the transaction, so a vanished record leaves no
        // undo step.
        if (!LoadArticulationAssign(assign, r.entry, r.index))
            return false;
        // The lambda captures locals by reference, which holds because ChangeInOneStep runs it
        // before returning.
        return attached_items::ChangeInOneStep(caption, r.staff, r.measure, [&] {
            assign.xOffset = attached_items::Shifted(assign.xOffset, dx);
            assign.yOffset = attached_items::Shifted(assign.yOffset, dy);
            return SaveArticulationAssign(r.entry, r.index, assign);
        });
    }
    static bool Delete(const Report& r) {
        // Unlike the other kinds, which have their staff-measure drawn again, a deleted
        // articulation is taken out of the report table and the drawing. The first lambda runs
        // inside the transaction, the second only after it succeeded.
        return Exists(r) && attached_items::DeleteShownAtOnce(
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
    // Staff, measure and text index together name the record. Loading, saving and deleting must
    // use the same three, or a change would land on another text.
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
        return attached_items::ChangeInOneStep(caption, r.staff, r.measure, [&] {
            // Held to the 16-bit range: -32760 moved by -20 stays at -32768.
            text.xdisp = attached_items::Shifted(text.xdisp, dx);
            text.ydisp = attached_items::Shifted(text.ydisp, dy);
            return text.Save(static_cast<uint16_t>(r.staff), static_cast<uint16_t>(r.measure), r.textIndex, false);
        });
    }
    static bool Delete(const Report& r) {
        // This test is what keeps a missing text from making an undo step, because the lambda
        // below reports success whatever happens in it.
        if (!Exists(r))
            return false;
        return attached_items::ChangeInOneStep(LibraryString::DeleteMeasureTextCaption, r.staff, r.measure, [&] {
            DeleteMeasTextAssign(static_cast<uint16_t>(r.staff), static_cast<uint16_t>(r.measure), r.textIndex);
            return true;
        });
    }
};

struct LyricKind {
    using Report = Lyric_Object;
    static constexpr int32_t kMoveCaption = LibraryString::MoveLyricCaption;
    static constexpr int32_t kNudgeCaption = LibraryString::MoveLyricCaption;
    // The menu of texts attached to measures: its Delete and Select serve a syllable too.
    static constexpr int kContextMenu = 32;
    static bool Exists(const Report& r) {
        LyricAssign a;
        return LoadLyricAssignment(r.typeTag, r.entry, r.indexInType, a, nullptr);
    }
    // Only the two offset words change; the rest of the assignment is written back as it was
    // loaded.
    static bool Move(const Report& r, int32_t dx, int32_t dy, int32_t caption) {
        LyricAssign a;
        if (!LoadLyricAssignment(r.typeTag, r.entry, r.indexInType, a, nullptr))
            return false;
        return attached_items::ChangeInOneStep(caption, r.staff, r.measure, [&] {
            a.words[LyricAssign::kHorizontalWord] = attached_items::Shifted(a.words[LyricAssign::kHorizontalWord], dx);
            a.words[LyricAssign::kVerticalWord] = attached_items::Shifted(a.words[LyricAssign::kVerticalWord], dy);
            return SaveLyricAssignment(r.typeTag, r.entry, r.indexInType, a);
        });
    }
    static bool Delete(const Report& r) {
        if (!Exists(r))
            return false;
        // Here the result of the deletion decides: if it fails, nothing is redrawn and the caller
        // gets false.
        return attached_items::ChangeInOneStep(LibraryString::DeleteLyricCaption, r.staff, r.measure, [&] {
            return DeleteLyricAssignment(r.typeTag, r.entry, r.indexInType);
        });
    }
};

} // namespace

// Messages that the shared switch doesn't list come back as false, that is, not handled.
bool ArticulationItemProc(int message, ToolParam param) {
    return attached_items::ItemProc<ArticulationKind>(message, param);
}

bool MeasureTextItemProc(int message, ToolParam param) {
    return attached_items::ItemProc<MeasureTextKind>(message, param);
}

bool LyricItemProc(int message, ToolParam param) {
    return attached_items::ItemProc<LyricKind>(message, param);
}

// The lyric tool: the syllables handed to it, and the baseline window of the first verse line over the staff the
// user works on (shown while the tool is active, following the view's redraws).
bool LyricToolProc(int message, ToolParam param) {
    // A registered procedure takes over completely: none of the handling below runs then, not even
    // for activation.
    if (const ToolProc registered = RegisteredToolProcedure(kCmdLyricTool))
        return registered(message, param);
    switch (message) {
    // For Activate and Deactivate the parameter is a mode number and not a pointer to a record, so
    // it must not go through RecordOf.
    case ToolMessage::Activate:
        // Not while the tool only acts on a syllable for the selection tool.
        if (static_cast<int>(param) != ToolMode::Delegation)
            ShowLyricBaselineWindow(-1);
        return true;
    case ToolMessage::Deactivate:
        // Mirrors Activate: a delegated run showed no window, so it must not hide one either.
        if (static_cast<int>(param) != ToolMode::Delegation)
            HideLyricBaselineWindow();
        return true;
    case ToolMessage::OnEndRedraw:
        // FollowRedraw is called first and so runs whichever tool is current. Only if it returns
        // false, and the lyric tool is the current one, is the window shown anew.
        if (!LyricBaseLineWindow.FollowRedraw() && GetCurrentToolID() == kCmdLyricTool)
            ShowLyricBaselineWindow(-1);
        return true;
    case ToolMessage::OnMouseDown:
        if (const auto* click = dynamic_cast<const TM_MOUSECLICK_DATA*>(reinterpret_cast<TM_DATA*>(param))) {
            // A negative index means no report lies under the click, and the window then stays as
            // it is.
            const int32_t index = FindReportAtPoint(POINT{click->x, click->y}, nullptr, 0);
            if (index >= 0)
                ShowLyricBaselineWindow(index);
        }
        // ItemProc has no case for a mouse click, so this returns false even when the window was
        // shown for the clicked report.
        return LyricItemProc(message, param);
    default:
        return LyricItemProc(message, param);
    }
}
