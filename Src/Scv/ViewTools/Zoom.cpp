/*
 * Turns clicks and drags into a new zoom and scroll position. ZoomToolProc takes the tool's
 * messages and passes a mouse press to ZoomMouseDown, which in page view runs a ZoomDragRect,
 * takes the next zoom from the band's height or from the host's zoom steps, and then scrolls to
 * bring the chosen point to the middle of the window. The page point has to be looked up before
 * SetZoom and converted back after it, because both conversions use the view's zoom of the moment.
 * The cursor found before the tool's first change is kept until deactivation.
 */
#include "Scv/ViewTools/Zoom.h"

#include "Mensor/Util/CommandIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/ViewInput.h"
#include "Scv/Views/PageView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr UINT kZoomInCursor = 6, kZoomOutCursor = 14, kNoZoomCursor = 15;
constexpr int16_t kLargestZoom = 1000;
// Below this a click cannot zoom out further.
constexpr int16_t kZoomOutLimit = 6;
constexpr int32_t kZoomBandThreshold = 10;
constexpr LPARAM kZoomedHint = 4104;
constexpr int kPageView = 0;

HCURSOR cursorBefore = nullptr;
// Separate from cursorBefore, so that a null cursor can be remembered and put back as well.
bool cursorRemembered = false;
const GlobalReset zoomReset([] {
    cursorBefore = nullptr;
    cursorRemembered = false;
});

void ShowCursor(ToolHost& host, UINT id) {
    HWND view = host.ActiveScoreView();
    HCURSOR cursor = host.LoadProgramCursor(id);
    HCURSOR before = host.SetViewCursor(view, cursor);
    // Only the first change stores the replaced cursor; a later one would overwrite it with one of
    // the tool's own.
    if (!cursorRemembered) {
        cursorBefore = before;
        cursorRemembered = true;
    }
}

int32_t RoundAway(double v) {
    return static_cast<int32_t>(std::lround(v));
}

} // namespace

ZoomDragRect::ZoomDragRect(HWND window, POINT start, bool zoomOut, int16_t zoom)
    : ScvTrackMouse(window), zoomOut(zoomOut) {
    RECT client{};
    GetClientRect(this->window, &client);
    clientHeight = client.bottom - client.top;
    clientWidth = client.right - client.left;
    // The minimum widths keep a band's zoom between about 5 and 1000. At zoom 100 in a window of
    // 800 by 600, zooming in needs 100 * 800 / 1000 = 80, and a band of 80 by 60 gives 100 * 600 /
    // 60 = 1000; zooming out needs 800 * 5 / 100 = 40, and 40 by 30 gives 100 * 30 / 600 = 5.
    minimumWidthIn = RoundAway(static_cast<double>(zoom) * clientWidth / 1000);
    minimumWidthOut = zoom != 0 ? RoundAway(static_cast<double>(clientWidth) * 5 / zoom) : 5;
    startPoint = start;
}

bool ZoomDragRect::OnMove() {
    const POINT anchor = startPoint;
    rect = RECT{std::min(anchor.x, currentPoint.x), std::min(anchor.y, currentPoint.y),
                std::max(anchor.x, currentPoint.x), std::max(anchor.y, currentPoint.y)};
    if (std::abs(lastPoint.x - anchor.x) < kZoomBandThreshold &&
        std::abs(lastPoint.y - anchor.y) < kZoomBandThreshold) {
        rect = RECT{0, 0, 0, 0};
        return true;
    }
    const int32_t w = std::max(rect.right - rect.left, zoomOut ? minimumWidthOut : minimumWidthIn);
    if (currentPoint.x < anchor.x)
        rect.left = anchor.x - w, rect.right = anchor.x;
    else
        rect.left = anchor.x, rect.right = anchor.x + w;
    // The width leads and the height follows: 100 wide in a window of 800 by 600 becomes 75 high.
    const int32_t h = clientWidth != 0 ? w * clientHeight / clientWidth : 0;
    if (currentPoint.y < anchor.y)
        rect.top = anchor.y - h, rect.bottom = anchor.y;
    else
        rect.top = anchor.y, rect.bottom = anchor.y + h;
    return true;
}

bool ZoomToolProc(int message, ToolParam param) {
    ToolHost* host = GetToolHost();
    if (!host)
        return false;
    switch (message) {
    case ToolMessage::Activate:
        ShowCursor(*host, host->CurrentZoom() >= kLargestZoom ? kNoZoomCursor : kZoomInCursor);
        return true;
    case ToolMessage::Deactivate:
        if (cursorRemembered)
            host->SetViewCursor(host->ActiveScoreView(), cursorBefore);
        cursorRemembered = false;
        return true;
    case ToolMessage::OnMouseDown:
        ZoomMouseDown(*reinterpret_cast<const TM_MOUSECLICK_DATA*>(param));
        return true;
    case ToolMessage::OnModifierKey:
        // The key is queried afresh; param is not used for this message.
        UpdateZoomCursor(QueryKeyState(KeyStateKind::Ctrl));
        return true;
    default:
        return false;
    }
}

namespace {
// The tool manager sends the tool's messages here.
const ToolProcedureRegistration zoomToolProc(kCmdZoomTool, kCmdZoomTool, &ZoomToolProc);
} // namespace

void UpdateZoomCursor(bool zoomOut) {
    ToolHost* host = GetToolHost();
    if (!host)
        return;
    const int16_t zoom = host->CurrentZoom();
    const UINT id = zoomOut ? (zoom < kZoomOutLimit ? kNoZoomCursor : kZoomOutCursor)
                            : (zoom >= kLargestZoom ? kNoZoomCursor : kZoomInCursor);
    ShowCursor(*host, id);
}

void ZoomMouseDown(const TM_MOUSECLICK_DATA& record) {
    ToolHost* host = GetToolHost();
    if (!host)
        return;
    UpdateZoomCursor(record.ctrl);
    HWND view = record.window ? record.window : host->ActiveScoreView();
    const int16_t zoom = host->CurrentZoom();
    const bool pageView = host->CurrentViewMode() == kPageView;
    RECT client{};
    GetClientRect(view, &client);
    const POINT click{record.x, record.y};
    RECT rect{click.x, click.y, click.x, click.y};
    if (pageView) {
        ZoomDragRect band(view, click, record.ctrl, zoom);
        band.Track(click, TrackAxis::Free);
        // A band that never left the click's neighbourhood is a click: it zooms about the clicked point.
        if (band.rect.bottom > band.rect.top)
            rect = band.rect;
    }
    const int32_t height = rect.bottom - rect.top, clientHeight = client.bottom - client.top;
    // With zoom 100, a window 600 high and a band 150 high, zooming in gives 100 * 600 / 150 = 400
    // and zooming out 100 * 150 / 600 = 25.
    int16_t next = 0;
    if (height > 0)
        next = static_cast<int16_t>(
            static_cast<uint16_t>(record.ctrl ? zoom * height / clientHeight : zoom * clientHeight / height));
    else
        next = host->NextZoomStep(zoom, !record.ctrl);
    const POINT reference{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    const ToolScrollState scroll = host->GetScrollState();
    ScoreView* state = GetCurrentViewState();
    // The page point under the reference, in the arrangement of the pages.
    int16_t page = 0;
    POINT pagePoint{};
    if (pageView && state) {
        const POINT arranged = state->ArrangedAt(reference);
        if (FindPageAtPoint(*state, arranged, nullptr) != 0)
            DeviceToPageInView(*state, arranged, page, pagePoint);
    }
    if (!host->SetZoom(next))
        return;
    // Read back from the host, so the scroll uses the zoom in effect and not the one asked for.
    const int16_t zoomed = host->CurrentZoom();
    int32_t vertical = scroll.vertical, horizontal = scroll.horizontal;
    if (!pageView) {
        vertical = scroll.vertical + RoundAway(static_cast<double>(zoomed) * reference.y / zoom) -
                   (client.top + client.bottom) / 2;
    } else if (page != 0 && state) {
        POINT device{};
        PageToDeviceInView(*state, page, pagePoint, device);
        // The zoom moved the drawing origin with it.
        vertical = device.y + state->origin.y - (client.bottom - client.top) / 2;
        horizontal = device.x + state->origin.x - (client.right - client.left) / 2;
    }
    host->SetScrollPositions(std::max(vertical, 0), std::max(horizontal, 0), pageView);
    host->UpdateScoreViews(kZoomedHint);
}
