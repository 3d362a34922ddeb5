/*
 * Lays pages out in device coordinates for the current display mode, finds the page under a point
 * and computes the zoom that fits a page or spread into a window. The mode and the facing-pages
 * option share one flag word, which both the layout and the fit read. Both also change the scale
 * of the shared graphics state while they measure and put it back before returning.
 */
#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Output/GState.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>

namespace {

constexpr int32_t kPageGap = 18;
constexpr int32_t kSmallestPage = 287;
constexpr int32_t kSmallestWindow = 71;
constexpr float kLeastZoom = 5, kLargestZoom = 1000;
constexpr float kFullSize = 100;

uint16_t displayFlags = 0;
const GlobalReset displayFlagsReset([] { displayFlags = 0; });

// An all-zero rectangle stands for no limit, so an empty window at the origin also lays out
// without bounds.
bool Unlimited(const RECT& r) {
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// Rectangles that only share an edge do not intersect.
bool Intersects(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The page's record, or for the first page of an arrangement the page format's.
bool LoadPageOrFormat(int16_t page, bool first, PageSpec& spec) {
    if (spec.Load(page))
        return true;
    if (!first)
        return false;
    spec.InitFromFormat(page, 0, GetCurrentPageFormat());
    return true;
}

// The scale a page is shown at: its own reduction times the zoom.
float PageScale(const PageSpec& spec, float zoom) {
    // A page at 50 percent shown at zoom 200 gets scale 100. A percent of 0 counts as no
    // reduction, which avoids a scale of zero.
    return spec.percent != 0 && spec.percent != kFullSize ? spec.percent * zoom / kFullSize : zoom;
}

} // namespace

uint16_t GetPageDisplayFlags() {
    return displayFlags;
}

void SetPageDisplayFlags(uint16_t flags) {
    displayFlags = flags;
}

int GetPageDisplayMode() {
    return displayFlags & PageDisplay::ModeMask;
}

void SetPageDisplayModeBits(int mode) {
    displayFlags = static_cast<uint16_t>((displayFlags & ~PageDisplay::ModeBits) | (mode & PageDisplay::ModeBits));
}

bool IsFacingPages() {
    return displayFlags & PageDisplay::FacingPages;
}

void SetFacingPages(bool on) {
    displayFlags =
        static_cast<uint16_t>(on ? displayFlags | PageDisplay::FacingPages : displayFlags & ~PageDisplay::FacingPages);
}

uint16_t ComposePageDisplayFlags(int mode, bool facing) {
    return static_cast<uint16_t>((mode & PageDisplay::ModeMask) | (facing ? PageDisplay::FacingPages : 0));
}

void SplitPageDisplayFlags(uint16_t flags, int& mode, bool& facing) {
    mode = flags & PageDisplay::ModeMask;
    facing = flags & PageDisplay::FacingPages;
}

bool IsMultiPageDisplay() {
    return GetPageDisplayMode() != PageDisplay::OnePage || IsFacingPages();
}

bool IsContinuousPageDisplay() {
    const int mode = GetPageDisplayMode();
    return mode == PageDisplay::HorizontalRow || mode == PageDisplay::VerticalColumn;
}

void ArrangePages(std::vector<ArrangedPage>& list, int16_t first, float zoom, const RECT& window, POINT* extent,
                  POINT* firstCorner, bool forceMultiPage) {
    list.clear();
    GState& g = GetGState();
    const float savedScale = g.uniformZoom, savedFont = g.fontScaling;
    const int mode = GetPageDisplayMode();
    const bool facing = IsFacingPages();
    const bool multi = IsMultiPageDisplay() && (IsScreenOutput() || forceMultiPage);
    // The continuous modes lay out from page 1 whatever page was asked for, except when the Pdf
    // context flag is set.
    if (multi && IsContinuousPageDisplay() && !(g.contextFlags & ContextFlag::Pdf))
        first = 1;
    const bool unlimited = Unlimited(window);
    RECT previous{}, reach{};
    int32_t firstHeight = 0;
    // Ends at the first page without a record, or earlier by the breaks below. A first page of 0
    // or less gives an empty list.
    for (int16_t page = first; page > 0; ++page) {
        PageSpec spec;
        if (!LoadPageOrFormat(page, page == first, spec))
            break;
        RECT r{};
        spec.GetPageRect(r);
        // Has to come before the conversions below, which depend on the scale; pages may differ in
        // their reduction.
        g.SetUniformScale(PageScale(spec, zoom), true, false);
        const int32_t width = g.MVPUToDeviceX(r.right), height = g.MVPUToDeviceY(r.top);
        POINT at{0, 0};
        bool fits = true;
        if (page == first) {
            firstHeight = height;
            g.SetPageHeight(height);
            // With facing pages, page 1 is a right-hand page without a partner. At width 600 it
            // starts at 600 in a vertical column, leaving the left half free, and at 300 in
            // one-page mode, centred over a spread.
            if (multi && facing && page == 1)
                at.x = mode == PageDisplay::VerticalColumn ? width : mode == PageDisplay::OnePage ? width / 2 : 0;
        } else {
            // An odd page follows its even partner with no gap.
            const bool spread = facing && page % 2 == 1;
            const POINT beside{previous.right + (spread ? 0 : kPageGap), previous.top};
            // Starts under the lowest edge reached so far, not under the previous page, so a new
            // row clears the tallest page above it.
            const POINT below{0, reach.bottom + kPageGap};
            switch (mode) {
            case PageDisplay::HorizontalRow:
                at = beside;
                fits = unlimited || at.x + width <= window.right;
                break;
            case PageDisplay::VerticalColumn:
                at = spread ? beside : below;
                fits = unlimited || at.y <= window.bottom;
                break;
            case PageDisplay::Rows:
                // Wraps to a new row when the page would pass the window width; without a limit
                // everything stays in one row.
                at = unlimited || beside.x + width <= window.right - window.left ? beside : below;
                // A page in the same row as the previous one is kept even if it is too tall, so a
                // row that was begun gets completed.
                fits = unlimited || at.y + height <= window.bottom || at.y == previous.top;
                break;
            default:
                at = beside;
                break;
            }
        }
        if (!fits)
            break;
        const RECT placed{at.x, at.y, at.x + width, at.y + height};
        // The first page is listed wherever it falls, and from then on the list is not empty, so
        // later pages that fit are listed too.
        if (unlimited || Intersects(placed, window) || !list.empty() || page == first) {
            ArrangedPage shown;
            shown.device = placed;
            shown.page = page;
            // The lower-left corner in page units (y up from the first page's bottom edge).
            shown.x = g.DeviceToMVPUX(placed.left);
            // Device y grows downward and page y upward. With a first page 800 high and a second
            // from 818 to 1618, the second gets -818 before conversion.
            shown.y = g.DeviceToMVPUY(firstHeight - placed.bottom);
            shown.scale = g.xZoom;
            list.push_back(shown);
        }
        reach.right = std::max(reach.right, placed.right);
        reach.bottom = std::max(reach.bottom, placed.bottom);
        previous = placed;
        // One page, or in one-page mode with facing pages page 1 alone or a spread of two.
        if (!multi || (mode == PageDisplay::OnePage && (!facing || page % 2 == 1)))
            break;
    }
    if (extent)
        *extent = POINT{reach.right, reach.bottom};
    // Outside the continuous modes the caller's value is left untouched.
    if (firstCorner && IsContinuousPageDisplay() && !list.empty())
        *firstCorner = POINT{list.front().device.left, list.front().device.top};
    // The loop left the scale of the last page in the shared state.
    g.SetUniformScale(savedScale, true, false);
    g.SetFontScale(savedFont, false);
}

int16_t FindPageAtPoint(const std::vector<ArrangedPage>& list, POINT point, POINT* corner) {
    for (const ArrangedPage& shown : list) {
        const RECT& r = shown.device;
        // Right and bottom edges are excluded, so on the common edge of a spread the right-hand
        // page is found. A point in a gap gives 0 and leaves corner alone.
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) {
            if (corner)
                *corner = POINT{r.left, r.top};
            return shown.page;
        }
    }
    return 0;
}

bool ComputeFitZoom(int16_t first, const RECT& window, int32_t unitsPerInchX, int32_t unitsPerInchY, float& zoom,
                    bool widthOnly) {
    const bool facing = IsFacingPages();
    int32_t largestHeight = 0, summedWidth = 0;
    // Page 1 has no left partner, so with facing pages its own width is counted twice.
    const int16_t pages[2] = {first, static_cast<int16_t>(first == 1 ? 1 : first + 1)};
    for (int k = 0; k < (facing ? 2 : 1); ++k) {
        PageSpec spec;
        // Passing true lets a missing page take the page format's size, so a spread beyond the
        // last page can still be measured.
        LoadPageOrFormat(pages[k], true, spec);
        RECT r{};
        spec.GetPageRect(r);
        const float percent = PageScale(spec, kFullSize);
        largestHeight = std::max<int32_t>(largestHeight, static_cast<int32_t>(r.top * percent / kFullSize));
        summedWidth += static_cast<int32_t>(r.right * percent / kFullSize);
    }
    if (largestHeight <= kSmallestPage || summedWidth <= kSmallestPage)
        return false;
    // Half an inch of the window stays free in each direction. When the remaining space or the
    // pages are too small, the function returns false and zoom is unchanged.
    int32_t availableWidth = window.right - unitsPerInchX / 2 - window.left;
    if (facing && first % 2 == 1)
        availableWidth -= kPageGap;
    const int32_t availableHeight = std::max<int32_t>(window.bottom - unitsPerInchY / 2 - window.top, 0);
    if (availableWidth <= kSmallestWindow || availableHeight <= kSmallestWindow)
        return false;
    GState& g = GetGState();
    const float saved = g.uniformZoom;
    // At full size the conversion gives the window in the same page units as the summed widths and
    // the largest height.
    g.SetUniformScale(kFullSize, true, false);
    const float widthPage = static_cast<float>(g.DeviceToMVPUX(availableWidth));
    const float heightPage = static_cast<float>(g.DeviceToMVPUY(availableHeight));
    g.SetUniformScale(saved, true, false);
    // An available width of 3000 for pages 6000 wide gives 50. If the height allows only 25, the
    // smaller value wins unless widthOnly is set, and the result is held between 5 and 1000.
    float fit = widthPage * kFullSize / static_cast<float>(summedWidth);
    if (!widthOnly)
        fit = std::min(fit, heightPage * kFullSize / static_cast<float>(largestHeight));
    zoom = std::clamp(fit, kLeastZoom, kLargestZoom);
    return true;
}
