#pragma once
// The highlights that show what the smart shape being edited is attached to while it is dragged: the entries or
// notes of its ends, and the music between its ends for a measure-attached shape (Alt held at the press). Device
// rectangles of the drawn view; the drags tint them into their feedback.

#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Output/BoundsRecorder.h"

class SmartShapeEditState;

// The rectangles of the entry (or note) the active end is anchored to; false for a middle piece, a shape anchored to
// no entry (neither entry-based nor a word extension without an end syllable) and while the tool is delegated.
bool GetAnchorHighlights(const SmartShapeEditState& state, UpdateRectList& list);
// The rectangles of both anchors of an entry-based shape that lie on the edited piece's system; false otherwise.
bool GetBothAnchorHighlights(const SmartShapeEditState& state, UpdateRectList& list);
// The music from the shape's start to its end on its start staff; false for entry-based and lyric shapes and when
// the start staff-measure is not drawn.
bool GetRangeHighlight(const SmartShapeEditState& state, SCVREGION& region);
// The region's highlight rectangles added to the list.
void DrawRangeHighlight(const SCVREGION& region, UpdateRectList& list);
// The anchors' highlight, else (with range) the music range's, added to the list; whether any was found.
bool CollectShapeHighlights(const SmartShapeEditState& state, bool range, UpdateRectList& list);
