/*
 * Builds the input of the rhythm generator's tests and turns its results into text that can be
 * compared whole. Requests and library folders are prepared on one side; on the other, a MIDI
 * file's bytes or the analysed measures are printed in a fixed layout. ReadBytes feeds files from
 * disk to DumpMidiFile, which also takes bytes straight from the writer. The expected strings in
 * the tests depend on this layout down to spaces and line ends, so a change to the output here
 * affects them too.
 */
#include "RhythmTestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

std::unique_ptr<rhythm::TRhySectionRequest> MakeRequest(const std::vector<std::string>& measures,
                                                        const std::string& folder, const std::string& name) {
    auto r = std::make_unique<rhythm::TRhySectionRequest>();
    // Clears every field not set below. It also supplies the terminating zeros of the texts, since
    // strncpy is given one byte less than each field and adds no zero when it cuts a long text.
    std::memset(r.get(), 0, sizeof *r);
    r->Tempo = 120;
    r->Resolution = 480;
    r->Style = 1;
    // The count is that of the whole list, even when the loop below stops copying chords at
    // kMaxMeasures.
    r->MeasureCount = static_cast<uint16_t>(measures.size());
    r->PianoVolume = r->BassVolume = r->DrumVolume = 100;
    std::strncpy(r->LibraryFolder, folder.c_str(), sizeof r->LibraryFolder - 1);
    std::strncpy(r->OutputName, name.c_str(), sizeof r->OutputName - 1);
    for (size_t i = 0; i < measures.size() && i < rhythm::kMaxMeasures; ++i)
        std::strncpy(r->Chords[i], measures[i].c_str(), rhythm::kChordTextBytes - 1);
    return r;
}

std::string DemoStyleLibrary() {
    return SCV_STYLE_FOLDER "/demo.srl";
}

// The file names are appended directly, so folder must end in a separator. copy_file throws when
// the target exists, so the folder has to be without these two files.
void FillLibraryFolder(const std::string& folder) {
    std::filesystem::copy_file(DemoStyleLibrary(), folder + "default.srl");
    std::filesystem::copy_file(SCV_STYLE_FOLDER "/chordmap.txt", folder + "chordmap.txt");
}

// A file that can't be opened gives an empty vector, which DumpMidiFile reports as "not a MIDI
// file".
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

namespace {

// Reads a big-endian number of up to four bytes: 01 e0 gives 480. The caller must make sure that
// the bytes lie within b.
uint32_t Big(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | b[at + static_cast<size_t>(i)];
    return v;
}

} // namespace

std::string DumpMidiFile(const std::vector<uint8_t>& b, const std::string& folder) {
    std::ostringstream out;
    if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) != 0)
        return "not a MIDI file\n";
    out << "format " << Big(b, 8, 2) << " tracks " << Big(b, 10, 2) << " division " << Big(b, 12, 2) << "\n";
    size_t pos = 14;
    int track = 0;
    while (pos + 8 <= b.size()) {
        const size_t length = Big(b, pos + 4, 4);
        // The length of a track that names the folder depends on the folder: it is shown without one only.
        out << "track " << ++track << " ("
            << std::string(b.begin() + static_cast<long>(pos), b.begin() + static_cast<long>(pos) + 4);
        if (folder.empty())
            out << ", " << length << " bytes";
        out << ")\n";
        size_t i = pos + 8;
        const size_t end = std::min(b.size(), i + length);
        // Delta times and running status start afresh in each track.
        uint32_t tick = 0;
        uint8_t status = 0;
        while (i < end) {
            uint32_t delta = 0;
            while (i < end) {
                const uint8_t byte = b[i++];
                // Variable-length number: seven bits a byte, with the top bit set on all but the
                // last. 83 60 gives 3 x 128 + 96 = 480.
                delta = delta << 7 | (byte & 0x7F);
                if (!(byte & 0x80))
                    break;
            }
            tick += delta;
            if (i >= end)
                break;
            if (b[i] == 0xFF && i + 2 < end) {
                const uint8_t type = b[i + 1];
                const size_t n = b[i + 2];
                std::string data(b.begin() + static_cast<long>(i) + 3, b.begin() + static_cast<long>(i + 3 + n));
                i += 3 + n;
                // Replaces a leading folder, including its final separator, so the dump doesn't
                // depend on where the test ran.
                if (type == 0x03 && !folder.empty() && data.rfind(folder, 0) == 0)
                    data = "<folder>/" + data.substr(folder.size());
                std::ostringstream hex;
                // Going through unsigned char keeps a byte such as fe from being sign-extended to
                // fffffffe.
                if (type != 0x03)
                    for (unsigned char c : data)
                        hex << ' ' << std::hex << static_cast<int>(c);
                out << "  " << tick << " meta " << std::hex << static_cast<int>(type) << std::dec
                    << (type == 0x03 ? " \"" + data + "\"" : hex.str()) << "\n";
                continue;
            }
            // A byte below 0x80 is already data: the event then reuses the previous status.
            if (b[i] & 0x80)
                status = b[i++];
            const int kind = status & 0xF0, channel = status & 0x0F;
            if (kind == 0xC0) {
                out << "  " << tick << " program " << channel << " " << static_cast<int>(b[i++]) << "\n";
                continue;
            }
            // Any kind but 0x90 prints as off, so the dump suits tracks that hold notes and
            // program changes.
            out << "  " << tick << (kind == 0x90 ? " on " : " off ") << channel << " " << static_cast<int>(b[i]) << " "
                << static_cast<int>(b[i + 1]) << "\n";
            i += 2;
        }
        // Moves on by the length the chunk declares, not by where the event loop stopped.
        pos += 8 + length;
    }
    return out.str();
}

std::string DumpMeasures(int count) {
    std::ostringstream out;
    for (int m = 1; m <= count; ++m) {
        const rhythm::TMeasureInfo& info = rhythm::Generator().Measures[static_cast<size_t>(m)];
        out << m << ": kind " << int(info.GroupKind) << " start " << int(info.GroupStart) << " bass " << info.BassSet1
            << " " << info.BassSet2 << " piano " << info.PianoVoicing1 << " " << info.PianoVoicing2 << "\n";
    }
    return out.str();
}
