#pragma once
// How the page view lays pages out side by side, in rows or in a column (device units under the graphics
// state's scale), which page lies under a point, and the zoom that fits pages into a window.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <vector>

namespace PageDisplay {
inline constexpr uint16_t ModeMask = 0x000F;
inline constexpr uint16_t ModeBits = 0x0003;
inline constexpr uint16_t FacingPages = 0x1000;
inline constexpr int OnePage = 0;
inline constexpr int Rows = 1;
inline constexpr int HorizontalRow = 2;
inline constexpr int VerticalColumn = 3;
} // namespace PageDisplay

// The current window's page display flags.
uint16_t GetPageDisplayFlags();
void SetPageDisplayFlags(uint16_t flags);
int GetPageDisplayMode();
// Replaces the two low mode bits.
void SetPageDisplayModeBits(int mode);
bool IsFacingPages();
void SetFacingPages(bool on);
uint16_t ComposePageDisplayFlags(int mode, bool facing);
void SplitPageDisplayFlags(uint16_t flags, int& mode, bool& facing);
bool IsMultiPageDisplay();
bool IsContinuousPageDisplay();

// One page shown in the page view: its rectangle in device units and its lower-left corner in page units.
struct ArrangedPage {
    // The report id under which a drawn page is recorded.
    static constexpr int32_t kKind = 48;
    RECT device{};
    int16_t page = 0;
    int32_t x = 0, y = 0;
    float scale = 100;
};

// The pages from first on as the mode places them in the window (all zeros: unlimited); the extent (largest right
// and bottom) and, in the continuous modes, the first page's corner when asked.
void ArrangePages(std::vector<ArrangedPage>& list, int16_t first, float zoom, const RECT& window, POINT* extent,
                  POINT* firstCorner, bool forceMultiPage);
// What else that arrangement gives or is told; by default nothing more, and the view mode's own page count.
struct PageArrangeOptions {
    POINT* extent = nullptr;
    POINT* firstCorner = nullptr;
    bool forceMultiPage = false;
};
inline void ArrangePages(std::vector<ArrangedPage>& list, int16_t first, float zoom, const RECT& window,
                         const PageArrangeOptions& options = {}) {
    ArrangePages(list, first, zoom, window, options.extent, options.firstCorner, options.forceMultiPage);
}
// The page under a device point of an arrangement, 0 when none; its upper-left corner when asked.
int16_t FindPageAtPoint(const std::vector<ArrangedPage>& list, POINT point, POINT* corner);
// The zoom (5-1000) that fits the first page (two with facing pages) into the window; false for pages no larger
// than an inch or windows of 71 units or less.
bool ComputeFitZoom(int16_t first, const RECT& window, int32_t unitsPerInchX, int32_t unitsPerInchY, float& zoom,
                    bool widthOnly);
