/*
 * Stores, finds and removes the graphic references of a document. The eDocRec methods work on
 * their own document's list, with undo as the caller chooses; the free functions serve the current
 * document, reading through kCurrentGraphics and changing through those methods with undo on.
 * Importing puts a file copy in front of this, so that the stored reference names a file the
 * document owns.
 */
#include "Mensor/File/Stores/GraphicList.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/CurrentDocumentFiles.h"
#include "Mensor/File/Stores/DocumentDatabase.h"

namespace {
// Names the member that holds the list, not the list of one particular document.
constexpr CurrentDocumentFiles kCurrentGraphics(&eDocRec::graphics);
} // namespace

// Called by FileNumberList::Change once the list has been altered; a false result keeps the
// document from being marked changed there.
bool GraphicList::Record(UndoTransactionList& undo, const FileUndoRecord& record) const {
    return undo.RecordGraphicChange(record);
}

bool eDocRec::AddGraphic(uint16_t number, const MENSORFILE& file, bool withUndo) {
    if (withUndo)
        return graphics.AddWithUndo(number, file, &undoList);
    if (!graphics.Set(number, file))
        return false;
    // Set does not mark the document, whereas the path with undo does so inside Change.
    SetDocumentDirty(kDocumentChanged);
    return true;
}

bool eDocRec::DeleteGraphic(uint16_t number, bool withUndo) {
    return withUndo ? graphics.DeleteWithUndo(number, &undoList) : graphics.Erase(number);
}

bool eDocRec::ReplaceGraphic(uint16_t number, const MENSORFILE& file, bool withUndo) {
    return withUndo ? graphics.ReplaceWithUndo(number, file, &undoList) : graphics.Set(number, file);
}

int CountGraphics() {
    return kCurrentGraphics.Count();
}

uint16_t GetNewGraphicNumber() {
    return kCurrentGraphics.NewNumber();
}

bool GraphicExists(uint16_t number) {
    return kCurrentGraphics.Exists(number);
}

bool LoadGraphic(uint16_t number, MENSORFILE& out) {
    return kCurrentGraphics.Load(number, out);
}

bool LoadGraphicFile(MENSORFILE& out, uint16_t number) {
    if (!LoadGraphic(number, out))
        return false;
    // The mark goes on the caller's context only, after a successful load.
    out.ownedCopy = 1;
    return true;
}

bool GraphicFileLoadable(uint16_t number) {
    MENSORFILE scratch;
    return LoadGraphic(number, scratch);
}

bool LoadNextGraphic(MENSORFILE& out, uint16_t& number) {
    return kCurrentGraphics.LoadNext(out, number);
}

uint16_t AddGraphic(const MENSORFILE& file) {
    eDocRec* doc = eDocList::GetCurrentDocRec(true);
    if (!doc)
        return 0;
    // After number 0xFFFF the next number would be 0, which names no graphic.
    uint16_t number = doc->graphics.NextFreeNumber();
    return number != 0 && doc->AddGraphic(number, file, true) ? number : 0;
}

void SetGraphic(uint16_t number, const MENSORFILE& file) {
    // A number that is not stored yet is added, since Change treats replacing a missing entry as
    // an add.
    if (eDocRec* doc = eDocList::GetCurrentDocRec(false))
        doc->ReplaceGraphic(number, file, true);
}

bool DeleteGraphic(uint16_t number) {
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc && doc->DeleteGraphic(number, true);
}

uint16_t ImportGraphicFile(MENSORFILE& source, bool adopt) {
    // Tested before the copy is made, so that no temporary file is created when there is no
    // document to hold it.
    if (!eDocList::GetCurrentDocRec(true))
        return 0;
    MENSORFILE copy;
    if (!MakeOwnedFileCopy(source, copy))
        return 0;
    uint16_t number = AddGraphic(copy);
    if (number == 0) {
        // No entry refers to the copy at this point, so DeleteAll would never remove it.
        copy.Delete();
        return 0;
    }
    // The source is redirected only after the reference is stored, so a failed import leaves it
    // naming its original file.
    if (adopt) {
        source.SetPath(copy.GetPathPointer());
        source.ownedCopy = 1;
    }
    return number;
}
