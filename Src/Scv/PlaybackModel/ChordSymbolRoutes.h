#pragma once
// Chord symbols play on a route of their own, a keyboard's sound on a channel that no staff plays on, so that a
// staff's instrument (a flute) does not play their chords and their notes do not cut its own. One route serves the
// chord symbols of every staff.

#include <cstdint>

// The staff's chord symbols take that route when they play on its notes' route; whether its play record changed
// (false too when no channel is left, and the symbols stay on the staff's route).
bool GiveChordSymbolsTheirOwnRoute(int16_t staff);
// The same for every staff of the score that holds chord symbols; the number of staves changed.
int GiveEveryStaffsChordSymbolsTheirOwnRoute();
