/*
 * Draws edited or stored smart shapes again in the active score view without redrawing the whole
 * page, and starts and ends the tool's edit session. The session lives in one context reached
 * through GetSmartShapeEditContext, and much of the code here finds it there, so the context must
 * be set before handles are refreshed and cleared only after editing ends. The redraw methods turn
 * the edit state into a list of pieces, one per system, and pass it to RedrawShapePiecesInPlace,
 * which swaps the old drawings for new ones and rebuilds the handles. Pasting borrows the same
 * path with a temporary context.
 */
#include "Scv/SmartShapes/SmartShapeEditDisplay.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/DrawnSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeList.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DisplayList.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Clipboard/ClipPaste.h"
#include "Scv/SmartShapes/SmartShapeEditContext.h"
#include "Scv/SmartShapes/SmartShapeTool.h"
#include "Scv/SmartShapes/SmartShapeToolHandles.h"
#include "Scv/Tools/InPlaceUpdates.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// The document that was current when the tool went off during a lyric request.
int16_t rememberedDocument = 0;

// The systems of a piece: the one it names, or every system the page drew.
std::vector<int16_t> SystemsOfPiece(const ShapePieceRedraw& piece) {
    // System 0 in a piece stands for all drawn systems; the loop below ends at the first number
    // that comes back as 0.
    if (piece.system != 0)
        return {piece.system};
    std::vector<int16_t> systems;
    for (int n = 0; const int16_t system = GetDrawnSystemNumber(n); ++n)
        systems.push_back(system);
    return systems;
}

// The piece drawn anew on the system: from the edit state (its centre records, noted in its system list) or from the
// stored record.
void DrawPieceAgain(const ShapePieceRedraw& piece, int16_t system) {
    DrawnSystemInfo info;
    if (!GetDrawnSystemInfo(system, info))
        return;
    // Without an edit state the stored record is drawn, with no centre record and no edit frame. A
    // record that fails to load draws nothing, so its old drawing simply stays removed.
    if (!piece.state) {
        SmartShape stored;
        if (stored.Load(piece.shapeId))
            RedrawSmartShapePiece(stored, system, nullptr, 0, false);
        return;
    }
    const SmartShapeEditState& state = *piece.state;
    const int kind = GetSegmentKind(state.shape, system);
    if (kind == SSSegmentKind::None)
        return;
    int16_t centerNum = 0;
    const CenterShape center = CenterForEditedPiece(state, kind, info, centerNum);
    // The state keeps the id apart from the shape, in shapeId, and is const here, so the id is put
    // on a copy.
    SmartShape shape = state.shape;
    shape.id = state.shapeId;
    RedrawSmartShapePiece(shape, system, &center, centerNum, piece.editFrame);
}

} // namespace

void UpdateOtherScoreWindows() {
    if (ToolHost* host = GetToolHost())
        host->UpdateScoreViews(ViewUpdateHint::OtherWindows);
}

// Works in two passes: the old reports of all pieces are removed first, then the new drawings are
// made. A piece with erase set takes part only in the first pass. An empty list does nothing, and
// where an in-place update is not possible the views get a full update instead.
void RedrawShapePiecesInPlace(const std::vector<ShapePieceRedraw>& pieces) {
    if (pieces.empty())
        return;
    IMTReportTable& table = GetCurrentReportTable();
    DISPLIST& list = table.displayList;
    ScvUpdater updater;
    if (!updater.IsValid() || list.ItemCount() == 0 || PageHasMirroredStaffMeasures()) {
        UpdateScoreViews(ViewUpdateHint::Full);
        return;
    }
    // The old drawings leave the page: where they were is captured first, for the window's repair.
    list.DeselectObject(0);
    for (const ShapePieceRedraw& piece : pieces) {
        std::vector<int32_t> ids;
        table.multiPoint.RemoveSmartShapeReports(piece.shapeId, piece.system, &ids);
        // The list's selection serves as the set of old drawings: it marks what is played into the
        // capture and what is removed afterwards. An id of 0 has no display object to select.
        for (const int32_t id : ids)
            if (id != 0)
                list.SelectObject(static_cast<uint32_t>(id));
    }
    // The capture has to come before RemoveSelectedObjects, since it plays the very objects that
    // are about to go. If it cannot begin, removal and redrawing still go ahead.
    if (updater.BeginCapture()) {
        list.PlayDisplayList(updater.GetZoom(), PlayMode::OnlySelected);
        updater.EndCapture();
    }
    list.RemoveSelectedObjects();
    updater.BeginRepaint();
    for (const ShapePieceRedraw& piece : pieces)
        if (!piece.erase)
            for (const int16_t system : SystemsOfPiece(piece))
                DrawPieceAgain(piece, system);
    updater.EndRepaint(true);
    // The redraw has replaced the shapes' reports, so the handles made from the old ones must be
    // made again.
    RefreshShapeHandles();
    UpdateOtherScoreWindows();
}

// A repeated id is taken once, because both copies would be drawn after the removals and the shape
// would appear twice. For ids 7, 7, 9 with 9 no longer loading, the list is 7 redrawn on its
// systems and 9 erased only.
void RedrawStoredShapesInPlace(const std::vector<int16_t>& shapeIds) {
    std::vector<ShapePieceRedraw> pieces;
    for (const int16_t id : shapeIds)
        if (std::none_of(pieces.begin(), pieces.end(), [id](const ShapePieceRedraw& p) { return p.shapeId == id; }))
            pieces.push_back(ShapePieceRedraw{id, 0, nullptr, !SmartShape().Load(id), false});
    RedrawShapePiecesInPlace(pieces);
}

// Compares the segment kind on each drawn system with the other state's. If a shape on systems 2
// to 3 is stretched to 4, system 4 goes from None to a piece and is drawn, while 3 is redrawn if
// its kind changes. Stretched back, 4 has a kind only in the other state and is erased.
void SmartShapeEditContext::RedrawChanged(const SmartShapeEditState& other, bool forced) {
    const int16_t own = current.drawnSystem.system;
    std::vector<ShapePieceRedraw> pieces;
    for (int n = 0; const int16_t system = GetDrawnSystemNumber(n); ++n) {
        const int k = GetSegmentKind(current.shape, system), was = GetSegmentKind(other.shape, system);
        bool redraw = false;
        if (forced || k != was) {
            redraw = k != SSSegmentKind::None;
        } else if (k != SSSegmentKind::None) {
            // With the kind unchanged, a changed direction redraws the piece on any system. Other
            // differences count only on the state's own system: the first centre record for a
            // middle piece, the whole shape for the rest.
            std::unique_ptr<SSDRAWCONTEXT> now = MakeDrawContext(current.shape, system);
            std::unique_ptr<SSDRAWCONTEXT> before = MakeDrawContext(other.shape, system);
            if (now && before && now->direction != before->direction)
                redraw = true;
            else if (system == own)
                redraw = k == SSSegmentKind::Middle
                             ? std::memcmp(&current.centers[0], &other.centers[0], sizeof(CenterShape)) != 0
                             : !current.shape.Equals(other.shape);
        }
        // What passes with redraw false is a system the shape has left, and its piece is pushed
        // below with erase set.
        if (!redraw && (was == SSSegmentKind::None || k != SSSegmentKind::None))
            continue;
        const bool frame = redraw && system == own && current.shape.IsSlur() && !IsSmartShapeToolDelegated();
        pieces.push_back(ShapePieceRedraw{current.shapeId, system, &current, !redraw, frame});
        // The reference is used up before the next call, because appending to systemDraws can move
        // its elements.
        SYSDRAW& draw = current.FindOrAddSystemDraw(system);
        draw.visible = redraw;
        draw.editFrame = frame;
    }
    RedrawShapePiecesInPlace(pieces);
}

// Draws without comparing, and does not erase the shape from systems it has left; RedrawChanged
// does that. With frame false it replaces a framed slur by a plain one.
void SmartShapeEditContext::RedrawAll(bool frame) {
    const int16_t own = current.drawnSystem.system;
    std::vector<ShapePieceRedraw> pieces;
    for (int n = 0; const int16_t system = GetDrawnSystemNumber(n); ++n) {
        if (GetSegmentKind(current.shape, system) == SSSegmentKind::None)
            continue;
        const bool edit = frame && system == own && current.shape.IsSlur() && !IsSmartShapeToolDelegated();
        pieces.push_back(ShapePieceRedraw{current.shapeId, system, &current, false, edit});
        current.FindOrAddSystemDraw(system) = SYSDRAW{system, true, edit};
    }
    RedrawShapePiecesInPlace(pieces);
}

void SmartShapeEditContext::RedrawOwnSystem() {
    const int16_t own = current.drawnSystem.system;
    if (!current.shape.IsSlur() || IsSmartShapeToolDelegated() ||
        GetSegmentKind(current.shape, own) == SSSegmentKind::None)
        return;
    RedrawShapePiecesInPlace({ShapePieceRedraw{current.shapeId, own, &current, false, true}});
    current.FindOrAddSystemDraw(own) = SYSDRAW{own, true, true};
}

// Returns false when no edit was open. The current state is reset last, because RedrawAll still
// reads its shape and system.
bool EndEditing(bool redraw) {
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (!context || !context->active)
        return false;
    HideSecondaryHandles();
    // Cleared before the redraw, so that RefreshShapeHandles, called from within it, no longer
    // treats the shape as being edited.
    context->active = false;
    if (redraw && !IsSmartShapeToolDelegated()) {
        // Only a slur was drawn with its edit frame.
        if (context->current.shape.IsSlur())
            context->RedrawAll(false);
        DrawSmartShapeHandles();
    }
    context->current.Reset();
    return true;
}

void RefreshShapeHandles() {
    const SmartShapeEditContext* context = GetSmartShapeEditContext();
    const bool editing = context && context->active;
    MakeMainHandlesFromReports(editing ? context->current.shapeId : int16_t{0},
                               editing ? context->current.drawnSystem.system : int16_t{0});
}

// Any earlier context is closed and deleted first. If the allocation fails, the tool is left
// without a context and the result is false.
bool SmartShapeActivate() {
    SmartShapeDeactivate();
    auto* context = new (std::nothrow) SmartShapeEditContext();
    if (!context)
        return false;
    SetSmartShapeEditContext(context);
    ClearCurrentHandles(true);
    RefreshShapeHandles();
    // The shape remembered across a lyric request is dropped if another document has become
    // current since the tool went off.
    if (IsSmartShapeLyricRequest() && GetCurrentDocumentNumber() != rememberedDocument)
        SetRememberedShape(0, 0, 0);
    DrawSmartShapeHandles();
    ClearCurrentIMTReport();
    return true;
}

// Succeeds at once when the tool is already off. EndEditing comes first because it finds the
// context through the global pointer, and that pointer is cleared before the delete so it does not
// outlive the object.
bool SmartShapeDeactivate() {
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (!context)
        return true;
    EndEditing(true);
    if (IsSmartShapeLyricRequest())
        rememberedDocument = GetCurrentDocumentNumber();
    else
        ClearCurrentHandles(true);
    if (ToolHost* host = GetToolHost(); host && host->ActiveScoreView())
        host->SetViewCursor(host->ActiveScoreView(), LoadCursorW(nullptr, IDC_ARROW));
    ClearCurrentIMTReport();
    SetSmartShapeEditContext(nullptr);
    delete context;
    return true;
}

// Opens the pasted shape as an edit, saves it and closes it again, without the tool being on. It
// does nothing while a context exists, or when the staff and measure have no report on the page to
// supply a system.
void ApplyPastedShape(int16_t shapeId, int16_t centerNum, int16_t staff, int16_t measure) {
    if (GetSmartShapeEditContext())
        return;
    const bool wasDelegated = IsSmartShapeToolDelegated();
    // While delegated, the redraw methods give slurs no edit frame. The earlier setting is put
    // back at the end.
    SetSmartShapeToolDelegated(true);
    {
        SmartShapeEditContext temporary;
        IMTRACKER tracker;
        const int32_t index = FindIMTReport(staff, measure, &tracker);
        if (const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr) {
            SetSmartShapeEditContext(&temporary);
            if (temporary.OpenShape(shapeId, centerNum, report->system, SmartShapeHandleNumber::Main)) {
                temporary.SaveCurrent(false);
                EndEditing(false);
            }
            // The context is a local object, so the global pointer must let go of it before this
            // block ends.
            SetSmartShapeEditContext(nullptr);
        }
    }
    SetSmartShapeToolDelegated(wasDelegated);
}

namespace {
// ApplyPastedShape is not called directly here; it is reached through the handler this start-up
// reset installs.
const GlobalReset pastedShapeHandlerSet([] { SetPastedShapeHandler(ApplyPastedShape); }, ResetRound::StartUp);
} // namespace
