#pragma once
// The percussion MIDI maps of the MIDI input ports: which note type an incoming key of a port stands for. Kept
// in memory while the program runs and stored in the MIDI driver's settings file (section "MMEDRVR", keys
// "InPMMPathN" with the map document's path relative to the percussion map folder and "InPMMNameN" with the map's
// name, N = port + 1).

#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"

// Each port whose stored path and name name a loaded map takes that map; the others keep their value.
void ReadInputPercMaps();
// Writes the ports whose value can be stored: no map, or a map whose document lies in the percussion map folder.
void WriteInputPercMaps();
// The echo's percussion tables from the port values and the program's maps.
void RebuildEchoPercussionMaps();
