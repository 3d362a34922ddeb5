#pragma once
// The note code of a note on a percussion staff: its percussion note type, kept with the entry (Details NoteCode,
// cmper = entry number, one 10-byte incident per note that has one).

#include <cstdint>

#pragma pack(push, 1)
struct NoteCodeRec {
    int16_t noteId = 0;
    uint16_t noteType = 0;
    // Stored and read back unchanged.
    int16_t words[3] = {};

    NoteCodeRec() = default;
    // As LoadForNote.
    NoteCodeRec(int32_t entry, int16_t note) { LoadForNote(entry, note); }

    // The incident of the entry that carries the note id, read; -1 when there is none (the record then holds the
    // note id and zeros).
    int LoadForNote(int32_t entry, int16_t note);
    // Overwrites the incident that carries the record's note id, or appends one; the incident, -1 on failure.
    int Save(int32_t entry) const;
    int SaveForNote(int32_t entry, int16_t note) {
        noteId = note;
        return Save(entry);
    }
};
#pragma pack(pop)
static_assert(sizeof(NoteCodeRec) == 10);

bool HasNoteCodes(int32_t entry);
bool NoteHasCode(int32_t entry, int16_t note);
void DeleteNoteCodes(int32_t entry);
bool DeleteNoteCodeOfNote(int32_t entry, int16_t note);
// Advances the index; false, with the index -1, past the entry's last note code.
bool NextNoteCodeIndex(int32_t entry, int& index);
