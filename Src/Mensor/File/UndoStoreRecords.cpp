#include "Mensor/File/UndoStoreRecords.h"

#include "Mensor/File/DocumentDatabase.h"
#include "Mensor/File/UndoTransactions.h"

#include <cstring>

namespace {

// A later change of the same key moves the record from its kind to the next (kind 0: cancelled).
template <typename R, typename State, typename Equal>
void Update(R& r, int kind, const State& first, const State& second, Equal equal) {
    switch (r.kind) {
    case kUndoNone:
        r.kind = kind;
        r.first = first;
        r.second = second;
        break;
    case kUndoCreate:
        if (kind == kUndoDelete)
            r.kind = kUndoNone;
        else if (kind == kUndoModify)
            r.first = second;
        break;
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
    for (int i = list.GetSize() - 1; i >= 0; --i)
        if (list.GetPointer(i)->kind == kUndoNone)
            list.RemoveAt(i, false);
    list.ResizeStorage(list.GetSize(), true);
}

int CompareText(const TextUndoRecord& a, const TextUndoRecord& b) {
    if (a.tag != b.tag)
        return a.tag < b.tag ? -1 : 1;
    return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
}

bool TextsEqualState(const ScvStringUTF8& a, const ScvStringUTF8& b) {
    return ScvStringsEqual(a, b);
}

} // namespace

// Texts.

void TextUndoRecordList::AddChange(int kind, uint16_t tag, uint16_t number, const ScvStringUTF8* first,
                                   const ScvStringUTF8* second) {
    TextUndoRecord probe;
    probe.tag = tag;
    probe.number = number;
    bool found;
    int i = Search(*this, probe, CompareText, found);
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
        if ((r.kind == kUndoCreate) == undo)
            texts.Remove(r.tag, r.number);
        else
            texts.InsertIfAbsent(r.tag, r.number, r.first);
        break;
    case kUndoModify:
        texts.Replace(r.tag, r.number, undo ? r.first : r.second);
        break;
    default:
        return;
    }
    if (r.tag == 2004)
        UndoChangeSummary::Set(32);
}
} // namespace

void TextUndoRecordList::Undo(eDocRec& doc, int32_t& counter) const {
    for (int i = GetSize() - 1; i >= 0; --i, ++counter)
        ApplyText(doc.texts, *GetPointer(i), true);
}

void TextUndoRecordList::Redo(eDocRec& doc, int32_t& counter) const {
    for (int i = 0; i < GetSize(); ++i, ++counter)
        ApplyText(doc.texts, *GetPointer(i), false);
}

int32_t TextUndoRecordList::GetBytesInUse() const {
    return static_cast<int32_t>(sizeof(*this)) + GetSize() * static_cast<int32_t>(sizeof(TextUndoRecord));
}

int32_t TextUndoRecordList::GetSlackBytes() const {
    return this->capacity - GetSize() * static_cast<int32_t>(sizeof(TextUndoRecord));
}

// Recording, on the document's undo list.

bool UndoTransactionList::RecordTextChange(int kind, uint16_t tag, uint16_t number, const ScvStringUTF8* first,
                                           const ScvStringUTF8* second) {
    if (UndoRecordingState != 1)
        return true;
    if (kind == kUndoModify && first && second && ScvStringsEqual(*first, *second))
        return false;
    bool opened;
    if (!OpenAutomaticStep(opened))
        return false;
    if (UndoTransaction* step = OpenStep())
        step->texts.AddChange(kind, tag, number, first, second);
    if (opened)
        End(false, true);
    return true;
}
