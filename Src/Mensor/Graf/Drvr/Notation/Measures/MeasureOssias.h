#pragma once
// Ossias attached to a measure: short extra staves above (or below) a staff that show the music of another staff
// and measure, placed by the measure's ossia assignments.

#include "Mensor/File/Records/OssiaRecords.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class IMTReportTable;
class MSPEC;
struct MarkerKey;

// How an ossia is coloured: placed on a page or above a measure, hidden (drawn only on the screen), and whether a
// linked part shows it as the score does.
struct OssiaLook {
    bool onPage = false;
    bool hidden = false;
    bool followsScore = true;
};

// Draws the ossia's measures from (x, y) on, each laid out across width (0: the source measure's own positions) at
// the ossia's own size: staff lines and left line, the group bracket, clef, key and time signature and start line of
// its header, the shown layers of its source staff and measure and the clef changes inside it.
void DrawOssia(int16_t ossia, int32_t y, int32_t x, int32_t width, const OssiaLook& look);

// One ossia drawn as DrawOssia does, between an object marker of the kind and an end marker; the bounds of what
// it drew (1/64 page units) and, when asked, its marker.
RECT DrawOssiaObject(int32_t kind, int16_t ossia, int32_t y, int32_t x, int32_t width, const OssiaLook& look,
                     MarkerKey* marker);

// The measure's ossias on the staff (only with the measure's ossia flag): each not hidden (every one on the
// screen) between an ossia object marker and an end marker, reported with its bounds in the table. x is the
// measure's left edge, musicWidth the width its entries are laid out in.
void DrawMeasureOssias(IMTReportTable& table, int16_t staff, const MSPEC& mspec, int16_t measure, int32_t staffY,
                       int32_t x, int32_t musicWidth);

// One of them drawn between its marker and an end marker, its report (with its place and scale) replacing the one
// the table holds; its bounds (1/64 MVPU), empty when it is not drawn.
RECT DrawMeasureOssia(IMTReportTable& table, int16_t staff, int16_t measure, int16_t index, int32_t staffY, int32_t x,
                      int32_t musicWidth);

// Deletes the staff measure's ossias whose horizontal place lies in [first, last] (positions in the measure); one
// placed before the measure's music goes when the range starts at the measure's start. The whole measure (0 to the
// end of the measure) takes every ossia, also those whose place cannot be mapped.
void DeleteMeasOssiasInRange(int16_t staff, int16_t measure, int32_t first, int32_t last);
