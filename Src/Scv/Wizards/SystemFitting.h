#pragma once
// The staff systems of a new score fitted to its pages: the first system raised towards the page texts above it,
// then the system scaling and the distances between the staves lowered, by turns, until every page's systems fit on
// it and (where a next page exists) fill at least three quarters of it. The pages are made again from the page
// format after each change.

#include <cstdint>

// Fits every page; the layout brought up to date and the systems spread when anything changed.
void FitSystems();
// The page (moved on past pages without systems) still needs fitting; with checkOnly nothing is changed.
bool FitPage(int16_t& page, bool checkOnly);
// The first system's top margin raised by 10 towards the page texts of the page; false when it may not rise.
bool RaiseFirstSystemMargin(int16_t page);
// The system scaling one percent lower (the staff height with it); true once it reached its floor.
bool ReduceSystemScaling(int16_t page);
// Every gap between neighbouring staves of the score 4 units narrower; true when no further narrowing is possible
// (the automatic staff separation is off, a staff reached the least gap, or there is one staff).
bool AdjustStaffSpace();
