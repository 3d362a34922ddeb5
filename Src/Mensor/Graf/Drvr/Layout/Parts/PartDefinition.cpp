/*
 * Stores linked part definitions as records keyed by part id and keeps the part order, the
 * staff-style link flag and the voicing state in step with them. The voiced flag is a cached
 * answer for the current part, worked out from the voicing records of the staves in its list. Code
 * that needs another part's data makes that part current, does its work and then restores the part
 * it entered with.
 */
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/EntryServices.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Platform/Win32/GlobalResets.h"

#include <cstring>

namespace {

constexpr int16_t kPartTag = OtherTag::PartDefinition;
constexpr int16_t kVoicingTag = OtherTag::PartVoicing;
constexpr uint16_t kLastPartId = 0xFFFF;

bool voicedPart = false;

void ResetVoicedPart() {
    voicedPart = false;
}
const GlobalReset voicedPartReset(ResetVoicedPart);

// Undo and redo tell the entries subsystem; the part's voiced flag follows.
void RegisterEntryServices() {
    struct Entries : EntryServices {
        void UpdatePartInstrumentUseFlag() override { RefreshVoicedPartFlag(); }
    };
    // Static because the registry is handed its address, which must stay valid after this function
    // returns.
    static Entries entries;
    RegisterSubsystem<EntryServices>(&entries);
}
const GlobalReset entriesRegistered(RegisterEntryServices, ResetRound::StartUp);

} // namespace

bool SVPartDefinition::LoadPartDefinition(uint16_t id) {
    PartDefinitionRecord read;
    if (!LoadOtherInci(kPartTag, id, 0, &read)) {
        // A failed read clears the record but leaves partId as it was, so check the result before
        // saving through the same object.
        std::memset(static_cast<void*>(&record), 0, sizeof record);
        return false;
    }
    record = read;
    partId = id;
    return true;
}

bool SVPartDefinition::SavePartDefinition(uint16_t id) {
    partId = id;
    return SaveOtherInci(kPartTag, id, 0, &record);
}

bool SVPartDefinition::PartExists(uint16_t id) {
    return OtherInciExists(kPartTag, id, 0);
}

// Writes the definition at once, unlike SetStaffStylesUnlinked, which changes the flag in memory
// and leaves saving to the caller.
void SVPartDefinition::SetLayoutUpdateFlag(bool on) {
    record.flags =
        static_cast<uint16_t>(on ? record.flags | PartFlag::NeedsLayout : record.flags & ~PartFlag::NeedsLayout);
    SavePartDefinition();
}

bool SVPartDefinition::CreateNewPart() {
    uint16_t id = GetFreeOtherCmper(kPartTag, 1, kLastPartId, true);
    // The search starts at 1, so 0 can only mean that no id is free; the score's id is not handed
    // out.
    if (id == 0)
        return false;
    record.flags |= PartFlag::NewPart;
    return SavePartDefinition(id);
}

void SVPartDefinition::DeletePart(uint16_t id) {
    if (id == SCORE_PART_ID)
        return;
    SVPartDefinition gone;
    // The order has to be read before the record is deleted, because the loop below closes the gap
    // it leaves. With orders 1, 2 and 3, deleting the part at 2 leaves 1 alone and moves 3 to 2.
    int16_t order = gone.LoadPartDefinition(id) ? gone.record.order : 0;
    if (OtherInciExists(kPartTag, id, 0))
        DeleteOtherIncis(kPartTag, id, 0, kInciToEnd);
    int32_t next = SCORE_PART_ID;
    while (GetNextPartID(next)) {
        SVPartDefinition other;
        if (other.LoadPartDefinition(static_cast<uint16_t>(next)) && other.record.order > order) {
            --other.record.order;
            other.SavePartDefinition();
        }
    }
}

void SVPartDefinition::DeleteAll() {
    // The score's definition shares the tag that is about to be wiped, so it is held in memory and
    // written back afterwards. If none could be read, an all-zero one is written.
    if (!LoadPartDefinition(SCORE_PART_ID))
        std::memset(static_cast<void*>(&record), 0, sizeof record);
    DeleteAllOthersOfTag(kPartTag);
    SavePartDefinition(SCORE_PART_ID);
}

bool GetNextPartID(int32_t& id) {
    // The counter is 32 bits wide so that it can pass 0xFFFF and end the loop; a 16-bit one would
    // wrap to 0. A negative id starts the walk at the score, and id keeps its value when nothing
    // follows.
    for (int32_t next = id < 0 ? 0 : id + 1; next <= kLastPartId; ++next) {
        if (next > GetMaxPartID())
            return false;
        if (SVPartDefinition::PartExists(static_cast<uint16_t>(next))) {
            id = next;
            return true;
        }
    }
    return false;
}

int CountParts() {
    int n = 0;
    // Starting from the score's id leaves the score out of the count.
    int32_t id = SCORE_PART_ID;
    while (GetNextPartID(id))
        ++n;
    return n;
}

int GetMaxPartID() {
    int16_t last = 0;
    // Record numbers come back signed, so part 40000 arrives as -25536 and the cast restores it. A
    // plain widening to int would end the walk in GetNextPartID too early.
    return GetLastOtherCmper(kPartTag, last) ? static_cast<uint16_t>(last) : 0;
}

bool PartVoicing::Load(int16_t s) {
    if (!LoadOtherInci(kVoicingTag, static_cast<uint16_t>(s), 0, &record)) {
        Clear();
        return false;
    }
    staff = s;
    return true;
}

bool PartVoicing::Save(int16_t s) {
    staff = s;
    return s != 0 && SaveOtherInci(kVoicingTag, static_cast<uint16_t>(s), 0, &record);
}

void RefreshVoicedPartFlag() {
    voicedPart = false;
    if (GetCurrentPartId() == SCORE_PART_ID)
        return;
    IULIST list(kScoreIUList);
    // Slots count from 1 while the list is indexed from 0. An instrument of 0 ends the list, and
    // the first staff with a defined voicing settles the answer.
    for (int slot = 1; slot <= list.GetSize() && list[slot - 1].inst != 0 && !voicedPart; ++slot) {
        PartVoicing voicing;
        voicedPart = voicing.Load(list[slot - 1].inst) && voicing.IsVoicingDefined();
    }
}

bool IsCurrentPartVoiced() {
    return voicedPart;
}

bool IsPartEntryLocked() {
    // Recomputes first, where IsCurrentPartVoiced returns whatever the last refresh left.
    RefreshVoicedPartFlag();
    return voicedPart;
}

void SVPartDefinition::SetStaffStylesUnlinked(bool on, int arg) {
    if (on) {
        record.flags |= PartFlag::OwnStaffStyles;
        UnlinkPartStaffStyles(arg);
    } else {
        record.flags &= static_cast<uint16_t>(~PartFlag::OwnStaffStyles);
        RelinkPartStaffStyles();
    }
}

bool IsCurrentPartStaffStylesUnlinked() {
    SVPartDefinition def;
    return GetCurrentPartId() != SCORE_PART_ID && def.LoadPartDefinition(GetCurrentPartId()) &&
           def.GetStaffStylesUnlinked();
}

namespace {

StaffStyleAssignList AssignmentsIn(uint16_t part, int16_t staff) {
    // The list is loaded for whichever part is current, so the switch surrounds the load. An early
    // return added in between would leave the wrong part current.
    uint16_t entered = GetCurrentPartId();
    SetCurrentPart(part, false);
    StaffStyleAssignList list;
    list.Load(staff);
    SetCurrentPart(entered, false);
    return list;
}

} // namespace

void MarkPartsWithOwnStaffStyles() {
    ForEachPart(
        [](uint16_t part) {
            IULIST staves(kScoreIUList);
            for (int i = 0; i < staves.GetSize() && staves[i].inst != 0; ++i) {
                int16_t staff = staves[i].inst;
                // Compares the part's assignments with the score's for the same staff. Equal
                // staves are passed over, and the first difference is enough to flag the whole
                // part, hence the break below.
                if (staff <= 0 || AssignmentsIn(part, staff) == AssignmentsIn(SCORE_PART_ID, staff))
                    continue;
                SVPartDefinition def;
                if (def.LoadPartDefinition(part)) {
                    def.record.flags |= PartFlag::OwnStaffStyles;
                    UnlinkPartStaffStyles(0);
                    def.SavePartDefinition();
                }
                break;
            }
            return true;
        },
        true);
}

void ClearStaffStylesFlagForStaves(const int16_t* staves, int count) {
    ForEachPart(
        [staves, count](uint16_t part) {
            bool held = false;
            for (int i = 0; i < count && !held; ++i)
                held = InstToSlot(kScoreIUList, staves[i], -1) != 0;
            SVPartDefinition def;
            if (held && def.LoadPartDefinition(part) && (def.record.flags & PartFlag::OwnStaffStyles)) {
                def.record.flags &= static_cast<uint16_t>(~PartFlag::OwnStaffStyles);
                RelinkPartStaffStyles();
                def.SavePartDefinition();
            }
            return true;
        },
        true);
}

void ClearPartData(uint16_t partId) {
    // The score must be turned away here, since everything below wipes whole tags and resets
    // measure layout.
    if (partId == SCORE_PART_ID)
        return;
    uint16_t entered = GetCurrentPartId();
    // The deletions and measure saves take no part id, so the part has to be current until the
    // last of them is done.
    SetCurrentPart(partId, false);
    for (int16_t tag : {DetailTag::SmartShapeCenter, DetailTag::StaffGroup, DetailTag::StaffSize})
        DeleteAllDetailsOfTag(tag);
    for (int16_t tag :
         {OtherTag::BeatChart, OtherTag::FrozenMeasures, OtherTag::FrozenSplit, OtherTag::InstrumentUseList,
          OtherTag::MultimeasureRest, OtherTag::PageSpec, OtherTag::StaffSystemSpec, OtherTag::StaffStyleAssign,
          OtherTag::ViewRecord, OtherTag::PartVoicing})
        DeleteAllOthersOfTag(tag);
    MSPEC spec;
    // Measures are numbered from 1 and the first one that fails to load ends the loop. Their
    // records are kept, with width, positioning, page break and extra spacing reset.
    for (int m = 1; spec.Load(m); ++m) {
        spec.measpace = kDefaultMeasureWidth;
        // The old positioning bits are cleared before the part's mode is set, so the two cannot
        // mix.
        spec.auxflag = static_cast<uint16_t>((spec.auxflag & ~MeasureAuxFlag::PositioningMode) |
                                             MeasureAuxFlag::PartPositioningMode);
        spec.newflag &= static_cast<uint16_t>(~MeasureNewFlag::NewPage);
        spec.frontSpaceExtra = spec.backSpaceExtra = 0;
        spec.Save(m);
    }
    SetCurrentPart(entered, false);
}
