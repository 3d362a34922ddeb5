/*
 * Moves "other" records between three forms: blocks (OtherRec, a whole record with an optional
 * mask), fixed-size file records (OLDOTHERREC, one incident each) and the incident lists of the
 * per-tag managers. The walks resume from a position kept in the caller's block or cursor, so it
 * must be passed back unchanged; each manager's walk covers one tag, and the all-tags functions
 * step through the current document's tags and reset the position between them. Data in the other
 * byte order is swapped incident by incident according to its field layout. Swapping has to come
 * before storing, because managers are looked up by the native tag.
 */
#include "Mensor/File/OtherBlocks.h"

#include "Mensor/File/DocumentDatabase.h"
#include "Mensor/File/FieldLayout.h"
#include "Mensor/File/FileRecordRuns.h"
#include "Mensor/File/MeasSpecListMgr.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/File/SubsystemServices.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace {

// Map keys run from 0 to 0xFFFF while records hold cmpers as int16_t, so the sign must not spread
// on widening: a cmper of -1 becomes 65535, not 0xFFFFFFFF.
uint16_t U(int16_t v) {
    return static_cast<uint16_t>(v);
}
// Copying through memcpy lets the field sit at any address; incident fields follow one another
// without regard to alignment.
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

// Both ends of the range are valid tags.
bool IsOtherTag(int tag) {
    return tag >= kFirstOtherTag && tag <= kLastOtherTag;
}

// Applies a field layout to one incident (and its mask); false when the layout asks for the record's own
// routine.
bool SwapIncident(const FIELDLAYOUT* layout, unsigned char* bytes, unsigned char* mask) {
    // No layout means there is nothing to swap, which counts as done; false is kept for records
    // that need their own routine.
    if (!layout)
        return true;
    // Offsets are not stored in the layout but add up from the field sizes: word, long, byte puts
    // the fields at 0, 2 and 6. A wrong size for one kind would therefore shift every field after
    // it.
    int offset = 0;
    for (int k = 0; k < layout->count && k < static_cast<int>(std::size(layout->kinds)); ++k) {
        int32_t code = layout->kinds[k];
        int size = code == kFieldByte       ? 1
                   : code == kFieldWord     ? 2
                   : code == kFieldLong     ? 4
                   : code == kFieldTwoBytes ? 2
                   : code == kFieldTenBytes ? 10
                                            : 0;
        if (code == kFieldOwnRoutine)
            return false;
        // An unknown kind, or a field that would run past the incident, ends the layout quietly.
        // The fields before it stay swapped and the incident still counts as done.
        if (size == 0 || offset + size > kOtherInciSize)
            break;
        // Byte fields, the two-byte and the ten-byte kind only move the offset on. The mask has
        // the same shape as the data, so its words have to be swapped at the same places for the
        // bits to keep matching.
        if (code == kFieldWord || code == kFieldLong) {
            auto swap = code == kFieldWord ? Swap16 : Swap32;
            swap(bytes + offset);
            if (mask)
                swap(mask + offset);
        }
        offset += size;
    }
    return true;
}

// Words of OtherTag::MeasNumbRegion records of data versions up to 0x11000229: two halves of 33 words whose word 28 is
// two characters, then words 66-70 and 95-97.
void SwapOldMeasureNumberRegion(unsigned char* bytes, int32_t length) {
    // Words that don't fit completely in the record are skipped, so a short record is swapped as
    // far as it goes: with a length of 101, word 49 (bytes 98-99) is the last.
    auto word = [&](int w) {
        if (2 * w + 2 <= length)
            Swap16(bytes + 2 * w);
    };
    // The second half starts at word 33, so its character pair is word 61. Words 71-94 are left as
    // they are.
    for (int half = 0; half < 2; ++half)
        for (int w = 0; w < 33; ++w)
            if (w != 28)
                word(half * 33 + w);
    for (int w = 66; w <= 70; ++w)
        word(w);
    word(95);
    word(96);
    word(97);
}

// Position of the last record swapped without a known incident number. The file records don't
// carry the number, so ByteSwapOtherRec counts consecutive records of the same tag and cmper here.
// It is shared by all callers: one run of records must be finished before another starts, with
// ResetOtherSwapMemory in between.
struct OtherSwapMemory {
    int16_t tag = 0;
    int16_t cmper = 0;
    int16_t count = 0;
};
OtherSwapMemory swapMemory;

// Null for a tag outside the range as well as for one without a manager, so callers need just one
// test.
OtherRecMgr* ManagerOf(int16_t tag) {
    return IsOtherTag(tag) ? eDocList::GetOtherRecMgr(tag) : nullptr;
}

// A list and the mask list of the same part as block bytes; a mask list shorter than the values (written raw)
// is taken as zeros beyond its end.
bool LoadLists(OtherRec& block, const OtherInciList& values, const OtherInciList* masks) {
    // Lengths are in bytes. A mask list longer than the values is cut to their length, since
    // SetBlock copies n bytes of each.
    int n = values.GetSize();
    if (!masks || masks->GetSize() >= n)
        return block.SetBlock(values.Bytes(), masks ? masks->Bytes() : nullptr, n);
    // The padded copy lives only until the return; that is enough because SetBlock copies the
    // bytes into the block's own arrays.
    SCVLIST<unsigned char> padded;
    if (!padded.SetSize(n, true))
        return false;
    std::memset(padded.GetPointer(0), 0, static_cast<size_t>(n));
    if (masks->GetSize() > 0)
        std::memcpy(padded.GetPointer(0), masks->Bytes(), static_cast<size_t>(masks->GetSize()));
    return block.SetBlock(values.Bytes(), padded.GetPointer(0), n);
}

} // namespace

// Swaps the bytes within each of the four words; the words keep their order.
void SwapFourInt16(void* p) {
    unsigned char* b = static_cast<unsigned char*>(p);
    for (int i = 0; i < 4; ++i)
        Swap16(b + 2 * i);
}

// The block record.

OtherRec::OtherRec(const OtherRec& other) : key(other.key) {
    CopyFrom(other);
}

// CopyFrom overwrites the pointers without releasing them, hence Free first, and the self test
// keeps Free from destroying the source. If memory runs out, the block ends up empty but with the
// new key.
OtherRec& OtherRec::operator=(const OtherRec& other) {
    if (this != &other) {
        Free();
        key = other.key;
        CopyFrom(other);
    }
    return *this;
}

OtherRec::~OtherRec() {
    Free();
}

// Both pointers and both sizes are cleared together, so the block can be filled again or freed
// twice.
void OtherRec::Free() {
    delete[] data;
    delete[] mask;
    data = mask = nullptr;
    length = capacity = 0;
}

// Expects a block that owns no arrays. It takes over the source's capacity, not just its length;
// the bytes beyond the length are zero because the arrays are value-initialised. An empty source
// is a success.
bool OtherRec::CopyFrom(const OtherRec& other) {
    if (other.capacity <= 0 || !other.data)
        return true;
    data = new (std::nothrow) unsigned char[static_cast<size_t>(other.capacity)]();
    mask = other.mask ? new (std::nothrow) unsigned char[static_cast<size_t>(other.capacity)]() : nullptr;
    if (!data || (other.mask && !mask)) {
        Free();
        return false;
    }
    capacity = other.capacity;
    length = other.length;
    std::memcpy(data, other.data, static_cast<size_t>(length));
    if (mask)
        std::memcpy(mask, other.mask, static_cast<size_t>(length));
    return true;
}

// Gives the block n bytes of its own. Null bytes mean zeros, a null mask drops the mask, and n of
// 0 or less empties the block. The block's own arrays may be passed in, to change the length or
// drop the mask while keeping the contents. When memory runs out the block is emptied and false
// returned, so old contents don't survive a failure.
bool OtherRec::SetBlock(const void* bytes, const void* maskBytes, int32_t n) {
    if (n <= 0) {
        Free();
        return true;
    }
    // Larger sizes are cut to kMaxOtherBlockBytes without an error; the caller sees it only in the
    // length.
    if (n > kMaxOtherBlockBytes - 1)
        n = kMaxOtherBlockBytes;
    const unsigned char* src = static_cast<const unsigned char*>(bytes);
    const unsigned char* msrc = static_cast<const unsigned char*>(maskBytes);
    // These must be worked out before the arrays are replaced: afterwards the caller's pointer
    // would no longer equal the block's and would point to freed memory.
    bool dataInPlace = src && src == data;
    bool maskInPlace = msrc && msrc == mask;
    if (capacity < n) {
        // The mask array is replaced with the data array: both always hold the capacity.
        unsigned char* newData = new (std::nothrow) unsigned char[static_cast<size_t>(n)]();
        unsigned char* newMask = msrc ? new (std::nothrow) unsigned char[static_cast<size_t>(n)]() : nullptr;
        if (!newData || (msrc && !newMask)) {
            delete[] newData;
            delete[] newMask;
            Free();
            return false;
        }
        // Only the old length is valid; the rest of the new array is already zero. Growing a block
        // in place from 12 to 24 bytes thus keeps 12 and adds 12 zeros.
        if (dataInPlace)
            std::memcpy(newData, data, static_cast<size_t>(length));
        if (maskInPlace)
            std::memcpy(newMask, mask, static_cast<size_t>(length));
        delete[] data;
        delete[] mask;
        data = newData;
        mask = newMask;
        capacity = n;
    }
    if (!src)
        std::memset(data, 0, static_cast<size_t>(n));
    else if (!dataInPlace)
        std::memmove(data, src, static_cast<size_t>(n));
    if (!msrc) {
        delete[] mask;
        mask = nullptr;
    } else {
        // The new mask gets the capacity, not n. A block of capacity 48 shrunk to 24 and then
        // masked needs a mask of 48, because a later growth to 48 doesn't reallocate.
        if (!mask && !(mask = new (std::nothrow) unsigned char[static_cast<size_t>(capacity)]())) {
            Free();
            return false;
        }
        if (!maskInPlace)
            std::memmove(mask, msrc, static_cast<size_t>(n));
    }
    length = n;
    return true;
}

// Capacity doesn't count, but the whole key does, incident included. A block without a mask
// differs from one whose mask is all zeros, except that empty blocks with equal keys are equal
// whatever their masks.
bool operator==(const OtherRec& a, const OtherRec& b) {
    if (a.key.document != b.key.document || a.key.tag != b.key.tag || a.key.cmper != b.key.cmper ||
        a.key.part != b.key.part || a.key.inci != b.key.inci || a.length != b.length)
        return false;
    if (a.length == 0)
        return true;
    if (!a.data || !b.data || std::memcmp(a.data, b.data, static_cast<size_t>(a.length)) != 0)
        return false;
    if (!a.mask || !b.mask)
        return !a.mask && !b.mask;
    return std::memcmp(a.mask, b.mask, static_cast<size_t>(a.length)) == 0;
}

// A block is a whole record: it is stored from incident 0.
int OtherRec::StoreInDocument(int32_t version) const {
    // Returns 0 when the record can't be stored. The manager's kind decides the path, and the
    // order of the tests matters: the cast to the classic manager is reached only after the
    // measure-spec list has been ruled out.
    OtherRecMgr* manager = ManagerOf(key.tag);
    if (!manager)
        return 0;
    eOtherKey at = key;
    at.inci = 0;
    // Only whole incidents are stored; bytes left over at the end are dropped.
    int n = length / kOtherInciSize;
    if (mask) {
        // A mask has a place only in a partially shared manager. Part 0 is the score and has no
        // mask there, so for it the mask is ignored and just the values are saved.
        auto* partial = dynamic_cast<OtherCmperMapPartialSharedMgr*>(manager);
        if (!partial)
            return 0;
        partial->SetDataVersion(version);
        if (key.part != 0 && !partial->SaveOtherIncisMaskRaw(at, n, mask, partial->GetUndoTarget()))
            return 0;
        return partial->SaveOtherIncisRaw(at, n, data, partial->GetUndoTarget()) ? 1 : 0;
    }
    if (auto* measures = dynamic_cast<MeasSpecListMgr*>(manager))
        return measures->StoreFromFile(key, data, length, version);
    auto* classic = static_cast<OtherRecClassicMgr*>(manager);
    classic->SetDataVersion(version);
    return classic->SaveOtherIncis(at, n, data, classic->GetUndoTarget()) ? 1 : 0;
}

bool LoadOtherBlock(OtherRec& block) {
    OtherRecMgr* manager = ManagerOf(block.key.tag);
    return manager && manager->LoadBlock(block);
}

// Walks of the map managers.

template <int S> int OtherCmperMapMgr<S>::NextFileRecord(OLDOTHERREC& record, int inci) const {
    // inci is the incident returned last, -1 before the first; the result is the next one, or -1
    // at the end. With two incidents under cmper 5 and one under 8, the calls give 5/0, 5/1 and
    // 8/0. Only the score's incidents go to the file this way, never those of other parts.
    int i = std::max(inci, -1);
    uint32_t k = U(record.cmper);
    const Unit* unit = map.Find(k);
    if (!unit)
        unit = map.LowerBound(k, k);
    while (unit) {
        record.cmper = static_cast<int16_t>(k);
        const OtherInciList* score;
        if constexpr (S == kSharingShared)
            score = unit;
        else if constexpr (S == kSharingUnshared)
            score = unit->Part(0);
        else
            score = unit->Score();
        if (score && i + 1 < score->CountIncis()) {
            std::memcpy(record.inci, score->GetInciPointer(i + 1), kOtherInciSize);
            return i + 1;
        }
        i = -1;
        unit = NextUnit(map, k, 0xFFFF);
    }
    return -1;
}

// Shared: a positioned block (part id >= 0) has its cmper done. Unshared and partially shared: within the
// block's own cmper the walk goes on after the block's part, any other cmper is entered from part 0.
template <int S> bool OtherCmperMapMgr<S>::NextBlock(OtherRec& block) const {
    // The position is the cmper and part of the block found last; part -1 means that the cmper
    // itself is still to be visited. LowerBound takes a key and writes the key it found back to k.
    uint32_t k = U(block.key.cmper);
    if constexpr (S == kSharingShared) {
        if (block.key.part >= 0) {
            // Cmper 0xFFFF is the last possible one, and adding 1 would leave the key range.
            if (k == 0xFFFF) {
                block.key.part = -1;
                return false;
            }
            ++k;
        }
        for (const Unit* unit = map.LowerBound(k, k); unit; unit = k < 0xFFFF ? map.LowerBound(k + 1, k) : nullptr) {
            if (unit->CountIncis() > 0) {
                block.key.cmper = static_cast<int16_t>(k);
                block.key.part = 0;
                return LoadLists(block, *unit, nullptr);
            }
        }
    } else {
        // LowerBound may land on a later cmper, so the old key is kept for comparison. After
        // 7/part 1 the walk goes on at part 2 if 7 is still stored, but at part 0 if it has landed
        // on 9.
        uint32_t own = k;
        const Unit* unit = map.LowerBound(k, k);
        int from = unit && k == own ? std::max(block.key.part + 1, 0) : 0;
        for (; unit; unit = k < 0xFFFF ? map.LowerBound(k + 1, k) : nullptr, from = 0) {
            for (int q = from; q < unit->GetSize(); ++q) {
                const OtherInciList* values;
                const OtherInciList* masks = nullptr;
                if constexpr (S == kSharingUnshared) {
                    values = unit->Part(q);
                } else {
                    values = &unit->PairOf(q)->values;
                    // Part 0 holds the score's values and is loaded without a mask; the same holds
                    // in the other walks and in LoadBlock.
                    masks = q > 0 ? &unit->PairOf(q)->masks : nullptr;
                }
                if (values->CountIncis() > 0) {
                    block.key.cmper = static_cast<int16_t>(k);
                    block.key.part = static_cast<int16_t>(q);
                    return LoadLists(block, *values, masks);
                }
            }
        }
    }
    block.key.part = -1;
    return false;
}

template <int S> bool OtherCmperMapMgr<S>::NextBlockAfter(OtherRec& block) const {
    // Differs from NextBlock in two ways: the incident, not the part, tells whether the block
    // stands on a found record, and at the end the key is put back as it came in. Each hit sets
    // inci to 0, which makes the next call go on behind it.
    eOtherKey saved = block.key;
    uint32_t k = U(block.key.cmper);
    bool positioned = block.key.inci >= 0;
    if constexpr (S == kSharingShared) {
        if (positioned) {
            if (k == 0xFFFF)
                return false;
            ++k;
        }
        for (const Unit* unit = map.LowerBound(k, k); unit; unit = k < 0xFFFF ? map.LowerBound(k + 1, k) : nullptr) {
            if (unit->CountIncis() > 0) {
                block.key.cmper = static_cast<int16_t>(k);
                block.key.part = 0;
                block.key.inci = 0;
                return LoadLists(block, *unit, nullptr);
            }
        }
    } else {
        uint32_t own = k;
        const Unit* unit = map.LowerBound(k, k);
        int from = unit && k == own && positioned ? std::max(block.key.part + 1, 0) : 0;
        for (; unit; unit = k < 0xFFFF ? map.LowerBound(k + 1, k) : nullptr, from = 0) {
            for (int q = from; q < unit->GetSize(); ++q) {
                const OtherInciList* values;
                const OtherInciList* masks = nullptr;
                if constexpr (S == kSharingUnshared) {
                    values = unit->Part(q);
                } else {
                    values = &unit->PairOf(q)->values;
                    masks = q > 0 ? &unit->PairOf(q)->masks : nullptr;
                }
                if (values->CountIncis() > 0) {
                    block.key.cmper = static_cast<int16_t>(k);
                    block.key.part = static_cast<int16_t>(q);
                    block.key.inci = 0;
                    return LoadLists(block, *values, masks);
                }
            }
        }
    }
    block.key = saved;
    return false;
}

// The mirror walk: a block standing on a stored cmper with inci 0x7fff starts there with its parts below the
// block's part (0x7fff: all); after a hit (inci 0) an unshared or partially shared cmper goes on with its
// lower parts; every earlier cmper is entered from its last part.
template <int S> bool OtherCmperMapMgr<S>::PreviousBlock(OtherRec& block) const {
    uint32_t k = U(block.key.cmper);
    const Unit* unit = map.Find(k);
    int below = block.key.part;
    if constexpr (S == kSharingShared) {
        // Only a block marked kInciToEnd may take its own cmper; after a hit inci is 0, and the
        // same record would be found again without this step back.
        if (!unit || block.key.inci != kInciToEnd)
            unit = map.Before(k, k);
        for (; unit; unit = map.Before(k, k)) {
            if (unit->CountIncis() > 0) {
                block.key.cmper = static_cast<int16_t>(k);
                block.key.part = 0;
                block.key.inci = 0;
                return LoadLists(block, *unit, nullptr);
            }
        }
    } else {
        if (!unit) {
            unit = map.Before(k, k);
            below = kInciToEnd;
        }
        for (; unit; unit = map.Before(k, k), below = kInciToEnd) {
            // Counts down from the part below the given one: below 2 starts at part 1, while
            // kInciToEnd is cut to the last part stored. Empty parts are passed over.
            for (int q = std::min(below - 1, unit->GetSize() - 1); q >= 0; --q) {
                const OtherInciList* values;
                const OtherInciList* masks = nullptr;
                if constexpr (S == kSharingUnshared) {
                    values = unit->Part(q);
                } else {
                    values = &unit->PairOf(q)->values;
                    masks = q > 0 ? &unit->PairOf(q)->masks : nullptr;
                }
                if (values->CountIncis() > 0) {
                    block.key.cmper = static_cast<int16_t>(k);
                    block.key.part = static_cast<int16_t>(q);
                    block.key.inci = 0;
                    return LoadLists(block, *values, masks);
                }
            }
        }
    }
    block.key.inci = kInciToEnd;
    block.key.part = kInciToEnd;
    return false;
}

template <int S> bool OtherCmperMapMgr<S>::LoadBlock(OtherRec& block) const {
    // Loads exactly the record of the key, without moving to a neighbour.
    const Unit* unit = map.Find(U(block.key.cmper));
    if (!unit)
        return false;
    if constexpr (S == kSharingShared) {
        return unit->CountIncis() > 0 && LoadLists(block, *unit, nullptr);
    } else if constexpr (S == kSharingUnshared) {
        const OtherInciList* list = unit->Part(block.key.part);
        return list && list->CountIncis() > 0 && LoadLists(block, *list, nullptr);
    } else {
        const OtherPartialSharedPair* pair = unit->PairOf(block.key.part);
        if (!pair)
            return false;
        // Here the part only has to exist: an empty one gives true and an emptied block, where the
        // other two sharing kinds answer false for an empty list.
        LoadLists(block, pair->values, block.key.part > 0 ? &pair->masks : nullptr);
        return true;
    }
}

template <int S>
int OtherCmperMapMgr<S>::NextFileRecords(OLDOTHERREC* out, int max, OLDOTHERREC& cursor, int& inci) const {
    auto scoreOf = [](const Unit* unit) -> const OtherInciList* {
        if constexpr (S == kSharingShared)
            return unit;
        else if constexpr (S == kSharingUnshared)
            return unit->Part(0);
        else
            return unit->Score();
    };
    // Batch form of NextFileRecord. A result below max means that this tag is exhausted; a full
    // result leaves cursor and inci on the last record copied, ready for the next call.
    int filled = 0;
    int i = std::max(inci, -1);
    uint32_t k = U(cursor.cmper);
    const Unit* unit = map.Find(k);
    if (!unit)
        unit = map.LowerBound(k, k);
    while (unit && filled < max) {
        const OtherInciList* score = scoreOf(unit);
        // The next record's bytes are fetched while this one is copied.
        uint32_t nextKey = k;
        const Unit* next = NextUnit(map, nextKey, 0xFFFF);
        if (const OtherInciList* ahead = next ? scoreOf(next) : nullptr)
            PrefetchIncidents(*ahead);
        int count = score ? score->CountIncis() : 0;
        cursor.cmper = static_cast<int16_t>(k);
        // What is left in this cmper, limited by the room in out. With 5 incidents and max 3, the
        // first call takes 3 and leaves i at 2; the next one takes the remaining 2. A negative or
        // zero count just moves on to the next cmper.
        int take = std::min(count - (i + 1), max - filled);
        if (take > 0) {
            const unsigned char* source = score->Bytes() + kOtherInciSize * (i + 1);
            unsigned char* target = reinterpret_cast<unsigned char*>(out + filled);
            // Matches the file key's layout, cmper before tag.
            int16_t head[2] = {static_cast<int16_t>(k), cursor.tag};
            for (int r = 0; r < take; ++r) {
                std::memcpy(target + kFileRecordSize * r, head, kOtherFileKeySize);
                std::memcpy(target + kFileRecordSize * r + kOtherFileKeySize, source + kOtherInciSize * r,
                            kOtherInciSize);
            }
            filled += take;
            i += take;
        }
        // Leaving before the step to the next unit is what keeps the cursor on the cmper of the
        // last record, even when that cmper is finished; the next call then finds nothing left
        // there and moves on.
        if (filled == max)
            break;
        i = -1;
        unit = next;
        k = nextKey;
    }
    inci = i;
    return filled;
}

template <int S>
int OtherCmperMapMgr<S>::StoreFileRecords(const OLDOTHERREC* records, int n, int32_t version, int& consumed) {
    // Stores the leading records that share one cmper and tag in a single append, and reports in
    // consumed how many that were. Keys 3, 3, 4 of one tag give consumed 2. It is set before
    // anything can fail, so that the caller gets past a run that is refused.
    consumed = 0;
    if (n <= 0)
        return 0;
    int16_t tag = records[0].tag;
    int16_t cmper = records[0].cmper;
    // Cmper and tag side by side: one comparison per record.
    uint32_t head, next;
    static_assert(sizeof head == kOtherFileKeySize);
    std::memcpy(&head, records, kOtherFileKeySize);
    int run = 1;
    // The comma expression loads the next key before comparing it; the bound is tested first, so
    // nothing beyond the n records is read.
    while (run < n && (std::memcpy(&next, records + run, kOtherFileKeySize), next == head))
        ++run;
    consumed = run;
    Touch();
    dataVersion = version;
    if (Refuses(tag, undoTarget))
        return 0;
    Unit* unit = map.FindOrCreate(U(cmper));
    OtherInciList* score = nullptr;
    if constexpr (S == kSharingShared)
        score = unit;
    else if constexpr (S == kSharingUnshared)
        score = unit ? unit->GrowToPart(0) : nullptr;
    else
        score = unit && unit->GrowToPart(0) ? &unit->PairOf(0)->values : nullptr;
    if (!score)
        return 0;
    return AppendFileIncidents(*score, eOtherKey(tag, U(cmper), 0, 0), reinterpret_cast<const unsigned char*>(records),
                               static_cast<int>(sizeof(OLDOTHERREC)), kOtherFileKeySize, run, undoTarget);
}

// The bodies of these template members are in a .cpp file, so they have to be instantiated here
// for each sharing kind. A member template added above needs its line in this list, or other files
// can't link to it.
#define SCV_OTHER_BLOCK_MEMBERS(S)                                                                                     \
    template int OtherCmperMapMgr<S>::NextFileRecord(OLDOTHERREC&, int) const;                                         \
    template bool OtherCmperMapMgr<S>::NextBlock(OtherRec&) const;                                                     \
    template bool OtherCmperMapMgr<S>::NextBlockAfter(OtherRec&) const;                                                \
    template bool OtherCmperMapMgr<S>::PreviousBlock(OtherRec&) const;                                                 \
    template bool OtherCmperMapMgr<S>::LoadBlock(OtherRec&) const;                                                     \
    template int OtherCmperMapMgr<S>::NextFileRecords(OLDOTHERREC*, int, OLDOTHERREC&, int&) const;                    \
    template int OtherCmperMapMgr<S>::StoreFileRecords(const OLDOTHERREC*, int, int32_t, int&);
SCV_OTHER_BLOCK_MEMBERS(kSharingShared)
SCV_OTHER_BLOCK_MEMBERS(kSharingUnshared)
SCV_OTHER_BLOCK_MEMBERS(kSharingPartial)
#undef SCV_OTHER_BLOCK_MEMBERS

int OtherRecMgr::NextFileRecords(OLDOTHERREC* out, int max, OLDOTHERREC& cursor, int& inci) const {
    // Plain fallback for managers without a batch walk. inci moves only after a record was found,
    // so at the end it still names the last one.
    int filled = 0;
    for (int next; filled < max && (next = NextFileRecord(cursor, inci)) >= 0; inci = next)
        out[filled++] = cursor;
    return filled;
}

// One body for the map managers; the measure-spec list has its own.
void OtherRecMgr::ByteSwapOtherBlock(OtherRec& block, int32_t version1, int32_t version2, uint32_t flags) const {
    // The key must be native before the loop, since the layouts are looked up by tag and cmper.
    // The block therefore has to arrive with its key still in the other order.
    Swap16(&block.key.tag);
    Swap16(&block.key.cmper);
    Swap16(&block.key.part);
    if (!block.data)
        return;
    int n = block.length / kOtherInciSize;
    int first = 0, last = n - 1;
    // With bit 0x8000 all incidents are swapped, otherwise only the one whose number is in flags:
    // 2 swaps the third incident, or nothing if the block has just two.
    if (!(flags & 0x8000))
        first = last = static_cast<int>(flags & 0xFFFF);
    for (int i = first; i <= last && i < n; ++i) {
        const FIELDLAYOUT* layout =
            GetOtherFieldLayout(block.key.tag, U(block.key.cmper), static_cast<int16_t>(i), version1, version2);
        if (SwapIncident(layout, block.data + kOtherInciSize * i,
                         block.mask ? block.mask + kOtherInciSize * i : nullptr))
            continue;
        if (block.key.tag == OtherTag::MeasNumbRegion) {
            // Compared unsigned, so a version with its top bit set counts as newer rather than
            // negative. 0x11000229 itself still takes the old layout.
            if (static_cast<uint32_t>(version1) > 0x11000229u)
                Subsystem<DrawingServices>().SwapMeasureNumberRegion(block.data, block.length);
            else
                SwapOldMeasureNumberRegion(block.data, block.length);
        }
        // The record's own routine handles the whole block at once; going on to the next incident
        // would swap it back.
        return;
    }
}

// Walks over every tag of the current document.

int NextOtherFileRecordAllTags(OLDOTHERREC& record, int inci) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    if (!doc)
        return -1;
    if (record.tag <= kNoTag) {
        record.tag = 1;
        inci = -1;
    }
    for (int t = record.tag; t < doc->otherTags.GetSize(); ++t) {
        record.tag = static_cast<int16_t>(t);
        if (OtherRecMgr* manager = doc->otherTags.GetManager(record.tag)) {
            int next = manager->NextFileRecord(record, inci);
            if (next >= 0)
                return next;
        }
        record.cmper = 0;
        inci = -1;
    }
    // Past the last tag, so that a further call also finds the end.
    record.tag = static_cast<int16_t>(doc->otherTags.GetSize());
    return -1;
}

// Fills out across tag borders. The tag is advanced only when its manager delivered less than the
// room left; with out full, the cursor stays where it is because the tag may hold more.
int NextOtherFileRecordsAllTags(OLDOTHERREC* out, int max, OLDOTHERREC& cursor, int& inci) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    if (!doc)
        return 0;
    if (cursor.tag <= kNoTag) {
        cursor.tag = 1;
        cursor.cmper = 0;
        inci = -1;
    }
    int filled = 0;
    while (filled < max && cursor.tag < doc->otherTags.GetSize()) {
        if (OtherRecMgr* manager = doc->otherTags.GetManager(cursor.tag))
            filled += manager->NextFileRecords(out + filled, max - filled, cursor, inci);
        if (filled < max) {
            ++cursor.tag;
            cursor.cmper = 0;
            inci = -1;
        }
    }
    return filled;
}

namespace {

using BlockStep = bool (OtherRecMgr::*)(OtherRec&) const;

// Shared body of the two forward walks. The position is reset in the terms the step reads:
// NextBlock goes by the part, NextBlockAfter by inci, which is why inci is touched only when after
// is set. At the end the tag is set past the last one, so further calls return false as well.
bool ForwardAllTags(OtherRec& block, BlockStep step, bool after) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    if (!doc)
        return false;
    if (block.key.tag <= kNoTag) {
        block.key.tag = 1;
        block.key.cmper = 0;
        block.key.part = -1;
        if (after)
            block.key.inci = -1;
    }
    for (int t = block.key.tag; t < doc->otherTags.GetSize(); ++t) {
        block.key.tag = static_cast<int16_t>(t);
        OtherRecMgr* manager = doc->otherTags.GetManager(block.key.tag);
        if (manager && (manager->*step)(block))
            return true;
        block.key.cmper = 0;
        block.key.part = -1;
        if (after)
            block.key.inci = -1;
    }
    block.key.tag = static_cast<int16_t>(doc->otherTags.GetSize());
    return false;
}

} // namespace

bool NextOtherBlockAllTags(OtherRec& block) {
    return ForwardAllTags(block, &OtherRecMgr::NextBlock, false);
}

bool NextOtherBlockAfterAllTags(OtherRec& block) {
    return ForwardAllTags(block, &OtherRecMgr::NextBlockAfter, true);
}

bool PreviousOtherBlockAllTags(OtherRec& block) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    if (!doc)
        return false;
    // Puts the block behind everything a tag can hold: the highest cmper, with inci and part at
    // kInciToEnd so that even a record stored under 0xFFFF is found with all its parts.
    auto enter = [&](int tag) {
        block.key.tag = static_cast<int16_t>(tag);
        block.key.cmper = static_cast<int16_t>(0xFFFF);
        block.key.inci = kInciToEnd;
        block.key.part = kInciToEnd;
    };
    if (block.key.tag <= kNoTag || block.key.tag >= doc->otherTags.GetSize())
        enter(doc->otherTags.GetSize() - 1);
    for (int t = block.key.tag; t >= 1; --t) {
        // The first round keeps the caller's position within its tag; only the lower tags are
        // entered from their end.
        if (t != block.key.tag)
            enter(t);
        OtherRecMgr* manager = doc->otherTags.GetManager(block.key.tag);
        if (manager && manager->PreviousBlock(block))
            return true;
    }
    block.key.inci = kInciToEnd;
    block.key.part = kInciToEnd;
    return false;
}

// The other byte order.

void ByteSwapOtherRec(OLDOTHERREC& record, int32_t version1, int32_t version2, int inci) {
    // The tag can be translated to its present number only once it is native. A record whose tag
    // has no present number keeps its incident bytes unswapped.
    Swap16(&record.cmper);
    Swap16(&record.tag);
    int16_t tag = OldOtherTagToNew(record.tag);
    record.tag = tag;
    if (tag == kNoTag)
        return;
    int index = inci;
    // 0xFFFF means that the caller doesn't know the incident number. Three records in a row with
    // the same tag and cmper get 0, 1 and 2, and the next cmper starts at 0 again; the number
    // matters because the layout can depend on it.
    if (inci == 0xFFFF) {
        if (tag == swapMemory.tag && record.cmper == swapMemory.cmper)
            ++swapMemory.count;
        else
            swapMemory = {tag, record.cmper, 0};
        index = swapMemory.count;
    }
    const FIELDLAYOUT* layout =
        GetOtherFieldLayout(tag, U(record.cmper), static_cast<int16_t>(index), version1, version2);
    SwapIncident(layout, reinterpret_cast<unsigned char*>(record.inci), nullptr);
}

void ByteSwapOtherRecBlock(OtherRec& block, int32_t version1, int32_t version2, uint32_t flags) {
    // Only a native copy of the tag is made here, to find the manager. The block's own tag stays
    // as it is because ByteSwapOtherBlock swaps it. Without a manager the block is left untouched.
    int16_t tag = static_cast<int16_t>(__builtin_bswap16(U(block.key.tag)));
    if (OtherRecMgr* manager = ManagerOf(tag))
        manager->ByteSwapOtherBlock(block, version1, version2, flags);
}

// To be called before a new run of records, or its first one could continue the count of the
// previous run.
void ResetOtherSwapMemory() {
    swapMemory = {};
}

int StoreOtherFileRec(const OLDOTHERREC& record, int32_t version) {
    OtherRecMgr* manager = ManagerOf(record.tag);
    if (!manager)
        return -1;
    // The measure-spec list is not a classic manager, so it has to be sorted out before the cast
    // below. A tag without a manager gives -1.
    if (manager->GetSharing() == kSharingMeasureSpec)
        return static_cast<MeasSpecListMgr*>(manager)->StoreFromFile(eOtherKey(record.tag, U(record.cmper), 0, 0),
                                                                     record.inci, kOtherInciSize, version);
    auto* classic = static_cast<OtherRecClassicMgr*>(manager);
    int inci =
        classic->InsertOtherInci(eOtherKey(record.tag, U(record.cmper), 0, -1), record.inci, classic->GetUndoTarget());
    classic->SetDataVersion(version);
    return inci;
}

int StoreOtherFileRecs(const OLDOTHERREC* records, int n, int32_t version) {
    int stored = 0;
    int16_t tag = 0;
    OtherRecMgr* manager = nullptr;
    for (int i = 0; i < n;) {
        // The manager is looked up once per run of equal tags, since file records mostly come
        // grouped.
        if (records[i].tag != tag || !manager) {
            tag = records[i].tag;
            manager = ManagerOf(tag);
        }
        int consumed = 1;
        if (manager)
            stored += manager->StoreFileRecords(records + i, n - i, version, consumed);
        // Records without a manager are skipped one at a time, and the step is at least 1, so the
        // loop ends whatever a manager reports.
        i += consumed > 0 ? consumed : 1;
    }
    return stored;
}
