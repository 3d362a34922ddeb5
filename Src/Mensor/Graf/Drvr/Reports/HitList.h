#pragma once
// The hit list: the reported items of the current report table under a point or wholly inside a rectangle,
// restricted to a mask of kinds (HitKind), in a fixed order of passes. The order is behaviour: the selection tool
// takes the first suitable item and steps through the others on repeated clicks.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// Options of a collection.
namespace HitOption {
// When no entry is hit, the nearest entry (and note) is collected.
inline constexpr uint32_t Nearest = EntryHitOption::Nearest;
// Also staff-measures of frame holders; without it they are skipped while entries are tested.
inline constexpr uint32_t FrameHolders = 0x20;
// Rests take part in the entry test.
inline constexpr uint32_t Rests = EntryHitOption::Rests;
// Entries hidden from display take part in the entry test.
inline constexpr uint32_t HiddenEntries = EntryHitOption::HiddenEntries;
// Skip the internal beat staff while entries are tested.
inline constexpr uint32_t NoBeatStaff = 0x200;
// Include special staves.
inline constexpr uint32_t SpecialStaves = 0x400;
// Do not stop at the first exact entry hit when only entries are asked for.
inline constexpr uint32_t AllEntries = 0x1000;
// Pages are hit when they merely overlap the query.
inline constexpr uint32_t PageOverlap = 0x2000;
// The selection tool's click and hover.
inline constexpr uint32_t Selection = 0x0CB0;
} // namespace HitOption

// The selection tool's kinds: everything but note reports, ties and pages.
inline constexpr uint32_t kSelectionHitKinds = 0xFF77FFFD;

// Appends the items of the current table hit by the query (report units; a point has left = right and top =
// bottom): first the staff-measure pass (each staff-measure's entries with their notes, articulations and lyrics,
// then its attached signs, repeats, texts and ossias and, with HitKind::StaffMeasures, the staff-measure itself),
// then the tuplets, the repeat barlines, names and brackets of staff groups and the ties of the page, the page's own
// texts and ossias, then the pages, then the staff names of the drawn systems; a mask of pages alone tests the pages
// only. True when the list grew.
bool CollectHits(const EHRECT& query, uint32_t kinds, uint32_t options, HitList& list);
// The same for a device point or rectangle of the drawn view.
bool CollectHitsAtWindowPoint(POINT point, uint32_t kinds, uint32_t options, HitList& list);
bool CollectHitsInWindowRect(const RECT& rect, uint32_t kinds, uint32_t options, HitList& list);
// The entry's notes hit by a device rectangle of the drawn view (ENTREPORT::CollectNoteHits).
bool CollectNoteHitsInWindowRect(const ENTREPORT& entry, const RECT& rect, uint32_t flags, int32_t index,
                                 HitList& list);
// The number of the drawn page under a device point of the view, 0 when none.
int16_t GetReportedPageAtPoint(POINT point);
// The staff-measure pass alone, restricted (for the entry test) to a system, staff, layer and entry-flag bit 28
// value (0 and -1 meaning any).
bool CollectStaffMeasureHits(const EHRECT& query, uint32_t kinds, int16_t system, int16_t staff, int16_t layer,
                             int entryFlag, uint32_t options, HitList& list);
