/*
 * Compares, replays and records the changes of texts and of numbered graphic and preset files. A
 * record call leaves at once unless recording is on, drops a modification that changes nothing,
 * and hands the rest to a step of the document's undo list. Undo and redo come back through the
 * Apply functions, which write the state before or after the change into the document's stores.
 */
#include "Mensor/File/Undo/UndoStoreRecords.h"

#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Undo/UndoTransactions.h"

#include <new>

namespace {

bool SameFile(const MENSORFILE& a, const MENSORFILE& b) {
    if (a.fileType != b.fileType)
        return false;
    const WCHAR* p = a.GetPathPointer();
    const WCHAR* q = b.GetPathPointer();
    // The walk ends at the first difference or at the end of a, so the paths are equal only when
    // both pointers stand on a terminator: "ab" against "abc" stops at 0 and 'c' and answers
    // false.
    while (*p && *p == *q)
        ++p, ++q;
    return *p == *q;
}

// Replays one file record through the store's add, remove and replace operations of the document, without undo.
template <auto Add, auto Remove, auto Replace> void ReplayFile(UndoReplay& replay, const FileUndoRecord& r, bool undo) {
    eDocRec& doc = replay.doc;
    // Counted before the kind is looked at, so a cancelled record counts as replayed too.
    ++replay.counter;
    // Undoing a creation and redoing a deletion both remove the number; the two opposite cases add
    // r.first, which holds the created or the deleted file.
    if (r.kind == kUndoModify)
        (doc.*Replace)(r.number, undo ? r.first : r.second, false);
    else if (r.kind != kUndoCreate && r.kind != kUndoDelete)
        return;
    else if ((r.kind == kUndoCreate) == undo)
        (doc.*Remove)(r.number, false);
    else
        (doc.*Add)(r.number, r.first, false);
}

} // namespace

bool GraphicFilesEqual(const MENSORFILE& a, const MENSORFILE& b) {
    return SameFile(a, b);
}

bool PresetFilesEqual(const MENSORFILE& a, const MENSORFILE& b) {
    return SameFile(a, b);
}

// Texts.

bool TextUndoTraits::FirstEquals(const Record& r, State state) {
    return ScvStringsEqual(r.first, state ? *state : ScvStringUTF8());
}

void TextUndoTraits::Apply(UndoReplay& replay, const Record& r, bool undo) {
    TextTagList& texts = replay.doc.texts;
    ++replay.counter;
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
    // Cancelled records have returned above and set no flag.
    UndoChangeSummary::SetForText(r.tag, r.kind);
}

// File references.

bool FileUndoTraits::FirstEquals(const Record& r, State state) {
    return SameFile(r.first, state ? *state : MENSORFILE());
}

void GraphicUndoTraits::Apply(UndoReplay& replay, const Record& r, bool undo) {
    ReplayFile<&eDocRec::AddGraphic, &eDocRec::DeleteGraphic, &eDocRec::ReplaceGraphic>(replay, r, undo);
}

void PresetUndoTraits::Apply(UndoReplay& replay, const Record& r, bool undo) {
    ReplayFile<&eDocRec::AddPreset, &eDocRec::DeletePreset, &eDocRec::ReplacePreset>(replay, r, undo);
}

// Recording, on the document's undo list.

bool UndoTransactionList::RecordTextChange(int kind, uint16_t tag, uint16_t number, const ScvStringUTF8* first,
                                           const ScvStringUTF8* second) {
    if (UndoRecordingState != kUndoRecordingOn)
        return true;
    // A text set to what it already was leaves no record and answers false, while a change made
    // with recording off answers true.
    if (kind == kUndoModify && first && second && ScvStringsEqual(*first, *second))
        return false;
    return AddToStep([&](UndoTransaction& step) { step.texts.AddChange(kind, {tag, number}, first, second); });
}

bool UndoTransactionList::RecordFileChange(bool preset, const FileUndoRecord& record) {
    if (UndoRecordingState != kUndoRecordingOn)
        return true;
    if (record.kind == kUndoModify && SameFile(record.first, record.second))
        return false;
    return AddToStep([&](UndoTransaction& step) {
        if (preset)
            step.presets.AddRecord(record);
        else
            step.graphics.AddRecord(record);
    });
}

void UndoTransactionList::DeleteOwnedFiles() const {
    // Only a reference marked as an owned copy has its file deleted. One file can stand in several
    // records, and Exists skips it once it is gone.
    auto drop = [](MENSORFILE file) {
        if (file.ownedCopy && file.PathLength() > 0 && file.Exists())
            file.Delete();
    };
    auto dropAll = [&](const auto& list) {
        for (int k = 0; k < list.GetSize(); ++k) {
            drop(list.GetPointer(k)->first);
            drop(list.GetPointer(k)->second);
        }
    };
    for (int i = 0; i < GetSize(); ++i) {
        dropAll(GetPointer(i)->graphics);
        dropAll(GetPointer(i)->presets);
    }
}

bool UndoTransactionList::RecordGraphicChange(const GraphicUndoRecord& record) {
    return RecordFileChange(false, record);
}

bool UndoTransactionList::RecordPresetChange(const PresetUndoRecord& record) {
    return RecordFileChange(true, record);
}
