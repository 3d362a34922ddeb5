#pragma once
// Multi-staff instrument groups (Others MultiStaffInstGroup, cmper = group number from 1): the up to three staves
// of an instrument written on several staves, the same in every part, and per part the staff group (bracket) of
// list 0 that belongs to it (Others MultiStaffGroupId).

#include "Mensor/Util/ScvList.h"

#include <cstdint>

inline constexpr int kMultiStaffSlots = 3;

class MultiStaffInstGroup {
public:
    void AddStaff(int16_t staff);
    void RemoveStaff(int16_t staff);
    bool ContainsStaff(int16_t staff) const;
    int CountStaves() const;
    bool IsEmpty() const { return CountStaves() == 0; }
    // The i-th staff of the filled slots, in slot order; 0 past them.
    int16_t GetStaff(int i) const;
    // The smallest and largest 1-based position of its staves in an instrument-use list; false when none is in it.
    bool GetSlotRange(uint16_t list, int& low, int& high) const;
    int GetFirstSlot() const;

    bool Load(uint16_t number);
    // An empty group is deleted in every part.
    void Save(uint16_t number) const;
    // The bracket of list 0 that lies inside the instrument (the named one of the largest span first); true when
    // staffGroupID changed.
    bool UpdateGroupID(bool bracesOnly);
    // The staff groups inside the instrument that lie in the measure range (crossing: that straddle one of its
    // ends; adjacent: that end just before it).
    void FindGroupsForMeasures(int16_t firstMeasure, int16_t lastMeasure, SCVLIST<short>& out, bool crossing,
                               bool adjacent) const;

    int16_t staffNum[kMultiStaffSlots] = {};
    int16_t staffGroupID = 0;
};

uint16_t GetFreeMultiStaffInstGroupNumber();
void DeleteMultiStaffInstGroupIDs(uint16_t number);
void DeleteMultiStaffInstGroup(uint16_t number);
bool NextMultiStaffInstGroupNumber(uint16_t& number);
bool PreviousMultiStaffInstGroupNumber(uint16_t& number);
// The current part's group id incident (its first word the staff group).
bool LoadMultiStaffInstGroupID(int16_t* words, uint16_t number);
bool SaveMultiStaffInstGroupID(const int16_t* words, uint16_t number);
uint16_t FindMultiStaffInstGroupOfStaff(int16_t staff);
uint16_t FindMultiStaffInstGroupByGroupID(int16_t staffGroup);
void UpdateMultiStaffInstGroupOfStaff(int16_t staff);
void UpdateAllMultiStaffInstGroups();

// Plug-in buffers of 12 bytes keyed by the group number: the three staves, the current part's staff group and a
// zero 32-bit word. size is the buffer's on the way in and 12 on the way out; a buffer of another size answers
// false and nothing is read or written. A null buffer loads as whether the group exists and saves nothing.
inline constexpr uint32_t kMultiStaffInstGroupEDataSize = 12;
bool LoadMultiStaffInstGroupEData(uint16_t key, void* buffer, uint32_t& size);
bool SaveMultiStaffInstGroupEData(uint16_t key, const void* buffer, uint32_t size);
bool CreateMultiStaffInstGroupEData(uint16_t& key, const void* buffer, uint32_t size);
void DeleteMultiStaffInstGroupEData(uint16_t key);
bool NextMultiStaffInstGroupEData(uint16_t& key, void* buffer, uint32_t& size);
bool PreviousMultiStaffInstGroupEData(uint16_t& key, void* buffer, uint32_t& size);
