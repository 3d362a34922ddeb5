#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/SystemSpacing.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Output/TextMeasuring.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/UserInterface.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int16_t kLastPage = 0x7FFF;
constexpr int16_t kBlankPageMark = -1;
// The layout is measured at this scale, whatever the window's zoom.
constexpr float kLayoutZoom = 400;
// A page is laid out at most this often more while its staff distances follow what the staves draw.
constexpr int kStaffSpacingPasses = 2;
// A page that would lose a system gives back its staves' growth in steps of this many shares.
constexpr int kGrowthShares = 4;
// EnsurePagesExist measures on the screen at full size.
constexpr float kFullSizeZoom = 100;
// The page drawer's spacing modes of a layout pass: measures keep their widths, or are respaced.
constexpr int32_t kKeepWidthsMode = 1;
constexpr int32_t kRespaceMode = 2;
// The alert shown when the printer cannot be begun for measuring.
// The document window's request that recomputes its scroll bars.
constexpr int32_t kRecomputeScrollBars = 2;
constexpr int32_t kPageViewMode = 0;

LayoutRecalcOptions recalcOptions;
const GlobalReset resetRecalcOptions([] { recalcOptions = LayoutRecalcOptions(); });

// Depth of the trim step: the update it may run for a last measure without a system trims without a further one.
int trimDepth = 0;
const GlobalReset resetTrimDepth([] { trimDepth = 0; });

// The whole option block, put back as it was when the scope ends.
class OptionBlockScope {
public:
    OptionBlockScope() : saved(recalcOptions) {}
    ~OptionBlockScope() { recalcOptions = saved; }
    OptionBlockScope(const OptionBlockScope&) = delete;
    OptionBlockScope& operator=(const OptionBlockScope&) = delete;

private:
    LayoutRecalcOptions saved;
};

// Runs work(cmper) for every cmper of the tag's records in first..last, in increasing order.
template <class Work> void ForEachCmper(int16_t tag, int32_t first, int32_t last, Work work) {
    first = std::max(first, 1);
    last = std::min<int32_t>(last, INT16_MAX);
    SCVLIST<short> cmpers;
    if (first > last || !ListOtherCmpers(tag, static_cast<uint16_t>(first), static_cast<uint16_t>(last), cmpers))
        return;
    for (int i = 0; i < cmpers.GetSize(); ++i)
        work(static_cast<uint16_t>(*cmpers.GetPointer(i)));
}

// The first system of the first page after endPage that holds systems; none: every system.
int16_t SystemLimitAfter(int16_t endPage) {
    if (endPage == kLastPage)
        return kLastPage;
    for (int16_t p = static_cast<int16_t>(endPage + 1); p > endPage && p < kLastPage; ++p) {
        PageSpec spec;
        if (!spec.Load(p))
            break;
        if (!spec.IsBlank())
            return spec.stavestr;
    }
    return kLastPage;
}

// Begins drawing for measuring, on the printer when the option asks and it can be begun, else on the screen.
bool BeginMeasuring() {
    GState& g = GetGState();
    if (recalcOptions.layoutWithPrinterMetrics) {
        if (g.BeginDrawing(kLayoutZoom, OutputType::Printer, 0))
            return true;
        // A begin that failed keeps its saved state for an end that this update never makes.
        g.PopState();
        AlertBox(GetUiService().MainWindow(), MB_ICONEXCLAMATION, LibraryString::PrinterMetricsUnavailableAlert);
    }
    return g.BeginDrawing(kLayoutZoom, OutputType::Screen, 0);
}

// Sets or clears the needs-update-layout flag of a part that has a definition.
void FlagPartLayout(uint16_t part, bool needsUpdate) {
    SVPartDefinition definition;
    if (definition.LoadPartDefinition(part))
        definition.SetLayoutUpdateFlag(needsUpdate);
}

// The page drawer lays one page out into a report table of its own.
bool LayOutPageOnce(int16_t page, int32_t drawOptions, int32_t spacingMode) {
    IMTReportTable table;
    IMTReportTable* previous = SetCurrentReportTable(&table);
    const bool more = table.DrawPage(page, drawOptions, nullptr, false, spacingMode, nullptr, true);
    SetCurrentReportTable(previous);
    return more;
}

// The laid-out page drawn without output into the table, only for what its systems draw.
void MeasurePage(int16_t page, int32_t drawOptions, IMTReportTable& table) {
    IMTReportTable* previous = SetCurrentReportTable(&table);
    GState& g = GetGState();
    const bool savedBoundsOnly = std::exchange(g.boundsOnly, true);
    const bool savedSuppressed = IsRecordingSuppressed();
    SetRecordingSuppressed(true);
    // The page as laid out: the drawing lays out nothing again.
    const bool savedAuto = std::exchange(recalcOptions.recalcAuto, false);
    {
        const TextMeasuring texts;
        table.DrawPage(page, drawOptions, nullptr, true, 0, nullptr, true);
    }
    recalcOptions.recalcAuto = savedAuto;
    SetRecordingSuppressed(savedSuppressed);
    g.boundsOnly = savedBoundsOnly;
    SetCurrentReportTable(previous);
}

int16_t LastSystemOf(const IMTReportTable& table) {
    return table.systems.empty() ? int16_t{0} : table.systems.back().system;
}

// The distances of a system's own staff list before and after the staves moved apart for what they draw.
struct StaffListGrowth {
    uint16_t id = 0;
    std::vector<int32_t> before, after;
};

std::vector<int32_t> StaffListDistances(uint16_t id) {
    std::vector<int32_t> separ;
    const IULIST list(id);
    for (int i = 0; i < list.GetSize(); ++i)
        separ.push_back(list[i].separ);
    return separ;
}

// The list's distances with the given share (of kGrowthShares) of their growth kept.
void KeepGrowthShare(const StaffListGrowth& growth, int share) {
    IULIST list(growth.id);
    if (list.GetSize() != static_cast<int>(growth.before.size()) || growth.after.size() != growth.before.size())
        return;
    bool changed = false;
    for (size_t i = 0; i < growth.before.size(); ++i) {
        const int32_t separ = growth.before[i] + (growth.after[i] - growth.before[i]) * share / kGrowthShares;
        if (list[static_cast<int>(i)].separ != separ) {
            list[static_cast<int>(i)].separ = separ;
            changed = true;
        }
    }
    if (changed)
        list.SaveAll(growth.id, false);
}

// The page laid out, and again while the staves of its systems move apart for what they draw. The systems move
// apart from each other, and their staves inside them, only while the page keeps the systems it held: a page that
// would lose a system to that growth gives it back, first between the systems, then inside them as far as needed.
bool LayOutPage(int16_t page, int32_t drawOptions, int32_t spacingMode, const SystemStartsAfresh& startsAfresh) {
    if (PageSpec spec(page); spec.systemOffFoot != 0) {
        spec.systemOffFoot = 0;
        spec.Save(page);
    }
    bool more = LayOutPageOnce(page, drawOptions, spacingMode);
    int16_t held = 0, holds = 0;
    std::vector<std::pair<int16_t, int16_t>> tops;
    std::vector<StaffListGrowth> lists;
    // The page as last laid out, measured.
    std::unique_ptr<IMTReportTable> laid;
    for (int pass = 0;; ++pass) {
        laid = std::make_unique<IMTReportTable>();
        MeasurePage(page, drawOptions, *laid);
        holds = LastSystemOf(*laid);
        if (pass == 0) {
            held = holds;
            for (const StaffSystemInfo& system : laid->systems) {
                tops.emplace_back(system.system, system.spec.top);
                if (system.spec.HasIUList())
                    lists.push_back(
                        StaffListGrowth{system.spec.GetIUListId(), StaffListDistances(system.spec.GetIUListId()), {}});
            }
        }
        if (pass == kStaffSpacingPasses || !SpaceStavesByContents(*laid, startsAfresh))
            break;
        more = LayOutPageOnce(page, drawOptions, spacingMode);
    }
    // A system that rose (the first under the heading) stays where it rose to: that only gives room.
    if (holds < held) {
        for (const auto& [number, top] : tops)
            if (StaffSystemSpec system(number); system.number != 0 && system.top < top) {
                system.top = top;
                system.Save(number);
            }
        for (StaffListGrowth& growth : lists)
            growth.after = StaffListDistances(growth.id);
        for (int share = kGrowthShares;; --share) {
            if (share < kGrowthShares)
                for (const StaffListGrowth& growth : lists)
                    KeepGrowthShare(growth, share);
            more = LayOutPageOnce(page, drawOptions, spacingMode);
            laid = std::make_unique<IMTReportTable>();
            MeasurePage(page, drawOptions, *laid);
            if (share == 0 || LastSystemOf(*laid) >= held)
                break;
        }
    }
    // A last system whose drawing under its staves still reaches the texts at the page's foot, however it rose,
    // goes to the next page: the page is laid out again to end before it.
    if (const StaffSystemInfo* over = laid ? SystemOffTheFoot(*laid) : nullptr) {
        PageSpec spec(page);
        spec.systemOffFoot = over->system;
        if (spec.Save(page))
            more = LayOutPageOnce(page, drawOptions, spacingMode);
    }
    return more;
}

} // namespace

LayoutRecalcOptions& GetLayoutRecalcOptions() {
    return recalcOptions;
}

UnfreezeScope::UnfreezeScope(bool unfreeze) : retained(recalcOptions.recalcRetainFrozenMeasures) {
    if (unfreeze)
        recalcOptions.recalcRetainFrozenMeasures = false;
}

UnfreezeScope::~UnfreezeScope() {
    recalcOptions.recalcRetainFrozenMeasures = retained;
}

bool UpdateLayout(bool useTemporaryOptions, int16_t page, int16_t lastPage, bool reflowMeasures,
                  bool refreshScrollBars) {
    const OptionBlockScope saved;
    if (useTemporaryOptions) {
        recalcOptions.recalcSystems = true;
        recalcOptions.recalcMeasures = reflowMeasures;
        recalcOptions.recalcRetainFrozenMeasures = true;
        recalcOptions.recalcRespaceMeas = !reflowMeasures;
    }
    if (page & kCurrentPageBit)
        page = Subsystem<ApplicationServices>().GetCurrentPage();
    return UpdateLayoutFromPage(GetPageDrawOptions(), page, {lastPage, true, refreshScrollBars, false});
}

bool ReflowLayout() {
    const OptionBlockScope saved;
    recalcOptions.recalcSystems = recalcOptions.recalcMeasures = recalcOptions.recalcRetainFrozenMeasures = true;
    recalcOptions.recalcRespaceMeas = false;
    return UpdateLayoutFromPage(GetPageDrawOptions(), 1, {kToLastPage, true, true, false});
}

void SX_UpdateLayout(int16_t page, int16_t unfreeze) {
    const UnfreezeScope options(unfreeze != 0);
    UpdateLayoutFromPage(GetPageDrawOptions(), page, {kToLastPage, true, true, false});
}

bool UpdateLayoutFromPage(int32_t drawOptions, int16_t page, const LayoutUpdateRange& range) {
    if (!range.drawingBegun && !BeginMeasuring())
        return false;
    LayoutPages(page, drawOptions, range.lastPage);
    const uint16_t current = GetCurrentPartId();
    FlagPartLayout(current, false);
    if (range.markOtherParts)
        for (int32_t part = -1; GetNextPartID(part);)
            if (part != current)
                FlagPartLayout(static_cast<uint16_t>(part), true);
    if (!range.drawingBegun)
        GetGState().EndDrawing();
    ApplicationServices& application = Subsystem<ApplicationServices>();
    if (range.refreshScrollBars && application.GetCurrentViewMode() == kPageViewMode)
        application.SwitchViewIfNeeded(kRecomputeScrollBars);
    return true;
}

void LayoutPages(int16_t page, int32_t drawOptions, int32_t lastPage) {
    GState& g = GetGState();
    const int32_t pageHeight = g.pageHeight;
    const ZoomRecord zoom = GStateSaver::SaveZoom();
    // Page 0, and a page number that names no page, start the layout at page 1.
    if (page < 1)
        page = 1;
    g.ResetContext();
    g.uniformZoom = kLayoutZoom;
    g.SetScale(kLayoutZoom, kLayoutZoom, true, true);
    g.SetFontScale(kLayoutZoom, true);
    if (!recalcOptions.recalcRetainFrozenMeasures)
        UnfreezeMeasuresFrom(page);
    ResetLayoutFrom(page, static_cast<int16_t>(std::min<int>(PageSpec::CountPages(), kLastPage)),
                    recalcOptions.recalcSystems, recalcOptions.recalcMeasures);
    // The systems this layout makes: their staff distances start from the page view's, not from the system before.
    int16_t lastExisting = 0;
    for (int16_t n = 0; StaffSystemSpec::StepNext(n);)
        lastExisting = std::max(lastExisting, n);
    const auto startsAfresh = [lastExisting](int16_t system) { return system > lastExisting; };
    const int32_t spacingMode = recalcOptions.recalcRespaceMeas ? kRespaceMode : kKeepWidthsMode;
    const bool toEnd = lastPage == kToLastPage;
    const int32_t last = toEnd ? kLastPage - 1 : std::min<int32_t>(lastPage, kLastPage - 1);
    for (int32_t p = page; p <= last; ++p)
        if (!LayOutPage(static_cast<int16_t>(p), drawOptions, spacingMode, startsAfresh))
            break;
    if (toEnd)
        TrimLayout();
    g.SetPageHeight(pageHeight);
    GStateSaver::ApplyZoomTo(zoom, g);
}

int TrimLayout() {
    int deleted = 0;
    int16_t last = 0;
    if (GetLastOtherCmper(OtherTag::PageSpec, last))
        for (int16_t p = last; p >= 1; --p) {
            PageSpec spec;
            if (!spec.Load(p))
                continue;
            if (spec.stavestr != 0)
                break;
            PageSpec::Delete(p);
            DropOrphanedPageTexts(p);
            ++deleted;
        }
    const int measures = MSPEC::CountMeasures();
    if (measures <= 0)
        return deleted;
    const auto lastMeasure = static_cast<int16_t>(std::min<int>(measures, INT16_MAX));
    int16_t system = StaffSystemSpec::FindSystemOfMeasure(lastMeasure);
    if (system == 0 && trimDepth == 0) {
        ++trimDepth;
        UpdateLayout(true, 1, kToLastPage, false, true);
        --trimDepth;
        system = StaffSystemSpec::FindSystemOfMeasure(lastMeasure);
    }
    if (system == 0)
        return deleted;
    ForEachCmper(OtherTag::StaffSystemSpec, system + 1, INT16_MAX,
                 [](uint16_t after) { StaffSystemSpec::Delete(static_cast<int16_t>(after)); });
    return deleted;
}

void DropOrphanedPageTexts(int16_t page) {
    if (page <= 1)
        return;
    const uint16_t current = GetCurrentPartId();
    bool kept = false;
    for (int32_t part = -1; !kept && GetNextPartID(part);)
        if (part != current)
            kept = PartKeepsPage(static_cast<uint16_t>(part), page);
    SetCurrentPart(current, false);
    if (!kept)
        DeleteOtherRecords(OtherTag::PageTextAssign, static_cast<uint16_t>(page));
}

bool PartKeepsPage(uint16_t part, int16_t page) {
    SetCurrentPart(part, false);
    if (!PageSpec::Exists(page))
        return false;
    for (int16_t p = 0; PageSpec::StepNext(p);)
        if (PageSpec(p).stavestr != 0)
            return true;
    return false;
}

void EnsurePagesExist() {
    if (PageSpec::Exists(1))
        return;
    const WaitCursorScope wait;
    GState& g = GetGState();
    if (!g.current)
        g.SetOutputType(OutputType::Screen);
    if (!g.current->BeginOnScreen(kFullSizeZoom))
        return;
    const int32_t drawOptions = GetPageDrawOptions();
    for (int16_t p = 1; p < kLastPage; ++p)
        if (!GetCurrentReportTable().DrawPage(p, drawOptions, nullptr, false, kKeepWidthsMode, nullptr, true))
            break;
    g.current->EndOnScreen();
}

bool FitMeasuresIntoOneSystem(int16_t first, int16_t last) {
    FreezeMeasures record;
    record.measure = static_cast<int16_t>(last + 1);
    return first >= 1 && last >= first &&
           SaveOtherInci(OtherTag::FrozenMeasures, static_cast<uint16_t>(first), 0, &record);
}

void UnfreezeMeasureRange(int16_t first, int16_t last) {
    ForEachCmper(OtherTag::FrozenMeasures, first, last,
                 [](uint16_t frozen) { DeleteOtherRecords(OtherTag::FrozenMeasures, frozen); });
}

void ResetLayoutFrom(int16_t startPage, int16_t endPage, bool clearPageSystems, bool clearSystemMeasures) {
    if (endPage == 0)
        endPage = kLastPage;
    int16_t page = startPage;
    PageSpec spec;
    if (!spec.Load(page))
        return;
    while (spec.stavestr == kBlankPageMark) {
        if (++page > endPage || !spec.Load(page))
            return;
    }
    const int16_t firstSystem = startPage == 1 ? int16_t{1} : spec.stavestr;
    if (clearPageSystems)
        for (int16_t p = page; p <= endPage && p < kLastPage; ++p) {
            PageSpec each;
            if (!each.Load(p))
                break;
            if (each.stavestr > 0 || each.systemOffFoot != 0) {
                each.stavestr = std::min<int16_t>(each.stavestr, 0);
                each.systemOffFoot = 0;
                each.Save(p);
            }
        }
    if (!clearSystemMeasures)
        return;
    const int16_t limit = SystemLimitAfter(endPage);
    for (int16_t n = firstSystem; n >= 1 && n < limit; ++n) {
        StaffSystemSpec system;
        if (!system.Load(n))
            break;
        system.mestart = system.mend = 0;
        system.Save(n);
        FrozenSplit::Delete(n);
    }
}

void UnfreezeMeasuresFrom(int16_t page) {
    int16_t firstSystem = 0;
    for (int16_t p = page; p >= 1 && p < kLastPage; ++p) {
        PageSpec spec;
        if (!spec.Load(p))
            return;
        if (spec.stavestr > 0) {
            firstSystem = spec.stavestr;
            break;
        }
    }
    if (firstSystem == 0)
        return;
    StaffSystemSpec system;
    system.Load(firstSystem);
    const int32_t after = system.mestart > 0 ? system.mestart - 1 : 0;
    ForEachCmper(OtherTag::FrozenMeasures, after + 1, INT16_MAX, [](uint16_t first) {
        FreezeMeasures record;
        if (LoadOtherInci(OtherTag::FrozenMeasures, first, 0, &record) && record.measure > first)
            DeleteOtherRecords(OtherTag::FrozenMeasures, first);
    });
}

bool UpdateLayoutForPart(uint16_t id) {
    SVPartDefinition def;
    if (!def.LoadPartDefinition(id) || !def.GetNeedsUpdateLayout())
        return false;
    const uint16_t entered = GetCurrentPartId();
    SetCurrentPart(id, false);
    StartEditTransaction(LibraryString::LayoutUpdateCaption);
    UpdateLayoutFromPage(GetPageDrawOptions(), 0, {kToLastPage, false, true, false});
    def.SetLayoutUpdateFlag(false);
    EndEditTransaction(false, true);
    SetCurrentPart(entered, false);
    return true;
}
