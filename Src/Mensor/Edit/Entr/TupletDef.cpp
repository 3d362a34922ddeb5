/*
 * Stores an entry's tuplet definitions as groups of three consecutive detail incidents, tuplet n
 * starting at incident 3n. Loading, saving, deleting and existence checks by index go through
 * FirstIncident, so an index out of range is turned away before the store is touched. In a linked
 * part the four-argument Save first compares the new words with what the part shows, widens the
 * part's mask, and then writes the record. One further copy lives in the Others store as the
 * metatool, and GetEntryTupletOrder sorts an entry's tuplets by size.
 */
#include "Mensor/Edit/Entr/TupletDef.h"

#include "Mensor/Edit/Entr/DetailData.h"
#include "Mensor/Edit/Entr/EntryDetailGroups.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailRecMgr.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/LibraryStringIds.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr int16_t kTupletTag = DetailTag::TupletDef;

// The upper bound keeps the whole group within int16_t: (32767 - 3) / 3 gives 10921, whose
// incidents are 32763 to 32765.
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
    // Reading into a temporary and asking for all three incidents keeps a partly stored tuplet
    // from leaving mixed fields in this object. On failure the object falls back to the defaults
    // and count is not written.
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

// Count rounds down, so leftover incidents of an incomplete group are written over: with 7
// incidents stored, Count is 2 and the new tuplet takes incidents 6 to 8.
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

// A byte comparison is enough because the struct is fifteen 16-bit words without padding, as its
// size assertion of 30 bytes confirms.
bool TupletDef::IsEqual(const TupletDef& x, const TupletDef& y) {
    return std::memcmp(&x, &y, sizeof x) == 0;
}

// Two tuplets of equal lengths give false both ways, which the sort in GetEntryTupletOrder needs
// from its comparison.
bool IsLargerTuplet(const TupletDef& a, const TupletDef& b) {
    if (a.SymbolicLength() != b.SymbolicLength())
        return a.SymbolicLength() > b.SymbolicLength();
    return a.ReferenceLength() > b.ReferenceLength();
}

int GetEntryTupletOrder(int32_t entry, int16_t* indexes, int max) {
    TupletDef defs[kMaxEntryTuplets];
    int16_t order[kMaxEntryTuplets];
    int n = 0;
    // Loading stops at the first index that is not stored whole, or at eight, the size of both
    // arrays.
    while (n < kMaxEntryTuplets && defs[n].Load(entry, n)) {
        order[n] = static_cast<int16_t>(n);
        ++n;
    }
    // The stable sort keeps tuplets of equal size in their stored order.
    std::stable_sort(order, order + n, [&](int16_t a, int16_t b) { return IsLargerTuplet(defs[a], defs[b]); });
    for (int i = 0; indexes && i < std::min(n, max); ++i)
        indexes[i] = order[i];
    // The count may be larger than max, and a null indexes array still yields it; callers must not
    // read more than max indexes.
    return n;
}

namespace {

// These are word positions within TupletDef and depend on its member order: moving, adding or
// removing a member means changing them too.
constexpr int kWords = kTupletDefIncis * 5;
constexpr int kTupOffX = 5, kTupOffY = 6, kBrackOffX = 7, kBrackOffY = 8, kSlope = 14;
constexpr int kTuplFlag = 4, kFlag = 9;
constexpr int kPlacementWords[] = {kTupOffX, kTupOffY, kBrackOffX, kBrackOffY, kSlope};
constexpr int kHookWords[] = {10, 11, 12, 13};
constexpr int kPlacements = 5;
constexpr int32_t kLargestUnit = HALF;
constexpr int32_t kZeroUnit = SIXTYFOURTH;
constexpr uint16_t kAllBits = 0xFFFF;

const uint16_t* Words(const TupletDef& d) {
    return reinterpret_cast<const uint16_t*>(&d);
}

// The lowest set bit of a duration, capped; the unit of an empty duration.
int32_t Unit(int32_t total) {
    // Without a nonzero unit for an empty duration, the divisions in SetRatioFromDurations would
    // divide by zero.
    if (total == 0)
        return kZeroUnit;
    for (int32_t bit = 1; bit < kLargestUnit; bit <<= 1)
        if (total & bit)
            return bit;
    return kLargestUnit;
}

// The cast gives null when the tag's manager is of another type, so callers check the pointer
// before using part masks.
DetailCmperMapPartialSharedMgr* TupletManager() {
    return dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kTupletTag));
}

} // namespace

// The default flag word 0x6711 gives 0x10 >> 4 = 1, while bits of 0x50 give 5, which is out of
// range and becomes 0.
int TupletDef::Placement() const {
    int placement = (flag & kPlacementMask) >> kPlacementShift;
    return placement < kPlacements ? placement : 0;
}

bool TupletDef::Save(int32_t entry, int n, bool keepLinked, int16_t kind) const {
    int16_t inci;
    if (!FirstIncident(n, inci))
        return false;
    const int16_t part = static_cast<int16_t>(GetCurrentPartId());
    DetailCmperMapPartialSharedMgr* manager = TupletManager();
    // With keepLinked set, a part's mask stays as it is and just the record is written.
    if (part != 0 && !keepLinked && manager) {
        TupletDef visible;
        manager->LoadIncis(EntryHigh(entry), EntryLow(entry), part, inci, kTupletDefIncis, &visible, nullptr);
        uint16_t mask[kWords] = {};
        // Starting from the stored mask preserves what the part already owns, since the steps
        // below only add bits.
        manager->LoadMaskIncis(EntryHigh(entry), EntryLow(entry), part, inci, kTupletDefIncis, mask, nullptr);
        const uint16_t* now = Words(*this);
        const uint16_t* was = Words(visible);
        auto changed = [&](const auto& words) {
            for (int word : words)
                if (now[word] != was[word])
                    return true;
            return false;
        };
        // One changed word claims its whole group: moving tupOffX alone marks words 5, 6, 7, 8 and
        // 14. The hooks are handled the same way as a separate group.
        if (changed(kPlacementWords))
            for (int word : kPlacementWords)
                mask[word] = kAllBits;
        if (changed(kHookWords))
            for (int word : kHookWords)
                mask[word] = kAllBits;
        // In the two flag words only the hidden bit and the placement bits are claimed, so the
        // other bits of those words keep their mask. Going from 0x6711 to 0x6721 differs by
        // 0x0030, and all of 0x0070 is then marked.
        if ((now[kTuplFlag] ^ was[kTuplFlag]) & kHidden)
            mask[kTuplFlag] |= kHidden;
        if ((now[kFlag] ^ was[kFlag]) & kPlacementMask)
            mask[kFlag] |= kPlacementMask;
        manager->SaveMaskIncis(eDetailKey(kTupletTag, EntryHigh(entry), EntryLow(entry), part, inci), kTupletDefIncis,
                               mask, manager->GetUndoTarget());
    } else if (part == 0 && keepLinked) {
        Relink(0, entry, n, kind);
    }
    return SaveEntryDetailIncis(kTupletTag, entry, inci, kTupletDefIncis, this);
}

// The metatool is replaced only after the append succeeds, and the result of saving it does not
// affect the returned index. The append reports an incident number, hence the division by three.
int TupletDef::SaveWithMetatool(int32_t entry) const {
    int first = AppendEntryDetailIncis(kTupletTag, entry, kTupletDefIncis, this);
    if (first < 0)
        return -1;
    SaveAsMetatool();
    return first / kTupletDefIncis;
}

bool TupletDef::SaveAsMetatool() const {
    StartEditTransaction(LibraryString::ChangeCaption);
    bool saved = SaveOtherMultiInci(OtherTag::MetaTuplet, static_cast<uint16_t>(kMetatool), 0, this, sizeof *this) > 0;
    EndEditTransaction(false, true);
    return saved;
}

// Unlike Load, a missing or short metatool record leaves this object unchanged.
bool TupletDef::LoadMetatool() {
    TupletDef read;
    if (!OtherInciExists(OtherTag::MetaTuplet, static_cast<uint16_t>(kMetatool), 0) ||
        LoadOtherMultiInci(OtherTag::MetaTuplet, static_cast<uint16_t>(kMetatool), 0, &read, sizeof read) <
            static_cast<int>(sizeof read))
        return false;
    *this = read;
    return true;
}

// When b's unit is a multiple of a's, both sides use a's unit. With a = 12 and b = 8 the units are
// 4 and 8, so v becomes 4 and the ratio is 3 x 4 against 2 x 4. With a = 8 and b = 12 the units 8
// and 4 stay, giving 1 x 8 against 3 x 4.
void TupletDef::SetRatioFromDurations(int32_t a, int32_t b) {
    int32_t u = Unit(a), v = Unit(b);
    if (v % u == 0)
        v = u;
    tupNum = static_cast<int16_t>(a / u);
    tupSymDur = static_cast<int16_t>(u);
    refNum = static_cast<int16_t>(b / v);
    refDur = static_cast<int16_t>(v);
}

// Start with n = -1 to reach tuplet 0; n is left alone when there is no next one. Only the group's
// first incident is checked, so a following Load can still fail.
bool TupletDef::NextForEntry(int32_t entry, int16_t& n) {
    int16_t inci;
    if (!FirstIncident(n + 1, inci))
        return false;
    if (!EntryDetailInciExists(kTupletTag, entry, inci))
        return false;
    n = static_cast<int16_t>(n + 1);
    return true;
}

bool TupletDef::Next(int32_t& entry, int16_t& n) {
    return NextEntryDetailGroup(kTupletTag, kTupletDefIncis, entry, n);
}

bool TupletDef::Previous(int32_t& entry, int16_t& n) {
    return PreviousEntryDetailGroup(kTupletTag, kTupletDefIncis, entry, n);
}

int TupletDef::GetLinkState(int32_t entry, int n) {
    int16_t inci;
    DetailCmperMapPartialSharedMgr* manager = TupletManager();
    if (!FirstIncident(n, inci) || !manager)
        return 2;
    // Set bits cover what always follows the score. The words left at zero are the placement and
    // hook words, and the hidden and placement bits are cut out of the two flag words; this must
    // agree with what Save can mark.
    uint16_t selector[kWords] = {kAllBits, kAllBits, kAllBits, kAllBits, static_cast<uint16_t>(~kHidden)};
    selector[kFlag] = static_cast<uint16_t>(~kPlacementMask);
    const uint16_t pattern[kWords] = {};
    return manager->GetLinkStates(EntryHigh(entry), EntryLow(entry), static_cast<int16_t>(GetCurrentPartId()), inci,
                                  kTupletDefIncis, pattern, selector);
}

void TupletDef::Relink(int, int32_t, int, int16_t) {
    // Resetting a part's overrides changes nothing in this system.
}

int16_t StoreFirstShort(TupletDef& record, int16_t value) {
    record.tupNum = value;
    return value;
}
