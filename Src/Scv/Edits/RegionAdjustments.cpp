/*
 * Changes articulations, measure expressions and chord symbols over a region of the score, by
 * values typed into modal dialogs. A dialog fills a change record, whose ApplyToRegion checks the
 * region, leaves early when nothing would change, and does its work inside one edit transaction
 * that is cancelled when the walk is stopped. Articulations are reached entry by entry through
 * ModifyArticulationsIterator, expressions measure by measure, chords by measure and staff. A new
 * definition number that does not exist counts as 0, so the old definition stays.
 */
#include "Scv/Edits/RegionAdjustments.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/EditDialogs/RegionCommandDialogs.h"
#include "Scv/Edits/MassEditState.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <climits>
#include <cstring>

namespace {

constexpr uint16_t kShapeExpressionFlag = ScoreExpressionRecord::kShapeExpression;
constexpr int kLayerMask = 0x0007;
// Progress weight of one staff in a measure: a region of 3 slots counts 3 * 4 = 12 steps for each
// of its measures.
constexpr int kExpressionStepsPerStaff = 4;

// Compares the raw bytes, so a difference in any field counts as a change, not only one in the
// offsets.
bool SameAssignment(const ArticAssign& a, const ArticAssign& b) {
    return std::memcmp(&a, &b, sizeof(ArticAssign)) == 0;
}

bool SameExpression(const ScoreExpressionRecord& a, const ScoreExpressionRecord& b) {
    return std::memcmp(&a, &b, sizeof(ScoreExpressionRecord)) == 0;
}

// Text and shape definitions are looked up under separate tags, so a number may exist as one kind
// and not as the other; the kind must be given with it.
bool ExpressionDefinitionExists(uint16_t number, bool text) {
    return number != 0 && OtherInciExists(text ? OtherTag::TextExprDef : OtherTag::ShapeExprDef, number, 0);
}

// Keeps the current part while the score is made current, and restores it on every way out.
class ScorePartScope {
public:
    // The part is switched only when another one is current. The destructor tests the same saved
    // id, so both ends act or neither does.
    ScorePartScope() : saved(GetCurrentPartId()) {
        if (saved != SCORE_PART_ID)
            SetCurrentPart(SCORE_PART_ID, false);
    }
    ~ScorePartScope() {
        if (saved != SCORE_PART_ID)
            SetCurrentPart(saved, false);
    }
    ScorePartScope(const ScorePartScope&) = delete;
    ScorePartScope& operator=(const ScorePartScope&) = delete;

private:
    uint16_t saved;
};

// An expression must pass all of these tests: layer, position (both ends included), staff slot,
// then definition and kind. The caller gives first and last for the measure at hand, since only
// the region's start and end measures are cut short.
bool PassesExpressionTests(const ScoreExpressionRecord& e, const ExpressionChange& change, const SCVREGION& region,
                           int32_t first, int32_t last) {
    if (GetShowCurrentLayerOnly()) {
        // The field holds the layer plus one, and 0 means every layer. With layer index 2 current,
        // fields 0 and 3 pass.
        const int layer = e.flag & kLayerMask;
        if (layer != 0 && layer != GetCurrentLayer() + 1)
            return false;
    }
    const int32_t position = e.GetPosition();
    if (position < first || position > last)
        return false;
    const int16_t staff = GetExpressionStaff(e);
    // An expression that names no single staff counts as slot 0 and so falls before a region whose
    // slots begin at 1.
    const int slot = staff > 0 ? InstToSlot(static_cast<uint16_t>(region.start.iuList), staff, -1) : 0;
    if (slot < region.start.iuSlot || slot > region.end.iuSlot)
        return false;
    if (change.definitionFilter == 0)
        return true;
    // The number alone is ambiguous between the two kinds. With filter 12 and kindFilter 1, text
    // expression 12 passes and shape expression 12 does not.
    const bool text = (e.flag & kShapeExpressionFlag) == 0;
    return e.dynumber == change.definitionFilter && (change.kindFilter != 0) == text;
}

// A chord of zero words: as source and mask of a merge it takes nothing and adds no offset.
ChordAssign ZeroChord() {
    ChordAssign chord;
    const uint16_t zeros[ChordAssign::kWords] = {};
    std::memcpy(&chord, zeros, sizeof chord);
    return chord;
}

} // namespace

// Walks the entry's assignments by index, changing those that match the filter. The definition
// argument must already be checked, with 0 for none; newDefinition of the record is not read here.
bool ArticulationChange::ApplyToEntry(const TENTRY& entry, uint16_t definition, const KeySigInfo& key) const {
    if (!(entry.ef & EntryFlag::Articulations))
        return false;
    bool changed = false;
    ArticAssign assignment;
    for (int n = 0; LoadArticulationAssign(assignment, entry.entnum, n);) {
        if (definitionFilter != 0 && definitionFilter != assignment.def) {
            ++n;
            continue;
        }
        // Deletion applies only without a replacement definition; with one, the matching
        // assignments are changed instead. The index stays where it is after a deletion, because
        // the next assignment then stands at that index.
        if (deleteMatching && definition == 0) {
            changed = DeleteArticulationAssign(entry.entnum, n) || changed;
            continue;
        }
        const ArticAssign remembered = assignment;
        if (definition != 0)
            assignment.def = static_cast<int16_t>(definition);
        // Relative mode adds to the stored offsets: an xOffset of 10 with horizontal -4 becomes 6.
        // Otherwise PlaceArticulation works out new offsets for the entry, which is why the key is
        // needed.
        if (relative) {
            assignment.xOffset = static_cast<int16_t>(assignment.xOffset + horizontal);
            assignment.yOffset = static_cast<int16_t>(assignment.yOffset + vertical);
        } else {
            PlaceArticulation(entry, &assignment, assignment.xOffset, assignment.yOffset, horizontal, vertical, key);
        }
        SaveArticulationAssign(entry.entnum, n, assignment);
        // The assignment is saved either way, but only a real difference from the remembered copy
        // reports a change, so that an edit without effect does not redraw the views.
        changed = changed || !SameAssignment(assignment, remembered);
        ++n;
    }
    return changed;
}

void ArticulationChange::ApplyToRegion(SCVREGION* region) const {
    if (!region || !IsValidEditRegion(*region))
        return;
    // Declared before the transaction starts, so the former part comes back only after the edit
    // has ended or been cancelled and the views were updated.
    const ScorePartScope score;
    const uint16_t definition =
        newDefinition != 0 && ArticDefExists(static_cast<int16_t>(newDefinition)) ? newDefinition : uint16_t{0};
    // Zero offsets mean no work only in relative mode; in absolute mode they are a position to
    // set.
    if (!deleteMatching && relative && horizontal == 0 && vertical == 0 && definition == 0)
        return;
    if (StartEditTransaction(LibraryString::ChangeArticulationsCaption) == 0)
        return;
    MassEditState report;
    uint8_t changed = 0;
    bool finished = false;
    {
        // Centred articulations measure their characters at full size.
        const SCVPAINT measuring(100);
        ModifyArticulationsIterator walk(region, &report, this, &changed);
        finished = walk.Run();
    }
    // A walk that did not run to its end is undone as a whole, so no region is left half changed.
    if (!finished) {
        CancelEditTransaction();
        return;
    }
    if (EndEditTransaction(true, true) && changed)
        UpdateScoreViews(ViewUpdateHint::Full);
}

ModifyArticulationsIterator::ModifyArticulationsIterator(SCVREGION* region, MassEditState* report,
                                                         const ArticulationChange* change, uint8_t* changed)
    : IterateEntries(region, report), change(change), changed(changed) {
    // Checks the definition again for the walk itself; a missing one leaves newDefinition at 0,
    // the value ApplyToEntry takes as no replacement.
    if (change && change->newDefinition != 0 && ArticDefExists(static_cast<int16_t>(change->newDefinition)))
        newDefinition = static_cast<int16_t>(change->newDefinition);
}

// The key belongs to one staff and measure, so it is loaded here once and shared by the entries
// that follow.
void ModifyArticulationsIterator::BeginStaffMeasure() {
    key.LoadForMeasure(staff, measure);
}

// The flag is only ever raised, never cleared, so the owner must set it to 0 before the walk.
void ModifyArticulationsIterator::ProcessEntry() {
    if (change && entry && change->ApplyToEntry(*entry, static_cast<uint16_t>(newDefinition), key) && changed)
        *changed = 1;
}

// Visits each measure that carries expressions and rewrites the matching assignments in place
// under their own index. Nothing is deleted, so the index simply advances.
void ExpressionChange::ApplyToRegion(SCVREGION* region) const {
    if (!region || !IsValidEditRegion(*region))
        return;
    const uint16_t definition = ExpressionDefinitionExists(newDefinition, newKind != 0) ? newDefinition : uint16_t{0};
    if (relative && horizontal == 0 && vertical == 0 && definition == 0)
        return;
    int16_t firstSlot = 0, lastSlot = 0;
    MassEditState report;
    // Progress begins before the transaction, so a transaction that fails to start must still end
    // it.
    report.Begin(region, 0);
    if (StartEditTransaction(LibraryString::ChangeExpressionsCaption) == 0) {
        report.End(false);
        return;
    }
    bool changed = false, stopped = false;
    for (int16_t m = region->start.meas; m <= region->end.meas && !stopped; ++m) {
        const MSPEC spec(m);
        // For a region from measure 3 at 1024 to measure 5 at 2048, measure 3 is tested from 1024
        // to its end, measure 4 in full and measure 5 from 0 to 2048.
        const int32_t first = m == region->start.meas ? region->start.duraPos : 0;
        const int32_t last = m == region->end.meas ? region->end.duraPos : kEndOfMeasure;
        if (!ScvRegion(*region).GetSlotRange(firstSlot, lastSlot))
            break;
        if (!report.Step(StopFlag::Click | StopFlag::Escape, kExpressionStepsPerStaff * (lastSlot - firstSlot + 1), m,
                         0, -1)) {
            stopped = true;
            break;
        }
        if (!(spec.meflag & MeasureFlag::HasExpressions))
            continue;
        ScoreExpressionRecord e;
        for (int n = 0; LoadMeasureExpression(m, n, e); ++n) {
            if (!PassesExpressionTests(e, *this, *region, first, last))
                continue;
            const ScoreExpressionRecord remembered = e;
            // The kind bit must change together with the number, since the number is looked up
            // among definitions of the new kind. A set bit means a shape, so a text definition
            // clears it.
            if (definition != 0) {
                e.flag = newKind ? static_cast<uint16_t>(e.flag & ~kShapeExpressionFlag)
                                 : static_cast<uint16_t>(e.flag | kShapeExpressionFlag);
                e.dynumber = static_cast<int16_t>(definition);
                // The test runs on the record with its new definition: one that is not aligned to
                // a note gives up its old position in the measure.
                if (!IsNoteAlignedExpression(e))
                    e.SetPosition(0);
            }
            if (relative) {
                e.horzMvpuOff = static_cast<int16_t>(e.horzMvpuOff + horizontal);
                e.vertOff = static_cast<int16_t>(e.vertOff + vertical);
            } else {
                e.horzMvpuOff = horizontal;
                e.vertOff = vertical;
            }
            SaveMeasureExpression(m, n, e);
            changed = changed || !SameExpression(e, remembered);
        }
    }
    report.End(!stopped);
    if (stopped) {
        CancelEditTransaction();
        return;
    }
    // Playback is told only of a real change in an edit that ended well, while the views are
    // redrawn after every edit that was not stopped.
    if (EndEditTransaction(true, true) && changed)
        Notify<PlaybackServices>().MarkMusicChanged(true);
    UpdateScoreViews(ViewUpdateHint::Full);
}

namespace {

// The record arrives through userData. It is shown at WM_INITDIALOG and written only in the
// callback below, so other messages leave it untouched.
int ArticulationChangeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    using namespace ArticulationChangeDialog;
    auto* change = static_cast<ArticulationChange*>(userData);
    if (!change)
        return 0;
    if (message == WM_INITDIALOG) {
        SetDlgItemShort(dialog, kFilter, change->definitionFilter);
        SetDlgItemShort(dialog, kNewDefinition, static_cast<int16_t>(change->newDefinition));
        SetDlgItemShort(dialog, kHorizontal, change->horizontal);
        SetDlgItemShort(dialog, kVertical, change->vertical);
        SetDlgItemCheckState(dialog, kRelative, change->relative ? 1 : 0);
        SetDlgItemCheckState(dialog, kDelete, change->deleteMatching ? 1 : 0);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    return EndDialogOnOkOrCancel(dialog, wParam, [&] {
        change->definitionFilter = GetDlgItemShort(dialog, kFilter);
        // The item functions work in signed shorts. Definition 40000 is handed to the dialog as
        // -25536, and this cast turns it back into 40000.
        change->newDefinition = static_cast<uint16_t>(GetDlgItemShort(dialog, kNewDefinition));
        change->horizontal = GetDlgItemShort(dialog, kHorizontal);
        change->vertical = GetDlgItemShort(dialog, kVertical);
        change->relative = IsDlgItemChecked(dialog, kRelative) ? 1 : 0;
        change->deleteMatching = IsDlgItemChecked(dialog, kDelete) ? 1 : 0;
    });
}

int ExpressionChangeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    using namespace ExpressionChangeDialog;
    auto* change = static_cast<ExpressionChange*>(userData);
    if (!change)
        return 0;
    if (message == WM_INITDIALOG) {
        SetDlgItemShort(dialog, kFilter, change->definitionFilter);
        // One radio pair stands for one flag: text is 1, shape is 0. Only the text button needs
        // reading back, as the other is its opposite.
        CheckRadioButton(dialog, kFilterText, kFilterShape, change->kindFilter ? kFilterText : kFilterShape);
        SetDlgItemShort(dialog, kNewDefinition, static_cast<int16_t>(change->newDefinition));
        CheckRadioButton(dialog, kNewText, kNewShape, change->newKind ? kNewText : kNewShape);
        SetDlgItemShort(dialog, kHorizontal, change->horizontal);
        SetDlgItemShort(dialog, kVertical, change->vertical);
        SetDlgItemCheckState(dialog, kRelative, change->relative ? 1 : 0);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    return EndDialogOnOkOrCancel(dialog, wParam, [&] {
        change->definitionFilter = GetDlgItemShort(dialog, kFilter);
        change->kindFilter = IsDlgItemChecked(dialog, kFilterText) ? 1 : 0;
        change->newDefinition = static_cast<uint16_t>(GetDlgItemShort(dialog, kNewDefinition));
        change->newKind = IsDlgItemChecked(dialog, kNewText) ? 1 : 0;
        change->horizontal = GetDlgItemShort(dialog, kHorizontal);
        change->vertical = GetDlgItemShort(dialog, kVertical);
        change->relative = IsDlgItemChecked(dialog, kRelative) ? 1 : 0;
    });
}

} // namespace

bool RunArticulationChangeDialog(HWND owner, ArticulationChange& change) {
    return RunModalDialogBool(ArticulationChangeDialog::kTemplate, ArticulationChangeDialogProc, owner, &change,
                              ResourceLibraryHandle);
}

bool RunExpressionChangeDialog(HWND owner, ExpressionChange& change) {
    return RunModalDialogBool(ExpressionChangeDialog::kTemplate, ExpressionChangeDialogProc, owner, &change,
                              ResourceLibraryHandle);
}

// The bounds are inclusive and cut only the first and last measure. Each chord is loaded, merged
// and written back under its own index.
void TransposeChordsOfRegion(const SCVREGION& region, int16_t diatonic, int16_t chromatic) {
    if (diatonic == 0 && chromatic == 0)
        return;
    const auto list = static_cast<uint16_t>(region.start.iuList);
    for (int16_t m = region.start.meas; m <= region.end.meas; ++m)
        for (int slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot) {
            const int16_t staff = SlotToInst(list, slot, kIUPlainStaff);
            if (staff <= 0)
                continue;
            // Loaded for each staff and measure, because the key may differ from one to the next.
            KeySigInfo key;
            key.LoadForMeasure(staff, m);
            const ChordAssign offsetsOnly = ZeroChord();
            std::vector<ChordAssign> chords = LoadStaffMeasureChords(staff, m);
            for (size_t n = 0; n < chords.size(); ++n) {
                // Only the chords that stand inside the region's span of the measure.
                const int32_t at = chords[n].horzEdu;
                if ((m == region.start.meas && at < region.start.duraPos) ||
                    (m == region.end.meas && at > region.end.duraPos))
                    continue;
                chords[n].MergeFrom(offsetsOnly, offsetsOnly, true, chromatic, diatonic, key);
                // A chord takes up kIncis consecutive records, so its first record is its index
                // times that count: with 2 records a chord, chord 3 would start at 6.
                SaveDetailIncis(DetailTag::ChordAssign, static_cast<uint16_t>(staff), static_cast<uint16_t>(m),
                                static_cast<int16_t>(n * ChordAssign::kIncis), ChordAssign::kIncis, &chords[n]);
            }
        }
}

bool TransposeRegionChords(HWND owner, SCVREGION* region) {
    if (!region || !IsValidEditRegion(*region))
        return false;
    int16_t diatonic = 0, chromatic = 0;
    if (!RunTransposeDialog(owner, &diatonic, &chromatic, nullptr))
        return false;
    // Confirming with no interval is still a confirmed dialog, so the result is true though no
    // edit is made.
    if (diatonic == 0 && chromatic == 0)
        return true;
    // The command takes whole measures: the copy is widened to the full first and last measure,
    // and the caller's region stays as it was.
    SCVREGION whole = *region;
    whole.start.duraPos = 0;
    whole.end.duraPos = INT32_MAX;
    // The outcome of the edit decides only whether the views are redrawn; the result of the
    // function tells whether the dialog was confirmed.
    const bool done = RunMassEdit(LibraryString::TransposeChordsCaption,
                                  [&] { TransposeChordsOfRegion(whole, diatonic, chromatic); });
    if (done)
        UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}
