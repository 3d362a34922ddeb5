#pragma once
// The instrument-use lists (the staves of the score or of one staff system, from the top, with their distances)
// and the staff groups defined on such a list, held in memory and written back whole.

#include <cstdint>
#include <string>
#include <vector>

namespace pdk {

#pragma pack(push, 1)
struct TInstrRec {
    int16_t inst; // the staff
    uint8_t other1[6];
    int32_t separ; // distance from the system's top in MVPU, negative downwards
    uint8_t other2[12];
    uint8_t flag; // carried along; cleared by a load
};
struct GroupSpec {
    int16_t startInst;
    int16_t endInst;
    int16_t fullNameID;
    uint8_t other1[14];
    uint16_t flag; // byte 20
    int16_t abrvNameID;
    uint8_t other2[8];
};
#pragma pack(pop)
static_assert(sizeof(TInstrRec) == 25);
static_assert(sizeof(GroupSpec) == 32);

class CInstrList {
public:
    CInstrList() = default;
    explicit CInstrList(int32_t list) { Load(list); }
    void Load(int32_t list);
    void Save(int32_t list);
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    int32_t ListId() const { return list_; }
    int32_t IndexOf(int16_t staff) const;
    int16_t StaffAt(int32_t position) const;
    bool ContainsStaff(int16_t staff) const { return IndexOf(staff) > 0; }
    bool StaffInRange(const int16_t range[2], int16_t staff) const;
    bool ClipRangeToList(int16_t range[2], const CInstrList& reference) const;
    // Loads the list again when the host no longer has the entry of the staff (the last entry for a negative
    // staff); true when it did.
    bool ReloadIfEntryMissing(int16_t staff);
    // Makes a new staff and puts it at the position (0: above the top staff), like the staff above it when asked
    // (its staff settings, names kept, and the gap between the staves); the list is saved. False when no staff
    // could be made.
    bool InsertStaff(int32_t position, bool likeNeighbour, bool clearClef);
    // Takes the staff out of the list in memory; the staves below move up by its gap.
    void RemoveStaff(int16_t staff);
    // Puts an entry of the reference list below the staff (at the top for 0) in memory, its gaps the mean of
    // its gaps in the reference list and those of this list.
    void InsertEntryAfter(TInstrRec entry, int16_t afterStaff, const CInstrList& reference);
    TInstrRec& At(int32_t position) { return entries_[static_cast<size_t>(position - 1)]; }
    const TInstrRec& At(int32_t position) const { return entries_[static_cast<size_t>(position - 1)]; }
    std::vector<TInstrRec>& Entries() { return entries_; }

private:
    std::vector<TInstrRec> entries_;
    int32_t list_ = 0;
};

struct TGroupRec {
    int16_t id;
    bool deleted;
    GroupSpec spec;
    std::string name;
};

class CGroupList {
public:
    CGroupList() = default;
    CGroupList(int32_t list, bool defaultNames, bool skipSingle, bool libraryNames) {
        Load(list, defaultNames, skipSingle, libraryNames);
    }
    void Load(int32_t list, bool defaultNames, bool skipSingle, bool libraryNames);
    // Writes the groups under the list (nothing while clean); names are never written.
    void Save(int32_t list, const CGroupList* other, bool namesFlag);
    int32_t Count() const { return count_; }
    std::vector<TGroupRec>& Groups() { return groups_; }
    void SetDirty() { dirty_ = true; }
    int32_t ListId() const { return list_; }
    // Loads the groups and the instrument list again when the host's records no longer match them; true when it
    // did.
    bool Refresh(CInstrList& list);
    int32_t CountStartingAt(int16_t staff) const;
    int32_t FindNthStartingAt(int16_t staff, int32_t n) const;
    // The n-th group (from 1) that starts at the staff; n must be at most CountStartingAt(staff).
    TGroupRec& GetNthStartingAt(int16_t staff, int32_t n) {
        return groups_[static_cast<size_t>(FindNthStartingAt(staff, n) - 1)];
    }
    // The groups of the list as a staff leaves it (called while the list still holds the staff).
    void StaffRemoved(int16_t above, int16_t staff, int16_t below, const CInstrList& list);
    int32_t CountStaves(int32_t group, const CInstrList& list) const;

private:
    std::vector<TGroupRec> groups_;
    int32_t list_ = 0;
    int32_t count_ = 0;
    bool dirty_ = false;
    bool libraryNames_ = false;
};

} // namespace pdk
