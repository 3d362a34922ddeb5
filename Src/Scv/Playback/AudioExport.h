#pragma once
// Audio export: the whole score, written as a Standard MIDI File to a private temporary file, is rendered by the
// audio library's synthesizer with the configured SoundFont at 44,100 Hz into the WAV or MP3 file that the library
// asks the user for. Every failure is reported; the temporary file never outlives the export.

#include <cstdint>
#include <memory>

// The audio library's renderer (SONAREL_SaveAsWave): MIDI file, the file whose name and folder the library offers,
// SoundFont (null: its own), sample rate; UTF-8 paths.
using SaveAsWaveFunction = int32_t (*)(const char* midiFilePath, const char* defaultFile, const char* soundFontPath,
                                       int32_t sampleRate);

inline constexpr int32_t kAudioExportSampleRate = 44100;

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

// Whether the export command runs (a playback run then sends the channel set-up first).
bool IsAudioExportRunning();
// The export command of the main frame.
void ExportAudio();
