#include "Scv/PlugIns/Support/PdkStaffLists.h"

#include "Scv/PlugIns/Support/PdkTyped.h"

#include <cstdio>
#include <cstring>

namespace pdk {
namespace {
constexpr uint32_t kInstrumentUsedTag = FourCC('S', 'O', 'I', 'u');
constexpr uint32_t kGroupSpecTag = FourCC('S', 'D', 'N', 'G');
constexpr int32_t kInstrumentUsedBytes = 24;
constexpr int32_t kLastEntry = 1000;
constexpr int16_t kLastGroup = 100;

bool LoadGroup(int32_t list, int16_t id, GroupSpec& spec) {
    int16_t key[4] = {static_cast<int16_t>(list), id, 0, 0};
    int32_t size = sizeof spec;
    return SX_LoadEData(kGroupSpecTag, key, &spec, &size, kLibraryVersion) != 0;
}
} // namespace

void CInstrList::Load(int32_t list) {
    list_ = list;
    entries_.clear();
    for (int16_t i = 0; i < kLastEntry; ++i) {
        TInstrRec entry{};
        if (!LoadOthers(kInstrumentUsedTag, static_cast<int16_t>(list), i, &entry, kInstrumentUsedBytes))
            break;
        entry.flag = 0;
        entries_.push_back(entry);
    }
}

void CInstrList::Save(int32_t list) {
    list_ = list;
    const auto id = static_cast<int16_t>(list);
    for (int32_t i = 0; i < Count(); ++i)
        SaveOthers(kInstrumentUsedTag, id, static_cast<int16_t>(i), &entries_[static_cast<size_t>(i)],
                   kInstrumentUsedBytes);
    TInstrRec spare{};
    while (LoadOthers(kInstrumentUsedTag, id, static_cast<int16_t>(Count()), &spare, kInstrumentUsedBytes))
        if (!DeleteOthers(kInstrumentUsedTag, id, static_cast<int16_t>(Count())))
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
    return first > 0 && at >= first && at <= last;
}

bool CInstrList::ClipRangeToList(int16_t range[2], const CInstrList& reference) const {
    int32_t i = reference.IndexOf(range[0]), e = reference.IndexOf(range[1]);
    if (i == 0 || e == 0)
        return false;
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

void CInstrList::RemoveStaff(int16_t staff) {
    const int32_t at = IndexOf(staff);
    if (at == 0)
        return;
    const int32_t gap = at < Count() ? At(at + 1).separ - At(at).separ : 0;
    entries_.erase(entries_.begin() + (at - 1));
    for (int32_t p = at; p <= Count(); ++p)
        At(p).separ -= gap;
}

void CGroupList::Load(int32_t list, bool defaultNames, bool skipSingle, bool libraryNames) {
    libraryNames_ = libraryNames;
    groups_.clear();
    for (int16_t id = 1; id <= kLastGroup; ++id) {
        GroupSpec spec{};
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
    if (libraryNames_ && (other || namesFlag))
        SX_AlertMessage(nullptr, 0, 0, "Group names will not be saved - we loaded PDK names!", 0);
    for (const TGroupRec& group : groups_) {
        int16_t key[4] = {static_cast<int16_t>(list), group.id, 0, 0};
        if (group.deleted)
            SX_DeleteEData(kGroupSpecTag, key, kLibraryVersion);
        else
            SX_SaveEData(kGroupSpecTag, key, &group.spec, sizeof group.spec, kLibraryVersion);
    }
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
    if (group < 0 || group >= static_cast<int32_t>(groups_.size()))
        return 0;
    const GroupSpec& spec = groups_[static_cast<size_t>(group)].spec;
    const int32_t first = list.IndexOf(spec.startInst), last = list.IndexOf(spec.endInst);
    return first > 0 && last >= first ? last - first + 1 : 0;
}

} // namespace pdk
