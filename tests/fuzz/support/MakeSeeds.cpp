// Writes the seed inputs of the harnesses into corpus/NAME/seed-*: files made by our own writers (the audio file
// formats, the engine file's token writers) and files built byte by byte from the layouts (MIDI files, SoundFonts,
// chunk files). Run once when a seed changes: fuzz_seeds tests/fuzz/corpus

#include "FuzzDocuments.h"
#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/ScoreFiles/TransportFile.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DetailTransfer.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherBlocks.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ScvString.h"
#include "Tutorio/kvAudioFileFormat.h"
#include "audio/SmfBuilder.h"
#include "audio/SoundFontBuilder.h"
#include "support/Mensor/File/OlderFiles.h"
#include "support/Mensor/ScoreBuilder.h"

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

// Set by main before the first seed is written; Seed puts its files below it.
fs::path corpus;

// Writes one input, replacing a seed of the same name. The "seed-" prefix carries a rule: the
// replayer fails when a harness refuses such a file, so the bytes given here must be ones that the
// reader accepts.
void Seed(const char* harness, const std::string& name, const Bytes& bytes) {
    fs::create_directories(corpus / harness);
    std::ofstream(corpus / harness / ("seed-" + name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// One byte for each char, zeros and bytes above 0x7F included, so it also carries binary strings
// such as the block files and imploded streams below.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void MidiSeeds() {
    SmfBuilder::Track notes;
    // The first argument is the delta time in ticks, counted from the event before. The 0x90
    // status also holds for the two events after it, which leave it out: note 62 starts 96 ticks
    // after note 60, and one tick later velocity 0 ends note 60. The pitch bend 0x01, 0x40 is 0x40
    // * 128 + 1 = 8193, one above the middle.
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
    // The time signature 6, 3 is 6 over 2^3, so 6/8. At 500000 microseconds a quarter note, the
    // first 480 ticks take half a second; the second tempo is twice as fast, so the last 960 ticks
    // take half a second too.
    conductor.Tempo(0, 500000).Meta(0, 0x58, {6, 3, 36, 8}).Tempo(480, 250000).Text(0, 1, "marker").End(960);
    SmfBuilder::Track a, b;
    // Meta type 9 names a track's device. In b, status 0x99 is a note on channel 10, the
    // percussion channel, and the delta 0x4000 = 16384 is the smallest that needs three bytes as a
    // variable-length number: 0x81 0x80 0x00.
    a.Text(0, 9, "Device A").Event(0, {0x90, 60, 100}).Event(480, {0x80, 60, 0}).End();
    b.Text(0, 9, "Device B").Event(0, {0x99, 36, 100}).Event(0x4000, {0x89, 36, 0}).End();
    Seed("MidiFile", "format1.mid", SmfBuilder::File(1, 480, {conductor, a, b}));
}

void SoundFontSeeds() {
    Seed("SoundFontBank", "sine.sf2", SfBuilder::Sine().Build());
    // Generator 43 is the key range, here keys 35 to 81. Pan -500 is fully left, and a filter
    // cutoff of 3000 cents is 8.176 Hz * 2^2.5, about 46 Hz. Bank 128, set below, is the
    // percussion bank.
    SfBuilder drums = SfBuilder::Sine({SfRange(43, 35, 81), {17, -500}, {8, 3000}}, {{5, 100}});
    drums.presets[0].bank = 128;
    drums.samples[0].type = 0x8001; // a ROM sample
    Seed("SoundFontBank", "drums.sf2", drums.Build());
    SfBuilder two = SfBuilder::Sine();
    two.presets.push_back(two.presets[0]);
    two.presets[1].preset = 1;
    // The copied preset gets a number of its own and answers to keys 0 to 64. The range goes in
    // front of the zone's other generators, because the SoundFont format takes a key range only as
    // the first of its zone.
    two.presets[1].zones[0].gens.insert(two.presets[1].zones[0].gens.begin(), SfRange(43, 0, 64));
    Seed("SoundFontBank", "two-presets.sf2", two.Build());
}

// A file of the class library written by the format's own writer: a sine of 64 frames.
Bytes AudioFile(kvLib::kvAudioFileFormat& format, int32_t channels, float rate, int32_t word) {
    kvLib::kvFile file("mem://seed");
    file.Create();
    format.Create(file, channels, rate, word);
    kvLib::kvAudioBuffer block(64, channels, rate);
    // Each channel runs one radian ahead of the one before, so swapped channels would differ. The
    // step of 0.2 gives a period of about 31 frames, so the block holds two.
    for (int32_t c = 0; c < channels; ++c)
        for (int i = 0; i < 64; ++i)
            block.Channel(c)[i] = float(std::sin(i * 0.2 + c));
    format.WriteFrames(block);
    // Ends the format's writing before the size is taken, so that whatever it writes on closing is
    // counted. `file` is still open after it and is read back from the start.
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
        // A new format object for each file. The one table serves both containers, so four layouts
        // make eight seeds.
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
    // The format tag 0xFFFE sends a reader on to the sub-format record for the sample type. The
    // fields agree with each other: 2 channels of 4 bytes make a frame of 8, and 44100 * 8 =
    // 352800 = 0x56220 bytes a second. The data is one frame, 0.5 on the left and -0.5 on the
    // right.
    Seed("WaveFile", "extensible-float.wav", extensible);
}

void TokenSeeds(const fs::path& scratch) {
    MENSORFILE file(std::u16string(scratch.u16string()).c_str());
    file.Open(1);
    file.WriteOtherTagHeader(('I' << 8) | 'X', 121, ScvString("ArticDef"), 3, 0, 1, false);
    file.WriteNewline();
    // Both characters that need care inside a quoted text, the quote and the backslash, go through
    // the writer here, so the seed holds them in the form the writer gives them.
    file.WriteQuotedText("a \"quoted\" text with a \\ backslash", 64);
    file.WriteNewline();
    file.WriteDetailTagHeader(0x8000 | 0x1000 | 12, 40, ScvString("Detail"), 1, 2, 0, 0, true);
    file.WriteNewline();
    file.WriteEntryHeader(42);
    file.WriteLine("words\tand  blanks^caret", 2, true);
    // Closed before ReadAll opens the same path, so that the bytes read are all that was written.
    file.Close();
    Bytes text = ReadAll(scratch);
    for (uint8_t mode :
         {uint8_t{0x40}, uint8_t{0x41}, uint8_t{0x06}, uint8_t{0x07}}) { // text and word mode, long and short
        // Braces make a vector of one byte, the mode; parentheses would make one of `mode` zero
        // bytes. The same written tokens follow in each seed. The names show the mode in decimal:
        // 0x40 gives mode64.txt.
        Bytes seed{mode};
        seed.insert(seed.end(), text.begin(), text.end());
        Seed("ReadToken", "mode" + std::to_string(mode) + ".txt", seed);
    }
}

void UnicodeSeeds() {
    // The literal is cut before the "e" because a \x escape takes every hex digit that follows:
    // "\x9Fe" would be one escape, not a byte and a letter.
    Seed("Utf8Utf16", "utf8.txt",
         Text("Gr\xC3\xBC\xC3\x9F"
              "e \xE2\x99\xA9 \xF0\x9F\x8E\xB5 ascii"));
    std::u16string units = u"Gr\u00FC\u00DFe \u2669 \U0001F3B5";
    Bytes utf16;
    // Low byte first, with no byte-order mark. The note sign U+1F3B5 lies beyond 16 bits and is
    // two units, 0xD83C and 0xDFB5, so the ten units of the text make 20 bytes.
    for (char16_t u : units)
        utf16.push_back(uint8_t(u)), utf16.push_back(uint8_t(u >> 8));
    Seed("Utf8Utf16", "utf16.txt", utf16);
}

// An engine chunk file: a 512-byte header whose length stands at 96 and byte-order flag at 98, then the chunks.
Bytes EngineChunks(bool big) {
    // Appends the low n bytes of v in the chosen order. 512 in two bytes is 00 02 when little and
    // 02 00 when big.
    auto put = [&](Bytes& out, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out.push_back(uint8_t(v >> (8 * (big ? n - 1 - i : i))));
    };
    Bytes file(512, 0);
    Bytes length;
    put(length, 512, 2);
    file[96] = length[0];
    file[97] = length[1];
    // A single byte reads the same in either order, so a reader can learn the order here before it
    // decodes the length at 96.
    file[98] = big ? 1 : 0;
    for (auto [id, payload] : std::vector<std::pair<uint16_t, std::string>>{{5, "abcd"}, {11, "xy"}, {7, ""}}) {
        put(file, id, 2);
        // The length counts the chunk's own head of 6 bytes, 2 of id and 4 of length: "abcd" gives
        // 10, and the empty chunk 7 gives 6. A length below 6 would not even cover the head.
        put(file, uint32_t(payload.size() + 6), 4);
        file.insert(file.end(), payload.begin(), payload.end());
    }
    // The last chunk has the id 0xFFFF and no payload. The whole file is 512 + 10 + 8 + 6 + 6 =
    // 542 bytes.
    put(file, 0xFFFF, 2);
    put(file, 6, 4);
    return file;
}

void ChunkSeeds() {
    Seed("FindChunk", "engine-little.bin", EngineChunks(false));
    Seed("FindChunk", "engine-big.bin", EngineChunks(true));
    // The other containers have four-letter ids in front of 32-bit lengths, little-endian in RIFF
    // and big-endian in AIFF and MIDI files. The MIDI file holds the same track twice, so one id
    // occurs more than once.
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
    // The first two lines have a code, a name, an argument kind and a text; the last has just a
    // code and a text.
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
    // The other bits of the byte stay as they were saved. The two-byte header length at 96 then
    // has to be swapped as well, or it would be read in the wrong order.
    big[98] |= 1;
    std::swap(big[96], big[97]);
    // Three blocks of 38 bytes start at offset 102, each with 4-byte fields at 6, 18 and 22. For
    // block 1 these stand at 146, 158 and 162.
    for (int block = 0; block < 3; ++block)
        for (int at : {6, 18, 22})
            std::reverse(big.begin() + 102 + 38 * block + at, big.begin() + 102 + 38 * block + at + 4);
    // Steps from head to head by a fixed 6 bytes, which holds just as long as no chunk has a
    // payload. Once an empty score saved one, its bytes would be swapped as if they were heads,
    // and the step would have to follow the lengths.
    for (size_t at = 512; at + 6 <= big.size(); at += 6) {
        std::swap(big[at], big[at + 1]);
        std::reverse(big.begin() + static_cast<std::ptrdiff_t>(at + 2),
                     big.begin() + static_cast<std::ptrdiff_t>(at + 6));
    }
    Seed("ScoreFile", "empty-big.scv", big);
    ScoreBuilder::BuildFullScore(folder.string());
    Seed("ScoreFile", "full.scv", save("full.scv"));
    // The same score in the text form goes to the same harness as the binary one.
    MENSORFILE text((folder / "full.txt").string().c_str());
    text.Open(1);
    WriteTransportFile(text);
    text.Close();
    Seed("ScoreFile", "full.txt", ReadAll(folder / "full.txt"));
}

// A small score with two linked parts: records of every storage class of both families, parts' own values,
// measure records with parts' own values, entries and texts.
void BuildScore() {
    // Nothing here sets it back, so recording stays off after the function returns.
    UndoRecordingState = kUndoRecordingOff;
    // Saves one incident and fills the words not given with zeros. The list may hold at most
    // kOtherInciWords words, since std::copy does not check the array's end; the same goes for
    // `detail` and kDetailInciWords.
    auto other = [](int16_t tag, uint16_t cmper, int16_t inci, std::initializer_list<int16_t> words) {
        int16_t v[kOtherInciWords] = {};
        std::copy(words.begin(), words.end(), v);
        SaveOtherInci(tag, cmper, inci, v);
    };
    auto detail = [](int16_t tag, uint16_t c1, uint16_t c2, int16_t inci, std::initializer_list<int16_t> words) {
        int16_t v[kDetailInciWords] = {};
        std::copy(words.begin(), words.end(), v);
        SaveDetailInci(tag, c1, c2, inci, v);
    };
    // Number 0 is the score itself, 1 and 2 are the linked parts; the loop over the parts below
    // runs through the same numbers.
    for (uint16_t part = 0; part <= 2; ++part)
        other(OtherTag::PartDefinition, part, 0, {0, static_cast<int16_t>(part), 1, 0x0102, -1, 0});
    MeasSpecListMgr* measures = GetMeasSpecListMgr();
    unsigned char spec[kMeasureSpecSize] = {};
    for (int m = 1; m <= 3; ++m) {
        spec[0] = static_cast<unsigned char>(m * 10);
        spec[16] = 240;
        measures->AppendMeasure(spec, false);
    }
    for (uint16_t part = 0; part <= 2; ++part) {
        SetCurrentPart(part, false);
        int16_t p = static_cast<int16_t>(part);
        // The last word is the part's number, so the three versions of a record differ in one
        // word: 1 2 3 4 5 0 in the score, then the same ending in 1 and in 2.
        other(OtherTag::ExpressionOrder, 2, 0, {1, 2, 3, 4, 5, p});
        other(OtherTag::BeatChart, 3, 0, {30, p});
        other(OtherTag::MeasureExpression, 4, 0, {40, 41, p});
        detail(DetailTag::BeamStartList, 1, 2, 0, {7, 8, p});
        detail(DetailTag::SmartShapeCenter, 3, 4, 0, {9, p});
        detail(DetailTag::ArticAssign, 5, 6, 0, {11, 12, p});
        // Measure 2 was appended with 20 here; it becomes 100 in the score and 101 and 102 in the
        // parts. Measures 1 and 3 get no values of the parts' own.
        spec[0] = static_cast<unsigned char>(100 + part);
        measures->SaveMeasure(2, spec, false);
    }
    // Back to the score, so that the entries are not made while the last part is current.
    SetCurrentPart(0, false);
    for (int e = 0; e < 3; ++e) {
        ENTRYREC entry{};
        entry.number = CreateEntry();
        // Relies on CreateEntry giving consecutive numbers in a new document; 0 means that no
        // entry stands before.
        entry.previous = e > 0 ? entry.number - 1 : 0;
        entry.flags = kEntryValidFlag;
        // The three entries have 0, 5 and 10 notes, so one without notes and one with many are
        // both among the records.
        entry.count = static_cast<int16_t>(e * 5);
        for (int n = 0; n < entry.count; ++n)
            entry.notes[n] = ENTRYNOTE{{static_cast<uint16_t>(n * 16), 0, 0x8000}};
        SaveEntry(entry);
    }
}

// Writes the bytes in the order this machine holds them, as Put32 does; `put` in EngineChunks is
// the one that chooses an order.
void Put16(Bytes& out, int16_t v) {
    out.insert(out.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 2);
}
void Put32(Bytes& out, int32_t v) {
    out.insert(out.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4);
}
void PutBytes(Bytes& out, const void* bytes, size_t n) {
    out.insert(out.end(), static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + n);
}
// The lengths and bytes of a whole record as the record sections hold them.
void PutRecordBytes(Bytes& out, const IncidentBuffer& record) {
    // Values and masks each stand behind a length of their own, and a record without masks has the
    // length 0 there. With 12 bytes of values a record takes 4 + 12 + 4 = 20 bytes, with masks 32.
    Put32(out, record.Length());
    PutBytes(out, record.Values(), static_cast<size_t>(record.Length()));
    Put32(out, record.Masks() ? record.Length() : 0);
    if (record.Masks())
        PutBytes(out, record.Masks(), static_cast<size_t>(record.Length()));
}
// The Others and Details sections of the score as whole records (every part, in the writers' order: the part
// definitions come after the records of lower tags), and the older form: the score's incidents as 16-byte
// records, the parts' records whole.
void RecordSeeds() {
    Bytes whole{0};
    OtherRec block;
    block.key.tag = 0;
    // `block` is both the result and the place to go on from, so the loop must not change its key.
    // A tag that is not saved is passed over by `continue`, and the next call moves on from it.
    while (NextOtherBlockAllTags(block)) {
        if (!IsOtherTagSaved(block.key.tag))
            continue;
        // The byte in front tells the kind of what follows: 0 for an Others record and 1 for a
        // Details record here, 2 and 3 for the batches of 16-byte records below.
        whole.push_back(0);
        Put16(whole, block.key.tag);
        Put16(whole, block.key.cmper);
        Put16(whole, block.key.part);
        PutRecordBytes(whole, block);
    }
    DetailRec record;
    record.key.tag = 0;
    while (eDocList::NextDetailRecord(record)) {
        whole.push_back(1);
        for (int16_t w : {record.key.tag, record.key.cmper1, record.key.cmper2, record.key.part})
            Put16(whole, w);
        PutRecordBytes(whole, record);
    }
    Seed("OtherDetailRecords", "score.bin", whole);

    Bytes old{0};
    OtherRecPre2007 others[255];
    OtherRecPre2007 cursor{};
    int inci = -1;
    // At most 255 at a time, because the count goes into one byte: 300 records need at least two
    // batches. `cursor` and `inci` carry the position from call to call, and both start in front
    // of the first record.
    for (int n; (n = NextOtherFileRecordsAllTags(others, 255, cursor, inci)) > 0;) {
        old.push_back(2);
        old.push_back(static_cast<uint8_t>(n));
        PutBytes(old, others, sizeof(OtherRecPre2007) * static_cast<size_t>(n));
    }
    DetailRecPre2007 details[255];
    DetailRecPre2007 at{};
    int index = -1;
    for (int n; (n = NextDetailFileRecordsAllTags(details, 255, at, index)) > 0;) {
        old.push_back(3);
        old.push_back(static_cast<uint8_t>(n));
        PutBytes(old, details, sizeof(DetailRecPre2007) * static_cast<size_t>(n));
    }
    Seed("OtherDetailRecords", "score-file-records.bin", old);
}

// The measure list as whole records (the score's, then each part's own values) followed by the part
// definitions, and as 16-byte records of the score's incidents.
void MeasureSeeds() {
    Bytes whole{0};
    OtherRec block;
    block.key = eOtherKey(OtherTag::MeasureSpec, 0, 0, 0);
    // Part -1 comes before the score's part 0, so the walk starts in front of the first record.
    block.key.part = -1;
    while (GetMeasSpecListMgr()->NextBlock(block)) {
        whole.push_back(1);
        Put16(whole, block.key.cmper);
        Put16(whole, block.key.part);
        // No length is written, just whether the record has the full size: 0 for kMeasureSpecSize
        // bytes, 1 for any other length.
        whole.push_back(block.Length() == kMeasureSpecSize ? 0 : 1);
        PutBytes(whole, block.Values(), static_cast<size_t>(block.Length()));
    }
    for (int16_t part = 1; part <= 2; ++part) {
        whole.push_back(2);
        Put16(whole, part);
    }
    Seed("MeasureSpecs", "score.bin", whole);

    Bytes old{0};
    OtherRecPre2007 record{};
    record.tag = OtherTag::MeasureSpec;
    // Gathered apart because their count has to stand in front of them. It is a single byte, so a
    // score of more than 255 incidents would need a second batch.
    Bytes incidents;
    int n = 0;
    for (int inci = -1; (inci = GetMeasSpecListMgr()->NextFileRecord(record, inci)) >= 0; ++n) {
        Put16(incidents, record.cmper);
        PutBytes(incidents, record.inci, sizeof record.inci);
    }
    old.push_back(0);
    old.push_back(static_cast<uint8_t>(n));
    old.insert(old.end(), incidents.begin(), incidents.end());
    Seed("MeasureSpecs", "score-file-records.bin", old);
}

// The entries as the writer cuts them, and old 32-byte records: an entry of two notes in pitch order, chained.
void EntrySeeds() {
    Bytes records{0};
    NEWENTRY cursor{};
    // The cursor is also the record just cut, and its bytes are copied as the struct lies in
    // memory.
    while (NextEntryRecordForFile(cursor))
        PutBytes(records, &cursor, sizeof cursor);
    Seed("EntryRecords", "score.bin", records);

    Bytes old{1};
    // A number and eight 32-bit words, 36 bytes in all, with zeros for words not given; more than
    // eight would run past the array. With the byte in front, the four records make 145 bytes.
    auto legacy = [&](int32_t number, std::initializer_list<uint32_t> words) {
        Put32(old, number);
        uint32_t w[8] = {};
        std::copy(words.begin(), words.end(), w);
        PutBytes(old, w, sizeof w);
    };
    legacy(0, {3, 1});
    legacy(1, {0, 2, 0, 3, 0x00010002, 0x80000000, 0x80000020, 0x80000010});
    legacy(2, {1, 0, 0, 0, 0, 0x80000000, 0x80000030, 0});
    legacy(3, {0, 0, 1, 0, 0, 0, 0x80000040, 0x80000050});
    Seed("EntryRecords", "legacy.bin", old);
}

// Texts of several tags: plain, UTF-8 beyond ASCII, 8-bit bytes of older files, a font caret; also read as a
// document being converted.
void TextSeeds() {
    // The length is in bytes, not characters, and no zero ends the text: "caf\xC3\xA9
    // \xE2\x99\xAF" has 6 characters and the length 9. It must fit a signed 16-bit number, so
    // 32767 bytes at most.
    auto text = [](Bytes& out, uint16_t tag, uint16_t number, const std::string& bytes) {
        Put16(out, static_cast<int16_t>(tag));
        Put16(out, static_cast<int16_t>(number));
        Put16(out, static_cast<int16_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    for (uint8_t flags : {0, 3}) {
        Bytes out{flags};
        text(out, 0, 1, "Verse one text");
        text(out, 0, 5, "caf\xC3\xA9 \xE2\x99\xAF");
        text(out, 3, 2, "^font(Times,4096)^size(12)Block");
        // 0xE9 followed by a blank is not valid UTF-8, so these bytes make sense only in an 8-bit
        // character set.
        text(out, 8, 1, "Ol\xE9 \x80\xFF");
        // 0x8000 + 300 = 33068 is beyond a signed 16-bit number; the cast in `text` keeps its
        // bits, 0x812C.
        text(out, 0x8000 + 300, 7, "two-letter tag");
        Seed("TextStore", flags ? "converting.bin" : "texts.bin", out);
    }
}

// Older score files built from their layouts: the record chunks in each container and the block format, in both
// byte orders, and imploded streams of the tests' own compressor.
void OlderFileSeeds() {
    using namespace OlderFiles;
    for (bool big : {false, true}) {
        const std::string order = big ? "-big" : "";
        // Built once for each byte order and shared by the three containers and the block file, so
        // the seeds of one order differ in their wrapping, not in these records.
        const std::string others = OtherRecord(OtherTag::BeatChart, 7, {1, 2, 3, 4, 5, 6}, big) +
                                   OtherRecord(OtherTag::BeatChart, 7, {6, 5, 4, 3, 2, 1}, big, 1) +
                                   OtherRecord(OtherTag::OptionBlock20, -2, {1, 0, 3, 0, 5, 0}, big);
        const std::string details = DetailRecord(DetailTag::BeamStartList, 1, 2, {1, 2, 3, 4, 5}, big) +
                                    RawDetailRecord(0x9005, 3, 4, {1, 1, 1, 1, 1}, big) +
                                    DetailRecord(DetailTag::TupletDef, 0, 1, {1, 2, 3, 4, 5}, big);
        const struct {
            Container container;
            const char* name;
        } containers[] = {{Container::Plain, "plain"}, {Container::Zlib, "zlib"}, {Container::Imploded, "imploded"}};
        for (const auto& c : containers)
            Seed("OlderScoreFile", std::string(c.name) + order + ".scv",
                 Text(OlderScoreFile({0x03000000, 0x03000000, 0x03000000}, c.container, others, details,
                                     "^block(1)Old texts^end", big)));
        const std::string entries =
            OlderEntry({0, 0, 0, 0}, 0, 0, {0, 0, 0}, big) +
            OlderEntry({0, 0, 0, 0}, 3, 4, {static_cast<int32_t>(0x80000000u), static_cast<int32_t>(0x80010010u), 0},
                       big);
        // The record lists are given here with their end records, which the call of OlderScoreFile
        // above leaves out.
        const std::string block = BlockFile(others + OtherEndRecord(), details + DetailEndRecord(), entries,
                                            "^block(1)Old^end", "^verse(1)la la^end", 0, big);
        // The harness puts the tag in front.
        Seed("OlderBlockFile", "block" + order, Text(block.substr(6)));
    }
    const std::string text = "Scorvo scores, Scorvo scores, and more Scorvo scores";
    Seed("DclExplode", "example", Bytes{0, 0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f});
    // In this format 4, 5 and 6 stand for dictionaries of 1024, 2048 and 4096 bytes. The text
    // repeats itself, so there are earlier bytes to copy from.
    for (int dictionary : {4, 5, 6})
        Seed("DclExplode", "text-" + std::to_string(dictionary), Text("\x07" + Implode(text, dictionary)));
    Seed("DclExplode", "literals", Text("\x01" + Implode(text, 6, false)));
    // 5000 equal bytes are more than the largest dictionary of 4096, so the output runs past the
    // window before the text begins.
    Seed("DclExplode", "long-run", Text("\x20" + Implode(std::string(5000, 'x') + text)));
}

void DatabaseSeeds() {
    // Resets the database, so nothing that ScoreFileSeeds left in it gets into these seeds.
    // BuildScore has to come next: the record, measure and entry seeds are read from the document
    // that it fills.
    FreshDocuments documents(1);
    BuildScore();
    RecordSeeds();
    MeasureSeeds();
    EntrySeeds();
    TextSeeds();
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds CORPUS_FOLDER\n");
        return 2;
    }
    // Has to be set before the first call below, as Seed builds its paths from it.
    corpus = argv[1];
    MidiSeeds();
    SoundFontSeeds();
    AudioFileSeeds();
    // The scratch names begin like the input files of the harnesses, but "seed" is not a process
    // number, so RemoveLeftInputFiles passes them over. They are removed at the end of main.
    TokenSeeds(fs::temp_directory_path() / "scv-fuzz-seed-tokens");
    UnicodeSeeds();
    ChunkSeeds();
    ResourceTableSeeds();
    ScoreFileSeeds(fs::temp_directory_path() / "scv-fuzz-seed-scores");
    OlderFileSeeds();
    DatabaseSeeds();
    fs::remove(fs::temp_directory_path() / "scv-fuzz-seed-tokens");
    fs::remove_all(fs::temp_directory_path() / "scv-fuzz-seed-scores");
    return 0;
}
