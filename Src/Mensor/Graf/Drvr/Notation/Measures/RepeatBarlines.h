#pragma once
// Repeat barlines: a forward repeat opens its measure with a thick and a thin line and two dots on each staff, a
// backward repeat closes its measure with the mirror image; a backward repeat that meets the next measure's forward
// repeat with nothing shown between them is drawn with it as one back-to-back figure. Lines may carry wings at both
// ends. Positions in 1/64 MVPU unless marked MVPU; page y grows upwards.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/PageReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Util/CommandIds.h"

#include <cstdint>

class StaffSpec;
class StaffSpecList;

// The bounds-recorder kind, display-colour category and pen style of every repeat item.
inline constexpr int32_t kRepeatBounds = 32;
inline constexpr int32_t kRepeatColor = 10;
inline constexpr int32_t kPenStyleRepeat = 3;

// What a repeat report shows (a group's repeat barline reports its direction alike).
namespace RepeatReportKind {
inline constexpr int32_t ForwardBarline = 0;
inline constexpr int32_t BackwardBarline = 1;
inline constexpr int32_t Ending = 2;
inline constexpr int32_t BackwardBracket = 3;
inline constexpr int32_t TextRepeat = 4;
} // namespace RepeatReportKind

// A repeat item drawn on one staff of a measure.
struct Repeat_Object : ReportClone<Repeat_Object, IMT_Attached_Report_Obj> {
    int GetToolID() const override { return kCmdRepeatTool; }
    int32_t kind = RepeatReportKind::ForwardBarline;
    // Of a text repeat: its definition and the assignment's index.
    int16_t number = 0, index = 0;
    bool individual = false;
};

// Wing styles of the repeat options.
namespace RepeatWing {
inline constexpr int None = 0;
inline constexpr int Single = 1;
inline constexpr int Double = 2;
inline constexpr int Curved = 3;
} // namespace RepeatWing

// Flags of the per-measure routines.
namespace RepeatDrawFlag {
inline constexpr uint16_t Draw = 0x1;
inline constexpr uint16_t OpensSystem = 0x2;
inline constexpr uint16_t ClosesSystem = 0x4;
} // namespace RepeatDrawFlag

// The widths (MVPU) layout keeps for the repeat barlines at a measure's start and end.
struct RepeatBarlineWidths {
    int32_t forward = 0, backward = 0;
};

// Whether the measure's forward (backward) repeat shows on any of the staves: some staff allows repeat barlines.
bool ForwardRepeatShown(const MSPEC& spec, const StaffSpecList& specs);
bool BackwardRepeatShown(const MSPEC& spec, const StaffSpecList& specs);

// The lines of a repeat from x between top and bottom: forward rightwards, backward leftwards, in the back-to-back
// form when combined. Drawn only with draw; their width either way.
int32_t DrawRepeatBarlineLines(bool backward, int32_t x, int32_t top, int32_t bottom, bool draw, bool combined);
// One line of the pen width with wings of the type at both ends, anchored at anchorX.
void DrawRepeatLine(int32_t x, int32_t top, int32_t bottom, int32_t penWidth, int wing, int32_t thickness,
                    bool backward, int32_t anchorX);
// The wings at one end of a line (all MVPU): a straight band, or a curved one.
void DrawStraightRepeatWing(float x, float y, float penWidth, float thickness, bool topEnd, bool backward, bool single);
void DrawCurvedRepeatWing(float x, float y, float thickness, bool topEnd, bool backward);

// The distances (MVPU) of the upper and lower dot below the staff's top line.
struct RepeatDotOffsets {
    int32_t upper = 0, lower = 0;
};
RepeatDotOffsets GetRepeatDotOffsets(const StaffSpec& spec);
// The two dots of a repeat on the staff whose top line is at staffY, after the lines (forward) or before them
// (backward) in a measure from x over width (all MVPU); how far the figure reaches into the measure.
int32_t DrawRepeatDots(int32_t percent, int32_t staffY, const StaffSpec& spec, int32_t x, int32_t width, int32_t lines,
                       bool draw, bool backward);
