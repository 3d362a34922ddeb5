#pragma once
// Per-note horizontal offsets that spacing writes when it sets the notes of two layers side by side: the offset of
// a note's accidental (kept in its accidental change) and of its augmentation dots (one dot-offset incident per
// note), each marked in the entry's flags so that drawing reads them.

#include <cstdint>

// The dot-offset incident of a note: its id, the first dot's offsets and the space between dots (MVPU).
struct DotOffset {
    int16_t noteId = 0, x = 0, y = 0, spacing = 0, unused = 0;
};
static_assert(sizeof(DotOffset) == 10, "a dot offset is one incident");

// Stores the accidental's horizontal offset (MVPU) of the entry's note and sets the entry's note-detail flag;
// false when the entry is not stored.
bool SetAccidentalOffset(int32_t entry, int16_t noteId, int16_t offset);
// Stores the horizontal offset (MVPU) of the note's dots, appending the note's incident when it has none, and
// sets the entry's dot-offset flag; a new incident keeps the document's space between dots. False when the entry
// is not stored.
bool SetDotOffset(int32_t entry, int16_t noteId, int16_t offset);
// The incident of the note's dot-offset record; -1 when it has none.
int16_t FindDotOffsetIndex(int32_t entry, int noteId);
