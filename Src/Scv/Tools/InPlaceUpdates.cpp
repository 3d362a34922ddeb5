/*
 * Draws changes to the score page into an off-screen bitmap and then copies parts of it to the
 * window. The three classes share the current report table's display list, the global drawing
 * state and one spare bitmap. An update runs from BeginUpdate, through the caller's drawing, to
 * Close, which replays the list, ends the drawing and copies the rectangles, in that order.
 * ScvUpdater runs this twice, first to measure the old place and then to record the new one.
 * ScvDeleter skips the update bracket and uses the list's selection to leave objects out.
 */
#include "Scv/Tools/InPlaceUpdates.h"

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/GState.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/PageView.h"

#include <algorithm>
#include <climits>

namespace {

HWND ActiveScoreViewOfHost() {
    ToolHost* host = GetToolHost();
    return host ? host->ActiveScoreView() : nullptr;
}

// The copy of the last update, kept for the next one of the same size: an update plays the page again wherever it
// copies to the window, so what the copy held before is never shown.
std::unique_ptr<GdiDC> spareCopy;

// Moving the spare out leaves it null, so a second editor alive at the same time gets a bitmap of
// its own.
std::unique_ptr<GdiDC> TakeCopy(int width, int height) {
    if (spareCopy && spareCopy->Width() == width && spareCopy->Height() == height)
        return std::move(spareCopy);
    return GdiDC::CreateBitmap(width, height);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// ScvEditor

ScvEditor::ScvEditor() : ScvEditor(ActiveScoreViewOfHost(), GetCurrentReportTable().drawZoom) {}

// A null window or an empty client area leaves the copy null; BeginUpdate then opens nothing and
// the blits return early.
ScvEditor::ScvEditor(HWND view, float viewZoom) : window(view), zoom(viewZoom) {
    RECT client{};
    if (window)
        GetClientRect(window, &client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (width > 0 && height > 0)
        copy = TakeCopy(width, height);
    AcquireDC();
}

ScvEditor::~ScvEditor() {
    if (open)
        Close(false);
    if (windowDC)
        ReleaseDC(window, windowDC);
    window = nullptr;
    // A copy with a clip still in force is not kept, since that clip would cut off the next
    // update's drawing.
    if (copy && copy->ClipDepth() == 0)
        spareCopy = std::move(copy);
}

void ScvEditor::AcquireDC() {
    if (windowDC)
        ReleaseDC(window, windowDC);
    windowDC = window ? GetDC(window) : nullptr;
}

void ScvEditor::ResetUpdateRectsToClient() {
    rects.Clear();
    if (copy)
        rects.AppendRect(RECT{0, 0, copy->Width(), copy->Height()});
}

bool ScvEditor::BeginDrawing() {
    if (!copy)
        return false;
    const IMTReportTable& table = GetCurrentReportTable();
    GState& g = GetGState();
    if (!g.BeginDrawingOn(copy.get(), zoom, OutputType::Screen, 0))
        return false;
    g.SetOrigin(table.drawOriginX, table.drawOriginY);
    g.SetPageHeight(table.drawPageHeight);
    return true;
}

void ScvEditor::PlayPage(int32_t playMode) {
    PaintViewPaper(*copy);
    GetCurrentReportTable().displayList.PlayDisplayList(zoom, playMode, {.drawPaper = true});
    PaintViewOverlays(*copy);
}

// With record false the answer is false even though the update opened, so ScvUpdater::BeginCapture
// asks IsOpen instead.
bool ScvEditor::BeginUpdate(bool record) {
    if (!copy || open || !BeginDrawing())
        return false;
    ResetUpdateRectsToClient();
    open = true;
    recording = false;
    if (record)
        recording = ScvDragHelper::BeginPageRecording(zoom);
    return recording;
}

// Refuses while this list or another one is recording, so a nested caller neither restarts nor
// later ends the outer recording.
bool ScvDragHelper::BeginPageRecording(float zoom) {
    DISPLIST& list = GetCurrentReportTable().displayList;
    if (list.GetState() == DisplayListState::Recording || GetRecordingDisplayList())
        return false;
    list.BeginRecording(zoom);
    return list.GetState() == DisplayListState::Recording;
}

bool ScvDragHelper::EndPageRecording() {
    return GetCurrentReportTable().displayList.EndRecording() != 0;
}

bool ScvRecorder::Begin() {
    return Begin(GetGState().uniformZoom);
}

bool ScvRecorder::Begin(float zoom) {
    start = GetCurrentReportTable().displayList.ItemCount();
    began = ScvDragHelper::BeginPageRecording(zoom);
    return began;
}

void ScvRecorder::End() {
    if (began)
        ScvDragHelper::EndPageRecording();
    began = false;
}

// Collects the ids of the items added since Begin, even when Begin could not start a recording. An
// id shared by several items is appended once for each.
void ScvRecorder::End(std::vector<uint32_t>& ids) {
    const DISPLIST& list = GetCurrentReportTable().displayList;
    for (int32_t i = start; i < list.ItemCount(); ++i)
        if (const DLDATA* item = list.Item(i); item && item->id != 0)
            ids.push_back(item->id);
    End();
}

// Only the part of the page the rectangles cover is played: the copy reaches the window nowhere else.
void ScvEditor::PlayPagePart() {
    // Starts inside out, so an empty rectangle list fails the test below and plays nothing.
    // Rectangles (10,10,50,40) and (100,20,130,60) give the part (10,10,130,60).
    RECT part{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    rects.ForEach([&part](const RECT& r) {
        part = {std::min(part.left, r.left), std::min(part.top, r.top), std::max(part.right, r.right),
                std::max(part.bottom, r.bottom)};
    });
    if (part.left >= part.right || part.top >= part.bottom)
        return;
    // Under the clip the context leaves out what lies wholly outside it.
    copy->ClipRect(part.left, part.top, part.right, part.bottom);
    PlayPage(PlayMode::All);
    copy->RestoreClip();
}

// The replay needs the drawing state still directed at the copy, so it comes before EndDrawing.
void ScvEditor::Close(bool replay) {
    if (replay)
        PlayPagePart();
    GetGState().EndDrawing();
    open = recording = false;
    if (replay)
        BlitRects();
}

bool ScvEditor::StopRecording() {
    const bool changed = recording && ScvDragHelper::EndPageRecording();
    recording = false;
    return changed;
}

// The recording stops first, because its result decides on the replay and the replay plays the
// finished list. A changed list with suppress set is not replayed, but force replays in either
// case.
void ScvEditor::EndUpdate(bool suppress, bool force) {
    if (!open) {
        recording = false;
        return;
    }
    const bool changed = StopRecording();
    Close(force || (!suppress && changed));
}

void ScvEditor::BlitRects() {
    if (!copy || !windowDC)
        return;
    rects.ForEach([this](const RECT& r) {
        copy->PaintPartOnto(WindowCore::CairoOf(windowDC), r.left, r.top, r.left, r.top, r.right - r.left,
                            r.bottom - r.top);
    });
    WindowCore::FlushWindow(window);
}

void ScvEditor::BlitAll() {
    if (!copy || !windowDC)
        return;
    copy->PaintOnto(WindowCore::CairoOf(windowDC), 0, 0);
    WindowCore::FlushWindow(window);
}

// ---------------------------------------------------------------------------------------------------------------
// ScvUpdater

ScvUpdater::~ScvUpdater() {
    if (bounds.IsActive())
        bounds.Stop(false);
}

bool ScvUpdater::BeginCapture() {
    oldBounds.Clear();
    BeginUpdate(false);
    bounds.Start(BoundsKind::Character);
    return IsOpen();
}

// Closing without a replay keeps the measuring drawing off the window; only its bounds are carried
// over to BeginRepaint.
void ScvUpdater::EndCapture() {
    bounds.Stop(true);
    if (!IsOpen())
        return;
    oldBounds.AddPageRectUnmerged(bounds.GetBounds());
    StopRecording();
    Close(false);
}

// The old bounds must be copied after BeginUpdate, which resets the rectangles to the whole client
// area. EndRepaint adds the new place to them.
bool ScvUpdater::BeginRepaint() {
    const bool started = BeginUpdate(true);
    CopyUpdateRects(oldBounds);
    bounds.Start(BoundsKind::Character);
    return started;
}

void ScvUpdater::EndRepaint(bool force) {
    bounds.Stop(true);
    if (!IsOpen())
        return;
    AddUpdatePageRect(bounds.GetBounds());
    const bool changed = StopRecording();
    Close(changed || force);
}

// ---------------------------------------------------------------------------------------------------------------
// ScvDeleter

namespace {

std::vector<int32_t> SelectedHandleIds() {
    std::vector<uint32_t> ids;
    if (const SelectionHandleList* list = GetHandleList())
        list->CollectSelectedHandleIds(ids);
    return std::vector<int32_t>(ids.begin(), ids.end());
}

} // namespace

ScvDeleter::ScvDeleter() : ScvDeleter(SelectedHandleIds()) {}

ScvDeleter::ScvDeleter(int32_t id) : ScvDeleter(std::vector<int32_t>{id}) {}

ScvDeleter::ScvDeleter(const std::vector<int32_t>& ids) : view() {
    Prepare(ids);
}

ScvDeleter::~ScvDeleter() {
    if (!shown)
        GetCurrentReportTable().displayList.DeselectObject(0);
}

// Clears any earlier selection first, since Show removes whatever is selected. The selection made
// here must therefore stay untouched until Show or the destructor.
void ScvDeleter::Prepare(const std::vector<int32_t>& ids) {
    DISPLIST& list = GetCurrentReportTable().displayList;
    list.DeselectObject(0);
    for (int32_t id : ids)
        if (id != 0)
            list.SelectObject(static_cast<uint32_t>(id));
    if (view.BeginDrawing()) {
        view.PlayPage(PlayMode::AllButSelected);
        GetGState().EndDrawing();
    }
}

// Copies the whole bitmap because Prepare never opened an update, so there are no update
// rectangles to go by.
void ScvDeleter::Show() {
    shown = true;
    GetCurrentReportTable().displayList.RemoveSelectedObjects();
    view.BlitAll();
}
