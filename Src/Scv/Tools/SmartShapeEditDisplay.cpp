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

// Hides the edit handles of the shapes: they stay in the list, unselected, hidden and locked; main handles stay.
void HideEditHandles() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    for (int i = 0; i < list->GetCount(); ++i) {
        SELECTIONS& h = (*list)[i];
        if (!h.visible || !IsSmartShapeHandle(h) || SmartHandleNumber(h) == SmartShapeHandle::Segment)
            continue;
        h.selected = false;
        h.style = HandleStyle::Invisible;
        h.locked = true;
    }
}

} // namespace

bool EndEditing(bool redraw) {
    SmartShapeEditContext* context = GetSmartShapeEditContext();
    if (!context || !context->active)
        return false;
    HideEditHandles();
    if (redraw && !IsSmartShapeToolDelegated()) {
        UpdateScoreViews(ViewUpdateHint::Full);
        DrawSmartShapeHandles();
    }
    context->active = false;
    context->current.Reset();
    return true;
}

void RefreshShapeHandles() {
    // The main handles of the drawn shapes come from their report objects when the drawing made them.
}

bool SmartShapeActivate() {
    SmartShapeDeactivate();
    auto* context = new (std::nothrow) SmartShapeEditContext();
    if (!context)
        return false;
    SetSmartShapeEditContext(context);
    ClearCurrentHandles(true);
    RefreshShapeHandles();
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
    SetSmartShapeEditContext(nullptr);
    delete context;
    return true;
}

void ApplyPastedShape(int16_t shapeId, int16_t centerNum, int16_t staff, int16_t measure) {
    if (GetSmartShapeEditContext())
        return;
    const bool wasDelegated = IsSmartShapeToolDelegated();
    SetSmartShapeToolDelegated(true);
    {
        SmartShapeEditContext temporary;
        IMTRACKER tracker;
        const int32_t index = FindIMTReport(staff, measure, &tracker);
        if (const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr) {
            SetSmartShapeEditContext(&temporary);
            if (temporary.OpenShape(shapeId, centerNum, report->system, SmartShapeHandle::Segment)) {
                temporary.SaveCurrent(false);
                EndEditing(false);
            }
            SetSmartShapeEditContext(nullptr);
        }
    }
    SetSmartShapeToolDelegated(wasDelegated);
}
