#pragma once
// The entry store of a document: notes, chords and rests as numbered entries chained into frames by their
// previous and next entry numbers, loaded and saved through the fixed record ENTRYREC, with undo, and cut
// into the entry records of the score files.

#include "Mensor/File/Stores/CmperMap.h"
#include "Mensor/File/Stores/DatabaseObject.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

constexpr int kMaxEntryNotes = 12;
constexpr uint32_t kEntryValidFlag = 0x80000000;
constexpr uint32_t kEntryPlaybackFlag = 0x80000;

// One note: three 16-bit words copied as one unit; the high bit of the third word marks a note in use.
struct ENTRYNOTE {
    uint16_t words[3];
};
static_assert(sizeof(ENTRYNOTE) == 6);

struct ENTRYREC {
    int32_t number;
    int32_t previous;
    int32_t next;
    int16_t wordA;
    int16_t wordB;
    uint32_t flags;
    int16_t wordC;
    int16_t count;
    ENTRYNOTE notes[kMaxEntryNotes];
};
static_assert(sizeof(ENTRYREC) == 96);

// Entry record of the score files: record part 0 carries the header and notes 0-1, parts 1 and 2 carry five
// notes each (2-6 and 7-11). Bytes 36-37 of a part 1 or 2 record are not used.
constexpr int kEntryFileRecordSize = 38;
constexpr int kEntryHeadNotes = 2;
constexpr int kEntryMoreNotes = 5;
#pragma pack(push, 1)
struct NEWENTRY {
    int32_t number;
    int16_t part;
    union {
        struct {
            int32_t previous;
            int32_t next;
            int16_t wordA;
            int16_t wordB;
            uint32_t flags;
            int16_t wordC;
            int16_t count;
            ENTRYNOTE notes[kEntryHeadNotes];
        } head;
        struct {
            ENTRYNOTE notes[kEntryMoreNotes];
            uint16_t unused;
        } more;
    };
};
#pragma pack(pop)
static_assert(sizeof(NEWENTRY) == kEntryFileRecordSize);

// The notes of a stored entry: most entries hold a few notes, which are kept in the entry itself so that a
// document of many entries does not make a heap block for each; larger chords have a block of their own.
class EntryNoteArray {
public:
    static constexpr int kInlineNotes = 4;

    ENTRYNOTE* get() const { return more ? more.get() : const_cast<ENTRYNOTE*>(local); }
    ENTRYNOTE& operator[](int i) const { return get()[i]; }
    // From `from` notes to `to` (at most kMaxEntryNotes): the first notes kept, the new ones zeroed. False when
    // memory runs out; the notes then stay as they were.
    bool Resize(int from, int to);
    void Reset() {
        more.reset();
        std::memset(local, 0, sizeof local);
    }

private:
    ENTRYNOTE local[kInlineNotes] = {};
    std::unique_ptr<ENTRYNOTE[]> more; // only for more than kInlineNotes notes
};

class ScvEntry : public eDatabaseObject {
public:
    int32_t previous = 0;
    int32_t next = 0;
    EntryNoteArray notes; // count notes
    uint32_t flags = 0;
    int16_t wordB = 0;
    int16_t wordA = 0;
    int16_t count = 0;
    int16_t wordC = 0;

    ScvEntry() = default;
    ScvEntry(const ScvEntry& other);
    ScvEntry& operator=(const ScvEntry& other);
    // From the record: count notes (at most the record's twelve slots).
    explicit ScvEntry(const ENTRYREC& record);
    ScvEntry& operator=(const ENTRYREC& record);

    // Every field 0 and no notes.
    bool IsEmpty() const;
    void Clear();
    // False when memory runs out; the note array then stays as it was.
    bool SetNoteCount(int n);
    void ToRecord(int32_t number, ENTRYREC& record) const;
    friend bool operator==(const ScvEntry& a, const ScvEntry& b);

    int32_t GetBytesInUse() const override { return static_cast<int32_t>(sizeof(*this)) + 6 * count; }
    int32_t GetObjectCount() const override { return 1; }
    int32_t GetRecordCount() const override { return 1; }
    int32_t GetSlackBytes() const override { return 0; }
};

// Entries by entry number, and the staging map of the 32-byte legacy records of old files.
class EntryRecordList : public eDatabaseObject {
public:
    struct LegacyRecord {
        int32_t w[8];
    };

    EntryRecordList() = default;
    EntryRecordList(const EntryRecordList& other) = default;
    EntryRecordList& operator=(const EntryRecordList& other);

    const ScvEntry* Find(int32_t number) const;
    using Cursor = CmperMap<ScvEntry, 32>::Cursor;
    const ScvEntry* Find(int32_t number, Cursor& cursor) const {
        return number > 0 ? entries.Find(static_cast<uint32_t>(number), cursor) : nullptr;
    }
    // The stored entry numbered one above the one given, which the cursor's last lookup found: see
    // CmperMap::FindFollowing. Null when it is not in the same leaf or there is none.
    const ScvEntry* FindFollowing(const ScvEntry* entry, const Cursor& cursor) const {
        return entries.FindFollowing(entry, cursor);
    }
    // Asks the processor for the stored entries numbered first..last, a short run.
    void Prefetch(int32_t first, int32_t last, Cursor& cursor) const {
        if (first > 0 && last >= first)
            entries.Prefetch(static_cast<uint32_t>(first), static_cast<uint32_t>(last), cursor);
    }
    // The stored entry to be changed in place; null when there is none.
    ScvEntry* FindForChange(int32_t number);
    ScvEntry* FindOrCreate(int32_t number, bool* created = nullptr);
    bool Erase(int32_t number);
    int32_t NewNumber() const;
    int32_t Next(int32_t number) const;
    int32_t Previous(int32_t number) const;
    int32_t Count() const { return entries.Count(); }
    void ClearEntries();
    // Every stored entry in number order, to be changed in place: f(number, entry). The walk keeps its place in
    // the store (no search for each next number); f makes and erases no entry.
    template <typename F> void ForEachForChange(F&& f) {
        entries.ForEach([&](uint32_t k, const ScvEntry& e) { f(static_cast<int32_t>(k), const_cast<ScvEntry&>(e)); });
    }

    // Replays of undo and redo: no undo recording, no change mark.
    void RestoreInsert(int32_t number, const ScvEntry& entry);
    void RestoreReplace(int32_t number, const ScvEntry& entry);
    void RestoreDelete(int32_t number);

    // The legacy records in the order they were stored (a later record of a number replaces the earlier one).
    struct LegacyStaged {
        int32_t number;
        LegacyRecord record;
    };
    std::vector<LegacyStaged> legacy;

    int32_t GetBytesInUse() const override;
    int32_t GetObjectCount() const override { return entries.Count() + 1; }
    int32_t GetRecordCount() const override { return entries.Count(); }
    int32_t GetSlackBytes() const override { return 0; }

private:
    CmperMap<ScvEntry, 32> entries;
};

// Entry-store operations on the current document.
bool EntryExists(int32_t number);
bool LoadEntry(int32_t number, ENTRYREC& record);
// The stored entry itself, for reading without a copy; null when there is none. It stays valid until that entry
// is deleted.
const ScvEntry* FindStoredEntry(int32_t number);
// Stored entries of the current document looked up one after another, as along a frame's chain: a number near
// the one before is found directly. For one walk in the document that was current when it was made.
class StoredEntryCursor {
public:
    StoredEntryCursor();
    const ScvEntry* Find(int32_t number) { return store ? store->Find(number, cursor) : nullptr; }
    // The stored entry numbered `number`, looked up after `last` (numbered lastNumber), which this cursor's last
    // lookup found. One above it, the entry is taken from the slot after last's: a chain numbered in a row is
    // walked without waiting for each entry's next number.
    const ScvEntry* FindNext(const ScvEntry* last, int32_t lastNumber, int32_t number) {
        if (int64_t{number} == int64_t{lastNumber} + 1 && store)
            if (const ScvEntry* next = store->FindFollowing(last, cursor))
                return next;
        return Find(number);
    }
    // The entries of the store, as CountEntries.
    int32_t StoreCount() const { return store ? store->Count() : 0; }
    // Asks the processor for the entries numbered first..last, a short run, through the cursor's leaf: a run
    // longer than one leaf of the store is not a frame's, and is left to be read as it comes.
    void Prefetch(int32_t first, int32_t last);

private:
    const EntryRecordList* store;
    EntryRecordList::Cursor cursor;
};
int32_t GetNextEntryNumber(int32_t number);
int32_t GetPreviousEntryNumber(int32_t number);
// Each stored entry of the current document in number order, in one walk of the store: the change works on a copy
// of the entry and answers whether it changed it; a changed entry is kept as SaveEntry keeps it (undo, change mark,
// playback data). The change makes and deletes no entry.
using EntryChange = bool (*)(void* context, int32_t number, ScvEntry& entry);
void ChangeEachEntry(EntryChange change, void* context);
template <typename F> void ChangeEachEntry(F&& change) {
    using Change = std::remove_reference_t<F>;
    ChangeEachEntry([](void* c, int32_t number, ScvEntry& e) -> bool { return (*static_cast<Change*>(c))(number, e); },
                    const_cast<void*>(static_cast<const void*>(&change)));
}
int32_t CreateEntry();
int32_t EnsureEntry(int32_t number);
// False when the change is refused (a step of another document is open) or memory runs out.
bool SaveEntry(const ENTRYREC& record);
int32_t SaveOrCreateEntry(ENTRYREC& record);
bool DeleteEntry(int32_t number);
int32_t CountEntries();
bool StoreEntryRaw(int32_t number, const ScvEntry& entry);
bool StoreEntryRawChecked(int32_t number, const ScvEntry& entry);
bool EraseEntryRaw(int32_t number);

// The next file record after the cursor (number 0 starts); false at the end.
bool NextEntryRecordForFile(NEWENTRY& cursor);
// Stores one file record; 0, or -13 (a record refused) when its note count or numbers cannot be taken.
int ReadEntryRecordFromFile(const NEWENTRY& record);

// Stores the file records of one section in their order into the current document. The records that carry
// more notes of an entry follow its first record, so the entry last made is kept at hand for them.
class EntryFileReader {
public:
    int Read(const NEWENTRY& record);

private:
    int32_t lastNumber = 0;
    ScvEntry* last = nullptr;
};

void StoreOlderEntry(int32_t number, const int32_t record[8]);
void ConvertLegacyEntries();
