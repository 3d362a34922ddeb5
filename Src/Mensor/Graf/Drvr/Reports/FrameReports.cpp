/*
 * Serves entry reports from the drawn report table or, where that holds no fitting one, from
 * staff-measures drawn off-screen, and works out attachment points from the drawn reports. An
 * off-screen pass makes another table current, draws one whole page into it under a scope that
 * saves and restores the drawing state, and then puts the former table back. Staff-measures built
 * for the current table are copied into its scratch list, which is searched before another page is
 * drawn. The look-ups act on whichever table is current, so the swap has to surround each look-up
 * in another table.
 */
#include "Mensor/Graf/Drvr/Reports/FrameReports.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"

#include <algorithm>
#include <memory>

namespace {

// Bit 0x10 of an entry report's flags: an entry the walks skip unless asked.
constexpr uint16_t kMarkedEntry = ReportFlag::Hidden;

// A drawing pass that builds reports only: nothing reaches a device or a display list; every setting it changes
// is put back at the end.
class ReportPassScope {
public:
    ReportPassScope() {
        GState& g = GetGState();
        if (!g.current)
            g.SetOutputType(OutputType::Screen);
        // Only when nothing is being drawn does the pass open a drawing of its own, on a one-pixel
        // bitmap, since the reports matter and not the pixels. Inside a running drawing it uses
        // that one, and began stays false so that the destructor does not end a drawing it did not
        // start.
        if (g.current && !g.current->IsDrawing()) {
            device = GdiDC::CreateBitmap(1, 1);
            began = device && g.BeginDrawingOn(device.get(), 100, OutputType::ReportPass, 0);
            if (device && !began)
                g.PopState();
        }
        g.PushState();
        // These are read before the setters below change them, and the destructor writes them back
        // ahead of its pop. A further setting changed here needs its own saved copy and a line
        // there, unless the pushed state holds it.
        originX = g.originX, originY = g.originY, pageHeight = g.pageHeight;
        visible = RECT{g.visibleLeft, g.visibleTop, g.visibleRight, g.visibleBottom};
        savedBoundsOnly = std::exchange(g.boundsOnly, true);
        savedFlags = SetDrawFlags(static_cast<uint16_t>(GetDrawFlags() | DrawFlag::HitReports));
        savedSuppressed = IsRecordingSuppressed();
        SetRecordingSuppressed(true);
        g.SetUniformScale(100, true, false);
        g.SetFontScale(100, true);
        g.SetOrigin(0, 0);
        g.SetPageHeight(0);
        g.SetAllVisible();
    }
    ~ReportPassScope() {
        GState& g = GetGState();
        SetRecordingSuppressed(savedSuppressed);
        SetDrawFlags(savedFlags);
        g.boundsOnly = savedBoundsOnly;
        g.SetOrigin(originX, originY);
        g.SetPageHeight(pageHeight);
        g.visibleLeft = visible.left, g.visibleTop = visible.top;
        g.visibleRight = visible.right, g.visibleBottom = visible.bottom;
        g.PopState();
        if (began)
            g.EndDrawing();
    }
    ReportPassScope(const ReportPassScope&) = delete;
    ReportPassScope& operator=(const ReportPassScope&) = delete;

private:
    std::unique_ptr<GdiDC> device;
    bool began = false, savedBoundsOnly = false, savedSuppressed = false;
    uint16_t savedFlags = 0;
    int32_t originX = 0, originY = 0, pageHeight = 0;
    RECT visible{};
};

// The page that holds the measure; for a measure on no page yet, the page after the previous measure's.
int16_t PageOfMeasure(int16_t measure) {
    if (const int16_t page = PageSpec::FindPageOfMeasure(measure); page > 0)
        return page;
    // Example: with five pages, measure 12 on no page and measure 11 on page 3, the answer is 4.
    // If page 3 is the last one, or measure 1 is on no page, it is 0, which RebuildOffscreen takes
    // as no page.
    const int16_t before = measure > 1 ? PageSpec::FindPageOfMeasure(static_cast<int16_t>(measure - 1)) : 0;
    return before > 0 && before < PageSpec::CountPages() ? static_cast<int16_t>(before + 1) : 0;
}

const ENTREPORT* FindIn(const IMTREPORT* report, int32_t entryNumber) {
    return report ? report->FindEntry(entryNumber) : nullptr;
}

int32_t EndOfLastEntry(const IMTREPORT& report) {
    // Takes the last entry in list order, not the latest end among all. An entry at 3072 lasting
    // 1024 gives 4096; -1 keeps an empty report distinct from an end at 0.
    return report.entries.empty() ? -1 : report.entries.back().elapsedPosition + report.entries.back().duration;
}

} // namespace

int32_t RebuildOffscreen(IMTReportTable& table, int16_t staff, int16_t measure) {
    const int16_t page = PageOfMeasure(measure);
    // The given table has to be current while the page is drawn and for FindIMTReport afterwards,
    // since that function takes no table. It is emptied even when no page is found, so reports and
    // indices the caller held from it are gone in any case.
    IMTReportTable* previous = SetCurrentReportTable(&table);
    int32_t index = -1;
    {
        ReportPassScope pass;
        table.systems.clear();
        table.ResetReports();
        if (page > 0) {
            table.DrawPage(page, GetPageDrawOptions(), nullptr, true, 0, nullptr, true);
            index = FindIMTReport(staff, measure, nullptr);
        }
    }
    SetCurrentReportTable(previous);
    return index;
}

const IMTREPORT* EnsureFrameReport(int16_t staff, int16_t measure) {
    IMTReportTable& current = GetCurrentReportTable();
    for (const IMTREPORT& built : current.scratch)
        if (built.staff == static_cast<uint16_t>(staff) && built.measure == measure)
            return &built;
    auto page = std::make_unique<IMTReportTable>();
    const int32_t index = RebuildOffscreen(*page, staff, measure);
    // A failure is not remembered: a later call for the same staff-measure tries the rebuild
    // again.
    if (index < 0)
        return nullptr;
    // The temporary table dies on return, so the one wanted report is copied. The rest of the page
    // is dropped, and a neighbouring measure not yet built draws the page anew.
    current.scratch.push_back(page->reports[static_cast<size_t>(index)]);
    return &current.scratch.back();
}

const ENTREPORT* FindEntryReportAt(int32_t index, int32_t entryNumber, IMTRACKER* tracker) {
    const IMTREPORT* report = GetIMTReportAt(index);
    const ENTREPORT* entry = FindIn(report, entryNumber);
    if (entry && tracker)
        *tracker = *report;
    return entry;
}

bool GetEntryReport(int16_t staff, int16_t measure, int32_t entryNumber, ENTREPORT& out, IMTRACKER* tracker) {
    const ENTREPORT* entry = FindEntryReport(staff, measure, entryNumber, tracker);
    if (entry)
        out = *entry;
    return entry != nullptr;
}

bool FindEntryReportBuilt(int16_t staff, int16_t measure, int32_t entryNumber, ENTREPORT& out) {
    const ENTREPORT* entry = FindIn(EnsureFrameReport(staff, measure), entryNumber);
    if (entry)
        out = *entry;
    return entry != nullptr;
}

bool FindEntryReportOffscreen(int16_t staff, int16_t measure, int32_t entryNumber, ENTREPORT& out, IMTRACKER* tracker,
                              bool clearFirst, IMTReportTable* table) {
    // Left before the table is touched, so a number below 1 does not empty it even with
    // clearFirst.
    if (entryNumber < 1)
        return false;
    std::unique_ptr<IMTReportTable> own;
    if (!table)
        table = (own = std::make_unique<IMTReportTable>()).get();
    if (clearFirst) {
        table->systems.clear();
        table->ResetReports();
    }
    // The look-up needs this table to be current, but RebuildOffscreen does its own swap, so the
    // former table is put back in between. A rebuild empties the table first: one that the caller
    // keeps across calls ends up holding just the page drawn last.
    IMTReportTable* previous = SetCurrentReportTable(table);
    const bool held = FindIMTReport(staff, measure, nullptr) >= 0;
    SetCurrentReportTable(previous);
    if (!held && RebuildOffscreen(*table, staff, measure) < 0)
        return false;
    previous = SetCurrentReportTable(table);
    const bool found = GetEntryReport(staff, measure, entryNumber, out, tracker);
    SetCurrentReportTable(previous);
    return found;
}

int LocateEntryReport(int16_t staff, int16_t measure, int32_t entryNumber, ENTREPORT& out) {
    if (GetEntryReport(staff, measure, entryNumber, out, nullptr))
        return 1;
    return FindEntryReportBuilt(staff, measure, entryNumber, out) ? 2 : 0;
}

bool ForEachEntry(const IMTREPORT& report, int16_t staff, int16_t measure, int16_t layer, int voice, bool includeMarked,
                  bool all, bool useTable, const EntryVisitor& visit) {
    bool goOn = true;
    const EntryVisit where{report.system, report.measure, report.hScale, report.vScale, false, report.topLine};
    for (const ENTREPORT& entry : report.entries) {
        if (!goOn)
            break;
        // Tested ahead of the layer and voice filters, so a rest in another layer ends the walk as
        // well. The false answer also stops ForEachEntryInMeasures from going on to the next
        // measure.
        if (!all && !(entry.entryFlags & EntryFlag::Note))
            return false;
        const bool secondVoice = (entry.entryFlags & EntryFlag::Voice2) != 0;
        if ((layer >= 0 && entry.layer != layer) || (voice >= 0 && secondVoice != (voice != 0)) ||
            (!includeMarked && (entry.reportFlags & kMarkedEntry)) || entry.entryNumber <= 0)
            continue;
        const ENTREPORT* shown = &entry;
        EntryVisit at = where;
        at.fromTable = !useTable;
        // Section limits mark a split measure. Its entries are then looked up by number in the
        // current table and shown as drawn there; an entry the table lacks is shown from the built
        // report.
        if (useTable && (report.sectionStart != 0 || report.sectionEnd != 0))
            if (const ENTREPORT* drawn = FindEntryReport(staff, measure, entry.entryNumber, nullptr)) {
                shown = drawn;
                at.fromTable = true;
            }
        goOn = visit(*shown, at);
    }
    return goOn;
}

void ForEachEntryInMeasures(int16_t staff, int16_t firstMeasure, int16_t lastMeasure, int16_t layer, int voice,
                            bool includeMarked, bool all, const EntryVisitor& visit) {
    const int32_t count = CountIMTReports();
    if (count == 0)
        return;
    const int16_t tableFirst = GetIMTReportAt(0)->measure, tableLast = GetIMTReportAt(count - 1)->measure;
    bool goOn = true;
    // The test for m above 0 ends the loop when the count passes 32767 and wraps to a negative
    // number. It also means that a start at 0 or below visits nothing.
    for (int16_t m = firstMeasure; goOn && m <= lastMeasure && m > 0; ++m) {
        const IMTREPORT* drawn = nullptr;
        if (m >= tableFirst && m <= tableLast)
            drawn = GetIMTReportAt(FindIMTReport(staff, m, nullptr));
        // A split or entryless drawn report cannot serve for the whole measure, so a built one is
        // used instead. If that fails too, the measure is passed over and the walk continues.
        if (drawn && !drawn->entries.empty() && drawn->sectionStart == 0 && drawn->sectionEnd == 0) {
            goOn = ForEachEntry(*drawn, staff, m, layer, voice, includeMarked, all, false, visit);
        } else if (const IMTREPORT* built = EnsureFrameReport(staff, m)) {
            goOn = ForEachEntry(*built, staff, m, layer, voice, includeMarked, all, true, visit);
        }
    }
}

bool GetEntryMDURsInMeasure(const SCVMUSICPOINT& point, std::vector<int32_t>& points, int16_t layer) {
    const int16_t staff = SlotToInst(static_cast<uint16_t>(point.iuList), point.iuSlot, -1);
    const IMTREPORT* report = GetIMTReportAt(FindIMTReport(staff, point.meas, nullptr));
    // Equal starts are kept: entries of two layers that both begin at 0 give 0 twice. The sort
    // also covers what the caller had in the vector before.
    if (report)
        for (const ENTREPORT& entry : report->entries)
            if (layer < 0 || entry.layer == layer)
                points.push_back(entry.elapsedPosition);
    std::sort(points.begin(), points.end());
    return report != nullptr;
}

void GetAttachmentPoints(const SCVMUSICPOINT& point, std::vector<int32_t>& points, int16_t layer, bool includeEnd) {
    GetEntryMDURsInMeasure(point, points, layer);
    const int16_t staff = SlotToInst(static_cast<uint16_t>(point.iuList), point.iuSlot, -1);
    const TimeSig time = GetStaffTimeSig(staff, point.meas);
    const int32_t duration = time.GetMeasureDuration();
    // With four beats of 1024 in a duration of 4096 this adds 0, 1024, 2048 and 3072. The beats
    // are offered even where no report was drawn.
    for (int beat = 0; beat < time.CountBeats(); ++beat) {
        const int32_t start = time.GetBeatsDuration(beat);
        if (start >= duration)
            break;
        points.push_back(start);
    }
    if (includeEnd)
        if (const IMTREPORT* report = GetIMTReportAt(FindIMTReport(staff, point.meas, nullptr))) {
            // A drawn staff-measure without entries gets the measure's duration, since
            // EndOfLastEntry answers -1 for it; an undrawn one gets no end point.
            const int32_t end = EndOfLastEntry(*report);
            points.push_back(end < 0 ? duration : end);
        }
    std::sort(points.begin(), points.end());
}

int32_t GetLastEntryEnd(int32_t reportIndex, int16_t staff, int16_t measure) {
    const IMTREPORT* drawn = GetIMTReportAt(reportIndex >= 0 ? reportIndex : FindIMTReport(staff, measure, nullptr));
    return drawn ? std::max(EndOfLastEntry(*drawn), 0) : 0;
}

AttachmentChoice GetNearestAttachmentPoint(const IMTRACKER& frame, int16_t layer, int32_t base, int32_t dx,
                                           const std::vector<int32_t>* points, bool includeEnd) {
    AttachmentChoice choice;
    std::vector<int32_t> candidates;
    if (points) {
        candidates = *points;
        std::sort(candidates.begin(), candidates.end());
    } else {
        const auto staff = static_cast<int16_t>(frame.staff);
        const int slot = IULIST(frame.iuList).FindStaff(staff, kIUPlainStaff);
        GetAttachmentPoints(
            SCVMUSICPOINT{static_cast<int16_t>(frame.iuList), static_cast<int16_t>(slot), frame.measure, 0}, candidates,
            layer, includeEnd);
    }
    if (candidates.empty())
        return choice;
    const auto staff = static_cast<int16_t>(frame.staff);
    const int32_t minimum = GetLastEntryEnd(-1, staff, frame.measure);
    const int32_t x = MeasureMDURToX(staff, frame.measure, base, frame.system, MapFlag::AllowNegative, minimum) + dx;
    // Both mappings work in the measure's stored width.
    const int32_t target =
        MeasureXToMDUR(MSPEC(frame.measure).measpace, x, staff, frame.measure, MapFlag::AllowNegative, minimum);
    // The last point not above the target and the first above it; the later one wins a tie.
    const auto above = std::upper_bound(candidates.begin(), candidates.end(), target);
    // With points 0, 1024 and 2048, a target of 1500 is 476 past 1024 and 548 short of 2048, so
    // 1024 is chosen; at 1536 both are 512 away and 2048 is taken. Past the last point there is
    // nothing above, and the last one is chosen.
    const int32_t lower = above == candidates.begin() ? 0 : *(above - 1);
    choice.chosen = above == candidates.end() || target - lower < *above - target ? lower : *above;
    choice.offset = MeasureMDURToX(staff, frame.measure, target, frame.system, MapFlag::AllowNegative, minimum) -
                    MeasureMDURToX(staff, frame.measure, choice.chosen, frame.system, MapFlag::AllowNegative, minimum);
    return choice;
}

bool CollectEntryReportsAt(int32_t index, int16_t layer, int32_t position, std::vector<ENTREPORT>& list, size_t limit,
                           int offset, bool snap, bool secondVoice) {
    const IMTREPORT* report = GetIMTReportAt(index);
    if (!report)
        return false;
    if (snap)
        position = GetNearestAttachmentPoint(*report, std::max<int16_t>(layer, -1), position, 0, nullptr, true).chosen;
    const std::vector<ENTREPORT>& entries = report->entries;
    bool appended = false;
    // The limit counts what the list already held: with a limit of 4 and 3 reports in it, one more
    // fits.
    for (size_t i = 0; i < entries.size() && list.size() < limit; ++i) {
        const ENTREPORT& entry = entries[i];
        if (entry.elapsedPosition != position || (layer >= 0 && entry.layer != layer) ||
            ((entry.entryFlags & EntryFlag::Voice2) != 0) != secondVoice)
            continue;
        if (offset > 0) {
            // Offset 1 is the match itself and 3 the entry two places on. That entry is taken as
            // it comes, whatever its layer, voice or position; past the end nothing is appended.
            const size_t further = i + static_cast<size_t>(offset - 1);
            if (further < entries.size()) {
                list.push_back(entries[further]);
                appended = true;
            }
            break;
        }
        if (!(entry.entryFlags & EntryFlag::Grace) && entry.entryNumber > 0) {
            list.push_back(entry);
            appended = true;
        }
        if (layer != -1)
            break;
    }
    return appended;
}
