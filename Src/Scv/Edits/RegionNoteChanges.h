#pragma once
// Note changes over a region (transposition, respelling, stems, rebeaming in one pass over one layer) and key
// changes that re-express or transpose the notes of the measures they affect.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/SelectionRegion.h"

#include <cstdint>

class KeySigInfo;
struct NotePitchContext;

// The note changes of a mass edit, in their record order.
struct NoteChangeOptions {
    bool active = true;
    int16_t steps = 0;    // diatonic steps (0: none)
    int16_t interval = 0; // low byte diatonic steps, high byte chromatic alteration (0: none); negative goes down
    const void* percussionTable = nullptr;
    bool keep = false;
    bool respell = false;
    bool recomputeAccidentals = false;
    bool freeStems = false;
    bool stemsUp = false;
    bool stemsDown = false;
    bool rebeam = false;
    // A beat grouping for rebeaming in place of the measure's time signature when beat is not 0.
    int32_t groupingBeat = 0;
    int16_t groupingBeats = 0;
};

// True when a mirrored staff measure was skipped.
bool ApplyNoteChanges(const SCVREGION& region, const NoteChangeOptions& options, int layer);

// What a key change does to the notes of the measures it affects.
enum KeyChangeMode : int {
    kKeyChangeKeepLines = 1,
    kKeyChangeTranspose = 2,
    kKeyChangeOctaveUp = 3,
    kKeyChangeOctaveDown = 4,
    kKeyChangeRespell = 5,
    kKeyChangeNone = 6,
};
// The staves (every staff of the score's list, or the one staff) whose key changes from oldKey to newKey at the
// measure.
void ApplyKeyChange(int mode, int16_t measure, uint16_t oldKey, uint16_t newKey, bool allStaves, int16_t staff);
void TransposeForKeyChange(int16_t staff, uint16_t oldKey, uint16_t newKey, int mode, int16_t measure);

// The notes of the graph's note entries spelled again in the key to from their sounding pitch in the key from.
void RespellNotesInKey(TGRAF& graph, const KeySigInfo& from, const KeySigInfo& to);

// Every note's tone code from its displacement plus (minus) the key's offsets, its alteration kept.
void AddKeyOffsets(TENTRY* entries, int count, const KeySigInfo& key);
void SubtractKeyOffsets(TENTRY* entries, int count, const KeySigInfo& key);
void SubtractKeyOffsetsFromNote(NoteRec& note, const NotePitchContext& context);
