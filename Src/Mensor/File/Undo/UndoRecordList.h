#pragma once
// The record lists of one undo step: one record per changed key, kept in key order for the lookups of further
// changes of the step (the incident lists are re-sorted into replay order when the step is compacted). One
// list serves every kind of record; the traits of a record name its key order, its states and its replay.
// A record that comes out of key order is appended as a sorted run of its own, and runs are merged as they
// grow, so a large step of scattered keys is not built by moving the list up for every record; the list is one
// run again before it is read.

#include "Mensor/File/Stores/DatabaseObject.h"
#include "Mensor/File/Undo/UndoBlockPool.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

class eDocRec;

enum UndoRecordKind : int32_t {
    kUndoNone = 0,
    kUndoCreate = 1,
    kUndoDelete = 2,
    kUndoModify = 3,
};

// A replay of one step into the document's stores; counter counts the records replayed.
struct UndoReplay {
    eDocRec& doc;
    int32_t counter;
};

// The block of a list of the undo history, taken from the undo block pool and given back to it (UndoBlockPool.h).
// An element is made in place where it belongs: the block grows by doubling (the first block of a list by
// firstRoom elements) without zeroing, since every element is made before it is read. Elements are moved as raw
// bytes, as the elements of every list are.
template <class T> class UndoStorage {
public:
    UndoStorage() = default;
    // The copy has the room of its elements; when memory runs out it is empty.
    UndoStorage(const UndoStorage& other) { CopyFrom(other); }
    UndoStorage& operator=(const UndoStorage& other) {
        if (this != &other) {
            Release();
            CopyFrom(other);
        }
        return *this;
    }
    ~UndoStorage() { Release(); }

    int GetSize() const { return count; }
    T* GetPointer(int i) { return static_cast<uint32_t>(i) < static_cast<uint32_t>(count) ? data + i : nullptr; }
    const T* GetPointer(int i) const {
        return static_cast<uint32_t>(i) < static_cast<uint32_t>(count) ? data + i : nullptr;
    }
    T* Elements() const { return data; }
    int32_t CapacityBytes() const { return bytes; }

    // Room for one element at index i, the elements from i on moved up; the room itself is not constructed. Null
    // when memory runs out (nothing changed then).
    void* Place(int i, int firstRoom) {
        if ((static_cast<size_t>(count) + 1) * sizeof(T) > static_cast<size_t>(bytes) &&
            !Regrow(std::max<size_t>(data ? 2 * static_cast<size_t>(bytes) : static_cast<size_t>(firstRoom) * sizeof(T),
                                     (static_cast<size_t>(count) + 1) * sizeof(T))))
            return nullptr;
        if (i < count)
            std::memmove(static_cast<void*>(data + i + 1), static_cast<const void*>(data + i),
                         static_cast<size_t>(count - i) * sizeof(T));
        ++count;
        return data + i;
    }
    // A copy of value at index i; false when memory runs out.
    bool Insert(int i, const T& value) {
        T copy(value);
        void* slot = Place(i, 0);
        if (slot)
            new (slot) T(std::move(copy));
        return slot != nullptr;
    }
    bool Append(const T& value) { return Insert(count, value); }
    void RemoveRange(int i, int n) {
        n = std::min(n, count - i);
        if (i < 0 || n <= 0)
            return;
        std::destroy(data + i, data + i + n);
        std::memmove(static_cast<void*>(data + i), static_cast<const void*>(data + i + n),
                     static_cast<size_t>(count - i - n) * sizeof(T));
        count -= n;
    }
    void RemoveAt(int i) { RemoveRange(i, 1); }
    // The sorted runs [a, m) and [m, b) merged into one sorted run by less (keys are distinct). The later run is
    // set aside in a pool block; when none is to be had, the runs are merged in place by rotations.
    template <typename Less> void MergeRuns(int a, int m, int b, Less less) {
        size_t room = static_cast<size_t>(b - m) * sizeof(T);
        void* block = UndoBlockPool::Take(room);
        if (!block) {
            MergeInPlace(a, m, b, less);
            return;
        }
        std::memcpy(block, static_cast<const void*>(data + m), static_cast<size_t>(b - m) * sizeof(T));
        const T* later = static_cast<const T*>(block);
        for (int i = m - 1, j = b - m - 1, k = b - 1; j >= 0; --k) {
            const T* from = i >= a && less(later[j], data[i]) ? data + i-- : later + j--;
            std::memcpy(static_cast<void*>(data + k), static_cast<const void*>(from), sizeof(T));
        }
        UndoBlockPool::Give(block, room);
    }
    void Clear() { RemoveRange(0, count); }
    // The block cut down to the size class of its elements (given back whole when there are none).
    void Trim() {
        if (count == 0) {
            Release();
            return;
        }
        size_t wanted = static_cast<size_t>(count) * sizeof(T);
        if (UndoBlockPool::ClassBytes(wanted) < static_cast<size_t>(bytes))
            Regrow(wanted);
    }

private:
    bool Regrow(size_t wanted) {
        if (wanted > INT32_MAX)
            return false;
        void* block = UndoBlockPool::Take(wanted);
        if (!block)
            return false;
        Move(block, wanted);
        return true;
    }
    void Move(void* block, size_t size) {
        if (count > 0)
            std::memcpy(block, static_cast<const void*>(data), static_cast<size_t>(count) * sizeof(T));
        UndoBlockPool::Give(data, static_cast<size_t>(bytes));
        data = static_cast<T*>(block);
        bytes = static_cast<int32_t>(size);
    }
    template <typename Less> void MergeInPlace(int a, int m, int b, Less less) {
        if (a == m || m == b)
            return;
        auto* raw = reinterpret_cast<unsigned char*>(data);
        if (b - a == 2) {
            if (less(data[m], data[a]))
                std::rotate(raw + a * sizeof(T), raw + m * sizeof(T), raw + b * sizeof(T));
            return;
        }
        int cutA, cutB;
        if (m - a > b - m) {
            cutA = a + (m - a) / 2;
            cutB = static_cast<int>(std::lower_bound(data + m, data + b, data[cutA], less) - data);
        } else {
            cutB = m + (b - m) / 2;
            cutA = static_cast<int>(std::upper_bound(data + a, data + m, data[cutB], less) - data);
        }
        std::rotate(raw + cutA * sizeof(T), raw + m * sizeof(T), raw + cutB * sizeof(T));
        int mid = cutA + (cutB - m);
        MergeInPlace(a, cutA, mid, less);
        MergeInPlace(mid, cutB, b, less);
    }
    void CopyFrom(const UndoStorage& other) {
        if (other.count == 0)
            return;
        size_t wanted = static_cast<size_t>(other.count) * sizeof(T);
        void* block = UndoBlockPool::Take(wanted);
        if (!block)
            return;
        data = static_cast<T*>(block);
        bytes = static_cast<int32_t>(wanted);
        for (; count < other.count; ++count)
            new (data + count) T(other.data[count]);
    }
    void Release() {
        std::destroy(data, data + count);
        UndoBlockPool::Give(data, static_cast<size_t>(bytes));
        data = nullptr;
        count = 0;
        bytes = 0;
    }

    T* data = nullptr;
    int32_t count = 0;
    int32_t bytes = 0;
};

// A new record takes its first change whole.
template <typename Tr>
bool TakeChange(typename Tr::Record& r, int kind, typename Tr::State first, typename Tr::State second) {
    r.kind = kind;
    Tr::Assign(r, true, first);
    Tr::Assign(r, false, second);
    return true;
}

// Traits Tr of a record list:
//   Record, State (a pointer to one state, null: absent), Probe (what a lookup compares: the record's key);
//   kReplaySorted (the list is re-sorted into replay order by Compact), kFirstRoom (records of the first block);
//   Compare(record, probe), ProbeOf(record), CompareReplay(a, b) when replay-sorted;
//   Make(slot, probe, kind, first, second): a record of the key that holds the change, made in the slot; false
//   when its states cannot be held;
//   FirstEquals(record, state), Assign(record, toFirst, state), First(record), Second(record);
//   Apply(replay, record, undo): the record replayed into the document without recording.
template <typename Tr> class UndoRecordList : public eDatabaseObject {
public:
    using Record = typename Tr::Record;
    using State = typename Tr::State;
    using Probe = typename Tr::Probe;

    UndoRecordList() = default;
    UndoRecordList(const UndoRecordList& other) : eDatabaseObject(other) { CopyFrom(other); }
    UndoRecordList& operator=(const UndoRecordList& other) {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }

    int GetSize() const { return records.GetSize(); }
    const Record* GetPointer(int i) const {
        Settle();
        return records.GetPointer(i);
    }

    // A change of the probe's key: a new record takes it, a record of the key moves to the next kind.
    void AddChange(int kind, const Probe& probe, State first, State second) {
        ToLookupOrder();
        int i = Find(probe);
        if (i >= 0) {
            Transition(records.Elements()[i], kind, first, second);
            return;
        }
        // A new record simply takes the change.
        int n = records.GetSize();
        bool inOrder = EndsBelow(probe);
        void* slot = records.Place(n, Tr::kFirstRoom);
        if (!slot)
            return;
        if (Tr::Make(slot, probe, kind, first, second))
            Appended(inOrder);
        else
            records.RemoveAt(n);
    }

    // A record of a later change: it takes over a cancelled record of its key, else moves that record on.
    void AddRecord(const Record& record) {
        ToLookupOrder();
        int i = Find(Tr::ProbeOf(record));
        if (i < 0) {
            bool inOrder = EndsBelow(Tr::ProbeOf(record));
            if (records.Append(record))
                Appended(inOrder);
            return;
        }
        Record& r = records.Elements()[i];
        if (r.kind == kUndoNone)
            r = record;
        else if (record.kind != kUndoNone)
            Transition(r, record.kind, Tr::First(record), Tr::Second(record));
    }

    void MergeList(const UndoRecordList& other) {
        if (other.GetSize() == 0)
            return;
        for (int i = 0; i < other.GetSize(); ++i)
            AddRecord(*other.GetPointer(i));
        if constexpr (Tr::kReplaySorted)
            Compact();
    }

    // Drops the cancelled records and trims the block (replay-sorted lists: into replay order).
    void Compact() {
        Settle();
        for (int i = records.GetSize() - 1; i >= 0; --i)
            if (records.GetPointer(i)->kind == kUndoNone)
                records.RemoveAt(i);
        records.Trim();
        if constexpr (Tr::kReplaySorted) {
            SortBy([](const Record& a, const Record& b) { return Tr::CompareReplay(a, b) < 0; });
            replayOrder = true;
        }
    }

    // Undo replays the records backwards, redo forwards.
    void Undo(UndoReplay& replay) const {
        Settle();
        for (int i = records.GetSize() - 1; i >= 0; --i)
            Tr::Apply(replay, records.Elements()[i], true);
    }
    void Redo(UndoReplay& replay) const {
        Settle();
        for (int i = 0; i < records.GetSize(); ++i)
            Tr::Apply(replay, records.Elements()[i], false);
    }

    int32_t GetBytesInUse() const override {
        int32_t sum = static_cast<int32_t>(sizeof(*this)) + GetSize() * static_cast<int32_t>(sizeof(Record));
        if constexpr (requires(const Record& r) { Tr::ExtraBytes(r); }) {
            for (int i = 0; i < GetSize(); ++i)
                sum += Tr::ExtraBytes(*GetPointer(i));
        }
        return sum;
    }
    int32_t GetObjectCount() const override { return GetSize() + 1; }
    int32_t GetRecordCount() const override { return GetSize(); }
    int32_t GetSlackBytes() const override {
        return records.CapacityBytes() - GetSize() * static_cast<int32_t>(sizeof(Record));
    }

private:
    int ExtraRuns() const { return runStarts.GetSize(); }
    int RunStart(int run) const { return run == 0 ? 0 : runStarts.Elements()[run - 1]; }
    int RunEnd(int run) const { return run == ExtraRuns() ? records.GetSize() : runStarts.Elements()[run]; }

    // The index of the record of the probe's key; -1 when there is none.
    [[gnu::always_inline]] int Find(const Probe& probe) const {
        const Record* r = records.Elements();
        for (int run = ExtraRuns(); run >= 0; --run) {
            int lo = RunStart(run), hi = RunEnd(run);
            // Changes mostly come in key order: a key above a run's last one is not in it.
            if (lo == hi || Tr::Compare(r[hi - 1], probe) < 0)
                continue;
            while (lo < hi) {
                int mid = (lo + hi) / 2;
                int c = Tr::Compare(r[mid], probe);
                if (c == 0)
                    return mid;
                if (c < 0)
                    lo = mid + 1;
                else
                    hi = mid;
            }
        }
        return -1;
    }
    // Whether the last record's key is below the probe's, so that a record of the probe extends the last run.
    bool EndsBelow(const Probe& probe) const {
        int n = records.GetSize();
        return n == 0 || Tr::Compare(records.Elements()[n - 1], probe) < 0;
    }

    // The record just appended extends the last run or starts one; runs are merged while the last one is at
    // least half its predecessor, so each run is less than half the one before.
    // Without room for another run start, the record joins the last run at once.
    void Appended(bool inOrder) {
        const int last = records.GetSize() - 1;
        if (!inOrder && !runStarts.Append(last))
            records.MergeRuns(RunStart(ExtraRuns()), last, last + 1, KeyLess);
        while (ExtraRuns() > 0 &&
               2 * (RunEnd(ExtraRuns()) - RunStart(ExtraRuns())) >= RunEnd(ExtraRuns() - 1) - RunStart(ExtraRuns() - 1))
            MergeLastRuns();
    }
    void MergeLastRuns() const {
        const int run = ExtraRuns();
        records.MergeRuns(RunStart(run - 1), RunStart(run), RunEnd(run), KeyLess);
        runStarts.RemoveAt(run - 1);
    }
    // The records in key order in one run; the run starts give their block back.
    void Settle() const {
        if (runStarts.CapacityBytes() == 0)
            return;
        while (ExtraRuns() > 0)
            MergeLastRuns();
        runStarts.Trim();
    }
    static bool KeyLess(const Record& a, const Record& b) { return Tr::Compare(a, Tr::ProbeOf(b)) < 0; }

    void CopyFrom(const UndoRecordList& other) {
        other.Settle();
        records = other.records;
        runStarts.Clear();
        runStarts.Trim();
        replayOrder = other.replayOrder;
    }

    // A later change of the same key moves the record from its kind to the next (kind 0: cancelled).
    static void Transition(Record& r, int kind, State first, State second) {
        switch (r.kind) {
        case kUndoNone:
            r.kind = kind;
            Tr::Assign(r, true, first);
            Tr::Assign(r, false, second);
            break;
        case kUndoCreate:
            if (kind == kUndoDelete)
                r.kind = kUndoNone;
            else if (kind == kUndoModify)
                Tr::Assign(r, true, second);
            break;
        case kUndoDelete:
            if (kind == kUndoCreate) {
                if (Tr::FirstEquals(r, first)) {
                    r.kind = kUndoNone;
                } else {
                    r.kind = kUndoModify;
                    Tr::Assign(r, false, first);
                }
            }
            break;
        case kUndoModify:
            if (kind == kUndoDelete) {
                r.kind = kUndoDelete;
                Tr::Assign(r, false, nullptr);
            } else if (kind == kUndoModify) {
                if (Tr::FirstEquals(r, second))
                    r.kind = kUndoNone;
                else
                    Tr::Assign(r, false, second);
            }
            break;
        }
    }

    void ToLookupOrder() {
        if constexpr (Tr::kReplaySorted) {
            if (replayOrder) {
                SortBy(KeyLess);
                replayOrder = false;
            }
        }
    }

    template <typename Less> void SortBy(Less less) {
        Record* begin = records.Elements();
        if (!begin)
            return;
        Record* end = begin + records.GetSize();
        if (!std::is_sorted(begin, end, less))
            std::sort(begin, end, less);
    }

    // Mutable: the runs are merged when a reader first asks for the records.
    mutable UndoStorage<Record> records;
    // Where each sorted run after the first begins; kept only while records come out of key order, since a step
    // of the history holds a list of every kind.
    mutable UndoStorage<int32_t> runStarts;
    bool replayOrder = false;
};

// Records whose states are values of State: copied in and out, absent as State's default.
template <typename R, typename S> struct ValueUndoTraits {
    using Record = R;
    using State = const S*;
    static constexpr bool kReplaySorted = false;
    static constexpr int kFirstRoom = 0;
    static void Assign(Record& r, bool toFirst, State state) { (toFirst ? r.first : r.second) = state ? *state : S(); }
    static State First(const Record& r) { return &r.first; }
    static State Second(const Record& r) { return &r.second; }
};

// Value records looked up by a number of theirs.
template <typename R, typename S, typename Number> struct NumberedValueUndoTraits : ValueUndoTraits<R, S> {
    using Probe = Number;
    static Probe ProbeOf(const R& r) { return r.number; }
    static int Compare(const R& r, Probe number) { return r.number < number ? -1 : (r.number > number ? 1 : 0); }
    static bool Make(void* slot, Probe number, int kind, const S* first, const S* second) {
        auto* r = new (slot) R();
        r->number = number;
        return TakeChange<ValueUndoTraits<R, S>>(*r, kind, first, second);
    }
};

// The replay order of two records of incident changes of one family: by tag, key (unsigned) and part, then by
// list selector with the removals last and in descending incident order (a step only ever removes the tail of a
// list). Records of a key and part whose order is theirs alone (keyOrderOnly) compare equal there.
template <typename Fam, typename R> int CompareIncidentReplay(const R& a, const R& b, bool keyOrderOnly) {
    if (a.key.tag != b.key.tag)
        return a.key.tag < b.key.tag ? -1 : 1;
    uint32_t ka = Fam::MapKey(a.key), kb = Fam::MapKey(b.key);
    if (ka != kb)
        return ka < kb ? -1 : 1;
    if (a.key.part != b.key.part)
        return a.key.part < b.key.part ? -1 : 1;
    if (keyOrderOnly)
        return 0;
    if (a.OverrideLayerFlag != b.OverrideLayerFlag)
        return a.OverrideLayerFlag < b.OverrideLayerFlag ? -1 : 1;
    bool da = a.kind == kUndoDelete, db = b.kind == kUndoDelete;
    if (da != db)
        return da ? 1 : -1;
    if (a.key.inci != b.key.inci)
        return (a.key.inci < b.key.inci) != da ? -1 : 1;
    return 0;
}
