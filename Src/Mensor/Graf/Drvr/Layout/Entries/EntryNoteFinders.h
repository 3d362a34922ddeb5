#pragma once
// Finding the notes of a stored entry record by id, tone code, MIDI key or step, the last two on a copy of the
// notes transposed first; each answers the note's index, -1 when the record has no such note (or is a rest).

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/EntryStore.h"

#include <cstdint>

struct NotePitchContext;
class KeySigInfo;

// What a note re-pitched from its tablature position (TENTRY::SetNoteFromTab) is read against: the fretted
// instrument, the capo and an offset in frets, and the key it is spelled in (C major when none).
struct TablatureContext {
    int16_t fretInstrument = 0;
    int capo = 0;
    int offset = 0;
    const KeySigInfo* key = nullptr;
};

int FindNoteIndexById(const ENTRYREC& entry, int id);
// Whether the present notes of the stored entry rise by step, and by alteration on one step (a rest: true).
bool NotesSortedByPitch(const ENTRYREC& entry);
// The string the note of the stored entry is assigned to on a tablature staff; 0 when none.
int LoadNoteString(int32_t entry, int noteId);
// The first note whose effective tone code is the given one.
int FindNoteByToneCode(const ENTRYREC& entry, int16_t toneCode, const NotePitchContext& context, NoteRec* found);
// The interval is diatonic steps, or with chromatic set steps in its low byte and an alteration in its high byte.
int FindNoteByMidiKey(const ENTRYREC& entry, int key, const KeySigInfo& keyContext, int16_t interval, bool chromatic,
                      NoteRec* found);
int FindNoteByStep(const ENTRYREC& entry, int step, const KeySigInfo& keyContext, int16_t interval, bool chromatic,
                   NoteRec* found);
