#pragma once
// The three parts' event buffers turned into one Standard MIDI File of format 1: a tempo track, then a track for
// each part that is on (piano, bass, drums), at 480 ticks a quarter note.

#include "rhythmsection/GeneratorState.h"
#include "rhythmsection/RhythmRequest.h"

#include <cstdint>
#include <vector>

namespace rhythm {

// Whether position still lies within the buffer's limit; otherwise the memory message is shown and the generation
// marked failed.
bool CheckCapacity(const EventBuffer& buffer, size_t position);
bool CheckBassCapacity(size_t position);
bool CheckPianoCapacity(size_t position);
bool CheckDrumCapacity(size_t position);
// The end marker of a part, when it still fits the buffer.
void EndPart(EventBuffer& buffer, size_t& position);

// The file's bytes from the buffers and the settings.
std::vector<uint8_t> BuildMidiFile(const TMidiOutSettings& settings);
void WritePartTrack(const EventBuffer& buffer, const TMidiOutSettings& settings, std::vector<uint8_t>& track);
// Writes OutputPath + ".mid" through a new file that then takes the old one's place; false when it cannot.
bool WriteMidiFile(const TMidiOutSettings& settings);

} // namespace rhythm
