#pragma once
// The Standard MIDI Files that the rendering benchmark plays: a piano piece, a chamber piece and a dense
// orchestral file of 24 tracks; a piano and a flute melody of single notes, for pitch recognition; a two-minute
// click track under a controller change in every millisecond. All General MIDI, made here deterministically.

#include <cstdint>
#include <string>
#include <vector>

// A note, or a click, of the file: its MIDI time and key.
struct BenchMidiNote {
    int32_t onsetMs;
    int key;
};

struct BenchMidiFile {
    std::string name;                 // file name without folder
    std::vector<uint8_t> bytes;       // the whole file
    double seconds;                   // the music's length
    std::vector<BenchMidiNote> notes; // of the melodies and the click track: every note, in order
};

// The piano, chamber and orchestral pieces, the melodies and the click track, in this order.
std::vector<BenchMidiFile> MakeBenchMidiFiles();
// Writes every file into the folder; false when one cannot be written.
bool WriteBenchMidiFiles(const std::string& folder);
