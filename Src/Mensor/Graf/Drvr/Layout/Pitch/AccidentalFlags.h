#pragma once
// Which notes of a frame show an accidental, and the marks of notes set beside their neighbours.

#include "Mensor/Edit/Entr/TGraf.h"

struct NotePitchContext;

// A note tied from the one before shows no accidental.
inline constexpr uint32_t kNoteAccidentalSuppressed = NoteFlag::TiedPrevious;
// Altered steps one frame tracks.
inline constexpr int kAccidentalStepSlots = 128;

// Bits 26 and 27 of a note array sorted by pitch: runs of notes each on the step of the one before or one above.
void MarkAdjacentStepNotes(NoteRec* notes, int count, const NotePitchContext& context);
