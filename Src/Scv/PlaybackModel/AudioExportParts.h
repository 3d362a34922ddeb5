#pragma once
// The parts of an audio export that the virtual-instrument host plays (Scv/VirtualInstrumentHost), registered with
// the export (Scv/Playback) through the maker set here.

#include <cstdint>
#include <memory>

// The part of the exported sound that the virtual instruments play: the routes of the channel slots it takes reach
// it instead of the synthesizer, and its sound is mixed into the file. Times are milliseconds of the rendering.
class AudioExportPart {
public:
    virtual ~AudioExportPart() = default;
    // Bit n: the routes of channels n × 16 to n × 16 + 15.
    virtual uint8_t Slots() const = 0;
    // A channel message (status with its MIDI channel) of a route of the slot.
    virtual void Message(int slot, int32_t timeMs, uint8_t status, uint8_t data1, uint8_t data2) = 0;
    // Adds the sound from startMs up to endMs, frames long.
    virtual void Render(int32_t startMs, int32_t endMs, float* left, float* right, int32_t frames) = 0;
};
// Made for each export by the virtual-instrument host; null when it plays nothing of the current document.
using AudioExportPartMaker = std::unique_ptr<AudioExportPart> (*)();
void SetAudioExportPartMaker(AudioExportPartMaker maker);
// The part for an export: the registered maker's, null without one.
std::unique_ptr<AudioExportPart> MakeAudioExportPart();
