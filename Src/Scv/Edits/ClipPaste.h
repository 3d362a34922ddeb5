#pragma once
// Placing a clip read whole into the document: its measures over (paste) or in front of (insert) the destination's,
// its staves from the destination's slot on, entries under new numbers with their details, clefs, expressions,
// chord symbols, smart shapes and lyric texts with their numbers mapped.

#include "Mensor/File/ScoreFiles/ClipContents.h"
#include "Mensor/File/Stores/SelectionRegion.h"

// Pastes (paste, else inserts) the clip at the destination's start measure and slot; the destination becomes the
// region the clip now fills. False when nothing could be placed (no staff at the slot, no measures in the clip).
bool PlaceClip(const ClipContents& clip, SCVREGION& destination, bool paste);
