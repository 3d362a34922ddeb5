#pragma once
// Audio export: the whole score, written as a Standard MIDI File to a private temporary file, is rendered by the
// audio library's synthesizer with the configured SoundFont at 44,100 Hz into the WAV or MP3 file that the library
// asks the user for. Every failure is reported; the temporary file never outlives the export.

#include "Scv/PlaybackModel/AudioExportParts.h"

#include <cstdint>

// The audio library's renderer (SONAREL_SaveAsWave): MIDI file, the file whose name and folder the library offers,
// SoundFont (null: its own), sample rate; UTF-8 paths.
using SaveAsWaveFunction = int32_t (*)(const char* midiFilePath, const char* defaultFile, const char* soundFontPath,
                                       int32_t sampleRate);

inline constexpr int32_t kAudioExportSampleRate = 44100;

// Whether the export command runs (a playback run then sends the channel set-up first).
bool IsAudioExportRunning();
// The export command of the main frame.
void ExportAudio();
