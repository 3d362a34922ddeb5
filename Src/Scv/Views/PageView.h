#pragma once
// The page view of a document window: every paint draws into an off-screen bitmap, replaying the display list of
// the last complete drawing or drawing the pages that fall into the window again, and copies it to the window; the
// conversions between window and page positions of the arranged pages; the drawing for graphic export and for
// rebuilding the page reports; the staff-measure overview.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <vector>

class GdiDC;
struct ArrangedPage;

namespace ViewMode {
inline constexpr int Page = 0;
inline constexpr int Scroll = 1;
inline constexpr int Overview = 2;
inline constexpr int Third = 3;
} // namespace ViewMode

// The lowest level asked for since the last paint wins: 0 and 1 draw again, 2 replays.
namespace RedrawLevel {
inline constexpr int Rebuild = 0;
inline constexpr int Partial = 1;
inline constexpr int Replay = 2;
} // namespace RedrawLevel

// Messages the page view sends to the current tool.
namespace ScoreViewMessage {
inline constexpr int PageDrawBegin = 7;
inline constexpr int PageDrawEnd = 8;
// The view showed another part of the score (argument 0, or 1 from a bar's page steps).
inline constexpr int ViewScrolled = 37;
// Activation of the tool (mode: 0 normal, 1 temporary).
inline constexpr int Deactivate = 12;
inline constexpr int Activate = 13;
inline constexpr int HideSelection = 34;
inline constexpr int ShowSelection = 35;
inline constexpr int BeginViewUpdate = 51;
inline constexpr int EndViewUpdate = 52;
inline constexpr int BeginRedraw = 60;
inline constexpr int EndOtherViewUpdate = 61;
inline constexpr int EndRedraw = 62;
// A tool that answers true draws without the half-inch margin around the window.
inline constexpr int DrawWithoutMargin = 65;
} // namespace ScoreViewMessage

// What the page view asks of the current tool, until the tool framework registers its own (none: no tool).
class ScoreViewTool {
public:
    virtual ~ScoreViewTool() = default;
    virtual bool CanReceiveMessages() const { return true; }
    virtual bool Send(int message, intptr_t value) = 0;
    // The tool draws live: the view never replays while it is current.
    virtual bool ForbidsReplay() const { return false; }
    // The milliseconds a complete redraw of the current window took (the staff tool times its drags by them).
    virtual void RedrawTimed(uint32_t /*milliseconds*/) {}
    // What the tools show over the drawn pages (the measure selection's highlight), painted into the view's bitmap
    // after each paint.
    virtual void PaintOverlays(GdiDC& /*memory*/) {}
};
void SetScoreViewTool(ScoreViewTool* tool);
// Under and over a replay of the page's display list into a copy of the current view's client area: the paper (the
// desk with the arranged pages' white in the page view, white elsewhere and without a view), and what the current
// tool shows over the drawn pages.
void PaintViewPaper(GdiDC& memory);
void PaintViewOverlays(GdiDC& memory);
// The current view as its last drawing left it, on its paper, into a copy of its client area: the page's display
// list played at the zoom (in the play mode) at the drawing's origin. False when the drawing could not begin.
bool DrawViewCopy(GdiDC& memory, float zoom, int32_t playMode);
ScoreViewTool* GetScoreViewTool();
// Sends the message to the current tool when there is one that receives messages; its answer, else false.
bool SendToScoreViewTool(int message, intptr_t value);

// The windows' device units per inch (the screen contexts are made at this resolution).
inline constexpr int32_t kScreenUnitsPerInch = 96;
// The page view's drawing origin on a new page view: a quarter inch in from the window's top-left corner.
inline constexpr int32_t kPageViewOriginInset = kScreenUnitsPerInch / 4;

// The state of a document window that the page view reads and keeps, until the application frame keeps it.
struct ScoreView {
    HWND window = nullptr;
    int viewMode = ViewMode::Page;
    float scoreZoom = 100, partZoom = 100;
    uint16_t part = 0;
    int16_t currentPage = 1;
    // The scroll position in device units; in the scroll views x is the first measure shown.
    POINT scroll{0, 0};
    // Where the page view draws the arrangement's scroll position (device units of the window); it scales with
    // the zoom.
    POINT origin{kPageViewOriginInset, kPageViewOriginInset};
    int redrawLevel = RedrawLevel::Rebuild;
    RECT pending{};
    // Whether page drawing is clipped to the window (grown by the margin).
    bool clipToWindow = true;
    // Paints the desk behind the pages of the page view (the window's background texture); null leaves it white.
    void (*paintDesk)(GdiDC& target, const RECT& area) = nullptr;

    float Zoom() const { return part != 0 ? partZoom : scoreZoom; }
    // The point of the page arrangement under a point of the page view's window.
    POINT ArrangedAt(POINT client) const {
        return POINT{client.x + scroll.x - origin.x, client.y + scroll.y - origin.y};
    }
    void RequestRedraw(int level) { redrawLevel = level < redrawLevel ? level : redrawLevel; }
};
void SetCurrentViewState(ScoreView* view);
ScoreView* GetCurrentViewState();

// The paint of the score view; whether something was drawn.
bool PaintScoreView(bool allowRebuild, bool isCurrent, ScoreView& view);
// Draws the view into the memory context; the elapsed milliseconds of a timed complete redraw, else the tick count.
uint32_t DrawScoreView(GdiDC* memory, const RECT& paint, int redrawLevel, bool isCurrent, bool& drawn,
                       bool allowRebuild, bool& clicked, ScoreView& view);

// The page's rectangle in device units: where the current table drew it; while printing the printed page's; else
// where the current window's arrangement places it at its zoom. False when none of these shows the page.
bool GetDrawnPageDeviceRect(int16_t page, RECT& rect);
// The same (the name the guides and rulers use).
bool GetPageDeviceRect(int16_t page, RECT& rect);
// The right and bottom the arrangement reaches from the first page at the zoom, and the first page's corner.
void GetArrangementExtent(const ScoreView& view, int16_t first, float zoom, POINT& extent, POINT& firstCorner);
// The page's rectangle when the window's pages are arranged from it at the window's zoom in its client area.
bool GetPageDeviceRectInView(const ScoreView& view, int16_t page, RECT& rect);
// A rectangle from a corner and a size on the current context; line width in 1/64 units (negative: none).
void DrawBoxAt(int32_t x, int32_t y, int32_t width, int32_t height, int32_t lineWidth, bool fill, int gray);
// The page's corners in the window's arrangement (device units).
bool GetPagePosition(const ScoreView& view, int16_t page, POINT& lowerLeft, POINT& upperRight);
// The page under a device point of the window, 0 when none; its upper-left corner when asked.
int16_t FindPageAtPoint(const ScoreView& view, POINT point, POINT* corner);
// The index of the next row's first page after first, -1 when none; the row's bottom.
int FindRowEnd(const std::vector<ArrangedPage>& list, int first, int32_t& rowBottom);
// The page under a device point (the current page when none) and the point relative to its corner in page units.
void DeviceToPageInView(const ScoreView& view, POINT device, int16_t& page, POINT& pagePoint);
void PageToDeviceInView(const ScoreView& view, int16_t page, POINT pagePoint, POINT& device);
// The zoom that fits the window's current page (two with facing pages) into its client area.
bool ComputeFitZoom(const ScoreView& view, int16_t first, const RECT& window, float& zoom, bool widthOnly);

// The part of the view's pages inside the rectangle (device units) drawn onto the current context, for graphic export
// (page view only).
void DrawViewForExport(const ScoreView& view, int32_t listOption, float zoom, const RECT& rect);
// Lays the window's pages from the first out again without drawing, so that their reports are current.
void RebuildPageReports(const ScoreView& view, int16_t first);
// One square per staff and measure from the first measure on: grey where the staff measure has music.
void DrawStaffMeasureOverview(int16_t firstMeasure, const RECT& area);
