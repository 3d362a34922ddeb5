#pragma once
// The notation items of system layout around the notation drawing: staff lines and the clef column of a
// system; the notes of each staff-measure go to the layer walk.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <cstdint>
#include <string>

class StaffSystemInfo;

constexpr int32_t kClefGap = 12;

// The clefs that open a system: only on the first system of each page (a clef forced in its measure shows
// everywhere), and the space before and after them (MVPU).
struct SystemClefOptions {
    bool firstSystemOnly = false;
    int16_t spaceBefore = kClefGap;
    int16_t spaceAfter = 0;
};
SystemClefOptions& GetSystemClefOptions();

bool IsDrawingNow();

// The document's staff-line thickness (1/64 MVPU; no option record holds it), and the pen width it gives (MVPU).
inline constexpr int32_t kStaffLineThickness = 100;
inline constexpr float kStaffLinePen = kStaffLineThickness / 64.0f;
void DrawStaffLines(int32_t left, int32_t right, int32_t top);
// The staff's lines with the top line at top from left to right at pct percent of their size (line spaces and
// pen both scaled; 0 or below: full size), between a staff-lines marker and an end marker; nothing when the
// staff shows no lines.
void DrawLines(const StaffSpec& spec, int32_t top, int32_t left, int32_t right, int32_t pct);
// The style of the measure's right barline (bits 4-7 of its flag word); the default style is final after the
// last measure, else normal.
uint8_t GetMeasureBarlineStyle(const MSPEC& spec);
// The part of a staff-measure's music area that a system shows of a measure split across systems (x from the
// area's start, end exclusive); reachesEnd: the part runs to the measure's end.
struct ShownEntryRange {
    int32_t start = 0, end = 0;
    bool reachesEnd = false;
    // Whether the part shows what stands at x: the first part also what stands before the music, the last also
    // what stands after it.
    bool Holds(int32_t x) const { return (x >= start || start == 0) && (x < end || reachesEnd); }
};
// The layers of a staff-measure of the system, each between layer markers, drawn by the layer walk (but the
// skipped layer, which a measure-repeat notation stands for), in the staff's alternate notations; of a split
// measure only the entries and lyrics of the shown range. False when the measure takes no default rest (a hidden
// or blank staff).
bool DrawStaffMeasureLayers(const StaffSystemInfo& system, int16_t staff, int16_t measure, int32_t left,
                            int32_t staffTop, int32_t musicWidth, int16_t skippedLayer = -1,
                            const FullSizeMeasure& fullSize = {}, const ShownEntryRange* shown = nullptr);
