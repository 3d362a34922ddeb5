/*
 * Finds passages with the same rhythm as a selected source region and copies the source's markings
 * onto them. Source and target entries are collected into flat lists and compared run by run, a
 * run being a chain of tied notes or of neighbouring rests; pitch plays no part. The search keeps
 * its place in slot, layer and index, so each call goes on from the last. A match becomes the
 * current region, and Paint pairs its runs with the source's and copies the chosen markings in a
 * transaction of its own.
 */
#include "Scv/DataChecks/SmartFindDialog.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeLog.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Edits/MassEditShapes.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Edits/RegionFrameWalk.h"
#include "Scv/Tools/MeasureInView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <cstdlib>

namespace {

constexpr uint32_t kAllBoxes = 0xFFFFFFFF;
uint32_t smartFindFlags = kAllBoxes;
const GlobalReset smartFindFlagsReset([] { smartFindFlags = kAllBoxes; });

constexpr int kAnyStaffKind = -1;

bool HasTiedNote(const TENTRY& entry) {
    for (int i = 0; i < EntryStoredForm::StoredNoteCount(entry); ++i)
        if (entry.notes[i].flags & NoteFlag::TiedNext)
            return true;
    return false;
}

int16_t StaffOfPoint(const SCVMUSICPOINT& point) {
    return SlotToInst(static_cast<uint16_t>(point.iuList), point.iuSlot, kAnyStaffKind);
}

// A rest standing for a measure without entries of the layer.
TENTRY PlaceholderRest(int32_t duration) {
    // Lets silence take part in the comparison: an empty measure can match rests, and a run of
    // rests can go on through it.
    TENTRY rest;
    rest.ef = EntryFlag::Valid;
    rest.actdur = duration;
    return rest;
}

// Both ends count as inside. For a region from measure 3 at 1024 to measure 5 at 2048, measure 3
// at 512 is out, measure 4 is in throughout, and measure 5 is in up to and including 2048.
bool InsideRegion(const SCVREGION& region, int16_t measure, int32_t position) {
    const bool afterStart =
        measure != region.start.meas ? measure > region.start.meas : position >= region.start.duraPos;
    const bool beforeEnd = measure != region.end.meas ? measure < region.end.meas : position <= region.end.duraPos;
    return afterStart && beforeEnd;
}

} // namespace

uint32_t GetSmartFindFlags() {
    return smartFindFlags;
}

void SetSmartFindFlags(uint32_t flags) {
    smartFindFlags = flags;
}

// Leading entries without duration, such as grace notes, are passed over; then the run's durations
// are added up. A quarter tied to an eighth gives 1024 + 512 = 1536. If nothing with a duration is
// left, the result is 0 and runEnd is past last, which callers must test before using it as an
// index.
int32_t GetRunDuration(const SmartFindEntryList& list, int first, int last, int& runEnd, bool& notes) {
    int i = first;
    while (i <= last && list.entries[i].actdur < 1)
        ++i;
    runEnd = i;
    notes = false;
    if (i > last)
        return 0;
    notes = list.entries[i].IsNote();
    int32_t duration = list.entries[i].actdur;
    while (i < last) {
        const TENTRY& next = list.entries[i + 1];
        // Notes go on only through a tie from the entry just added, rests through a following
        // rest. An entry without duration ends the run, even inside a tie, and falls to the next
        // one.
        const bool continues = notes ? next.IsNote() && HasTiedNote(list.entries[i]) : next.IsRest();
        if (!continues || next.actdur < 1)
            break;
        duration += next.actdur;
        ++i;
    }
    runEnd = i;
    return duration;
}

// Fills both lists in step, so points[i] is the place of entries[i]. The region must lie on one
// slot that holds a staff, or the lists stay empty and the result is false. A stop by the user
// also gives false but leaves the part read so far, which must not be taken for the whole.
bool CollectRegionEntries(SmartFindEntryList& list, const SCVREGION& region, int layer, MassEditState* report) {
    list.entries.SetSize(0);
    list.points.SetSize(0);
    if (region.start.iuSlot != region.end.iuSlot)
        return false;
    const auto list16 = static_cast<uint16_t>(region.start.iuList);
    const int16_t staff = WalkStaffOfSlot(list16, region.start.iuSlot);
    if (staff <= 0)
        return false;
    // The test m > 0 also ends the loop if the last measure is the largest int16_t and the
    // increment wraps to a negative number.
    for (int16_t m = region.start.meas; m > 0 && m <= region.end.meas; ++m) {
        if (report && !report->Step(StopFlag::Click | StopFlag::Escape, 1, m, staff, -1))
            return false;
        const int32_t first = m == region.start.meas ? region.start.duraPos : 0;
        const int32_t last = m == region.end.meas ? region.end.duraPos : kEndOfMeasure;
        TGRAF graph;
        GFHOLD holder;
        const int before = list.GetSize();
        if (graph.LoadFrame(staff, m, layer, {.holder = &holder, .percussion = IsPercussionAt(staff, m)}) != 0)
            for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i) {
                const TENTRY& entry = graph.entries[i];
                if (!entry.LiesIn(first, last))
                    continue;
                list.entries.Append(entry);
                list.points.Append({region.start.iuList, region.start.iuSlot, m, entry.elldur});
            }
        MSPEC spec;
        // Reached when the layer is empty here and also when its entries all lie outside the
        // bounds; either way the rest lasts the full measure.
        if (list.GetSize() == before && spec.Load(m)) {
            list.entries.Append(PlaceholderRest(spec.GetMeasureDuration(true)));
            list.points.Append({region.start.iuList, region.start.iuSlot, m, 0});
        }
    }
    return true;
}

CSmartFindDlg::CSmartFindDlg(const SCVREGION& source, const SCVREGION& search) : source(source), search(search) {}

void CSmartFindDlg::OnInitDialog(HWND window) {
    dialog = window;
    for (int k = 0; k < SmartFindDialog::kOptionCount; ++k) {
        options[k] = (smartFindFlags & SmartFindDialog::kBoxFlags[k]) ? 1 : 0;
        if (dialog)
            SetDlgItemCheckState(dialog, SmartFindDialog::kBoxItems[k], options[k]);
    }
    if (dialog) {
        DisableDlgItem(dialog, SmartFindDialog::Item::Apply);
        HideDlgItem(dialog, SmartFindDialog::Item::Done);
        HideDlgItem(dialog, SmartFindDialog::Item::Unused);
        ShowDlgItem(dialog, IDCANCEL);
        HideDlgItem(dialog, SmartFindDialog::Item::FindNext);
        ShowDlgItem(dialog, SmartFindDialog::Item::Find);
        FocusDlgItem(dialog, SmartFindDialog::Item::Find);
    }
    // The search begins at the first slot and layer, while the source is read from the current
    // layer only. The -1 values make the first RefillTargets read its list.
    slot = search.start.iuSlot;
    layer = 0;
    index = 0;
    loadedSlot = -1;
    loadedLayer = -1;
    CollectRegionEntries(sourceList, source, GetCurrentLayer(), nullptr);
    sourceCount = sourceList.GetSize();
    firstSourceEntry = sourceCount > 0 ? sourceList.entries[0].entnum : 0;
    painted = finished = false;
}

// After a stop by the user the search position and the previous match stand, so the next call goes
// on from there. When the search has run out, the match is emptied, and Paint then refuses to
// work.
CSmartFindDlg::FindResult CSmartFindDlg::FindStep() {
    progress.Begin(&search, 0);
    bool error = false;
    const bool found = FindNext(error);
    progress.End(!error);
    if (found) {
        SelectMatch();
        if (dialog) {
            EnableDlgItem(dialog, SmartFindDialog::Item::Apply);
            HideDlgItem(dialog, SmartFindDialog::Item::Find);
            ShowDlgItem(dialog, SmartFindDialog::Item::FindNext);
            FocusDlgItem(dialog, SmartFindDialog::Item::FindNext);
        }
        return FindResult::Found;
    }
    if (error)
        return FindResult::Stopped;
    match.Clear();
    matchStart = -1;
    SelectMatch();
    return FindResult::Finished;
}

bool CSmartFindDlg::RefillTargets(int16_t atSlot, int atLayer, bool& error) {
    if (loadedSlot == atSlot && loadedLayer == atLayer)
        return true;
    SCVREGION row = search;
    row.start.iuSlot = row.end.iuSlot = atSlot;
    // Cleared before reading, so that a list cut short by a stop is read again next time and not
    // reused.
    loadedSlot = loadedLayer = -1;
    // The slot holds a staff (FindNext skips the others): a failure is the user's stop.
    if (!CollectRegionEntries(targetList, row, atLayer, &progress)) {
        error = true;
        return false;
    }
    loadedSlot = atSlot;
    loadedLayer = atLayer;
    return true;
}

bool CSmartFindDlg::FindNext(bool& error) {
    error = false;
    if (finished || sourceCount == 0)
        return false;
    const auto list = static_cast<uint16_t>(search.start.iuList);
    // The loops start from the members and so resume where the last call returned; the inner
    // positions are reset only when an outer one advances.
    for (; slot <= search.end.iuSlot; ++slot, layer = 0, index = 0) {
        if (WalkStaffOfSlot(list, slot) <= 0)
            continue;
        for (; layer < kLayerCount; ++layer, index = 0) {
            if (!IsLayerWalked(layer))
                continue;
            if (!RefillTargets(slot, layer, error))
                return false;
            while (index < targetList.GetSize()) {
                // The source is no match for itself: its first entry sends the index past all of
                // its entries.
                if (targetList.entries[index].entnum == firstSourceEntry) {
                    index += sourceCount;
                    continue;
                }
                int end = 0;
                if (MatchAt(index, end)) {
                    const SCVMUSICPOINT& from = targetList.points[index];
                    const SCVMUSICPOINT& to = targetList.points[end];
                    match.start = from;
                    match.end = to;
                    // The region ends where the last entry stops, not where it starts: one at 3072
                    // lasting 1024 ends at 4096.
                    match.end.duraPos = to.duraPos + targetList.entries[end].actdur;
                    matchStart = index;
                    matchEnd = end;
                    // One entry on and not past the match, so the next match may overlap this one;
                    // without the step the same one would be found again.
                    ++index;
                    return true;
                }
                if (!progress.Step(StopFlag::Click | StopFlag::Escape, 1, targetList.points[index].meas, 0, index)) {
                    error = true;
                    return false;
                }
                ++index;
            }
        }
    }
    finished = true;
    return false;
}

// Comparing runs lets a half note match two tied quarters, 2048 against 1024 + 1024. The tolerance
// applies to each run by itself, not to the sum. Use end only when the result is true.
bool CSmartFindDlg::MatchAt(int target, int& end) const {
    const int lastSource = sourceCount - 1;
    const int lastTarget = targetList.GetSize() - 1;
    int s = 0, t = target;
    end = target;
    while (true) {
        int sourceEnd = 0, targetEnd = 0;
        bool sourceNotes = false, targetNotes = false;
        const int32_t sourceDuration = GetRunDuration(sourceList, s, lastSource, sourceEnd, sourceNotes);
        // Only entries without duration are left in the source, which is a match if at least one
        // run was compared before them.
        if (sourceEnd > lastSource)
            return s > 0;
        if (t > lastTarget)
            return false;
        const int32_t targetDuration = GetRunDuration(targetList, t, lastTarget, targetEnd, targetNotes);
        if (targetEnd > lastTarget)
            return false;
        // Refuses a passage that runs into the start of the source, since the markings would then
        // be copied onto the source itself.
        for (int k = t; k <= targetEnd; ++k)
            if (targetList.entries[k].entnum == firstSourceEntry)
                return false;
        if (sourceNotes != targetNotes)
            return false;
        // A rest that closes the source may have another length in the target: a note of 1024 and
        // a rest of 1024 also match 1024 and 3072. SelectMatch trims the surplus.
        const bool finalRest = !sourceNotes && sourceEnd == lastSource;
        if (!finalRest && std::abs(sourceDuration - targetDuration) > SmartFindDialog::kDurationTolerance)
            return false;
        end = targetEnd;
        s = sourceEnd + 1;
        t = targetEnd + 1;
        if (s > lastSource)
            return true;
    }
}

// Gives a flat list of source index, target index, and so on. The runs must be split as in
// MatchAt, hence the same GetRunDuration up to the same last entries. If the source opens with a
// half note and the target with two tied quarters at index 4, the pairs begin 0, 4, 1, 6.
void CSmartFindDlg::PairRuns(int target, SCVLIST<int32_t>& pairs) const {
    pairs.SetSize(0);
    int s = 0, t = target;
    while (s < sourceCount && t < targetList.GetSize()) {
        int sourceEnd = 0, targetEnd = 0;
        bool notes = false;
        GetRunDuration(sourceList, s, sourceCount - 1, sourceEnd, notes);
        GetRunDuration(targetList, t, targetList.GetSize() - 1, targetEnd, notes);
        if (sourceEnd >= sourceCount || targetEnd >= targetList.GetSize())
            break;
        // The first entries of the two runs (after any grace notes) carry the markings.
        int sourceFirst = s, targetFirst = t;
        // These loops need no bound, because the check above has shown that both runs hold an
        // entry with a duration.
        while (sourceList.entries[sourceFirst].actdur < 1)
            ++sourceFirst;
        while (targetList.entries[targetFirst].actdur < 1)
            ++targetFirst;
        pairs.Append(sourceFirst);
        pairs.Append(targetFirst);
        s = sourceEnd + 1;
        t = targetEnd + 1;
    }
}

void CSmartFindDlg::CopyEntryMarkings(const SCVLIST<int32_t>& pairs) {
    TGRAF scratch;
    for (int k = 0; k + 1 < pairs.GetSize(); k += 2) {
        const TENTRY& from = sourceList.entries[pairs[k]];
        TENTRY to = targetList.entries[pairs[k + 1]];
        if (from.entnum == 0 || to.entnum == 0)
            continue;
        const SCVMUSICPOINT& fromPoint = sourceList.points[pairs[k]];
        const SCVMUSICPOINT& toPoint = targetList.points[pairs[k + 1]];
        // Shapes do not depend on the articulation option tested below; Paint has set the wanted
        // kinds for the log beforehand.
        CopyEntrySmartShapes(StaffOfPoint(fromPoint), fromPoint.meas, from, to, scratch, StaffOfPoint(toPoint),
                             toPoint.meas, true);
        if (!options[SmartFindOption::Articulations])
            continue;
        const bool copied = options[SmartFindOption::Replace]
                                ? CopyEntryDetailReplace(DetailTag::ArticAssign, from.entnum, to.entnum)
                                : CopyEntryDetailAppend(DetailTag::ArticAssign, from.entnum, to.entnum);
        ENTRYREC record{};
        if (copied && LoadEntry(to.entnum, record)) {
            record.flags |= EntryFlag::Articulations;
            SaveEntry(record);
        }
    }
}

void CSmartFindDlg::CopyExpressions() {
    const int16_t sourceStaff = StaffOfPoint(source.start);
    const int16_t matchStaff = StaffOfPoint(match.start);
    if (options[SmartFindOption::Replace])
        ClearRegionExpressions(match, nullptr);
    for (int16_t m = source.start.meas; m > 0 && m <= source.end.meas; ++m) {
        // Counted once, so an expression appended to this same measure below does not lengthen the
        // loop.
        const int count = CountMeasureExpressions(m);
        for (int i = 0; i < count; ++i) {
            ScoreExpressionRecord record;
            if (!LoadMeasureExpression(m, i, record) || GetExpressionStaff(record) != sourceStaff ||
                !InsideRegion(source, m, record.GetPosition()))
                continue;
            const SCVMUSICPOINT to = MapPointToRegion(source, match, source.start.iuSlot, m, record.GetPosition());
            MSPEC spec;
            if (!spec.Load(to.meas))
                continue;
            record.SetPosition(to.duraPos);
            // Only a positive staff number is moved to the match's staff; zero and negative
            // assignments are kept as they are.
            if (record.staffAssign > 0)
                record.staffAssign = matchStaff;
            if (AppendMeasureExpression(to.meas, record) >= 0 && !(spec.meflag & MeasureFlag::HasExpressions)) {
                spec.meflag |= MeasureFlag::HasExpressions;
                spec.Save();
            }
        }
    }
}

// start is the index in targetList where the match begins. Each completed call is a separate
// undoable step, which closing the dialog does not take back.
bool CSmartFindDlg::Paint(int start) {
    if (start < 0 || start >= targetList.GetSize() || match.IsEmpty())
        return false;
    if (!painted) {
        painted = true;
        if (dialog)
            ShowDlgItem(dialog, SmartFindDialog::Item::Done);
    }
    SCVLIST<int32_t> pairs;
    PairRuns(start, pairs);
    const bool entryShapes = options[SmartFindOption::EntryShapes] != 0;
    const bool measureShapes = options[SmartFindOption::MeasureShapes] != 0;
    if (StartEditTransaction(LibraryString::SmartFindApplyCaption) == 0)
        return false;
    // The log makes a shape as soon as both its ends are copied, so the passage's own shapes go first.
    if (options[SmartFindOption::Replace] && (entryShapes || measureShapes))
        DeleteShapesInRegion(match, !entryShapes, !entryShapes, measureShapes);
    // The kinds are set and the log is opened before CopyEntryMarkings, which hands over the
    // shapes pair by pair.
    SetSmartShapeLogKinds(entryShapes, measureShapes);
    BeginSmartShapeLog();
    CopyEntryMarkings(pairs);
    EndSmartShapeLog();
    if (measureShapes)
        CopyMeasureShapesToRegion(source, match);
    if (options[SmartFindOption::Expressions])
        CopyExpressions();
    EndEditTransaction(true, true);
    UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}

void CSmartFindDlg::SelectMatch() {
    ClearCurrentRegion();
    if (!match.IsEmpty()) {
        // Cuts off what a longer final rest adds: a source of 2048 and a match of 4096 give over =
        // 2048, and an end at 4096 moves to 2048. This changes match itself, so Paint works on the
        // trimmed passage too. If the cut would reach back beyond the start of the end's measure,
        // nothing is trimmed.
        const int32_t sourceSpan = ScvRegion(source).CalcSpanDuration();
        const int32_t over = ScvRegion(match).CalcSpanDuration() - sourceSpan;
        if (over > 0 && match.end.duraPos - over >= 0)
            match.end.duraPos -= over;
        LocateMeasureReport(StaffOfPoint(match.start), match.start.meas, LocateMode::Measure);
        SetCurrentRegion(match, -1);
    }
    UpdateScoreViews(ViewUpdateHint::Full);
}

void CSmartFindDlg::StoreFlags() const {
    for (int k = 0; k < SmartFindDialog::kOptionCount; ++k)
        smartFindFlags = options[k] ? smartFindFlags | SmartFindDialog::kBoxFlags[k]
                                    : smartFindFlags & ~SmartFindDialog::kBoxFlags[k];
}

// The options are kept for the next opening only if Paint has been at work; otherwise changed
// check boxes are forgotten.
void CSmartFindDlg::OnCancel() {
    ClearCurrentRegion();
    UpdateScoreViews(ViewUpdateHint::Full);
    if (painted)
        StoreFlags();
}

namespace {

int SmartFindDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* find = static_cast<CSmartFindDlg*>(userData);
    if (!find)
        return 0;
    if (message == WM_INITDIALOG) {
        find->OnInitDialog(dialog);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    for (int k = 0; k < SmartFindDialog::kOptionCount; ++k)
        if (id == SmartFindDialog::kBoxItems[k]) {
            find->SetOption(k, IsDlgItemChecked(dialog, id) != 0);
            return 1;
        }
    switch (id) {
    case SmartFindDialog::Item::Find:
    case SmartFindDialog::Item::FindNext:
        // Found and Stopped leave the dialog open, to apply or search on; only a finished search
        // reports and closes it.
        if (find->FindStep() == CSmartFindDlg::FindResult::Finished) {
            AlertBox(dialog, MB_OK | MB_ICONINFORMATION, LibraryString::SmartFindFinished);
            find->OnCancel();
            EndDialogBool(dialog, FALSE);
        }
        return 1;
    case SmartFindDialog::Item::Apply:
        find->ApplyToMatch();
        return 1;
    case SmartFindDialog::Item::Unused:
        return 1;
    case SmartFindDialog::Item::Done:
    case IDCANCEL:
        find->OnCancel();
        EndDialogBool(dialog, FALSE);
        return 1;
    default:
        return 0;
    }
}

} // namespace

// CollectRegionEntries reads a single slot, so a selection over several is refused here, before
// the dialog opens.
bool CanRunSmartFind() {
    if (GetCurrentDocumentNumber() == 0 || IsCurrentRegionEmpty())
        return false;
    const SCVREGION region = GetCurrentRegion(false);
    return IsValidEditRegion(region) && region.start.iuSlot == region.end.iuSlot;
}

bool RunSmartFindCommand(HWND owner) {
    if (!CanRunSmartFind())
        return false;
    // Copied first, because SelectMatch replaces the current region while the dialog runs.
    const SCVREGION source = GetCurrentRegion(false);
    ScvRegion search;
    search.SetFullDocument(source.start.iuList, false);
    CSmartFindDlg find(source, search.region);
    RunModalDialogBool(SmartFindDialog::kTemplate, SmartFindDialogProc, owner, &find, ResourceLibraryHandle);
    return find.IsPainted();
}
