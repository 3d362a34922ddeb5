#pragma once
// Ossias attached to a measure: short extra staves above (or below) a staff that show the music of another staff
// and measure, placed by the measure's ossia assignments.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class IMTReportTable;
class MSPEC;
struct MarkerKey;

#pragma pack(push, 1)
// A measure's ossia (Details MeasOssiaAssign, staff and measure, one incident an ossia).
struct MeasOssiaAssign {
    int16_t arbnum = 0; // the ossia's number: its music, header and bounds records
    int16_t topadd = 0, leftadd = 0;
    uint16_t flags = 0;
    int16_t word4 = 0;
    bool Load(int16_t staff, int16_t measure, int16_t index);
    bool Save(int16_t staff, int16_t measure, int16_t index) const;
};
// One measure of an ossia (Others Ossia, the ossia's number, incident = the ossia's n-th measure).
struct OssiaMusic {
    int16_t percent = 0; // 0: unscaled
    int16_t bounds = 0, header = 0;
    int16_t qinst = 0, qmeasure = 0; // the staff and measure shown
    uint16_t flag = 0;
    bool Load(int16_t ossia, int16_t n);
    bool Save(int16_t ossia, int16_t n) const;
};
// Offsets of one ossia measure from the one before it (Others OssiaBounds).
struct OssiaBounds {
    int32_t topAdd = 0, leftAdd = 0;
    int16_t rightAdd = 0, centerPull = 0;
    bool Load(int16_t ossia, int16_t n);
};
// What an ossia measure shows at its start (Others OssiaHeader).
struct OssiaHeader {
    int16_t clef = 0, key = 0, beats = 0, divBeat = 0, group = 0;
    uint16_t flag = 0;
    bool Load(int16_t ossia, int16_t n);
};
#pragma pack(pop)
static_assert(sizeof(MeasOssiaAssign) == 10 && sizeof(OssiaMusic) == 12 && sizeof(OssiaBounds) == 12 &&
              sizeof(OssiaHeader) == 12);

namespace MeasOssiaFlag {
inline constexpr uint16_t Hidden = 0x0001;
} // namespace MeasOssiaFlag

// What an ossia measure leaves out.
namespace OssiaFlag {
inline constexpr uint16_t NoClef = 0x0100;
inline constexpr uint16_t NoStaffLines = 0x0400;
inline constexpr uint16_t NoLeftLine = 0x4000;
} // namespace OssiaFlag

// Draws the ossia's measures from (x, y) on, each laid out across width (0: the source measure's own positions):
// staff lines and left line, the clef, and the shown layers of its source staff and measure. The ossia's own size
// is not applied: it is drawn at the staff's size.
void DrawOssia(int16_t ossia, int32_t y, int32_t x, int32_t width);

// One ossia drawn as DrawOssia does, between an object marker of the kind and an end marker; the bounds of what
// it drew (1/64 page units) and, when asked, its marker.
RECT DrawOssiaObject(int32_t kind, int16_t ossia, int32_t y, int32_t x, int32_t width, MarkerKey* marker);

// The measure's ossias on the staff (only with the measure's ossia flag): each not hidden (every one on the
// screen) between an ossia object marker and an end marker, reported with its bounds in the table. x is the
// measure's left edge, musicWidth the width its entries are laid out in.
void DrawMeasureOssias(IMTReportTable& table, int16_t staff, const MSPEC& mspec, int16_t measure, int32_t staffY,
                       int32_t x, int32_t musicWidth);
