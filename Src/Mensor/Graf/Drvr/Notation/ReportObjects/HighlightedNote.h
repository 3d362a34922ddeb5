#pragma once
// The highlighted notes: one entry of the document and a mask of its notes (bit n: note n) that the drawing shows
// in the highlight colour, as playback and the note tools set them.

#include <cstdint>

class TENTRY;

// The display colour of highlighted notes and their accidentals.
inline constexpr int32_t kHighlightColor = 18;

void SetHighlightedNotes(int32_t entry, uint16_t noteMask);
// Whether note n of the entry is highlighted (0 <= n < its note count).
bool IsNoteHighlighted(const TENTRY& entry, int n);
