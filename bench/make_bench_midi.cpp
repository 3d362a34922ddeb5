// Writes the benchmark's MIDI files into a folder (the current one by default).
#include "BenchMidiFiles.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : ".";
    if (!WriteBenchMidiFiles(folder)) {
        std::fprintf(stderr, "cannot write the MIDI files into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
