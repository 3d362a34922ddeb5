#pragma once
// Entry-attached smart shapes copied with the music they hang on: while the log is open, each copied end of a
// shape waits in the log for its other end; a shape is made again once both ends were copied.

#include "Mensor/Edit/Entr/TGraf.h"

#include <cstdint>

// Opens the log (calls nest); the outermost end makes the shapes both of whose ends were copied and forgets the
// rest.
void BeginSmartShapeLog();
void EndSmartShapeLog();
// Which kinds the open log copies: slurs, and the other shapes; both again once the outermost log ends.
void SetSmartShapeLogKinds(bool slurs, bool others);

// The shapes hanging on the source entry, copied to the destination entry of the graph (its earlier shapes go
// first unless merging).
void CopyEntrySmartShapes(int16_t srcStaff, int16_t srcMeasure, const TENTRY& source, TENTRY& destination, TGRAF& graph,
                          int16_t dstStaff, int16_t dstMeasure, bool merge);
// The entry's shapes leave it: its marks go and the entries of their other ends in the graph lose their bit.
void DetachEntrySmartShapes(TENTRY& entry, TGRAF& graph);
