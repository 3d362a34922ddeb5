#pragma once
// Incident lists of the record stores and their three storage units: shared (one list), unshared (one list
// per part id) and partially shared (per part id a value list and a mask list; a part reads
// (mask & part) | (~mask & score) word by word). Every change is handed to the undo list of the document
// as one step per incident (1 added, 2 removed, 3 changed) and marks the document changed.

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DatabaseObject.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/File/Undo/UndoTransactions.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>
#include <cstring>

// Incident numbers run from 0 to 32766; an insert into a list of this many incidents is refused.
constexpr int kMaxInsertIncidents = 32766;
constexpr int16_t kInciToEnd = 0x7fff;

struct OtherInciTraits {
    static constexpr int kSize = kOtherInciSize;
    using Word = uint32_t;
    using Key = eOtherKey;
    static bool IsScratch(int tag) { return IsScratchOtherTag(tag); }
    static bool IsUnrecorded(int tag) { return IsUnrecordedOtherTag(tag); }
    // Recording is off for most writes: that is settled here; the rest is the undo list's.
    static bool Record(UndoTransactionList* undo, int kind, const Key& key, uint8_t selector, const void* first,
                       const void* second) {
        return UndoRecordingState != kUndoRecordingOn || RecordChange(undo, kind, key, selector, first, second);
    }
    // Records one incident change of a recorded tag while recording is on.
    static bool RecordChange(UndoTransactionList* undo, int kind, const Key& key, uint8_t selector, const void* first,
                             const void* second);
};

struct DetailInciTraits {
    static constexpr int kSize = kDetailInciSize;
    using Word = uint16_t;
    using Key = eDetailKey;
    static bool IsScratch(int tag) { return IsScratchDetailTag(tag); }
    static bool IsUnrecorded(int tag) { return IsUnrecordedDetailTag(tag); }
    static bool Record(UndoTransactionList* undo, int kind, const Key& key, uint8_t selector, const void* first,
                       const void* second) {
        return UndoRecordingState != kUndoRecordingOn || IsUnrecorded(key.tag) ||
               RecordChange(undo, kind, key, selector, first, second);
    }
    static bool RecordChange(UndoTransactionList* undo, int kind, const Key& key, uint8_t selector, const void* first,
                             const void* second);
};

// True when the undo list would refuse every change of this tag: recording is on and a step of another
// document is open. Writers then refuse the whole write, so that nothing changes without its undo record.
inline bool UndoRefusesChanges(const UndoTransactionList* undo, bool unrecordedTag) {
    return UndoRecordingState == kUndoRecordingOn && UndoOpenState::number != 0 && undo && !unrecordedTag &&
           UndoOpenState::document != undo->GetDocument();
}

// One record: a byte list whose count is a multiple of the incident size.
template <typename Tr> class InciList : public eDatabaseObject, public SCVLIST<unsigned char> {
public:
    using Key = typename Tr::Key;
    static constexpr int kSize = Tr::kSize;

    InciList() = default;
    InciList(const InciList& other) : eDatabaseObject(), SCVLIST<unsigned char>(other) {}
    InciList& operator=(const InciList& other) {
        SCVLIST<unsigned char>::operator=(other);
        return *this;
    }

    int CountIncis() const { return static_cast<int>(static_cast<uint32_t>(this->count) / kSize); }
    bool InciExists(int i) const { return i >= 0 && i < CountIncis(); }
    const unsigned char* GetInciPointer(int i) const { return InciExists(i) ? this->data + i * kSize : nullptr; }
    unsigned char* GetInciPointer(int i) { return InciExists(i) ? this->data + i * kSize : nullptr; }
    const unsigned char* Bytes() const { return GetPointer(0); }

    // Key steps within this list: a forward step from 0x7fff or past the end leaves inci -1, a backward step
    // before the start leaves 0x7fff; an inci at or beyond the end steps back to the last incident.
    bool StepNext(Key& key) const {
        if (key.inci == kInciToEnd) {
            key.inci = -1;
            return false;
        }
        ++key.inci;
        if (key.inci < CountIncis())
            return true;
        key.inci = -1;
        return false;
    }
    bool StepPrevious(Key& key) const {
        int n = CountIncis();
        key.inci = static_cast<int16_t>(key.inci >= n ? n - 1 : key.inci - 1);
        if (key.inci >= 0)
            return true;
        key.inci = kInciToEnd;
        return false;
    }

    bool LoadInci(int i, void* out, int16_t* count) const {
        const unsigned char* p = GetInciPointer(i);
        if (!p)
            return false;
        std::memcpy(out, p, kSize);
        if (count)
            *count = static_cast<int16_t>(CountIncis());
        return true;
    }

    // Copies up to n incidents from i (clipped to the end); the number copied.
    int LoadIncis(int i, int n, void* out, int16_t* total) const {
        int count = CountIncis();
        if (i < 0 || i >= count || n <= 0)
            return 0;
        int k = n < count - i ? n : count - i;
        std::memcpy(out, this->data + i * kSize, static_cast<size_t>(k) * kSize);
        if (total)
            *total = static_cast<int16_t>(count);
        return k;
    }

    // Saves one incident at key.inci (null data: zeros), growing the list with zeroed incidents. False only
    // when memory runs out; an unchanged incident records and marks nothing.
    bool SaveInci(const Key& key, uint8_t selector, const void* bytes, UndoTransactionList* undo) {
        int i = key.inci;
        if (i < 0)
            return true;
        if (i >= CountIncis())
            return SaveBeyondEnd(key, selector, bytes, undo);
        const void* value = bytes ? bytes : kZero;
        unsigned char* p = this->data + i * kSize;
        if (undo && !Tr::Record(undo, kUndoModify, key, selector, p, value))
            return true;
        // Once the document is marked changed an unchanged incident needs no comparison: copying the same
        // bytes changes nothing.
        if (Tr::IsScratch(key.tag) || GetDocumentDirty() == kDocumentChanged) {
            std::memcpy(p, value, kSize);
        } else if (std::memcmp(p, value, kSize) != 0) {
            std::memcpy(p, value, kSize);
            SetDocumentDirty(kDocumentChanged);
        }
        return true;
    }

    // Inserts one incident at key.inci (negative: append; beyond the end: padded with zeroed incidents).
    // The position, or -1 when the list is full or memory runs out.
    int InsertInci(const Key& key, uint8_t selector, const void* bytes, UndoTransactionList* undo) {
        int n = CountIncis();
        // Appending into room the block has, the way records are built: the new bytes are written whole.
        if ((key.inci < 0 || key.inci == n) && this->count + kSize <= this->capacity && n < kMaxInsertIncidents) {
            this->count += kSize;
            std::memcpy(this->data + n * kSize, bytes ? bytes : kZero, kSize);
            if (undo && UndoRecordingState == kUndoRecordingOn)
                Tr::Record(undo, kUndoCreate, key.inci == n ? key : At(key, n), selector, bytes, nullptr);
            if (!Tr::IsScratch(key.tag))
                SetDocumentDirty(kDocumentChanged);
            return n;
        }
        return InsertInciAt(key, key.inci < 0 ? n : key.inci, selector, bytes, undo);
    }

    // Deletes n incidents from key.inci (n clipped to the end); true when something was removed.
    bool DeleteIncis(const Key& key, uint8_t selector, int n, UndoTransactionList* undo) {
        int count = CountIncis();
        int i = key.inci;
        if (i < 0 || i >= count || n <= 0)
            return false;
        if (n > count - i)
            n = count - i;
        if (undo && UndoRecordingState == kUndoRecordingOn) {
            const unsigned char* base = Bytes();
            for (int p = i; p < count - n; ++p)
                Tr::Record(undo, kUndoModify, At(key, p), selector, base + p * kSize, base + (p + n) * kSize);
            for (int p = count - n; p < count; ++p)
                Tr::Record(undo, kUndoDelete, At(key, p), selector, base + p * kSize, nullptr);
        }
        Remove(i, n);
        if (!Tr::IsScratch(key.tag))
            SetDocumentDirty(kDocumentChanged);
        return true;
    }

    int32_t GetBytesInUse() const override { return GetCapacityBytes() + static_cast<int32_t>(sizeof(*this)); }
    int32_t GetObjectCount() const override { return CountIncis() + 1; }
    int32_t GetRecordCount() const override { return static_cast<int16_t>(CountIncis()); }
    int32_t GetSlackBytes() const override { return GetCapacityBytes() - GetSize(); }

private:
    static constexpr unsigned char kZero[kSize] = {};

    // A save at or beyond the end: the list grows with zeroed incidents, each recorded as added.
    [[gnu::noinline]] bool SaveBeyondEnd(const Key& key, uint8_t selector, const void* bytes,
                                         UndoTransactionList* undo) {
        int i = key.inci;
        int n = CountIncis();
        if (!Grow(i + 1))
            return false;
        if (undo) {
            for (int j = n; j < i; ++j)
                Tr::Record(undo, kUndoCreate, At(key, j), selector, nullptr, nullptr);
            if (!Tr::Record(undo, kUndoCreate, key, selector, bytes, nullptr))
                return true;
        }
        std::memcpy(this->data + i * kSize, bytes ? bytes : kZero, kSize);
        if (!Tr::IsScratch(key.tag))
            SetDocumentDirty(kDocumentChanged);
        return true;
    }

    // Insert at the end into a block that must grow, inside the list, or beyond its end.
    [[gnu::noinline]] int InsertInciAt(const Key& key, int i, uint8_t selector, const void* bytes,
                                       UndoTransactionList* undo) {
        int n = CountIncis();
        if (n >= kMaxInsertIncidents || i > kMaxInsertIncidents)
            return -1;
        const void* value = bytes ? bytes : kZero;
        if (i == n) {
            // The new bytes are written whole, so the grown block needs no zeroing.
            if (!ResizeStorage((n + 1) * kSize, false))
                return -1;
            if (undo)
                Tr::Record(undo, kUndoCreate, key.inci == i ? key : At(key, i), selector, bytes, nullptr);
            std::memcpy(this->data + i * kSize, value, kSize);
        } else if (i < n) {
            if (!Grow(n + 1))
                return -1;
            unsigned char* base = this->data;
            std::memmove(base + (i + 1) * kSize, base + i * kSize, static_cast<size_t>(n - i) * kSize);
            if (undo) {
                Tr::Record(undo, kUndoCreate, At(key, n), selector, base + n * kSize, nullptr);
                for (int p = n - 1; p > i; --p)
                    Tr::Record(undo, kUndoModify, At(key, p), selector, base + (p + 1) * kSize, base + p * kSize);
                // Position i still holds its old content, now also at i + 1.
                Tr::Record(undo, kUndoModify, At(key, i), selector, base + (i + 1) * kSize, value);
            }
            std::memcpy(base + i * kSize, value, kSize);
        } else {
            if (!Grow(i + 1))
                return -1;
            if (undo) {
                for (int j = n; j < i; ++j)
                    Tr::Record(undo, kUndoCreate, At(key, j), selector, nullptr, nullptr);
                Tr::Record(undo, kUndoCreate, At(key, i), selector, bytes, nullptr);
            }
            std::memcpy(this->data + i * kSize, value, kSize);
        }
        if (!Tr::IsScratch(key.tag))
            SetDocumentDirty(kDocumentChanged);
        return i;
    }

    static Key At(Key key, int inci) {
        key.inci = static_cast<int16_t>(inci);
        return key;
    }
    int32_t GetCapacityBytes() const { return this->capacity; }

    // Removes n incidents from i. The block is kept until the list is empty or a quarter full, so that a
    // run of deletes does not reallocate at every step.
    void Remove(int i, int n) {
        unsigned char* base = this->data;
        int size = this->count;
        if ((i + n) * kSize < size)
            std::memmove(base + i * kSize, base + (i + n) * kSize, static_cast<size_t>(size - (i + n) * kSize));
        int left = size - n * kSize;
        if (!(left == 0 || (this->capacity > 256 && left * 4 < this->capacity)) || !ResizeStorage(left, false))
            this->count = left;
    }

    // Grows to n incidents; the new ones are zero.
    bool Grow(int n) {
        int old = this->count;
        if (n * kSize <= this->capacity)
            this->count = n * kSize;
        else if (!ResizeStorage(n * kSize, false))
            return false;
        std::memset(this->data + old, 0, static_cast<size_t>(n * kSize - old));
        return true;
    }
};

// A record held per part: element p is part p's, element 0 the score's.
template <typename Element> class PartList : public eDatabaseObject, public SCVLIST<Element> {
public:
    // Element p, the list grown to p + 1 elements when needed; null for p < 0 or when memory runs out.
    Element* GrowToPart(int p) {
        if (p < 0)
            return nullptr;
        if (p >= this->GetSize() && !this->SetSize(p + 1, false))
            return nullptr;
        return this->GetPointer(p);
    }
};

// Unshared record: element p is part p's own copy.
template <typename Tr> class UnsharedList : public PartList<InciList<Tr>> {
public:
    using List = InciList<Tr>;
    // Part p's list, null for a part outside the list.
    List* Part(int p) { return this->GetPointer(p); }
    const List* Part(int p) const { return this->GetPointer(p); }

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override;
    int32_t GetRecordCount() const override;
    int32_t GetSlackBytes() const override;
};

template <typename Tr> class PartialSharedPair : public eDatabaseObject {
public:
    InciList<Tr> values;
    InciList<Tr> masks;

    int32_t GetBytesInUse() const override {
        return values.GetBytesInUse() + masks.GetBytesInUse() + static_cast<int32_t>(sizeof(*this));
    }
    int32_t GetObjectCount() const override { return values.GetObjectCount() + masks.GetObjectCount() + 1; }
    int32_t GetRecordCount() const override { return values.GetRecordCount() + masks.GetRecordCount(); }
    int32_t GetSlackBytes() const override { return values.GetSlackBytes() + masks.GetSlackBytes(); }
};

// Partially shared record: pair 0's value list is the score's record. Most records have no part of their own, so
// the score's pair lives in the record itself and only the parts' pairs (part p at p - 1) take a block of their
// own. Nothing in it points into itself: it moves as raw bytes like the list it replaces.
template <typename Tr> class PartialSharedList : public eDatabaseObject {
public:
    using List = InciList<Tr>;
    using Pair = PartialSharedPair<Tr>;
    using Key = typename Tr::Key;
    using Word = typename Tr::Word;
    static constexpr int kSize = Tr::kSize;
    static constexpr int kWords = kSize / static_cast<int>(sizeof(Word));

    // The pairs held: 0 before the first write, else the score's and every part's up to the highest.
    int GetSize() const { return parts.GetSize() > 0 ? parts.GetSize() + 1 : hasScore ? 1 : 0; }
    List* Score() { return hasScore ? &score.values : nullptr; }
    const List* Score() const { return hasScore ? &score.values : nullptr; }
    Pair* PairOf(int p) { return p == 0 ? (hasScore ? &score : nullptr) : p > 0 ? parts.GetPointer(p - 1) : nullptr; }
    const Pair* PairOf(int p) const {
        return p == 0 ? (hasScore ? &score : nullptr) : p > 0 ? parts.GetPointer(p - 1) : nullptr;
    }
    // Part p's pair, the pairs up to it made when missing; null for p < 0 or when memory runs out.
    Pair* GrowToPart(int p) {
        if (p < 0 || (p > parts.GetSize() && !parts.SetSize(p, false)))
            return nullptr;
        hasScore = true;
        return PairOf(p);
    }
    int ScoreCount() const { return Score() ? Score()->CountIncis() : 0; }

    // Merged read of incident i for part p; the count reported is the score's.
    bool LoadInci(int p, int i, void* out, int16_t* count) const;
    int LoadIncis(int p, int i, int n, void* out, int16_t* total) const;
    // The whole record as part p sees it, at the score's length.
    void CopyToBytes(int p, SCVLIST<unsigned char>& out) const;

    bool LoadMaskInci(int p, int i, void* out, int16_t* count) const;
    int LoadMaskIncis(int p, int i, int n, void* out, int16_t* total) const;
    const List* MaskListOf(int p) const;

    bool SaveInci(const Key& key, const void* data, UndoTransactionList* undo);
    int InsertInci(const Key& key, const void* data, UndoTransactionList* undo);
    bool DeleteIncis(const Key& key, int n, UndoTransactionList* undo);
    // A part's mask or value list written directly (selector 1 masks, 0 values); no merge.
    bool SaveRaw(const Key& key, uint8_t selector, const void* data, UndoTransactionList* undo);
    int InsertRaw(const Key& key, uint8_t selector, const void* data, UndoTransactionList* undo);
    bool DeleteRaw(const Key& key, uint8_t selector, int n, UndoTransactionList* undo);

    // Sets the mask words of incident key.inci whose selector word is not all ones to (~selector & mask) |
    // (selector & old mask) while the part keeps the value it shows; part 0 does so for every part up to
    // highestPart. False when the score has no such incident.
    bool SetLinkMask(const Key& key, const void* mask, const void* selector, int highestPart,
                     UndoTransactionList* undo);

    // 0 every compared bit differs from the pattern, 1 mixed, 2 all equal, 3 nothing compared.
    int GetLinkState(int p, int i, const void* pattern, const void* selector, int highestPart) const;
    int GetLinkStates(int p, int i, int n, const void* pattern, const void* selector, int highestPart) const;

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override;
    int32_t GetRecordCount() const override;
    int32_t GetSlackBytes() const override;

private:
    static Key AtPart(Key key, int p) {
        key.part = static_cast<int16_t>(p);
        return key;
    }
    static void Merge(const unsigned char* mask, const unsigned char* part, const unsigned char* score,
                      unsigned char* out);
    static int WordState(const unsigned char* mask, const void* pattern, const void* selector, int state);

    struct PairList : SCVLIST<Pair> {
        int32_t CapacityBytes() const { return this->capacity; }
    };
    Pair score;
    PairList parts;
    bool hasScore = false;
};

using OtherInciList = InciList<OtherInciTraits>;
using OtherUnsharedList = UnsharedList<OtherInciTraits>;
using OtherPartialSharedPair = PartialSharedPair<OtherInciTraits>;
using OtherPartialSharedList = PartialSharedList<OtherInciTraits>;
using DetailInciList = InciList<DetailInciTraits>;
using DetailUnsharedList = UnsharedList<DetailInciTraits>;
using DetailPartialSharedPair = PartialSharedPair<DetailInciTraits>;
using DetailPartialSharedList = PartialSharedList<DetailInciTraits>;

extern template class UnsharedList<OtherInciTraits>;
extern template class UnsharedList<DetailInciTraits>;
extern template class PartialSharedList<OtherInciTraits>;
extern template class PartialSharedList<DetailInciTraits>;
