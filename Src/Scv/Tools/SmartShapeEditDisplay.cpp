/*
 * Keeps the life of the smart-shape tool's edit context, which the other tool code reaches through
 * a global pointer. Activation deactivates first, so a new context replaces the old one instead of
 * leaking it. Deactivation closes the editing while the context can still be reached, and destroys
 * it last. A pasted shape borrows a context on the stack for a single save.
 */
#include "Scv/Tools/SmartShapeEditDisplay.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Notation/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Platform/Win32/Cursors.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/SmartShapeEditContext.h"
#include "Scv/Tools/SmartShapeTool.h"
#include "Scv/Tools/SmartShapeToolHandles.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"

#include <memory>
#include <new>

namespace {

// The document that was current when the tool went off during a lyric request.
int16_t rememberedDocument = 0;

} // namespace

bool EndEditing(bool redraw) {
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (!context || !context->active)
        return false;
    HideSecondaryHandles();
    // With the tool delegated the views are not updated here, even when redraw is asked for. The
    // state is reset only after this step.
    if (redraw && !IsSmartShapeToolDelegated()) {
        UpdateScoreViews(ViewUpdateHint::Full);
        DrawSmartShapeHandles();
    }
    context->active = false;
    context->current.Reset();
    return true;
}

void RefreshShapeHandles() {
    const SmartShapeEditContext* context = GetSmartShapeEditContext();
    const bool editing = context && context->active;
    // Shape 0 on system 0 stands for no edited shape.
    MakeMainHandlesFromReports(editing ? context->current.shapeId : int16_t{0},
                               editing ? context->current.drawnSystem.system : int16_t{0});
}

bool SmartShapeActivate() {
    SmartShapeDeactivate();
    auto* context = new (std::nothrow) SmartShapeEditContext();
    if (!context)
        return false;
    SetSmartShapeEditContext(context);
    ClearCurrentHandles(true);
    RefreshShapeHandles();
    // A shape remembered for lyrics holds only in the document that was current at the last
    // switch-off.
    if (IsSmartShapeLyricRequest() && GetCurrentDocumentNumber() != rememberedDocument)
        SetRememberedShape(0, 0, 0);
    DrawSmartShapeHandles();
    ClearCurrentIMTReport();
    return true;
}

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
    // The pointer is cleared before the delete, so that nobody can fetch a destroyed context.
    SetSmartShapeEditContext(nullptr);
    delete context;
    return true;
}

void ApplyPastedShape(int16_t shapeId, int16_t centerNum, int16_t staff, int16_t measure) {
    if (GetSmartShapeEditContext())
        return;
    // Restored at the end rather than set to false, so a delegation already running stays in
    // force.
    const bool wasDelegated = IsSmartShapeToolDelegated();
    SetSmartShapeToolDelegated(true);
    {
        SmartShapeEditContext temporary;
        IMTRACKER tracker;
        const int32_t index = FindIMTReport(staff, measure, &tracker);
        // A negative index means that the measure has no report; the shape is then left as it is.
        if (const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr) {
            SetSmartShapeEditContext(&temporary);
            if (temporary.OpenShape(shapeId, centerNum, report->system, SmartShapeHandleNumber::Main)) {
                temporary.SaveCurrent(false);
                EndEditing(false);
            }
            SetSmartShapeEditContext(nullptr);
        }
    }
    SetSmartShapeToolDelegated(wasDelegated);
}
