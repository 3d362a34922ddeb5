#pragma once
// What the screen adds to a staff system to help editing: the distances between staves while the staff tool shows
// them, and the layout icons beside a system that starts with a page or system break or is frozen. Also the one
// line of a special staff.

#include "Mensor/Edit/Entr/MeasureSpec.h"

#include <cstdint>

class EGraphicsContext;
class ScvString;

// Where a text stands against its point (the values of the platform's text alignment).
namespace TextAlign {
inline constexpr uint32_t Left = 0;
inline constexpr uint32_t Right = 2;
inline constexpr uint32_t Centre = 6;
} // namespace TextAlign

// Draws the text in the current font with its baseline at y, aligned against x; its advance, rounded half away
// from zero.
int32_t DrawStringAt(EGraphicsContext& context, const ScvString& text, int32_t x, int32_t y, uint32_t alignment);

// The staff tool's two options that show the distances between staves; the distances are drawn when both are on.
bool GetShowStaffDistances(int option);
void SetShowStaffDistances(int option, bool on);
bool ShowsStaffDistances();
// The distance (MVPU) to the staff above, in the current measurement unit, at x + 15, y + 50.
void DrawStaffDistance(int32_t distance, int32_t x, int32_t y);

// The program option that shows layout icons on the screen (default on).
bool GetShowLayoutIcons();
void SetShowLayoutIcons(bool show);
// Left of the system's top-left corner: a page break, then a system break, the second below the first when both
// show; at the system's right x a frozen system. Screen drawing only.
void DrawLayoutIcons(int16_t firstMeasure, const MSPEC& firstSpec, int32_t leftX, int32_t rightX, int32_t topY);

// A special staff: one line at y across the system, then the items of its playback track.
void DrawSpecialStaff(int16_t staff, int32_t y, int32_t left, int32_t right);
