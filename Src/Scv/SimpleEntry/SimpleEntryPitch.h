#pragma once
// The pitch under the mouse on a staff-measure: the staff line or space under a window point, and the displacement
// it gives in the clef and key (on a tablature staff the string under it and the pitch of a fret on that string).

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class KeySigInfo;
class StaffSpec;
class IMTRACKER;

// Half spaces from the staff's top line up to the window y (negative below the line), rounded to the nearest, at the
// report's scale (100 % without a report). staffTop is the top line's page position (MVPU) unscaled.
int32_t StaffPositionAtWindowY(const IMTRACKER* report, const StaffSpec& spec, int32_t staffTop, int32_t y);

// What the mouse points at besides the displacement.
struct MousePitchPlace {
    // Half spaces above the top line.
    int32_t staffPosition = 0;
    // The string (from 1) on a tablature staff, 0 elsewhere.
    int32_t string = 0;
    // Chromatic steps of the fretted pitch on a tablature staff; 0 elsewhere.
    int32_t alteration = 0;
};

// The displacement under the window y of the staff-measure in the clef and key: on a tablature staff the nearest
// string (limited to the instrument's strings) and the displacement of its open pitch plus fret; a fretted pitch
// above the highest MIDI key gives 0. spec is the staff at the point; staffTop as for StaffPositionAtWindowY.
int32_t PitchFromMousePosition(MousePitchPlace& place, const IMTRACKER* report, const StaffSpec& spec, int32_t staffTop,
                               int32_t y, int16_t clef, int32_t fret, const KeySigInfo& key);
