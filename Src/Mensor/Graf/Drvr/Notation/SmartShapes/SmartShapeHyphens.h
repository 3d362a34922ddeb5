#pragma once
// The hyphens of a lyric-hyphen piece: the space between the piece's ends filled with hyphens of the start
// syllable's font, as the lyric line spaces them.

class SmartShape;
struct SmartShapeSegmentPoints;

// Nothing when not visible. A first or middle piece runs on to the system's end; a last or middle piece begins at
// the system's start.
void DrawHyphens(const SmartShape& shape, int segmentKind, const SmartShapeSegmentPoints& points, const float scale[2],
                 bool visible);
