/*
 * Reads the host's staff and group records into vectors, edits them there and writes them back.
 * Positions in a staff list count from 1 and 0 means not found, so lookups feed the range checks
 * and edits directly. RemoveStaff and InsertEntryAfter change memory alone and need a later Save,
 * while InsertStaff creates the staff in the host, saves the list and may lengthen the groups
 * ending just above it. Groups name their end staves by number, so StaffRemoved needs a staff list
 * that still holds the leaving staff.
 */
#include "Scv/PlugIns/Support/PdkStaffLists.h"

#include "Scv/PlugIns/Support/PdkTyped.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pdk {
namespace {
constexpr int32_t kLastEntry = 1000;
constexpr int16_t kLastGroup = 100;
constexpr int kClefsAt = 12;
// The gap a staff gets where no neighbour gives one, and the least gap taken from neighbours (MVPU, downwards).
constexpr int32_t kDefaultGap = -200;
constexpr int32_t kLeastGap = -100;

// Gaps are negative, so a greater value is a narrower gap. One narrower than the least becomes the
// default, not the least: -80 gives -200, while -150 stays.
int32_t AtLeastLeastGap(int32_t gap) {
    return gap > kLeastGap ? kDefaultGap : gap;
}

void ClearWord(uint8_t* record, int at) {
    std::memset(record + at, 0, 2);
}

bool LoadGroup(int32_t list, int16_t id, GroupSpec& spec) {
    return LoadGroupSpec(static_cast<int16_t>(list), id, &spec);
}
} // namespace

void CInstrList::Load(int32_t list) {
    list_ = list;
    entries_.clear();
    // Entries are numbered from 0 without holes, so the first one that fails to load ends the
    // list.
    for (int16_t i = 0; i < kLastEntry; ++i) {
        TInstrRec entry{};
        if (!LoadInstrumentUsed(static_cast<int16_t>(list), i, &entry))
            break;
        entry.flag = 0;
        entries_.push_back(entry);
    }
}

void CInstrList::Save(int32_t list) {
    // Saving under another number also ties the object to that list, which later reloads then
    // read.
    list_ = list;
    const auto id = static_cast<int16_t>(list);
    for (int32_t i = 0; i < Count(); ++i)
        SaveInstrumentUsed(id, static_cast<int16_t>(i), &entries_[static_cast<size_t>(i)]);
    TInstrRec spare{};
    // Entries left over from a longer stored list are deleted at one fixed index, which relies on
    // the host closing the hole after each deletion. A refused deletion ends the loop, which would
    // otherwise never finish.
    while (LoadInstrumentUsed(id, static_cast<int16_t>(Count()), &spare))
        if (!DeleteInstrumentUsed(id, static_cast<int16_t>(Count())))
            break;
}

int32_t CInstrList::IndexOf(int16_t staff) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (entries_[static_cast<size_t>(i)].inst == staff)
            return i + 1;
    return 0;
}

int16_t CInstrList::StaffAt(int32_t position) const {
    return position >= 1 && position <= Count() ? At(position).inst : int16_t{0};
}

bool CInstrList::StaffInRange(const int16_t range[2], int16_t staff) const {
    const int32_t first = IndexOf(range[0]), last = IndexOf(range[1]);
    const int32_t at = IndexOf(staff);
    // A missing staff has position 0: a missing first end is tested for, and a missing last end or
    // a missing staff fails the comparisons. Both ends count as inside.
    return first > 0 && at >= first && at <= last;
}

bool CInstrList::ClipRangeToList(int16_t range[2], const CInstrList& reference) const {
    int32_t i = reference.IndexOf(range[0]), e = reference.IndexOf(range[1]);
    if (i == 0 || e == 0)
        return false;
    // Both ends move inwards through the reference order until they meet staves this list holds.
    // With reference staves 1, 2, 3, 4 and this list holding 2 and 3, the range 1 to 4 becomes 2
    // to 3. On failure the caller's range is left unchanged.
    while (!ContainsStaff(reference.StaffAt(i))) {
        if (i >= e)
            return false;
        ++i;
    }
    while (!ContainsStaff(reference.StaffAt(e))) {
        if (i >= e)
            return false;
        --e;
    }
    range[0] = reference.StaffAt(i);
    range[1] = reference.StaffAt(e);
    return true;
}

bool CInstrList::ReloadIfEntryMissing(int16_t staff) {
    if (entries_.empty())
        return false;
    // IndexOf counts from 1 and the host from 0. A staff missing from memory gives -1 and causes
    // no reload. Only the presence of the host's entry is tested, not whether it still names the
    // same staff.
    const int32_t index = staff >= 0 ? IndexOf(staff) - 1 : Count() - 1;
    if (index < 0)
        return false;
    TInstrRec entry{};
    if (LoadInstrumentUsed(static_cast<int16_t>(list_), static_cast<int16_t>(index), &entry))
        return false;
    Load(list_);
    return true;
}

bool CInstrList::InsertStaff(int32_t position, bool likeNeighbour, bool clearClef) {
    position = std::clamp(position, 0, Count());
    int16_t key[4] = {-1, 0, 0, 0};
    if (!SX_CreateEData(kStaffSpecTag, key, nullptr, kOlderStaffSpecBytes, kOlderStaffSpecVersion))
        return false;
    // The creation call hands back the number of the new staff in the first key.
    const int16_t staff = key[0];
    uint8_t spec[kOlderStaffSpecBytes] = {};
    // The new staff takes over the settings of the staff above. At position 0 there is none, and
    // the record stays as the host created it.
    if (position >= 1 &&
        LoadOthers(kStaffSpecTag, At(position).inst, 0, spec, kOlderStaffSpecBytes, kOlderStaffSpecVersion)) {
        if (!likeNeighbour) {
            ClearWord(spec, kStaffFullNameAt);
            ClearWord(spec, kStaffAbbreviatedNameAt);
        }
        if (clearClef)
            ClearWord(spec, kClefsAt);
        SaveOthers(kStaffSpecTag, staff, 0, spec, kOlderStaffSpecBytes, kOlderStaffSpecVersion);
    }
    // The staff above and the neighbour's entry are copied before the reload, which replaces the
    // entries and may change what the position refers to.
    const int16_t above = position >= 1 ? At(position).inst : int16_t{0};
    const TInstrRec neighbour = Count() > 0 ? At(std::max(position, 1)) : TInstrRec{};
    Load(list_);
    TInstrRec added;
    if (!entries_.empty() && entries_.back().inst == staff) {
        added = entries_.back();
        // The new entry takes the distance of the staff now at its place, which moves down below.
        // For distances 0, -200, -400 and position 1 it gets -200, and the gap of -200 then shifts
        // the others to -400 and -600.
        if (likeNeighbour)
            added.separ = entries_[static_cast<size_t>(std::min(position, Count() - 1))].separ;
        entries_.pop_back();
    } else {
        // The host adds a new staff to the score's list only: in another list the entry is made from its neighbour
        // (taking the list's last entry, as for the score, would put one staff in the list twice).
        added = neighbour;
        added.inst = staff;
        added.flag = 0;
        if (likeNeighbour && position < Count())
            added.separ = At(position + 1).separ;
    }
    // The reload may have brought a shorter list, so the position is limited again.
    position = std::min(position, Count());
    if (likeNeighbour) {
        int32_t gap = kDefaultGap;
        if (position > 0 && position < Count())
            gap = At(position + 1).separ - At(position).separ;
        else if (position == 0 && Count() >= 2)
            gap = At(2).separ - At(1).separ;
        // This runs before the insertion, while position + 1 still names the first staff below. At
        // the bottom of the list nothing moves.
        for (int32_t p = position + 1; p <= Count(); ++p)
            At(p).separ += gap;
    }
    entries_.insert(entries_.begin() + position, added);
    Save(list_);
    if (likeNeighbour && position > 0) {
        // Single-staff groups are loaded too, since one that consists of the staff above must also
        // grow to take in the new staff. Groups that reach further down already span it.
        CGroupList groups(list_, false, false, false);
        bool changed = false;
        for (TGroupRec& group : groups.Groups())
            if (group.spec.endInst == above) {
                group.spec.endInst = added.inst;
                changed = true;
            }
        if (changed) {
            groups.SetDirty();
            groups.Save(list_, nullptr, false);
        }
    }
    return true;
}

void CInstrList::RemoveStaff(int16_t staff) {
    const int32_t at = IndexOf(staff);
    if (at == 0)
        return;
    // The gap below the staff goes with it. Removing the second of 0, -200, -450, -650 takes out
    // -250 and leaves 0, -200, -400. The last staff has nothing below, so its gap is 0.
    const int32_t gap = at < Count() ? At(at + 1).separ - At(at).separ : 0;
    entries_.erase(entries_.begin() + (at - 1));
    for (int32_t p = at; p <= Count(); ++p)
        At(p).separ -= gap;
}

void CInstrList::InsertEntryAfter(TInstrRec entry, int16_t afterStaff, const CInstrList& reference) {
    const int32_t r = reference.IndexOf(entry.inst);
    // An entry the reference list does not hold keeps its own distance and gets the default gaps.
    const auto refSepar = [&](int32_t p) { return r > 0 ? reference.At(p).separ : entry.separ; };
    const int32_t refBelow =
        r > 0 && r < reference.Count() ? reference.At(r + 1).separ - reference.At(r).separ : kDefaultGap;
    // A staff that this list does not hold gives 0 as well, so the entry then goes to the top.
    const int32_t p = afterStaff != 0 ? IndexOf(afterStaff) : 0;
    if (p == 0 && entries_.empty()) {
        entry.separ = refSepar(r);
        entries_.push_back(entry);
        return;
    }
    if (p == 0) {
        // At the top the entry takes over the first staff's distance, and the former staves all
        // move down by the reference gap.
        const int32_t gap = AtLeastLeastGap(refBelow);
        entry.separ = At(1).separ;
        entries_.insert(entries_.begin(), entry);
        for (int32_t q = 2; q <= Count(); ++q)
            At(q).separ += gap;
        return;
    }
    // Below the last staff there is no gap of this list: the gap above it serves, or the reference's for a single
    // staff.
    const int32_t gAbove =
        p > 1 ? At(p).separ - At(p - 1).separ : (p < Count() ? At(p + 1).separ - At(p).separ : refBelow);
    const int32_t gBelow = p < Count() ? At(p + 1).separ - At(p).separ : gAbove;
    const int32_t refAbove = r > 1 ? reference.At(r).separ - reference.At(r - 1).separ : refBelow;
    entry.separ = At(p).separ + AtLeastLeastGap((refAbove + gAbove) / 2);
    const bool below = p < Count();
    // The shift is the wanted gap below less the distance already there. With 0, -200, -400 here,
    // reference gaps of -300 and an insertion after the first staff, the entry lands at -250, the
    // shift is -250 - 50 = -300, and the others go to -500 and -700. It must be worked out before
    // the insertion renumbers the staff below.
    const int32_t shift = below ? AtLeastLeastGap((refBelow + gBelow) / 2 - (At(p + 1).separ - entry.separ)) : 0;
    entries_.insert(entries_.begin() + p, entry);
    for (int32_t q = p + 2; q <= Count(); ++q)
        At(q).separ += shift;
}

void CGroupList::Load(int32_t list, bool defaultNames, bool skipSingle, bool libraryNames) {
    list_ = list;
    libraryNames_ = libraryNames;
    groups_.clear();
    for (int16_t id = 1; id <= kLastGroup; ++id) {
        GroupSpec spec{};
        // Group numbers may have holes, so a missing one is passed over and the scan goes on to
        // the last number.
        if (!LoadGroup(list, id, spec))
            continue;
        TGroupRec group{id, false, spec, {}};
        group.name = spec.fullNameID ? GetTextBlockText(spec.fullNameID, true) : "";
        if (group.name.empty() && spec.abrvNameID)
            group.name = GetTextBlockText(spec.abrvNameID, true);
        if (defaultNames && group.name.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "[Group %d]", id);
            group.name = name;
        }
        // A group left out here keeps its host record, because Save touches only the groups held
        // in memory.
        if (skipSingle && spec.startInst == spec.endInst)
            continue;
        groups_.push_back(group);
    }
    count_ = static_cast<int32_t>(groups_.size());
    dirty_ = false;
}

void CGroupList::Save(int32_t list, const CGroupList* other, bool namesFlag) {
    if (!dirty_)
        return;
    // This only warns; the group records are still written below.
    if (libraryNames_ && (other || namesFlag))
        SX_AlertMessage(nullptr, 0, 0, "Group names will not be saved - we loaded PDK names!", 0);
    // Groups the target list has under other numbers stay as they are.
    for (const TGroupRec& group : groups_) {
        if (group.deleted)
            DeleteGroupSpec(static_cast<int16_t>(list), group.id);
        else
            SaveGroupSpec(static_cast<int16_t>(list), group.id, &group.spec);
    }
}

bool CGroupList::Refresh(CInstrList& list) {
    if (groups_.empty())
        return false;
    // The last group stands for all of them: if its record is gone, both lists are read again. The
    // reference points into the vector that Load clears, so it must not be used after that.
    const TGroupRec& last = groups_.back();
    GroupSpec spec{};
    bool reload = !LoadGroup(list.ListId(), last.id, spec);
    if (reload)
        list.Load(list.ListId());
    else
        reload =
            list.ReloadIfEntryMissing(static_cast<int16_t>(last.spec.endInst - 1)) || list.ReloadIfEntryMissing(-1);
    // The reload uses no options, so placeholder names are lost and single-staff groups appear
    // even if the first load left them out.
    if (reload)
        Load(list.ListId(), false, false, false);
    return reload;
}

int32_t CGroupList::CountStartingAt(int16_t staff) const {
    int32_t n = 0;
    for (const TGroupRec& group : groups_)
        n += group.spec.startInst == staff ? 1 : 0;
    return n;
}

int32_t CGroupList::FindNthStartingAt(int16_t staff, int32_t n) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].spec.startInst == staff && --n == 0)
            return static_cast<int32_t>(i) + 1;
    return 0;
}

void CGroupList::StaffRemoved(int16_t above, int16_t staff, int16_t below, const CInstrList& list) {
    for (TGroupRec& group : groups_) {
        // A group that loses an end staff shrinks to the neighbour if that lies inside it: 3 to 5
        // without 3 becomes 4 to 5. Otherwise it is marked deleted, and Save removes its record.
        // Losing an inner staff changes nothing.
        const int16_t range[2] = {group.spec.startInst, group.spec.endInst};
        if (group.spec.startInst == staff) {
            if (group.spec.endInst != staff && below != 0 && list.StaffInRange(range, below))
                group.spec.startInst = below;
            else
                group.deleted = true;
            dirty_ = true;
        } else if (group.spec.endInst == staff) {
            if (above != 0 && list.StaffInRange(range, above))
                group.spec.endInst = above;
            else
                group.deleted = true;
            dirty_ = true;
        }
    }
}

int32_t CGroupList::CountStaves(int32_t group, const CInstrList& list) const {
    // The group index counts from 0 here, unlike the result of FindNthStartingAt. An end missing
    // from the list gives 0; ends at positions 2 and 5 give 4.
    if (group < 0 || group >= static_cast<int32_t>(groups_.size()))
        return 0;
    const GroupSpec& spec = groups_[static_cast<size_t>(group)].spec;
    const int32_t first = list.IndexOf(spec.startInst), last = list.IndexOf(spec.endInst);
    return first > 0 && last >= first ? last - first + 1 : 0;
}

} // namespace pdk
