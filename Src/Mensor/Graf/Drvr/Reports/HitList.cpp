/*
 * Appends to a hit list the drawn items of the current report table that a query rectangle in
 * report units touches. Queries on the whole table convert window coordinates first and then go
 * through CollectHits, which hands the items of staff-measures to CollectStaffMeasureHits and
 * itself tests what belongs to staff groups, pages, systems or several measures. Heights grow
 * upwards in report units, so the top of a rectangle is its larger number. Both collectors add to
 * what the list holds and answer true when it grew during the call.
 */
#include "Mensor/Graf/Drvr/Reports/HitList.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicGroup.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/DrawnItemReports.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"

#include <algorithm>
#include <climits>

namespace {

// The kinds that make the staff-measure pass test entries.
constexpr uint32_t kEntryTestKinds = 0x97 | 0x300;

// The report's hit rectangle: widened to the handle size, in whole report units.
// An item that drew nothing (a page text whose text came out empty) keeps its empty rectangle: nothing hits it.
EHRECT HitRect(const Report_Object& report) {
    EHRECT r;
    report.GetHiResRectInto(r, true);
    return IsEmptyRect(r) ? r : RectToMVPU(r);
}

bool RectsOverlap(const EHRECT& a, const EHRECT& b) {
    // The comparisons are strict, so rectangles that share just an edge do not overlap: 0 to 10
    // and 10 to 20 would need 10 < 10. A query without width or height overlaps nothing.
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.bottom, b.bottom) < std::min(a.top, b.top);
}

void Append(HitList& list, const Report_Object& report, int32_t index, const ENTREPORT* entry) {
    HitList_Item item(report);
    // An index other than -1 is a place in the current table's reports, so it goes stale when the
    // table is drawn again.
    item.SetIndex(index);
    if (entry)
        item.SetEntryReport(*entry);
    AppendHitListItem(list, item);
}

template <typename List> void CollectList(const List& reports, const EHRECT& query, int32_t index, HitList& list) {
    for (const auto& r : reports)
        if (IsHitByQuery(query, HitRect(r)))
            Append(list, r, index, nullptr);
}

// The same for records kept as plain records, each made into its report first; only those the filter passes.
template <typename Records, typename Make, typename Filter>
void CollectMade(const Records& records, Make make, Filter passes, const EHRECT& query, int32_t index, HitList& list) {
    // The filter runs first so that no report is made for a record that is passed over. A made
    // report lives for one turn of the loop, so a list item must own what it keeps of it.
    for (const auto& record : records)
        if (passes(record))
            if (const auto report = make(record); IsHitByQuery(query, HitRect(report)))
                Append(list, report, index, nullptr);
}

// The placed graphics of the document's group, in the group's order: a page graphic only on the page the page view
// drew, never a graphic inside a shape (it is part of the shape).
void CollectGraphics(const IMTReportTable& table, const EHRECT& query, HitList& list) {
    GraphicGroup* group = table.GetGraphicGroup();
    if (!group)
        return;
    constexpr int32_t kPageViewMode = 0;
    for (const std::unique_ptr<XGraphic>& graphic : group->Graphics()) {
        if (!graphic || graphic->Id().tag == OtherTag::ShapeGraphic)
            continue;
        if (graphic->Id().tag == OtherTag::PageGraphic &&
            (table.GetViewMode() != kPageViewMode || graphic->Key1() != table.page))
            continue;
        const std::unique_ptr<Report_Object> report = graphic->HitReport();
        if (IsHitByQuery(query, HitRect(*report)))
            Append(list, *report, -1, nullptr);
    }
}

// The entry test of one staff-measure: the parts of each entry, then the entry. The smallest distance of an entry
// to the query (0 = hit, UINT_MAX when none was tested) and that entry.
struct EntryTest {
    unsigned best = UINT_MAX;
    ENTREPORT nearest;
};

EntryTest TestEntries(const IMTREPORT& block, const EHRECT& query, uint32_t kinds, int16_t layer, int entryFlag,
                      uint32_t options, int32_t index, HitList& list) {
    EntryQuery q;
    q.query = query;
    q.kinds = kinds;
    q.layer = layer;
    q.bit28Filter = entryFlag;
    // Just these three options are handed on to the entry search; a further one meant for
    // FindEntryAt has to be added to this mask to reach it.
    q.flags = options & (HitOption::Nearest | HitOption::Rests | HitOption::HiddenEntries);
    q.index = index;
    EntryTest test;
    test.best = block.entries.FindEntryAt(q, list, &test.nearest);
    return test;
}

// The first staff-measure whose frame holds the point, -1 when none does.
int32_t FrameIndexAt(const EPOINT& p) {
    const std::vector<IMTREPORT>& reports = GetCurrentReportTable().reports;
    for (size_t i = 0; i < reports.size(); ++i) {
        const EHRECT f = RectToMVPU(reports[i].frameRect);
        // The edges count as inside, so a point on an edge shared by two frames goes to the report
        // that comes first in the table.
        if (p.x >= f.left && p.x <= f.right && p.y <= f.top && p.y >= f.bottom)
            return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace

bool CollectStaffMeasureHits(const EHRECT& query, uint32_t kinds, int16_t system, int16_t staff, int16_t layer,
                             int entryFlag, uint32_t options, HitList& list) {
    const int before = list.GetSize();
    const std::vector<IMTREPORT>& reports = GetCurrentReportTable().reports;
    ENTREPORT nearest;
    int32_t nearestIndex = -1;
    unsigned best = UINT_MAX;
    bool exact = false;
    for (size_t i = 0; i < reports.size(); ++i) {
        const IMTREPORT& block = reports[i];
        const auto index = static_cast<int32_t>(i);
        if (block.specialStaff == 1 && !(options & HitOption::SpecialStaves))
            continue;
        if (kinds & kEntryTestKinds) {
            // This test and the next leave the whole staff-measure, not just its entries: when a
            // kind of kEntryTestKinds is asked for, the clefs, texts and other items of such a
            // frame are skipped with it. Without one of those kinds its items are searched.
            if ((block.flags & IMTFlag::HolderFlag) && !(options & HitOption::FrameHolders))
                continue;
            if (block.staff == static_cast<uint16_t>(kBeatStaff) && (options & HitOption::NoBeatStaff))
                continue;
            // System and staff narrow the entry test alone, with 0 for any; the items further down
            // are collected from each staff-measure that reaches them, whatever its system or
            // staff.
            if ((system == 0 || block.system == system) &&
                (staff == 0 || block.staff == static_cast<uint16_t>(staff))) {
                const EntryTest test = TestEntries(block, query, kinds, layer, entryFlag, options, index, list);
                // The comparison is strict, so of equally near entries the earlier staff-measure
                // keeps its place: distances 7, 3 and 3 leave the second one, and its entry is the
                // one appended after the loop.
                if (test.best != UINT_MAX && test.best < best) {
                    best = test.best;
                    nearest = test.nearest;
                    nearestIndex = index;
                }
                exact = exact || test.best == 0;
                // The walk may stop at an exact hit only when entries are the sole kind; with
                // other kinds the remaining staff-measures still have items to test.
                if (test.best == 0 && !(options & HitOption::AllEntries) && kinds == HitKind::Entries)
                    break;
            }
        }
        const IMTAttachedReportLists& a = block.attached;
        if (kinds & HitKind::Clefs)
            CollectList(a.clefs, query, index, list);
        if (kinds & HitKind::KeySignatures)
            CollectList(a.keySigs, query, index, list);
        if (kinds & HitKind::TimeSignatures)
            CollectList(a.timeSigs, query, index, list);
        const IMTReportTable& table = GetCurrentReportTable();
        // The table keeps repeats, texts, measure numbers and ossias in one list each for all
        // staff-measures, so a staff-measure picks out its own here and gives them its index.
        auto ofBlock = [&block](const auto& record) {
            return record.staff == static_cast<int16_t>(block.staff) && record.measure == block.measure;
        };
        if (kinds & HitKind::Repeats)
            for (const Repeat_Object& repeat : table.repeats)
                if (ofBlock(repeat) && IsHitByQuery(query, HitRect(repeat)))
                    Append(list, repeat, index, nullptr);
        if (kinds & HitKind::Texts)
            CollectMade(table.measureTexts, ReportOfMeasureText, ofBlock, query, index, list);
        if (kinds & HitKind::MeasureNumbers)
            for (const Meas_Number_Object& number : table.measureNumbers)
                if (ofBlock(number) && IsHitByQuery(query, HitRect(number)))
                    Append(list, number, index, nullptr);
        if (kinds & HitKind::Ossias)
            CollectMade(table.measureOssias, ReportOfMeasureOssia, ofBlock, query, index, list);
        if ((kinds & HitKind::StaffMeasures) && IsHitByQuery(query, HitRect(block)))
            Append(list, block, -1, nullptr);
    }
    // An exact entry hit anywhere stands for itself; otherwise the nearest entry, when asked for.
    if ((kinds & HitKind::Entries) && nearestIndex >= 0 && !exact)
        Append(list, nearest, nearestIndex, nullptr);
    return list.GetSize() != before;
}

bool CollectHits(const EHRECT& query, uint32_t kinds, uint32_t options, HitList& list) {
    const int before = list.GetSize();
    const IMTReportTable& table = GetCurrentReportTable();
    // A query for pages alone skips the staff-measures and their items; with a further kind in the
    // mask, even just graphics, the walk takes place.
    if (kinds != HitKind::Pages) {
        CollectStaffMeasureHits(query, kinds, 0, 0, -1, -1, options, list);
        if (kinds & HitKind::Tuplets)
            CollectList(table.multiPoint.tuplets, query, -1, list);
        // A group's items belong to the staff-measure under the query's corner.
        const int32_t under = FrameIndexAt(EPOINT{query.left, query.top});
        if (kinds & HitKind::Repeats)
            CollectList(table.groupRepeats, query, under, list);
        auto always = [](const auto&) { return true; };
        if (kinds & HitKind::GroupNames)
            CollectMade(table.groupNames, ReportOfGroupName, always, query, under, list);
        if (kinds & HitKind::GroupBrackets)
            CollectMade(table.groupBrackets, ReportOfGroupBracket, always, query, under, list);
        if (kinds & HitKind::Ties)
            CollectList(table.multiPoint.ties, query, -1, list);
        if (kinds & HitKind::SmartShapes) {
            CollectList(table.multiPoint.measureShapes, query, -1, list);
            CollectList(table.multiPoint.entryShapes, query, -1, list);
            CollectList(table.multiPoint.noteShapes, query, -1, list);
            CollectList(table.multiPoint.lyricShapes, query, -1, list);
        }
        auto onPage = [&table](const PageTextReport& r) { return ReportOfPageText(r, table.page); };
        if (kinds & HitKind::Texts)
            CollectMade(table.pageTexts, onPage, always, query, -1, list);
        if (kinds & HitKind::Ossias)
            CollectMade(table.pageOssias, ReportOfPageOssia, always, query, -1, list);
    }
    if (kinds & HitKind::Pages)
        for (const Page_Object& page : table.pages)
            if (options & HitOption::PageOverlap ? RectsOverlap(query, HitRect(page))
                                                 : IsHitByQuery(query, HitRect(page)))
                Append(list, page, -1, nullptr);
    if (kinds & HitKind::Graphics)
        CollectGraphics(table, query, list);
    // A name with an empty rectangle has nothing to point at and is left out ahead of the hit
    // test.
    if (kinds & HitKind::StaffNames)
        for (const StaffSystemInfo& system : table.systems)
            for (const IMTStaffInfo& info : system.staffInfos)
                if (!IsEmptyRect(info.name.GetHiResRect()) && IsHitByQuery(query, HitRect(info.name)))
                    Append(list, info.name, -1, nullptr);
    return list.GetSize() != before;
}

int16_t GetReportedPageAtPoint(POINT point) {
    HitList pages;
    CollectHitsAtWindowPoint(point, HitKind::Pages, 0, pages);
    // The first page in the list wins; an empty list gives 0, which stands for no page.
    const auto* page =
        pages.GetSize() > 0 ? dynamic_cast<const Page_Object*>(GetHitListItem(pages, 0).report.get()) : nullptr;
    return page ? page->page : 0;
}

bool CollectHitsAtWindowPoint(POINT point, uint32_t kinds, uint32_t options, HitList& list) {
    // A point becomes a rectangle of no size. RectsOverlap is false for such a query, so with
    // PageOverlap a point finds no page.
    const EPOINT p = WindowPointToReportUnits(point);
    return CollectHits(EHRECT{p.x, p.y, p.x, p.y}, kinds, options, list);
}

bool CollectHitsInWindowRect(const RECT& rect, uint32_t kinds, uint32_t options, HitList& list) {
    return CollectHits(WindowRectToReportUnits(rect), kinds, options, list);
}

bool CollectNoteHitsInWindowRect(const ENTREPORT& entry, const RECT& rect, uint32_t flags, int32_t index,
                                 HitList& list) {
    // The caller has the entry already, so no table is searched and the index is simply handed on.
    return entry.CollectNoteHits(WindowRectToReportUnits(rect), flags, index, list);
}
