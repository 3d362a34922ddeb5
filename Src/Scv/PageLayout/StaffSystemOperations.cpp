#include "Scv/PageLayout/StaffSystemOperations.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Edits/PartPageLayoutServices.h"
#include "Scv/Edits/StaffSystemServices.h"
#include "Scv/Edits/UpdateLayoutCommand.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"
#include "Scv/PageLayout/PageLayoutUtilities.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kMeasureEnd = 0x7FFFFFFF;
// The page record's mark of a page without systems.
constexpr int16_t kNoSystems = -1;
// The flag word of appended pages and of pages given the format.
constexpr int16_t kFormatPageFlags = PageFlag::ReducedSize;
// What the page drawing's view asks after pages were appended: the scroll bars computed again.
constexpr int32_t kRecomputeScrollBars = 2;
// The distance between systems drops by this much until a page holds its systems.
constexpr int16_t kResetGapStep = 10;
// An imported score's pages that their systems fill this much are spread to the bottom margin.
constexpr int16_t kImportSpreadFillPercent = 60;
// A piece's last page, when no page before it was spread, only when its systems fill this much of it.
constexpr int16_t kLastPageSpreadFillPercent = 85;
// A spread page's systems stand at most this far apart (MVPU, fifteen spaces): a page its systems fill little more
// than half keeps its music together rather than a hole between two systems.
constexpr int32_t kMostSpreadGap = 360;
// The last system of a spread page stops this far short of the bottom margin, so that rounding never pushes it over.
constexpr int16_t kLastGapSlack = 2;

// The system-keyed baselines and lyric lines that move with their systems.
constexpr int16_t kSystemBaselineTags[] = {DetailTag::SystemChordBaseline,
                                           DetailTag::SystemExpressionBaselineAbove,
                                           DetailTag::SystemExpressionBaselineBelow,
                                           DetailTag::TagGl,
                                           DetailTag::SystemChorusBaseline,
                                           DetailTag::SystemSectionBaseline,
                                           DetailTag::SystemVerseBaseline};

void RedrawLayout() {
    UpdateScoreViews(ViewUpdateHint::Layout);
}

int16_t LastPageOr(int16_t page) {
    return page != 0 ? page : static_cast<int16_t>(PageSpec::CountPages());
}

// The layout update of pages first .. last + 1 with the user's options.
void UpdatePages(int16_t first, int16_t last) {
    UpdateLayout(false, std::max<int16_t>(first, 1), last == 0 ? kToLastPage : static_cast<int16_t>(last + 1), false,
                 true);
}

// The first system of the page, or stop when the page does not exist.
int16_t FirstSystemOfPageOr(int16_t page, int16_t stop) {
    PageSpec spec;
    return spec.Load(page) && spec.stavestr > 0 ? spec.stavestr : stop;
}

void SetBetweenSystems(int16_t first, int16_t stop, int16_t distance, int16_t* lastReached = nullptr) {
    for (int16_t n = first; n < stop; ++n) {
        StaffSystemSpec system;
        if (!system.Load(n))
            break;
        system.betweenSystems = distance;
        system.Save(n);
        if (lastReached)
            *lastReached = n;
    }
}

// The systems of a page: from its first system up to the first system of the next page that has systems.
int16_t NextPageFirstSystem(int16_t page) {
    for (int16_t next = static_cast<int16_t>(page + 1);; ++next) {
        PageSpec spec;
        if (!spec.Load(next))
            return kLastSystem;
        if (spec.stavestr != kNoSystems)
            return spec.stavestr > 0 ? spec.stavestr : kLastSystem;
    }
}

// The room a page's systems leave below them (MVPU of its usable height, negative when they overflow it).
struct PageRoom {
    int32_t usable = 0, free = 0;
    int16_t first = 0, count = 0;
};

PageRoom MeasurePage(const PageSpec& page, int16_t pageNumber) {
    PageRoom room;
    room.usable = room.free = page.GetLayoutSpace();
    room.first = page.stavestr;
    const int16_t stop = NextPageFirstSystem(pageNumber);
    for (int16_t n = page.stavestr; n < stop; ++n) {
        StaffSystemSpec system;
        if (!system.Load(n))
            break;
        room.free += system.GetSystemHeight(true);
        ++room.count;
    }
    return room;
}

// The systems of the page gap apart, the first at the page's top (or where it stands, with keepFirst); the last
// stops short of the bottom margin.
void SetPageGaps(const PageRoom& room, int32_t gap, bool lastStopsShort, bool keepFirst = false) {
    const int16_t last = static_cast<int16_t>(room.first + room.count - 1);
    for (int16_t n = keepFirst ? static_cast<int16_t>(room.first + 1) : room.first; n <= last; ++n) {
        StaffSystemSpec system(n);
        system.betweenSystems = n == room.first               ? int16_t{0}
                                : n == last && lastStopsShort ? static_cast<int16_t>(-(gap - kLastGapSlack))
                                                              : static_cast<int16_t>(-gap);
        system.Save(n);
    }
}

// The gap that takes the page's last system down to its bottom margin.
int32_t SpreadGap(const PageRoom& room) {
    const int32_t free = room.free < 0 ? room.free - (room.count - 1) : room.free;
    return room.count >= 2 ? free / (room.count - 1) : 0;
}

bool FilledTo(const PageRoom& room, int16_t percent) {
    return room.free < RoundHalfAway(static_cast<double>(100 - percent) * room.usable / 100);
}

void SpreadPage(const PageSpec& page, int16_t pageNumber, int16_t percent, bool reset) {
    const PageRoom room = MeasurePage(page, pageNumber);
    if (room.count == 0)
        return;
    if (FilledTo(room, percent)) {
        SetPageGaps(room, SpreadGap(room), true);
        return;
    }
    if (!reset)
        return;
    int32_t gap = -GetCurrentPageFormat().sysDistance;
    while (gap > 0 && static_cast<int64_t>(room.count) * gap > room.free)
        gap -= kResetGapStep;
    for (int16_t n = static_cast<int16_t>(room.first + 1); n < room.first + room.count; ++n) {
        StaffSystemSpec system(n);
        system.betweenSystems = static_cast<int16_t>(-gap);
        system.Save(n);
    }
}

// The lock record of the system that starts with the measure, when there is one.
bool LoadLock(int16_t measure, FreezeMeasures& lock) {
    return measure > 0 && LoadOtherInci(OtherTag::FrozenMeasures, static_cast<uint16_t>(measure), 0, &lock);
}

void SaveLock(int16_t measure, const FreezeMeasures& lock) {
    SaveOtherInci(OtherTag::FrozenMeasures, static_cast<uint16_t>(measure), 0, &lock);
}

// System `to` takes the settings of system `from`, keeping its own measures, with its staff list and the staff
// sizes that go with them.
void TakeSystemSettings(int16_t to, int16_t from) {
    StaffSystemSpec source, target;
    if (!source.Load(from) || !target.Load(to))
        return;
    const int16_t first = target.mestart, end = target.mend;
    static_cast<StaffSystemSpecData&>(target) = static_cast<const StaffSystemSpecData&>(source);
    target.mestart = first, target.mend = end;
    if (IUListExists(static_cast<uint16_t>(to)) && IUListExists(static_cast<uint16_t>(from)))
        MoveIUList(static_cast<uint16_t>(to), static_cast<uint16_t>(from));
    if (source.staveflag & SystemFlag::StaffPercents) {
        DeleteAllDetailsOfCmp1(DetailTag::StaffSize, static_cast<uint16_t>(to));
        eDetailKey key;
        while (NextDetailInciOfCmper1(key, DetailTag::StaffSize, static_cast<uint16_t>(from))) {
            MoveDetailReplace(DetailTag::StaffSize, static_cast<uint16_t>(from), static_cast<uint16_t>(key.cmper2),
                              static_cast<uint16_t>(to), static_cast<uint16_t>(key.cmper2));
            key.Clear();
        }
    }
    target.Save(to);
}

// Every system-keyed baseline record of a system at or above `from` moves by delta systems.
void MoveSystemBaselines(int16_t from, int16_t delta) {
    for (int16_t tag : kSystemBaselineTags) {
        // Walked from the far end so that no record lands on one not yet moved.
        eDetailKey key;
        std::vector<std::pair<uint16_t, uint16_t>> keys;
        while (NextDetailInci(key, tag))
            if (key.inci == 0 && static_cast<int16_t>(key.cmper1) >= from)
                keys.emplace_back(static_cast<uint16_t>(key.cmper1), static_cast<uint16_t>(key.cmper2));
        if (delta > 0)
            std::reverse(keys.begin(), keys.end());
        for (auto [system, second] : keys)
            MoveDetailReplace(tag, system, second, static_cast<uint16_t>(system + delta), second);
    }
}

void DeleteSystemBaselines(int16_t system) {
    for (int16_t tag : kSystemBaselineTags)
        DeleteAllDetailsOfCmp1(tag, static_cast<uint16_t>(system));
}

void ApplyFormatToSystem(int16_t n, int16_t first, int16_t end) {
    StaffSystemSpec system;
    system.Load(n);
    const bool hadSizes = (system.staveflag & SystemFlag::StaffPercents) != 0;
    system.InitFromDefaults(n, first, end, GetCurrentPageFormat());
    system.Save(n);
    if (hadSizes)
        DeleteAllDetailsOfCmp1(DetailTag::StaffSize, static_cast<uint16_t>(n));
}

} // namespace

void SpaceSystemsEvenly(int16_t firstPage, int16_t lastPage, int16_t percent, bool reset, bool wholeLayout, bool redraw,
                        bool skipFirstUpdate) {
    StartEditTransaction(LibraryString::SpaceSystemsCaption);
    if (!skipFirstUpdate) {
        if (wholeLayout)
            RelayoutDocument(false, redraw);
        else
            UpdatePages(firstPage, lastPage);
    }
    const bool toEnd = lastPage == 0;
    const int16_t first = std::max<int16_t>(firstPage, 1), last = LastPageOr(lastPage);
    if (reset) {
        const int16_t stop = FirstSystemOfPageOr(static_cast<int16_t>(last + 1), kLastSystem);
        SetBetweenSystems(FirstSystemOfPageOr(first, kLastSystem), stop, 0);
        UpdatePages(first, toEnd ? int16_t{0} : last);
    }
    for (int16_t p = first; p <= last; ++p) {
        PageSpec page;
        if (!page.Load(p))
            break;
        if (page.stavestr > 0)
            SpreadPage(page, p, std::clamp<int16_t>(percent, 0, 100), reset);
    }
    if (reset)
        UpdatePages(first, toEnd ? int16_t{0} : last);
    EndEditTransaction(false, true);
}

// The distances between the systems of a page before it was spread, to give back.
struct PageGaps {
    PageRoom room;
    std::vector<int16_t> betweenSystems;
};

PageGaps StandingGaps(const PageRoom& room) {
    PageGaps gaps{room, {}};
    for (int16_t n = room.first; n < room.first + room.count; ++n)
        gaps.betweenSystems.push_back(StaffSystemSpec(n).betweenSystems);
    return gaps;
}

// A spread page that lost its last system to the next page (what it draws under its staves came down onto the texts
// at the page's foot) takes its distances back: spreading never moves a system to another page.
bool GiveBackGapsOfPagesThatLostASystem(const std::vector<PageGaps>& spread) {
    bool gaveBack = false;
    for (const PageGaps& gaps : spread) {
        const int16_t page = PageSpec::FindPageOfSystem(gaps.room.first);
        if (page != 0 && MeasurePage(PageSpec(page), page).count >= gaps.room.count)
            continue;
        for (size_t i = 0; i < gaps.betweenSystems.size(); ++i) {
            StaffSystemSpec system(static_cast<int16_t>(gaps.room.first + static_cast<int16_t>(i)));
            system.betweenSystems = gaps.betweenSystems[i];
            system.Save(static_cast<int16_t>(gaps.room.first + static_cast<int16_t>(i)));
        }
        gaveBack = true;
    }
    return gaveBack;
}

void SpreadFilledPages(int16_t percent) {
    const int16_t pages = static_cast<int16_t>(PageSpec::CountPages());
    const int16_t fill = std::clamp<int16_t>(percent, 0, 100);
    const int32_t belowLastSystem = std::max<int32_t>(0, -GetCurrentPageFormat().sysDistance);
    int32_t widestGap = 0;
    std::vector<PageGaps> spread;
    for (int16_t p = 1; p <= pages; ++p) {
        PageSpec page;
        if (!page.Load(p) || page.stavestr <= 0)
            continue;
        PageRoom room = MeasurePage(page, p);
        if (room.count < 2)
            continue;
        const PageRoom measured = room;
        // The first system keeps its distance from the top of the page, which decides the page it goes on; the last
        // keeps the format's distance between systems above the bottom margin for the marks below its staves, clear
        // of the texts in the margin.
        room.free += StaffSystemSpec(room.first).betweenSystems - belowLastSystem;
        // A page is only ever spread: its gaps never close up.
        const int32_t standing = -StaffSystemSpec(static_cast<int16_t>(room.first + 1)).betweenSystems;
        const int32_t full = SpreadGap(room);
        const int32_t gap = std::min(full, std::max(standing, kMostSpreadGap));
        if (gap <= standing) {
            widestGap = std::max(widestGap, standing);
            continue;
        }
        if (p < pages) {
            if (FilledTo(room, fill)) {
                spread.push_back(StandingGaps(measured));
                SetPageGaps(room, gap, gap == full, true);
                widestGap = std::max(widestGap, gap);
            }
        } else if (widestGap > 0 || FilledTo(room, kLastPageSpreadFillPercent)) {
            // The last page takes the gaps of the pages before it, never wider: its music may end high on it. With
            // none before it, only a page its music nearly fills is spread.
            const bool capped = widestGap > 0 && gap > widestGap;
            spread.push_back(StandingGaps(measured));
            SetPageGaps(room, capped ? widestGap : gap, !capped && gap == full, true);
        }
    }
    UpdatePages(1, 0);
    if (GiveBackGapsOfPagesThatLostASystem(spread))
        UpdatePages(1, 0);
}

int16_t LastSystemBeforePageBreak(int16_t first, int16_t lastCandidate) {
    if (lastCandidate < first)
        return lastCandidate;
    for (int16_t n = static_cast<int16_t>(first + 1); n <= lastCandidate; ++n) {
        StaffSystemSpec system;
        if (!system.Load(n))
            return static_cast<int16_t>(n - 1);
        MSPEC measure;
        if (measure.Load(system.mestart) && (measure.newflag & MeasureNewFlag::NewPage))
            return static_cast<int16_t>(n - 1);
    }
    return lastCandidate;
}

void SpaceSystemsFixedCount(int16_t firstPage, int16_t lastPage, int16_t perPage, bool skipUpdates) {
    const int16_t first = firstPage != 0 ? firstPage : int16_t{1};
    int16_t last = LastPageOr(lastPage);
    if (perPage < 2 || first < 1 || last < 1 || last < first)
        return;
    StartEditTransaction(LibraryString::SpaceSystemsCaption);
    if (!skipUpdates)
        RelayoutDocument(false, true);
    PageSpec firstSpec;
    const bool firstExists = firstSpec.Load(first) && firstSpec.stavestr > 0;
    int16_t lastReached = 0;
    if (firstExists)
        SetBetweenSystems(firstSpec.stavestr, FirstSystemOfPageOr(static_cast<int16_t>(last + 1), kLastSystem), 0,
                          &lastReached);
    const int16_t start = firstExists ? firstSpec.stavestr : int16_t{1};
    int16_t m = LastSystemBeforePageBreak(start, static_cast<int16_t>(start + perPage - 1));
    // To the end of the document the pages go on while systems are left, pages appended as they are needed.
    const bool toEnd = lastPage == 0;
    for (int16_t i = static_cast<int16_t>(first + 1);
         PageSpec::Exists(static_cast<int16_t>(i - 1)) && (i <= last || (toEnd && m < lastReached)); ++i) {
        if (!StaffSystemSpec::Exists(static_cast<int16_t>(m + 1)))
            break;
        if (!PageSpec::Exists(i)) {
            if (m >= lastReached)
                break;
            AppendPages(1, true);
            last = std::max(last, i);
        }
        PageSpec page;
        if (!page.Load(i))
            break;
        page.stavestr = static_cast<int16_t>(m + 1);
        page.Save(i);
        m = LastSystemBeforePageBreak(static_cast<int16_t>(m + 1), static_cast<int16_t>(m + perPage));
    }
    SpaceSystemsEvenly(first, last, 0, false, false, false, true);
    if (!skipUpdates)
        RelayoutDocument(false, true);
    EndEditTransaction(false, true);
}

void InsertSystems(int16_t before, int16_t count, int16_t measuresPerSystem, bool spaceEvenly) {
    if (count < 1 || measuresPerSystem < 1)
        return;
    StartEditTransaction(LibraryString::InsertSystemsCaption);
    StaffSystemSpec target;
    if (!target.Load(before)) {
        RelayoutWholeDocument();
        target.Load(before);
    }
    const bool atEnd = target.mestart <= 0 || !StaffSystemSpec::Exists(before);
    const int16_t firstNew = atEnd ? static_cast<int16_t>(MSPEC::CountMeasures() + 1) : target.mestart;
    FreezeMeasures previousLock, ownLock;
    bool previousLocked = false, ownLocked = false;
    if (before >= 2) {
        StaffSystemSpec previous;
        if (previous.Load(static_cast<int16_t>(before - 1)))
            previousLocked = LoadLock(previous.mestart, previousLock);
    }
    if (!atEnd)
        ownLocked = LoadLock(target.mestart, ownLock);
    const auto added = static_cast<int16_t>(count * measuresPerSystem);
    InsertMeasures(added, firstNew, false);
    if (previousLocked) {
        StaffSystemSpec previous(static_cast<int16_t>(before - 1));
        SaveLock(previous.mestart, previousLock);
    }
    for (int16_t j = 0; j < count; ++j)
        FitMeasuresIntoOneSystem(static_cast<int16_t>(firstNew + j * measuresPerSystem),
                                 static_cast<int16_t>(firstNew + (j + 1) * measuresPerSystem - 1));
    if (ownLocked) {
        const auto moved = static_cast<int16_t>(firstNew + added);
        FreezeMeasures lock;
        LoadLock(moved, lock);
        lock.measure = static_cast<int16_t>(ownLock.measure + added);
        SaveLock(moved, lock);
    }
    RelayoutWholeDocument();
    if (!atEnd) {
        int16_t lastSystem = before;
        for (int16_t n = before; StaffSystemSpec::Exists(n) && n < kLastSystem; ++n)
            lastSystem = n;
        for (int16_t i = lastSystem; i >= before + count; --i)
            TakeSystemSettings(i, static_cast<int16_t>(i - count));
        MoveSystemBaselines(before, count);
        for (int16_t n = before; n < before + count; ++n) {
            StaffSystemSpec system(n);
            ApplyFormatToSystem(n, system.mestart, system.mend);
        }
    }
    RelayoutWholeDocument();
    // Word extensions and hyphens follow the syllables to their new systems (when the lyric option asks).
    UpdateLyricsAfterEdit();
    if (spaceEvenly)
        SpaceSystemsEvenly(0, 0, 0, true, true, true, false);
    RedrawLayout();
    EndEditTransaction(false, true);
}

bool DeleteSystems(int16_t first, int16_t last, bool deleteMusic, bool update) {
    StaffSystemSpec firstSpec, lastSpec;
    if (first < 1 || last < first || !firstSpec.Load(first) || !lastSpec.Load(last))
        return false;
    StartEditTransaction(LibraryString::DeleteSystemsCaption);
    for (int16_t n = first; n <= last; ++n) {
        StaffSystemSpec system(n);
        if (IUListExists(static_cast<uint16_t>(n)))
            DeleteIUList(static_cast<uint16_t>(n));
        if (system.staveflag & SystemFlag::StaffPercents)
            DeleteAllDetailsOfCmp1(DetailTag::StaffSize, static_cast<uint16_t>(n));
        DeleteSystemBaselines(n);
    }
    const auto k = static_cast<int16_t>(last - first + 1);
    for (int16_t t = first; StaffSystemSpec::Exists(static_cast<int16_t>(t + k)); ++t)
        TakeSystemSettings(t, static_cast<int16_t>(t + k));
    MoveSystemBaselines(static_cast<int16_t>(last + 1), static_cast<int16_t>(-k));
    if (deleteMusic) {
        ScvRegion region;
        region.SetFullDocument(kScoreIUList, false);
        region.SetStartMeas(firstSpec.mestart);
        region.SetStartDuraPos(0);
        region.SetEndMeas(static_cast<int16_t>(lastSpec.mend - 1));
        region.SetEndDuraPos(kMeasureEnd);
        RemoveMeasures(region.region, nullptr, false);
    }
    if (update) {
        UpdateLayout(false, 1, kToLastPage, false, true);
        RedrawLayout();
        UpdateLyricsAfterEdit();
    }
    EndEditTransaction(false, true);
    return true;
}

void RedefinePages(int choice, int16_t firstPage, int16_t lastPage, bool resetFirstSystems) {
    const LayoutPageFormat format = GetCurrentPageFormat();
    const int16_t first = std::max<int16_t>(firstPage, 1), last = LastPageOr(lastPage);
    for (int16_t i = first; i <= last; ++i) {
        PageSpec page;
        if (!page.Load(i))
            break;
        if ((choice == kCmdPageLayoutRedefinePagesFromThePageFormatEvenPages && i % 2 != 0) ||
            (choice == kCmdPageLayoutRedefinePagesFromThePageFormatOddPages && i % 2 == 0))
            continue;
        const int16_t oldFirst = page.stavestr;
        page.InitFromFormat(i, oldFirst, format);
        page.pageflag = kFormatPageFlags;
        if (resetFirstSystems && oldFirst != kNoSystems)
            page.stavestr = 0;
        page.Save(i);
        if (oldFirst <= 0)
            continue;
        int16_t stop = kLastSystem;
        for (int16_t next = static_cast<int16_t>(i + 1); next <= last + 1; ++next) {
            PageSpec following;
            if (!following.Load(next))
                break;
            if (following.stavestr > 0) {
                stop = following.stavestr;
                break;
            }
        }
        for (int16_t n = oldFirst; n < stop && StaffSystemSpec::Exists(n); ++n)
            ApplyFormatToSystem(n, 0, 0);
    }
}

bool AppendPages(int16_t count, bool ownEdit) {
    if (count < 1)
        return false;
    if (ownEdit)
        StartEditTransaction(LibraryString::AppendPagesCaption);
    const LayoutPageFormat format = GetCurrentPageFormat();
    const auto from = static_cast<int16_t>(PageSpec::CountPages() + 1);
    for (int16_t i = from; i < from + count; ++i) {
        PageSpec page;
        page.InitFromFormat(i, kNoSystems, format);
        page.pageflag = static_cast<int16_t>(page.pageflag | kFormatPageFlags);
        page.stavestr = kNoSystems;
        page.Save(i);
    }
    if (ownEdit)
        EndEditTransaction(false, true);
    Subsystem<ApplicationServices>().SwitchViewIfNeeded(kRecomputeScrollBars);
    return true;
}

namespace {

// Part creation's spreading of the systems: every page of the part, distances reset, the pages brought up to date
// first; the caller redraws.
class PartSystemSpacing : public PartPageLayoutServices {
public:
    void SpaceSystemsEvenly() override { ::SpaceSystemsEvenly(0, 0, 0, true, false, false, false); }
    void SpreadFilledPages() override { ::SpreadFilledPages(kImportSpreadFillPercent); }
};

const GlobalReset partSystemSpacingRegistered(
    [] {
        static PartSystemSpacing spacing;
        RegisterSubsystem<PartPageLayoutServices>(&spacing);
    },
    ResetRound::StartUp);

// The wizards' page and system operations.
class WizardStaffSystems : public StaffSystemServices {
public:
    void RedefinePages(int choice, int16_t firstPage, int16_t lastPage, bool resetFirstSystems) override {
        ::RedefinePages(choice, firstPage, lastPage, resetFirstSystems);
    }
    void SpaceSystemsEvenly(int16_t firstPage, int16_t lastPage, int16_t percent, bool reset, bool wholeLayout,
                            bool redraw, bool skipFirstUpdate) override {
        ::SpaceSystemsEvenly(firstPage, lastPage, percent, reset, wholeLayout, redraw, skipFirstUpdate);
    }
};

const GlobalReset wizardStaffSystemsRegistered(
    [] {
        static WizardStaffSystems systems;
        RegisterSubsystem<StaffSystemServices>(&systems);
    },
    ResetRound::StartUp);

} // namespace
