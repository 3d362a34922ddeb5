#pragma once
// The class managers of record tags: behaviour objects of the records attached to entries and notes. Three
// instances serve the whole run; callers test a manager's class before they use it.

#include "Mensor/File/Stores/FieldLayout.h"

#include <cstdint>

class DatabaseClassMgr {
public:
    virtual ~DatabaseClassMgr() = default;
    // Whether the class's records hold text that needs character-encoding conversion.
    virtual bool HasEncodedText() const = 0;
};

// The Details family: its managers answer the field layout of their tag's incidents.
class DetailsMgr : public DatabaseClassMgr {
public:
    virtual const FIELDLAYOUT* GetFieldLayout(int16_t index, int32_t version1, int32_t version2) const = 0;
};

class EntryDetailsMgr : public DetailsMgr {};

// What the data check of note details removed.
struct NoteDetailCheckCounts {
    // Entries that do not exist, whose records of the tag all went.
    int32_t orphanDetails = 0;
    // Records of a note that their entry does not hold.
    int32_t missingNotes = 0;
};
// Whether the entry holds a note of the id (the entries' layer answers it).
using EntryHoldsNoteProc = bool (*)(int32_t entry, int16_t noteId);

// Details that name one note of an entry by its note id (the first word of a note's record); the note-id remapping
// goes by the manager's tag.
class NoteDetailsMgr : public EntryDetailsMgr {
public:
    explicit NoteDetailsMgr(int16_t tag, int16_t incidentsPerNote = 1) : tag(tag), incidents(incidentsPerNote) {}
    int16_t GetDetailTag() const { return tag; }
    int16_t GetIncidentsPerNote() const { return incidents; }
    bool HasEncodedText() const override { return false; }
    const FIELDLAYOUT* GetFieldLayout(int16_t index, int32_t version1, int32_t version2) const override;
    // The data check of the tag's records: out counts each note's record walked; the records of an entry that does
    // not exist go together, and each record of a note its entry does not hold goes.
    void CheckData(int32_t& out, NoteDetailCheckCounts& counts, EntryHoldsNoteProc holdsNote) const;

private:
    int16_t tag;
    int16_t incidents;
};

class NoteAlterMgr final : public NoteDetailsMgr {
public:
    NoteAlterMgr();
};

class NoteCodeMgr final : public NoteDetailsMgr {
public:
    NoteCodeMgr();
};

// Every tag without a manager of its own: neither an Others nor a Details manager.
class NullDatabaseClassMgr final : public DatabaseClassMgr {
public:
    bool HasEncodedText() const override { return false; }
};

// The manager of a tag taken as a signed 16-bit value: note alterations and note codes have their own.
const DatabaseClassMgr& GetDatabaseClassMgr(int16_t tag);
// The same manager under the name the note-id remapping asks it by.
inline const DatabaseClassMgr& GetClassManager(int16_t tag) {
    return GetDatabaseClassMgr(tag);
}
