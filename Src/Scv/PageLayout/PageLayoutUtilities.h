#pragma once
// Staff-system optimisation: which staves a staff system may leave out of its instrument-use list because they are
// empty over the system's measures, under the optimisation rules of the staff groups (a group's staves one by one,
// only all together, or never), and the staves put back into systems when they are no longer empty or may no
// longer be hidden.

#include "Mensor/Util/ScvList.h"

#include <cstdint>

class StaffSystemInfo;

// A system number past every system of the score.
inline constexpr int16_t kLastSystem = 0x7FFF;

// A slot of a system's list that optimisation may remove, bound to a staff group when the group goes only whole.
struct DeleteSlot {
    int16_t slot = 0;
    int16_t groupID = 0;
};
static_assert(sizeof(DeleteSlot) == 4);

// A staff group of the score's list with its staves' slots in a system's list and its optimisation kind.
struct GroupTrack {
    int16_t group = 0;
    int16_t firstSlot = 0, lastSlot = 0;
    int16_t kind = 0;
    int16_t reserved = 0;
};
static_assert(sizeof(GroupTrack) == 10);

// Optimisation kinds of a staff group.
namespace OptimisationKind {
inline constexpr int16_t OneByOne = 0;
inline constexpr int16_t AllTogether = 1;
inline constexpr int16_t Never = 2;
} // namespace OptimisationKind

inline constexpr int16_t kAllSlots = 0x7FFF;

// No measure of the range has a chord symbol on the staff and no layer of it holds a note.
bool IsStaffEmpty(int16_t staff, int16_t firstMeasure, int16_t lastMeasure);
// The staff (with its staff styles over the range) may never be hidden.
bool StaffExemptFromHiding(int16_t staff, int16_t firstMeasure, int16_t lastMeasure);
// The staff is hidden (its hide mode, with its staff styles) over the whole range.
bool StaffHiddenThroughout(int16_t firstMeasure, int16_t staff, int16_t lastMeasure);

// The groups of the score's list that cover the range and are optimised otherwise than one by one.
void BuildOptGroupList(uint16_t systemList, int16_t firstMeasure, int16_t lastMeasure, SCVLIST<GroupTrack>& groups);
// The candidates of the list's first count slots, from the last up: empty staves not exempt whose place in the
// score's list lies in the slot range; sorted by slot.
void BuildHiddenStaffList(int count, SCVLIST<DeleteSlot>& slots, uint16_t list, int16_t firstMeasure,
                          int16_t lastMeasure, int16_t firstSlot, int16_t lastSlot);
// The groups' kinds applied: a group that goes only whole keeps its staves unless all of them are candidates (then
// they carry its number); a group that never goes keeps them.
void ProcessOptGroupList(SCVLIST<DeleteSlot>& slots, const SCVLIST<GroupTrack>& groups);
// A system keeps at least one staff: while every staff is a candidate the first goes off the list, with the rest of
// its group.
void ProcessOptStaffList(int count, SCVLIST<DeleteSlot>& slots);

// The empty staves of the system's list removed, the staves below moving up into their room; true when a staff was
// removed.
bool OptimizeSystem(uint16_t list, int16_t firstMeasure, int16_t lastMeasure, int16_t firstSlot, int16_t lastSlot);
// Every existing system of the range (last 0: to the end) optimised over its measures; true when any changed.
bool OptimizeSystems(int16_t firstSystem, int16_t lastSystem, int16_t firstSlot, int16_t lastSlot);
// The staves of the score's list that the systems of the range left out put back where they must show (with force,
// every one that is not hidden throughout the system); true when any came back.
bool RestoreStaves(int16_t firstSystem, int16_t lastSystem, bool force, int16_t firstSlot, int16_t lastSlot);
// The measures a system spans: its first through the one before its end measure.
bool GetSystemMeasureSpan(int16_t system, int16_t& firstMeasure, int16_t& lastMeasure);

// While a system is laid out: the staves hidden throughout its measures leave its list (stored and in the system;
// the staves below move up, one staff always stays); true when any left.
bool DropHiddenStaves(StaffSystemInfo& system);
// While a system is laid out: the staves of the slot range that its list leaves out and that must show (with
// force, every one not hidden throughout it) come back, a group that goes only whole with all its staves; the
// number that came back.
int ShowStavesAgain(StaffSystemInfo& system, bool force, int16_t firstSlot, int16_t lastSlot);
