#pragma once
// Fretboard diagrams drawn with a style and an instrument: the grid of strings and frets, the nut, the marks of the
// cells, finger numbers, barres and the fret number; fitted into a rectangle for the dialogs; the inverse mapping
// from a point to a string and a fret; the placeholder of a group with nothing to show. Lengths are hi-res units
// (1/64 MVPU), y upwards.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class Fretboard;
class FretItem;
class FretInst;
class FretStyle;
struct ChordAssign;

// The diagram's top centre at the point (hi-res units of the unzoomed page) moved by the style's handle offsets,
// scaled by the document's fretboard scale and the percentage.
void DrawFretboardDiagram(const Fretboard& diagram, int32_t x64, int32_t y64, const FretStyle& style,
                          const FretInst& instrument, int percent);
// As large as fits into the device rectangle, in the highlight colour when asked.
void DrawFretboardFitted(const Fretboard& diagram, const RECT& rect, const FretStyle& style, const FretInst& instrument,
                         bool highlight);
// The sample diagram of the style dialog at the point, with the default six-string instrument.
void DrawFretboardStylePreview(int32_t x64, int32_t y64, const FretStyle& style);
// Three lines saying the group holds no diagram, fitted into the device rectangle.
void DrawFretboardPlaceholder(const RECT& rect, uint16_t group);

// The chord's diagram of its group item for its root, drawn at the point (hi-res units).
void DrawChordDiagram(FretItem& item, const ChordAssign& chord, int32_t x64, int32_t y64);
