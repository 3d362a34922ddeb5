#include "Scv/ScoreManager/ScoreManagerInstruments.h"

#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/MultiStaffInstGroup.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Edits/NewStaves.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Playback/RouteHandlers.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Bit 15 of the name-numbering word: the staff names are numbered, in the style of the other bits.
constexpr uint16_t kNumberedNames = 0x8000;
constexpr uint32_t kRedrawHint = 4096;

// A staff new in the score's list joins the own list of every staff system, below the staff that it follows in
// the score's list and as far below it, the staves under it moved down as far.
void AddStaffToSystemLists(int16_t staff) {
    const IULIST score(kScoreIUList);
    const int slot = score.FindStaff(staff, -1);
    if (slot == 0)
        return;
    const int16_t above = slot > 1 ? score.GetEntry(slot - 1, -1) : 0;
    const int32_t separation = slot > 1 ? score[slot - 1].separ - score[slot - 2].separ : 0;
    int16_t system = 0;
    while (StaffSystemSpec::StepNext(system)) {
        const auto id = static_cast<uint16_t>(system);
        if (!IUListExists(id))
            continue;
        IULIST list(id);
        if (list.FindStaff(staff, -1) != 0)
            continue;
        const int after = above ? list.FindStaff(above, -1) : 0;
        INSTUSED entry = score[slot - 1];
        entry.separ = after > 0 ? list[after - 1].separ + separation : (list.GetSize() > 0 ? list[0].separ : 0);
        for (int i = after; i < list.GetSize(); ++i)
            list[i].separ += separation;
        if (list.InsertAt(after, 1, &entry))
            list.SaveAll(id, true);
    }
}

void RedrawAndRelayout() {
    UpdateLayoutFromPage(GetPageDrawOptions(), 0, LayoutUpdateRange());
    UpdateScoreViews(kRedrawHint);
}

// Edits of one staff of a node inside one edit transaction; false, with the transaction cancelled, when nothing
// changed.
template <class Change> bool EditStaff(const ScoreManagerTreeNode* node, int caption, Change change) {
    const int16_t staff = node ? node->GetStaffID() : 0;
    if (staff == 0)
        return false;
    StartEditTransaction(caption, false, 0, nullptr, nullptr);
    StaffSpec spec(staff);
    if (!change(spec) || !spec.Save(staff)) {
        CancelEditTransaction();
        return false;
    }
    RedrawAndRelayout();
    EndEditTransaction(false, true);
    return true;
}

} // namespace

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
        PlaybackRoute record = LoadRoute(route);
        std::memcpy(record.soundId, sound->uuid.data(), sizeof record.soundId);
        SaveRoute(route, record);
    }
    return route;
}

void ScoreManagerInstrumentsController::InitView() {
    if (!view)
        return;
    view->Rebuild();
}

int16_t ScoreManagerInstrumentsController::AddInstrument(const AddInstrumentRequest& request) {
    SVInstrumentData* instrument = GetInstrumentDatabase()->GetInstrument(request.instrumentId);
    if (!instrument)
        return 0;
    int slot = 0;
    if (request.insertAfter)
        for (const int16_t staff : request.insertAfter->GetStaffList())
            slot = std::max(slot, InstToSlot(kScoreIUList, staff, -1));
    const int staves = instrument->GetClefCount();
    int numberStyle = 0;
    const bool numbered = instrument->GetNumberStyle(numberStyle);
    int16_t first = 0;
    int16_t route = -1;
    SCVLIST<int16_t> made;
    for (int index = 0; index < staves; ++index) {
        constexpr int16_t kNoPlayback = -2;
        const int16_t staff =
            AddNewStaves(1, kNoPlayback, GetDefaultStaffSeparation() - request.distanceAdjustment, slot, kScoreIUList);
        if (staff == 0)
            return 0;
        slot = InstToSlot(kScoreIUList, staff, -1);
        AddStaffToSystemLists(staff);
        StaffSpec spec(staff);
        spec.ApplyInstrument(request.instrumentId, staff, index, false);
        spec.autoNum = static_cast<int16_t>(numbered ? kNumberedNames | numberStyle : 0);
        if (!spec.Save(staff))
            return 0;
        made.Append(staff);
        // The staves of one instrument play through one route.
        if (request.notifyPlayback) {
            if (route < 0)
                route = BindStaffToInstrumentSound(staff, false, request.instrumentId, true);
            else
                CreatePlaySpecWithRoute(static_cast<uint16_t>(staff), false, route);
        }
        if (first == 0)
            first = staff;
    }
    if (staves > 1) {
        // The instrument's staves: one multi-staff instrument, named and braced by a group of their own.
        MultiStaffInstGroup multiStaff;
        for (int i = 0; i < made.GetSize(); ++i)
            multiStaff.AddStaff(made[i]);
        InstrumentRecord record;
        if (Subsystem<InstrumentServices>().GetInstrumentById(request.instrumentId, record)) {
            SVPartSpec plan;
            plan.AddInstrumentNode(record, made, false);
            multiStaff.staffGroupID = plan.GetNode(0).GetGroupDef(0).groupId;
        }
        multiStaff.Save(GetFreeMultiStaffInstGroupNumber());
    }
    if (request.update)
        RedrawAndRelayout();
    return first;
}

bool ScoreManagerInstrumentsController::SetStaffNameFromView(const ScoreManagerTreeNode* node, bool full) {
    if (!view)
        return false;
    const std::u16string text = view->GetNameText(full);
    const bool changed =
        EditStaff(node, full ? LibraryString::StaffFullNameCaption : LibraryString::StaffAbbreviatedNameCaption,
                  [&](StaffSpec& spec) {
                      int16_t& block = full ? spec.fullName : spec.abbrvName;
                      if (GetStaffNameText(node->GetStaffID(), !full) == text)
                          return false;
                      if (block == 0 && text.empty())
                          return false;
                      DeleteStaffNameBlock(block);
                      block = text.empty() ? 0 : CreateStaffNameBlock(text, !full);
                      return true;
                  });
    if (changed)
        view->Rebuild();
    return changed;
}

bool ScoreManagerInstrumentsController::SetStaffTransposition(const ScoreManagerTreeNode* node, int entry) {
    uint16_t word = 0;
    if (!TranspositionFromListEntry(entry, word))
        return false;
    const bool changed = EditStaff(node, LibraryString::StaffTranspositionCaption, [&](StaffSpec& spec) {
        if ((spec.transposition & 0x3FFF) == (word & 0x3FFF))
            return false;
        spec.transposition = word;
        return true;
    });
    if (changed && view)
        view->Rebuild();
    return changed;
}

bool ScoreManagerInstrumentsController::SetStaffClef(const ScoreManagerTreeNode* node, int clef) {
    constexpr int kClefCount = 18;
    if (clef < 0 || clef >= kClefCount)
        return false;
    const bool changed = EditStaff(node, LibraryString::StaffClefCaption, [&](StaffSpec& spec) {
        if (spec.clefs[0] == clef)
            return false;
        spec.clefs[0] = static_cast<uint8_t>(clef);
        return true;
    });
    if (changed && view)
        view->Rebuild();
    return changed;
}

bool ScoreManagerInstrumentsController::ApplyScoreOrder(int order) {
    const std::vector<ScoreOrder*> orders = GetInstrumentDatabase()->GetAllScoreOrders();
    if (order < 0 || order >= static_cast<int>(orders.size()))
        return false;
    const ScoreOrder& chosen = *orders[static_cast<size_t>(order)];
    auto root = BuildScoreManagerTree();
    std::vector<std::pair<int, std::vector<int16_t>>> instruments;
    for (const auto& node : root->children) {
        const SVInstrumentData* instrument =
            GetInstrumentDatabase()->FindInstrumentByUuid(StaffSpec(node->GetStaffID()).instUuid);
        instruments.emplace_back(instrument ? chosen.GetInstrumentPosition(instrument->instrumentId)
                                            : static_cast<int>(chosen.instrumentIds.size()) + 1,
                                 node->GetStaffList());
    }
    std::stable_sort(instruments.begin(), instruments.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const IULIST before(kScoreIUList);
    IULIST after(kScoreIUList);
    // The staves in their new order keep the distance each had to the staff above it.
    int slot = 0;
    for (const auto& [position, staves] : instruments)
        for (const int16_t staff : staves) {
            const int from = before.FindStaff(staff, -1);
            if (from == 0)
                continue;
            INSTUSED entry = before[from - 1];
            const int32_t gap = from > 1 ? before[from - 2].separ - entry.separ : -GetDefaultStaffSeparation();
            entry.separ = slot == 0 ? before[0].separ : after[slot - 1].separ - gap;
            after[slot++] = entry;
        }
    // Special staves, which are no instruments, keep the order as it is.
    if (slot != before.GetSize())
        return false;
    bool moved = false;
    for (int i = 0; i < slot; ++i)
        moved = moved || after[i].inst != before[i].inst;
    if (!moved)
        return false;
    StartEditTransaction(LibraryString::ScoreOrderCaption, false, 0, nullptr, nullptr);
    after.SaveAll(kScoreIUList, true);
    ReorderIUListsLikeScore(true);
    RedrawAndRelayout();
    EndEditTransaction(false, true);
    if (view)
        view->Rebuild();
    return true;
}

void ScoreManagerInstrumentsController::ReassignPlaybackSounds(bool) {
    const IULIST list(kScoreIUList);
    for (int slot = 1;; ++slot) {
        INSTUSED entry;
        const int16_t staff = list.GetEntry(slot, -1, &entry);
        if (staff == 0)
            break;
        if (entry.IsSpecialStaff())
            continue;
        const SVInstrumentData* instrument = GetInstrumentDatabase()->FindInstrumentByUuid(StaffSpec(staff).instUuid);
        if (instrument)
            BindStaffToInstrumentSound(staff, false, instrument->instrumentId, false);
    }
}
