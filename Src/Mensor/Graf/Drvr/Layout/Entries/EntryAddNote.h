#pragma once
// One note added to an entry of a frame graph, the one operation that Simple Entry, the rebuilding of measures and the
// hit-list code share: a rest becomes a note entry, a pitch the entry already has and a thirteenth note are refused,
// and the notes stay in pitch order. It reads tone codes in a key, so it lives with the layout beside the entry.

#include "Mensor/Edit/Entr/TGraf.h"

#include <cstdint>

struct NotePitchContext;

// The note of the displacement and alteration (through the percussion map in percussion-map mode, naming the note
// type placed there through cachedType) added to the entry; its index after ordering into noteIndex. False when the
// entry has the pitch (in percussion-map mode with a note type: a note of that type) or twelve notes already.
bool AddNote(TENTRY& entry, int displacement, int alteration, const NotePitchContext& context, uint16_t* cachedType,
             int16_t* noteIndex);
