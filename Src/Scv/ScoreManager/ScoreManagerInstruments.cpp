/*
 * Carries out the edits behind the Score Manager's list: adding, changing, moving and deleting
 * instruments, and setting names, clefs, transpositions, numbering, score order and playback
 * sounds. Settings of a single row go through EditRecord, which writes to the staff record or to
 * the staff style of an instrument change. Edits that add, move or delete staves first capture the
 * groups, because regrouping afterwards works from that earlier state. Playback binding runs
 * through AssignRoutesForStaves, which lets neighbouring staves of one multi-staff record share a
 * route. AddInstrument and the playback functions open no edit transaction of their own. The list
 * is rebuilt at the end, once the document is in its new state.
 */
#include "Scv/ScoreManager/ScoreManagerInstruments.h"
#include "Scv/ScoreManager/ScoreManagerConstants.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffOperations.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyleInstruments.h"
#include "Mensor/Graf/Drvr/Layout/Staves/TranspositionPresets.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackNotify.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Edits/NewStaves.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "Scv/PlaybackModel/RouteHandlers.h"
#include "Scv/ScoreManager/ScoreManagerController.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace ScoreManagerValue;

constexpr int16_t kNoPlayback = -2;

// One staff added after the slot (0: at the end), in the staff systems' lists too; 0 when none could be added.
int16_t AddOneStaff(int slot, int32_t distance) {
    const int16_t staff = AddNewStaves(1, kNoPlayback, distance, slot, kScoreIUList);
    if (staff != 0)
        AddStaffToSystemLists(staff);
    return staff;
}

// The layout is brought up to date first, so that the views draw the new positions. Edits with a
// transaction call this before they end it.
void RedrawAndRelayout() {
    UpdateLayoutFromPage(GetPageDrawOptions(), 0, LayoutUpdateRange());
    UpdateScoreViews(kRedrawHint);
}

// The record a row's settings live in: the staff style of an instrument change, else the row's staff.
struct RowRecord {
    // At most one of the two is non-zero; both are 0 when the row has no record to edit.
    int16_t style = 0;
    int16_t staff = 0;
};

RowRecord RecordOf(const ScoreManagerTreeNode* node) {
    if (!node)
        return {};
    // A change row without a style is a return to the staff's own instrument, so it falls through
    // to the staff record.
    if (node->GetKind() == ScoreManagerTreeNode::Kind::InstrumentChange && node->GetStaffStyleID() != 0)
        return {node->GetStaffStyleID(), 0};
    return {0, node->GetStaffID(true)};
}

// An edit of the row's staff record (or staff style) inside one edit transaction; false, with the transaction
// cancelled, when nothing changed.
template <class Change> bool EditRecord(const ScoreManagerTreeNode* node, int caption, Change change) {
    // The callback gets the same type for both kinds of record and returns false when there is
    // nothing to change, which skips the save and cancels the transaction.
    const RowRecord record = RecordOf(node);
    if (record.style == 0 && record.staff == 0)
        return false;
    StartEditTransaction(caption);
    bool saved = false;
    if (record.style != 0) {
        StaffStyle style(record.style);
        saved = change(style.spec) && style.Save(record.style);
    } else {
        StaffSpec spec(record.staff);
        saved = change(static_cast<StaffSpecData&>(spec)) && spec.Save(record.staff);
    }
    if (!saved) {
        CancelEditTransaction();
        return false;
    }
    RedrawAndRelayout();
    EndEditTransaction(false, true);
    return true;
}

// The new name block of a name field's text: the old block goes, an empty text leaves none.
bool RenameBlock(int16_t& block, const std::u16string& text, bool abbreviated, bool group) {
    // The block id is replaced in place, so the caller has to save the record that holds it. False
    // means the text is as before and nothing was touched.
    if (text.empty() && block == 0)
        return false;
    // One character more than the new text is asked for, so that a longer old text with the same
    // beginning still differs: for "Oboe" 5 characters are read, and "Oboe 1" gives "Oboe ", which
    // is not equal.
    if (BlockPlainText(block, text.size() + 1) == text && !text.empty())
        return false;
    // A group's name block can serve other groups too and goes only when this is its one use; a
    // staff's block goes at once.
    if (block != 0 && (!group || IsNameTextUsedOnce(block, !abbreviated)))
        TextBlockDef::Delete(static_cast<uint16_t>(block));
    block = text.empty() ? 0 : CreateStaffNameBlock(text, abbreviated);
    return true;
}

// The staff list the way the nodes' order has it, each staff keeping its distance to the staff above it.
void KeepStaffDistances(const IULIST& before) {
    // The caller passes the list it read before the reorder; this one is read now and has the new
    // order with the old positions.
    IULIST after(kScoreIUList);
    bool moved = false;
    for (int i = 0; i < after.GetSize() && i < before.GetSize(); ++i)
        moved = moved || after[i].inst != before[i].inst;
    if (!moved)
        return;
    for (int i = 0; i < after.GetSize(); ++i) {
        // FindStaff counts from 1 and the index from 0, so the staff itself is element from - 1
        // and the one above it from - 2. A staff that was not in the old list keeps its position.
        const int from = before.FindStaff(after[i].inst, -1);
        if (from == 0)
            continue;
        // Positions fall down the page. With A at 0, B at -300 and C at -500, C has a gap of 200
        // and B one of 300; in the order A, C, B this gives 0, -200 and -500. The staff that was
        // first had none above it and takes the default gap.
        const int32_t gap = from > 1 ? before[from - 2].separ - before[from - 1].separ : -GetDefaultStaffSeparation();
        after[i].separ = i == 0 ? before[0].separ : after[i - 1].separ - gap;
    }
    // The score's list has to be saved before the other lists are ordered like it.
    after.SaveAll(kScoreIUList, true);
    ReorderIUListsLikeScore(true);
}

// A row without a staff list stands for its single staff. The result is empty for no row or a row
// without a staff, and callers decide what that means: MoveNodes takes it as all staves.
std::deque<int16_t> RowStaves(const ScoreManagerTreeNode* node) {
    if (!node)
        return {};
    std::deque<int16_t> staves = node->GetStaffList();
    if (staves.empty() && node->GetStaffID(true) != 0)
        staves.push_back(node->GetStaffID(true));
    return staves;
}

// The instrument row above a row (the row itself when it is one).
const ScoreManagerTreeNode* InstrumentRowOf(const ScoreManagerTreeNode* node) {
    // Ends with null when no instrument row lies above; RowStaves accepts that.
    while (node && node->GetKind() != ScoreManagerTreeNode::Kind::Instrument)
        node = node->parent;
    return node;
}

// ChangeInstrument asks this before it takes plain staves into an instrument: a staff that changes
// its instrument somewhere is not taken.
bool HasInstrumentStyles(int16_t staff) {
    StaffStyleAssignList list;
    list.Load(staff);
    for (int i = 0; i < list.GetSize(); ++i)
        if (StaffStyle(list[i].style).DefinesInstrument())
            return true;
    return false;
}

// The measures where the staff's instrument changes, after measure 1.
std::vector<int16_t> InstrumentChangeMeasures(int16_t staff) {
    // Only the starting measures count. A style that starts in measure 1 is left out, because it
    // acts as the staff's own instrument. The same measure may be listed for several staves, so
    // the caller removes duplicates.
    std::vector<int16_t> measures;
    StaffStyleAssignList list;
    list.Load(staff);
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i].range.start.meas > 1 && StaffStyle(list[i].style).DefinesInstrument())
            measures.push_back(list[i].range.start.meas);
    return measures;
}

// The style's settings become the staff record's own: names the style brings are the staff's own copies (its
// former ones deleted), its assignments on the staff go (from measure 1 only when asked), and the style goes once
// nothing uses it.
void FoldStyleIntoStaff(int16_t staff, int16_t style, StaffSpec& spec, bool fromMeasureOne) {
    const StaffStyle definition(style);
    // Kept before the style is applied, because that overwrites the ids and the old blocks could
    // no longer be found for deletion.
    const int16_t fullName = spec.fullName, abbreviatedName = spec.abbrvName;
    definition.ApplyTo(style, spec, StaffStyle::GetStoreVersion());
    for (auto [before, name] : {std::pair{fullName, &spec.fullName}, std::pair{abbreviatedName, &spec.abbrvName}}) {
        // The same id as before means the style brought no name of its own, so the staff's block
        // must stay.
        if (*name == before)
            continue;
        DeleteStaffNameBlock(before);
        if (*name != 0)
            *name = static_cast<int16_t>(TextBlockDef::Duplicate(static_cast<uint16_t>(*name)));
    }
    // The assignments go before the use check below, which would otherwise still find the style in
    // use here. The spec itself is only changed in memory; the caller saves it.
    ReplaceStaffStyleInAssignments(style, 0, staff, fromMeasureOne ? 1 : -1);
    if (!IsStaffStyleUsed(style, 0, 0))
        StaffStyle::Delete(style);
}

} // namespace

// With isStyle set, the first argument is a staff style's id and not a staff number. Returns the
// route, or -1 when the instrument is unknown or no route could be assigned.
int16_t BindStaffToInstrumentSound(int16_t staff, bool isStyle, int32_t instrumentId, bool newRoute) {
    InstrumentDatabase& database = *GetInstrumentDatabase();
    SVInstrumentData* instrument = database.GetInstrument(instrumentId);
    if (!instrument)
        return -1;
    // The route handler picks the port and channel and names the route after its output.
    const int16_t route = AssignDefaultStaffRoute(static_cast<uint16_t>(staff), isStyle, instrumentId, !newRoute);
    if (route < 0)
        return -1;
    // The route remembers the sound it was bound to, for the sound column.
    if (const SVSound* sound = database.GetSoundForInstrument(instrument, database.FindDefaultSoundmap(false), false)) {
        // The record is loaded, changed in this one field and saved, so that what the route
        // handler set stays. Without a sound for the instrument the route is still returned, just
        // with no sound noted.
        PlaybackRoute record = LoadRoute(route);
        std::memcpy(record.soundId, sound->uuid.data(), sizeof record.soundId);
        SaveRoute(route, record);
    }
    return route;
}

void ScoreManagerInstrumentsController::InitView() {
    if (!view)
        return;
    view->Rebuild(0, true);
    // The value -1 is the same one SetScoreOrder stores when no order is chosen.
    view->AddScoreOrderEntry(ScvUString::FromStringId(LibraryString::NoScoreOrderEntry).GetText(), -1);
    int index = 0;
    for (const ScoreOrder* order : GetInstrumentDatabase()->GetAllScoreOrders()) {
        const ScvUString name(order->name);
        // An order without a readable name still gets an entry. The number given here is the
        // order's place in GetAllScoreOrders, which SortRowsByScoreOrder later uses as an index,
        // so the two must be counted alike.
        view->AddScoreOrderEntry(name.GetText() ? name.GetText() : u"", index++);
    }
    view->SelectScoreOrderEntry();
}

// Returns the number of the first new staff, or 0 when the instrument is unknown or a staff could
// not be added or saved.
int16_t ScoreManagerInstrumentsController::AddInstrument(const AddInstrumentRequest& request) {
    SVInstrumentData* instrument = GetInstrumentDatabase()->GetInstrument(request.instrumentId);
    if (!instrument)
        return 0;
    // Slot 0 adds at the end. Otherwise the new staves go below the lowest staff of the chosen
    // row: with its staves in slots 3 and 4, slot becomes 4 and the first new staff follows it.
    int slot = 0;
    if (request.insertAfter)
        for (const int16_t staff : request.insertAfter->GetStaffList())
            slot = std::max(slot, InstToSlot(kScoreIUList, staff, -1));
    // Groups and staff list are both read before the first staff is added, because Regroup
    // compares the result with them.
    SCVLIST<SVPartNodeGroup> groupsBefore;
    CollectAutomaticGroups(groupsBefore);
    const IULIST before(kScoreIUList);
    const int staves = instrument->GetClefCount();
    int numberStyle = 0;
    const bool numbered = instrument->GetNumberStyle(numberStyle);
    int16_t first = 0, last = 0;
    MultiStaffInstGroup multiStaff;
    for (int index = 0; index < staves; ++index) {
        // The default separation is negative, so a positive adjustment moves the staff further
        // down: -288 less 24, say, gives -312.
        const int16_t staff = AddOneStaff(slot, GetDefaultStaffSeparation() - request.distanceAdjustment);
        if (staff == 0)
            return 0;
        // Looked up again after each staff, so that the instrument's next staff lands directly
        // below this one, also when the first was added at the end.
        slot = InstToSlot(kScoreIUList, staff, -1);
        StaffSpec spec(staff);
        // The index tells which of the instrument's staves this is.
        spec.ApplyInstrument(request.instrumentId, staff, index, false);
        spec.autoNum = static_cast<int16_t>(numbered ? AutoNumberStyle::On | numberStyle : 0);
        if (!spec.Save(staff))
            return 0;
        multiStaff.AddStaff(staff);
        if (first == 0)
            first = staff;
        last = staff;
    }
    // The record ties the staves together; AssignRoutesForStaves reads it to decide which staves
    // share a route, so it has to be saved first.
    if (staves > 1)
        multiStaff.Save(GetFreeMultiStaffInstGroupNumber());
    // The staves of one instrument play through one route.
    if (request.notifyPlayback)
        AssignRoutesForStaves(first, last, {1}, true, false);
    if (request.update) {
        Regroup(before, groupsBefore, first, last, false, false);
        RedrawAndRelayout();
    }
    if (view)
        view->Rebuild(0, true);
    return first;
}

// Returns false when nothing was kept. The rebuild flag is written only when the change runs to
// its end, so the caller has to set it beforehand.
bool ScoreManagerInstrumentsController::ChangeInstrument(int32_t instrumentId, const std::deque<int16_t>& staves,
                                                         bool* rebuild) {
    InstrumentDatabase& database = *GetInstrumentDatabase();
    SVInstrumentData* instrument = database.GetInstrument(instrumentId);
    if (!instrument || staves.empty())
        return false;
    // Counts as handled although nothing is changed, and leaves the rebuild flag alone.
    if (IsCurrentPartStaffStylesUnlinked())
        return true;
    bool mustRebuild = false;
    std::vector<GroupsForPart> captured;
    // Taken while the staves still have their old instrument and number; the restore at the end
    // works from this.
    CaptureGroupsForParts(captured, staves, true);
    const ScoreManagerUpdateSuspender suspender;
    StartEditTransaction(LibraryString::ChangeInstrumentCaption);
    const int n = instrument->GetClefCount();
    std::vector<int16_t> run(staves.begin(), staves.end());
    const StaffSpec firstSpec(run.front());
    bool genericRun = database.IsGenericInstrument(firstSpec.instUuid);
    const uint16_t wanted = instrument->GetStaffTransposition();
    // The mask leaves the top two of the 16 bits out of the comparison, so 0x8001 and 0x0001 count
    // as the same transposition.
    if (genericRun && n > 1 && (firstSpec.transposition & 0x3FFF) == (wanted & 0x3FFF)) {
        // Plain staves below the first one become the instrument's further staves.
        std::vector<int16_t> found{run.front()};
        const IULIST list(kScoreIUList);
        // Looks only at the staves directly below and stops at the first that does not fit or at
        // the end of the list. For two staves with the first in slot 4, only slot 5 is tried.
        for (int slot = list.FindStaff(run.front(), 0) + 1; static_cast<int>(found.size()) < n; ++slot) {
            const int16_t next = list.GetEntry(slot, 0);
            const StaffSpec spec(next);
            if (next == 0 || !database.IsGenericInstrument(spec.instUuid) ||
                (spec.transposition & 0x3FFF) != (wanted & 0x3FFF))
                break;
            found.push_back(next);
        }
        // It is all or nothing: with too few matching staves, or one that has instrument changes,
        // the run stays as given and the missing staves are added further down.
        if (static_cast<int>(found.size()) == n &&
            std::none_of(found.begin(), found.end(), [](int16_t s) { return HasInstrumentStyles(s); })) {
            run = found;
            mustRebuild = true;
        }
    }
    const SVInstrumentData* old = database.FindInstrumentByUuid(firstSpec.instUuid);
    // An old instrument that is not in the database gives no staff count, so then only the length
    // of the run decides. Within a part such a change is refused and the transaction cancelled.
    if ((old && old->GetClefCount() != n) || n != static_cast<int>(run.size())) {
        if (GetCurrentPartId() != SCORE_PART_ID) {
            CancelEditTransaction();
            return false;
        }
        // The instrument changes were made for the old number of staves.
        for (const int16_t staff : staves)
            RemoveInstrumentAssignments(staff, false);
        const std::vector<int16_t> given(staves.begin(), staves.end());
        ClearStaffStylesFlagForStaves(given.data(), static_cast<int>(given.size()));
        mustRebuild = true;
    }
    // Looked up before the staves change, so that the existing record can be reused under its
    // number or deleted at the end.
    const uint16_t oldRecord = FindMultiStaffInstGroupOfStaff(run.front());
    MultiStaffInstGroup record;
    std::vector<std::vector<int16_t>> changes(run.size());
    for (size_t i = 0; i < run.size(); ++i) {
        const int16_t staff = run[i];
        // Collected before the styles are folded in below, since folding removes assignments and
        // with them the measures that need a route later.
        changes[i] = InstrumentChangeMeasures(staff);
        StaffSpec spec(staff);
        // An instrument style from measure 1 on is the staff's instrument: the new one replaces it.
        if (const int16_t opening = GetInstrumentStyleAt(staff, 1); opening != 0)
            FoldStyleIntoStaff(staff, opening, spec, true);
        // Only staves that have a place in the new instrument are asked; one beyond it has no use
        // for such a style.
        const int16_t toNew = static_cast<int>(i) < n ? FindInstrumentStyleForInstrument(staff, instrumentId) : 0;
        if (toNew != 0) {
            // The staff already changes to the new instrument somewhere: that change's settings are its own now.
            FoldStyleIntoStaff(staff, toNew, spec, false);
        } else if (static_cast<int>(i) >= n) {
            // A staff the instrument has no place for becomes a plain new staff without a sound of its own.
            DeleteStaffNameBlock(spec.fullName);
            DeleteStaffNameBlock(spec.abbrvName);
            // The name blocks had to go before this, because the reset drops their ids.
            spec = StaffSpec();
            CreatePlaySpecWithRoute(static_cast<uint16_t>(staff), false, kRouteUnset);
        } else {
            spec.ApplyInstrument(instrumentId, staff, static_cast<int>(i), false);
        }
        // Read from the stored record, which still has the old clef. After the save below it would
        // give the new one and there would be nothing to follow.
        const int16_t firstClef = StaffSpec(staff).clefs[0];
        if (!spec.Save(staff)) {
            CancelEditTransaction();
            return false;
        }
        FollowStartingClefChange(staff, firstClef, spec.clefs[0]);
        // With 3 staves and an instrument of 1, only the first enters the record; the other two
        // are no longer part of the instrument.
        if (static_cast<int>(i) < n)
            record.AddStaff(staff);
    }
    int slot = InstToSlot(kScoreIUList, run.back(), -1);
    // Adds what the run lacks: a run of 1 and an instrument of 2 add one staff below it. A run
    // that is long enough skips the loop.
    for (int i = static_cast<int>(run.size()); i < n; ++i) {
        const int16_t staff = AddOneStaff(slot, GetDefaultStaffSeparation());
        if (staff == 0)
            break;
        slot = InstToSlot(kScoreIUList, staff, -1);
        StaffSpec spec(staff);
        spec.ApplyInstrument(instrumentId, staff, i, false);
        spec.Save(staff);
        record.AddStaff(staff);
        run.push_back(staff);
    }
    // A former record is written over under its own number; for a one-staff instrument it is
    // deleted.
    if (n > 1)
        record.Save(oldRecord != 0 ? oldRecord : GetFreeMultiStaffInstGroupNumber());
    else if (oldRecord != 0)
        DeleteMultiStaffInstGroup(oldRecord);
    // Up to here mustRebuild means that the number of staves changed or plain staves were taken
    // in. For a run that began as plain staves this skips the routes and restores the groups over
    // all staves.
    if (!genericRun || !mustRebuild) {
        // The instrument's staves play through one route with its default sound, from measure 1 and at each of
        // their instrument changes.
        std::vector<int16_t> measures{1};
        // Each measure is wanted once: changes at 5 and 9 on one staff and at 5 on another give 1,
        // 5 and 9.
        for (const std::vector<int16_t>& atChanges : changes)
            for (const int16_t measure : atChanges)
                if (std::find(measures.begin(), measures.end(), measure) == measures.end())
                    measures.push_back(measure);
        // The smaller of the two covers both cases: 3 staves for an instrument of 1 play only the
        // first, and a run that stayed short because no staff could be added ends at its last
        // staff.
        const size_t played = static_cast<size_t>(std::min<int>(n, static_cast<int>(run.size())));
        if (played > 0)
            AssignRoutesForStaves(run.front(), run[played - 1], measures, true, true);
        RestoreGroupsForParts(captured, run.front(), run.back());
    } else {
        RestoreGroupsForParts(captured, kAllStavesFirst, kAllStavesLast);
    }
    // Set only now, since the test above must not see it for every instrument of several staves.
    if (n > 1)
        mustRebuild = true;
    RedrawAndRelayout();
    EndEditTransaction(false, true);
    if (rebuild)
        *rebuild = mustRebuild;
    return true;
}

bool ScoreManagerInstrumentsController::SetInstrument(ScoreManagerTreeNode* node, int32_t instrumentId) {
    if (!node)
        return false;
    bool rebuild = false;
    if (!ChangeInstrument(instrumentId, RowStaves(node), &rebuild))
        return false;
    if (!view)
        return true;
    // A rebuild makes the rows anew, so the row passed in is not used after it; otherwise it is
    // updated in place.
    if (rebuild || !node) {
        view->Rebuild(0, true);
    } else {
        // In a part with its own staff styles ChangeInstrument reports success without changing
        // anything, so the row must keep its old instrument.
        if (!IsCurrentPartStaffStylesUnlinked())
            node->instrument = GetInstrumentDatabase()->GetInstrument(instrumentId);
        view->RefreshTable();
        view->OnSelectionChanged(false);
    }
    view->RefreshNames();
    UpdateScoreViews(kRedrawHint);
    return true;
}

void ScoreManagerInstrumentsController::AfterInstrumentChanged() {
    // Once the rows no longer follow the chosen order, the choice falls back to none. If it is
    // none already, SetScoreOrder sees the same value and does nothing.
    if (GetCurrentPartId() == SCORE_PART_ID && !IsCurrentScoreOrderApplied())
        SetScoreOrder(-1, true);
    if (view)
        view->SelectScoreOrderEntry();
    UpdateScoreViews(kRedrawHint);
}

// The rows are already in their new order when this is called; the score's staves and groups are
// brought into line with them.
void ScoreManagerInstrumentsController::MoveNodes(bool instrumentMoved, const ScoreManagerTreeNode* target) {
    {
        const ScoreManagerUpdateSuspender suspender(false);
        StartEditTransaction(LibraryString::MoveInstrumentCaption);
        SCVLIST<SVPartNodeGroup> groups;
        // Both are read before Regroup, which needs the earlier groups, while KeepStaffDistances
        // needs the earlier positions.
        CollectAutomaticGroups(groups);
        const IULIST before(kScoreIUList);
        // Without a target the list is empty and all staves are regrouped, as ApplyScoreOrder asks
        // for.
        const std::deque<int16_t> staves = RowStaves(InstrumentRowOf(target));
        Regroup(before, groups, staves.empty() ? kAllStavesFirst : staves.front(),
                staves.empty() ? kAllStavesLast : staves.back(), true, false);
        // Has to follow Regroup, because it compares the new staff order with the old one.
        KeepStaffDistances(before);
        RedrawAndRelayout();
        // ApplyScoreOrder passes false here, so that applying an order does not clear the choice
        // it came from. With -1 there is no order to apply, so the call does not lead back into
        // this method.
        if (instrumentMoved && GetCurrentPartId() == SCORE_PART_ID && !IsCurrentScoreOrderApplied()) {
            SetScoreOrder(-1, true);
            if (view)
                view->SelectScoreOrderEntry();
        }
        EndEditTransaction(false, true);
    }
    if (view)
        view->Rebuild(0, true);
}

bool ScoreManagerInstrumentsController::DeleteNode(const ScoreManagerTreeNode* node) {
    if (!node)
        return false;
    // Such a row has no staves to delete; only the change of instrument is taken back.
    if (node->GetKind() == ScoreManagerTreeNode::Kind::InstrumentChange)
        return DeleteInstrumentChange(node->GetStaffStyleID(), node->GetStaffID(true), node->GetStartMeasure());
    const std::deque<int16_t> staves = node->GetStaffList();
    if (staves.empty())
        return false;
    {
        const ScoreManagerUpdateSuspender suspender(false);
        StartEditTransaction(LibraryString::DeleteStavesCaption);
        std::vector<GroupsForPart> parts;
        CaptureGroupsForParts(parts, staves, false);
        uint16_t entered = GetCurrentPartId();
        // A set, because a part may show several of the deleted staves but is to be tested for
        // emptiness once.
        std::set<uint16_t> showing;
        for (const int16_t staff : staves) {
            // Out of every linked part that shows it, then out of the score with its music and records.
            ForEachPart(
                [staff, &showing](uint16_t part) {
                    // Looked up in the part being visited; 0 means that the part does not show the
                    // staff.
                    if (const int slot = InstToSlot(kScoreIUList, staff, -1); slot != 0) {
                        RemoveStaffFromLists(staff, kScoreIUList, slot, false, true);
                        showing.insert(part);
                    }
                    return true;
                },
                true);
            SetCurrentPart(SCORE_PART_ID, false);
            // The slot is looked up anew for each staff, because deletions move the later ones up:
            // of staves in slots 3 and 4, the second is in slot 3 once the first is gone.
            if (const int slot = InstToSlot(kScoreIUList, staff, -1); slot != 0)
                DeleteStaff(kScoreIUList, slot, staff, false, true);
            // The staff also leaves its multi-staff record, so that the record does not name a
            // staff that is gone.
            if (const uint16_t group = FindMultiStaffInstGroupOfStaff(staff); group != 0) {
                MultiStaffInstGroup instrument;
                instrument.Load(group);
                instrument.RemoveStaff(staff);
                instrument.Save(group);
            }
        }
        // Back to the part the user was in, which was current when the groups were captured.
        SetCurrentPart(entered, false);
        RestoreGroupsForParts(parts, staves.front(), staves.back());
        // A linked part that showed only these staves goes with them.
        bool partDeleted = false;
        for (const uint16_t part : showing) {
            SetCurrentPart(part, false);
            // Counts what the part made current just above still shows.
            const bool empty = CountInstruments(kScoreIUList, -1) == 0;
            // The score is made current before the part is deleted, so that the part is not the
            // current one while it goes.
            SetCurrentPart(SCORE_PART_ID, false);
            if (!empty)
                continue;
            ClearPartData(part);
            SVPartDefinition::DeletePart(part);
            partDeleted = true;
            // The part the user was in no longer exists, so the edit ends in the score.
            if (part == entered)
                entered = SCORE_PART_ID;
        }
        // With the last linked part gone, what only parts showed shows nowhere.
        if (partDeleted && CountParts() == 0)
            RemovePartOnlyExpressions();
        SetCurrentPart(entered, false);
        RedrawAndRelayout();
        EndEditTransaction(false, true);
    }
    // Follows the block, so the updates are no longer suspended and the transaction is closed when
    // the model and the list are rebuilt.
    GetInstrumentPlaybackModel().Rebuild(true);
    if (view)
        view->Rebuild(0, true);
    return true;
}

bool ScoreManagerInstrumentsController::SetStaffNameFromView(ScoreManagerTreeNode* node, bool full) {
    if (!view || !node)
        return false;
    const std::u16string text = view->GetNameText(full);
    const int caption = full ? LibraryString::StaffFullNameCaption : LibraryString::StaffAbbreviatedNameCaption;
    const RowRecord record = RecordOf(node);
    bool changed = false;
    // A staff or a change row holds its own name; an instrument row without a single staff is
    // named through its group.
    if (record.style != 0 || record.staff != 0) {
        changed = EditRecord(node, caption, [&](StaffSpecData& spec) {
            return RenameBlock(full ? spec.fullName : spec.abbrvName, text, !full, false);
        });
    } else if (node->GetKind() == ScoreManagerTreeNode::Kind::Instrument) {
        auto& instrumentNode = static_cast<ScoreManagerInstrumentNode&>(*node);
        StartEditTransaction(caption);
        GroupSpec group;
        // A row without a group that can be loaded gets one now. This happens inside the
        // transaction, so cancelling also takes the new group back when the name turns out
        // unchanged.
        if (instrumentNode.groupID < 1 || !group.Load(instrumentNode.groupID, kScoreIUList))
            group.Load(instrumentNode.CreateGroup(), kScoreIUList);
        // The order matters: the group is saved only after its name block was really replaced.
        changed = instrumentNode.groupID > 0 &&
                  RenameBlock(full ? group.fullNameID : group.abrvNameID, text, !full, true) &&
                  group.Save(instrumentNode.groupID, kScoreIUList);
        if (changed) {
            RedrawAndRelayout();
            EndEditTransaction(false, true);
        } else {
            CancelEditTransaction();
        }
    }
    if (changed)
        view->OnSelectionChanged(true);
    return changed;
}

bool ScoreManagerInstrumentsController::SetStaffTransposition(const ScoreManagerTreeNode* node, int entry) {
    uint16_t word = 0;
    if (!TranspositionFromListEntry(entry, word))
        return false;
    const bool changed = EditRecord(node, LibraryString::StaffTranspositionCaption, [&](StaffSpecData& spec) {
        // A preset that asks for the transposition clef gives the staff the treble clef as that clef.
        int16_t clef = spec.clefs[1];
        // May alter both the word and the clef, so the comparison has to come after it. If both
        // then match the record, the edit is cancelled.
        MakeDiatonicTransposition(entry, word, clef);
        if (spec.transposition == word && spec.clefs[1] == clef)
            return false;
        spec.transposition = word;
        spec.clefs[1] = static_cast<uint8_t>(clef);
        return true;
    });
    if (changed && view)
        view->OnSelectionChanged(false);
    return changed;
}

bool ScoreManagerInstrumentsController::SetStaffClef(const ScoreManagerTreeNode* node, int clef) {
    if (clef < 0 || clef >= kClefCount)
        return false;
    // A staff's measures that showed its first clef take the new one; a staff style has no measures of its own.
    const RowRecord record = RecordOf(node);
    const bool changed = EditRecord(node, LibraryString::StaffClefCaption, [&](StaffSpecData& spec) {
        if (spec.clefs[0] == clef)
            return false;
        // Kept before it is overwritten, because the measures that follow are found by the old
        // clef.
        const int16_t oldClef = spec.clefs[0];
        spec.clefs[0] = static_cast<uint8_t>(clef);
        if (record.style == 0)
            FollowStartingClefChange(record.staff, oldClef, static_cast<int16_t>(clef));
        return true;
    });
    if (changed && view)
        view->RefreshTable();
    return changed;
}

namespace {

// The name-numbering words of the staves changed as one edit; false, with nothing kept, when none changed.
template <class Change> bool EditNumbering(const std::deque<int16_t>& staves, Change change) {
    if (staves.empty())
        return false;
    StartEditTransaction(LibraryString::NumberStaffNamesCaption);
    bool changed = false;
    for (const int16_t staff : staves) {
        StaffSpec spec(staff);
        // Unsigned, so that the callers can set and clear bits in it; it is cast back when stored.
        const auto word = static_cast<uint16_t>(spec.autoNum);
        const uint16_t next = change(word);
        if (next == word)
            continue;
        spec.autoNum = static_cast<int16_t>(next);
        // The save stands first so that it runs for every changed staff. The other way round, it
        // would be skipped once one staff had been saved.
        changed = spec.Save(staff) || changed;
    }
    if (!changed) {
        CancelEditTransaction();
        return false;
    }
    RedrawAndRelayout();
    EndEditTransaction(false, true);
    return true;
}

} // namespace

bool ScoreManagerInstrumentsController::ApplyGroupOption(const ScoreManagerTreeNode* node, bool numbered) {
    const bool changed = EditNumbering(RowStaves(InstrumentRowOf(node)), [numbered](uint16_t word) {
        // Only the On bit changes. The style bits stay, so numbering switched off and on again
        // comes back in the same style.
        return static_cast<uint16_t>(numbered ? word | AutoNumberStyle::On : word & ~AutoNumberStyle::On);
    });
    if (changed && view)
        view->RefreshNames();
    return changed;
}

bool ScoreManagerInstrumentsController::SetNumberingStyle(const ScoreManagerTreeNode* node, int style) {
    constexpr int kStyles = 5;
    if (style < 0 || style >= kStyles)
        return false;
    return EditNumbering(RowStaves(InstrumentRowOf(node)), [style](uint16_t word) {
        // The reverse of ApplyGroupOption: the On bit is kept and the rest replaced, so a style
        // can be chosen while numbering is off without switching it on.
        return static_cast<uint16_t>((word & AutoNumberStyle::On) | static_cast<uint16_t>(style));
    });
}

int ScoreManagerInstrumentsController::GetScoreOrderChoice() {
    // An index into the database's score orders; a negative value means that none is chosen.
    return GetDocOptions().scoreOrderChoice;
}

bool ScoreManagerInstrumentsController::SetScoreOrder(int choice, bool apply) {
    if (choice == GetScoreOrderChoice())
        return false;
    const ScoreManagerUpdateSuspender suspender;
    StartEditTransaction(LibraryString::ScoreOrderCaption);
    // Stored before the order is applied, because ApplyCurrentScoreOrder reads the choice back
    // from the options.
    GetDocOptions().scoreOrderChoice = static_cast<int16_t>(choice);
    SaveDocumentOptions();
    if (apply)
        ApplyCurrentScoreOrder(false);
    EndEditTransaction(false, true);
    return true;
}

// Returns whether the rows are, or would be, moved. Without apply nothing is touched, which lets
// ApplyScoreOrder use it as a test.
bool ScoreManagerInstrumentsController::SortRowsByScoreOrder(int order, bool apply) {
    const std::vector<ScoreOrder*> orders = GetInstrumentDatabase()->GetAllScoreOrders();
    if (!view || !view->Root() || order < 0 || order >= static_cast<int>(orders.size()))
        return false;
    const ScoreOrder& chosen = *orders[static_cast<size_t>(order)];
    ScoreManagerTreeNode& root = *view->Root();
    std::vector<std::pair<int, ScoreManagerTreeNode*>> rows;
    // A row without an instrument gets a place past the listed ones: with 40 instruments in the
    // order it gets 41.
    for (ScoreManagerTreeNode* node : root.children)
        rows.emplace_back(node->instrument ? chosen.GetInstrumentPosition(node->instrument->instrumentId)
                                           : static_cast<int>(chosen.instrumentIds.size()) + 1,
                          node);
    // Stable, so that rows with the same position keep their present order. Otherwise rows that
    // already follow the order could be reported as moved.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    bool moved = false;
    for (size_t i = 0; i < rows.size(); ++i)
        moved = moved || rows[i].second != root.children[i];
    if (!apply || !moved)
        return moved;
    root.children.clear();
    for (const auto& row : rows)
        root.children.push_back(row.second);
    // The children have new places, so their numbers have to be set again.
    root.RenumberChildren();
    return true;
}

bool ScoreManagerInstrumentsController::ApplyScoreOrder(int order, bool checkOnly) {
    // The order counts as applied when sorting would move nothing. This needs the list; without a
    // view the answer is false.
    if (checkOnly)
        return view && view->Root() && !SortRowsByScoreOrder(order, false);
    if (!SortRowsByScoreOrder(order, true))
        return false;
    view->RefreshTable();
    // The rows are sorted by now, and this carries their order over to the score's staves, for all
    // of them and without clearing the choice.
    MoveNodes(false, nullptr);
    return true;
}

void ScoreManagerInstrumentsController::ApplyCurrentScoreOrder(bool) {
    if (GetScoreOrderChoice() >= 0)
        ApplyScoreOrder(GetScoreOrderChoice(), false);
}

bool ScoreManagerInstrumentsController::IsCurrentScoreOrderApplied() {
    return GetScoreOrderChoice() >= 0 && ApplyScoreOrder(GetScoreOrderChoice(), true);
}

void ScoreManagerInstrumentsController::ReassignPlaybackSounds(bool) {
    const IULIST list(kScoreIUList);
    // The walk ends at the first slot that gives staff 0.
    for (int slot = 1;; ++slot) {
        INSTUSED entry;
        const int16_t staff = list.GetEntry(slot, -1, &entry);
        if (staff == 0)
            break;
        if (entry.IsSpecialStaff())
            continue;
        const SVInstrumentData* instrument = GetInstrumentDatabase()->FindInstrumentByUuid(StaffSpec(staff).instUuid);
        // The last argument asks for no new route. A staff whose instrument is not in the database
        // keeps what it has.
        if (instrument)
            BindStaffToInstrumentSound(staff, false, instrument->instrumentId, false);
    }
}

int PopupIndexToValueA(int entry) {
    // 2 and 3 stand for themselves; any other entry, 0 and negative ones included, gives 1.
    return entry == 2 || entry == 3 ? entry : 1;
}

int PopupIndexToValueB(int entry) {
    // Not a plain shift by one, since the middle entries change places: 2, 3, 4 and 5 give 1, 3, 2
    // and 4, and anything else 0.
    switch (entry) {
    case 2:
        return 1;
    case 3:
        return 3;
    case 4:
        return 2;
    case 5:
        return 4;
    default:
        return 0;
    }
}

void AssignRoutesForStaves(int16_t first, int16_t last, const std::vector<int16_t>& measures, bool notify,
                           bool checkShared) {
    const IULIST list(kScoreIUList);
    int from = list.FindStaff(first, -1), to = list.FindStaff(last, -1);
    if (from == 0 || to == 0)
        return;
    // The two staves may come in either order.
    if (from > to)
        std::swap(from, to);
    for (const int16_t measure : measures) {
        // Reset for each measure, so that a change of instrument gets its own route and does not
        // take over the one from an earlier measure.
        int16_t route = -1;
        uint16_t record = 0;
        for (int slot = from; slot <= to; ++slot) {
            const int16_t staff = list.GetEntry(slot, -1);
            if (staff == 0)
                continue;
            // An instrument change in effect at the measure takes the route, else the staff itself.
            const int16_t style = GetInstrumentStyleAt(staff, measure);
            // Holds either a style's id or a staff number; the flag passed along with it tells
            // which.
            const auto target = static_cast<uint16_t>(style != 0 ? style : staff);
            const uint16_t group = FindMultiStaffInstGroupOfStaff(staff);
            // A staff shares the route of the one before only when both are in the same record:
            // records 7, 7, none, none bind, share, bind and bind. After a failed binding the
            // route is negative, so the next staff tries for itself.
            if (route < 0 || group == 0 || group != record) {
                const bool newRoute = !(checkShared && IsRouteShared(target, style != 0));
                // Read at the measure, so that it is the instrument in effect there and not the
                // one the staff starts with.
                const int32_t instrument = GetStaffInstrumentID(StaffSpec(staff, MeasPoint{measure, 0}));
                route = BindStaffToInstrumentSound(static_cast<int16_t>(target), style != 0, instrument, newRoute);
                record = group;
            } else {
                CreatePlaySpecWithRoute(target, style != 0, route);
            }
        }
    }
    // Once, after all routes are set.
    if (notify)
        NotifyPlaybackChanged(false);
}

int32_t GetStaffInstrumentID(const StaffSpecData& spec) {
    const SVInstrumentData* instrument = GetInstrumentDatabase()->FindInstrumentByUuid(spec.instUuid);
    // The result is -1 for an instrument that is not in the database.
    return instrument ? instrument->instrumentId : -1;
}

// Gives a sound to those routes of one staff or style that have none. The done list is shared by
// the calls of one walk, so a route used by several staves is handled once.
void AssignInstrumentSounds(int16_t staffOrStyle, bool isStyle, bool useSoundmaps, std::vector<int16_t>& done) {
    InstrumentDatabase& database = *GetInstrumentDatabase();
    const int32_t id =
        isStyle ? GetStaffInstrumentID(StaffStyle(staffOrStyle).spec) : GetStaffInstrumentID(StaffSpec(staffOrStyle));
    SVInstrumentData* instrument = database.GetInstrument(id);
    if (!instrument)
        return;
    const SV_PlaySpec spec = SV_PlaySpec::LoadOrDefault(static_cast<uint16_t>(staffOrStyle), isStyle);
    for (int entry = 0; entry < PlaySpecEntry::kCount; ++entry) {
        const int16_t route = spec.GetRoute(entry);
        if (route < 0 || !RouteExists(route) || std::find(done.begin(), done.end(), route) != done.end())
            continue;
        PlaybackRoute record = LoadRoute(route);
        // A route counts as having a sound as soon as one byte of its id is not zero; such a route
        // keeps its sound.
        const bool hasSound =
            std::any_of(std::begin(record.soundId), std::end(record.soundId), [](uint8_t b) { return b != 0; });
        if (!hasSound && useSoundmaps) {
            if (const SVSound* sound =
                    database.GetSoundForInstrument(instrument, database.FindDefaultSoundmap(false), false))
                std::memcpy(record.soundId, sound->uuid.data(), sizeof record.soundId);
        } else if (!hasSound) {
            // With 16 channels to a slot, for example, channel 35 gives port 2. A negative channel
            // is caught first, because dividing -1 would round to 0 and look like the first port.
            const auto port = static_cast<int16_t>(record.channel < 0 ? -1 : record.channel / kChannelsPerSlot);
            if (const auto handler = CreateRouteHandlerForInstrument(id, port, false))
                record.patch = handler->GetOutputPair(std::max<int>(port, 0));
        }
        SaveRoute(route, record);
        done.push_back(route);
    }
}

void ScoreManagerInstrumentsController::RebuildPlaybackSlots(bool useSoundmaps) {
    // The style walk's mode that only steps, stopping at every style.
    constexpr int kStepThroughStyles = 2;
    {
        const ScoreManagerUpdateSuspender suspender(false);
        NotifyPlaybackChanged(false);
        std::vector<int16_t> done;
        const uint16_t previous = GetCurrentPartId();
        // The score is made current for the staff walk, since a part may show only some of the
        // staves.
        if (previous != SCORE_PART_ID)
            SetCurrentPart(SCORE_PART_ID, false);
        const IULIST list(kScoreIUList);
        for (int slot = 1;; ++slot) {
            INSTUSED entry;
            const int16_t staff = list.GetEntry(slot, -1, &entry);
            if (staff == 0)
                break;
            if (!entry.IsSpecialStaff())
                AssignInstrumentSounds(staff, false, useSoundmaps, done);
        }
        if (previous != SCORE_PART_ID)
            SetCurrentPart(previous, false);
        StaffStyle style;
        // LoadNext moves the id on by itself, so the loop has no step of its own. The styles share
        // the done list with the staves, and a route already handled is skipped.
        for (int16_t id = 0; style.LoadNext(id, kStepThroughStyles);)
            AssignInstrumentSounds(id, true, useSoundmaps, done);
    }
    // Runs after the block, when updates are no longer suspended and the routes have their sounds.
    RefreshPlaybackModelAndMixer(true);
    if (view) {
        view->Rebuild(0, true);
        view->OnColumnModeChanged();
    }
}
