#include "Mensor/File/DetailTransfer.h"

#include "Mensor/File/DetailAccess.h"
#include "Mensor/File/DocumentDatabase.h"
#include "Mensor/File/DocumentRecords.h"
#include "Mensor/File/FieldLayout.h"
#include "Mensor/File/FileRecordRuns.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>

namespace {

uint16_t U(int16_t v) {
    return static_cast<uint16_t>(v);
}
uint32_t Packed(uint16_t c1, uint16_t c2) {
    return (static_cast<uint32_t>(c1) << 16) | c2;
}
void SetPair(eDetailKey& key, uint32_t k) {
    key.cmper1 = static_cast<int16_t>(k >> 16);
    key.cmper2 = static_cast<int16_t>(k);
}
void Swap16(void* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    v = __builtin_bswap16(v);
    std::memcpy(p, &v, 2);
}
void Swap32(void* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

bool IsDetailTag(int tag) {
    return tag >= kFirstDetailTag && tag <= kLastDetailTag;
}

// A part's values with its masks; a mask list shorter than the values (written raw) reads as zeros beyond its
// end.
bool LoadLists(DetailRec& record, const DetailInciList& values, const DetailInciList* masks) {
    int n = values.GetSize();
    if (!masks || masks->GetSize() >= n)
        return record.SetData(values.Bytes(), masks ? masks->Bytes() : nullptr, n);
    SCVLIST<unsigned char> padded;
    if (!padded.SetSize(n, true))
        return false;
    std::memset(padded.GetPointer(0), 0, static_cast<size_t>(n));
    if (masks->GetSize() > 0)
        std::memcpy(padded.GetPointer(0), masks->Bytes(), static_cast<size_t>(masks->GetSize()));
    return record.SetData(values.Bytes(), padded.GetPointer(0), n);
}

// The value and mask lists of element q of a storage unit (the shared unit has one element, part 0).
template <typename Unit> int Elements(const Unit& unit) {
    if constexpr (std::is_same_v<Unit, DetailInciList>)
        return 1;
    else
        return unit.GetSize();
}
template <typename Unit> const DetailInciList* ValuesOf(const Unit& unit, int q) {
    if constexpr (std::is_same_v<Unit, DetailInciList>)
        return q == 0 ? &unit : nullptr;
    else if constexpr (std::is_same_v<Unit, DetailUnsharedList>)
        return unit.Part(q);
    else
        return unit.PairOf(q) ? &unit.PairOf(q)->values : nullptr;
}
template <typename Unit> const DetailInciList* MasksOf(const Unit& unit, int q) {
    if constexpr (std::is_same_v<Unit, DetailPartialSharedList>)
        return q > 0 && unit.PairOf(q) ? &unit.PairOf(q)->masks : nullptr;
    else
        return nullptr;
}
template <typename Unit> bool HasIncidents(const Unit& unit, int q) {
    const DetailInciList* values = ValuesOf(unit, q);
    return values && values->CountIncis() > 0;
}
template <typename Unit> bool Load(DetailRec& record, const Unit& unit, int q) {
    return LoadLists(record, *ValuesOf(unit, q), MasksOf(unit, q));
}

} // namespace

// The record in transit.

DetailRec::DetailRec(const DetailRec& other) : key(other.key) {
    CopyFrom(other);
}

DetailRec& DetailRec::operator=(const DetailRec& other) {
    if (this != &other) {
        Free();
        key = other.key;
        CopyFrom(other);
    }
    return *this;
}

DetailRec::~DetailRec() {
    Free();
}

void DetailRec::Free() {
    delete[] values;
    delete[] masks;
    values = masks = nullptr;
    length = capacity = 0;
}

bool DetailRec::CopyFrom(const DetailRec& other) {
    if (other.capacity <= 0 || !other.values)
        return true;
    values = new (std::nothrow) unsigned char[static_cast<size_t>(other.capacity)]();
    masks = other.masks ? new (std::nothrow) unsigned char[static_cast<size_t>(other.capacity)]() : nullptr;
    if (!values || (other.masks && !masks)) {
        Free();
        return false;
    }
    capacity = other.capacity;
    length = other.length;
    std::memcpy(values, other.values, static_cast<size_t>(length));
    if (masks)
        std::memcpy(masks, other.masks, static_cast<size_t>(length));
    return true;
}

bool DetailRec::SetData(const void* valueBytes, const void* maskBytes, int32_t count) {
    if (count <= 0) {
        Free();
        return true;
    }
    if (count > kMaxDetailRecordBytes)
        count = kMaxDetailRecordBytes;
    const unsigned char* src = static_cast<const unsigned char*>(valueBytes);
    const unsigned char* msrc = static_cast<const unsigned char*>(maskBytes);
    bool valuesInPlace = src && src == values;
    bool masksInPlace = msrc && msrc == masks;
    if (capacity < count) {
        unsigned char* newValues = new (std::nothrow) unsigned char[static_cast<size_t>(count)]();
        unsigned char* newMasks = msrc ? new (std::nothrow) unsigned char[static_cast<size_t>(count)]() : nullptr;
        if (!newValues || (msrc && !newMasks)) {
            delete[] newValues;
            delete[] newMasks;
            Free();
            return false;
        }
        if (valuesInPlace)
            std::memcpy(newValues, values, static_cast<size_t>(length));
        if (masksInPlace)
            std::memcpy(newMasks, masks, static_cast<size_t>(length));
        delete[] values;
        delete[] masks;
        values = newValues;
        masks = newMasks;
        capacity = count;
    }
    if (!src)
        std::memset(values, 0, static_cast<size_t>(count));
    else if (!valuesInPlace)
        std::memmove(values, src, static_cast<size_t>(count));
    if (!msrc) {
        delete[] masks;
        masks = nullptr;
    } else {
        if (!masks && !(masks = new (std::nothrow) unsigned char[static_cast<size_t>(capacity)]())) {
            Free();
            return false;
        }
        if (!masksInPlace)
            std::memmove(masks, msrc, static_cast<size_t>(count));
    }
    length = count;
    return true;
}

bool DetailRec::Equals(const DetailRec& a, const DetailRec& b) {
    if (a.key.tag != b.key.tag || a.key.cmper1 != b.key.cmper1 || a.key.cmper2 != b.key.cmper2 ||
        a.key.inci != b.key.inci || a.key.part != b.key.part || a.length != b.length)
        return false;
    if (a.length == 0)
        return true;
    if (std::memcmp(a.values, b.values, static_cast<size_t>(a.length)) != 0)
        return false;
    if (!a.masks || !b.masks)
        return !a.masks && !b.masks;
    return std::memcmp(a.masks, b.masks, static_cast<size_t>(a.length)) == 0;
}

bool DetailRec::Load() {
    DetailRecMgr* manager = IsDetailTag(key.tag) ? eDocList::FindDetailRecMgr(key.tag) : nullptr;
    return manager && manager->LoadRecord(*this);
}

// A record is whole: it is stored from incident 0.
int DetailRec::StoreInDocument(int32_t version) const {
    DetailRecMgr* manager = IsDetailTag(key.tag) ? eDocList::GetDetailRecMgr(key.tag) : nullptr;
    if (!manager)
        return 0;
    eDetailKey at = key;
    at.inci = 0;
    int n = length / kDetailInciSize;
    bool stored;
    if (masks) {
        auto* partial = dynamic_cast<DetailCmperMapPartialSharedMgr*>(manager);
        if (!partial)
            return 0;
        stored = (key.part <= 0 || partial->SaveMaskIncis(at, n, masks, partial->GetUndoTarget())) &&
                 partial->SavePartValueIncis(at, n, values, partial->GetUndoTarget());
    } else {
        stored = manager->SaveIncis(at, n, values, manager->GetUndoTarget());
    }
    manager->SetDataVersion(version);
    return stored ? 1 : 0;
}

int StoreDetailFileRecord(const OLDDETAILREC& record, int32_t version) {
    DetailRecMgr* manager = IsDetailTag(record.tag) ? eDocList::GetDetailRecMgr(record.tag) : nullptr;
    if (!manager)
        return -1;
    int inci = manager->InsertInci(eDetailKey(record.tag, U(record.cmper1), U(record.cmper2), 0, -1), record.inci,
                                   manager->GetUndoTarget());
    manager->SetDataVersion(version);
    return inci;
}

void ByteSwapDetailRecBlock(DetailRec& record, int32_t version1, int32_t version2) {
    Swap16(&record.key.tag);
    Swap16(&record.key.cmper1);
    Swap16(&record.key.cmper2);
    Swap16(&record.key.part);
    if (!record.values)
        return;
    for (int i = 0; i < record.length / kDetailInciSize; ++i) {
        const FIELDLAYOUT* layout = GetDetailFieldLayout(record.key.tag, static_cast<int16_t>(i), version1, version2);
        if (!layout)
            continue;
        int offset = 0;
        for (int k = 0; k < layout->count && k < static_cast<int>(std::size(layout->kinds)); ++k) {
            int32_t code = layout->kinds[k];
            int size = code == kFieldByte ? 1 : code == kFieldWord ? 2 : code == kFieldLong ? 4 : 0;
            if (size == 0 || offset + size > kDetailInciSize)
                break;
            if (size > 1) {
                auto swap = size == 2 ? Swap16 : Swap32;
                swap(record.values + kDetailInciSize * i + offset);
                if (record.masks)
                    swap(record.masks + kDetailInciSize * i + offset);
            }
            offset += size;
        }
    }
}

// Walks of the map managers.

template <int S> int DetailCmperMapMgr<S>::NextFileRecord(OLDDETAILREC& record, int index) const {
    int i = std::max(index, -1);
    uint32_t k = Packed(U(record.cmper1), U(record.cmper2));
    const Unit* unit = map.Find(k);
    if (!unit)
        unit = map.LowerBound(k, k);
    while (unit) {
        record.cmper1 = static_cast<int16_t>(k >> 16);
        record.cmper2 = static_cast<int16_t>(k);
        const DetailInciList* score = ValuesOf(*unit, 0);
        if (score && i + 1 < score->CountIncis()) {
            std::memcpy(record.inci, score->GetInciPointer(i + 1), kDetailInciSize);
            return i + 1;
        }
        i = -1;
        unit = NextUnit(map, k, 0xFFFFFFFFu);
    }
    return -1;
}

// Within the record's own pair the walk goes on after the record's part (shared: a positioned record has
// its pair done); every other pair is entered from part 0.
template <int S> bool DetailCmperMapMgr<S>::NextRecord(DetailRec& record) const {
    uint32_t own = Packed(U(record.key.cmper1), U(record.key.cmper2));
    uint32_t k = 0;
    const Unit* unit = map.LowerBound(own, k);
    int from = 0;
    if (unit && k == own) {
        if constexpr (S == kSharingShared)
            from = record.key.part >= 0 ? 1 : 0;
        else
            from = std::max(record.key.part + 1, 0);
    }
    for (; unit; unit = k < 0xFFFFFFFFu ? map.LowerBound(k + 1, k) : nullptr, from = 0) {
        for (int q = from; q < Elements(*unit); ++q) {
            if (!HasIncidents(*unit, q))
                continue;
            SetPair(record.key, k);
            record.key.part = static_cast<int16_t>(q);
            return Load(record, *unit, q);
        }
    }
    record.key.part = -1;
    return false;
}

template <int S> bool DetailCmperMapMgr<S>::NextRecordAfter(DetailRec& record) const {
    uint32_t own = Packed(U(record.key.cmper1), U(record.key.cmper2));
    uint32_t k = 0;
    const Unit* unit = map.LowerBound(own, k);
    int from = 0;
    if (unit && k == own) {
        if constexpr (S == kSharingShared)
            from = record.key.inci >= 0 ? 1 : 0;
        else
            from = std::max(record.key.part + 1, 0);
    }
    for (; unit; unit = k < 0xFFFFFFFFu ? map.LowerBound(k + 1, k) : nullptr, from = 0) {
        SetPair(record.key, k);
        for (int q = from; q < Elements(*unit); ++q) {
            if (!HasIncidents(*unit, q))
                continue;
            record.key.part = static_cast<int16_t>(q);
            record.key.inci = 0;
            return Load(record, *unit, q);
        }
    }
    return false;
}

// The mirror walk: parts in descending order from the one below the record's part (a part outside the unit:
// from the last); earlier pairs are entered from their last part.
template <int S> bool DetailCmperMapMgr<S>::PreviousRecord(DetailRec& record) const {
    uint32_t k = Packed(U(record.key.cmper1), U(record.key.cmper2));
    const Unit* unit = map.Find(k);
    int below = record.key.part;
    if constexpr (S == kSharingShared) {
        if (!unit || record.key.inci != kInciToEnd)
            unit = map.Before(k, k);
        below = kInciToEnd;
    } else if (!unit) {
        unit = map.Before(k, k);
        below = kInciToEnd;
    }
    for (; unit; unit = map.Before(k, k), below = kInciToEnd) {
        int count = Elements(*unit);
        int q = below < 0 || below > count ? count - 1 : below - 1;
        for (; q >= 0; --q) {
            if (!HasIncidents(*unit, q))
                continue;
            SetPair(record.key, k);
            record.key.part = static_cast<int16_t>(q);
            record.key.inci = 0;
            return Load(record, *unit, q);
        }
    }
    record.key.inci = kInciToEnd;
    record.key.part = kInciToEnd;
    return false;
}

template <int S> bool DetailCmperMapMgr<S>::LoadRecord(DetailRec& record) const {
    const Unit* unit = map.Find(Packed(U(record.key.cmper1), U(record.key.cmper2)));
    if (!unit)
        return false;
    if constexpr (S == kSharingPartial) {
        int p = record.key.part;
        if (p > 0 && p < unit->GetSize())
            Load(record, *unit, p);
        else if (const DetailInciList* score = unit->Score())
            LoadLists(record, *score, nullptr);
        else
            record.SetData(nullptr, nullptr, 0);
        return true;
    } else {
        int p = S == kSharingShared ? 0 : record.key.part;
        return HasIncidents(*unit, p) && Load(record, *unit, p);
    }
}

template <int S>
int DetailCmperMapMgr<S>::NextFileRecords(OLDDETAILREC* out, int max, OLDDETAILREC& cursor, int& index) const {
    int filled = 0;
    int i = std::max(index, -1);
    uint32_t k = Packed(U(cursor.cmper1), U(cursor.cmper2));
    const Unit* unit = map.Find(k);
    if (!unit)
        unit = map.LowerBound(k, k);
    while (unit && filled < max) {
        const DetailInciList* score = ValuesOf(*unit, 0);
        // The next record's bytes are fetched while this one is copied.
        uint32_t nextKey = k;
        const Unit* next = NextUnit(map, nextKey, 0xFFFFFFFFu);
        if (const DetailInciList* ahead = next ? ValuesOf(*next, 0) : nullptr)
            PrefetchIncidents(*ahead);
        int count = score ? score->CountIncis() : 0;
        cursor.cmper1 = static_cast<int16_t>(k >> 16);
        cursor.cmper2 = static_cast<int16_t>(k);
        int take = std::min(count - (i + 1), max - filled);
        if (take > 0) {
            const unsigned char* source = score->Bytes() + kDetailInciSize * (i + 1);
            unsigned char* target = reinterpret_cast<unsigned char*>(out + filled);
            int16_t head[3] = {cursor.cmper1, cursor.cmper2, cursor.tag};
            for (int r = 0; r < take; ++r) {
                std::memcpy(target + kFileRecordSize * r, head, kDetailFileKeySize);
                std::memcpy(target + kFileRecordSize * r + kDetailFileKeySize, source + kDetailInciSize * r,
                            kDetailInciSize);
            }
            filled += take;
            i += take;
        }
        if (filled == max)
            break;
        i = -1;
        unit = next;
        k = nextKey;
    }
    index = i;
    return filled;
}

template <int S>
int DetailCmperMapMgr<S>::StoreFileRecords(const OLDDETAILREC* records, int n, int32_t version, int& consumed) {
    consumed = 0;
    if (n <= 0)
        return 0;
    const OLDDETAILREC& first = records[0];
    // The pair and tag side by side: one comparison per record.
    uint64_t head, next;
    std::memcpy(&head, records, sizeof head);
    head &= 0xFFFFFFFFFFFFull;
    int run = 1;
    while (run < n && (std::memcpy(&next, records + run, sizeof next), (next & 0xFFFFFFFFFFFFull) == head))
        ++run;
    consumed = run;
    dataVersion = version;
    if (Refuses(first.tag, undoTarget))
        return 0;
    Unit* unit = map.FindOrCreate(Packed(U(first.cmper1), U(first.cmper2)));
    DetailInciList* score = nullptr;
    if constexpr (S == kSharingShared)
        score = unit;
    else if constexpr (S == kSharingUnshared)
        score = unit ? unit->GrowToPart(0) : nullptr;
    else
        score = unit && unit->GrowToPart(0) ? &unit->PairOf(0)->values : nullptr;
    if (!score)
        return 0;
    return AppendFileIncidents(*score, eDetailKey(first.tag, U(first.cmper1), U(first.cmper2), 0, 0),
                               reinterpret_cast<const unsigned char*>(records), static_cast<int>(sizeof(OLDDETAILREC)),
                               kDetailFileKeySize, run, undoTarget);
}

#define SCV_DETAIL_TRANSFER_MEMBERS(S)                                                                                 \
    template int DetailCmperMapMgr<S>::NextFileRecord(OLDDETAILREC&, int) const;                                       \
    template bool DetailCmperMapMgr<S>::NextRecord(DetailRec&) const;                                                  \
    template bool DetailCmperMapMgr<S>::NextRecordAfter(DetailRec&) const;                                             \
    template bool DetailCmperMapMgr<S>::PreviousRecord(DetailRec&) const;                                              \
    template bool DetailCmperMapMgr<S>::LoadRecord(DetailRec&) const;                                                  \
    template int DetailCmperMapMgr<S>::NextFileRecords(OLDDETAILREC*, int, OLDDETAILREC&, int&) const;                 \
    template int DetailCmperMapMgr<S>::StoreFileRecords(const OLDDETAILREC*, int, int32_t, int&);
SCV_DETAIL_TRANSFER_MEMBERS(kSharingShared)
SCV_DETAIL_TRANSFER_MEMBERS(kSharingUnshared)
SCV_DETAIL_TRANSFER_MEMBERS(kSharingPartial)
#undef SCV_DETAIL_TRANSFER_MEMBERS

int DetailRecMgr::NextFileRecords(OLDDETAILREC* out, int max, OLDDETAILREC& cursor, int& index) const {
    int filled = 0;
    for (int next; filled < max && (next = NextFileRecord(cursor, index)) >= 0; index = next)
        out[filled++] = cursor;
    return filled;
}

int DetailRecMgr::StoreFileRecords(const OLDDETAILREC* records, int n, int32_t version, int& consumed) {
    int stored = 0;
    for (consumed = 0; consumed < n && records[consumed].tag == records[0].tag; ++consumed) {
        const OLDDETAILREC& r = records[consumed];
        if (InsertInci(eDetailKey(r.tag, U(r.cmper1), U(r.cmper2), 0, -1), r.inci, undoTarget) >= 0)
            ++stored;
    }
    dataVersion = version;
    return stored;
}

int NextDetailFileRecordsAllTags(OLDDETAILREC* out, int max, OLDDETAILREC& cursor, int& index) {
    eDocRec* doc = GetCurrentDocumentNumber() > 0 ? eDocList::GetCurrentDocRec(false) : nullptr;
    if (!doc)
        return 0;
    if (cursor.tag - kDetailTagBase < 1) {
        cursor.tag = kFirstDetailTag;
        cursor.cmper1 = cursor.cmper2 = 0;
        index = -1;
    }
    int filled = 0;
    const DetailTagList& tags = doc->detailTags;
    while (filled < max && cursor.tag - kDetailTagBase < tags.GetSize()) {
        if (DetailRecMgr* manager = tags.GetPointer(cursor.tag - kDetailTagBase)->manager)
            filled += manager->NextFileRecords(out + filled, max - filled, cursor, index);
        if (filled < max) {
            ++cursor.tag;
            cursor.cmper1 = cursor.cmper2 = 0;
            index = -1;
        }
    }
    return filled;
}

int StoreDetailFileRecords(const OLDDETAILREC* records, int n, int32_t version) {
    int stored = 0;
    int16_t tag = 0;
    DetailRecMgr* manager = nullptr;
    for (int i = 0; i < n;) {
        if (records[i].tag != tag || !manager) {
            tag = records[i].tag;
            manager = IsDetailTag(tag) ? eDocList::GetDetailRecMgr(tag) : nullptr;
        }
        int consumed = 1;
        if (manager)
            stored += manager->StoreFileRecords(records + i, n - i, version, consumed);
        i += consumed > 0 ? consumed : 1;
    }
    return stored;
}

// Records as part `part` of `from` sees them become score records of `to`; no undo steps there, and
// incidents of `to` beyond the copied ones stay.
void DetailRecMgr::CopyToDocument(int16_t from, int16_t to, int16_t tag, int16_t part) {
    int16_t savedDocument = GetCurrentDocumentNumber();
    uint16_t savedPart = GetCurrentPartId();
    SetCurrentDocument(to);
    SetCurrentPart(0, false);
    DetailRecMgr* target = eDocList::GetDetailRecMgr(tag);
    if (target && target != this) {
        SetCurrentDocument(from);
        SetCurrentPart(static_cast<uint16_t>(part), false);
        eDetailKey key(tag, 0, 0, part, -1);
        SCVLIST<unsigned char> bytes;
        while (NextInci(0, 0, part, key)) {
            CopyToByteList(U(key.cmper1), U(key.cmper2), part, bytes);
            SetCurrentDocument(to);
            SetCurrentPart(0, false);
            target->SaveFromByteList(eDetailKey(tag, U(key.cmper1), U(key.cmper2), 0, 0), bytes, nullptr);
            SetCurrentDocument(from);
            SetCurrentPart(static_cast<uint16_t>(part), false);
            key.inci = kInciToEnd;
        }
    }
    SetCurrentDocument(savedDocument);
    SetCurrentPart(savedPart, false);
}

void CopyDetailTagsToDocument(int16_t from, int16_t to, int16_t part) {
    int16_t savedDocument = GetCurrentDocumentNumber();
    SetCurrentDocument(from);
    for (int16_t tag = NextUsedDetailTag(kNoTag); tag != kNoTag && GetCurrentDocumentNumber() == from;
         tag = NextUsedDetailTag(tag))
        if (DetailRecMgr* manager = eDocList::FindDetailRecMgr(tag))
            manager->CopyToDocument(from, to, tag, part);
    SetCurrentDocument(savedDocument);
}

// Walks over every tag of a document's list (element 0 is never visited).

int DetailTagList::NextFileRecord(OLDDETAILREC& record, int index) const {
    int k = record.tag - kDetailTagBase;
    if (record.tag == kNoTag || k < 1) {
        k = 1;
        index = -1;
    }
    for (; k < GetSize(); ++k) {
        record.tag = static_cast<int16_t>(kDetailTagBase + k);
        if (DetailRecMgr* manager = GetPointer(k)->manager) {
            int next = manager->NextFileRecord(record, index);
            if (next >= 0)
                return next;
        }
        index = -1;
        record.cmper1 = record.cmper2 = 0;
    }
    // Past the last tag, so that a further call also finds the end.
    record.tag = static_cast<int16_t>(kDetailTagBase + GetSize());
    return -1;
}

namespace {

using RecordStep = bool (DetailRecMgr::*)(DetailRec&) const;

bool ForwardRecords(const DetailTagList& tags, DetailRec& record, RecordStep step, bool after) {
    int k = record.key.tag - kDetailTagBase;
    if (record.key.tag == kNoTag || k < 1) {
        k = 1;
        record.key.cmper1 = record.key.cmper2 = 0;
        record.key.part = -1;
        if (after)
            record.key.inci = -1;
    }
    for (; k < tags.GetSize(); ++k) {
        record.key.tag = static_cast<int16_t>(kDetailTagBase + k);
        DetailRecMgr* manager = tags.GetPointer(k)->manager;
        if (manager && (manager->*step)(record))
            return true;
        record.key.cmper1 = record.key.cmper2 = 0;
        record.key.part = -1;
        if (after)
            record.key.inci = -1;
    }
    record.key.tag = static_cast<int16_t>(kDetailTagBase + tags.GetSize());
    return false;
}

} // namespace

bool DetailTagList::NextRecord(DetailRec& record) const {
    return ForwardRecords(*this, record, &DetailRecMgr::NextRecord, false);
}

bool DetailTagList::NextRecordAfter(DetailRec& record) const {
    return ForwardRecords(*this, record, &DetailRecMgr::NextRecordAfter, true);
}

bool DetailTagList::PreviousRecord(DetailRec& record) const {
    auto enter = [&](int k) {
        record.key.tag = static_cast<int16_t>(kDetailTagBase + k);
        record.key.cmper1 = record.key.cmper2 = static_cast<int16_t>(0xFFFF);
        record.key.inci = kInciToEnd;
        record.key.part = kInciToEnd;
    };
    int k = record.key.tag - kDetailTagBase;
    if (record.key.tag == kNoTag || k < 1 || k >= GetSize()) {
        k = GetSize() - 1;
        enter(k);
    }
    for (; k >= 1; --k) {
        if (record.key.tag != kDetailTagBase + k)
            enter(k);
        DetailRecMgr* manager = GetPointer(k)->manager;
        if (manager && manager->PreviousRecord(record))
            return true;
    }
    record.key.inci = kInciToEnd;
    record.key.part = kInciToEnd;
    return false;
}

// Entry points of the current document.

int eDocList::NextDetailFileRecord(OLDDETAILREC& record, int index) {
    eDocRec* doc = GetCurrentDocumentNumber() > 0 ? GetCurrentDocRec(false) : nullptr;
    return doc ? doc->detailTags.NextFileRecord(record, index) : -1;
}

bool eDocList::NextDetailRecord(DetailRec& record) {
    eDocRec* doc = GetCurrentDocumentNumber() > 0 ? GetCurrentDocRec(false) : nullptr;
    return doc && doc->detailTags.NextRecord(record);
}

bool eDocList::NextDetailRecordAfter(DetailRec& record) {
    eDocRec* doc = GetCurrentDocumentNumber() > 0 ? GetCurrentDocRec(false) : nullptr;
    return doc && doc->detailTags.NextRecordAfter(record);
}

bool eDocList::PreviousDetailRecord(DetailRec& record) {
    eDocRec* doc = GetCurrentDocumentNumber() > 0 ? GetCurrentDocRec(false) : nullptr;
    return doc && doc->detailTags.PreviousRecord(record);
}
