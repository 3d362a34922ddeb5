#pragma once
// The strings the notes of a tablature staff are played on, chosen by the staff's fretted instrument: the string
// with the smallest fret at or above a lowest fret.

#include "Mensor/Edit/Entr/TGraf.h"

#include <cstdint>

class FretInst;
class KeySigInfo;
class StaffSpec;

// The string a note of the key goes on: the one with the smallest fret at or above the lowest fret, else the
// highest string that reaches it; 0 when none does.
int StringForFret(const FretInst& instrument, int midiKey, int lowestFret);

// On a tablature staff, every note of the frame's note entries in [from, to] whose string does not reach it (a
// note without one among them) is given the string StringForFret finds from the open strings up; the strings that
// reach their notes stay. True when a string was stored.
bool TabFingering(TGRAF& frame, const StaffSpec& spec, const KeySigInfo& key, int32_t from, int32_t to);
