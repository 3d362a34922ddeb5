#pragma once
// The page format that new page and staff-system records are made from: one for the score and one for linked
// parts, with named fields. Both hold the program's default values (letter portrait) until they are read from
// the document options' page formats.

#include <cstdint>

struct LayoutPageFormat {
    int32_t pageHeight = 3168;
    int32_t pageWidth = 2448;
    int16_t pagePercent = 100;
    // Set A: every page, or the even pages with facing pages; set B: the odd pages with facing pages.
    int16_t margTopA = -144, margLeftA = 144, margBottomA = 144, margRightA = -144;
    int16_t margTopB = -144, margLeftB = 144, margBottomB = 144, margRightB = -144;
    int16_t sysTop = -96;
    int16_t sysLeft = 0;
    int16_t sysRight = 0;
    int16_t sysBottom = -96;
    int16_t sysDistance = -96;
    int16_t sysPercent = 100;
    int16_t staffHeight = 1536;
    int16_t firstSysTop = -96;
    int16_t firstSysLeft = 144;
    int16_t firstSysDistance = 0;
    int16_t facingPages = 0;
    int16_t firstSystemSwitch = 1;
    int16_t firstPageSwitch = 0;
    int16_t firstPageTop = -144;
};

// The current part's format (the parts' format when a linked part is current, else the score's).
const LayoutPageFormat& GetCurrentPageFormat();
LayoutPageFormat& GetPageFormat(bool forParts);
// Both formats back to the program's defaults (tests start clean).
void ResetPageFormats();
