#pragma once
// A document's numbered references to files outside the score (placed graphics, presets): an ordered map from
// a 16-bit number to a file context. Files that the document owns are temporary copies marked as such
// (ownedCopy): clearing the list deletes them and no others, and a copy of the list names fresh copies of the
// files, so that no two documents ever name the same file.

#include "Mensor/File/Undo/UndoStoreRecords.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

class UndoTransactionList;

struct FileNumberEntry {
    uint16_t number = 0;
    MENSORFILE file;
};

class FileNumberList {
public:
    FileNumberList() = default;
    FileNumberList(const FileNumberList&) = delete;
    // Empties this list, deleting its files, then takes a fresh copy of each of the other list's files. An entry
    // whose file cannot be copied is kept with no path and error -27, so that it names nobody's file.
    FileNumberList& operator=(const FileNumberList& other);
    // The list owns its copies: they go with it.
    virtual ~FileNumberList() { DeleteAll(); }

    int GetCount() const { return entries.GetSize(); }
    // 1 for an empty list, else the largest number + 1 in 16 bits (0 after 0xFFFF).
    uint16_t NextFreeNumber() const;
    // Number 0: the smallest; a stored number: the next larger one; 0 at the end or for a number not stored.
    uint16_t GetNextNumber(uint16_t number) const;
    // Number 0xFFFF: the largest; a stored number: the next smaller one; 0 at the start or when not stored.
    uint16_t GetPreviousNumber(uint16_t number) const;
    const MENSORFILE* Find(uint16_t number) const;
    bool Get(uint16_t number, MENSORFILE& out) const;
    bool Exists(uint16_t number) const { return Find(number) != nullptr; }
    // Steps number to the next entry above it (from 0: the first) and copies its file context. Entries under
    // number 0 and entries whose context carries an error are stepped over, so that one faulty entry does not
    // end a walk; false at the end, with number 0.
    bool GetNext(MENSORFILE& out, uint16_t& number) const;

    // Without undo; the file on disk is left alone. False when memory runs out or the number is missing.
    bool Set(uint16_t number, const MENSORFILE& file);
    bool Erase(uint16_t number);
    // With undo: the change goes to the undo list (when there is one) and the document is marked changed
    // unless the list reports that nothing changed. Refused while a step of another document is open. Adding
    // and replacing both store the reference; each is recorded as what it did (an add or a replace).
    bool AddWithUndo(uint16_t number, const MENSORFILE& file, UndoTransactionList* undo);
    bool DeleteWithUndo(uint16_t number, UndoTransactionList* undo);
    bool ReplaceWithUndo(uint16_t number, const MENSORFILE& file, UndoTransactionList* undo);
    // Deletes the owned file of every entry in ascending number order (failures ignored), then empties the list.
    bool DeleteAll();

    int32_t GetBytesInUse() const;
    int32_t GetObjectCount() const { return GetCount() + 1; }
    int32_t GetRecordCount() const { return GetCount(); }
    int32_t GetSlackBytes() const { return 0; }

protected:
    virtual bool Record(UndoTransactionList& undo, const FileUndoRecord& record) const = 0;

private:
    int Search(uint16_t number, bool& found) const;
    // Stores file under number (none: removes the entry), recording the change.
    bool Change(uint16_t number, const MENSORFILE* file, UndoTransactionList* undo);

    SCVLIST<FileNumberEntry> entries;
};

// Reads the whole source file and writes it to the target's path; nothing is copied when both name the same
// file. On success the target (and, with adopt, the source, which takes the target's path) is marked as a
// document-owned copy. A failing step answers false and leaves a half-written target on disk.
bool CopyFileContents(MENSORFILE& source, MENSORFILE& target, bool adopt);
// The same without the same-file test (a file can be rewritten in place).
bool CopyFileContentsAlways(MENSORFILE& source, MENSORFILE& target, bool adopt);
// A new temporary file holding the source's bytes, described by a copy of the source's context; false, with
// no file left behind, when the name or the copy fails.
bool MakeOwnedFileCopy(const MENSORFILE& source, MENSORFILE& copy);
