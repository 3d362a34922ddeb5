#pragma once
// Rendering a Standard MIDI File to a WAV or MP3 file chosen in a save dialog, through a private synthesizer
// that has no audio device, with a progress window whose Cancel stops the work.

#include <cstdint>

struct SONAREL_RENDERSOURCE;

struct SaveAsWaveOutcome {
    int32_t result;       // a SONAREL_ result code
    bool dialogCancelled; // the 0 came from the save dialog, not from the progress window
};

// The source, when given, plays the tracks it claims and adds its sound to each block.
SaveAsWaveOutcome SaveMidiFileAsAudio(const char* midiFilePath, const char* defaultFile, const char* sndFontPath,
                                      int32_t sampleRate, const SONAREL_RENDERSOURCE* source = nullptr);
