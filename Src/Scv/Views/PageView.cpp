/*
 * Paints score views and answers where pages lie in a window and which page is under a point.
 * PaintScoreView makes the view and its part current and sets up a bitmap; DrawScoreView then
 * replays the report table's display list or draws the score anew, and PaintScoreView adds the
 * overlays and copies the bitmap to the window. The position queries arrange pages into lists of
 * their own and leave the table's list alone. Tool, current view and graphics state are shared by
 * all of this, so PaintScoreView puts the previous view and part back at the end.
 */
#include "Scv/Views/PageView.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Post/GraphicExport.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Views/DebugOverlays.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFullSize = 100;
// Half an inch around the window is drawn too, so that items reaching into it from outside are kept.
constexpr int32_t kRedrawMargin = 144;
constexpr int32_t kOverviewStep = 40;
constexpr int32_t kOverviewSquare = 30;
constexpr int kOverviewMusicGray = 50;
constexpr int kOverviewEmptyGray = 100;
constexpr COLORREF kWhite = 0x00FFFFFF;

// Both are plain pointers that nothing here deletes; whoever sets one must clear or replace it
// before the object goes away.
ScoreViewTool* currentTool = nullptr;
ScoreView* currentView = nullptr;
const GlobalReset viewReset([] {
    currentTool = nullptr;
    currentView = nullptr;
});

bool ToolReceives() {
    return currentTool && currentTool->CanReceiveMessages();
}

RECT ClientRect(const ScoreView& view) {
    RECT client{};
    if (view.window)
        GetClientRect(view.window, &client);
    return client;
}

// The window's client area, or the bitmap's when the view draws without a window.
RECT DrawingArea(const ScoreView& view, const GdiDC* memory) {
    if (view.window || !memory)
        return ClientRect(view);
    return RECT{0, 0, memory->Width(), memory->Height()};
}

// The window's pages from its current page at its zoom in its client area; continuous modes from page 1 without
// limits.
std::vector<ArrangedPage> ArrangeWindow(const ScoreView& view) {
    std::vector<ArrangedPage> list;
    const bool continuous = IsContinuousPageDisplay();
    ArrangePages(list, continuous ? 1 : std::max<int16_t>(view.currentPage, 1), view.Zoom(),
                 continuous ? RECT{} : ClientRect(view));
    return list;
}

const ArrangedPage* FindShown(const std::vector<ArrangedPage>& list, int16_t page) {
    for (const ArrangedPage& shown : list)
        if (shown.page == page)
            return &shown;
    return nullptr;
}

// The desk of the page view behind its pages, whose paper stays white; the pages are placed from the origin.
void PaintDesk(const ScoreView& view, GdiDC* memory, const RECT& client, const std::vector<ArrangedPage>& pages) {
    if (!memory || !view.paintDesk || view.viewMode != ViewMode::Page)
        return;
    view.paintDesk(*memory, client);
    // Arranged rectangles do not include the drawing origin, so it is added here. The desk has to
    // be painted first, as it covers the whole client area.
    const GState& g = GetGState();
    for (const ArrangedPage& shown : pages)
        memory->FillRect(shown.device.left + g.originX, shown.device.top + g.originY, shown.device.right + g.originX,
                         shown.device.bottom + g.originY, kWhite);
}

// Pages from the table's arrangement drawn one after the other until one fails.
// A device rectangle as the clip of the arranged pages: page units at full size, y up from the first page's bottom
// edge.
RECT ArrangedPageArea(const RECT& area, float zoom) {
    GState& g = GetGState();
    // Device y grows downwards and page y upwards, so heights are measured back from the bottom
    // edge. With originY 20 and pageHeight 1000 the edge is at 1020: an area from 120 to 620
    // reaches from 900 down to 400 device units above it, and the result's top is larger than its
    // bottom.
    const int32_t bottomEdge = g.originY + g.pageHeight;
    g.SetUniformScale(kFullSize, true, false);
    const RECT pageArea{g.DeviceToMVPUX(area.left - g.originX), g.DeviceToMVPUY(bottomEdge - area.top),
                        g.DeviceToMVPUX(area.right - g.originX), g.DeviceToMVPUY(bottomEdge - area.bottom)};
    // The scale is left at the given zoom, not at whatever was set before the call, so callers
    // pass the zoom they go on drawing with.
    g.SetUniformScale(zoom, true, false);
    return pageArea;
}

// The window's visible area drawn into the target of a region's bitmap, for graphic export.
bool DrawVisibleAreaForExport(const RECT& target) {
    ScoreView* view = GetCurrentViewState();
    if (!view || view->viewMode != ViewMode::Page)
        return false;
    DrawViewForExport(*view, GetPageDrawOptions(), kFullSize, target);
    return true;
}
const GlobalReset visibleAreaDrawerSet([] { SetVisibleAreaDrawer(DrawVisibleAreaForExport); }, ResetRound::StartUp);

// Walks the page numbers from the first to the last entry of the table's arrangement, which
// therefore has to be filled by ArrangePages beforehand; an empty one draws nothing. Origin and
// page height are put back afterwards, so callers find them unchanged whatever DrawPage does to
// them.
void DrawArrangedPages(IMTReportTable& table, int32_t listOption, const RECT* clip, bool draw) {
    PageRange range{};
    if (table.pageObjects.empty())
        return;
    range.first = table.pageObjects.front().page;
    range.last = table.pageObjects.back().page;
    GState& g = GetGState();
    const int32_t originX = g.originX, originY = g.originY, pageHeight = g.pageHeight;
    for (int16_t page = range.first; page <= range.last; ++page)
        if (!table.DrawPage(page, listOption, clip, draw, 0, &range, false))
            break;
    g.SetOrigin(originX, originY);
    g.SetPageHeight(pageHeight);
}

} // namespace

void SetScoreViewTool(ScoreViewTool* tool) {
    currentTool = tool;
}

void PaintViewPaper(GdiDC& memory) {
    const RECT area{0, 0, memory.Width(), memory.Height()};
    const ScoreView* view = currentView;
    if (view && view->viewMode == ViewMode::Page && view->paintDesk)
        PaintDesk(*view, &memory, area, GetCurrentReportTable().pageObjects);
    else
        memory.FillRect(area.left, area.top, area.right, area.bottom, kWhite);
}

// Replays the recorded display list into another bitmap and does not draw the score anew. Origin
// and page height come from the table, not from the view. True means that drawing could begin; the
// result of the replay itself is not passed on.
bool DrawViewCopy(GdiDC& memory, float zoom, int32_t playMode) {
    PaintViewPaper(memory);
    IMTReportTable& table = GetCurrentReportTable();
    GState& g = GetGState();
    if (!g.BeginDrawingOn(&memory, zoom, OutputType::Screen, 0))
        return false;
    g.SetOrigin(table.drawOriginX, table.drawOriginY);
    g.SetPageHeight(table.drawPageHeight);
    table.displayList.PlayDisplayList(zoom, playMode, {.drawPaper = true});
    g.EndDrawing();
    return true;
}

void PaintViewOverlays(GdiDC& memory) {
    // Without a current view the overlays are still painted; only the overview leaves them out, as
    // it does in PaintScoreView.
    if (currentTool && (!currentView || currentView->viewMode != ViewMode::Overview))
        currentTool->PaintOverlays(memory);
}

ScoreViewTool* GetScoreViewTool() {
    return currentTool;
}

// False both when no tool can receive and when the tool answers false, so callers must treat false
// as the ordinary case. DrawScoreView, for one, keeps its redraw margin then.
bool SendToScoreViewTool(int message, intptr_t value) {
    return ToolReceives() && currentTool->Send(message, value);
}

void SetCurrentViewState(ScoreView* view) {
    currentView = view;
}

ScoreView* GetCurrentViewState() {
    return currentView;
}

bool PaintScoreView(bool allowRebuild, bool isCurrent, ScoreView& view) {
    ScoreView* previous = currentView;
    // Taken before currentView is replaced; afterwards the comparison would hold for any view.
    // Only the view that was already current exchanges redraw messages with the tool.
    const bool current = isCurrent && previous == &view;
    currentView = &view;
    if (current)
        SendToScoreViewTool(ScoreViewMessage::BeginViewUpdate, 1);
    PAINTSTRUCT paint{};
    // BeginPaint and EndPaint must stay paired on every path, so an empty paint rectangle skips
    // the drawing but still runs to the end of the function.
    BeginPaint(view.window, &paint);
    bool drawn = false;
    if (paint.rcPaint.right > paint.rcPaint.left && paint.rcPaint.bottom > paint.rcPaint.top) {
        const RECT client = ClientRect(view);
        // At least 1 by 1, so that a window without client area does not ask for an empty bitmap.
        std::unique_ptr<GdiDC> memory = GdiDC::CreateBitmap(std::max<LONG>(client.right - client.left, 1),
                                                            std::max<LONG>(client.bottom - client.top, 1));
        const uint16_t part = GetCurrentPartId();
        // A window whose part went shows the score.
        if (view.part != 0 && !SVPartDefinition::PartExists(view.part))
            view.part = 0;
        // The part is switched for the time of the drawing only; the one that was current returns
        // before the bitmap is copied out.
        SetCurrentPart(view.part, false);
        GState& g = GetGState();
        if (memory && g.BeginDrawingOn(memory.get(), view.Zoom(), OutputType::Screen, 0)) {
            if (view.viewMode == ViewMode::Page) {
                ArrangePages(GetCurrentReportTable().pageObjects, std::max<int16_t>(view.currentPage, 1), view.Zoom(),
                             client);
                // A page replay keeps the markers it finds; every other redraw starts with none.
                if (view.redrawLevel != RedrawLevel::Replay)
                    GetHiddenStaffMarkers().clear();
            } else {
                GetHiddenStaffMarkers().clear();
            }
            if (current)
                SendToScoreViewTool(ScoreViewMessage::BeginRedraw, 0);
            // The scroll views scroll by measures: only the page view moves the origin sideways.
            if (view.viewMode == ViewMode::Page)
                g.SetOrigin(view.origin.x - view.scroll.x, view.origin.y - view.scroll.y);
            else
                g.SetOrigin(view.origin.x, view.origin.y - view.scroll.y);
            bool clicked = false;
            DrawScoreView(memory.get(), paint.rcPaint, view.redrawLevel, current, drawn, allowRebuild, clicked, view);
            if (drawn && currentTool && view.viewMode != ViewMode::Overview)
                currentTool->PaintOverlays(*memory);
            if (drawn)
                PaintDebugOverlays(*memory, client, paint.rcPaint);
            g.EndDrawing();
            // From now on a repaint can replay the display list. If a click arrived during the
            // drawing the level stays as it was, so the next paint does the same work again.
            if (drawn && !clicked)
                view.redrawLevel = RedrawLevel::Replay;
        }
        SetCurrentPart(part, false);
        // The bitmap is copied even when nothing was drawn, and all at once, so the window does
        // not show half-finished drawing.
        if (memory)
            memory->PaintOnto(WindowCore::CairoOf(paint.hdc), client.left, client.top);
        if (current)
            SendToScoreViewTool(ScoreViewMessage::EndRedraw, 0);
    }
    SendToScoreViewTool(current ? ScoreViewMessage::EndViewUpdate : ScoreViewMessage::EndOtherViewUpdate, 0);
    EndPaint(view.window, &paint);
    currentView = previous;
    return drawn;
}

// Tries the recorded display list first and draws the score anew only if that fails and
// allowRebuild permits it; drawn tells whether either worked. For a rebuild of the current view
// the result is the elapsed milliseconds, otherwise the tick count at the end.
uint32_t DrawScoreView(GdiDC* memory, const RECT& paint, int redrawLevel, bool isCurrent, bool& drawn,
                       bool allowRebuild, bool& clicked, ScoreView& view) {
    const DWORD start = GetTickCount();
    drawn = clicked = false;
    const RECT client = DrawingArea(view, memory);
    const float zoom = view.Zoom();
    // A tool that forbids replay also turns clipping off in the drawing below.
    const bool live = currentTool && currentTool->ForbidsReplay();
    IMTReportTable& table = GetCurrentReportTable();
    GState& g = GetGState();
    if (redrawLevel == RedrawLevel::Replay && IsScreenOutput() && !live && table.displayList.ItemCount() > 0) {
        if (view.viewMode != ViewMode::Page && memory)
            memory->FillRect(client.left, client.top, client.right, client.bottom, kWhite);
        PaintDesk(view, memory, client, table.pageObjects);
        drawn = table.displayList.PlayDisplayList(zoom, PlayMode::All, {.drawPaper = true});
        if (drawn)
            table.KeepDrawingState();
    }
    if (!drawn && allowRebuild) {
        if (isCurrent)
            SendToScoreViewTool(ScoreViewMessage::PageDrawBegin, reinterpret_cast<intptr_t>(memory));
        // A Replay that gets this far had no list it could play, so it records a new one just as a
        // Rebuild does. Other levels draw without touching the recorded list.
        const bool fresh = redrawLevel == RedrawLevel::Rebuild || redrawLevel == RedrawLevel::Replay;
        if (fresh) {
            table.displayList.Reset();
            if (IsScreenOutput()) {
                table.displayList.BeginRecording(zoom);
                table.displayList.AddItem(DLDATA_SETHARDISPS(DLType::SetHardDisps), nullptr);
            }
        }
        RECT area = redrawLevel == RedrawLevel::Replay && !fresh ? paint : client;
        // ResetContext comes between reading the origin and setting it again, so the caller's
        // scroll position survives the reset. Scale, font scale and page height are then set
        // explicitly.
        const int32_t originX = g.originX, originY = g.originY;
        g.ResetContext();
        g.SetOrigin(originX, originY);
        g.SetUniformScale(zoom, true, false);
        g.SetFontScale(zoom, true);
        g.SetPageHeight(0);
        const bool noMargin = SendToScoreViewTool(ScoreViewMessage::DrawWithoutMargin, 0);
        // The margin scales with the zoom: 144 at 100 becomes 72 at 50.
        const int32_t margin = noMargin ? 0 : MulDivRound(kRedrawMargin, zoom, kFullSize);
        area.left -= margin, area.top -= margin, area.bottom += margin;
        // The overview's right edge ends its loop over the measures, so widening it would add
        // columns outside the window.
        if (view.viewMode != ViewMode::Overview)
            area.right += margin;
        const int16_t document = GetCurrentDocumentNumber();
        // Noted here and written back after the drawing, so that a mere repaint does not change
        // whether the document counts as modified.
        const int32_t dirty = GetDocumentDirtyValue(document);
        if (view.viewMode == ViewMode::Page) {
            ArrangePages(table.pageObjects, std::max<int16_t>(view.currentPage, 1), zoom, client);
            PaintDesk(view, memory, client, table.pageObjects);
            const RECT pageArea = ArrangedPageArea(area, zoom);
            const bool clip = !live && (noMargin || view.clipToWindow);
            // Output other than the screen gets the first arranged page only.
            if (!IsScreenOutput() && table.pageObjects.size() > 1)
                table.pageObjects.resize(1);
            DrawArrangedPages(table, GetPageDrawOptions(), clip ? &pageArea : nullptr, true);
        } else if (view.viewMode == ViewMode::Overview) {
            g.SetUniformScale(kFullSize, true, false);
            DrawStaffMeasureOverview(1, RECT{g.DeviceToMVPUX(area.left), g.DeviceToMVPUY(area.top),
                                             g.DeviceToMVPUX(area.right), g.DeviceToMVPUY(area.bottom)});
        } else {
            if (memory)
                memory->FillRect(client.left, client.top, client.right, client.bottom, kWhite);
            const bool clip = !live && (noMargin || view.clipToWindow);
            g.SetUniformScale(kFullSize, true, false);
            // Here y counts upwards from the origin: with originY 300 and area.top -144, the top
            // edge is 444 device units above it. The conversion runs at full size, and the zoom is
            // set again before drawing.
            const RECT pageArea{g.DeviceToMVPUX(area.left - originX), clip ? g.DeviceToMVPUY(originY - area.top) : 0,
                                g.DeviceToMVPUX(area.right - originX),
                                clip ? g.DeviceToMVPUY(originY - area.bottom) : 0};
            g.SetUniformScale(zoom, true, false);
            // Outside page view scroll.x is a measure number, and the drawing starts at measure 1
            // at the earliest.
            table.DrawScrollView(static_cast<int16_t>(std::max<LONG>(view.scroll.x, 1)), clip ? &pageArea : nullptr,
                                 true, GetScrollViewListID(), zoom);
        }
        SetDocumentDirtyValue(document, dirty);
        MSG msg{};
        // Removes the button presses queued for this window during the drawing, so they do not act
        // on it later. The caller learns of them only through clicked.
        while (view.window && PeekMessageW(&msg, view.window, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE))
            clicked = true;
        // Recording may have stopped on the way; only a list still recording gets its closing item
        // and is ended.
        if (fresh && table.displayList.GetState() == DisplayListState::Recording) {
            table.displayList.AddItem(DLDATA_SETHARDISPS(DLType::SetHardDisps), nullptr);
            table.displayList.EndRecording();
        }
        if (isCurrent)
            SendToScoreViewTool(ScoreViewMessage::PageDrawEnd, 0);
        drawn = true;
    }
    const DWORD end = GetTickCount();
    if (isCurrent && redrawLevel == RedrawLevel::Rebuild) {
        // Unsigned subtraction gives the right time even when the tick count wraps round between
        // the two readings.
        const uint32_t elapsed = end - start;
        if (currentTool)
            currentTool->RedrawTimed(elapsed);
        return elapsed;
    }
    return end;
}

bool GetPageDeviceRect(int16_t page, RECT& rect) {
    return GetDrawnPageDeviceRect(page, rect);
}

// Looks in three places, in this order: the table's own arrangement, the table's single page
// rectangle when printing, and last a new arrangement for the current view. A page that none of
// them shows gives false and leaves rect alone. The drawing origin is not included in arranged
// rectangles.
bool GetDrawnPageDeviceRect(int16_t page, RECT& rect) {
    const IMTReportTable& table = GetCurrentReportTable();
    if (const ArrangedPage* shown = FindShown(table.pageObjects, page)) {
        rect = shown->device;
        return true;
    }
    if (GetGState().outputType & OutputType::PrinterBit) {
        rect = table.pageDeviceRect;
        return true;
    }
    const ScoreView* view = GetCurrentViewState();
    if (!view)
        return false;
    const std::vector<ArrangedPage> arranged = ArrangeWindow(*view);
    const ArrangedPage* placed = FindShown(arranged, page);
    if (!placed)
        return false;
    rect = placed->device;
    return true;
}

void GetArrangementExtent(const ScoreView& view, int16_t first, float zoom, POINT& extent, POINT& firstCorner) {
    std::vector<ArrangedPage> list;
    extent = firstCorner = POINT{0, 0};
    ArrangePages(list, first, zoom, ClientRect(view), {.extent = &extent, .firstCorner = &firstCorner});
}

bool GetPageDeviceRectInView(const ScoreView& view, int16_t page, RECT& rect) {
    std::vector<ArrangedPage> list;
    // The arrangement starts at the page asked for, so the rectangle is where the page would lie
    // as the first one shown. GetPagePosition instead starts from the view's current page.
    ArrangePages(list, page, view.Zoom(), ClientRect(view));
    const ArrangedPage* shown = FindShown(list, page);
    if (!shown)
        return false;
    rect = shown->device;
    return true;
}

void DrawBoxAt(int32_t x, int32_t y, int32_t width, int32_t height, int32_t lineWidth, bool fill, int gray) {
    EGraphicsContext* context = CurrentContext();
    if (!context)
        return;
    // Negative sizes are accepted, since the corners are sorted. The top takes the larger y
    // because y grows upwards: y -40 with height 30 gives top -10 and bottom -40. A negative
    // lineWidth means 0, others are divided by 64, so 32 becomes 0.5.
    FRECT box{static_cast<float>(std::min(x, x + width)), static_cast<float>(std::max(y, y + height)),
              static_cast<float>(std::max(x, x + width)), static_cast<float>(std::min(y, y + height))};
    context->Rectangle(box, lineWidth < 0 ? 0.0f : lineWidth / 64.0f, fill ? 1 : 0, gray);
}

bool GetPagePosition(const ScoreView& view, int16_t page, POINT& lowerLeft, POINT& upperRight) {
    const std::vector<ArrangedPage> list = ArrangeWindow(view);
    const ArrangedPage* shown = FindShown(list, page);
    if (!shown)
        return false;
    lowerLeft = POINT{shown->device.left, shown->device.bottom};
    upperRight = POINT{shown->device.right, shown->device.top};
    return true;
}

// Gives the index of the first page of the next row, or -1 when the row is the last or first is
// out of range. Pages from 0 to 100, 0 to 120 and 130 to 230 give 2 with rowBottom 120: the third
// page starts a row because its top is not above the lowest bottom so far.
int FindRowEnd(const std::vector<ArrangedPage>& list, int first, int32_t& rowBottom) {
    if (first < 0 || first >= static_cast<int>(list.size()))
        return -1;
    rowBottom = list[static_cast<size_t>(first)].device.bottom;
    for (size_t i = static_cast<size_t>(first) + 1; i < list.size(); ++i) {
        if (list[i].device.top >= rowBottom)
            return static_cast<int>(i);
        rowBottom = std::max(rowBottom, list[i].device.bottom);
    }
    return -1;
}

// The point is measured from the drawing origin, like the arranged rectangles, so window
// coordinates have to be converted first, as ZoomMouseDown does with ArrangedAt. Returns 0 when no
// page is hit, and corner is then left unchanged.
int16_t FindPageAtPoint(const ScoreView& view, POINT point, POINT* corner) {
    const std::vector<ArrangedPage> list = ArrangeWindow(view);
    if (list.empty())
        return 0;
    const int mode = GetPageDisplayMode();
    const bool facing = IsFacingPages();
    const ArrangedPage* hit = nullptr;
    if (mode == PageDisplay::VerticalColumn && !facing) {
        // A point between pages belongs to the page above it.
        for (const ArrangedPage& shown : list)
            if (point.y >= shown.device.top)
                hit = &shown;
    } else if ((mode == PageDisplay::OnePage || mode == PageDisplay::HorizontalRow) && !facing) {
        for (const ArrangedPage& shown : list)
            if (point.x >= shown.device.left)
                hit = &shown;
    } else {
        // Goes row by row; in each row that starts at or above the point, the last page whose left
        // edge is not beyond it becomes the candidate. A lower row replaces the candidate of a
        // higher one.
        for (int first = 0; first >= 0;) {
            int32_t rowBottom = 0;
            const int next = FindRowEnd(list, first, rowBottom);
            const size_t end = next < 0 ? list.size() : static_cast<size_t>(next);
            if (point.y >= list[static_cast<size_t>(first)].device.top)
                for (size_t i = static_cast<size_t>(first); i < end; ++i)
                    if (point.x >= list[i].device.left)
                        hit = &list[i];
            first = next;
        }
    }
    // The candidate counts only if it really contains the point. With pages from 0 to 100 and 110
    // to 210 in a column, y 105 selects the first page but gives 0, because 105 is past its
    // bottom.
    if (!hit || point.x >= hit->device.right || point.y >= hit->device.bottom || point.x < hit->device.left ||
        point.y < hit->device.top)
        return 0;
    if (corner)
        *corner = POINT{hit->device.left, hit->device.top};
    return hit->page;
}

void DeviceToPageInView(const ScoreView& view, POINT device, int16_t& page, POINT& pagePoint) {
    POINT corner{0, 0};
    page = FindPageAtPoint(view, device, &corner);
    // A point on no page is measured from the view's current page, so callers that need a real hit
    // ask FindPageAtPoint first.
    if (page == 0) {
        page = view.currentPage;
        POINT lowerLeft{}, upperRight{};
        if (GetPagePosition(view, page, lowerLeft, upperRight))
            corner = POINT{lowerLeft.x, upperRight.y};
    }
    POINT lowerLeft{}, upperRight{};
    GetPagePosition(view, page, lowerLeft, upperRight);
    GState& g = GetGState();
    const float saved = g.uniformZoom;
    g.SetUniformScale(view.Zoom(), true, false);
    // Page points are measured from the page's lower left corner with y upwards. For a corner at
    // (20, 1020), device point (120, 520) is 100 to the right and 500 up before conversion at the
    // view's zoom. The scale in use before is restored afterwards.
    pagePoint = POINT{g.DeviceToMVPUX(device.x - lowerLeft.x), g.DeviceToMVPUY(lowerLeft.y - device.y)};
    g.SetUniformScale(saved, true, false);
}

// The inverse of DeviceToPageInView, at the zoom the view has now. If the arrangement does not
// show the page, the corner stays (0, 0) and the result is measured from there, so the page should
// be known to be shown.
void PageToDeviceInView(const ScoreView& view, int16_t page, POINT pagePoint, POINT& device) {
    POINT lowerLeft{}, upperRight{};
    GetPagePosition(view, page, lowerLeft, upperRight);
    GState& g = GetGState();
    const float saved = g.uniformZoom;
    g.SetUniformScale(view.Zoom(), true, false);
    device = POINT{lowerLeft.x + g.MVPUToDeviceX(pagePoint.x), lowerLeft.y - g.MVPUToDeviceY(pagePoint.y)};
    g.SetUniformScale(saved, true, false);
}

bool ComputeFitZoom(const ScoreView& view, int16_t first, const RECT& window, float& zoom, bool widthOnly) {
    (void)view;
    // Calls the overload that also takes the resolution, with the screen's for both directions;
    // the view has no influence on the result.
    return ::ComputeFitZoom(first, window, kScreenUnitsPerInch, kScreenUnitsPerInch, zoom, widthOnly);
}

void DrawViewForExport(const ScoreView& view, int32_t listOption, float zoom, const RECT& rect) {
    IMTReportTable& table = GetCurrentReportTable();
    if (view.viewMode != ViewMode::Page)
        return;
    // This refills the table's own page list for the export rectangle and zoom and leaves it that
    // way; a later paint in page view arranges it again.
    ArrangePages(table.pageObjects, std::max<int16_t>(view.currentPage, 1), zoom, rect, {.forceMultiPage = true});
    const RECT area = ArrangedPageArea(rect, zoom);
    DrawArrangedPages(table, listOption, &area, true);
}

void RebuildPageReports(const ScoreView& view, int16_t first) {
    IMTReportTable& table = GetCurrentReportTable();
    ArrangePages(table.pageObjects, std::max<int16_t>(first, 1), view.Zoom(), ClientRect(view));
    // The same walk over the pages as for painting, but with draw false and no clip, so no page is
    // left out for lying outside the window.
    DrawArrangedPages(table, GetPageDrawOptions(), nullptr, false);
}

void DrawStaffMeasureOverview(int16_t firstMeasure, const RECT& area) {
    GState& g = GetGState();
    const int32_t options = GetPageDrawOptions();
    const float scale = g.uniformZoom;
    // Page options, scale and visible area are changed for the overview only; the end of the
    // function restores the first two and makes everything visible again.
    SetPageDrawOptions(0);
    g.SetUniformScale(kFullSize, true, false);
    g.visibleLeft = area.left, g.visibleTop = area.top, g.visibleRight = area.right, g.visibleBottom = area.bottom;
    const IULIST staves(kScoreIUList);
    const int measures = MSPEC::CountMeasures();
    // One column per measure, 40 units apart, until the measures or the width run out: from 0 to
    // 800 that is at most 20 columns.
    for (int32_t m = firstMeasure, x = area.left; m <= measures && x < area.right; ++m, x += kOverviewStep)
        for (int slot = 0; slot < staves.GetSize(); ++slot) {
            // A skipped staff still uses up its slot, so its row stays blank and the rows below do
            // not move up.
            if (staves[slot].IsSpecialStaff() || staves[slot].inst == 0)
                continue;
            const GFHOLD holder(staves[slot].inst, static_cast<int16_t>(m));
            const bool music = std::any_of(std::begin(holder.data.frames), std::end(holder.data.frames),
                                           [](int16_t frame) { return frame != 0; });
            // Squares of 30 in steps of 40 leave gaps of 10. Slot 0 has its lower edge at -40 and
            // slot 1 at -80, as y grows upwards. A measure counts as music as soon as one of its
            // frame numbers is not 0.
            DrawBoxAt(x, -kOverviewStep * (slot + 1), kOverviewSquare, kOverviewSquare, -1, true,
                      music ? kOverviewMusicGray : kOverviewEmptyGray);
        }
    g.SetUniformScale(scale, true, false);
    SetPageDrawOptions(options);
    g.SetAllVisible();
}
