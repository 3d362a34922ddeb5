// Writes the MIDI pieces of the tests into a folder, one NAME.mid each: the road scripts open them and the
// comparison script (tools/compare-midi-pages) prints them.
#include "MidiPieces.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const midi_pieces::Piece& piece : midi_pieces::AllPieces()) {
        const std::string path = std::string(argv[1]) + "/" + piece.name + ".mid";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(piece.bytes.data()), static_cast<std::streamsize>(piece.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
