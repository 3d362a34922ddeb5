#pragma once
// Further questions tools ask the current report table about its staff-measure reports: the current report (the
// staff-measure under the pointer of a tool), exact and per-system lookups, the first report of a region, what a
// system shows, the scales a staff was drawn at, the frame near a window point and the first frame a window shows.
// Indices are valid until the next drawing; a found report is copied into the caller's tracker when one is given.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// A copy of the report at the index; false (nothing copied) for an index out of range. A null tracker only checks.
bool GetIMTReport(int32_t index, IMTRACKER* tracker);
// The current report: the index stored, or -1 when it is out of range; the stored one when still valid (copied
// out), else -1 (and it is forgotten); none.
int32_t SetCurrentIMTReport(int32_t index);
int32_t GetCurrentIMTReport(IMTRACKER* tracker);
void ClearCurrentIMTReport();

// The report of exactly this system, slot and measure; -1 when none.
int32_t FindIMTReportExact(int16_t system, int16_t slot, int16_t measure, IMTRACKER* tracker);
// The measure when a report of the system shows it (copied out), else 0; a key of 0 matches any.
int16_t FindReportOfSystemMeasure(int16_t system, int16_t measure, IMTRACKER& tracker);
// The first drawn staff-measure of the region, staff by staff from its start slot to its end slot and measure by
// measure in each; -1 when none is drawn or the region's slots run backwards.
int32_t FindFirstReportOfRegion(const SCVREGION& region, IMTRACKER* tracker);

// What one drawn system shows: its measures, its horizontal extent (MVPU) and the section limits of its first and
// last report.
struct SystemSummary {
    int16_t system = 0;
    int16_t firstMeasure = 0, lastMeasure = 0;
    int32_t startX = 0, endX = 0;
    int32_t sectionStart = 0, sectionEnd = 0;
};
// The summary of the system (the first one drawn for 0); false, the summary zeroed, when none is drawn.
bool GetSystemSummary(int16_t system, SystemSummary& out);

// The scales a staff was drawn at in a system (keys of 0 match any); without a report both are the drawing state's
// current zoom and the answer is false.
struct ReportScales {
    float horizontal = 100, vertical = 100;
};
bool GetReportScales(int16_t system, int16_t staff, ReportScales& out);
// The same for the staff's report of a measure in a system (a split measure has one in each system it lies in).
struct SystemMeasureKeys {
    int16_t system = 0;
    int16_t measure = 0;
};
bool GetReportScalesAt(SystemMeasureKeys at, int16_t staff, ReportScales& out);

// The first frame from the start index whose staff band, grown by 12 MVPU above and below, holds the window point;
// -1 when that frame fails the beat-staff or special-staff filter or none holds it. A point in the margin is moved
// onto the nearer outer staff line (the bottom one when both are as near).
int32_t FindReportNearPoint(POINT& point, IMTRACKER* tracker, int32_t startIndex, bool withBeatStaff, bool withSpecial);
// The first frame whose top-left corner lies inside the window rectangle (client pixels); specialFilter -1 takes any
// frame, else only those whose special-staff value equals it.
int32_t FindFirstVisibleReport(const RECT& client, IMTRACKER* tracker, bool withBeatStaff, int specialFilter);
