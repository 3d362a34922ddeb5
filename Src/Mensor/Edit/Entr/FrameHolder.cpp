/*
 * Loads, saves, compares and walks the frame holders of a staff and measure, together with the
 * mid-measure clef lists they name. The holder's clef field has two meanings: with the ClefList
 * bit set it is the id of a list, otherwise it is a clef, so code that reads it has to test the
 * bit first. The older layouts are subclasses that translate their stored form into the same
 * GFHOLDDATA, which lets the shared comparison and clef list code serve them too. Deleting a
 * holder doesn't delete its list, so the list has to be dropped while its id is still known.
 */
#include "Mensor/Edit/Entr/FrameHolder.h"

#include "Mensor/Edit/Entr/DetailData.h"
#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/UserInterface.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int16_t kHolderTag = DetailTag::FrameHolder;
constexpr int16_t kClefListTag = OtherTag::ClefList;
// A holder's 14 bytes don't fit in one incident of 10 bytes, so it takes two.
constexpr int16_t kHolderIncis = 2;
constexpr uint16_t kMaxClefListId = 0x7FFF;

// The older layout: clef, flag, four frames, percent.
#pragma pack(push, 1)
struct OldHolderBytes {
    int16_t clef;
    uint16_t flag;
    int16_t frames[kLayerCount];
    uint16_t clefPercent;
};
#pragma pack(pop)
static_assert(sizeof(OldHolderBytes) == kFrameHolderSize);

// The bit values are parameters because holders and clef list entries use different ones. When
// both bits are set the value equals neither of them, and the mode is normal.
int ModeOfBits(uint16_t bits, uint16_t hidden, uint16_t forced) {
    uint16_t mode = bits & (hidden | forced);
    return mode == hidden ? kClefHidden : mode == forced ? kClefForced : kClefNormal;
}

uint16_t BitsOfMode(uint16_t bits, int mode, uint16_t hidden, uint16_t forced) {
    // Both bits are cleared first, so hidden and forced are never set together by this function;
    // other flag bits pass through.
    bits &= static_cast<uint16_t>(~(hidden | forced));
    if (mode == kClefHidden)
        bits |= hidden;
    else if (mode == kClefForced)
        bits |= forced;
    return bits;
}

// The stored clef list that a holder about to be written no longer names is deleted.
void DropReplacedClefList(const GFHOLD& stored, GFHOLD& storedView, const GFHOLD& next) {
    bool storedList = (stored.data.flag & HolderFlag::ClefList) != 0;
    bool nextList = (next.data.flag & HolderFlag::ClefList) != 0;
    // The list is kept only if the next holder still has the bit and the same id. A holder going
    // from list 5 to list 8, or to a plain clef, loses list 5.
    if (storedList && (!nextList || next.data.clef != stored.data.clef)) {
        DeleteClefListIfExists(stored.data.clef);
        storedView.data.flag &= static_cast<uint16_t>(~HolderFlag::ClefList);
    }
}

// Steps a walk over the stored holders pair by pair: forward from the end of the given pair (a fresh walk from
// pair 0/0), backward from its incident 0.
bool StepHolder(int16_t& staff, int16_t& measure, bool forward, bool sameStaff) {
    eDetailKey key;
    // Going forward, the key lies behind the last possible incident of the pair, so the next
    // record found belongs to a later pair. For staff 2 and measure 0 the search begins just ahead
    // of the first measure of staff 2.
    if (staff != 0 || measure != 0)
        key = eDetailKey(kHolderTag, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                         static_cast<int16_t>(GetCurrentPartId()), forward ? kInciToEnd : 0);
    else if (!forward)
        return false;
    bool found = forward ? NextDetailInci(key, kHolderTag) : PreviousDetailInci(key, kHolderTag);
    // Further incidents of a pair are passed over until an incident 0 comes up, so that one step
    // moves by one whole holder.
    while (found && key.inci != 0)
        found = forward ? NextDetailInci(key, kHolderTag) : PreviousDetailInci(key, kHolderTag);
    if (!found || key.tag != kHolderTag || (sameStaff && key.cmper1 != staff))
        return false;
    staff = key.cmper1;
    measure = key.cmper2;
    return true;
}

} // namespace

GFHOLD::GFHOLD() {
    Clear();
}

GFHOLD::GFHOLD(int16_t staff, int16_t measure) {
    Load(staff, measure);
}

void GFHOLD::Clear() {
    // The data is reset to zeros before the percent is filled in, because PercentFromOption
    // replaces only a 0.
    data = GFHOLDDATA();
    PercentFromOption();
}

void GFHOLD::PercentFromOption() {
    // The option value becomes part of the data, so a holder loaded with a stored 0 and saved
    // again has the option's percent written out.
    if (data.clefPercent == 0)
        data.clefPercent = static_cast<uint16_t>(GetClefChangePercent());
}

bool GFHOLD::LoadFromManager(int16_t staff, int16_t measure, DetailRecMgr* manager) {
    // The buffer holds whole incidents, which are longer together than the holder; only the first
    // 14 bytes are copied out. A null manager or a partial read leaves an empty holder.
    unsigned char bytes[kHolderIncis * kDetailInciBytes] = {};
    if (!manager ||
        manager->LoadIncis(static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                           static_cast<int16_t>(GetCurrentPartId()), 0, kHolderIncis, bytes, nullptr) != kHolderIncis) {
        Clear();
        return false;
    }
    std::memcpy(&data, bytes, sizeof data);
    PercentFromOption();
    return true;
}

bool GFHOLD::Load(int16_t staff, int16_t measure) {
    // Just the holder's incidents: holders are read for every frame loaded or saved.
    unsigned char bytes[kHolderIncis * kDetailInciBytes];
    bool ok = LoadDetailIncis(kHolderTag, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0, kHolderIncis,
                              bytes, nullptr) == kHolderIncis;
    if (ok)
        std::memcpy(&data, bytes, sizeof data);
    else
        data = GFHOLDDATA();
    PercentFromOption();
    return ok;
}

bool GFHOLD::Save(int16_t staff, int16_t measure) const {
    return SaveDetailData(kHolderTag, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0, &data,
                          sizeof data) == kHolderIncis;
}

bool GFHOLD::SaveIfChanged(int16_t staff, int16_t measure) const {
    GFHOLD stored;
    bool loaded = stored.Load(staff, measure);
    GFHOLD view = stored;
    DropReplacedClefList(stored, view, *this);
    // A failed Load leaves an empty holder, which would equal an empty one about to be written, so
    // a match counts only when a record is stored. Both sides have had a 0 percent filled in: with
    // the option at 75, a stored 0 and a 75 are equal and nothing is written.
    if ((loaded || Exists(staff, measure)) && view == *this)
        return true;
    return Save(staff, measure);
}

bool operator==(const GFHOLD& a, const GFHOLD& b) {
    if (&a == &b)
        return true;
    // The fields are compared one by one, because the objects also carry a virtual table pointer.
    // Members that a subclass adds are not covered.
    return a.data.clef == b.data.clef && a.data.flag == b.data.flag && a.data.clefPercent == b.data.clefPercent &&
           std::memcmp(a.data.frames, b.data.frames, sizeof a.data.frames) == 0;
}

int GFHOLD::CountFrames() const {
    int n = 0;
    for (int16_t frame : data.frames)
        n += frame != 0;
    return n;
}

void GFHOLD::SetFrame(int layer, int16_t frame) {
    // A layer out of range is ignored, matching GetFrame, which returns 0 for it.
    if (layer >= 0 && layer < kLayerCount)
        data.frames[layer] = frame;
}

int GFHOLD::GetClefDisplayMode() const {
    return ModeOfBits(data.flag, HolderFlag::ClefHidden, HolderFlag::ClefForced);
}

void GFHOLD::SetClefDisplayMode(int mode) {
    data.flag = BitsOfMode(data.flag, mode, HolderFlag::ClefHidden, HolderFlag::ClefForced);
}

bool GFHOLD::HasClefList() const {
    // The bit alone isn't enough here: the list's incident 0 must be stored as well.
    return (data.flag & HolderFlag::ClefList) != 0 && ClefListExists(data.clef);
}

void GFHOLD::DeleteClefList() {
    if ((data.flag & HolderFlag::ClefList) == 0)
        return;
    DeleteClefListIfExists(data.clef);
    data.flag &= static_cast<uint16_t>(~HolderFlag::ClefList);
    // The clef was the id of the deleted list and would be misread as a clef once the bit is
    // clear. Only this object changes; the caller still has to save or delete the stored holder.
    data.clef = 0;
}

bool GFHOLD::Exists(int16_t staff, int16_t measure) {
    return DetailInciExists(kHolderTag, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0);
}

bool GFHOLD::Delete(int16_t staff, int16_t measure) {
    return DeleteDetailIncis(kHolderTag, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0, kInciToEnd);
}

DetailRecMgr* GFHOLD::GetManager() {
    return GetDetailRecMgr(kHolderTag);
}

bool GFHOLD::FindNext(int16_t& staff, int16_t& measure) {
    // Starting from staff 0 and measure 0 visits the holders from the first one on.
    return StepHolder(staff, measure, true, false);
}

bool GFHOLD::FindPrevious(int16_t& staff, int16_t& measure) {
    return StepHolder(staff, measure, false, false);
}

bool GFHOLD::FindNextInStaff(int16_t staff, int16_t& measure) {
    int16_t s = staff;
    return StepHolder(s, measure, true, true);
}

bool GFHOLD::FindPreviousInStaff(int16_t staff, int16_t& measure) {
    int16_t s = staff;
    return StepHolder(s, measure, false, true);
}

GFHOLD_pre2K4v14::GFHOLD_pre2K4v14(int16_t staff, int16_t measure) {
    // A virtual call in a constructor doesn't reach an override further down. The base constructor
    // with a staff and measure would therefore read the current layout, so each older layout loads
    // itself here.
    Load(staff, measure);
}

bool GFHOLD_pre2K4v14::Load(int16_t staff, int16_t measure) {
    OldHolderBytes old;
    // The result of LoadDetailData is checked against the size in bytes, while that of
    // SaveDetailData is checked against the number of incidents.
    bool ok = LoadDetailData(kHolderTag, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0, &old,
                             sizeof old) == kFrameHolderSize;
    data = GFHOLDDATA();
    if (ok) {
        data.clef = old.clef;
        data.flag = old.flag;
        data.clefPercent = old.clefPercent;
        std::memcpy(data.frames, old.frames, sizeof data.frames);
    }
    PercentFromOption();
    return ok;
}

bool GFHOLD_pre2K4v14::Save(int16_t staff, int16_t measure) const {
    OldHolderBytes old;
    old.clef = data.clef;
    old.flag = data.flag;
    std::memcpy(old.frames, data.frames, sizeof old.frames);
    old.clefPercent = data.clefPercent;
    return SaveDetailData(kHolderTag, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0, &old,
                          sizeof old) == kHolderIncis;
}

bool GFHOLD_pre2K4v14::SaveIfChanged(int16_t staff, int16_t measure) const {
    GFHOLD_pre2K4v14 stored(staff, measure);
    // The copy is a plain GFHOLD, which is enough because the two layouts differ only in storage
    // and hold the same fields in memory.
    GFHOLD view = stored;
    DropReplacedClefList(stored, view, *this);
    if (Exists(staff, measure) && view == *this)
        return true;
    return Save(staff, measure);
}

GFHOLD_pre98b5::GFHOLD_pre98b5(int16_t staff, int16_t measure) {
    Load(staff, measure);
}

namespace {

constexpr int16_t kOldLayerListTag = DetailTag::OldLayerList;
// The further-layers bit moves to its own member and the forced bit is not taken over. Stored
// flags of 0x0221 give a flag word of 0x0001 with furtherLayers true.
constexpr uint16_t kOldFlagsDropped = GFHOLD_pre98b5::kFurtherLayers | HolderFlag::ClefForced;

#pragma pack(push, 1)
// Five words fill exactly one incident, so the single-incident calls can read and write the struct
// directly. The defaults keep the unused word at 0 on saving.
struct Pre98b5Bytes {
    int16_t frame = 0;
    int16_t clef = 0;
    int16_t zero = 0;
    int16_t layerList = 0;
    uint16_t flags = 0;
};
#pragma pack(pop)
static_assert(sizeof(Pre98b5Bytes) == kDetailInciSize);

} // namespace

bool GFHOLD_pre98b5::Load(int16_t staff, int16_t measure) {
    Pre98b5Bytes old;
    bool ok = LoadDetailInci(kHolderTag, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0, &old);
    data = GFHOLDDATA();
    furtherLayers = false;
    layerListId = 0;
    if (ok) {
        data.frames[0] = old.frame;
        data.clef = old.clef;
        data.flag = static_cast<uint16_t>(old.flags & ~kOldFlagsDropped);
        furtherLayers = (old.flags & kFurtherLayers) != 0;
        layerListId = old.layerList;
        // Layer 1 is in the holder itself and the others come from the list records numbered 1 to
        // 3. A layer without a record keeps frame 0.
        for (int layer = 1; furtherLayers && layer < kLayerCount; ++layer) {
            int16_t words[kDetailInciSize / 2] = {};
            if (LoadDetailInci(kOldLayerListTag, static_cast<uint16_t>(layerListId), static_cast<uint16_t>(layer), 0,
                               words))
                data.frames[layer] = words[0];
        }
    }
    PercentFromOption();
    return ok;
}

bool GFHOLD_pre98b5::Save(int16_t staff, int16_t measure) const {
    Pre98b5Bytes old;
    old.frame = data.frames[0];
    old.clef = data.clef;
    old.layerList = layerListId;
    old.flags = furtherLayers ? kFurtherLayers : 0;
    return SaveDetailInci(kHolderTag, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0, &old);
}

bool GFHOLD_pre98b5::SaveIfChanged(int16_t staff, int16_t measure) const {
    GFHOLD_pre98b5 stored(staff, measure);
    GFHOLD view = stored;
    DropReplacedClefList(stored, view, *this);
    // The holder comparison looks at the shared data only, so the two members of this layout are
    // compared separately.
    if (Exists(staff, measure) && view == *this && stored.furtherLayers == furtherLayers &&
        stored.layerListId == layerListId)
        return true;
    return Save(staff, measure);
}

bool ReplaceClefInMeasures(int16_t staff, int16_t newClef, int16_t oldClef, int16_t firstMeasure, int16_t lastMeasure) {
    bool result = false;
    // The counter is wider than a measure number, because with a last measure of 0x7FFF a 16-bit
    // one could never pass the end.
    for (int32_t m = firstMeasure; m <= lastMeasure; ++m) {
        int16_t measure = static_cast<int16_t>(m);
        if (!MSPEC::MeasureExists(measure))
            return false;
        GFHOLD holder;
        if (!holder.Load(staff, measure))
            continue;
        // A measure without a holder is passed over, but the first holder with a list or another
        // clef ends the walk. If measures 1 to 3 show the old clef and measure 4 a different one,
        // only 1 to 3 change, even if measure 5 shows the old clef again.
        if ((holder.data.flag & HolderFlag::ClefList) || holder.data.clef != oldClef)
            return result;
        holder.data.clef = newClef;
        result = holder.Save(staff, measure);
    }
    return result;
}

void FollowStartingClefChange(int16_t staff, int16_t oldClef, int16_t newClef) {
    // The largest measure number leaves the end to the walk itself, which stops at the first
    // missing measure or differing holder.
    constexpr int16_t kLastMeasure = 0x7FFF;
    if (newClef != oldClef)
        ReplaceClefInMeasures(staff, newClef, oldClef, 1, kLastMeasure);
    if (GiveTabClefItsShape(newClef))
        SaveDocumentOptions();
}

namespace {

struct HolderOfList {
    int16_t staff;
    int16_t measure;
    int16_t list;
    GFHOLD holder;
};

} // namespace

bool CheckSharedClefLists(bool interactive, bool repair, int& count) {
    count = 0;
    std::vector<HolderOfList> holders;
    // The holders are gathered before any is rewritten, so the repair doesn't disturb the walk.
    for (int16_t staff = 0, measure = 0; GFHOLD::FindNext(staff, measure);) {
        GFHOLD holder(staff, measure);
        if (holder.data.flag & HolderFlag::ClefList)
            holders.push_back({staff, measure, holder.data.clef, holder});
    }
    // Sorting by list id puts sharers side by side, and the stable sort keeps them in staff and
    // measure order, so the earliest holder keeps the original list.
    std::stable_sort(holders.begin(), holders.end(),
                     [](const HolderOfList& a, const HolderOfList& b) { return a.list < b.list; });
    bool asked = false, repairing = false;
    for (size_t i = 1; i < holders.size(); ++i) {
        // The list member keeps the id as it was read, even after a holder gets a new one. Three
        // holders on list 5 therefore compare equal throughout: the second and third each get a
        // copy and count ends at 2.
        if (holders[i].list != holders[i - 1].list)
            continue;
        // The choice is made once, at the first shared list, and holds for the rest. Without
        // interaction the repair argument decides; with it, a repair needs a yes, and without
        // repair only a notice appears.
        if (!asked) {
            asked = true;
            if (interactive && repair)
                repairing =
                    AlertBox(nullptr, MB_YESNO | MB_ICONQUESTION, LibraryString::SharedClefListsQuestion) == IDYES;
            else if (interactive)
                AlertBox(nullptr, MB_OK | MB_ICONINFORMATION, LibraryString::SharedClefListsInfo);
            else
                repairing = repair;
            if (!repairing)
                return true;
        }
        CLEFLIST entries(holders[i].list);
        int16_t id = GetFreeClefListId();
        if (id == 0)
            break;
        DeleteClefListIfExists(id);
        // The copy is stored before the holder is pointed at it, so the saved holder names a list
        // that has already been written.
        entries.Save(id);
        GFHOLD& holder = holders[i].holder;
        holder.data.clef = id;
        holder.Save(holders[i].staff, holders[i].measure);
        ++count;
    }
    return false;
}

bool MoveGFHOLD(int16_t fromStaff, int16_t fromMeasure, int16_t toStaff, int16_t toMeasure) {
    GFHOLD holder;
    if (!holder.Load(fromStaff, fromMeasure))
        return false;
    // The clef list isn't copied: the moved holder keeps the list id, and deleting the source
    // holder leaves the list stored.
    holder.Save(toStaff, toMeasure);
    GFHOLD::Delete(fromStaff, fromMeasure);
    return true;
}

void ConvertGFHOLDLayouts() {
    int16_t staff = 0, measure = 0;
    while (GFHOLD::FindNext(staff, measure)) {
        GFHOLD_pre2K4v14 old(staff, measure);
        // Copying into a plain GFHOLD makes the save below use the current layout. The conversion
        // must run once only: a current record with percent 75 and frames 12, 0, 0, 0 would be
        // read as frames 75, 12, 0, 0 with percent 0.
        GFHOLD current = old;
        current.Save(staff, measure);
    }
}

int CLEFENUM::GetClefDisplayMode() const {
    return ModeOfBits(flags, kHidden, kForced);
}

void CLEFENUM::SetClefDisplayMode(int mode) {
    flags = BitsOfMode(flags, mode, kHidden, kForced);
}

bool CLEFLIST::Load(int16_t id) {
    SetSize(0, false);
    int stored = CountOtherIncis(kClefListTag, static_cast<uint16_t>(id));
    for (int16_t i = 0; i < stored; ++i) {
        CLEFENUM entry;
        // An unreadable incident ends the list, and the entries read before it are kept.
        if (!LoadOtherInci(kClefListTag, static_cast<uint16_t>(id), i, &entry))
            break;
        if (Append(entry) < 0)
            break;
    }
    SetSize(GetSize(), true);
    return GetSize() > 0;
}

bool CLEFLIST::Save(int16_t id) const {
    // Removing the old incidents first keeps a shorter list from inheriting a tail: saving 3
    // entries over 5 would otherwise leave incidents 3 and 4. Saving an empty list just deletes
    // the stored one.
    DeleteClefListIfExists(id);
    bool ok = true;
    for (int i = 0; i < GetSize(); ++i)
        ok = SaveOtherInci(kClefListTag, static_cast<uint16_t>(id), static_cast<int16_t>(i), GetPointer(i)) && ok;
    return ok;
}

bool CLEFLIST::SortAndClean(bool dropRepeatedClefs) {
    bool sorted = Sort([](const void* a, const void* b) {
        int pa = static_cast<const CLEFENUM*>(a)->clefMdur, pb = static_cast<const CLEFENUM*>(b)->clefMdur;
        return pa < pb ? -1 : pa > pb ? 1 : 0;
    });
    // The index stays put after a removal, so the entry that moves up is compared with the same
    // predecessor. Clefs 0, 1, 2, 1 at 0, 512, 512, 1024 lose the second entry at 512 and then,
    // when repeats are dropped, the one at 1024, unless that one is forced.
    for (int i = 1; i < GetSize();) {
        const CLEFENUM& before = (*this)[i - 1];
        const CLEFENUM& entry = (*this)[i];
        bool samePlace = entry.clefMdur == before.clefMdur;
        bool repeated = dropRepeatedClefs && entry.clef == before.clef && !entry.IsClefForced();
        if (samePlace || repeated)
            RemoveAt(i);
        else
            ++i;
    }
    return sorted;
}

bool LoadClefListEntry(const GFHOLD& holder, int n, CLEFENUM& entry) {
    // The upper bound keeps the cast from wrapping a large index round to another incident.
    if ((holder.data.flag & HolderFlag::ClefList) == 0 || n < 0 || n > INT16_MAX)
        return false;
    return LoadOtherInci(kClefListTag, static_cast<uint16_t>(holder.data.clef), static_cast<int16_t>(n), &entry);
}

int16_t GetFreeClefListId() {
    // Ids start at 1, which leaves 0 free to mean that none was found, as CheckSharedClefLists
    // tests, and they stay positive as int16_t.
    return static_cast<int16_t>(GetFreeOtherCmper(kClefListTag, 1, kMaxClefListId, true));
}

bool ClefListExists(int16_t id) {
    return OtherInciExists(kClefListTag, static_cast<uint16_t>(id), 0);
}

bool DeleteClefListIfExists(int16_t id) {
    if (!ClefListExists(id))
        return false;
    DeleteOtherIncis(kClefListTag, static_cast<uint16_t>(id), 0, kInciToEnd);
    return true;
}
