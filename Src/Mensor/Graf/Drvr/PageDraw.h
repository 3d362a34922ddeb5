#pragma once
// The one entry of every consumer of drawn pages (IMTReportTable::DrawPage) and its steps.

#include "Mensor/Graf/Drvr/StaffSystemInfo.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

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
