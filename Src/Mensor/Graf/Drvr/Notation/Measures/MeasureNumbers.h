#pragma once
// Measure numbers: whether a measure-number region shows a number in a measure on a staff (at system starts, every
// n measures, on multimeasure rests, as the staff's individual positions say), where it stands (alignment between
// the measure's references, justification of its text, the staff's own offsets) and its drawing. Page positions in
// MVPU.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"

#include <cstdint>

class IULIST;
class StaffSpec;

// The view a number is asked for: the page view, the scroll view.
namespace MeasureNumberView {
inline constexpr int Page = 0;
inline constexpr int Scroll = 1;
} // namespace MeasureNumberView

// What the system drawing asks about one staff of one measure.
struct MeasureNumberQuery {
    int16_t staff = 0;
    int16_t measure = 0;
    bool rest = false;        // the measure begins a multimeasure rest
    bool systemStart = false; // the measure begins a system
    int view = MeasureNumberView::Page;
};

// Bits of the answer: a number at the staff's first position, at its second.
namespace MeasureNumberShown {
inline constexpr int First = 1;
inline constexpr int Second = 2;
} // namespace MeasureNumberShown

// 0-3, the MeasureNumberShown bits; everyN receives whether the number comes from the every-n rule or an individual
// position that forces it. The rest-break form asks whether the region breaks multimeasure rests there.
int GetNumberVisibility(const MeasNumbRegion& region, const IULIST& staves, const MeasureNumberQuery& query,
                        const MSPEC& spec, const StaffSpec* staffSpec, bool showHidden, bool restBreak, bool* everyN);
bool BreaksMultimeasureRest(const MeasNumbRegion& region, const IULIST& staves, int16_t staff, int16_t measure,
                            const MSPEC& spec);

// Where the number of position kind 1 (first) or 2 (second) stands on the staff: the measure's left and right x,
// the system's start x, the staff's top line y; false when it stands outside the drawn piece of a split measure.
struct MeasureNumberPlace {
    int32_t x = 0, y = 0;
    bool hidden = false;
    // Which settings it takes: 0 start, 1 every n, 2 rest.
    int settings = 1;
};
struct MeasureNumberFrame {
    int32_t left = 0, right = 0, systemStartX = 0, y = 0;
    bool split = false;
    int32_t partStart = 0, partEnd = 0, storedWidth = 0;
};
bool PlaceMeasureNumber(const MeasNumbRegion& region, const MeasureNumberQuery& query, bool everyN, int kind,
                        const MeasureNumberFrame& frame, MeasureNumberPlace& place);
// The numbers the answer asks for, each between a measure-number object marker and an end marker; whether any was
// drawn.
bool DrawMeasureNumbers(const MeasNumbRegion& region, const MeasureNumberQuery& query, int answer, bool everyN,
                        const MeasureNumberFrame& frame, int16_t lastMeasure);
// The number's text (a multimeasure rest's range "first-last" between the region's bracket characters) in the
// settings' font from x, drawn or only measured; x after it.
int32_t DrawMeasureNumberText(const MeasNumbRegion& region, int16_t measure, int16_t lastMeasure, int settings,
                              int32_t x, int32_t y, bool draw);
