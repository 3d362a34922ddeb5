#pragma once
// The instrument being played, as the INSTRUMENTTYPE parameter builds it from the instrument-type table, and
// that table: 146 rows of nineteen words with a parallel table of eighteen words per row.

#include <array>
#include <cstdint>

struct PitchRecInstrument {
    char name[16] = "Instrument";
    int32_t typeId = 0;
    int32_t baseTypeId = 0;
    int32_t instrumentClass = -1;
    int32_t word3 = 0;
    int32_t word4 = 0;
    int32_t word16 = 0;
    int32_t word5 = 0;
    // Five pairs of lowest and highest MIDI note; the first gives the analyzers' frequency limits.
    int32_t noteRanges[10] = {};
    int32_t word17 = 0;
    int32_t word18 = 0;
    // Six parameters of three values each.
    int32_t parameters[18] = {};
    int32_t extra = 0;
    int32_t zero = 0;

    int32_t LowestNote() const { return noteRanges[0]; }
    int32_t HighestNote() const { return noteRanges[1]; }
};

enum PitchRecInstrumentClass : int32_t {
    kInstrumentUnpitched = -1,
    kInstrumentMelodic = 0,
    kInstrumentVoice = 1,
    kInstrumentVoice2 = 2,
    kInstrumentStrings = 3,
    kInstrumentMallets = 4,
    kInstrumentPercussion = 5,
    kInstrumentClass6 = 6,
    kInstrumentClapping = 7,
};

constexpr int kInstrumentRowWords = 19;
constexpr int kInstrumentParameterWords = 18;
constexpr int kInstrumentRows = 146;

using InstrumentTypeRow = std::array<int32_t, kInstrumentRowWords>;
using InstrumentParameterRow = std::array<int32_t, kInstrumentParameterWords>;

const std::array<InstrumentTypeRow, kInstrumentRows>& InstrumentTypeTable();
const std::array<InstrumentParameterRow, kInstrumentRows>& InstrumentParameterTable();

// The record of the first row whose type id matches; false (record untouched) on a miss.
bool BuildPitchRecInstrument(int32_t typeId, PitchRecInstrument& out);
