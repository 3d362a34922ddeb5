#pragma once
// The note code of a note on a percussion staff: its percussion note type, kept with the entry (Details NoteCode,
// cmper = entry number, one 10-byte incident per note that has one).

#include <cstdint>
#include <vector>

struct eDetailKey;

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
    // The incident as it stands; false (the record zeroed) when it cannot be read.
    bool LoadAt(int32_t entry, int16_t incident);
    // An incident with bit 15 set appends; any other is overwritten (one past the last appends, one further is
    // refused). The incident used, -1 on failure.
    int SaveAt(int32_t entry, int16_t incident) const;
};
#pragma pack(pop)
static_assert(sizeof(NoteCodeRec) == 10);

bool HasNoteCodes(int32_t entry);
bool NoteHasCode(int32_t entry, int16_t note);
void DeleteNoteCodes(int32_t entry);
bool DeleteNoteCodeOfNote(int32_t entry, int16_t note);
// Only an incident that can be read is deleted.
bool DeleteNoteCodeAt(int32_t entry, int16_t incident);
// Advances the index; false, with the index -1, past the entry's last note code.
bool NextNoteCodeIndex(int32_t entry, int& index);

// A note code's place: entry 0 starts a walk.
struct NoteCodeKey {
    int32_t entry = 0;
    int16_t incident = 0;
};
// The next note code of the document in key order (entry, then incident).
bool NextNoteCode(NoteCodeKey& key);

// The note codes of one entry taken to another, added after its own or in their place.
bool CopyNoteCodesAppend(int32_t from, int32_t to);
bool CopyNoteCodesReplace(int32_t from, int32_t to);
bool MoveNoteCodesAppend(int32_t from, int32_t to);
bool MoveNoteCodesReplace(int32_t from, int32_t to);

// The percussion details of older documents (Details OldPercussionLayoutKeys and TagDN, 10 bytes each), which the
// conversion of old percussion maps reads and then deletes.
bool LoadLegacyPercDetail(uint16_t cmper1, uint16_t cmper2, void* buffer, int16_t* count = nullptr);
bool NextLegacyPercDetail(eDetailKey& key);
bool PreviousLegacyPercDetail(eDetailKey& key);
void DeleteAllLegacyPercDetails1038();
void DeleteAllLegacyPercDetails1039();

// The MIDI keys 0-127 whose bits are set in a key set of eight 16-bit words, appended in increasing order; whether
// there was any.
bool ListKeysInKeySet(const uint16_t (&words)[8], std::vector<uint8_t>& keys);
