/*
 * Keeps file references sorted by number and makes the file copies that a document owns. Finding,
 * storing and removing by number go through Search, whose answer is either the entry's index or
 * the place where it belongs. Changes with undo all run through Change, which alters the list
 * first and then hands the old and new contexts to the derived class's Record. Set and Erase touch
 * only the references, while assignment and DeleteAll also create or delete files on disk.
 */
#include "Mensor/File/Stores/FileNumberList.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Undo/UndoTransactions.h"

#include <memory>
#include <new>

// Narrows the half-open range lo to hi until it is empty, so a missing number gives the index of
// the first larger one, which Set uses as the insert position. With 2, 5 and 9 stored, a search
// for 6 looks at 5, then at 9, and answers 2 with found false.
int FileNumberList::Search(uint16_t number, bool& found) const {
    int lo = 0, hi = entries.GetSize();
    found = false;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        uint16_t n = entries.GetPointer(mid)->number;
        if (n == number) {
            found = true;
            return mid;
        }
        if (n < number)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

FileNumberList& FileNumberList::operator=(const FileNumberList& other) {
    // Without this test, assigning a list to itself would delete the very files it is about to
    // copy.
    if (this == &other)
        return *this;
    DeleteAll();
    for (int i = 0; i < other.entries.GetSize(); ++i) {
        const FileNumberEntry& e = *other.entries.GetPointer(i);
        MENSORFILE copy;
        if (!MakeOwnedFileCopy(e.file, copy)) {
            // The failed attempt has already altered the copy, so it starts again from the source
            // entry. The empty path and the cleared ownedCopy both keep DeleteAll from deleting
            // the other list's file through this entry.
            copy = e.file;
            copy.ClearPath();
            copy.lastError = MensorError::CopyFailed;
            copy.ownedCopy = 0;
        }
        Set(e.number, copy);
    }
    return *this;
}

uint16_t FileNumberList::NextFreeNumber() const {
    int n = entries.GetSize();
    // The entries are sorted, so the last one holds the largest number. Gaps are not filled: 1, 2
    // and 7 give 8.
    return n == 0 ? 1 : static_cast<uint16_t>(entries.GetPointer(n - 1)->number + 1);
}

uint16_t FileNumberList::GetNextNumber(uint16_t number) const {
    if (entries.GetSize() == 0)
        return 0;
    if (number == 0)
        return entries.GetPointer(0)->number;
    bool found;
    int i = Search(number, found);
    // For the last entry i + 1 equals the count; the null test below turns a missing neighbour
    // into 0.
    const FileNumberEntry* next = found ? entries.GetPointer(i + 1) : nullptr;
    return next ? next->number : 0;
}

uint16_t FileNumberList::GetPreviousNumber(uint16_t number) const {
    int n = entries.GetSize();
    if (n == 0)
        return 0;
    if (number == 0xFFFF)
        return entries.GetPointer(n - 1)->number;
    bool found;
    int i = Search(number, found);
    const FileNumberEntry* before = found ? entries.GetPointer(i - 1) : nullptr;
    return before ? before->number : 0;
}

// The pointer leads into the list's own storage, so use it or copy from it before the list is
// changed.
const MENSORFILE* FileNumberList::Find(uint16_t number) const {
    bool found;
    int i = Search(number, found);
    return found ? &entries.GetPointer(i)->file : nullptr;
}

bool FileNumberList::Get(uint16_t number, MENSORFILE& out) const {
    const MENSORFILE* file = Find(number);
    if (file)
        out = *file;
    return file != nullptr;
}

bool FileNumberList::GetNext(MENSORFILE& out, uint16_t& number) const {
    int i = 0;
    if (number != 0) {
        bool found;
        i = Search(number, found) + 1;
        // A number that is not stored ends the walk instead of resuming at the next larger one, so
        // a caller that erases the current entry must fetch its successor first.
        if (!found)
            i = entries.GetSize();
    }
    for (; i < entries.GetSize(); ++i) {
        const FileNumberEntry& e = *entries.GetPointer(i);
        if (e.number != 0 && e.file.lastError == 0) {
            number = e.number;
            out = e.file;
            return true;
        }
    }
    number = 0;
    return false;
}

bool FileNumberList::Set(uint16_t number, const MENSORFILE& file) {
    bool found;
    int i = Search(number, found);
    if (found) {
        entries.GetPointer(i)->file = file;
        return true;
    }
    FileNumberEntry entry;
    entry.number = number;
    entry.file = file;
    return entries.InsertAt(i, 1, &entry, false);
}

bool FileNumberList::Erase(uint16_t number) {
    bool found;
    int i = Search(number, found);
    return found && entries.RemoveAt(i, false);
}

bool FileNumberList::Change(uint16_t number, const MENSORFILE* file, UndoTransactionList* undo) {
    // Tested before anything is touched, so a refused change leaves the list as it was.
    if (undo && undo->RefusesChanges())
        return false;
    const MENSORFILE* stored = Find(number);
    if (!file && !stored)
        return false;
    // Adding over a stored number is a replace, and replacing a missing number an add, so that undo gives back
    // exactly what was there: the old reference, or no entry at all.
    int kind = !file ? kUndoDelete : stored ? kUndoModify : kUndoCreate;
    // The old context is copied into the record now, because stored points into the entry that
    // Erase removes or Set overwrites. The field first holds the old context for a delete or a
    // replace but the new one for an add; second is filled only for a replace.
    FileUndoRecord record;
    record.number = number;
    record.kind = kind;
    if (stored)
        record.first = *stored;
    if (kind == kUndoDelete) {
        Erase(number);
    } else {
        (kind == kUndoCreate ? record.first : record.second) = *file;
        if (!Set(number, *file))
            return false;
    }
    // Recording follows the change, so a Set that fails leaves no undo step behind. Without an
    // undo list the document is marked in every case.
    if (!undo || Record(*undo, record))
        SetDocumentDirty(kDocumentChanged);
    return true;
}

bool FileNumberList::AddWithUndo(uint16_t number, const MENSORFILE& file, UndoTransactionList* undo) {
    return Change(number, &file, undo);
}

bool FileNumberList::DeleteWithUndo(uint16_t number, UndoTransactionList* undo) {
    return Change(number, nullptr, undo);
}

bool FileNumberList::ReplaceWithUndo(uint16_t number, const MENSORFILE& file, UndoTransactionList* undo) {
    return Change(number, &file, undo);
}

bool FileNumberList::DeleteAll() {
    for (int i = 0; i < entries.GetSize(); ++i) {
        MENSORFILE file = entries.GetPointer(i)->file;
        if (file.ownedCopy && file.PathLength() > 0)
            file.Delete();
    }
    return entries.SetSize(0, false);
}

int32_t FileNumberList::GetBytesInUse() const {
    return static_cast<int32_t>(sizeof(*this)) + GetCount() * static_cast<int32_t>(sizeof(MENSORFILE));
}

// Copies of files.

bool CopyFileContentsAlways(MENSORFILE& source, MENSORFILE& target, bool adopt) {
    int32_t length = 0;
    if (source.Open(0) != 0)
        return false;
    std::unique_ptr<char[]> bytes;
    bool read = source.GetLength(length) == 0 && length >= 0;
    if (read) {
        // The extra byte keeps the allocation from being empty for a file of length 0, and nothrow
        // turns a memory shortage into a plain false.
        bytes.reset(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
        read = bytes && (length == 0 || source.Read(bytes.get(), length) == 0);
    }
    // Close stands first in the condition so that it also runs after a failed read. The source is
    // closed before the target is opened for writing, which is what lets both name the same file.
    if (source.Close() != 0 || !read)
        return false;
    if (target.Open(1) != 0)
        return false;
    // An empty source skips the write; the target is still opened and closed.
    bool written = length == 0 || target.Write(bytes.get(), length) == 0;
    if (target.Close() != 0 || !written)
        return false;
    if (adopt) {
        source.SetPath(target.GetPathPointer());
        source.ownedCopy = 1;
    }
    target.ownedCopy = 1;
    return true;
}

bool CopyFileContents(MENSORFILE& source, MENSORFILE& target, bool adopt) {
    // This success leaves both contexts unmarked and ignores adopt.
    if (SamePath(source, target))
        return true;
    return CopyFileContentsAlways(source, target, adopt);
}

bool MakeOwnedFileCopy(const MENSORFILE& source, MENSORFILE& copy) {
    // Opening and reading need a context that can be modified, so the const source is copied. The
    // other copy keeps the source's remaining fields but must get a path of its own before
    // anything is written.
    MENSORFILE from = source;
    copy = source;
    if (copy.MakeTempName() != 0)
        return false;
    if (!CopyFileContentsAlways(from, copy, false)) {
        copy.Delete();
        copy.ClearPath();
        return false;
    }
    // The copy is a fresh file: no error of the source's context applies to it.
    copy.lastError = 0;
    copy.win32Error = 0;
    return true;
}
