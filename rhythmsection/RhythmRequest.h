#pragma once
// The request a caller hands to the generator, byte for byte as it lies in the caller's memory, and the output
// settings the request gives the MIDI file writer.

#include "rhythmsection/RhythmConstants.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace rhythm {

#pragma pack(push, 1)
struct TRhySectionRequest {
    uint8_t Reserved[4];
    uint16_t Tempo;
    int16_t Resolution;
    int16_t KeySig;
    int16_t KeyMode;
    int16_t Style;
    int16_t PianoMode;
    int16_t BassMode;
    int16_t DrumMode;
    uint16_t MeasureCount;
    int16_t PianoVolume;
    int16_t BassVolume;
    int16_t DrumVolume;
    char Reserved2[260];
    char Reserved3[260];
    char LibraryFolder[kRequestFolderBytes];
    char OutputName[kRequestNameBytes];
    char Chords[kMaxMeasures][kChordTextBytes];
};
#pragma pack(pop)
static_assert(sizeof(TRhySectionRequest) == 4136);
static_assert(offsetof(TRhySectionRequest, LibraryFolder) == 548);
static_assert(offsetof(TRhySectionRequest, OutputName) == 808);
static_assert(offsetof(TRhySectionRequest, Chords) == 1064);

struct TMidiOutSettings {
    uint16_t Tempo = 0;
    int16_t Resolution = 0;
    int16_t KeySig = 0;
    uint16_t KeyMode = 0;
    uint16_t PianoOn = 0;
    uint16_t BassOn = 0;
    uint16_t DrumsOn = 0;
    int16_t PianoVolume = 0;
    int16_t BassVolume = 0;
    int16_t DrumVolume = 0;
    std::string OutputPath;
};

TMidiOutSettings& MidiOutSettings();

} // namespace rhythm
