#pragma once
// The records of one tag of a document by map key (Others: the cmper; Details: the cmper pair), each in the
// storage unit of the tag's storage class (shared, unshared, partially shared). One implementation serves the
// map managers of both families: the family traits (RecordFamilies.h) name the keys and the rules in which
// the families differ. The member definitions are in CmperMapStoreImpl.h.

#include "Mensor/File/Stores/CmperMap.h"
#include "Mensor/File/Stores/RecordFamilies.h"

template <typename Inci, int Sharing> struct StorageUnitOf;
template <typename Inci> struct StorageUnitOf<Inci, kSharingShared> { using Type = InciList<Inci>; };
template <typename Inci> struct StorageUnitOf<Inci, kSharingUnshared> { using Type = UnsharedList<Inci>; };
template <typename Inci> struct StorageUnitOf<Inci, kSharingPartial> { using Type = PartialSharedList<Inci>; };

template <typename Fam, int Sharing> class CmperMapStore {
public:
    using Inci = typename Fam::Inci;
    using Key = typename Fam::Key;
    using Block = typename Fam::Block;
    using FileRecord = typename Fam::FileRecord;
    using List = InciList<Inci>;
    using Unit = typename StorageUnitOf<Inci, Sharing>::Type;
    using Map = CmperMap<Unit, Fam::kKeyBits>;
    static constexpr int kSize = Inci::kSize;

    static const char* Name() { return Fam::kNames[Sharing - 1]; }
    const Map& GetMap() const { return map; }
    bool HasRecords() const { return !map.Empty(); }
    int32_t CountKeys() const { return map.Count(); }
    // True when recording would refuse every change of the tag (a step of another document is open).
    [[gnu::always_inline]] static bool Refuses(int16_t tag, UndoTransactionList* undo) {
        return UndoRefusesChanges(undo, Inci::IsUnrecorded(tag));
    }

    // The list a read of part p uses (shared: the one list; unshared: part p's; partially shared: the score's).
    static const List* ReadList(const Unit& unit, int16_t part);
    // The list a plain read of part p takes unchanged: none for partially shared records, whose reads merge.
    const List* PlainList(uint32_t k, int16_t part) const;

    // Reads (partially shared: merged for the part). A miss zero-fills the incidents asked for.
    bool Load(uint32_t k, int16_t part, int16_t inci, void* out, int16_t* count) const;
    int LoadN(uint32_t k, int16_t part, int16_t inci, int n, void* out, int16_t* total) const;
    void CopyToBytes(uint32_t k, int16_t part, SCVLIST<unsigned char>& out) const;
    bool Exists(uint32_t k, int16_t part, int16_t inci) const;
    int Count(uint32_t k, int16_t part) const;
    // Unmerged: a partially shared record gives the part's own value list.
    const unsigned char* GetInciPointer(uint32_t k, int16_t part, int16_t inci) const;

    // Writes; refused (false, -1) while a step of another document is open.
    int Insert(const Key& key, const void* data, UndoTransactionList* undo);
    int InsertN(const Key& key, int n, const void* data, UndoTransactionList* undo);
    bool Save(const Key& key, const void* data, UndoTransactionList* undo);
    bool SaveN(const Key& key, int n, const void* data, UndoTransactionList* undo);
    bool Delete(const Key& key, int n, UndoTransactionList* undo);

    // A partially shared record's part lists written directly (selector 0 values, 1 masks), and read.
    bool SaveRawN(const Key& key, uint8_t selector, int n, const void* data, UndoTransactionList* undo);
    int InsertMask(const Key& key, const void* data, UndoTransactionList* undo);
    int InsertMaskN(const Key& key, int n, const void* data, UndoTransactionList* undo);
    bool LoadMask(uint32_t k, int16_t part, int16_t inci, void* out, int16_t* count) const;
    int LoadMaskN(uint32_t k, int16_t part, int16_t inci, int n, void* out, int16_t* total) const;
    // Unlinks or relinks fields of n consecutive incidents while the part keeps what it shows (part 0: every
    // part); the k-th mask and selector at the same offset.
    bool SetLinkMaskN(const Key& key, int n, const void* masks, const void* selectors, UndoTransactionList* undo);
    int GetLinkState(uint32_t k, int16_t part, int16_t inci, const void* pattern, const void* selector) const;
    int GetLinkStates(uint32_t k, int16_t part, int16_t inci, int n, const void* pattern, const void* selector) const;

    // Replays of undo and redo: no undo steps; the selector names a partially shared record's list.
    int ApplyInsert(const Key& key, uint8_t selector, const void* data);
    void ApplySave(const Key& key, uint8_t selector, const void* data);
    bool ApplyDelete(const Key& key, uint8_t selector);

    // Key steps for part p: forward from inci -1, backward from inci 0x7fff.
    bool Next(const KeyFilter& filter, int16_t part, Key& key) const;
    bool Previous(const KeyFilter& filter, int16_t part, Key& key) const;

    // Copies between keys of the tag (from != to), and the moves built on them.
    bool CopyReplace(int16_t tag, uint32_t from, uint32_t to, int16_t part, UndoTransactionList* undo);
    bool CopyAppend(int16_t tag, uint32_t from, uint32_t to, int16_t part, UndoTransactionList* undo);
    int CopyInci(int16_t tag, uint32_t from, int16_t inci, uint32_t to, int16_t part, UndoTransactionList* undo);
    bool MoveReplace(int16_t tag, uint32_t from, uint32_t to, int16_t part, UndoTransactionList* undo);
    bool MoveAppend(int16_t tag, uint32_t from, uint32_t to, int16_t part, UndoTransactionList* undo);
    int MoveInci(int16_t tag, uint32_t from, int16_t inci, uint32_t to, int16_t part, UndoTransactionList* undo);
    // Every record as part `part` of document `from` sees it into the score of document `to`, without undo;
    // self is the manager that holds this store.
    void CopyToDocument(const typename Fam::Manager* self, int16_t from, int16_t to, int16_t tag, int16_t part) const;

    // File form: 16-byte records of the score's incidents and whole-record blocks.
    int NextFileRecord(FileRecord& record, int inci) const;
    int NextFileRecords(FileRecord* out, int max, FileRecord& cursor, int& inci) const;
    int StoreFileRecords(const FileRecord* records, int n, UndoTransactionList* undo, int& consumed);
    bool NextBlock(Block& block) const;
    bool NextBlockAfter(Block& block) const;
    bool PreviousBlock(Block& block) const;
    bool LoadBlock(Block& block) const;

    // Statistics of the map and its units, without the manager's own object.
    int32_t GetBytesInUse() const;
    int32_t GetObjectCount() const;
    int32_t GetRecordCount() const;
    int32_t GetSlackBytes() const;

private:
    static Key At(Key key, int inci, int part) {
        key.inci = static_cast<int16_t>(inci);
        key.part = static_cast<int16_t>(part);
        return key;
    }
    // Incident k of data (null: zeros).
    static const unsigned char* Nth(const void* data, int k) {
        return data ? static_cast<const unsigned char*>(data) + k * kSize : nullptr;
    }
    // Incidents a walk of part p sees in the unit (partially shared: the score's).
    static int WalkCount(const Unit& unit, int16_t part);
    // Shared and unshared records: the list a write of the key goes to, made when missing (null for a negative
    // part), and the key it is written with (shared: part 0).
    static List* WriteList(Unit& unit, Key& key);
    // Removes n incidents from key.inci of the unit (partially shared: of every pair).
    static bool DeleteIn(Unit& unit, const Key& key, int n, UndoTransactionList* undo);
    // A statistic of every unit, summed.
    template <typename Stat> int32_t Sum(Stat stat) const {
        int32_t sum = 0;
        map.ForEach([&](uint32_t, const Unit& u) { sum += (u.*stat)(); });
        return sum;
    }

    Map map;
};

extern template class CmperMapStore<OtherRecordFamily, kSharingShared>;
extern template class CmperMapStore<OtherRecordFamily, kSharingUnshared>;
extern template class CmperMapStore<OtherRecordFamily, kSharingPartial>;
extern template class CmperMapStore<DetailRecordFamily, kSharingShared>;
extern template class CmperMapStore<DetailRecordFamily, kSharingUnshared>;
extern template class CmperMapStore<DetailRecordFamily, kSharingPartial>;
