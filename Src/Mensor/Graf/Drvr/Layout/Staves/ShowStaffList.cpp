/*
 * Stores, edits and queries lists of the staves on which something is shown, in three kinds that
 * share one code path through a table of tags. A ShowStaffList holds four lists, a first and a
 * second one for the score and the same for parts, whose entries are staff numbers or stand for
 * all, the top or the bottom staff. Such entries are resolved only when asked about, against an
 * instrument-use list and a slot in it. Stored lists are found by walking their name records, so
 * Save writes one even for an empty name. Changes stay in memory until Save is called.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"

#include <cstring>

namespace {

constexpr int kEntriesPerInci = kOtherInciSize / static_cast<int>(sizeof(int16_t));
constexpr int kKinds = 3;
constexpr int16_t kNoStaff = 0x7FFF;
constexpr int kAnyKind = -1;
// The category lists every document has.
constexpr int kDefaultCategoryStaffLists = 8;

// Per kind: the name tag, then the tags of lists 1, 3, 2 and 4 (memory order).
constexpr int16_t kTags[kKinds][1 + ShowStaffList::kListCount] = {
    {OtherTag::RepeatStaffListName, OtherTag::RepeatStaffList1, OtherTag::RepeatStaffList3, OtherTag::RepeatStaffList2,
     OtherTag::RepeatStaffList4},
    {OtherTag::CategoryStaffListName, OtherTag::CategoryStaffList1, OtherTag::CategoryStaffList3,
     OtherTag::CategoryStaffList2, OtherTag::CategoryStaffList4},
    {OtherTag::StaffListName, OtherTag::StaffList1, OtherTag::StaffList3, OtherTag::StaffList2, OtherTag::StaffList4},
};

int16_t NameTag(int kind) {
    return kTags[kind][0];
}

// The list a tag of any kind holds (its index in memory order); -1 for other tags.
int WhichOfTag(int16_t tag) {
    // The rows of all kinds are searched, so the answer is the place in the row and says nothing
    // about the kind.
    for (const auto& kind : kTags)
        for (int which = 0; which < ShowStaffList::kListCount; ++which)
            if (kind[1 + which] == tag)
                return which;
    return -1;
}

bool Holds(const SCVLIST<int16_t>& list, int16_t entry) {
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i] == entry)
            return true;
    return false;
}

// Whether the slot is the last of the list: no entry follows it.
bool IsLastSlot(int list, int slot) {
    // The slot itself must be filled too, or one far behind the end would pass. In a list of five,
    // slot 5 is the last; slot 9 also has nothing after it but is empty.
    return list != -1 && slot != -1 && SlotToInst(static_cast<uint16_t>(list), slot + 1, kAnyKind) == 0 &&
           SlotToInst(static_cast<uint16_t>(list), slot, kAnyKind) != 0;
}

// An entry names the staff in the slot of the list (-1: no slot), by number or position.
bool EntryMatches(int16_t entry, int16_t staff, int list, int slot) {
    // A staff number or the entry for all staves matches without a position; the top and bottom
    // entries need both a list and a slot and fail when either is -1.
    if (entry == staff || entry == ShowStaffEntry::AllStaves)
        return true;
    if (entry == ShowStaffEntry::TopStaff)
        return list != -1 && slot != -1 && slot == GetFirstStaffSlot(static_cast<uint16_t>(list));
    return entry == ShowStaffEntry::BottomStaff && IsLastSlot(list, slot);
}

// The score's lists apply only when all three conditions hold; a draw option, the display toggle
// or a linked part each switches to the part lists.
bool UsesScoreTag() {
    return GetPageDrawOptions() == 0 && !Subsystem<ApplicationServices>().GetDocumentDisplayToggle() &&
           GetCurrentPartId() == SCORE_PART_ID;
}

// The staves in the order of the score's list, as a copy the callers can change freely.
SCVLIST<int16_t> ScoreStaves() {
    const IULIST list(kScoreIUList);
    SCVLIST<int16_t> staves;
    for (int i = 0; i < list.GetSize(); ++i)
        staves.Append(list[i].inst);
    return staves;
}

// Order counts: {1,2} and {2,1} are different lists.
bool SameEntries(const SCVLIST<int16_t>& a, const SCVLIST<int16_t>& b) {
    if (a.GetSize() != b.GetSize())
        return false;
    for (int i = 0; i < a.GetSize(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace

ScvString ShowStaffList::DefaultName(int n) const {
    ScvString format;
    LoadStringResourceToScvString(LibraryString::DefaultShowStaffListName, format);
    return ScvString::Format(format.GetText(), n);
}

int16_t ShowStaffList::GetTag(Which which) const {
    return kTags[kind][1 + which];
}

// A tag of another kind than this object's still finds the list in the same place, since
// WhichOfTag ignores the kind. Tags outside the table give null.
SCVLIST<int16_t>* ShowStaffList::ListOfTag(int16_t tag) {
    const int which = WhichOfTag(tag);
    return which < 0 ? nullptr : &lists[which];
}

const SCVLIST<int16_t>* ShowStaffList::ListOfTag(int16_t tag) const {
    const int which = WhichOfTag(tag);
    return which < 0 ? nullptr : &lists[which];
}

// True when a name record or at least one entry was found. Without loadName the name stays as it
// is and only the entries count, so a list stored with nothing but its name is reported as
// missing.
bool ShowStaffList::Load(int n, bool loadName) {
    number = n;
    bool found = false;
    if (loadName) {
        name = "";
        // An empty name is stored as a blank incident, which yields no text; the second test still
        // recognizes it.
        found = LoadOtherScvString(NameTag(kind), static_cast<uint16_t>(n), 0, name) > 0 ||
                OtherInciExists(NameTag(kind), static_cast<uint16_t>(n), 0);
        // Category lists keep an empty name here, and GetCategoryStaffListName makes up their text
        // when it is shown.
        if (!found && kind != SL_TYPE_CATEGORY)
            name = DefaultName(n);
    }
    for (int which = 0; which < kListCount; ++which) {
        lists[which].SetSize(0);
        SCVLIST<OTHERINCI> incidents;
        LoadOtherIncisToList(GetTag(static_cast<Which>(which)), static_cast<uint16_t>(n), incidents);
        for (int i = 0; i < incidents.GetSize(); ++i) {
            int16_t entries[kEntriesPerInci];
            std::memcpy(entries, incidents[i].bytes, sizeof entries);
            for (int16_t entry : entries) {
                // Zero fills the unused end of an incident. The break leaves this incident only;
                // the next one is still read.
                if (entry == 0)
                    break;
                lists[which].Append(entry);
                found = true;
            }
        }
    }
    return found;
}

// With n = 0 the list goes back to its own number, or to a free one if it has none; another n
// stores it there and becomes its number. Returns the number used, 0 when none was to be had.
int ShowStaffList::Save(int n) {
    if (n == 0 && number == 0)
        number = GetFreeShowStaffListNumber(kind);
    const int at = n == 0 ? number : n;
    if (at == 0)
        return 0;
    number = at;
    // The default name contains the number, so it can be made only after the number is settled.
    if (kind != SL_TYPE_CATEGORY && name.IsEmpty())
        name = DefaultName(at);
    // An empty name keeps one incident: the name record marks the list as stored.
    if (name.IsEmpty()) {
        const OTHERINCI none{};
        SaveOtherMultiInci(NameTag(kind), static_cast<uint16_t>(at), 0, &none, kOtherInciSize);
    } else {
        SaveOtherScvString(NameTag(kind), static_cast<uint16_t>(at), 0, name);
    }
    for (int which = 0; which < kListCount; ++which) {
        // The table keeps the tags in the order of the lists in memory, so the same index serves
        // both.
        const SCVLIST<int16_t>& list = lists[which];
        SaveOtherMultiInci(GetTag(static_cast<Which>(which)), static_cast<uint16_t>(at), 0, list.GetPointer(0),
                           list.GetSize() * static_cast<int>(sizeof(int16_t)));
    }
    return at;
}

// A record under one of the five tags is enough, whereas GetNextShowStaffListNumber sees only
// lists that have a name record.
bool ShowStaffList::ExistShowStaffList(int kind, int n) {
    for (int16_t tag : kTags[kind])
        if (OtherInciExists(tag, static_cast<uint16_t>(n), 0))
            return true;
    return false;
}

void ShowStaffList::DeleteShowStaffList(int kind, int n) {
    // Removes the name and the four lists together, each from its first incident to its last.
    for (int16_t tag : kTags[kind])
        DeleteOtherIncis(tag, static_cast<uint16_t>(n), 0, kInciToEnd);
}

void ShowStaffList::Clear() {
    number = 0;
    name = "";
    for (auto& list : lists)
        list.SetSize(0);
}

bool ShowStaffList::IsEmpty() const {
    for (const auto& list : lists)
        if (list.GetSize() != 0)
            return false;
    return true;
}

// Works without a position, so the entries for the top and bottom staff never match here;
// ContainsAt resolves them.
bool ShowStaffList::Contains(int16_t staff, int16_t tag) const {
    const SCVLIST<int16_t>* list = ListOfTag(tag);
    return staff != kNoStaff && list && (Holds(*list, staff) || Holds(*list, ShowStaffEntry::AllStaves));
}

bool ShowStaffList::ContainsAt(int16_t staff, int16_t tag, int list, int slot) const {
    const SCVLIST<int16_t>* entries = ListOfTag(tag);
    if (staff == kNoStaff || !entries)
        return false;
    for (int i = 0; i < entries->GetSize(); ++i)
        if (EntryMatches((*entries)[i], staff, list, slot))
            return true;
    return false;
}

bool ShowStaffListsUseScoreTags() {
    return UsesScoreTag();
}

// The caller passes both tags and the current view picks one, so the same call serves the score
// and the parts.
bool ShowStaffList::ContainsForView(int16_t staff, int16_t scoreTag, int16_t partTag) const {
    return Contains(staff, UsesScoreTag() ? scoreTag : partTag);
}

bool ShowStaffList::ContainsAtForView(int16_t staff, int16_t scoreTag, int16_t partTag, int list, int slot) const {
    return ContainsAt(staff, UsesScoreTag() ? scoreTag : partTag, list, slot);
}

// Looks through the score's first list for the staff that stands highest in the given list; 0 when
// none of the entries is in it.
int16_t ShowStaffList::GetTopStaff(uint16_t list) const {
    const SCVLIST<int16_t>& entries = lists[kScoreList];
    int best = 0;
    int16_t top = 0;
    for (int i = 0; i < entries.GetSize(); ++i) {
        int16_t staff = entries[i];
        // Both entries include the first staff, and nothing can stand above it, so the search ends
        // here.
        if (staff == ShowStaffEntry::AllStaves || staff == ShowStaffEntry::TopStaff)
            return SlotToInst(list, GetFirstStaffSlot(list), kAnyKind);
        // Replaced by the actual last staff, so that it competes by position like the others.
        if (staff == ShowStaffEntry::BottomStaff)
            staff = SlotToInst(list, CountInstruments(list, kAnyKind), kAnyKind);
        const int slot = InstToSlot(list, staff, kAnyKind);
        // Positions decide, not the order of entries: for {7,3} with staff 7 at slot 4 and staff 3
        // at slot 2, the answer is 3. A best of 0 means nothing was found yet.
        if (slot > 0 && (best == 0 || slot < best))
            best = slot, top = staff;
    }
    return top;
}

int16_t ShowStaffList::GetTopStaffInPart(uint16_t list) const {
    const SCVLIST<int16_t>& entries = lists[kScoreList];
    int16_t top = 0;
    for (int i = 0; i < entries.GetSize(); ++i) {
        int16_t staff = entries[i];
        if (staff == ShowStaffEntry::AllStaves || staff == ShowStaffEntry::TopStaff)
            return 1;
        if (staff == ShowStaffEntry::BottomStaff)
            staff = SlotToInst(list, CountInstruments(list, kAnyKind), kAnyKind);
        if (InstToSlot(list, staff, kAnyKind) > 0)
            top = staff;
    }
    return top;
}

// Gives a staff only if the two first lists hold the same single positive number and both second
// lists are empty; otherwise 0.
int16_t ShowStaffList::GetSingleStaff() const {
    const SCVLIST<int16_t>& score = lists[kScoreList];
    const SCVLIST<int16_t>& part = lists[kPartList];
    if (score.GetSize() != 1 || part.GetSize() != 1 || score[0] <= 0 || score[0] != part[0] ||
        lists[kScoreSecond].GetSize() != 0 || lists[kPartSecond].GetSize() != 0)
        return 0;
    return score[0];
}

void ShowStaffList::SetAllStaves() {
    // Writes the staff numbers of the moment, not the entry for all staves, so a staff added later
    // is not included by itself.
    lists[kScoreList] = lists[kPartList] = ScoreStaves();
    lists[kScoreSecond].SetSize(0);
    lists[kPartSecond].SetSize(0);
}

// Empties only the list of the tag. For a second list the staves are also appended to the first
// list of the same side, after whatever it already holds.
void ShowStaffList::SetListToAllStaves(int16_t tag) {
    const int which = WhichOfTag(tag);
    if (which < 0)
        return;
    lists[which].SetSize(0);
    const SCVLIST<int16_t> staves = ScoreStaves();
    const bool score = which == kScoreList || which == kScoreSecond;
    SCVLIST<int16_t>& shown = lists[score ? kScoreList : kPartList];
    for (int i = 0; i < staves.GetSize(); ++i) {
        shown.Append(staves[i]);
        if (which == kScoreSecond || which == kPartSecond)
            lists[which].Append(staves[i]);
    }
}

void ShowStaffList::ExpandAllStaves() {
    for (int which : {kScoreList, kScoreSecond, kPartList, kPartSecond})
        if (Holds(lists[which], ShowStaffEntry::AllStaves))
            SetListToAllStaves(GetTag(static_cast<Which>(which)));
}

// Keeps the entries inside the region, or with keepInside false those outside it. The entry for
// all staves is first replaced by staff numbers, since part of it could not be kept otherwise.
void ShowStaffList::FilterByRegion(const SCVREGION& region, bool keepInside) {
    // The second lists come first because expanding one also appends to its first list. If that
    // one holds the entry for all staves too, its own turn empties it and fills it again.
    for (int which : {kScoreSecond, kScoreList, kPartSecond, kPartList})
        if (Holds(lists[which], ShowStaffEntry::AllStaves))
            SetListToAllStaves(GetTag(static_cast<Which>(which)));
    const auto list = static_cast<uint16_t>(region.start.iuList);
    const int first = region.start.iuSlot, last = region.end.iuSlot;
    for (auto& entries : lists) {
        SCVLIST<int16_t> kept;
        for (int i = 0; i < entries.GetSize(); ++i) {
            const int16_t entry = entries[i];
            // A staff missing from the region's list gets slot 0 and counts as outside. For a
            // region over slots 2 to 4, a staff at slot 3 is inside.
            const int slot = entry > 0 ? InstToSlot(list, entry, kAnyKind) : 0;
            // The top entry is inside when the region starts at the first staff, and the bottom
            // entry when it ends at the last.
            const bool inside = (entry == ShowStaffEntry::TopStaff && first == GetFirstStaffSlot(list)) ||
                                (entry == ShowStaffEntry::BottomStaff && IsLastSlot(list, last)) ||
                                (slot > 0 && first <= slot && slot <= last);
            if (inside == keepInside)
                kept.Append(entry);
        }
        entries = kept;
    }
}

// Moves entries from one instrument-use list to another by position. Entries without a counterpart
// are dropped; the result tells whether some entry received a different staff number.
bool ShowStaffList::RemapStaves(uint16_t fromList, uint16_t toList, int slotOffset) {
    bool changed = false;
    for (auto& entries : lists) {
        SCVLIST<int16_t> mapped;
        for (int i = 0; i < entries.GetSize(); ++i) {
            const int16_t entry = entries[i];
            // These entries name no particular staff, so they hold in the target list as well.
            if (entry >= ShowStaffEntry::AllStaves && entry <= ShowStaffEntry::TopStaff) {
                mapped.Append(entry);
                continue;
            }
            const int slot = InstToSlot(fromList, entry, kAnyKind);
            // The offset counts from 1: with 1, slot 3 stays slot 3, and with 4 it becomes slot 6.
            const int16_t staff = slot > 0 ? SlotToInst(toList, slot + slotOffset - 1, kAnyKind) : 0;
            if (staff == 0)
                continue;
            changed = changed || staff != entry;
            mapped.Append(staff);
        }
        entries = mapped;
    }
    return changed;
}

void ShowStaffList::MergeFrom(const ShowStaffList& other) {
    for (int which = 0; which < kListCount; ++which)
        for (int i = 0; i < other.lists[which].GetSize(); ++i) {
            const int16_t entry = other.lists[which][i];
            // Entries already present are not added twice, except kNoStaff, which is appended each
            // time.
            if (entry == kNoStaff || !Holds(lists[which], entry))
                lists[which].Append(entry);
        }
}

void ShowStaffList::CopyPartListsToScore() {
    lists[kScoreList] = lists[kPartList];
    lists[kScoreSecond] = lists[kPartSecond];
}

void ShowStaffList::AppendToList(int16_t tag, int16_t staff) {
    if (SCVLIST<int16_t>* list = ListOfTag(tag))
        list->Append(staff);
}

// Tells whether the list names the staves of the score one by one, leaving out at most the given
// staff. The entry for all staves does not count as naming them.
bool ShowStaffList::ContainsAllStavesExcept(int16_t tag, int16_t staff) const {
    const SCVLIST<int16_t> staves = ScoreStaves();
    const SCVLIST<int16_t>* list = ListOfTag(tag);
    if (staves.GetSize() == 0 || !list)
        return false;
    for (int i = 0; i < staves.GetSize(); ++i) {
        const int16_t s = staves[i];
        // The given staff may be missing only if the score has others. For staves 1, 2, 3 and
        // staff 3, {1,2} passes; if 3 is the only staff, an empty list does not.
        if (s == kNoStaff || Holds(*list, s) || (s == staff && staves.GetSize() > 1))
            continue;
        return false;
    }
    return true;
}

// Returns the number of a stored list of this kind with the same four lists, whatever its name. If
// there is none, this one gets a name of its own and, with save set, a free number.
int ShowStaffList::FindOrCreateMatching(bool save, bool* created) {
    if (created)
        *created = false;
    for (int stored = 0; GetNextShowStaffListNumber(kind, stored);) {
        ShowStaffList other(kind, stored, false);
        bool same = true;
        for (int which = 0; which < kListCount && same; ++which)
            same = SameEntries(lists[which], other.lists[which]);
        if (same)
            return stored;
    }
    const int free = GetFreeShowStaffListNumber(kind);
    if (free == 0)
        return 0;
    if (name.IsEmpty())
        name = DefaultName(free);
    // Each suffix is put on the original name, so a second clash gives "Name-3" and not
    // "Name-2-3".
    const ScvString given = name;
    for (int counter = 2, stored = 0; GetNextShowStaffListNumber(kind, stored);) {
        ScvString storedName;
        LoadOtherScvString(NameTag(kind), static_cast<uint16_t>(stored), 0, storedName);
        if (CompareScvStrings(storedName, name) == 0) {
            name = given;
            name += ScvString::Format("-%d", counter++);
            // The new name may equal one already passed, so the walk starts again from the first
            // list.
            stored = 0;
        }
    }
    // Without saving the answer is 0, but the name has already been made distinct in this object.
    if (!save)
        return 0;
    if (created)
        *created = true;
    return Save(free);
}

// Unlike FindOrCreateMatching, this compares the name as well; kind and number are left out.
bool operator==(const ShowStaffList& a, const ShowStaffList& b) {
    for (int which = 0; which < ShowStaffList::kListCount; ++which)
        if (!SameEntries(a.lists[which], b.lists[which]))
            return false;
    return CompareScvStrings(a.name, b.name) == 0;
}

// Reads the one stored list directly and stops at the first matching entry, without loading the
// name or the other three lists.
bool IsStaffInShowStaffList(int16_t staff, int number, int16_t tag, int list, int slot) {
    if (staff == kNoStaff)
        return false;
    SCVLIST<OTHERINCI> incidents;
    LoadOtherIncisToList(tag, static_cast<uint16_t>(number), incidents);
    for (int i = 0; i < incidents.GetSize(); ++i) {
        int16_t entries[kEntriesPerInci];
        std::memcpy(entries, incidents[i].bytes, sizeof entries);
        for (int16_t entry : entries)
            if (EntryMatches(entry, staff, list, slot))
                return true;
    }
    return false;
}

int GetFreeShowStaffListNumber(int kind) {
    // A number is free when it has no name record, which is why Save must write one for unnamed
    // lists too.
    return GetFreeOtherCmper(NameTag(kind), 1, kShowStaffListLast, true);
}

// Start with 0 and pass the result back in to walk the lists of a kind; at the end number keeps
// its last value.
bool GetNextShowStaffListNumber(int kind, int& number) {
    const int16_t tag = NameTag(kind);
    // The key begins at the last possible incident of the current number, so the next step leaves
    // that number behind.
    eOtherKey key(tag, static_cast<uint16_t>(number), static_cast<int16_t>(GetCurrentPartId()), kInciToEnd);
    while (NextOtherInci(key, tag))
        if (key.cmper > number) {
            number = key.cmper;
            return true;
        }
    return false;
}

// A list that already has entries stays untouched, name included. A new one shows the top staff in
// the score and in the parts.
void EnsureCategoryStaffList(const ScvString& name, int number) {
    ShowStaffList list(SL_TYPE_CATEGORY);
    if (list.Load(number, false))
        return;
    list.SetName(name);
    list.lists[ShowStaffList::kScoreList].Append(ShowStaffEntry::TopStaff);
    list.lists[ShowStaffList::kPartList].Append(ShowStaffEntry::TopStaff);
    list.Save(number);
}

void CreateDefaultCategoryStaffLists() {
    for (int n = 1; n <= kDefaultCategoryStaffLists; ++n)
        EnsureCategoryStaffList("", n);
}

void UpgradeCategoryStaffLists() {
    for (int number = 0; GetNextShowStaffListNumber(SL_TYPE_CATEGORY, number);) {
        // The name is cleared and the list saved under the same number, so the walk continues from
        // where it was. An empty name makes GetCategoryStaffListName build the text from the
        // string resource.
        ShowStaffList list(SL_TYPE_CATEGORY, number, true);
        list.SetName("");
        list.Save(number);
    }
    // Missing standard lists are stored without entries here, while
    // CreateDefaultCategoryStaffLists gives them the top staff.
    for (int n = 1; n <= kDefaultCategoryStaffLists; ++n)
        if (!ShowStaffList::ExistShowStaffList(SL_TYPE_CATEGORY, n))
            ShowStaffList(SL_TYPE_CATEGORY).Save(n);
}

void AddStaffToCategoryLists(int16_t staff) {
    for (int number = 0; GetNextShowStaffListNumber(SL_TYPE_CATEGORY, number);) {
        ShowStaffList list(SL_TYPE_CATEGORY, number, true);
        bool changed = false;
        // A list that names all the other staves is treated as meaning the whole score, so it
        // takes the staff as well. With staves 1 to 4 and staff 4, {1,2,3} becomes {1,2,3,4} and
        // {1,2} stays. The second lists are not changed.
        for (ShowStaffList::Which which : {ShowStaffList::kScoreList, ShowStaffList::kPartList})
            if (list.ContainsAllStavesExcept(list.GetTag(which), staff)) {
                list.lists[which].Append(staff);
                changed = true;
            }
        // Lists that gained nothing are not written again.
        if (changed)
            list.Save(number);
    }
}

// A stored name wins; otherwise the caret in the resource text is replaced by the number, so "List
// ^" becomes "List 3" for number 3. Text without a caret is returned unchanged.
ScvString GetCategoryStaffListName(int number) {
    ShowStaffList list(SL_TYPE_CATEGORY, number, true);
    if (!list.name.IsEmpty())
        return list.name;
    ScvString text;
    LoadStringResourceToScvString(LibraryString::DefaultCategoryStaffListName, text);
    const int caret = text.Find("^");
    if (caret < 0)
        return text;
    ScvString out = text.Mid(0, caret);
    out += ScvString::Format("%d", number);
    // The rest after the caret: in "A^BC" the caret is at 1 and the length is 4, which leaves two
    // characters from position 2.
    out += text.Mid(caret + 1, text.GetLength() - caret - 1);
    return out;
}
