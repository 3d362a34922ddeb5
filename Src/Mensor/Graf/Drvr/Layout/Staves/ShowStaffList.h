#pragma once
// Show-staff lists: the staves an item is shown on, in the score (list 1) and in the parts (list 2), each with a
// second list (3 and 4) that puts staves of the first in a second state; staves are named by number or by
// position (top, bottom, all). Kept per list kind in five Others tags: the name and the four lists.

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvString.h"

#include <cstdint>

struct SCVREGION;

enum ShowStaffListKind : int { SL_TYPE_REPEAT_PRE2K9 = 0, SL_TYPE_CATEGORY = 1, SL_TYPE_STAFFLIST = 2 };

// Entries that name staves by position.
namespace ShowStaffEntry {
inline constexpr int16_t TopStaff = -1;
inline constexpr int16_t BottomStaff = -2;
inline constexpr int16_t AllStaves = -3;
} // namespace ShowStaffEntry

inline constexpr int kShowStaffListLast = 0x7FFF;

class ShowStaffList {
public:
    // The lists in memory order: 1, 3, 2, 4.
    enum Which : int { kScoreList = 0, kScoreSecond = 1, kPartList = 2, kPartSecond = 3, kListCount = 4 };

    explicit ShowStaffList(int kind) : kind(kind) {}
    ShowStaffList(int kind, int number, bool loadName) : kind(kind) { Load(number, loadName); }

    // Whether the list exists: a name or an entry was read. Without a stored name (and outside categories) the
    // name is the default name.
    bool Load(int number, bool loadName);
    // Saved under the number (0: its own, or the first free one); the number, 0 when none.
    int Save(int number);
    static bool ExistShowStaffList(int kind, int number);
    static void DeleteShowStaffList(int kind, int number);

    void Clear();
    void SetName(const ScvString& text) { name = text; }
    bool IsEmpty() const;
    // The kind's tag of a list, and the list a tag of any kind holds (null for other tags).
    int16_t GetTag(Which which) const;
    SCVLIST<int16_t>* ListOfTag(int16_t tag);
    const SCVLIST<int16_t>* ListOfTag(int16_t tag) const;

    // Whether the list under the tag holds the staff (or all staves); staff 0x7FFF never.
    bool Contains(int16_t staff, int16_t tag) const;
    // Membership with the position entries, for the staff in the slot of an instrument-use list (-1: none).
    bool ContainsAt(int16_t staff, int16_t tag, int list, int slot) const;
    // The score's tag in the score's own view, else the parts' tag.
    bool ContainsForView(int16_t staff, int16_t scoreTag, int16_t partTag) const;
    bool ContainsAtForView(int16_t staff, int16_t scoreTag, int16_t partTag, int list, int slot) const;

    // The top staff of list 1 in the instrument-use list; in a part, the last listed staff the list shows.
    int16_t GetTopStaff(uint16_t list) const;
    int16_t GetTopStaffInPart(uint16_t list) const;
    // The staff when lists 1 and 2 name just that one staff and lists 3 and 4 are empty; else 0.
    int16_t GetSingleStaff() const;

    void SetAllStaves();
    void SetListToAllStaves(int16_t tag);
    void ExpandAllStaves();
    // Removes the staves inside the region's slots (or, with keepInside, those outside them).
    void FilterByRegion(const SCVREGION& region, bool keepInside);
    // Every staff takes the staff of the same slot (plus offset - 1) of the other list; whether a staff changed.
    bool RemapStaves(uint16_t fromList, uint16_t toList, int slotOffset);
    void MergeFrom(const ShowStaffList& other);
    void CopyPartListsToScore();
    void AppendToList(int16_t tag, int16_t staff);
    bool ContainsAllStavesExcept(int16_t tag, int16_t staff) const;
    // The number of a stored list of the kind with the same staves; else a new number, the name made unique, and
    // with save the list saved there (created). 0 when nothing was found and nothing saved.
    int FindOrCreateMatching(bool save, bool* created);

    friend bool operator==(const ShowStaffList& a, const ShowStaffList& b);
    friend bool operator!=(const ShowStaffList& a, const ShowStaffList& b) { return !(a == b); }

    int kind;
    int number = 0;
    ScvString name;
    SCVLIST<int16_t> lists[kListCount];

private:
    ScvString DefaultName(int n) const;
};

// Whether the current view reads the score's lists (1 and 3) rather than the parts' (2 and 4).
bool ShowStaffListsUseScoreTags();
// Whether the stored list under the tag names the staff in the slot of an instrument-use list (-1: none).
bool IsStaffInShowStaffList(int16_t staff, int number, int16_t tag, int list, int slot);
// The first free list number of the kind (0 when none), and the next stored one after a number.
int GetFreeShowStaffListNumber(int kind);
bool GetNextShowStaffListNumber(int kind, int& number);

// The category lists: one of the number made (top staff in score and parts) when missing; the eight of a new
// document; a new staff added to every list that shows every other staff; a list's name or its default name.
void EnsureCategoryStaffList(const ScvString& name, int number);
void CreateDefaultCategoryStaffLists();
void AddStaffToCategoryLists(int16_t staff);
ScvString GetCategoryStaffListName(int number);
// Upgrade of files before 2009b: every category list loses its name (the category's name is shown instead), and
// the eight category lists that do not exist are made, empty and unnamed.
void UpgradeCategoryStaffLists();
