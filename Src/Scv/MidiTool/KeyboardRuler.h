#pragma once
// The piano keyboard of the MIDI window's note ruler: seven white keys an octave in 24 pixels (3 or 4 each, so that a
// semitone keeps its 2 pixels), drawn as the separators between them.

#include "Scv/MidiTool/MidiWindowItems.h"

// The keys of the rectangle from y (the lower edge of middle C) up and then down, each separator across the
// rectangle and up its right edge by the key's height, doubled over two thirds of the width where a black key lies
// between the two white keys. Nothing when the rectangle lies outside the clip.
void DrawKeyboardRuler(MidiGraphMarks& marks, const RECT& clip, const RECT& keys, int32_t y);
