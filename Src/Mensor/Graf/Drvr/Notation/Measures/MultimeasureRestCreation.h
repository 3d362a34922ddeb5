#pragma once
// Multimeasure rests made over a range of measures: runs of measures in which no staff has music become one rest
// each, broken where a repeat, a text repeat, an ending, a measure number that breaks rests, or a key or time
// change asks for a measure of its own.

#include <cstdint>

// Whether the staff shows music in the measure, its shown layers laid out as drawn: a layer of several entries when
// one of them shows; a layer of one entry always, except a whole rest when wholeRest is set (which then tells
// whether one was seen).
bool StaffMeasureHasMusic(int16_t staff, int16_t measure, bool* wholeRest);
// Whether a run may go on from measure `measure` into measure + 1.
bool MultimeasureRestContinues(int16_t measure, uint16_t list);
// The rests of first..last made again for the staves of the score (mode 0) or of the page view's second list (mode
// 1, as the page draw options ask); whether any rest was deleted or made.
bool CreateMultimeasureRests(int mode, int16_t first, int16_t last);
// The rests that overlap first..last made again over the measures they covered; in the page view's second list
// (mode 1) a range without rests is widened over the empty measures around it and rests are made there. With update,
// the layout follows from the page of the range's first measure, which goes to page. 0 when nothing was deleted
// (mode 0), else 1.
int RebuildMultimeasureRests(int mode, int16_t first, int16_t last, bool update, int16_t* page);
