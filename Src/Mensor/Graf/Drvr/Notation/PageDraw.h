#pragma once
// The one entry of every consumer of drawn pages (IMTReportTable::DrawPage) and its steps.

#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <vector>

class EGraphicsContext;
struct SELECTIONS;

// What a page pass reports to the page layout tool.
struct PageDrawInfo {
    int16_t firstSystem = 0;
    int16_t lastSystem = 0;
    int32_t fitMargin = 0;
};

bool FindPageStart(IMTReportTable& table, int16_t page, int16_t& system, int16_t& measure, int32_t listOption,
                   PageDrawInfo& info, const PageRange* range, bool setPageHeight);
// True when more music follows or the next page is blank.
bool DrawPageContents(IMTReportTable& table, int16_t page, int16_t& system, int16_t& measure, int32_t listOption,
                      const RECT* clip, bool draw, int32_t layoutMode, PageDrawInfo& info, const PageRange* range,
                      bool setPageHeight);
// True for a blank page.
bool SetUpPageDrawing(int16_t page, int16_t& system, int16_t measure, const RECT* clip, bool draw, RECT& pageRect,
                      RECT& marginRect, const PageRange* range, bool setPageHeight);

// Layout aids: what the page view shows on the screen to help laying pages out, the margins of each page and the
// outline of each staff system, dashed while the page layout tool is active, solid grey while the program option
// keeps them shown outside it.
// What the page layout tool keeps of the pages drawn while it is active: each page's first and last system and its
// fit margin; a pass restarts the record at its first page.
struct PageSpaceRecord {
    int16_t page = 0;
    int16_t firstSystem = 0, lastSystem = 0;
    int32_t fitMargin = 0;
};
void RecordPageSpace(int16_t page, int16_t firstSystem, int16_t lastSystem, int32_t fitMargin, bool restart);
const std::vector<PageSpaceRecord>& GetRecordedPageSpace();

// Set by the page layout tool while it is active.
bool IsPageLayoutToolActive();
void SetPageLayoutToolActive(bool active);
// The program option that keeps page margins and system frames shown outside the page layout tool (default off).
bool GetShowLayoutAids();
void SetShowLayoutAids(bool show);
// Whether the aids are drawn now: screen output, with the tool active or the option on.
bool DrawsLayoutAids();

// The margin lines across the page; outside the tool also the centre lines of the margins and of the page; in the
// tool the page's margin handles, after dropping those of pages outside the pass.
void DrawPageLayoutAids(const RECT& page, const RECT& margins, int16_t pageNumber, const PageRange* range);
// The margin lines (and outside the tool the centre lines) in the pen of the aids.
void DrawPageMargins(const RECT& margins, const RECT& page, EGraphicsContext& context);
// Handles of the current list (page layout tool): the page's margins (record tag of page records, key low = page,
// sub-key = side 1-4, first key = which of two), and the staff systems (record tag of system records, key low =
// system, sub-key 0 top-left, 1 bottom-right).
void AddPageMarginHandles(const RECT& margins, int16_t page);
// A page-layout handle at a device position: its x and y are the position less the screen drawing state's origin,
// and it is in use.
void InitPageLayoutHandle(SELECTIONS& handle, int32_t deviceX, int32_t deviceY);
// The values of a system handle that hold its system's frame, in device pixels from the view origin.
inline constexpr int kSystemRectTop = 0, kSystemRectLeft = 1, kSystemRectBottom = 2, kSystemRectRight = 3;
// Before the systems of a pass are drawn: the system handles are kept for reuse but not shown.
void HideSystemHandles();
// The system's outline with its top raised by the system's top space (page units at the system's reduction); in
// the tool also the system's number left of it on the page and its two handles.
void DrawSystemFrame(const RECT& system, int32_t topSpace, int32_t reduction, int16_t number, const RECT& page);

// The page's rectangles (PageSpec::GetPageRect, GetMarginRect) moved to the place of the page (low 16 bits) in the
// page view; unmoved for page 0 or a page the view does not show.
void GetPageRectInView(const PageSpec& spec, RECT& rect, int32_t page);
void GetMarginRectInView(const PageSpec& spec, RECT& rect, int32_t page);
