#pragma once
// One measure of a staff system drawn staff by staff; a staff with a percentage of its own is drawn at that size.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"

#include <cstdint>
#include <optional>

inline constexpr int32_t kFullStaffPercent = 100;

// Where a staff measure lies at the staff's size: left edge, right end, top line, the room before and after the
// music, and the music's width; the barline before the signatures drawn at its start (the left edge when none).
struct StaffMeasurePlaces {
    int32_t left = 0, right = 0, top = 0, front = 0, back = 0, musicWidth = 0, barline = 0;
};

// A staff drawn at a percentage of its size: while the scope lives the zoom is multiplied by the percentage and the
// font scale set to the percentage of the font scale before, so that the staff's places divided by the percentage
// land on the same page place. The zoom and font scale are put back at the end. Nothing changes at 100 percent.
class StaffSizeScope {
public:
    explicit StaffSizeScope(int32_t percent);
    StaffSizeScope(const StaffSizeScope&) = delete;
    StaffSizeScope& operator=(const StaffSizeScope&) = delete;

    bool IsResized() const { return percent != kFullStaffPercent; }
    int32_t Place(int32_t value) const { return IsResized() ? DivideByPercent(value, percent) : value; }
    // A place at the staff's size back on the page.
    int32_t PagePlace(int32_t value) const { return IsResized() ? ScaleByPercent(value, percent) : value; }
    // The staff measure from x over width with its top line at staffY (page places at full size).
    StaffMeasurePlaces PlaceMeasure(int32_t x, int32_t width, int32_t staffY, const MSPEC& spec) const;
    // The font scale before the staff's size was applied; 0 at full size.
    float FullFontScale() const { return IsResized() ? fullFontScale : 0; }

private:
    int32_t percent;
    float fullFontScale = 0;
    std::optional<ZoomScope> zoom;
};
