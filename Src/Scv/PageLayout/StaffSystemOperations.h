#pragma once
// The operations that rearrange staff systems and pages as a whole, each one undo step: the systems of pages spread
// over the page height, a fixed number of systems on each page, systems inserted and deleted with their music, pages
// and their systems given the page format's values again, and pages appended. Page and system numbers of 0 mean the
// first or the last one.

#include <cstdint>

// The systems of pages first..last spread: a page whose free room below its systems is less than (100 - percent) %
// of its usable height gets gaps that leave its last system at the bottom margin; with reset, the gaps are first
// cleared and a page with more room gets the page format's distance (lowered by 10 until the page holds it). The
// layout is brought up to date first (the whole layout with wholeLayout, else the pages concerned) unless skipped.
void SpaceSystemsEvenly(int16_t firstPage, int16_t lastPage, int16_t percent, bool reset, bool wholeLayout, bool redraw,
                        bool skipFirstUpdate);
// The systems of every page of the current part that they fill to at least percent % spread down to the format's
// distance between systems above its bottom margin (room for the marks below the last staves), and those of the last
// page as far apart as the widest gap of the pages before it at most, so that a short last page keeps its music
// together at the top (with no page spread before it, only a last page its systems fill to 85 %). The pages are
// measured as they stand: the caller has just laid the whole score out; the layout is brought up to date after.
void SpreadFilledPages(int16_t percent);
// perPage systems on each page first..last, a page ending early at a system that starts a new page; pages are
// appended while systems are left. Nothing happens for fewer than 2 systems a page or pages out of order.
void SpaceSystemsFixedCount(int16_t firstPage, int16_t lastPage, int16_t perPage, bool skipUpdates);
// The system before the first one of a + 1 .. b that is missing or starts a new page; b when none (or b < a).
int16_t LastSystemBeforePageBreak(int16_t first, int16_t lastCandidate);
// count new systems of measuresPerSystem new measures before the system (after the last when it is missing); the
// systems after them keep their own settings, the new ones take the page format's.
void InsertSystems(int16_t before, int16_t count, int16_t measuresPerSystem, bool spaceEvenly);
// The systems first..last removed (with their measures when asked), the later systems moving up with their
// settings; false, with nothing changed, when either end is missing.
bool DeleteSystems(int16_t first, int16_t last, bool deleteMusic, bool update);
// The pages of the choice in first..last given the page format (their first systems kept, or cleared with reset),
// and the systems of each the format's system values.
void RedefinePages(int choice, int16_t firstPage, int16_t lastPage, bool resetFirstSystems);
// count pages made from the page format after the last one, without systems; false for a count below 1.
bool AppendPages(int16_t count, bool ownEdit);
