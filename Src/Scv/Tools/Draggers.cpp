/*
 * Carries a drag through one cycle: beginning prepares the two copies, each move draws into the
 * work copy, sets the new rectangles and calls RedrawFeedback, and ending paints the page back.
 * The object dragger selects its ids in the current report table's display list; its clean copy
 * and its lifted drawing both go by that selection, so it has to stay in place for the whole drag.
 * The helper dragger leaves the feedback to the tool's helper, whose rects must cover what it
 * drew, since only pixels inside the reported rectangles are shown and then repaired.
 */
#include "Scv/Tools/Draggers.h"

#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Views/PageView.h"

ScvDragger::ScvDragger(HWND trackedWindow, float viewZoom)
    : ScvTrackMouse(trackedWindow), zoom(viewZoom != 0 ? viewZoom : GetCurrentReportTable().drawZoom) {}

ScvDragger::~ScvDragger() {
    if (windowDC)
        ReleaseDC(window, windowDC);
}

void ScvDragger::ResetUpdateRectsToClient() {
    newRects.Clear();
    newRects.AppendRect(clientRect);
}

void ScvDragger::AddUpdateRects(const UpdateRectList& rects) {
    rects.ForEach([this](const RECT& r) { newRects.AddRect(r); });
}

void ScvDragger::DrawCleanCopy(int32_t playMode) {
    if (clean)
        DrawViewCopy(*clean, zoom, playMode);
}

void ScvDragger::DrawPagePart() {
    DrawCleanCopy(PlayMode::All);
}

void ScvDragger::PrepareDrawing() {
    // Preparing again is allowed: the context taken by an earlier call goes back before a new one
    // is fetched.
    if (windowDC)
        ReleaseDC(window, windowDC);
    GetClientRect(window, &clientRect);
    windowDC = GetDC(window);
    const int width = clientRect.right - clientRect.left, height = clientRect.bottom - clientRect.top;
    // An empty client area gives no copies; OnBeginTrack then answers false, and the helper
    // dragger's steps skip their drawing.
    clean = width > 0 && height > 0 ? GdiDC::CreateBitmap(width, height) : nullptr;
    work = width > 0 && height > 0 ? GdiDC::CreateBitmap(width, height) : nullptr;
    if (clean) {
        DrawPagePart();
        if (work)
            work->BitBlt(0, 0, width, height, *clean, 0, 0);
    }
    ResetUpdateRectsToClient();
}

bool ScvDragger::OnBeginTrack() {
    PrepareDrawing();
    return work != nullptr;
}

bool ScvDragger::OnEndTrack() {
    if (repaintAtEnd && clean) {
        // The qualified call passes over a derived DrawPagePart, so the clean copy now holds the
        // lifted items too; blitting it also wipes the last feedback off the window.
        ScvDragger::DrawPagePart();
        BlitToWindow(clean.get(), RECT{0, 0, clean->Width(), clean->Height()});
        if (window)
            WindowCore::FlushWindow(window);
    }
    return true;
}

void ScvDragger::BlitToWindow(const GdiDC* source, const RECT& r) {
    if (!source || !windowDC)
        return;
    source->PaintPartOnto(WindowCore::CairoOf(windowDC), r.left, r.top, r.left, r.top, r.right - r.left,
                          r.bottom - r.top);
}

// The blit has to precede the repair, which takes the feedback out of the work copy. With feedback
// at x 10 to 20 before and 15 to 25 now, both areas are blitted: 10 to 15 shows the page again, as
// the last call repaired it, and 15 to 25 is then restored for the next move.
void ScvDragger::RedrawFeedback() {
    UpdateRectList both = previousRects;
    newRects.ForEach([&both](const RECT& r) { both.AddRect(r); });
    both.ForEach([this](const RECT& r) { BlitToWindow(work.get(), r); });
    previousRects = newRects;
    newRects.ForEach([this](const RECT& r) {
        if (work && clean)
            work->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, *clean, r.left, r.top);
    });
    ResetUpdateRectsToClient();
    if (window)
        WindowCore::FlushWindow(window);
}

void ScvObjectDragger::PrepareDrawing() {
    DISPLIST& list = GetCurrentReportTable().displayList;
    // The selection must be set before the base step, which calls DrawPagePart and so plays every
    // item but the selected ones.
    list.DeselectObject(0);
    for (int32_t id : draggedIds)
        if (id != 0)
            list.SelectObject(static_cast<uint32_t>(id));
    ScvDragger::PrepareDrawing();
}

void ScvObjectDragger::DrawPagePart() {
    DrawCleanCopy(PlayMode::AllButSelected);
}

void ScvObjectDragger::SetDragRects(const UpdateRectList& rects) {
    ClearUpdateRects();
    AddUpdateRects(rects);
}

void ScvObjectDragger::DrawLiftedItems(int32_t dx, int32_t dy) {
    GdiDC* work = WorkCopy();
    if (!work || draggedIds.empty())
        return;
    IMTReportTable& table = GetCurrentReportTable();
    GState& g = GetGState();
    if (!g.BeginDrawingOn(work, zoom, OutputType::Screen, 0))
        return;
    // The page's corner moves with the mouse: every lifted item is drawn by the same offset.
    g.SetOrigin(table.drawOriginX + dx, table.drawOriginY + dy);
    g.SetPageHeight(table.drawPageHeight);
    table.displayList.PlayDisplayList(zoom, PlayMode::OnlySelected);
    g.EndDrawing();
}

bool ScvHelperDragger::OnBeginTrack() {
    const bool answer = ScvObjectDragger::OnBeginTrack();
    if (WorkCopy()) {
        // Lifted items go in first, so that the helper's feedback lies over them.
        if (showLifted)
            DrawLiftedItems(0, 0);
        Helper().BeginDrag(*WorkCopy(), startPoint);
        SetFeedbackRects();
        RedrawFeedback();
    }
    return answer;
}

bool ScvHelperDragger::OnMove() {
    if (!WorkCopy())
        return true;
    const int32_t dx = currentPoint.x - startPoint.x, dy = currentPoint.y - startPoint.y;
    if (showLifted)
        DrawLiftedItems(dx, dy);
    Helper().Move(*WorkCopy(), dx, dy);
    SetFeedbackRects();
    RedrawFeedback();
    return true;
}

void ScvHelperDragger::SetFeedbackRects() {
    SetDragRects(Helper().rects);
    // A lifted item's edges may reach a little past its reported rectangle: those pixels are repaired too.
    if (showLifted)
        Helper().rects.ForEach([this](const RECT& r) {
            AddUpdateRect(
                RECT{r.left - kLiftedMargin, r.top - kLiftedMargin, r.right + kLiftedMargin, r.bottom + kLiftedMargin});
        });
}

bool ScvHelperDragger::OnEndTrack() {
    // The page is painted back first, from the display list as it stands before the helper commits
    // or abandons its change.
    const bool answer = ScvObjectDragger::OnEndTrack();
    Helper().EndDrag(startPoint, currentPoint, moved);
    return answer;
}

namespace {
constexpr COLORREF kOutlineColor = RGBColor(0, 96, 255);
} // namespace

bool OutlineDragHelper::BeginDrag(GdiDC& work, POINT) {
    Draw(work, 0, 0);
    return true;
}

bool OutlineDragHelper::Move(GdiDC& work, int32_t dx, int32_t dy) {
    Draw(work, dx, dy);
    return true;
}

bool OutlineDragHelper::EndDrag(POINT, POINT, bool) {
    rects.Clear();
    return true;
}

// Right and bottom are exclusive. A start of (10, 20, 50, 40) moved by (5, -3) gives (15, 17, 55,
// 37), whose right edge fills x 54 and bottom edge y 36. All four lines lie inside r, so reporting
// r alone is enough for the repair.
void OutlineDragHelper::Draw(GdiDC& work, int32_t dx, int32_t dy) {
    const RECT r{start.left + dx, start.top + dy, start.right + dx, start.bottom + dy};
    work.FillRect(r.left, r.top, r.right, r.top + 1, kOutlineColor);
    work.FillRect(r.left, r.bottom - 1, r.right, r.bottom, kOutlineColor);
    work.FillRect(r.left, r.top, r.left + 1, r.bottom, kOutlineColor);
    work.FillRect(r.right - 1, r.top, r.right, r.bottom, kOutlineColor);
    rects.Clear();
    rects.AppendRect(r);
}
