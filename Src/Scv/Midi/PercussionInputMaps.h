#pragma once
// The percussion MIDI map of each MIDI input port: which note type an incoming key of that port stands for. Kept
// in memory while the program runs and stored in the MIDI driver's settings file (section "MMEDRVR", keys
// "InPMMPathN" with the map document's path relative to the percussion map folder and "InPMMNameN" with the map's
// name, N = port + 1).

#include <cstdint>

inline constexpr int kPercInputPorts = 8;
// A port value: a library map index, the form never written (the file keeps its keys), or no map.
inline constexpr int32_t kPercInputMapUnstored = -1;
inline constexpr int32_t kPercInputMapNone = -2;

// Other ports read as kPercInputMapNone and are not set.
int32_t GetInputPercMap(int port);
void SetInputPercMap(int port, int32_t value);

// Each port whose stored path and name name a loaded map takes that map; the others keep their value.
void ReadInputPercMaps();
// Writes the ports whose value can be stored: no map, or a map whose document lies in the percussion map folder.
void WriteInputPercMaps();
// The echo's percussion tables from the port values and the program's maps.
void RebuildEchoPercussionMaps();
