#include "Mensor/Edit/Entr/TupletDef.h"

#include "Mensor/Edit/Entr/DetailData.h"
#include "Mensor/File/DetailAccess.h"
#include "Mensor/File/IncidentLists.h"
#include "Mensor/File/RecordTags.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int16_t kTupletTag = DetailTag::TupletDef;

bool FirstIncident(int n, int16_t& inci) {
    if (n < 0 || n > (INT16_MAX - kTupletDefIncis) / kTupletDefIncis)
        return false;
    inci = static_cast<int16_t>(n * kTupletDefIncis);
    return true;
}

} // namespace

bool TupletDef::Load(int32_t entry, int n, int16_t* count) {
    int16_t inci;
    TupletDef read;
    int16_t total = 0;
    if (FirstIncident(n, inci) &&
        LoadEntryDetailIncis(kTupletTag, entry, inci, kTupletDefIncis, &read, &total) == kTupletDefIncis) {
        *this = read;
        if (count)
            *count = static_cast<int16_t>(total / kTupletDefIncis);
        return true;
    }
    *this = TupletDef();
    return false;
}

bool TupletDef::Save(int32_t entry, int n) const {
    int16_t inci;
    return FirstIncident(n, inci) && SaveEntryDetailIncis(kTupletTag, entry, inci, kTupletDefIncis, this);
}

int TupletDef::Append(int32_t entry) const {
    int n = Count(entry);
    return Save(entry, n) ? n : -1;
}

bool TupletDef::Exists(int32_t entry, int n) {
    int16_t inci;
    return FirstIncident(n, inci) && EntryDetailInciExists(kTupletTag, entry, inci);
}

bool TupletDef::Delete(int32_t entry, int n) {
    int16_t inci;
    return FirstIncident(n, inci) && DeleteEntryDetailIncis(kTupletTag, entry, inci, kTupletDefIncis);
}

bool TupletDef::DeleteAll(int32_t entry) {
    return DeleteEntryDetailIncis(kTupletTag, entry, 0, kInciToEnd);
}

int TupletDef::Count(int32_t entry) {
    return CountEntryDetailIncis(kTupletTag, entry) / kTupletDefIncis;
}

bool IsLargerTuplet(const TupletDef& a, const TupletDef& b) {
    if (a.SymbolicLength() != b.SymbolicLength())
        return a.SymbolicLength() > b.SymbolicLength();
    return a.ReferenceLength() > b.ReferenceLength();
}

int GetEntryTupletOrder(int32_t entry, int16_t* indexes, int max) {
    TupletDef defs[kMaxEntryTuplets];
    int16_t order[kMaxEntryTuplets];
    int n = 0;
    while (n < kMaxEntryTuplets && defs[n].Load(entry, n)) {
        order[n] = static_cast<int16_t>(n);
        ++n;
    }
    std::stable_sort(order, order + n, [&](int16_t a, int16_t b) { return IsLargerTuplet(defs[a], defs[b]); });
    for (int i = 0; indexes && i < std::min(n, max); ++i)
        indexes[i] = order[i];
    return n;
}
