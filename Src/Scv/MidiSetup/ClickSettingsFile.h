#pragma once
// The metronome click and count-off kept in the settings file, read and written with the program options: what one
// run set, the next finds.

// The settings of the file into the click, and the click's into the file (section "MIDI", keys "Click0", ...).
void LoadClickSettingsFromFile();
void SaveClickSettingsToFile();
