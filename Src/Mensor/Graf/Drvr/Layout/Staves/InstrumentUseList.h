#pragma once
// Instrument-use lists (Others InstrumentUseList, cmper = list id): the staves a view or a staff system shows, top
// to bottom, with each staff's distance from the top in MVPU. List 0 is the score's; the special lists
// 65400-65408 hold a placeholder line and the special staves and are partnered with list 0 and 65500-65507.

#include "Mensor/Util/Durations.h"
#include "Mensor/Util/ScvList.h"

#include <climits>
#include <cstdint>

constexpr uint16_t kScoreIUList = 0;
constexpr uint16_t kFirstSpecialIUList = 65400;
constexpr uint16_t kLastSpecialIUList = 65408;
constexpr uint16_t kFirstExtraIUList = 65500;
constexpr uint16_t kLastExtraIUList = 65507;
// A list made for one run over some staves (a play of one staff, a copy of a region's staves) and deleted after it.
constexpr uint16_t kScratchIUList = 65529;
constexpr int16_t kPlaceholderStaff = 0x7FFF;
constexpr int kIUEntryIncis = 2;
// Appends instead of writing at an index.
constexpr int kIUAppend = 0x8000;

enum IUKind : int16_t { kIUPlainStaff = 0, kIUSpecialStaff = 1 };

#pragma pack(push, 1)
struct INSTUSED {
    int16_t inst = 0;
    int16_t kind = kIUPlainStaff;
    int16_t word4 = 0;
    int16_t word6 = 0;
    int32_t separ = 0;
    int16_t startMeas = 1;
    int32_t startMdur = 0;
    int16_t endMeas = 0x7FFF;
    int32_t endMdur = kEndOfMeasure;

    INSTUSED() = default;
    INSTUSED(uint16_t list, int index) { Load(list, index); }

    // Entry index of the list; the new-entry value and false when it is not stored whole.
    bool Load(uint16_t list, int index, int* count = nullptr);
    // Writes entry index (or appends, index | kIUAppend), normalised in a special list; with mirror, list 0 and
    // 65400 follow each other.
    bool Save(uint16_t list, int index, bool mirror) const;
    bool IsSpecialStaff() const { return kind == kIUSpecialStaff; }
    // Only plain and special kinds are changed.
    void SetKind(int16_t k) {
        if (kind == kIUPlainStaff || kind == kIUSpecialStaff)
            kind = k;
    }
    friend bool operator==(const INSTUSED& a, const INSTUSED& b);
};
#pragma pack(pop)
static_assert(sizeof(INSTUSED) == 24);

bool IsSpecialIUList(uint16_t list);
// The list paired with a list: 0 <-> 65400, 65500 + n <-> 65401 + n; every other list is its own partner.
uint16_t GetIUListPartner(uint16_t list);
// The distance of entry index in a special list.
int32_t SpecialListDistance(int index);

bool DeleteIUEntry(uint16_t list, int index, bool mirror);
bool IUListExists(uint16_t list);
// Deleting list 0 deletes 65400 too, and the reverse.
bool DeleteIUList(uint16_t list);
// Replaces list to (with its 0/65400 partner) by the entries of from, mirrored; with deleteSource, from goes.
void CopyIUList(uint16_t to, uint16_t from, bool deleteSource);
// CopyIUList keeping the source, and moving it.
void CopyIUListKeep(uint16_t to, uint16_t from);
void MoveIUList(uint16_t to, uint16_t from);
// Removes the staff in a slot (a plain staff of the special list 65400 from list 0); with closeGap, and always in
// the special lists, the staves below move up into its room. False when the slot's entry cannot be read.
bool RemoveIUSlot(uint16_t list, int slot, bool closeGap);
// The staff in a 1-based slot (0 when absent); kindFilter -1 takes any kind, 0 or 1 only that special-ness.
int16_t SlotToInst(uint16_t list, int slot, int kindFilter, INSTUSED* entry = nullptr);
int InstToSlot(uint16_t list, int16_t staff, int kindFilter, INSTUSED* entry = nullptr);
int CountInstruments(uint16_t list, int kindFilter);
int MapSlotToList(int slot, uint16_t fromList, uint16_t toList);
int GetFirstStaffSlot(uint16_t list);

// The distance a new staff gets below the one above it.
int32_t GetDefaultStaffSeparation();
void SetDefaultStaffSeparation(int32_t separation);
// The second staff-spacing option and the switch the staff-spacing adjustment of new documents consults.
int32_t GetSecondStaffSpacing();
void SetSecondStaffSpacing(int32_t spacing);
bool GetStaffSpacingSwitch();
void SetStaffSpacingSwitch(bool on);

// Steps to the next (previous) stored list id; -1 starts before the first. False at the end.
bool GetNextListId(int32_t& id);
bool GetPreviousListId(int32_t& id);
// Every stored list from first to last; withPartners deletes list 0 and 65400 together.
void DeleteIUListRange(uint16_t first, uint16_t last, bool withPartners);
// The special partner gets the list's entries after its placeholder.
void RebuildPartnerList(uint16_t list);
// Rewrites the distances of a special list from entry 1 on.
void ResetSpecialDistances(uint16_t list);
// Sorts every stored list from first to last (-1: all) by distance; whether one changed.
bool SortIUListsByDistance(int32_t first, int32_t last);
// Whether a system list orders its staves differently from list 0; with repair they are put in list 0's order.
bool ReorderIUListsLikeScore(bool repair);

class IULIST : public SCVLIST<INSTUSED> {
public:
    IULIST() = default;
    explicit IULIST(uint16_t list) { Load(list); }

    int Load(uint16_t list);
    bool Save() { return SaveAll(id, true); }
    bool SaveAll(uint16_t list, bool mirror);

    int16_t GetEntry(int slot, int kindFilter, INSTUSED* entry = nullptr) const;
    bool SetEntry(int slot, const INSTUSED& entry);
    int FindStaff(int16_t staff, int kindFilter, INSTUSED* entry = nullptr) const;
    int Count(int kindFilter) const;
    bool AppendStaff(const INSTUSED& entry);

    int32_t GetDistance(int slot) const;
    int32_t GetSeparation(int slot) const;
    void SetSeparation(int slot, int32_t separation);
    int32_t GetSeparationBelow(int slot) const;
    void SetDistanceClamped(int slot, int32_t distance);
    void ShiftDistances(int32_t delta, int first, int last);
    int32_t GetTopDistance() const;
    int32_t NormalizeDistances();
    bool SortByDistance();
    int16_t GetBottomStaff() const;
    // The lowest distance (at most 0); hidden staves and staves without a staff record count only with
    // includeHidden.
    int32_t GetBottomDistance(bool includeHidden) const;
    // The lowest bottom staff line (MVPU) of the staves at their distances, sized as in the staff system; hidden
    // staves and staves without a staff record count only with includeHidden. 0 for an empty list.
    int32_t GetLowestStaffBottom(int16_t system, bool includeHidden) const;
    // The room above slot a (slot 1: up to the top margin of the list's staff system, else unlimited) and below
    // slot b (unlimited below the last); a slot of 0 leaves its value as it is.
    void GetSpaceAboveAndBelow(int slotA, int slotB, int32_t* above, int32_t* below, bool useFirstMargin) const;
    // For the plain staves from slot 1 on, the instrument database's identifier of each staff's instrument (-1 when
    // it has none).
    void CollectInstrumentIds(SCVLIST<int32_t>& ids) const;
    // The first staff from the top at or below y; 0 when none.
    int16_t FindStaffAtDistance(int32_t y, int* isSpecial = nullptr) const;

    // Inserts at a slot in the stored list, its partner and memory; past the end it appends.
    bool InsertEntry(int slot, const INSTUSED& entry);
    // Adds a staff of list 0 to this system list at the slot (0: below the staves it has above it in list 0),
    // keeping list 0's separations; in memory only.
    bool AddStaffAsInScore(int16_t staff, int slot);
    // The slot in another list of the plain staff in this slot.
    int GetSlotInList(int slot, uint16_t other) const;
    // The slot here of the first staff above (below) the staff in the other list that this list holds.
    int FindPrecedingSlot(int16_t staff, uint16_t other) const;
    int FindFollowingSlot(int16_t staff, uint16_t other) const;

    friend bool operator==(const IULIST& a, const IULIST& b);

    uint16_t id = 0;
};
