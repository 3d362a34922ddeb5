/*
 * Freezes ranges of measures onto systems or releases them, then has the layout rebuilt around the
 * result. FitMusic presets the shared settings, shows the dialog and passes them to ApplyFitMusic,
 * which works out the span, changes the frozen ranges by mode and reflows inside one transaction.
 * MoveMeasuresAcrossSystems works from the selection instead: it releases the systems involved and
 * freezes them again with another boundary. A stored frozen range and a system's mend name the
 * measure after the last one, while FreezeMeasureRange and UnfreezeMeasureRange take the last
 * measure itself, hence the many steps of one.
 */
#include "Scv/MeasureEdits/FitMusic.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Notation/FrozenSystems.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Edits/MassEditState.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int32_t kLastMeasureShort = 0x7FFF;
constexpr int32_t kLastMeasureLong = 0x7FFFFFFF;

FitMusicSettings fitMusicSettings;
const GlobalReset resetFitMusicSettings([] { fitMusicSettings = FitMusicSettings(); });

int16_t LastMeasureOfDocument() {
    // The count is limited before the cast, so a very large one cannot wrap to a negative measure
    // number.
    return static_cast<int16_t>(std::clamp(MSPEC::CountMeasures(), 0, INT16_MAX));
}

// A last measure of a setting: the two large values, and what lies outside the document, name its last measure.
int16_t ClampLastMeasure(int32_t last) {
    const int16_t documentLast = LastMeasureOfDocument();
    // In a document of 40 measures, 41, 0 and 0x7FFF all give 40, while 12 stays 12. An empty
    // document gives 0, which ApplyFitMusic turns away.
    if (last == kLastMeasureShort || last == kLastMeasureLong || last > documentLast || last < 1)
        return documentLast;
    return static_cast<int16_t>(last);
}

// A first measure of 0 is read as 1.
int16_t ClampFirstMeasure(int32_t first) {
    // The end of the document is not a limit here: a first measure beyond it comes through
    // unchanged and is refused by the comparison with the last measure in ApplyFitMusic.
    return static_cast<int16_t>(std::clamp<int32_t>(first, 1, INT16_MAX));
}

int16_t LastMeasureOf(const FitMusicSettings& s) {
    return s.wholePiece ? LastMeasureOfDocument() : ClampLastMeasure(s.lastMeasure);
}

int16_t FirstMeasureOf(const FitMusicSettings& s) {
    return s.wholePiece ? int16_t{1} : ClampFirstMeasure(s.firstMeasure);
}

// The last frozen range that starts in 1..before; 0 when none.
int16_t LastRangeStartingBy(int16_t before) {
    const std::vector<int16_t> starts = FrozenRangeStarts(1, before);
    return starts.empty() ? int16_t{0} : starts.back();
}

// The measure after count units from m: a multimeasure rest counts as one unit unless every measure counts.
int16_t MeasureAfterUnits(int16_t m, int16_t count, int16_t last, bool countEveryMeasure) {
    // The sum is limited to one past last: from measure 9 with a count of 4 and last 10 the answer
    // is 11, not 13.
    if (countEveryMeasure)
        return static_cast<int16_t>(std::min<int32_t>(m + count, last + 1));
    int32_t at = m;
    for (int units = 0; units < count && at <= last; ++units) {
        MultimeasureRest rest;
        // A rest is followed only if it leads forward, so the walk advances with every unit. From
        // 5 with a count of 4, and a rest at 6 that stops before 14, the walk goes 6, 14, 15, 16,
        // and the system holds 5 to 15.
        if (rest.Load(static_cast<int16_t>(at)) && rest.stopBefore > at)
            at = rest.stopBefore;
        else
            ++at;
    }
    // A rest can jump beyond the span; the result is cut back so that the caller does not freeze
    // measures after last.
    return static_cast<int16_t>(std::min<int32_t>(at, last + 1));
}

void LockMeasuresPerSystem(const FitMusicSettings& s, int16_t f, int16_t e, MassEditState& progress, bool& stopped) {
    // A range that runs from before the span into the measures after it keeps those measures together.
    const auto after = static_cast<int16_t>(e + 1);
    int16_t ignored = 0, mode = 0;
    // This has to come before the release below, while the old ranges can still be read. With e at
    // 8, a range stored as 6 to 13 leaves a new one stored as 9 to 13. A range that already starts
    // at measure 9 is left as it is.
    for (int16_t start : FrozenRangeStarts(1, e)) {
        int16_t end = 0;
        if (LoadFrozenRange(start, end, mode) && end > after && !LoadFrozenRange(after, ignored, mode))
            SaveFrozenRange(after, end, kFrozenRangeMode);
    }
    UnfreezeMeasureRange(f, e);
    TruncateFrozenAt(f);
    for (int16_t m = f; m <= e;) {
        if (!progress.Step(StopFlag::Click | StopFlag::Escape, 1, m, 0, -1)) {
            stopped = true;
            return;
        }
        // l is the first measure of the next system. For 1 to 10 with 4 on each system, and no
        // multimeasure rests, the ranges are 1 to 4, 5 to 8 and a shorter 9 to 10.
        const int16_t l = MeasureAfterUnits(m, s.measuresPerSystem, e, s.countEveryMeasure);
        // A count of zero or less does not advance, and without this exit the loop would repeat on
        // the same measure. The dialog refuses such a count, but settings can also reach
        // ApplyFitMusic without it.
        if (l <= m)
            return;
        FreezeMeasureRange(m, static_cast<int16_t>(l - 1), kFrozenRangeMode, false, true);
        m = l;
    }
}

// Makes room for f..e by cutting what overlaps it at both edges. With f 5 and e 8, a single range
// stored as 3 to 13 is both p and q: it becomes 3 to 5, a new range 9 to 13 keeps the measures
// behind, and 5 to 8 is then frozen between them.
void PutOnOneSystem(int16_t f, int16_t e) {
    const auto after = static_cast<int16_t>(e + 1);
    const int16_t p = LastRangeStartingBy(static_cast<int16_t>(f - 1));
    const int16_t q = LastRangeStartingBy(after);
    int16_t pEnd = 0, qEnd = 0, mode = 0;
    const bool hasP = p != 0 && LoadFrozenRange(p, pEnd, mode);
    // Both ends are read before anything is saved. If q is the same record as p, its old end would
    // otherwise be lost with the cut of p.
    const bool hasQ = q != 0 && LoadFrozenRange(q, qEnd, mode);
    bool pCut = false;
    if (hasP && pEnd > f) {
        SaveFrozenRange(p, f, kFrozenRangeMode);
        pCut = true;
    }
    if (hasQ && qEnd > after) {
        // When q is p, its record now holds the shortened range in front of the span and has to
        // stay. Any other q starts inside the span or right after it, and its record gives way to
        // the one saved at after.
        if (!(q == p && pCut))
            DeleteOtherRecords(OtherTag::FrozenMeasures, static_cast<uint16_t>(q));
        SaveFrozenRange(after, qEnd, kFrozenRangeMode);
    }
    FreezeMeasureRange(f, e, kFrozenRangeMode, true, true);
}

// The state of one run of the dialog. settings points at the caller's object, which Read changes
// only once the entries are accepted; documentLast is taken before the dialog opens and limits the
// range that can be entered.
struct FitMusicDialogData {
    FitMusicSettings* settings = nullptr;
    int16_t documentLast = 0;

    void Init(HWND dialog);
    bool Read(HWND dialog);
    int Command(HWND dialog, int id, int code);
};

// Brings the edit fields in line with the radio buttons, so it has to run after each change of
// them, as Init and Command do.
void EnableFitMusicItems(HWND dialog) {
    using namespace FitMusicDialog;
    const bool range = IsDlgButtonChecked(dialog, kRange) == BST_CHECKED;
    EnableWindow(GetDlgItem(dialog, kFirst), range);
    EnableWindow(GetDlgItem(dialog, kLast), range);
    const bool lock = IsDlgButtonChecked(dialog, kLockCount) == BST_CHECKED;
    EnableWindow(GetDlgItem(dialog, kCount), lock);
    EnableWindow(GetDlgItem(dialog, kCountEveryMeasure), lock);
}

void FitMusicDialogData::Init(HWND dialog) {
    using namespace FitMusicDialog;
    const FitMusicSettings& s = *settings;
    CheckRadioButton(dialog, kWholePiece, kRange, s.wholePiece ? kWholePiece : kRange);
    // The fields show real measure numbers: a stored last measure of 0x7FFFFFFF appears as the
    // number of the document's last measure.
    SetDlgItemShort(dialog, kFirst, ClampFirstMeasure(s.firstMeasure));
    SetDlgItemShort(dialog, kLast, ClampLastMeasure(s.lastMeasure));
    SetDlgItemShort(dialog, kCount, s.measuresPerSystem);
    // A stored mode outside 5 to 7 would match no radio button, so it falls back to the one for a
    // single system.
    const int mode = s.mode >= kLockCount && s.mode <= kUnfreeze ? s.mode : kOneSystem;
    CheckRadioButton(dialog, kLockCount, kUnfreeze, mode);
    CheckDlgButton(dialog, kCountEveryMeasure, s.countEveryMeasure ? BST_CHECKED : BST_UNCHECKED);
    EnableFitMusicItems(dialog);
}

bool FitMusicDialogData::Read(HWND dialog) {
    using namespace FitMusicDialog;
    // The entries are collected in a copy, so a refused count leaves the caller's settings
    // untouched and the user can correct it.
    FitMusicSettings read = *settings;
    read.mode = IsDlgButtonChecked(dialog, kLockCount) == BST_CHECKED  ? FitMusicMode::LockCount
                : IsDlgButtonChecked(dialog, kUnfreeze) == BST_CHECKED ? FitMusicMode::Unfreeze
                                                                       : FitMusicMode::OneSystem;
    read.measuresPerSystem = GetDlgItemShort(dialog, kCount);
    if (read.mode == FitMusicMode::LockCount && read.measuresPerSystem < 1) {
        AlertBox(dialog, MB_ICONSTOP, LibraryString::FitMusicCountAlert);
        return false;
    }
    read.wholePiece = IsDlgButtonChecked(dialog, kRange) != BST_CHECKED;
    if (!read.wholePiece) {
        // The inner maximums keep each upper limit from falling below the lower one, which
        // std::clamp requires, even when the document is empty. In a document of 40 measures,
        // entries of 50 and 10 are read as 40 and 40.
        read.firstMeasure = std::clamp<int32_t>(GetDlgItemShort(dialog, kFirst), 1, std::max<int16_t>(documentLast, 1));
        read.lastMeasure = std::clamp<int32_t>(GetDlgItemShort(dialog, kLast), read.firstMeasure,
                                               std::max<int32_t>(documentLast, read.firstMeasure));
    }
    read.countEveryMeasure = IsDlgButtonChecked(dialog, kCountEveryMeasure) == BST_CHECKED;
    *settings = read;
    return true;
}

int FitMusicDialogData::Command(HWND dialog, int id, int code) {
    using namespace FitMusicDialog;
    switch (id) {
    case kWholePiece:
    case kRange:
    case kLockCount:
    case kOneSystem:
    case kUnfreeze:
        EnableFitMusicItems(dialog);
        return 1;
    case kFirst:
    case kLast:
        // An edit control also reports a change when its text is set by code, so the focus test
        // ties the switch to the range button to the field the user is in.
        if (code == EN_CHANGE && IsDlgButtonChecked(dialog, kRange) != BST_CHECKED && IsDlgItemFocused(dialog, id)) {
            CheckRadioButton(dialog, kWholePiece, kRange, kRange);
            EnableFitMusicItems(dialog);
        }
        return 1;
    default:
        return 0;
    }
}

// The layout from the page on, with frozen systems kept and measures and systems free to move otherwise.
void ReflowFromPage(int16_t page) {
    // options refers to the shared settings, so they are changed for this one update and then put
    // back as they were.
    LayoutRecalcOptions& options = GetLayoutRecalcOptions();
    const LayoutRecalcOptions saved = options;
    options.recalcSystems = options.recalcMeasures = options.recalcRetainFrozenMeasures = true;
    UpdateLayoutFromPage(GetPageDrawOptions(), std::max<int16_t>(page, 1), {kToLastPage, true, true, false});
    options = saved;
}

bool InPageView() {
    const ScoreView* view = GetCurrentViewState();
    return view && view->viewMode == ViewMode::Page;
}

int16_t PageOfMeasure(int16_t measure) {
    // A measure that is on no page yet is taken as being on page 1, so that a layout update has a
    // page to start from.
    return std::max<int16_t>(PageSpec::FindPageOfMeasure(measure), 1);
}

} // namespace

FitMusicSettings& GetFitMusicSettings() {
    return fitMusicSettings;
}

bool RunFitMusicDialog(HWND parent, FitMusicSettings& settings) {
    // The record lives on this stack frame, which is enough because the modal call does not return
    // before the dialog is closed.
    FitMusicDialogData data{&settings, LastMeasureOfDocument()};
    return RunModalDialog(FitMusicDialog::kTemplate, RecordDialogCallback<FitMusicDialogData>, parent, &data,
                          ResourceLibraryHandle) == IDOK;
}

bool ApplyFitMusic(const FitMusicSettings& s) {
    const int16_t e = LastMeasureOf(s);
    const int16_t f = FirstMeasureOf(s);
    // Catches an empty document, where e is 0, and a first measure behind the last one, before a
    // transaction is opened that would then have to be closed.
    if (e < 1 || f > e)
        return false;
    if (StartEditTransaction(LibraryString::FitMusicCaption) == 0)
        return false;
    // An existing selection keeps its staff slots but is stretched over the whole of f to e, and
    // is read again below so that the progress gets the new span. Without a selection nothing is
    // selected.
    if (!IsCurrentRegionEmpty()) {
        const SCVREGION region = GetCurrentRegion(false);
        SetCurrentRegionSlots(region.start.iuList, region.start.iuSlot, f, 0, region.end.iuSlot, e, kEndOfMeasure);
    }
    const SCVREGION region = GetCurrentRegion(false);
    MassEditState progress;
    progress.Begin(&region, 0);
    bool stopped = false;
    if (s.mode == FitMusicMode::LockCount) {
        LockMeasuresPerSystem(s, f, e, progress, stopped);
    } else if (s.mode == FitMusicMode::Unfreeze) {
        TruncateFrozenAt(f);
        UnfreezeMeasureRange(f, e);
    } else {
        PutOnOneSystem(f, e);
    }
    // The reflow also runs after a stop, since the systems frozen up to then already differ from
    // the layout on the pages.
    ReflowLayout();
    progress.End(!stopped);
    EndEditTransaction(true, true);
    UpdateScoreViews(ViewUpdateHint::Full);
    return !stopped;
}

bool FitMusic(int16_t first, int16_t last, HWND parent) {
    // The preset goes straight into the shared settings, so the measures given here remain there
    // even if the dialog is cancelled. The return value tells whether the dialog was confirmed;
    // the result of ApplyFitMusic is not passed on.
    FitMusicSettings& s = fitMusicSettings;
    s.wholePiece = first == 0 && last == 0;
    if (!s.wholePiece) {
        s.firstMeasure = first;
        s.lastMeasure = last;
    }
    if (!RunFitMusicDialog(parent, s))
        return false;
    ApplyFitMusic(s);
    return true;
}

bool UnfreezeRegionSystems(const SCVREGION& region) {
    int16_t first = StaffSystemSpec::FindSystemOfMeasure(region.start.meas);
    int16_t last = StaffSystemSpec::FindSystemOfMeasure(region.end.meas);
    // System 0 means that the measure has no system yet. One layout update is tried, then both
    // numbers are looked up afresh.
    if (first == 0 || last == 0) {
        UpdateLayout(!GetLayoutRecalcOptions().recalcAuto, PageOfMeasure(region.start.meas), kToLastPage, false, true);
        first = StaffSystemSpec::FindSystemOfMeasure(region.start.meas);
        last = StaffSystemSpec::FindSystemOfMeasure(region.end.meas);
        if (first == 0 || last == 0)
            return false;
    }
    const StaffSystemSpec firstSystem(first), lastSystem(last);
    // The release covers whole systems, not just the region: a region from 6 to 7 inside a system
    // of 5 to 8 releases 5 to 8. No transaction is opened here and no reflow follows.
    UnfreezeMeasureRange(firstSystem.mestart, static_cast<int16_t>(lastSystem.mend - 1));
    return true;
}

bool UnfreezeCurrentRegionSystems() {
    return !IsCurrentRegionEmpty() && UnfreezeRegionSystems(GetCurrentRegion(false));
}

bool CanMoveMeasuresAcrossSystems() {
    return InPageView() && !IsCurrentRegionEmpty();
}

bool MoveMeasuresAcrossSystems(bool up) {
    if (!CanMoveMeasuresAcrossSystems())
        return false;
    const SCVREGION region = GetCurrentRegion(false);
    const int16_t first = region.start.meas, last = region.end.meas;
    if (first < 1 || last < first)
        return false;
    const int16_t s = StaffSystemSpec::FindSystemOfMeasure(first);
    // The last measure that stands on a system, stepping back over those that do not.
    int16_t lastSystemNumber = 0;
    for (int16_t m = last; m >= first && lastSystemNumber == 0; --m)
        lastSystemNumber = StaffSystemSpec::FindSystemOfMeasure(m);
    if (s == 0 || lastSystemNumber == 0)
        return false;
    const StaffSystemSpec system(s), lastSystem(lastSystemNumber);
    StaffSystemSpec previous;
    const bool hasPrevious = s > 1 && previous.Load(static_cast<int16_t>(s - 1));
    const auto nextNumber = static_cast<int16_t>(lastSystemNumber + 1);
    StaffSystemSpec next;
    bool hasNext = next.Load(nextNumber) && next.mestart > 0;
    // mend is the first measure after the last system, so it lies within the document exactly when
    // measures follow the selection's system.
    if (!hasNext && lastSystem.mend <= MSPEC::CountMeasures()) {
        // The measures after the selection have no system yet.
        {
            KeptEdit edit(LibraryString::LayoutUpdateCaption);
            UpdateLayout(!GetLayoutRecalcOptions().recalcAuto, PageOfMeasure(first), kToLastPage, false, true);
        }
        // The inner block has ended the kept edit by now, and the next system is loaded again from
        // the updated layout.
        hasNext = next.Load(nextNumber) && next.mestart > 0;
    }
    int16_t page = 0;
    if (up) {
        if (!hasPrevious || previous.mestart < 1)
            return false;
        // With systems 1 to 4, 5 to 8 and 9 to 12 and measures 5 to 6 selected, p is 1, w is 7 and
        // t is 9: 1 to 6 are frozen together, and 7 to 8 stay behind as a system.
        const int16_t p = previous.mestart;
        int16_t w = static_cast<int16_t>(last + 1);
        MSPEC firstSpec;
        if (firstSpec.Load(first) && (firstSpec.auxflag & MeasureAuxFlag::Splittable) &&
            OtherInciExists(OtherTag::SplitPoints, static_cast<uint16_t>(last), 0))
            w = last;
        // Without a next system the span ends with the last system's measures.
        const int16_t t = hasNext ? next.mestart : lastSystem.mend;
        StartEditTransaction(LibraryString::MoveMeasuresCaption);
        UnfreezeMeasureRange(p, static_cast<int16_t>(t - 1));
        if (p != w)
            FreezeMeasureRange(p, static_cast<int16_t>(w - 1), kFrozenRangeMode, false, true);
        // When the selection reaches the end of its system, w equals t and there is no remainder
        // to freeze.
        if (w < t)
            FreezeMeasureRange(w, static_cast<int16_t>(t - 1), kFrozenRangeMode, false, true);
        // The previous system is the first one that changes, so the reflow starts from its page.
        page = PageSpec::FindPageOfSystem(static_cast<int16_t>(s - 1));
    } else {
        // With systems 5 to 8 and 9 to 12 and a selection starting at 7, b is 13: 5 to 6 stay, and
        // 7 to 12 become one system. If the selection starts its system, the front range is empty
        // and is skipped.
        const int16_t w = first;
        const int16_t b = hasNext ? next.mend : lastSystem.mend;
        StartEditTransaction(LibraryString::MoveMeasuresCaption);
        UnfreezeMeasureRange(system.mestart, static_cast<int16_t>(b - 1));
        if (system.mestart != w)
            FreezeMeasureRange(system.mestart, static_cast<int16_t>(w - 1), kFrozenRangeMode, false, true);
        if (w != b)
            FreezeMeasureRange(w, static_cast<int16_t>(b - 1), kFrozenRangeMode, false, true);
        page = PageSpec::FindPageOfSystem(s);
    }
    ReflowFromPage(page);
    EndEditTransaction(true, true);
    UpdateScoreViews(ViewUpdateHint::PaintNow);
    return true;
}
