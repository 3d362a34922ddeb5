/*
 * Holds the list of open documents and routes record, undo and statistics calls to the right one.
 * Most entry points take the current document number, reject values of 0 or less, fetch that
 * document's record and pass the call to its tag stores or undo list. Undo and redo also update
 * the undo position and the dirty state, which are kept outside the document record. Clearing
 * empties a document's stores but keeps its slot, while ResetDocumentList removes the slots.
 */
#include "Mensor/File/Stores/DocumentDatabase.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordStoreEdits.h"
#include "Mensor/File/Undo/EditTransactions.h"

int eDocRec::GetOtherStorageClass(int16_t tag) const {
    if (tag <= kNoTag)
        return -1;
    return otherTags.GetStorageClass(tag);
}

int eDocRec::GetDetailStorageClass(int16_t tag) const {
    // The difference is cut back to 16 bits before the test. A tag equal to the base gives 0 and
    // so -1, like the tags just below it.
    if (static_cast<int16_t>(tag - kDetailTagBase) <= 0)
        return -1;
    return detailTags.GetStorageClass(tag);
}

void eDocRec::Clear() {
    ClearDocRec(*this);
}

int32_t eDocRec::GetBytesInUse() const {
    return otherTags.GetBytesInUse() + detailTags.GetBytesInUse() + entries.GetBytesInUse() + texts.GetBytesInUse() +
           graphics.GetBytesInUse() + presets.GetBytesInUse() + undoList.GetBytesInUse() +
           static_cast<int32_t>(sizeof(*this));
}

// The final 1 counts the document record itself; GetRecordCount has no such term.
int32_t eDocRec::GetObjectCount() const {
    return otherTags.GetObjectCount() + detailTags.GetObjectCount() + entries.GetObjectCount() +
           texts.GetObjectCount() + graphics.GetObjectCount() + presets.GetObjectCount() + undoList.GetObjectCount() +
           1;
}

int32_t eDocRec::GetRecordCount() const {
    return otherTags.GetRecordCount() + detailTags.GetRecordCount() + entries.GetRecordCount() +
           texts.GetRecordCount() + graphics.GetRecordCount() + presets.GetRecordCount() + undoList.GetRecordCount();
}

int32_t eDocRec::GetSlackBytes() const {
    return otherTags.GetSlackBytes() + detailTags.GetSlackBytes() + entries.GetSlackBytes() + texts.GetSlackBytes() +
           graphics.GetSlackBytes() + presets.GetSlackBytes() + undoList.GetSlackBytes();
}

void ClearDocRec(eDocRec& doc) {
    // Noted before any store is emptied, so the edit is already on record while the contents
    // change.
    NoteRecordStoreEdit();
    doc.otherTags.Clear();
    doc.detailTags.Clear();
    doc.entries.ClearEntries();
    doc.texts.Clear();
    doc.graphics.ClearGraphics();
    doc.presets.DeleteAll();
    // The files have to go while the undo list still holds its contents; after Clear it could no
    // longer tell which ones it owned.
    doc.undoList.DeleteOwnedFiles();
    doc.undoList.Clear();
}

// Makes n a valid index, hence the size n + 1. With size 3 and n 5 the list grows to 6, and slots
// 3, 4 and 5 are told their document numbers. An n below the size, negative ones included, changes
// nothing and answers true.
bool eDocList::Grow(int16_t n) {
    int old = GetSize();
    if (n < old)
        return true;
    if (!SetSize(n + 1, false))
        return false;
    for (int i = old; i <= n; ++i)
        if (eDocRec* doc = GetPointer(i)->Get())
            doc->undoList.SetDocument(static_cast<int16_t>(i));
    return true;
}

eDocRec* eDocList::GetDocRec(int16_t n) {
    eDocList& list = Global();
    // Document numbers start at 1. Slot 0 exists in a grown list but is not handed out here.
    if (n <= 0 || n >= list.GetSize())
        return nullptr;
    return list.GetPointer(n)->Get();
}

eDocRec* eDocList::GetCurrentDocRecSlow(bool growing) {
    int16_t n = GetCurrentDocumentNumber();
    // Growth comes first because GetDocRec refuses a number beyond the list. Without growing, such
    // a number simply yields null.
    if (growing && !Global().Grow(n))
        return nullptr;
    return GetDocRec(n);
}

namespace {
// The manager lookups test the document number before they grow the list.
eDocRec* DocForManagers() {
    // Grow(0) on an empty list would set its size to 1 although number 0 names no document, so the
    // test has to come first.
    return GetCurrentDocumentNumber() > 0 ? eDocList::GetCurrentDocRec(true) : nullptr;
}
} // namespace

OtherRecMgr* eDocList::GetOtherRecMgr(int16_t tag) {
    eDocRec* doc = DocForManagers();
    // Creation passes the document's own undo list along, so the document record must exist before
    // its managers do.
    return doc ? doc->otherTags.GetOrCreateManager(tag, &doc->undoList) : nullptr;
}

MeasSpecListMgr* eDocList::GetMeasSpecListMgr() {
    eDocRec* doc = DocForManagers();
    OtherTagRecord* r = doc ? doc->otherTags.GetOrCreate(OtherTag::MeasureSpec, &doc->undoList) : nullptr;
    return r ? r->MeasureSpecs() : nullptr;
}

// Lookup only: neither the list nor the tag set grows, so callers must expect null for a tag that
// has no manager yet.
DetailRecMgr* eDocList::FindDetailRecMgr(int16_t tag) {
    eDocRec* doc = GetCurrentDocRec(false);
    return doc ? doc->detailTags.GetManager(tag) : nullptr;
}

// Undo steps of the current document.

uint32_t eDocList::BeginUndoTransaction(int32_t type, int32_t userValue, const UndoContextObject* context,
                                        const WCHAR* caption) {
    if (GetCurrentDocumentNumber() <= 0)
        return 0;
    eDocRec* doc = GetCurrentDocRec(true);
    // 0 means that no step was begun; the callers below also treat 0 as no step.
    return doc ? doc->undoList.Begin(type, userValue, context, caption) : 0;
}

bool eDocList::EndUndoTransaction(bool keepEvenIfEmpty, bool discardRedoTail) {
    if (GetCurrentDocumentNumber() <= 0)
        return false;
    eDocRec* doc = GetCurrentDocRec(true);
    return doc && doc->undoList.End(keepEvenIfEmpty, discardRedoTail);
}

namespace {
// The document counts as unchanged exactly when the position equals the saved step. If step 4 was
// saved, undoing 5 gives position 4 and unchanged, undoing 4 as well gives 3 and changed, and
// redoing 4 gives unchanged again.
void AfterStep(uint32_t position) {
    SetUndoPosition(static_cast<int32_t>(position));
    SetDocumentDirty(GetSavedStepNumber() == static_cast<int32_t>(position) ? kDocumentUnchanged : kDocumentChanged);
}
} // namespace

bool eDocList::UndoStopsAtSave() {
    eDocRec* doc = GetCurrentDocumentNumber() > 0 ? GetCurrentDocRec(false) : nullptr;
    if (!doc || GetUndoPastSave())
        return false;
    auto saved = static_cast<uint32_t>(GetSavedStepNumber());
    // A saved number of 0 is not searched for, and a saved step that is no longer in the list
    // gives a negative index too; in both cases undo is not held back.
    int32_t at = saved != 0 ? doc->undoList.FindStep(saved) : -1;
    // With the saved step at index 2, a current of 4 still allows one undo, while 3 stops it,
    // since the next step to undo would be the saved one.
    return at >= 0 && doc->undoList.current <= at + 1;
}

void eDocList::UndoCurrentStep() {
    if (GetCurrentDocumentNumber() <= 0)
        return;
    eDocRec* doc = GetCurrentDocRec(true);
    if (!doc || UndoStopsAtSave())
        return;
    // UndoStep answers the number of the step it took back, so the new position is the step before
    // it, hidden ones included. Redo differs: there the step just redone is itself the position.
    uint32_t n = doc->undoList.UndoStep(*doc);
    // Nothing undone (a step is open, or none is left): the position stays.
    if (n != 0)
        AfterStep(doc->undoList.PreviousStepNumber(n, true));
}

void eDocList::RedoCurrentStep() {
    if (GetCurrentDocumentNumber() <= 0)
        return;
    eDocRec* doc = GetCurrentDocRec(true);
    if (!doc)
        return;
    uint32_t n = doc->undoList.RedoStep(*doc);
    if (n != 0)
        AfterStep(n);
}

uint32_t eDocList::NextStepNumber(uint32_t after, bool includeHidden) {
    if (GetCurrentDocumentNumber() <= 0)
        return 0;
    eDocRec* doc = GetCurrentDocRec(true);
    return doc ? doc->undoList.NextStepNumber(after, includeHidden) : 0;
}

uint32_t eDocList::PreviousStepNumber(uint32_t before, bool includeHidden) {
    if (GetCurrentDocumentNumber() <= 0)
        return 0;
    eDocRec* doc = GetCurrentDocRec(true);
    return doc ? doc->undoList.PreviousStepNumber(before, includeHidden) : 0;
}

void eDocList::MergeSteps(uint32_t first, uint32_t last, int32_t type) {
    if (GetCurrentDocumentNumber() <= 0)
        return;
    if (eDocRec* doc = GetCurrentDocRec(true))
        doc->undoList.MergeSteps(first, last, type);
}

// Without a document the step counts as empty, so a caller finds nothing to undo in it.
bool eDocList::IsStepEmpty(uint32_t number) {
    if (GetCurrentDocumentNumber() <= 0)
        return true;
    eDocRec* doc = GetCurrentDocRec(true);
    return !doc || doc->undoList.IsStepEmpty(number);
}

bool eDocList::GetStepInfo(uint32_t number, DocUndoInfo& out) {
    if (GetCurrentDocumentNumber() <= 0)
        return false;
    eDocRec* doc = GetCurrentDocRec(true);
    if (!doc)
        return false;
    // Step numbers are not indexes, so the number is translated first. out is written only after
    // the step is found and keeps its old contents on false.
    int32_t i = doc->undoList.FindStep(number);
    if (i < 0)
        return false;
    out.header = doc->undoList.GetPointer(i)->header;
    out.savedStep = GetSavedStepNumber();
    return true;
}

// Takes a document number instead of using the current one, and does not grow the list: an unknown
// document answers false.
bool eDocList::DeleteStep(int16_t document, uint32_t number) {
    eDocRec* doc = GetDocRec(document);
    return doc && doc->undoList.DeleteStep(number);
}

bool eDocList::DeleteSteps(int16_t document, uint32_t first, uint32_t last) {
    eDocRec* doc = GetDocRec(document);
    return doc && doc->undoList.DeleteSteps(first, last);
}

bool eDocList::ClearAllUndoLists() {
    eDocList& list = Global();
    // Walks the slots directly and not through GetDocRec, so slot 0 is covered as well.
    for (int i = 0; i < list.GetSize(); ++i)
        if (eDocRec* doc = list.GetPointer(i)->Get())
            doc->undoList.Clear();
    return true;
}

void eDocList::RecordSpecialEdit(int32_t kind) {
    // Nothing is noted unless recording is fully on; the state is tested first, so a switched-off
    // recorder does not grow the list either.
    if (UndoRecordingState != kUndoRecordingOn || GetCurrentDocumentNumber() <= 0)
        return;
    if (eDocRec* doc = GetCurrentDocRec(true))
        doc->undoList.RecordSpecialEdit(SpecialEditUndoRecord(kind));
}

int32_t eDocList::GetBytesInUse() const {
    int32_t sum = static_cast<int32_t>(sizeof(*this)) + this->capacity;
    for (int i = 0; i < GetSize(); ++i)
        if (eDocRec* doc = GetPointer(i)->Get())
            sum += doc->GetBytesInUse();
    return sum;
}

int32_t eDocList::GetObjectCount() const {
    // Starts at 1 for the list object itself, then adds what each document reports. Empty slots
    // add nothing.
    int32_t sum = 1;
    for (int i = 0; i < GetSize(); ++i)
        if (eDocRec* doc = GetPointer(i)->Get())
            sum += doc->GetObjectCount();
    return sum;
}

int32_t eDocList::GetRecordCount() const {
    int32_t sum = 0;
    for (int i = 0; i < GetSize(); ++i)
        if (eDocRec* doc = GetPointer(i)->Get())
            sum += doc->GetRecordCount();
    return sum;
}

int32_t eDocList::GetSlackBytes() const {
    int32_t sum = 0;
    for (int i = 0; i < GetSize(); ++i)
        if (eDocRec* doc = GetPointer(i)->Get())
            sum += doc->GetSlackBytes();
    return sum;
}

void ClearDocument(int16_t n) {
    if (eDocRec* doc = eDocList::GetDocRec(n))
        ClearDocRec(*doc);
}

void ClearDocumentDatabase() {
    ClearDocument(GetCurrentDocumentNumber());
}

int32_t CountDocumentRecords() {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    if (!doc)
        return 0;
    // Leaves out the undo list, unlike eDocRec::GetRecordCount. With 100 records in the stores and
    // 20 in the undo list this answers 100, the method 120.
    return doc->otherTags.GetRecordCount() + doc->detailTags.GetRecordCount() + doc->entries.GetRecordCount() +
           doc->texts.GetRecordCount() + doc->graphics.GetRecordCount() + doc->presets.GetRecordCount();
}

int32_t GetDocumentListBytesInUse() {
    return eDocList::Global().GetBytesInUse();
}
int32_t GetDocumentListObjectCount() {
    return eDocList::Global().GetObjectCount();
}
int32_t GetDocumentListSlackBytes() {
    return eDocList::Global().GetSlackBytes();
}

void ResetDocumentList() {
    NoteRecordStoreEdit();
    // An open step must be closed while the documents still exist; SetSize then drops every slot
    // together with the undo list it belongs to.
    CloseOpenUndoTransactionAnywhere();
    eDocList::Global().SetSize(0, false);
}

// Copies texts, graphics, presets and entries by assignment, replacing what the target held. Its
// Others and Details tags and its undo list stay as they are; Details records travel through
// CopyDetailTagsToDocument. Copying a document onto itself is a no-op.
void CopyDocumentStores(const eDocRec& from, eDocRec& to) {
    if (&from == &to)
        return;
    to.texts = from.texts;
    to.graphics = from.graphics;
    to.presets = from.presets;
    to.entries = from.entries;
}

int32_t CountDetailRecordsOfDocument() {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc ? doc->CountDetailRecords() : 0;
}

int GetDocumentDetailStorageClass(int16_t tag) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    // -1 stands both for no current document and for a tag that is not above the Details base.
    return doc ? doc->GetDetailStorageClass(tag) : -1;
}
