#pragma once
// Writing a region of the score into a clip file: the clip header, the first clef of each staff and, measure by
// measure, the measure's duration and record (with the composite meters and barline shapes it names), expressions and
// chord symbols, each staff's frame holder and the entries of each layer with their details (and the articulation
// definitions they use), all within the region's edges; then the smart shapes whose both ends lie in it and
// the lyric texts the entries use.

#include "Mensor/File/ScoreFiles/LibraryPackets.h"
#include "Mensor/File/Stores/SelectionRegion.h"

// The packets of the region (a first or last measure cut at its edges), from the clip header to the closing null
// packet, written at the file's position. 0 or the first write error; a region without measures or slots writes
// nothing.
int WriteClipMusic(LIBFILE& file, const SCVREGION& region);
