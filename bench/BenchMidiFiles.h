#pragma once
// The Standard MIDI Files that the rendering benchmark plays: a piano piece, a chamber piece and a dense
// orchestral file of 24 tracks, all General MIDI, made here deterministically.

#include <cstdint>
#include <string>
#include <vector>

struct BenchMidiFile {
    std::string name;           // file name without folder
    std::vector<uint8_t> bytes; // the whole file
    double seconds;             // the music's length
};

std::vector<BenchMidiFile> MakeBenchMidiFiles();
// Writes every file into the folder; false when one cannot be written.
bool WriteBenchMidiFiles(const std::string& folder);
