#pragma once
// The strings the notes of a tablature staff are played on, chosen by the staff's fretted instrument.

#include "Mensor/Edit/Entr/TGraf.h"

#include <cstdint>

class KeySigInfo;
class StaffSpec;

// On a tablature staff, every note of the frame's note entries in [from, to] whose string does not reach it (a
// note without one among them) is given the string FretInst::AssignTabStrings chooses from the open strings up,
// next to the strings of the entry's other notes; the strings that reach stay. True when a string was stored.
bool TabFingering(TGRAF& frame, const StaffSpec& spec, const KeySigInfo& key, int32_t from, int32_t to);
