#pragma once
// MusicXML scores of the benchmarks' own making: a melody of eighth notes over a bass of quarter notes, in G major
// and 4/4, twelve notes a measure, as a partwise MusicXML file.

#include <cstdint>
#include <filesystem>

// Writes a score of at least the given count of notes; the count written (a whole number of measures), 0 when the
// file could not be written.
int64_t WriteBenchMusicXml(const std::filesystem::path& path, int64_t notes);
