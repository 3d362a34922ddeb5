#pragma once
// What tools ask the current report table: the staff-measure report of a staff and measure or under a point, and
// the stored copy of an item a hit list returned. Window points are device points of the drawn view; the table
// turns them into its report units (MVPU at the drawing's zoom, page y upward). Indices are valid until the next
// drawing; a copy of a found report goes into the caller's tracker when one is given.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/StaffInfo.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <utility>

class StaffSystemInfo;

// The margin of a staff band above its top line and below its bottom line, MVPU at the frame's scale.
inline constexpr int32_t kStaffBandMargin = 12;
// Copies the report at the index into the tracker when one is given; the index.
int32_t CopyReportOut(int32_t index, IMTRACKER* tracker);
// Whether a report passes the beat-staff and special-staff filters of the lookups.
bool PassesReportFilters(const IMTREPORT& r, bool withBeatStaff, bool withSpecial);

int32_t CountIMTReports();
// The stored report, null for an index out of range.
const IMTREPORT* GetIMTReportAt(int32_t index);
// The report of the staff in the measure; -1 when staff or measure is below 1 or none was drawn.
int32_t FindIMTReport(int16_t staff, int16_t measure, IMTRACKER* tracker);
// The first report whose non-zero keys match; a measure split over systems has one report in each.
int32_t FindIMTReportByKeys(int16_t system, int16_t staff, int16_t measure, IMTRACKER* tracker);

// The first report of the measure, of the staff, or of a measure in [first, last] passing the beat-staff and
// special-staff filters; -1 when none.
int32_t FindFirstReportOfMeasure(int16_t measure, IMTRACKER* tracker);
int32_t FindFirstReportOfStaff(int16_t staff, IMTRACKER* tracker);
int32_t FindFirstReportInMeasures(int16_t first, int16_t last, IMTRACKER* tracker, bool withBeatStaff,
                                  bool withSpecial);
// The n-th (from 0) distinct system in table order; 0 when there are fewer.
int16_t GetNthSystem(int n);
// The selection mark of the reports of a staff and measure (0: any), of every report, and how many carry it.
void SetReportsSelected(int16_t staff, int16_t measure, bool on);
void SetAllReportsSelected(bool on);
int CountSelectedReports();

// Where a point lies against the frame nearest to it: 1 inside, 10 above, 7 below; left of it 119, 11 above, 8
// below; right of it 120, 12 above, 9 below.
namespace FrameSide {
inline constexpr int Inside = 1, Above = 10, Below = 7, Left = 119, LeftAbove = 11, LeftBelow = 8, Right = 120,
                     RightAbove = 12, RightBelow = 9;
} // namespace FrameSide
// The frame nearest to the point in both axes (later frames win ties; with a system, frames of other systems only
// when the point is inside them, or none of them at all with systemAlways) and the side of it the point lies on;
// staff 0 means any. A frame of the beat staff or of a special staff without its option gives -1.
int32_t FindIMTReportAtPoint(POINT point, int16_t system, int16_t staff, bool systemAlways, int* direction,
                             IMTRACKER* tracker, bool withBeatStaff, bool withSpecial);
// Which frames that search looks at; the defaults: every system and staff, no beat staff, no special staff.
struct FrameHitOptions {
    int16_t system = 0;
    int16_t staff = 0;
    bool systemAlways = false;
    bool withBeatStaff = false;
    bool withSpecial = false;
};
inline int32_t FindIMTReportAtPoint(POINT point, int* direction, IMTRACKER* tracker,
                                    const FrameHitOptions& options = {}) {
    return FindIMTReportAtPoint(point, options.system, options.staff, options.systemAlways, direction, tracker,
                                options.withBeatStaff, options.withSpecial);
}

// A device point and rectangle in report units, rounded half away from zero.
EPOINT WindowPointToReportUnits(POINT point);
EHRECT WindowRectToReportUnits(const RECT& rect);
// A report's 1/64 rectangle as a device rectangle of the drawn view (top above bottom on the screen); empty for
// the empty rectangle.
RECT ReportRectToWindow(const EHRECT& hiRes);
// A page point (MVPU, y up) as a device point of the drawn view.
POINT ReportPointToWindow(int32_t x, int32_t y);
// A point of a staff-measure report's system (its page units before the system's scaling, as the report's left and
// top line are) as a device point of the drawn view.
POINT FramePointToWindow(const IMTRACKER& frame, int32_t x, int32_t y);
// A move of device pixels as MVPU of the drawn view (x right, y up), at least one MVPU in the move's direction.
std::pair<int32_t, int32_t> DeviceMoveToReportUnits(int32_t dx, int32_t dy);
// One axis of such a move, with (when asked) the device pixels the MVPU move covers, which is what a dragged item
// really moves by: across, MVPU go right; down the screen, MVPU go down the page (negative).
int32_t PixelStepToMVPUX(int32_t dx, int32_t* applied = nullptr);
int32_t PixelStepToMVPUY(int32_t dy, int32_t* applied = nullptr);
// The same in the units of a staff-measure report's system (before its scaling).
std::pair<int32_t, int32_t> DeviceMoveToFrameUnits(const IMTRACKER& frame, int32_t dx, int32_t dy);
// The report at the point: its frame's width (unless ignoreX) and its staff band with a margin of 12 MVPU above
// the top line and below the bottom line (unless ignoreY). The scan ends at the first report that holds the point,
// whose index it answers when it passes the beat-staff and special-staff filters, else -1.
int32_t FindReportAtPoint(POINT point, IMTRACKER* tracker, int32_t startIndex, bool ignoreX, bool ignoreY,
                          bool withBeatStaff, bool withSpecial);
// How that search matches; the defaults: both axes, no beat staff, no special staff.
struct ReportHitOptions {
    bool ignoreX = false;
    bool ignoreY = false;
    bool withBeatStaff = false;
    bool withSpecial = false;
};
inline int32_t FindReportAtPoint(POINT point, IMTRACKER* tracker, int32_t startIndex,
                                 const ReportHitOptions& options = {}) {
    return FindReportAtPoint(point, tracker, startIndex, options.ignoreX, options.ignoreY, options.withBeatStaff,
                             options.withSpecial);
}
// That search repeated from the index after each report it found: the last report's index, -1 when none holds the
// point.
int32_t LastHitIndex(POINT point, bool withBeatStaff, bool withSpecial);

// The stored report of an entry in the first staff-measure report matching the non-zero staff and measure that holds
// it (that report copied into the tracker when given); null when none.
const ENTREPORT* FindEntryReport(int16_t staff, int16_t measure, int32_t entryNumber, IMTRACKER* tracker);
// The highlight (mode of DrawHighlight) of the notes of that entry's report whose note id is noteId, of every note
// for a negative id; nothing when the entry is not drawn.
void HighlightEntryNotes(int16_t staff, int16_t measure, int32_t entryNumber, int mode, int16_t noteId);
// The whole rectangle of that entry's report highlighted in the mode (ENTREPORT::HighlightPart 0); nothing when the
// entry is not drawn.
void HighlightEntryPart(int16_t staff, int16_t measure, int32_t entryNumber, int mode);
// A copy of the syllable report of lyric number and type (keyA, keyB) that the report of the entry in the staff-measure
// keeps (the first staff-measure report matching the non-zero staff and measure that has the entry); whether one was
// found.
bool FindLyricReport(int16_t staff, int16_t measure, int32_t entryNumber, int16_t keyA, int16_t keyB,
                     Lyric_Object& out);

// Every audio clip of the staff's reports with the clip identity highlighted in the mode (Selected drawn as Invert)
// over its page rectangle.
void HighlightAudioClips(int16_t staff, int16_t clipKey, int mode);
// Whether an audio clip of one of the staff's reports holds the point (whole MVPU).
bool AudioClipAtPoint(int16_t staff, const EPOINT& point);

// The table's copy of the report a hit-list item holds: an entry, a note, an articulation, a lyric, a repeat or an
// attached sign of the staff-measure report of the item's index, a staff-measure report itself, a tuplet, a tie, a
// group's repeat barline or a staff name; null for anything else or when it is gone.
const Report_Object* FindStoredReport(const HitList_Item& item);

// The drawn staff system of that number, null when none.
const StaffSystemInfo* FindStaffSystemInfo(int16_t system);
// A copy of the slot's information in the system; false for a slot below 1, beyond the system's or an unknown system.
bool GetStaffInfoOf(int16_t system, int16_t slot, IMTStaffInfo& out);
// The slot's stored staff-name report becomes the report; nothing for a slot below 1 or an unknown system.
void UpdateStaffNameOf(int16_t system, int16_t slot, const StaffName_Object& report);
// The stored staff-name report of the report's system and staff, null when none.
const StaffName_Object* FindStoredStaffName(const StaffName_Object& report);
