// Writes the seed inputs of the harnesses into corpus/NAME/seed-*: files made by our own writers (the audio file
// formats, the engine file's token writers) and files built byte by byte from the layouts (MIDI files, SoundFonts,
// chunk files). Run once when a seed changes: fuzz_seeds tests/fuzz/corpus

#include "Mensor/File/ScoreFile.h"
#include "Mensor/File/TransportFile.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ScvString.h"
#include "Tutorio/kvAudioFileFormat.h"
#include "audio/SmfBuilder.h"
#include "audio/SoundFontBuilder.h"
#include "support/ScoreBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

fs::path corpus;

void Seed(const char* harness, const std::string& name, const Bytes& bytes) {
    fs::create_directories(corpus / harness);
    std::ofstream(corpus / harness / ("seed-" + name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void MidiSeeds() {
    SmfBuilder::Track notes;
    notes.Text(0, 3, "Piano")
        .Event(0, {0xC0, 5})
        .Event(0, {0xB0, 7, 100})
        .Event(0, {0x90, 60, 100})
        .Event(96, {62, 90}) // running status
        .Event(1, {60, 0})
        .Event(0, {0x80, 62, 33})
        .Event(0, {0xE0, 0x01, 0x40})
        .Event(0, {0xD0, 9})
        .Event(0, {0xA0, 60, 10})
        .Event(0, {0xF0, 3, 0x7E, 0x7F, 0xF7})
        .End(0);
    Seed("MidiFile", "format0.mid", SmfBuilder::File(0, 96, {notes}));

    SmfBuilder::Track conductor;
    conductor.Tempo(0, 500000).Meta(0, 0x58, {6, 3, 36, 8}).Tempo(480, 250000).Text(0, 1, "marker").End(960);
    SmfBuilder::Track a, b;
    a.Text(0, 9, "Device A").Event(0, {0x90, 60, 100}).Event(480, {0x80, 60, 0}).End();
    b.Text(0, 9, "Device B").Event(0, {0x99, 36, 100}).Event(0x4000, {0x89, 36, 0}).End();
    Seed("MidiFile", "format1.mid", SmfBuilder::File(1, 480, {conductor, a, b}));
}

void SoundFontSeeds() {
    Seed("SoundFontBank", "sine.sf2", SfBuilder::Sine().Build());
    SfBuilder drums = SfBuilder::Sine({SfRange(43, 35, 81), {17, -500}, {8, 3000}}, {{5, 100}});
    drums.presets[0].bank = 128;
    drums.samples[0].type = 0x8001; // a ROM sample
    Seed("SoundFontBank", "drums.sf2", drums.Build());
    SfBuilder two = SfBuilder::Sine();
    two.presets.push_back(two.presets[0]);
    two.presets[1].preset = 1;
    two.presets[1].zones[0].gens.insert(two.presets[1].zones[0].gens.begin(), SfRange(43, 0, 64));
    Seed("SoundFontBank", "two-presets.sf2", two.Build());
}

// A file of the class library written by the format's own writer: a sine of 64 frames.
Bytes AudioFile(kvLib::kvAudioFileFormat& format, int32_t channels, float rate, int32_t word) {
    kvLib::kvFile file("mem://seed");
    file.Create();
    format.Create(file, channels, rate, word);
    kvLib::kvSampleBlock block(64, channels, rate);
    for (int32_t c = 0; c < channels; ++c)
        for (int i = 0; i < 64; ++i)
            block.Channel(c)[i] = float(std::sin(i * 0.2 + c));
    format.WriteFrames(block);
    format.Close();
    Bytes bytes(size_t(file.GetSize()));
    file.SeekAbsolute(0);
    file.Read(bytes.data(), int32_t(bytes.size()));
    file.Close();
    return bytes;
}

void AudioFileSeeds() {
    struct Layout {
        const char* name;
        int32_t channels;
        float rate;
        int32_t word;
    } layouts[] = {{"16bit-stereo", 2, 44100, 0x1002},
                   {"8bit-mono", 1, 8000, 0x0001},
                   {"32bit-float", 2, 48000, 0x1204},
                   {"64bit", 1, 22050, 0x1008}};
    for (const Layout& l : layouts) {
        kvLib::kvAudioFileFormat_WAVE wave;
        Seed("WaveFile", std::string(l.name) + ".wav", AudioFile(wave, l.channels, l.rate, l.word));
        kvLib::kvAudioFileFormat_AIFF aiff;
        Seed("AiffFile", std::string(l.name) + ".aif", AudioFile(aiff, l.channels, l.rate, l.word));
    }
    // The extensible format record (float sub-format), byte by byte.
    Bytes extensible = {'R', 'I', 'F',  'F', 76,   0,    0,  0,    'W',  'A',  'V',  'E',  'f',  'm',  't', ' ',
                        40,  0,   0,    0,   0xFE, 0xFF, 2,  0,    0x44, 0xAC, 0,    0,    0x20, 0x62, 5,   0,
                        8,   0,   32,   0,   22,   0,    32, 0,    3,    0,    0,    0,    3,    0,    0,   0,
                        0,   0,   0x10, 0,   0x80, 0,    0,  0xAA, 0,    0x38, 0x9B, 0x71, 'd',  'a',  't', 'a',
                        8,   0,   0,    0,   0,    0,    0,  0x3F, 0,    0,    0,    0xBF};
    Seed("WaveFile", "extensible-float.wav", extensible);
}

void TokenSeeds(const fs::path& scratch) {
    MENSORFILE file(std::u16string(scratch.u16string()).c_str());
    file.Open(1);
    file.WriteOtherTagHeader(('I' << 8) | 'X', 121, ScvString("ArticDef"), 3, 0, 1, false);
    file.WriteNewline();
    file.WriteQuotedText("a \"quoted\" text with a \\ backslash", 64);
    file.WriteNewline();
    file.WriteDetailTagHeader(0x8000 | 0x1000 | 12, 40, ScvString("Detail"), 1, 2, 0, 0, true);
    file.WriteNewline();
    file.WriteEntryHeader(42);
    file.WriteLine("words\tand  blanks^caret", 2, true);
    file.Close();
    Bytes text = ReadAll(scratch);
    for (uint8_t mode :
         {uint8_t{0x40}, uint8_t{0x41}, uint8_t{0x06}, uint8_t{0x07}}) { // text and word mode, long and short
        Bytes seed{mode};
        seed.insert(seed.end(), text.begin(), text.end());
        Seed("ReadToken", "mode" + std::to_string(mode) + ".txt", seed);
    }
}

void UnicodeSeeds() {
    Seed("Utf8Utf16", "utf8.txt",
         Text("Gr\xC3\xBC\xC3\x9F"
              "e \xE2\x99\xA9 \xF0\x9F\x8E\xB5 ascii"));
    std::u16string units = u"Gr\u00FC\u00DFe \u2669 \U0001F3B5";
    Bytes utf16;
    for (char16_t u : units)
        utf16.push_back(uint8_t(u)), utf16.push_back(uint8_t(u >> 8));
    Seed("Utf8Utf16", "utf16.txt", utf16);
}

// An engine chunk file: a 512-byte header whose length stands at 96 and byte-order flag at 98, then the chunks.
Bytes EngineChunks(bool big) {
    auto put = [&](Bytes& out, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out.push_back(uint8_t(v >> (8 * (big ? n - 1 - i : i))));
    };
    Bytes file(512, 0);
    Bytes length;
    put(length, 512, 2);
    file[96] = length[0];
    file[97] = length[1];
    file[98] = big ? 1 : 0;
    for (auto [id, payload] : std::vector<std::pair<uint16_t, std::string>>{{5, "abcd"}, {11, "xy"}, {7, ""}}) {
        put(file, id, 2);
        put(file, uint32_t(payload.size() + 6), 4);
        file.insert(file.end(), payload.begin(), payload.end());
    }
    put(file, 0xFFFF, 2);
    put(file, 6, 4);
    return file;
}

void ChunkSeeds() {
    Seed("FindChunk", "engine-little.bin", EngineChunks(false));
    Seed("FindChunk", "engine-big.bin", EngineChunks(true));
    kvLib::kvAudioFileFormat_WAVE wave;
    Seed("FindChunk", "riff.wav", AudioFile(wave, 1, 8000, 0x1002));
    kvLib::kvAudioFileFormat_AIFF aiff;
    Seed("FindChunk", "iff.aif", AudioFile(aiff, 1, 8000, 0x0002));
    SmfBuilder::Track t;
    t.Event(0, {0x90, 60, 100}).End(10);
    Seed("FindChunk", "midi.mid", SmfBuilder::File(1, 480, {t, t}));
}

void ResourceTableSeeds() {
    Seed("ResourceTable", "strings.txt",
         Text("# comment\n"
              "4000 \"Open\"\n"
              "0x0FA1 \"a\\tb\\u00E9\\U0001F600\"  # trailing comment\n"
              "4002 \"x\\\"\" \"y\"\n"
              "     \"z\\x41\\n\\r\\\\\\'\"\n"
              "4003 \"Gr\xC3\xBC\xC3\x9F"
              "e\"\r\n"));
    Seed("ResourceTable", "messages.txt",
         Text("# code Name ArgumentKind \"format\"\n"
              "-23 Damaged Path \"The file is damaged.\"\n"
              "-4 EndOfFile Path \"Unexpected end of file %s.\"\n"
              "-5 \"A code without a name.\"\n"));
}

// Score files saved by the engine's own writer: a full score, an empty one, and the empty one as a machine of the
// other byte order writes it (header words and chunk heads reversed; its sections are bare heads).
void ScoreFileSeeds(const fs::path& folder) {
    fs::create_directories(folder);
    auto save = [&](const std::string& name) {
        MENSORFILE file((folder / name).string().c_str());
        file.Open(1);
        SaveScoreFile(file, nullptr);
        file.Close();
        return ReadAll(folder / name);
    };
    CreateDocumentSlot();
    Bytes empty = save("empty.scv");
    Seed("ScoreFile", "empty.scv", empty);
    Bytes big = empty;
    big[98] |= 1;
    std::swap(big[96], big[97]);
    for (int block = 0; block < 3; ++block)
        for (int at : {6, 18, 22})
            std::reverse(big.begin() + 102 + 38 * block + at, big.begin() + 102 + 38 * block + at + 4);
    for (size_t at = 512; at + 6 <= big.size(); at += 6) {
        std::swap(big[at], big[at + 1]);
        std::reverse(big.begin() + static_cast<std::ptrdiff_t>(at + 2),
                     big.begin() + static_cast<std::ptrdiff_t>(at + 6));
    }
    Seed("ScoreFile", "empty-big.scv", big);
    ScoreBuilder::BuildFullScore(folder.string());
    Seed("ScoreFile", "full.scv", save("full.scv"));
    MENSORFILE text((folder / "full.txt").string().c_str());
    text.Open(1);
    WriteTransportFile(text);
    text.Close();
    Seed("ScoreFile", "full.txt", ReadAll(folder / "full.txt"));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds CORPUS_FOLDER\n");
        return 2;
    }
    corpus = argv[1];
    MidiSeeds();
    SoundFontSeeds();
    AudioFileSeeds();
    TokenSeeds(fs::temp_directory_path() / "scv-fuzz-seed-tokens");
    UnicodeSeeds();
    ChunkSeeds();
    ResourceTableSeeds();
    ScoreFileSeeds(fs::temp_directory_path() / "scv-fuzz-seed-scores");
    fs::remove(fs::temp_directory_path() / "scv-fuzz-seed-tokens");
    fs::remove_all(fs::temp_directory_path() / "scv-fuzz-seed-scores");
    return 0;
}
