#pragma once
// The piano keyboard of the MIDI window's note ruler: seven white keys an octave in 24 pixels (3 or 4 each, so that a
// semitone keeps its 2 pixels), drawn as the separators between them.

#include "Scv/MidiTool/MidiWindowItems.h"

// The keys of the rectangle from y (the lower edge of middle C) up and then down, each separator across the
// rectangle and up its right edge by the key's height, doubled over two thirds of the width where a black key lies
// between the two white keys. Nothing when the rectangle lies outside the clip.
void DrawKeyboardRuler(MidiGraphMarks& marks, const RECT& clip, const RECT& keys, int32_t y);

// A small keyboard icon centred in the rectangle: an outline of eight points (a frame with cut corners) round a box
// of the keys. Nothing when the rectangle lies outside the clip.
void DrawKeyboardSymbol(MidiGraphMarks& marks, const RECT& clip, const RECT& rect);
// The rubber line of a drag: from the rectangle's centre a quarter step to the right, dotted so that it stands apart
// from what lies under it.
void DrawRubberLine(MidiGraphMarks& marks, int32_t step, const RECT& rect);
// What is left of a wait until end: 0 once now has reached it; an end of 0x7FFFFFFF waits for ever and is answered
// whole.
int32_t RemainingTime(int32_t end, int32_t now);
