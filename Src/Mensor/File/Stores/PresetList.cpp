/*
 * Reads of the current document's presets go through one accessor bound to its preset list. Writes
 * fetch the document and call its members, where a flag chooses between a plain list change and
 * one recorded on the document's undo list. Saving under a given number and importing both make a
 * file copy first, and delete it again when the list does not take it.
 */
#include "Mensor/File/Stores/PresetList.h"

#include "Mensor/File/Stores/CurrentDocumentFiles.h"
#include "Mensor/File/Stores/DocumentDatabase.h"

namespace {
constexpr CurrentDocumentFiles kCurrentPresets(&eDocRec::presets);
} // namespace

bool PresetList::Record(UndoTransactionList& undo, const FileUndoRecord& record) const {
    return undo.RecordPresetChange(record);
}

uint16_t PresetList::AddFromFile(const MENSORFILE& file, UndoTransactionList* undo) {
    // Opening and reading need a file object that can change, so they use a copy; the caller's
    // const one is what the list receives.
    MENSORFILE reader = file;
    if (reader.Open(0) != 0)
        return 0;
    uint16_t number = 0;
    int read = reader.Read(&number, 2);
    reader.Close();
    // 0 doubles as the failure answer, so a file carrying it is refused. A file that starts with 7
    // is added as 7 and answers 7.
    if (read != 0 || number == 0)
        return 0;
    return AddWithUndo(number, file, undo) ? number : 0;
}

bool eDocRec::AddPreset(uint16_t number, const MENSORFILE& file, bool withUndo) {
    return withUndo ? presets.AddWithUndo(number, file, &undoList) : presets.Set(number, file);
}

bool eDocRec::DeletePreset(uint16_t number, bool withUndo) {
    return withUndo ? presets.DeleteWithUndo(number, &undoList) : presets.Erase(number);
}

bool eDocRec::ReplacePreset(uint16_t number, const MENSORFILE& file, bool withUndo) {
    return withUndo ? presets.ReplaceWithUndo(number, file, &undoList) : presets.Set(number, file);
}

int CountPresets() {
    return kCurrentPresets.Count();
}

uint16_t GetNewPresetNumber() {
    return kCurrentPresets.NewNumber();
}

bool PresetExists(uint16_t number) {
    return kCurrentPresets.Exists(number);
}

bool LoadPreset(uint16_t number, MENSORFILE& out) {
    return kCurrentPresets.Load(number, out);
}

bool LoadPresetFile(MENSORFILE& out, uint16_t number) {
    MENSORFILE stored;
    if (!LoadPreset(number, stored))
        return false;
    // out names the stored file before the rewrite, so it keeps that reference even when the
    // rewrite fails and the answer is false.
    out = stored;
    if (!CopyFileContentsAlways(stored, out, false))
        return false;
    out.ownedCopy = 1;
    return true;
}

bool PresetFileLoadable(uint16_t number) {
    MENSORFILE scratch;
    return LoadPreset(number, scratch);
}

bool LoadNextPreset(MENSORFILE& out, uint16_t& number) {
    return kCurrentPresets.LoadNext(out, number);
}

void SetPreset(uint16_t number, const MENSORFILE& file) {
    if (eDocRec* doc = eDocList::GetCurrentDocRec(false))
        doc->AddPreset(number, file, false);
}

bool DeletePreset(uint16_t number) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc && doc->DeletePreset(number, false);
}

bool SavePreset(uint16_t number, const MENSORFILE& file) {
    eDocRec* doc = eDocList::GetCurrentDocRec(true);
    MENSORFILE copy;
    if (!doc || number == 0 || !MakeOwnedFileCopy(file, copy))
        return false;
    if (doc->AddPreset(number, copy, true))
        return true;
    // No list entry refers to the new copy, so its file would be left behind without this.
    copy.Delete();
    return false;
}

uint16_t AddPreset(const MENSORFILE& file) {
    eDocRec* doc = eDocList::GetCurrentDocRec(true);
    if (!doc)
        return 0;
    uint16_t number = doc->presets.NextFreeNumber();
    return number != 0 && doc->AddPreset(number, file, true) ? number : 0;
}

uint16_t ImportPresetFile(MENSORFILE& source, bool adopt) {
    eDocRec* doc = eDocList::GetCurrentDocRec(true);
    if (!doc)
        return 0;
    MENSORFILE copy;
    if (!MakeOwnedFileCopy(source, copy))
        return 0;
    uint16_t number = doc->presets.AddFromFile(copy, &doc->undoList);
    if (number == 0) {
        copy.Delete();
        return 0;
    }
    // The source changes only once the add has succeeded; after a failed import it still names its
    // own file.
    if (adopt) {
        source.SetPath(copy.GetPathPointer());
        source.ownedCopy = 1;
    }
    return number;
}
