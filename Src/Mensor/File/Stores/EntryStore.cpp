/*
 * Holds a document's entries under positive numbers, each with links to its neighbours, a few
 * words of data and a variable count of notes. ScvEntry manages the notes, EntryRecordList maps
 * numbers to entries, and the free functions work on the store of the current document. An edit
 * compares old and new, asks the undo list to record the change, and only then writes the entry
 * and marks the document dirty; the raw and restoring functions skip undo and the dirty mark. In
 * files an entry is split into one to three records, and entries of old files are staged first and
 * then converted together.
 */
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/RecordPrefetch.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordStoreEdits.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/MensorErrors.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The links, words and flags of an entry from one of its forms (the entry, its record, its file record's head) to
// another; the notes go their own way.
template <class To, class From> void CopyEntryHeader(To& to, const From& from) {
    // The note count is not copied here: in an entry it may change only through SetNoteCount,
    // which sizes the note storage with it.
    to.previous = from.previous;
    to.next = from.next;
    to.wordA = from.wordA;
    to.wordB = from.wordB;
    to.flags = from.flags;
    to.wordC = from.wordC;
}

} // namespace

// Entries.

ScvEntry::ScvEntry(const ScvEntry& other)
    : eDatabaseObject(), previous(other.previous), next(other.next), flags(other.flags), wordB(other.wordB),
      wordA(other.wordA), wordC(other.wordC) {
    // When memory runs out the copy has the header but not the notes. Its count then differs from
    // the source's, which is how a caller can tell.
    if (SetNoteCount(other.count) && count > 0)
        std::memcpy(notes.get(), other.notes.get(), static_cast<size_t>(count) * sizeof(ENTRYNOTE));
}

ScvEntry& ScvEntry::operator=(const ScvEntry& other) {
    if (this == &other)
        return *this;
    // The storage is sized before any field is copied, so when memory runs out the target keeps
    // its old content whole.
    if (!SetNoteCount(other.count))
        return *this;
    CopyEntryHeader(*this, other);
    if (count > 0)
        std::memcpy(notes.get(), other.notes.get(), static_cast<size_t>(count) * sizeof(ENTRYNOTE));
    return *this;
}

ScvEntry::ScvEntry(const ENTRYREC& record) {
    *this = record;
}

ScvEntry& ScvEntry::operator=(const ENTRYREC& record) {
    // The count of a record is not taken on trust: -1 gives an entry without notes, and a count
    // above the limit is cut to kMaxEntryNotes, which also bounds the copy below.
    int n = std::clamp<int>(record.count, 0, kMaxEntryNotes);
    if (!SetNoteCount(n))
        return *this;
    CopyEntryHeader(*this, record);
    if (n > 0)
        std::memcpy(notes.get(), record.notes, static_cast<size_t>(n) * sizeof(ENTRYNOTE));
    return *this;
}

bool ScvEntry::IsEmpty() const {
    // An entry fresh from CreateEntry carries the valid flag and so is not empty in this sense.
    return previous == 0 && next == 0 && flags == 0 && wordA == 0 && wordB == 0 && wordC == 0 && count == 0;
}

void ScvEntry::Clear() {
    notes.Reset();
    previous = next = 0;
    flags = 0;
    wordA = wordB = wordC = count = 0;
}

// Up to kInlineNotes notes lie inside the object, more of them in an allocated array. The caller
// passes the count held now as from. Notes up to the smaller count are kept and added ones are
// zero; on failure nothing has changed.
bool EntryNoteArray::Resize(int from, int to) {
    if (to > kInlineNotes) {
        std::unique_ptr<ENTRYNOTE[]> fresh(new (std::nothrow) ENTRYNOTE[to]());
        if (!fresh)
            return false;
        // get() still leads to the old storage here, so the copy has to come before fresh takes
        // its place.
        std::memcpy(fresh.get(), get(), static_cast<size_t>(std::min(from, to)) * sizeof(ENTRYNOTE));
        more = std::move(fresh);
        return true;
    }
    // The notes fit inside the object again: they are copied back before the array is freed.
    if (more) {
        std::memcpy(local, more.get(), static_cast<size_t>(std::min(from, to)) * sizeof(ENTRYNOTE));
        more.reset();
    }
    // Shrinking leaves old notes behind in the local array. Going from 2 notes to 1 and back to 2
    // would bring the old second note back without this.
    if (to > from)
        std::memset(local + from, 0, static_cast<size_t>(to - from) * sizeof(ENTRYNOTE));
    return true;
}

bool ScvEntry::SetNoteCount(int n) {
    if (n < 0 || n > kMaxEntryNotes)
        return false;
    if (n == count)
        return true;
    // The count follows only when the storage is there, so the two agree after a failure too.
    if (!notes.Resize(count, n))
        return false;
    count = static_cast<int16_t>(n);
    return true;
}

void ScvEntry::ToRecord(int32_t number, ENTRYREC& record) const {
    // Clears the note slots beyond the count, so that the record holds no leftovers of the
    // caller's buffer.
    std::memset(&record, 0, sizeof record);
    record.number = number;
    CopyEntryHeader(record, *this);
    record.count = count;
    if (count > 0)
        std::memcpy(record.notes, notes.get(), static_cast<size_t>(count) * sizeof(ENTRYNOTE));
}

// Compares the notes byte by byte and in their order. The saving functions rely on this to leave
// an unchanged entry without an undo step and without a dirty mark.
bool operator==(const ScvEntry& a, const ScvEntry& b) {
    if (a.previous != b.previous || a.next != b.next || a.wordA != b.wordA || a.wordB != b.wordB ||
        a.flags != b.flags || a.wordC != b.wordC || a.count != b.count)
        return false;
    return a.count == 0 ||
           std::memcmp(a.notes.get(), b.notes.get(), static_cast<size_t>(a.count) * sizeof(ENTRYNOTE)) == 0;
}

// The store.

namespace {
// Callers test for a positive number first, so the unsigned keys sort in the same order as the
// numbers.
uint32_t Key(int32_t number) {
    return static_cast<uint32_t>(number);
}
} // namespace

EntryRecordList& EntryRecordList::operator=(const EntryRecordList& other) {
    if (this != &other) {
        NoteRecordStoreEdit();
        entries = other.entries;
        legacy = other.legacy;
    }
    return *this;
}

const ScvEntry* EntryRecordList::Find(int32_t number) const {
    return number > 0 ? entries.Find(Key(number)) : nullptr;
}

ScvEntry* EntryRecordList::FindForChange(int32_t number) {
    // The edit is reported before the pointer is handed out, because the caller writes through it
    // without telling the store. Code that only reads uses Find.
    NoteRecordStoreEdit();
    return number > 0 ? entries.Find(Key(number)) : nullptr;
}

ScvEntry* EntryRecordList::FindOrCreate(int32_t number, bool* created) {
    // Reported even if the number is then refused; zero and negative numbers give null.
    NoteRecordStoreEdit();
    return number > 0 ? entries.FindOrCreate(Key(number), created) : nullptr;
}

bool EntryRecordList::Erase(int32_t number) {
    NoteRecordStoreEdit();
    return number > 0 && entries.Erase(Key(number));
}

void EntryRecordList::ClearEntries() {
    NoteRecordStoreEdit();
    entries.Clear();
}

int32_t EntryRecordList::NewNumber() const {
    uint32_t last = 0;
    // One past the highest number, so gaps are not filled: with entries 1, 2 and 7 the next is 8.
    // An empty store starts at 1.
    return entries.Last(last) ? static_cast<int32_t>(last) + 1 : 1;
}

int32_t EntryRecordList::Next(int32_t number) const {
    uint32_t k = 0;
    // The number given need not exist: with entries 3 and 9, both 3 and 5 lead to 9, and 9 leads
    // to 0, the end. Zero and negative numbers start at the first entry.
    uint32_t from = number < 0 ? 1u : Key(number) + 1;
    return entries.LowerBound(from, k) ? static_cast<int32_t>(k) : 0;
}

int32_t EntryRecordList::Previous(int32_t number) const {
    uint32_t k = 0;
    // The largest number asks for the last entry. Any other number above the last gives 0: with
    // entries 3 and 9, 0x7FFFFFFF leads to 9 but 10 leads to 0.
    if (number == 0x7FFFFFFF)
        return entries.Last(k) ? static_cast<int32_t>(k) : 0;
    uint32_t last = 0;
    if (number <= 0 || !entries.Last(last) || Key(number) > last)
        return 0;
    return entries.Before(Key(number), k) ? static_cast<int32_t>(k) : 0;
}

// Puts the entry in with no undo record and no dirty mark, replacing one that already has the
// number.
void EntryRecordList::RestoreInsert(int32_t number, const ScvEntry& entry) {
    if (ScvEntry* e = FindOrCreate(number))
        *e = entry;
}

void EntryRecordList::RestoreReplace(int32_t number, const ScvEntry& entry) {
    ScvEntry* e = FindOrCreate(number);
    if (!e)
        return;
    // The exclusive or is nonzero only when the playback flag differs, so other changes leave the
    // playback data alone. It has to be tested before the old flags are overwritten.
    if ((e->flags ^ entry.flags) & kEntryPlaybackFlag)
        Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
    *e = entry;
}

void EntryRecordList::RestoreDelete(int32_t number) {
    Erase(number);
}

int32_t EntryRecordList::GetBytesInUse() const {
    // An estimate: note arrays allocated outside the entries and staged legacy records are not in
    // it.
    return static_cast<int32_t>(sizeof(*this)) + entries.Count() * static_cast<int32_t>(sizeof(ScvEntry));
}

// Operations on the current document.

namespace {

// Readers pass false, so that a mere lookup does not make the document list grow. Null means the
// current document has no database.
EntryRecordList* Store(bool growing) {
    eDocRec* doc = eDocList::GetCurrentDocRec(growing);
    return doc ? &doc->entries : nullptr;
}

UndoTransactionList* UndoOf() {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc ? &doc->undoList : nullptr;
}

int RecordCount(int notes) {
    // An entry without notes still takes one record, for its header.
    return notes <= kEntryHeadNotes ? 1 : (notes <= kEntryHeadNotes + kEntryMoreNotes ? 2 : 3);
}

} // namespace

bool EntryExists(int32_t number) {
    EntryRecordList* store = Store(false);
    return store && store->Find(number);
}

bool LoadEntry(int32_t number, ENTRYREC& record) {
    EntryRecordList* store = Store(false);
    const ScvEntry* e = store ? store->Find(number) : nullptr;
    if (!e)
        return false;
    // Gives a copy, which the caller may change freely and hand back to SaveEntry.
    e->ToRecord(number, record);
    return true;
}

const ScvEntry* FindStoredEntry(int32_t number) {
    EntryRecordList* store = Store(false);
    // The pointer leads into the store itself: it is for reading only and ends with the entry.
    return store ? store->Find(number) : nullptr;
}

StoredEntryCursor::StoredEntryCursor() : store(Store(false)) {}

void StoredEntryCursor::Prefetch(int32_t first, int32_t last) {
    constexpr int32_t kLongestRun = 64;
    // Takes runs of at most 64 numbers: 1 to 64 passes, 1 to 65 is ignored. As first is positive
    // and last not below it, the subtraction cannot overflow.
    if (store && first > 0 && last >= first && last - first < kLongestRun)
        store->Prefetch(first, last, cursor);
}

void PrefetchEntryRun(int32_t first, int32_t last) {
    StoredEntryCursor().Prefetch(first, last);
}

int32_t GetNextEntryNumber(int32_t number) {
    EntryRecordList* store = Store(false);
    return store ? store->Next(number) : 0;
}

int32_t GetPreviousEntryNumber(int32_t number) {
    EntryRecordList* store = Store(false);
    return store ? store->Previous(number) : 0;
}

void ChangeEachEntry(EntryChange change, void* context) {
    EntryRecordList* store = Store(true);
    if (!store)
        return;
    UndoTransactionList* undo = UndoOf();
    ScvEntry working;
    store->ForEachForChange([&](int32_t number, ScvEntry& stored) {
        // The callback changes a copy, because the stored entry is still needed as the old state
        // for the comparison and the undo record.
        working = stored;
        if (working.count != stored.count) // memory ran out for the copy's notes
            return;
        // The callback's false drops its changes; an unchanged copy causes no undo record either.
        if (!change(context, number, working) || working == stored)
            return;
        if ((stored.flags ^ working.flags) & kEntryPlaybackFlag)
            Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
        // A refused change leaves this entry as it was, and the walk goes on with the next one.
        if (undo && !undo->RecordEntryChange(kUndoModify, number, &stored, &working))
            return;
        NoteRecordStoreEdit();
        stored = working;
        SetDocumentDirty(kDocumentChanged);
    });
}

int32_t CreateEntry() {
    EntryRecordList* store = Store(true);
    if (!store)
        return 0;
    UndoTransactionList* undo = UndoOf();
    // Asked beforehand because the answer of RecordEntryChange is not looked at below.
    if (undo && undo->RefusesChanges())
        return 0;
    int32_t number = store->NewNumber();
    ScvEntry fresh;
    fresh.flags = kEntryValidFlag;
    // For a creation the new entry goes in the first place and the second stays null.
    if (undo)
        undo->RecordEntryChange(kUndoCreate, number, &fresh, nullptr);
    ScvEntry* e = store->FindOrCreate(number);
    if (!e)
        return 0;
    *e = fresh;
    SetDocumentDirty(kDocumentChanged);
    return number;
}

int32_t EnsureEntry(int32_t number) {
    if (number != 0) {
        EntryRecordList* store = Store(true);
        // An entry made for a missing number gets the next free number, not the one asked for:
        // with entries 1 and 2, asking for 9 returns 3. The caller must go on with the result.
        if (store && store->Find(number))
            return number;
    }
    return CreateEntry();
}

bool SaveEntry(const ENTRYREC& record) {
    EntryRecordList* store = Store(true);
    if (!store || record.number <= 0)
        return false;
    ScvEntry fresh(record);
    const ScvEntry* stored = store->Find(record.number);
    // A missing number is created even for a blank record.
    if (stored && *stored == fresh)
        return true;
    ScvEntry empty;
    // A missing entry counts as one with no flags, so creating an entry with the playback flag set
    // also invalidates the playback data.
    const ScvEntry& old = stored ? *stored : empty;
    if ((old.flags ^ fresh.flags) & kEntryPlaybackFlag)
        Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
    UndoTransactionList* undo = UndoOf();
    // Recorded while the old content is still in the store. If undo refuses, the store and the
    // dirty value stay untouched.
    if (undo && !undo->RecordEntryChange(stored ? kUndoModify : kUndoCreate, record.number, stored ? &old : &fresh,
                                         stored ? &fresh : nullptr))
        return false;
    ScvEntry* target = stored ? store->FindForChange(record.number) : store->FindOrCreate(record.number);
    if (!target)
        return false;
    *target = fresh;
    SetDocumentDirty(kDocumentChanged);
    return true;
}

int32_t SaveOrCreateEntry(ENTRYREC& record) {
    EntryRecordList* store = Store(true);
    if (!store)
        return 0;
    if (record.number == 0)
        record.number = store->NewNumber();
    if (record.number < 0)
        return 0;
    ScvEntry fresh(record);
    UndoTransactionList* undo = UndoOf();
    const ScvEntry* stored = store->Find(record.number);
    if (!stored) {
        // The number is returned although nothing was stored, so a positive result alone does not
        // prove that the entry exists.
        if (undo && undo->RefusesChanges())
            return record.number;
        if (undo)
            undo->RecordEntryChange(kUndoCreate, record.number, &fresh, nullptr);
        if (ScvEntry* e = store->FindOrCreate(record.number)) {
            *e = fresh;
            SetDocumentDirty(kDocumentChanged);
        }
    } else if (!(*stored == fresh)) {
        // stored points to the old content, so the undo list has to record it before the
        // assignment below replaces it.
        if (!undo || undo->RecordEntryChange(kUndoModify, record.number, stored, &fresh)) {
            *store->FindForChange(record.number) = fresh;
            SetDocumentDirty(kDocumentChanged);
        }
    }
    return record.number;
}

bool DeleteEntry(int32_t number) {
    EntryRecordList* store = Store(false);
    const ScvEntry* e = store ? store->Find(number) : nullptr;
    if (!e)
        return false;
    UndoTransactionList* undo = UndoOf();
    // Must come before the erase, as e points into the store. Only this entry goes: the links of
    // its neighbours still name it, and relinking them is up to the caller.
    if (undo && !undo->RecordEntryChange(kUndoDelete, number, e, nullptr))
        return false;
    store->Erase(number);
    SetDocumentDirty(kDocumentChanged);
    return true;
}

int32_t CountEntries() {
    EntryRecordList* store = Store(false);
    return store ? store->GetRecordCount() : 0;
}

bool StoreEntryRaw(int32_t number, const ScvEntry& entry) {
    // No undo record, no dirty mark and no notice to playback; StoreEntryRawChecked differs in
    // giving that notice when the playback flag changes.
    EntryRecordList* store = Store(false);
    ScvEntry* e = store ? store->FindOrCreate(number) : nullptr;
    if (!e)
        return false;
    *e = entry;
    return true;
}

bool StoreEntryRawChecked(int32_t number, const ScvEntry& entry) {
    EntryRecordList* store = Store(false);
    if (!store || number <= 0)
        return false;
    store->RestoreReplace(number, entry);
    return true;
}

bool EraseEntryRaw(int32_t number) {
    EntryRecordList* store = Store(false);
    return store && store->Erase(number);
}

// File records.

namespace {

void FillFileRecord(int32_t number, int16_t part, const ScvEntry& e, NEWENTRY& r) {
    // Clears the note slots that this part does not fill, so they are written as zeros.
    std::memset(&r, 0, sizeof r);
    r.number = number;
    r.part = part;
    if (part == 0) {
        CopyEntryHeader(r.head, e);
        // The count of the whole entry, not of the notes in this record: the reader sizes the
        // entry by it before the other parts come.
        r.head.count = e.count;
        for (int i = 0; i < kEntryHeadNotes && i < e.count; ++i)
            r.head.notes[i] = e.notes[i];
        return;
    }
    // Part 1 continues right after the notes of the head, and part 2 starts kEntryMoreNotes later.
    int first = kEntryHeadNotes + (part - 1) * kEntryMoreNotes;
    for (int i = 0; i < kEntryMoreNotes && first + i < e.count; ++i)
        r.more.notes[i] = e.notes[first + i];
}

} // namespace

bool NextEntryRecordForFile(NEWENTRY& cursor) {
    EntryRecordList* store = Store(false);
    if (!store)
        return false;
    // The cursor is both the place reached and the result; number 0 starts the walk. If entry 4
    // needs two records and entry 6 one, the calls give 4 part 0, 4 part 1, 6 part 0 and then
    // false.
    int32_t number = cursor.number;
    int16_t part = 0;
    if (number == 0) {
        number = store->Next(0);
        if (number == 0)
            return false;
    } else {
        const ScvEntry* e = store->Find(number);
        // The walk stops when the entry it stands on has been erased in the meantime.
        if (!e)
            return false;
        part = static_cast<int16_t>(cursor.part + 1);
        if (part >= RecordCount(e->count)) {
            number = store->Next(number);
            if (number == 0)
                return false;
            part = 0;
        }
    }
    FillFileRecord(number, part, *store->Find(number), cursor);
    return true;
}

int ReadEntryRecordFromFile(const NEWENTRY& record) {
    // A reader for one record remembers no entry, so further notes are found by a search for their
    // number. Reading a whole file through one EntryFileReader saves that search.
    EntryFileReader reader;
    return reader.Read(record);
}

int EntryFileReader::Read(const NEWENTRY& record) {
    EntryRecordList* store = Store(true);
    if (!store)
        return MensorError::RecordRefused;
    if (record.number <= 0)
        return MensorError::RecordRefused;
    if (record.part == 1 || record.part == 2) {
        // The parts of an entry mostly follow each other, so the entry stored last is tried before
        // a search.
        ScvEntry* e = record.number == lastNumber ? last : store->FindForChange(record.number);
        // More notes of an entry whose first record never came: the entry cannot be made whole.
        if (!e)
            return MensorError::Damaged;
        int first = kEntryHeadNotes + (record.part - 1) * kEntryMoreNotes;
        // The count from the head is the limit: notes in the record beyond it are ignored, and the
        // entry does not grow here.
        int end = std::min<int>(e->count, first + kEntryMoreNotes);
        for (int i = first; i < end; ++i)
            e->notes[i] = record.more.notes[i - first];
        return 0;
    }
    if (record.part != 0)
        return MensorError::RecordRefused;
    bool created = false;
    ScvEntry* target = store->FindOrCreate(record.number, &created);
    if (!target)
        return MensorError::RecordRefused;
    if (!created)
        return 0; // the first record of a number holds
    // A count beyond the twelve note slots would be written past the entry: the record is refused.
    if (!target->SetNoteCount(record.head.count)) {
        // The entry was created just above, so it is taken out again and the remembered pointer
        // dropped with it. Further parts of this number then find no entry and are answered with
        // Damaged.
        store->Erase(record.number);
        lastNumber = 0;
        last = nullptr;
        return MensorError::RecordRefused;
    }
    target->previous = record.head.previous;
    target->next = record.head.next;
    target->wordA = record.head.wordA;
    target->wordB = record.head.wordB;
    target->flags = record.head.flags;
    target->wordC = record.head.wordC;
    for (int i = 0; i < kEntryHeadNotes && i < target->count; ++i)
        target->notes[i] = record.head.notes[i];
    // Remembered for the parts that follow, which carry only the number and their notes.
    lastNumber = record.number;
    last = target;
    return 0;
}

// Legacy records of old files.

void StoreOlderEntry(int32_t number, const int32_t record[8]) {
    EntryRecordList* store = Store(true);
    if (!store)
        return;
    // Record 0 begins a new set and drops what was staged before, so it has to be stored ahead of
    // the others.
    if (number == 0)
        store->legacy.clear();
    EntryRecordList::LegacyStaged r;
    r.number = number;
    std::memcpy(r.record.w, record, sizeof r.record.w);
    store->legacy.push_back(r);
}

namespace {

ENTRYNOTE NoteFromWord(int32_t w) {
    uint32_t u = static_cast<uint32_t>(w);
    // The low half becomes the first word and the high half the third: 0x80120034 gives 0x0034, 0
    // and 0x8012.
    return ENTRYNOTE{{static_cast<uint16_t>(u & 0xFFFF), 0, static_cast<uint16_t>(u >> 16)}};
}

// Notes of a legacy entry in pitch order of C major: by the tone code's displacement, then its alteration.
int PitchOf(const ENTRYNOTE& n) {
    // Tone 0x21 has displacement 2 and alteration 1, which makes 129; 0x29 has bit 8 set, so its
    // alteration is -1 and the result 127. Alterations stay within 7 either way, so with a factor
    // of 64 the displacement decides first.
    int16_t tone = static_cast<int16_t>(n.words[0]);
    int displacement = tone >> 4;
    int alteration = tone & 7;
    if (tone & 8)
        alteration = -alteration;
    return displacement * 64 + alteration;
}

} // namespace

void ConvertLegacyEntries() {
    // Works in three passes: the staged records are sorted with one kept per number, those on the
    // chain of record 0 are set aside, and each remaining head is joined with its note records
    // into one entry.
    EntryRecordList* store = Store(true);
    if (!store)
        return;
    // By number, the last record stored for a number holding; a record taken is marked used, as if removed.
    auto& staging = store->legacy;
    auto byNumber = [](const EntryRecordList::LegacyStaged& a, const EntryRecordList::LegacyStaged& b) {
        return a.number < b.number;
    };
    // The sort must be stable: records of one number stay in the order of their arrival, so that
    // the last one is the one kept below.
    if (!std::is_sorted(staging.begin(), staging.end(), byNumber))
        std::stable_sort(staging.begin(), staging.end(), byNumber);
    size_t kept = 0;
    for (size_t i = 0; i < staging.size(); ++i) {
        // Steps back so that the later record overwrites the earlier: of numbers 4, 4, 5 the
        // second 4 and the 5 remain.
        if (kept > 0 && staging[kept - 1].number == staging[i].number)
            --kept;
        staging[kept++] = staging[i];
    }
    staging.resize(kept);
    std::vector<bool> used(kept, false);
    // The index of the unused record of the number, or -1. A chain's next record is mostly the one after the record
    // taken before it (`after`), which is tried before a search.
    auto take = [&](int32_t number, size_t after) -> long {
        size_t at = after + 1;
        if (at >= staging.size() || staging[at].number != number) {
            auto found =
                std::lower_bound(staging.begin(), staging.end(), EntryRecordList::LegacyStaged{number, {}}, byNumber);
            if (found == staging.end() || found->number != number)
                return -1;
            at = static_cast<size_t>(found - staging.begin());
        }
        // A record can be taken only once, so a chain that runs back into itself ends here instead
        // of going round for ever.
        if (used[at])
            return -1;
        used[at] = true;
        return static_cast<long>(at);
    };
    // The place before the first record is given as -1, which wraps to index 0 when one is added,
    // exactly where a record 0 must be after sorting.
    if (const long zero = take(0, static_cast<size_t>(-1)); zero >= 0) {
        const int32_t limit = staging[static_cast<size_t>(zero)].record.w[0];
        int32_t next = staging[static_cast<size_t>(zero)].record.w[1];
        for (long at = zero; next <= limit;) {
            at = take(next, static_cast<size_t>(at));
            // Ends at a number that is missing or already taken. A next of 0 ends it too, as
            // record 0 was taken first. Records taken here do not become entries.
            if (at < 0)
                break;
            next = staging[static_cast<size_t>(at)].record.w[1];
        }
    }
    ENTRYNOTE notes[kMaxEntryNotes];
    for (size_t i = 0; i < staging.size(); ++i) {
        // Only a record with w[2] at zero can begin an entry; others count only when a chain
        // reaches them.
        if (used[i] || staging[i].record.w[2] != 0)
            continue;
        used[i] = true;
        const int32_t number = staging[i].number;
        const EntryRecordList::LegacyRecord& head = staging[i].record;
        // The top bit of the flags tells whether the entry is valid. The chain of an invalid one
        // is still followed, so that its note records are marked used and not mistaken for entries
        // later.
        const bool valid = (static_cast<uint32_t>(head.w[5]) & 0x80000000u) != 0;
        int n = 0;
        if (valid) {
            notes[n++] = NoteFromWord(head.w[6]);
            notes[n++] = NoteFromWord(head.w[7]);
        }
        int32_t chain = head.w[3];
        // Each chained record adds two notes to the two of the head, until the array is full; a
        // broken chain keeps the notes found so far.
        for (size_t last = i; chain != 0 && n < kMaxEntryNotes;) {
            const long note = take(chain, last);
            if (note < 0)
                break;
            last = static_cast<size_t>(note);
            const EntryRecordList::LegacyRecord& r = staging[last].record;
            for (int k = 6; k <= 7 && n < kMaxEntryNotes; ++k)
                notes[n++] = NoteFromWord(r.w[k]);
            chain = r.w[3];
        }
        if (!valid)
            continue;
        int usedNotes = 0;
        // The first note without the top bit of its third word ends the chord: with the bit set,
        // set, clear, set, two notes remain.
        while (usedNotes < n && (notes[usedNotes].words[2] & 0x8000))
            ++usedNotes;
        // A stable insertion sort: chords hold a few notes.
        for (int k = 1; k < usedNotes; ++k) {
            const ENTRYNOTE x = notes[k];
            const int pitch = PitchOf(x);
            int to = k;
            // Only a strictly lower pitch moves forward, so notes of equal pitch keep their order.
            for (; to > 0 && pitch < PitchOf(notes[to - 1]); --to)
                notes[to] = notes[to - 1];
            notes[to] = x;
        }
        // Written straight into the stored entry.
        bool created = false;
        ScvEntry* target = store->FindOrCreate(number, &created);
        if (!target)
            continue;
        // When memory runs out, an entry created for this number is removed again, while one that
        // was there before keeps its content.
        if (!target->SetNoteCount(usedNotes)) {
            if (created)
                store->Erase(number);
            continue;
        }
        target->previous = head.w[0];
        target->next = head.w[1];
        // One word holds both values: 0x00050003 gives 3 for wordA and 5 for wordB.
        target->wordA = static_cast<int16_t>(head.w[4] & 0xFFFF);
        target->wordB = static_cast<int16_t>(static_cast<uint32_t>(head.w[4]) >> 16);
        // Bit 0x10000 of the old flags is dropped; the others are taken over as they are.
        target->flags = static_cast<uint32_t>(head.w[5]) & ~0x10000u;
        target->wordC = 0;
        if (usedNotes > 0)
            std::memcpy(target->notes.get(), notes, static_cast<size_t>(usedNotes) * sizeof(ENTRYNOTE));
    }
    // Gives the memory back as well, and leaves nothing for a second call to convert.
    staging.clear();
    staging.shrink_to_fit();
}
