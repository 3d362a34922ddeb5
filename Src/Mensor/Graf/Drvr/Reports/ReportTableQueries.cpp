/*
 * Answers tool queries by scanning the current report table from front to back, so table order
 * decides which of several matches wins. Point queries first turn device pixels into report units,
 * compare them with frames scaled down from 64ths, and hand back an index, with a tracker copy on
 * request. Drawing helpers go the other way, from page units to device pixels. Hit-list items are
 * matched to stored reports by their identifying keys, because the item carries a report of its
 * own. Returned pointers and indices refer to the table's own vectors and lose their meaning once
 * those are rebuilt.
 */
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"

#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/GState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// The table is fetched anew on each call, so a query follows whichever table is current at that
// moment.
std::vector<IMTREPORT>& Reports() {
    return GetCurrentReportTable().reports;
}

// Halves round away from zero, 2.5 to 3 and -2.5 to -3, so equal moves in opposite directions stay
// equal in size.
int32_t RoundAway(double v) {
    return static_cast<int32_t>(std::lround(v));
}

// The stored report that the predicate takes for the same item, null when none.
template <typename Report, typename Same> const Report* FindSame(const std::vector<Report>& list, Same same) {
    // The result points into the vector itself, so it holds only until that vector changes.
    const auto it = std::find_if(list.begin(), list.end(), same);
    return it != list.end() ? &*it : nullptr;
}

} // namespace

int32_t CopyReportOut(int32_t index, IMTRACKER* tracker) {
    // The index is not range-checked here; callers pass one their scan has just found. Only what
    // an IMTRACKER holds is copied, so entries and attached signs must be reached through the
    // index.
    if (tracker)
        *tracker = Reports()[static_cast<size_t>(index)];
    return index;
}

bool PassesReportFilters(const IMTREPORT& r, bool withBeatStaff, bool withSpecial) {
    // The staff is stored unsigned, so signed numbers are cast before comparing: a staff of -1
    // matches only as 65535. Just the value 1 of specialStaff counts as special.
    return (withBeatStaff || r.staff != static_cast<uint16_t>(kBeatStaff)) && (withSpecial || r.specialStaff != 1);
}

int32_t CountIMTReports() {
    return static_cast<int32_t>(Reports().size());
}

const IMTREPORT* GetIMTReportAt(int32_t index) {
    // Accepts -1, so the result of a failed search can be passed straight in and comes back as
    // null.
    return index >= 0 && index < CountIMTReports() ? &Reports()[static_cast<size_t>(index)] : nullptr;
}

int32_t FindIMTReport(int16_t staff, int16_t measure, IMTRACKER* tracker) {
    // Zero is a wildcard in the key search, so without this test staff 0 would match the first
    // report of any staff.
    if (staff < 1 || measure < 1)
        return -1;
    return FindIMTReportByKeys(0, staff, measure, tracker);
}

int32_t FindIMTReportByKeys(int16_t system, int16_t staff, int16_t measure, IMTRACKER* tracker) {
    const std::vector<IMTREPORT>& reports = Reports();
    // With system 0, a measure split over two systems gives the part that stands first in the
    // table.
    for (size_t i = 0; i < reports.size(); ++i) {
        const IMTREPORT& r = reports[i];
        if ((system == 0 || r.system == system) && (staff == 0 || r.staff == static_cast<uint16_t>(staff)) &&
            (measure == 0 || r.measure == measure))
            return CopyReportOut(static_cast<int32_t>(i), tracker);
    }
    return -1;
}

int32_t FindFirstReportOfMeasure(int16_t measure, IMTRACKER* tracker) {
    return FindIMTReportByKeys(0, 0, measure, tracker);
}

int32_t FindFirstReportOfStaff(int16_t staff, IMTRACKER* tracker) {
    // Staff 0 is refused here because the key search would take it as any staff and answer with
    // the table's first report.
    return staff == 0 ? -1 : FindIMTReportByKeys(0, staff, 0, tracker);
}

int32_t FindFirstReportInMeasures(int16_t first, int16_t last, IMTRACKER* tracker, bool withBeatStaff,
                                  bool withSpecial) {
    const std::vector<IMTREPORT>& reports = Reports();
    for (size_t i = 0; i < reports.size(); ++i) {
        const IMTREPORT& r = reports[i];
        // Stopping here relies on the reports standing in ascending measure order; a lower measure
        // placed after a higher one would not be reached.
        if (r.measure > last)
            break;
        if (r.measure >= first && PassesReportFilters(r, withBeatStaff, withSpecial))
            return CopyReportOut(static_cast<int32_t>(i), tracker);
    }
    return -1;
}

int16_t GetNthSystem(int n) {
    int seen = -1;
    int16_t previous = 0;
    for (const IMTREPORT& r : Reports()) {
        // A system counts whenever its number differs from the report before, so the reports of
        // one system must stand together. The test on seen makes the first report count even if
        // its system is 0. With systems 1, 1, 2, 2, 3 and n = 1, the first report brings seen to 0
        // and the third to 1, which returns 2.
        if (seen < 0 || r.system != previous) {
            previous = r.system;
            if (++seen == n)
                return r.system;
        }
    }
    return 0;
}

void SetReportsSelected(int16_t staff, int16_t measure, bool on) {
    for (IMTREPORT& r : Reports()) {
        // The early end uses the ascending measure order and is switched off for measure 0, where
        // the whole table has to be visited.
        if (measure != 0 && r.measure > measure)
            break;
        if ((staff == 0 || r.staff == static_cast<uint16_t>(staff)) && (measure == 0 || r.measure == measure))
            r.flags = static_cast<uint16_t>(on ? r.flags | IMTFlag::Selected : r.flags & ~IMTFlag::Selected);
    }
}

void SetAllReportsSelected(bool on) {
    SetReportsSelected(0, 0, on);
}

int CountSelectedReports() {
    const std::vector<IMTREPORT>& reports = Reports();
    return static_cast<int>(
        std::count_if(reports.begin(), reports.end(), [](const IMTREPORT& r) { return r.flags & IMTFlag::Selected; }));
}

int32_t FindIMTReportAtPoint(POINT point, int16_t system, int16_t staff, bool systemAlways, int* direction,
                             IMTRACKER* tracker, bool withBeatStaff, bool withSpecial) {
    const EPOINT p = WindowPointToReportUnits(point);
    const std::vector<IMTREPORT>& reports = Reports();
    int32_t chosen = -1;
    // The huge starting distances let the first eligible frame win whatever its distance; from
    // then on they only shrink or stay equal.
    int64_t bestX = INT64_MAX, bestY = INT64_MAX, chosenDX = 0, chosenDY = 0;
    for (size_t i = 0; i < reports.size(); ++i) {
        const IMTREPORT& r = reports[i];
        // With systemAlways, frames of other systems drop out here; without it they stay in and
        // are judged below by whether they contain the point.
        if ((staff != 0 && r.staff != static_cast<uint16_t>(staff)) ||
            (system != 0 && systemAlways && r.system != system))
            continue;
        const EHRECT frame = ScaleRectFrom64ths(r.frameRect);
        // Signed distance to the nearer side edge, 0 within the width: negative to the left,
        // positive to the right. Widening before the subtraction keeps far-apart coordinates from
        // overflowing.
        const int64_t dx = p.x < frame.left    ? int64_t{p.x} - frame.left
                           : p.x > frame.right ? int64_t{p.x} - frame.right
                                               : 0;
        // Negative above the top line, positive below the bottom line (page y grows upward).
        const int64_t dy = p.y > frame.top      ? int64_t{frame.top} - p.y
                           : p.y < frame.bottom ? int64_t{frame.bottom} - p.y
                                                : 0;
        // Once a frame contains the point, the scan goes on only while frames still cover the
        // point's height, and ends at the first one that does not.
        if (chosen >= 0 && bestX == 0 && bestY == 0 && std::llabs(dy) > bestY)
            break;
        const bool otherSystem = system != 0 && r.system != system;
        const bool inside = dx == 0 && dy == 0;
        // A frame must be no farther than the best on both axes, not nearer in total. With a best
        // of (40, 0), a frame at (10, 5) is passed over, while one at (10, 0) or another at (40,
        // 0) replaces it.
        if ((otherSystem && !inside) || std::llabs(dx) > bestX || std::llabs(dy) > bestY)
            continue;
        chosen = static_cast<int32_t>(i);
        bestX = std::llabs(dx), bestY = std::llabs(dy);
        chosenDX = dx, chosenDY = dy;
    }
    // The filters apply to the winner only, so a filtered frame gives -1 and not the next nearest
    // one. Clearing the distances makes the direction read Inside, as it also does when no frame
    // was found, so callers must check the index before using the direction.
    if (chosen >= 0 && !PassesReportFilters(reports[static_cast<size_t>(chosen)], withBeatStaff, withSpecial)) {
        chosen = -1;
        chosenDX = chosenDY = 0;
    }
    if (direction) {
        // The column comes from the sign of the horizontal distance and the row from the vertical
        // one. A point 5 left of and 3 above the frame has distances -5 and -3, which picks column
        // 1, row 1: LeftAbove.
        const int column = chosenDX == 0 ? 0 : chosenDX < 0 ? 1 : 2;
        static constexpr int kSides[3][3] = {{FrameSide::Inside, FrameSide::Above, FrameSide::Below},
                                             {FrameSide::Left, FrameSide::LeftAbove, FrameSide::LeftBelow},
                                             {FrameSide::Right, FrameSide::RightAbove, FrameSide::RightBelow}};
        *direction = kSides[column][chosenDY == 0 ? 0 : chosenDY < 0 ? 1 : 2];
    }
    return chosen >= 0 ? CopyReportOut(chosen, tracker) : -1;
}

EPOINT WindowPointToReportUnits(POINT point) {
    const IMTReportTable& t = GetCurrentReportTable();
    // Device y grows downward and page y upward, so y is measured from the bottom of the drawn
    // page. With origin 10, height 800 and 3 units per pixel, device y 10 gives 2400 and device y
    // 810 gives 0.
    return {RoundAway(static_cast<double>(point.x - t.drawOriginX) * t.unitsPerDeviceX),
            RoundAway(static_cast<double>(t.drawOriginY + t.drawPageHeight - point.y) * t.unitsPerDeviceY)};
}

EHRECT WindowRectToReportUnits(const RECT& rect) {
    const EPOINT a = WindowPointToReportUnits(POINT{rect.left, rect.top});
    const EPOINT b = WindowPointToReportUnits(POINT{rect.right, rect.bottom});
    // Sorting the corners lets a rectangle dragged in any direction work; top takes the larger y
    // because page y grows upward.
    return {std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y)};
}

RECT ReportRectToWindow(const EHRECT& hiRes) {
    const IMTReportTable& t = GetCurrentReportTable();
    // The scales are divisors below, so a table with a zero scale yields the zero rectangle.
    if (IsEmptyRect(hiRes) || t.unitsPerDeviceX == 0 || t.unitsPerDeviceY == 0)
        return RECT{};
    auto x = [&t](int32_t v) {
        // The value goes from 64ths to MVPU and then to pixels, rounded once at the end. Each edge
        // is rounded by itself, so rectangles sharing an edge on the page share it on screen.
        return t.drawOriginX + RoundAway(v / static_cast<double>(kHiResPerMVPU) / t.unitsPerDeviceX);
    };
    auto y = [&t](int32_t v) {
        return t.drawOriginY + t.drawPageHeight - RoundAway(v / static_cast<double>(kHiResPerMVPU) / t.unitsPerDeviceY);
    };
    return RECT{x(hiRes.left), y(hiRes.top), x(hiRes.right), y(hiRes.bottom)};
}

POINT ReportPointToWindow(int32_t x, int32_t y) {
    // The point is widened to a one-unit rectangle so that it is not taken for an empty one and
    // answered with zeros; only the left top corner is used afterwards.
    const EHRECT r{x * kHiResPerMVPU, y * kHiResPerMVPU, (x + 1) * kHiResPerMVPU, (y - 1) * kHiResPerMVPU};
    const RECT w = ReportRectToWindow(r);
    return POINT{w.left, w.top};
}

POINT FramePointToWindow(const IMTRACKER& frame, int32_t x, int32_t y) {
    const auto scaled = [](int32_t v, float percent) {
        // Scaling and conversion to 64ths happen before the rounding, so 75 percent of 25 stays
        // 18.75 MVPU and does not become 19 on the way.
        return static_cast<int32_t>(std::lround(v * static_cast<double>(percent) / 100.0 * kHiResPerMVPU));
    };
    const int32_t x64 = scaled(x, frame.hScale), y64 = scaled(y, frame.vScale);
    const RECT w = ReportRectToWindow(EHRECT{x64, y64, x64 + kHiResPerMVPU, y64 - kHiResPerMVPU});
    return POINT{w.left, w.top};
}

std::pair<int32_t, int32_t> DeviceMoveToReportUnits(int32_t dx, int32_t dy) {
    // Subtracting the converted origin cancels the page's offset and leaves the pure move.
    const EPOINT a = WindowPointToReportUnits(POINT{0, 0}), b = WindowPointToReportUnits(POINT{dx, dy});
    int32_t mx = b.x - a.x, my = b.y - a.y;
    // When zoomed in, a pixel can be less than half a unit: at 0.25 MVPU per pixel a move of 1 may
    // round to 0 and is raised to 1, so a small drag still has an effect. For y the sign flips,
    // since down the screen is down the page.
    if (dx != 0 && mx == 0)
        mx = dx > 0 ? 1 : -1;
    if (dy != 0 && my == 0)
        my = dy > 0 ? -1 : 1;
    return {mx, my};
}

int32_t PixelStepToMVPUX(int32_t dx, int32_t* applied) {
    const int32_t m = DeviceMoveToReportUnits(dx, 0).first;
    // The unit move is converted back to pixels because rounding can change its size. At 0.25 MVPU
    // per pixel, dx = 1 becomes 1 MVPU, which covers 4 pixels, so applied is 4.
    if (applied)
        *applied = dx == 0 ? 0 : ReportPointToWindow(m, 0).x - ReportPointToWindow(0, 0).x;
    return m;
}

int32_t PixelStepToMVPUY(int32_t dy, int32_t* applied) {
    const int32_t m = DeviceMoveToReportUnits(0, dy).second;
    // Both signs turn twice, so applied has the direction of dy although the returned move is
    // negative for a downward step.
    if (applied)
        *applied = dy == 0 ? 0 : ReportPointToWindow(0, m).y - ReportPointToWindow(0, 0).y;
    return m;
}

std::pair<int32_t, int32_t> DeviceMoveToFrameUnits(const IMTRACKER& frame, int32_t dx, int32_t dy) {
    const auto [mx, my] = DeviceMoveToReportUnits(dx, dy);
    // The system's scaling draws its units smaller or larger; a move keeps at least one unit.
    const auto unscaled = [](int32_t v, float percent) {
        // A scale of zero or less leaves the move as it is and avoids the division.
        if (v == 0 || percent <= 0)
            return v;
        // At 50 percent a move of 10 page units becomes 20 system units; at 400 percent a move of
        // 1 gives 0.25, which rounds to 0 and is put back to 1.
        const auto u = static_cast<int32_t>(std::lround(v * 100.0 / static_cast<double>(percent)));
        return u == 0 ? (v > 0 ? 1 : -1) : u;
    };
    return {unscaled(mx, frame.hScale), unscaled(my, frame.vScale)};
}

int32_t FindReportAtPoint(POINT point, IMTRACKER* tracker, int32_t startIndex, bool ignoreX, bool ignoreY,
                          bool withBeatStaff, bool withSpecial) {
    const EPOINT p = WindowPointToReportUnits(point);
    const std::vector<IMTREPORT>& reports = Reports();
    // A negative start index is treated as 0, and one past the end finds nothing.
    for (size_t i = static_cast<size_t>(std::max(startIndex, 0)); i < reports.size(); ++i) {
        const IMTREPORT& r = reports[i];
        const EHRECT frame = ScaleRectFrom64ths(r.frameRect);
        // The margin shrinks with the staff: at a vScale of 50 it is 6, not 12.
        const int32_t margin = RoundAway(kStaffBandMargin * r.vScale / 100);
        // Both edges are inclusive, so a point on the line shared by two frames belongs to
        // whichever comes first from the start index.
        const bool inX = ignoreX || (p.x >= frame.left && p.x <= frame.right);
        const bool inY = ignoreY || (p.y <= frame.top + margin && p.y >= frame.bottom - margin);
        if (inX && inY)
            return PassesReportFilters(r, withBeatStaff, withSpecial) ? CopyReportOut(static_cast<int32_t>(i), tracker)
                                                                      : -1;
    }
    return -1;
}

int32_t LastHitIndex(POINT point, bool withBeatStaff, bool withSpecial) {
    int32_t last = -1;
    // Each round restarts one past the last find, so the walk always advances. It ends at the
    // first -1, which also comes from a report that holds the point but fails a filter; reports
    // after that one are not reached.
    for (int32_t next = 0;
         (next = FindReportAtPoint(point, nullptr, next, false, false, withBeatStaff, withSpecial)) >= 0; ++next)
        last = next;
    return last;
}

const ENTREPORT* FindEntryReport(int16_t staff, int16_t measure, int32_t entryNumber, IMTRACKER* tracker) {
    const std::vector<IMTREPORT>& reports = Reports();
    for (size_t i = 0; i < reports.size(); ++i) {
        const IMTREPORT& r = reports[i];
        if ((staff != 0 && r.staff != static_cast<uint16_t>(staff)) || (measure != 0 && r.measure != measure))
            continue;
        // A matching staff-measure without the entry does not end the search, since another report
        // of the same measure may hold it. The tracker is written only on success.
        if (const ENTREPORT* entry = r.FindEntry(entryNumber)) {
            CopyReportOut(static_cast<int32_t>(i), tracker);
            return entry;
        }
    }
    return nullptr;
}

void HighlightEntryNotes(int16_t staff, int16_t measure, int32_t entryNumber, int mode, int16_t noteId) {
    const ENTREPORT* entry = FindEntryReport(staff, measure, entryNumber, nullptr);
    if (!entry)
        return;
    // HighlightNotes takes 0 as every note, so a negative id is passed on as 0 and a positive id
    // as itself; a real id of 0 needs the loop below.
    if (noteId != 0) {
        entry->HighlightNotes(mode, noteId < 0 ? int16_t{0} : noteId);
        return;
    }
    // Note id 0 names a note of its own here, not every note.
    for (int n = 0; n < entry->noteCount && n < kMaxEntryNotes; ++n)
        if (entry->notes[n].noteId == 0) {
            // A copy is highlighted, so the stored note stays as it was drawn.
            NOTEREPORT note = entry->notes[n];
            note.DrawHighlight(mode);
        }
}

void HighlightEntryPart(int16_t staff, int16_t measure, int32_t entryNumber, int mode) {
    if (const ENTREPORT* entry = FindEntryReport(staff, measure, entryNumber, nullptr))
        entry->HighlightPart(0, mode);
}

void HighlightAudioClips(int16_t staff, int16_t clipKey, int mode) {
    // The search does not stop at the first match: a clip key found in several of the staff's
    // reports is highlighted in each of them.
    ReportDisplay* display = GetReportDisplay();
    if (!display)
        return;
    const int drawn = mode == HighlightMode::Selected ? HighlightMode::Invert : mode;
    for (const IMTREPORT& block : GetCurrentReportTable().reports)
        if (block.staff == static_cast<uint16_t>(staff))
            for (const AudioClip_Object& clip : block.attached.audioClips)
                if (clip.clipKey == clipKey) {
                    EHRECT rect;
                    clip.GetHiResRectInto(rect);
                    display->HighlightHiResRect(rect, drawn, nullptr);
                }
}

bool AudioClipAtPoint(int16_t staff, const EPOINT& point) {
    for (const IMTREPORT& block : GetCurrentReportTable().reports)
        if (block.staff == static_cast<uint16_t>(staff))
            for (const AudioClip_Object& clip : block.attached.audioClips)
                if (clip.ContainsPoint(point))
                    return true;
    return false;
}

bool FindLyricReport(int16_t staff, int16_t measure, int32_t entryNumber, int16_t keyA, int16_t keyB,
                     Lyric_Object& out) {
    for (const IMTREPORT& block : GetCurrentReportTable().reports) {
        if ((staff != 0 && block.staff != static_cast<uint16_t>(staff)) || (measure != 0 && block.measure != measure))
            continue;
        const ENTREPORT* entry = block.FindEntry(entryNumber);
        if (!entry)
            continue;
        // A report that has the entry but not this syllable does not end the search. The output is
        // written only when the result is true.
        for (const Lyric_Object& syllable : entry->notes.lyrics)
            if (syllable.lyricNumber == keyA && syllable.typeTag == keyB) {
                out = syllable;
                return true;
            }
    }
    return false;
}

const Report_Object* FindStoredReport(const HitList_Item& item) {
    const IMTREPORT* block = GetIMTReportAt(item.reportIndex);
    const Report_Object* report = item.report.get();
    if (!report)
        return nullptr;
    // The item's frame supplies only its keys, system, staff and measure; the stored report is
    // looked up by them and not by the item's index. A failed search gives -1, which becomes null.
    if (const auto* frame = dynamic_cast<const IMTRACKER*>(report)) {
        const int32_t index =
            FindIMTReportByKeys(frame->system, static_cast<int16_t>(frame->staff), frame->measure, nullptr);
        return GetIMTReportAt(index);
    }
    const IMTReportTable& table = GetCurrentReportTable();
    // Group repeats, multi-point reports and staff names are kept outside the staff-measure
    // reports, so they are resolved before the item's report index has to be valid.
    if (const auto* group = dynamic_cast<const Group_Repeat_Object*>(report))
        return FindSame(table.groupRepeats, [group](const Group_Repeat_Object& r) {
            return r.firstStaff == group->firstStaff && r.lastStaff == group->lastStaff && r.kind == group->kind &&
                   r.measure == group->measure;
        });
    if (dynamic_cast<const MultiPoint_Report_Obj*>(report))
        return table.multiPoint.FindReport(*report);
    if (const auto* name = dynamic_cast<const StaffName_Object*>(report))
        return FindStoredStaffName(*name);
    // From here on a valid staff-measure index is required, even for kinds that are then searched
    // in the table's own lists.
    if (!block)
        return nullptr;
    if (dynamic_cast<const ENTREPORT*>(report))
        return block->entries.FindReportFor(item);
    if (const auto* note = dynamic_cast<const NOTEREPORT*>(report)) {
        if (const Report_Object* same = block->entries.FindReportFor(item))
            return same;
        // A note drawn again with other flags is still its entry's note of that id.
        const ENTREPORT* entry = item.entryReport ? block->FindEntry(item.entryReport->entryNumber) : nullptr;
        // Without an entry report in the item, or when the entry is gone, entry is null and the
        // loop does not run.
        for (int i = 0; entry && i < entry->noteCount; ++i)
            if (entry->notes[i].noteId == note->noteId)
                return &entry->notes[i];
        return nullptr;
    }
    // The copy kept with the entry takes precedence; only when there is none do the table's lists
    // of articulations and lyrics decide.
    if (dynamic_cast<const Articulation_Object*>(report) || dynamic_cast<const Lyric_Object*>(report))
        if (const Report_Object* kept = block->entries.FindReportFor(item))
            return kept;
    if (const auto* articulation = dynamic_cast<const Articulation_Object*>(report))
        return FindSame(table.articulations, [articulation](const Articulation_Object& a) {
            return a.entry == articulation->entry && a.index == articulation->index;
        });
    if (const auto* syllable = dynamic_cast<const Lyric_Object*>(report))
        return FindSame(table.lyrics, [syllable](const Lyric_Object& l) {
            return l.entry == syllable->entry && l.typeTag == syllable->typeTag &&
                   l.lyricNumber == syllable->lyricNumber && l.assignIndex == syllable->assignIndex;
        });
    if (const auto* number = dynamic_cast<const Meas_Number_Object*>(report))
        return FindSame(table.measureNumbers,
                        [number](const Meas_Number_Object& r) { return r.IsSameNumber(*number); });
    if (const auto* repeat = dynamic_cast<const Repeat_Object*>(report))
        return FindSame(table.repeats, [repeat](const Repeat_Object& r) {
            return r.staff == repeat->staff && r.measure == repeat->measure && r.kind == repeat->kind &&
                   r.number == repeat->number && r.index == repeat->index;
        });
    // Whatever matched no earlier kind is looked for among the signs attached to the
    // staff-measure.
    return block->attached.FindReport(*report);
}

namespace {
// Returns a writable pointer for the staff-name update; the public lookup passes it on as const.
// Systems are matched by number, not by position in the vector.
StaffSystemInfo* FindSystem(int16_t system) {
    for (StaffSystemInfo& info : GetCurrentReportTable().systems)
        if (info.system == system)
            return &info;
    return nullptr;
}
} // namespace

const StaffSystemInfo* FindStaffSystemInfo(int16_t system) {
    return FindSystem(system);
}

bool GetStaffInfoOf(int16_t system, int16_t slot, IMTStaffInfo& out) {
    const StaffSystemInfo* info = FindSystem(system);
    // Slots count from 1, and the order of the tests keeps a null system from being used.
    return slot >= 1 && info && info->GetStaffInfo(slot, out);
}

void UpdateStaffNameOf(int16_t system, int16_t slot, const StaffName_Object& report) {
    if (StaffSystemInfo* info = slot >= 1 ? FindSystem(system) : nullptr)
        info->UpdateStaffName(slot, report);
}

const StaffName_Object* FindStoredStaffName(const StaffName_Object& report) {
    // Staff names are stored with their system, so the system is found first and then asked for
    // its own copy.
    const StaffSystemInfo* info = FindSystem(report.system);
    return info ? info->FindStaffName(report) : nullptr;
}
