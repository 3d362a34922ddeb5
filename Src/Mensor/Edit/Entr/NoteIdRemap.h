#pragma once
// Details that name one note of an entry by its note id follow the note when the entry's notes are renumbered or a
// note is duplicated: the remap table of old and new ids, the renumbering of an entry's details and the copy of
// every detail of one note to another id.

#include <cstdint>

class NoteIdRemap {
public:
    static constexpr int kSlots = 12;
    void Clear();
    // Slots outside 0-11 are ignored.
    void Set(int slot, int16_t oldId, int16_t newId);
    // The new id of the first slot whose old id is oldId (non-zero) and whose new id is set; 0 when none.
    int16_t Get(int16_t oldId) const;

    int16_t oldIds[kSlots] = {};
    int16_t newIds[kSlots] = {};
};

// The incidents of one note's group under a note-attached detail tag (the note id is the group's first word).
int NoteDetailGroupIncis(int16_t tag);
// Renumbers the note ids of the entry's details of one tag, group by group; each group is rewritten at most once.
void RemapNoteDetails(const NoteIdRemap& remap, int16_t tag, int32_t entry);
// The tie alterations of both ends.
void RemapTieAlterations(const NoteIdRemap& remap, int32_t entry);
// Every note-attached detail of the entry, and the smart shapes attached to its notes (through layout).
void RemapNoteIdsOfEntry(const NoteIdRemap& remap, int32_t entry);
// Every per-note detail of note oldId gets a copy under newId (over newId's own record, or appended).
void CopyNoteDetails(int16_t newId, int32_t entry, int16_t oldId);
