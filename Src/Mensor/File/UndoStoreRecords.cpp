/*
 * Folds changes to texts, placed graphics and presets into undo records, and replays those records
 * into the document. A recording call obtains a step and passes the change to one of the step's
 * lists, where a binary search finds the key and Update combines the change with the record
 * already there. The search relies on each list staying sorted with one record per key, so
 * additions go in at the index it returns. A record whose changes cancel out stays in place with
 * kind 0 until Compact removes it, and replay applies nothing for it.
 */
#include "Mensor/File/UndoStoreRecords.h"

#include "Mensor/File/DocumentDatabase.h"
#include "Mensor/File/UndoTransactions.h"

#include <cstring>

namespace {

// A later change of the same key moves the record from its kind to the next (kind 0: cancelled).
template <typename R, typename State, typename Equal>
void Update(R& r, int kind, const State& first, const State& second, Equal equal) {
    // For a create or a delete, first holds the state that was made or removed; second matters
    // only for a modify. Pairs not handled below, such as a create on a record that is already a
    // create, leave the record as it is.
    switch (r.kind) {
    case kUndoNone:
        r.kind = kind;
        r.first = first;
        r.second = second;
        break;
    // Creating "A" and then changing it to "B" stays a create, now of "B", because undo only has
    // to remove the item and redo needs its latest state. Deleting it again leaves nothing to
    // undo.
    case kUndoCreate:
        if (kind == kUndoDelete)
            r.kind = kUndoNone;
        else if (kind == kUndoModify)
            r.first = second;
        break;
    // Deleting "A" and creating "B" under the same key becomes a modify from "A" to "B"; creating
    // "A" again cancels the record.
    case kUndoDelete:
        if (kind == kUndoCreate) {
            if (equal(r.first, first)) {
                r.kind = kUndoNone;
            } else {
                r.kind = kUndoModify;
                r.second = first;
            }
        }
        break;
    // first keeps the state from before the earliest change: "A" to "B" to "C" is held as "A" to
    // "C", and a return to "A" cancels the record. A delete leaves first alone too, since undo
    // must bring back "A", not "B".
    case kUndoModify:
        if (kind == kUndoDelete) {
            r.kind = kUndoDelete;
            r.second = State();
        } else if (kind == kUndoModify) {
            if (equal(r.first, second))
                r.kind = kUndoNone;
            else
                r.second = second;
        }
        break;
    }
}

// A later record of the same key: a cancelled record takes it over whole.
template <typename R, typename Equal> void Merge(R& r, const R& later, Equal equal) {
    if (r.kind == kUndoNone)
        r = later;
    else if (later.kind != kUndoNone)
        Update(r, later.kind, later.first, later.second, equal);
}

// Returns the index of the match or, with found false, the index where inserting the probe keeps
// the order. For numbers 2, 5, 9 and probe 6 the result is 2; an empty list gives 0.
template <typename R, typename Cmp> int Search(const SCVLIST<R>& list, const R& probe, Cmp cmp, bool& found) {
    int lo = 0, hi = list.GetSize();
    found = false;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        int c = cmp(*list.GetPointer(mid), probe);
        if (c == 0) {
            found = true;
            return mid;
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

template <typename R> void RemoveCancelled(SCVLIST<R>& list) {
    // Runs from the end so that a removal does not shift records still to be visited. Storage is
    // resized once, after the last removal.
    for (int i = list.GetSize() - 1; i >= 0; --i)
        if (list.GetPointer(i)->kind == kUndoNone)
            list.RemoveAt(i, false);
    list.ResizeStorage(list.GetSize(), true);
}

// Numbers are compared only within one tag, so the texts of a tag lie next to each other in the
// list.
int CompareText(const TextUndoRecord& a, const TextUndoRecord& b) {
    if (a.tag != b.tag)
        return a.tag < b.tag ? -1 : 1;
    return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
}

bool TextsEqualState(const ScvStringUTF8& a, const ScvStringUTF8& b) {
    return ScvStringsEqual(a, b);
}

int CompareFile(const FileUndoRecord& a, const FileUndoRecord& b) {
    return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
}

bool SameFile(const MENSORFILE& a, const MENSORFILE& b) {
    if (a.fileType != b.fileType)
        return false;
    const WCHAR* p = a.GetPathPointer();
    const WCHAR* q = b.GetPathPointer();
    // Testing *p alone is enough: if q is shorter, its terminating zero differs from the nonzero
    // *p and stops the loop. The comparison is exact, so paths that differ only in letter case
    // count as different files.
    while (*p && *p == *q)
        ++p, ++q;
    return *p == *q;
}

} // namespace

bool GraphicFilesEqual(const MENSORFILE& a, const MENSORFILE& b) {
    return SameFile(a, b);
}

bool PresetFilesEqual(const MENSORFILE& a, const MENSORFILE& b) {
    return SameFile(a, b);
}

// Texts.

void TextUndoRecordList::AddChange(int kind, uint16_t tag, uint16_t number, const ScvStringUTF8* first,
                                   const ScvStringUTF8* second) {
    TextUndoRecord probe;
    probe.tag = tag;
    probe.number = number;
    bool found;
    int i = Search(*this, probe, CompareText, found);
    // A new key goes in as a record of kind 0, which Update then fills as its first case.
    if (!found && !InsertAt(i, 1, &probe, false))
        return;
    const ScvStringUTF8 none;
    Update(*GetPointer(i), kind, first ? *first : none, second ? *second : none, TextsEqualState);
}

void TextUndoRecordList::AddRecord(const TextUndoRecord& record) {
    bool found;
    int i = Search(*this, record, CompareText, found);
    if (found)
        Merge(*GetPointer(i), record, TextsEqualState);
    else
        InsertAt(i, 1, &record, false);
}

// The other list must hold the later changes. "A" to "B" here and "B" to "C" there merge into "A"
// to "C"; merged the other way round, the before and after states would be wrong.
void TextUndoRecordList::MergeList(const TextUndoRecordList& other) {
    for (int i = 0; i < other.GetSize(); ++i)
        AddRecord(*other.GetPointer(i));
}

void TextUndoRecordList::Compact() {
    RemoveCancelled(*this);
}

namespace {
void ApplyText(TextTagList& texts, const TextUndoRecord& r, bool undo) {
    switch (r.kind) {
    case kUndoCreate:
    case kUndoDelete:
        // Undoing a create and redoing a delete both remove the text; the other two pairings put
        // first back.
        if ((r.kind == kUndoCreate) == undo)
            texts.Remove(r.tag, r.number);
        else
            texts.InsertIfAbsent(r.tag, r.number, r.first);
        break;
    case kUndoModify:
        texts.Replace(r.tag, r.number, undo ? r.first : r.second);
        break;
    // Cancelled records leave here, before the change summary is touched.
    default:
        return;
    }
    UndoChangeSummary::SetForText(r.tag, r.kind);
}
} // namespace

// Walks the list in the reverse of the Redo order. The counter rises for each record visited,
// cancelled ones included.
void TextUndoRecordList::Undo(eDocRec& doc, int32_t& counter) const {
    for (int i = GetSize() - 1; i >= 0; --i, ++counter)
        ApplyText(doc.texts, *GetPointer(i), true);
}

void TextUndoRecordList::Redo(eDocRec& doc, int32_t& counter) const {
    for (int i = 0; i < GetSize(); ++i, ++counter)
        ApplyText(doc.texts, *GetPointer(i), false);
}

// Counts records at their fixed size; memory that a text holds outside its record is not included.
int32_t TextUndoRecordList::GetBytesInUse() const {
    return static_cast<int32_t>(sizeof(*this)) + GetSize() * static_cast<int32_t>(sizeof(TextUndoRecord));
}

int32_t TextUndoRecordList::GetSlackBytes() const {
    return this->capacity - GetSize() * static_cast<int32_t>(sizeof(TextUndoRecord));
}

// File references.

void FileUndoRecordList::AddRecord(const FileUndoRecord& record) {
    bool found;
    int i = Search(*this, record, CompareFile, found);
    // For a known key the given record counts as the later change; a new key takes it over
    // unchanged.
    if (found)
        Merge(*GetPointer(i), record, SameFile);
    else
        InsertAt(i, 1, &record, false);
}

void FileUndoRecordList::MergeList(const FileUndoRecordList& other) {
    for (int i = 0; i < other.GetSize(); ++i)
        AddRecord(*other.GetPointer(i));
}

void FileUndoRecordList::Compact() {
    RemoveCancelled(*this);
}

int32_t FileUndoRecordList::GetBytesInUse() const {
    return static_cast<int32_t>(sizeof(*this)) + GetSize() * static_cast<int32_t>(sizeof(FileUndoRecord));
}

int32_t FileUndoRecordList::GetSlackBytes() const {
    return this->capacity - GetSize() * static_cast<int32_t>(sizeof(FileUndoRecord));
}

namespace {
// Replays one list through the store's add, remove and replace operations without undo.
template <typename Add, typename Remove, typename Replace>
void ReplayFiles(const FileUndoRecordList& list, int32_t& counter, bool undo, Add add, Remove remove, Replace replace) {
    int n = list.GetSize();
    for (int k = 0; k < n; ++k, ++counter) {
        // With three records, undo visits indexes 2, 1, 0 and redo 0, 1, 2. A cancelled record
        // matches neither branch below.
        const FileUndoRecord& r = *list.GetPointer(undo ? n - 1 - k : k);
        if (r.kind == kUndoModify)
            replace(r.number, undo ? r.first : r.second);
        else if (r.kind == kUndoCreate || r.kind == kUndoDelete)
            (r.kind == kUndoCreate) == undo ? remove(r.number) : add(r.number, r.first);
    }
}
} // namespace

void GraphicUndoRecordList::Undo(eDocRec& doc, int32_t& counter) const {
    ReplayFiles(
        *this, counter, true, [&](uint16_t n, const MENSORFILE& f) { doc.AddGraphic(n, f, false); },
        [&](uint16_t n) { doc.DeleteGraphic(n, false); },
        [&](uint16_t n, const MENSORFILE& f) { doc.ReplaceGraphic(n, f, false); });
}

void GraphicUndoRecordList::Redo(eDocRec& doc, int32_t& counter) const {
    ReplayFiles(
        *this, counter, false, [&](uint16_t n, const MENSORFILE& f) { doc.AddGraphic(n, f, false); },
        [&](uint16_t n) { doc.DeleteGraphic(n, false); },
        [&](uint16_t n, const MENSORFILE& f) { doc.ReplaceGraphic(n, f, false); });
}

void PresetUndoRecordList::Undo(eDocRec& doc, int32_t& counter) const {
    ReplayFiles(
        *this, counter, true, [&](uint16_t n, const MENSORFILE& f) { doc.AddPreset(n, f, false); },
        [&](uint16_t n) { doc.DeletePreset(n, false); },
        [&](uint16_t n, const MENSORFILE& f) { doc.ReplacePreset(n, f, false); });
}

void PresetUndoRecordList::Redo(eDocRec& doc, int32_t& counter) const {
    ReplayFiles(
        *this, counter, false, [&](uint16_t n, const MENSORFILE& f) { doc.AddPreset(n, f, false); },
        [&](uint16_t n) { doc.DeletePreset(n, false); },
        [&](uint16_t n, const MENSORFILE& f) { doc.ReplacePreset(n, f, false); });
}

// Recording, on the document's undo list.

bool UndoTransactionList::RecordTextChange(int kind, uint16_t tag, uint16_t number, const ScvStringUTF8* first,
                                           const ScvStringUTF8* second) {
    // With recording off nothing is stored, yet the answer is true. False is left for a modify
    // that changes nothing and for a change that gets no step.
    if (UndoRecordingState != kUndoRecordingOn)
        return true;
    // Tested before a step is opened, so that replacing a text by an equal one does not open an
    // automatic step.
    if (kind == kUndoModify && first && second && ScvStringsEqual(*first, *second))
        return false;
    bool opened;
    if (!OpenAutomaticStep(opened))
        return false;
    if (UndoTransaction* step = OpenStep())
        step->texts.AddChange(kind, tag, number, first, second);
    // Applies only when this call opened the step; one that was already open is left to whoever
    // opened it.
    if (opened)
        EndAutomaticStep();
    return true;
}

bool UndoTransactionList::RecordFileChange(bool preset, const FileUndoRecord& record) {
    if (UndoRecordingState != kUndoRecordingOn)
        return true;
    if (record.kind == kUndoModify && SameFile(record.first, record.second))
        return false;
    bool opened;
    if (!OpenAutomaticStep(opened))
        return false;
    // The two lists are sibling classes, so one side is cast to the shared base to give the
    // conditional a common type.
    if (UndoTransaction* step = OpenStep())
        (preset ? static_cast<FileUndoRecordList&>(step->presets) : step->graphics).AddRecord(record);
    if (opened)
        EndAutomaticStep();
    return true;
}

bool UndoTransactionList::RecordGraphicChange(const GraphicUndoRecord& record) {
    return RecordFileChange(false, record);
}

// Graphic and preset records are the same type, so the compiler cannot catch a mix-up; the flag
// alone decides which list is used.
bool UndoTransactionList::RecordPresetChange(const PresetUndoRecord& record) {
    return RecordFileChange(true, record);
}
