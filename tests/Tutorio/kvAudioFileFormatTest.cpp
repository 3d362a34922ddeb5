#include "Tutorio/kvAudioFileFormat.h"

#include "support/CleanState.h"
#include "support/FileSizeLimit.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace kvLib;

class kvAudioFileFormatTest : public CleanStateTest {
protected:
    // Reads from the start and leaves the position at the end, so a test that opens the file
    // afterwards has to seek back to 0.
    std::vector<uint8_t> Bytes(kvFile& f) {
        std::vector<uint8_t> b(size_t(f.GetSize()));
        f.SeekAbsolute(0);
        f.Read(b.data(), int32_t(b.size()));
        return b;
    }
    // Replaces what the file held, then rewinds so that the Open that follows begins at the
    // header.
    void Fill(kvFile& f, const std::vector<uint8_t>& b) {
        f.Create();
        f.Write(b.data(), int32_t(b.size()));
        f.SeekAbsolute(0);
    }
    // WAVE numbers have their low byte first. The four bytes from at onwards must lie inside b, so
    // the tests assert the file's size before they call this.
    static uint32_t LE32(const std::vector<uint8_t>& b, size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    }
};

TEST_F(kvAudioFileFormatTest, WaveHeaderIs46BytesAndGetsItsSizesAtClose) {
    kvFile f("mem://a.wav");
    ASSERT_TRUE(f.Create());
    kvAudioFileFormat_WAVE w;
    ASSERT_TRUE(w.Create(f, 2, 44100, 0x0002));
    // The low byte of a format is the sample size in bytes, here 2. The 0x1000 that was not asked
    // for marks little-endian samples: WAVE adds it, and AIFF drops it from its own requests
    // further down.
    EXPECT_EQ(w.GetFormat(), 0x1002);
    // 12 bytes of RIFF header, 8 + 18 of format chunk and 8 of data chunk header make 46.
    EXPECT_EQ(w.GetDataOffset(), 46);
    kvAudioBuffer b(3, 2, 44100);
    b.Channel(0)[0] = 1.0f;
    EXPECT_EQ(w.WriteFrames(b), 3);
    EXPECT_TRUE(w.Close());
    std::vector<uint8_t> bytes = Bytes(f);
    // Three frames of 4 bytes are 12 bytes of data, so the file has 46 + 12 = 58 bytes. The RIFF
    // size does not count its own 8-byte header, which leaves 50.
    ASSERT_EQ(bytes.size(), 58u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(LE32(bytes, 4), 50u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(LE32(bytes, 16), 18u);
    EXPECT_EQ(bytes[20], 1) << "PCM";
    EXPECT_EQ(bytes[22], 2) << "channels";
    EXPECT_EQ(LE32(bytes, 24), 44100u);
    // The byte rate: 44100 frames a second at 4 bytes a frame.
    EXPECT_EQ(LE32(bytes, 28), 176400u);
    EXPECT_EQ(bytes[32], 4) << "block align";
    EXPECT_EQ(bytes[34], 16) << "bits";
    EXPECT_EQ(std::string(bytes.begin() + 38, bytes.begin() + 42), "data");
    EXPECT_EQ(LE32(bytes, 42), 12u);
    // Full scale 1.0 becomes the largest 16-bit value, 0x7FFF, with the low byte first.
    EXPECT_EQ(bytes[46], 0xFF);
    EXPECT_EQ(bytes[47], 0x7F);
}

// The extensible WAVE record (18 bytes and 22 of extension) is the largest description: a buffer of that size
// holds the format of any file the library reads or writes.
TEST(kvAudioFileFormatSizes, TheLargestFormatDescriptionIsTheExtensibleWaveRecord) {
    EXPECT_EQ(kvLib::kvAudioFileFormat::MaxCompressionFormatSize(), 40);
    EXPECT_GE(kvLib::kvAudioFileFormat::MaxCompressionFormatSize(), kvLib::kvAudioFileFormat::kMpegLayer3FormatBytes);
}

TEST_F(kvAudioFileFormatTest, OddWaveDataGetsAPadByte) {
    kvFile f("mem://b.wav");
    f.Create();
    kvAudioFileFormat_WAVE w;
    ASSERT_TRUE(w.Create(f, 1, 8000, 0x0001));
    EXPECT_EQ(w.GetFormat(), 0x1101) << "8-bit WAVE samples are unsigned";
    kvAudioBuffer b(5, 1, 8000);
    w.WriteFrames(b);
    w.Close();
    std::vector<uint8_t> bytes = Bytes(f);
    // 46 bytes of header, 5 of samples and 1 of padding. The data size stays 5, because the pad
    // byte is not part of the chunk, but the RIFF size counts it: 52 - 8 = 44.
    ASSERT_EQ(bytes.size(), 52u);
    EXPECT_EQ(LE32(bytes, 42), 5u);
    EXPECT_EQ(LE32(bytes, 4), 44u);
    EXPECT_EQ(bytes[46], 128) << "silence";
    EXPECT_EQ(bytes[51], 0);
}

TEST_F(kvAudioFileFormatTest, AiffRateIsAnExtendedNumber) {
    // The number is a sign bit, a 15-bit exponent biased by 16383 and a 64-bit mantissa whose
    // leading 1 is stored. For 44100 the exponent 0x400E means 15, and the mantissa's top 16 bits,
    // 0xAC44, are 44100 itself; 22050 has the same mantissa and an exponent one lower. The last
    // case shows the limits: 2e9 is written as 2 to the power of 30, and reading that gives
    // 800000000.
    struct Case {
        float rate;
        std::vector<uint8_t> bytes;
        uint32_t back;
    } cases[] = {
        {22050, {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, 22050},
        {44100, {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, 44100},
        {8000, {0x40, 0x0B, 0xFA, 0, 0, 0, 0, 0, 0, 0}, 8000},
        {1, {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, 1},
        {2e9f, {0x40, 0x1D, 0x80, 0, 0, 0, 0, 0, 0, 0}, 800000000},
    };
    for (const Case& c : cases) {
        uint8_t out[10];
        kvAudioFileFormat_AIFF::WriteRate80(c.rate, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 10), c.bytes) << c.rate;
        EXPECT_EQ(kvAudioFileFormat_AIFF::ReadRate80(c.bytes.data()), c.back) << c.rate;
    }
    // The bytes of 44100 with the sign bit set. A rate below zero reads as 0, which is how the
    // negative rate among the damaged AIFF headers comes to be refused.
    const uint8_t negative[10] = {0xC0, 0x0E, 0xAC, 0x44};
    EXPECT_EQ(kvAudioFileFormat_AIFF::ReadRate80(negative), 0u);
}

TEST_F(kvAudioFileFormatTest, AiffKeepsItsFrameCountInTheCommonChunk) {
    kvFile f("mem://c.aif");
    f.Create();
    kvAudioFileFormat_AIFF a;
    ASSERT_TRUE(a.Create(f, 2, 22050, 0x1204));
    EXPECT_EQ(a.GetFormat(), 4) << "float requests become big-endian integers of the same size";
    kvAudioBuffer b(7, 2, 22050);
    // Multiples of 1/8 are exact both as floats and as 32-bit integers, so the samples read back
    // can be compared without an allowance for rounding.
    for (int i = 0; i < 7; ++i) {
        b.Channel(0)[i] = 0.125f * float(i);
        b.Channel(1)[i] = -0.125f * float(i);
    }
    EXPECT_EQ(a.WriteFrames(b), 7);
    EXPECT_TRUE(a.Close());
    std::vector<uint8_t> bytes = Bytes(f);
    // 12 bytes of FORM header, 8 + 18 of common chunk and 16 up to the first sample make 54. Seven
    // frames of two 4-byte samples add 56, so the FORM size is 110 - 8 = 102, or 0x66.
    EXPECT_EQ(bytes.size(), 54u + 56u);
    // The length is passed because the text contains zero bytes. The literal is split after \x66
    // because the A that follows is a hex digit too and would be taken into the escape.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16), std::string("FORM\0\0\0\x66"
                                                                          "AIFFCOMM",
                                                                          16));
    EXPECT_EQ(bytes[25], 7) << "frame count";
    EXPECT_EQ(bytes[27], 32) << "bits";
    f.SeekAbsolute(0);
    kvAudioFileFormat_AIFF r;
    ASSERT_TRUE(r.Open(f));
    EXPECT_EQ(r.GetFrameCount(), 7);
    EXPECT_EQ(r.GetSampleRate(), 22050.0f);
    kvAudioBuffer back(7, 2, 22050);
    EXPECT_EQ(r.ReadFrames(back), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(back.Channel(0)[i], b.Channel(0)[i]);
        EXPECT_FLOAT_EQ(back.Channel(1)[i], b.Channel(1)[i]);
    }
}

namespace {

// A WAVE file of 4 frames of 16-bit stereo, byte by byte.
std::vector<uint8_t> Wave(std::function<void(std::vector<uint8_t>&)> damage = nullptr) {
    // The cases below damage fields by offset: format tag at 20, channels at 22, rate at 24, block
    // align at 32, bits at 34, the data chunk's name at 36 and its size at 40. Samples start at
    // 44.
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                              ' ', 16,  0,   0,   0,  1, 0,   2,   0,   0x44, 0xAC, 0,   0,   0x10, 0xB1,
                              2,   0,   4,   0,   16, 0, 'd', 'a', 't', 'a',  16,   0,   0,   0};
    for (int i = 0; i < 16; ++i)
        b.push_back(uint8_t(i));
    // The damage comes before the RIFF size is filled in, so a case that shortens the file still
    // gets a size that matches, and only the intended fault is left in it.
    if (damage)
        damage(b);
    uint32_t riff = uint32_t(b.size() - 8);
    // Only a size that is still zero is filled in, which lets a case set a wrong one of its own.
    // The length is tested first because the damage may have emptied the vector.
    if (b.size() >= 8 && b[4] == 0 && b[5] == 0 && b[6] == 0 && b[7] == 0)
        for (int i = 0; i < 4; ++i)
            b[size_t(4 + i)] = uint8_t(riff >> (8 * i));
    return b;
}

void Set16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

} // namespace

// A description that cannot be trusted refuses the open, while wrong sizes of the sound data or of
// the RIFF chunk only change how many frames are found. With 4-byte frames, data cut to 14 bytes
// still holds 3 whole ones.
TEST_F(kvAudioFileFormatTest, DamagedWaveHeaders) {
    // Where the channel count or sample size is changed, the block align is mostly changed with
    // it, so that the open is refused for the named reason and not for a mismatch: 300 channels of
    // 2 bytes are 600. The 2056-bit case is 257 bytes a sample, 0x101, and 4128 bits are 516,
    // 0x204; taken as a sample type, these carry the unsigned and the float mark above a plausible
    // size.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool opens;
        int32_t frames;
    } cases[] = {
        {"intact", nullptr, true, 4},
        {"zero channels", [](auto& b) { Set16(b, 22, 0); }, false, 0},
        {"300 channels", [](auto& b) { Set16(b, 22, 300), Set16(b, 32, 600); }, false, 0},
        {"block align not channels x sample size", [](auto& b) { Set16(b, 32, 3); }, false, 0},
        {"24-bit samples", [](auto& b) { Set16(b, 34, 24), Set16(b, 32, 6); }, false, 0},
        {"12-bit samples", [](auto& b) { Set16(b, 34, 12); }, false, 0},
        // Sizes beyond the format's own must not spill into the sample type (2056 bits would read as 8-bit
        // unsigned, 4128 bits as 32-bit float).
        {"2056-bit samples", [](auto& b) { Set16(b, 34, 2056), Set16(b, 32, 514); }, false, 0},
        {"4128-bit samples", [](auto& b) { Set16(b, 34, 4128), Set16(b, 32, 1032); }, false, 0},
        {"4128-bit float samples", [](auto& b) { Set16(b, 20, 3), Set16(b, 34, 4128), Set16(b, 32, 1032); }, false, 0},
        {"compressed format tag", [](auto& b) { Set16(b, 20, 2); }, false, 0},
        {"rate 0", [](auto& b) { Set32(b, 24, 0); }, false, 0},
        {"format chunk too short", [](auto& b) { Set32(b, 16, 14); }, false, 0},
        {"format chunk past the end", [](auto& b) { Set32(b, 16, 0x7FFFFFFF); }, false, 0},
        {"no data chunk", [](auto& b) { b[36] = 'x'; }, false, 0},
        {"data size past the end", [](auto& b) { Set32(b, 40, 0x7FFFFFF0); }, true, 4},
        {"data size of -1", [](auto& b) { Set32(b, 40, 0xFFFFFFFF); }, true, 0},
        {"data cut inside a frame", [](auto& b) { b.erase(b.end() - 2, b.end()); }, true, 3},
        {"RIFF size past the end", [](auto& b) { Set32(b, 4, 0x7FFFFFF0); }, true, 4},
        {"not RIFF", [](auto& b) { b[0] = 'X'; }, false, 0},
        {"another RIFF form", [](auto& b) { b[8] = 'X'; }, false, 0},
        {"cut inside the header", [](auto& b) { b.resize(30); }, false, 0},
        {"empty", [](auto& b) { b.clear(); }, false, 0},
    };
    for (const Case& c : cases) {
        kvFile f("mem://d.wav");
        Fill(f, Wave(c.damage));
        kvAudioFileFormat_WAVE w;
        EXPECT_EQ(w.Open(f), c.opens) << c.what;
        EXPECT_EQ(w.GetFrameCount(), c.frames) << c.what;
        // Room for 8 frames, twice what the intact file holds, so reading past the data would show
        // in the count. After a refused open both counts must be 0.
        kvAudioBuffer b(8, 2, 44100);
        EXPECT_EQ(w.ReadFrames(b), c.frames) << c.what;
        EXPECT_EQ(w.IsOpen(), c.opens) << c.what;
    }
}

TEST_F(kvAudioFileFormatTest, ExtensibleFloatWaveOpensAsFloat) {
    std::vector<uint8_t> b = {'R', 'I', 'F',  'F', 0,    0,    0,  0,    'W',  'A',  'V',  'E',  'f',  'm',  't', ' ',
                              40,  0,   0,    0,   0xFE, 0xFF, 2,  0,    0x44, 0xAC, 0,    0,    0x20, 0x62, 5,   0,
                              8,   0,   32,   0,   22,   0,    32, 0,    3,    0,    0,    0,    3,    0,    0,   0,
                              0,   0,   0x10, 0,   0x80, 0,    0,  0xAA, 0,    0x38, 0x9B, 0x71, 'd',  'a',  't', 'a',
                              8,   0,   0,    0,   0,    0,    0,  0x3F, 0,    0,    0,    0xBF};
    // The size is set from the vector's length, since the table leaves it at zero.
    Set32(b, 4, uint32_t(b.size() - 8));
    kvFile f("mem://e.wav");
    Fill(f, b);
    kvAudioFileFormat_WAVE w;
    ASSERT_TRUE(w.Open(f));
    // 4 bytes a sample with the float mark 0x200 and the little-endian mark 0x1000. The type has
    // to come from the sub-format at offset 44, because the tag at 20 only says that the record is
    // extensible.
    EXPECT_EQ(w.GetFormat(), 0x1204);
    kvAudioBuffer blk(1, 2, 44100);
    EXPECT_EQ(w.ReadFrames(blk), 1);
    EXPECT_EQ(blk.Channel(0)[0], 0.5f);
    EXPECT_EQ(blk.Channel(1)[0], -0.5f);
    b[44] = 7; // an unknown sub-format
    // The same format object is opened a second time here, so a refusal must not be hidden by what
    // the first open left behind.
    Fill(f, b);
    EXPECT_FALSE(w.Open(f));
}

TEST_F(kvAudioFileFormatTest, DamagedAiffHeaders) {
    // One channel of four 16-bit frames, 62 bytes in all. AIFF numbers have the high byte first,
    // so small values sit in the last byte of their field: channels at 21, frame count at 25, bits
    // at 27. The rate starts at 28, the sound chunk's name at 38, its size at 42 and the samples
    // at 54.
    auto aiff = [](std::function<void(std::vector<uint8_t>&)> damage) {
        std::vector<uint8_t> b = {'F', 'O', 'R', 'M', 0, 0, 0,    54,  'A',  'I', 'F', 'F', 'C',  'O',  'M',  'M',
                                  0,   0,   0,   18,  0, 1, 0,    0,   0,    4,   0,   16,  0x40, 0x0E, 0xAC, 0x44,
                                  0,   0,   0,   0,   0, 0, 'S',  'S', 'N',  'D', 0,   0,   0,    16,   0,    0,
                                  0,   0,   0,   0,   0, 0, 0x40, 0,   0xC0, 0,   0,   1,   0,    2};
        if (damage)
            damage(b);
        return b;
    };
    // As with WAVE, a bad description refuses the open and a bad length is cut to what is there:
    // 200 claimed frames, or a sound chunk reaching past the end, still give the 4 frames that the
    // 8 bytes hold.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool opens;
        int32_t frames;
    } cases[] = {
        {"intact", nullptr, true, 4},
        {"AIFC form", [](auto& b) { b[11] = 'C'; }, false, 0},
        {"zero channels", [](auto& b) { b[21] = 0; }, false, 0},
        {"24-bit samples", [](auto& b) { b[27] = 24; }, false, 0},
        {"2056-bit samples", [](auto& b) { b[26] = 0x08, b[27] = 0x08; }, false, 0},
        {"4128-bit samples", [](auto& b) { b[26] = 0x10, b[27] = 0x20; }, false, 0},
        {"common chunk too short", [](auto& b) { b[19] = 10; }, false, 0},
        {"negative rate", [](auto& b) { b[28] = 0xC0; }, false, 0},
        {"more frames than sound data", [](auto& b) { b[25] = 200; }, true, 4},
        {"sound chunk past the end", [](auto& b) { b[42] = 0x7F; }, true, 4},
        {"no sound chunk", [](auto& b) { b[38] = 'X'; }, false, 0},
        {"cut inside the common chunk", [](auto& b) { b.resize(30); }, false, 0},
    };
    for (const Case& c : cases) {
        kvFile f("mem://d.aif");
        Fill(f, aiff(c.damage));
        kvAudioFileFormat_AIFF a;
        EXPECT_EQ(a.Open(f), c.opens) << c.what;
        EXPECT_EQ(a.GetFrameCount(), c.frames) << c.what;
        kvAudioBuffer b(8, 1, 44100);
        EXPECT_EQ(a.ReadFrames(b), c.frames) << c.what;
        // The right count is not enough: the first samples, 0x4000 and 0xC000, show that reading
        // starts at the sound data even when its size was wrong.
        if (c.opens) {
            EXPECT_EQ(b.Channel(0)[0], 0.5f) << c.what;
            EXPECT_EQ(b.Channel(0)[1], -0.5f) << c.what;
        }
    }
}

TEST_F(kvAudioFileFormatTest, FormatsByKindAndByName) {
    EXPECT_EQ(kvAudioFileFormat::CreateFormat(4), nullptr);
    EXPECT_EQ(kvAudioFileFormat::CreateFormat(3), nullptr) << "no MPEG format registered";
    // The caller owns what CreateFormat returns, hence the unique_ptr here and around the other
    // factory calls.
    std::unique_ptr<kvAudioFileFormat> raw(kvAudioFileFormat::CreateFormat(0));
    EXPECT_EQ(raw->GetTypeId(), 0);
    // Kind -1 stands for a null result. Only the extension counts, in either case: "wav" has no
    // dot, and in "dir.wav/x" the dot belongs to the folder.
    struct Case {
        const char* name;
        int32_t kind;
    } cases[] = {{"x.wav", 1},  {"X.WAV", 1},   {"x.aif", 2}, {"x.AIFF", 2},    {"x.raw", 0},
                 {"x.mp3", -1}, {"x.wave", -1}, {"wav", -1},  {"dir.wav/x", -1}};
    for (const Case& c : cases) {
        std::unique_ptr<kvAudioFileFormat> f(kvAudioFileFormat::FormatForName(c.name));
        EXPECT_EQ(f ? f->GetTypeId() : -1, c.kind) << c.name;
    }
}

TEST_F(kvAudioFileFormatTest, ProbesGoByTheHeaderAndLeaveTheFileAsTheyFoundIt) {
    kvFile f("mem://take.raw");
    ASSERT_TRUE(f.Create());
    kvAudioFileFormat_WAVE w;
    ASSERT_TRUE(w.Create(f, 1, 22050, 0x0002));
    EXPECT_EQ(w.WriteFrames(kvAudioBuffer(4, 1, 22050)), 4);
    ASSERT_TRUE(w.Close());
    // Any place other than the start or the end will do; it shows that the probe puts the position
    // back after reading the header.
    ASSERT_TRUE(f.SeekAbsolute(10));
    std::unique_ptr<kvAudioFileFormat> probed(kvAudioFileFormat::ProbeFormat(f));
    ASSERT_NE(probed, nullptr);
    EXPECT_EQ(probed->GetTypeId(), kvAudioKindWave) << "a WAVE header named .raw";
    EXPECT_EQ(f.Tell(), 10);
    EXPECT_FALSE(probed->IsOpen()) << "a probe leaves the format closed";
    ASSERT_TRUE(f.Close());
    // The file is closed now, so the probe has to open it itself and must leave it closed.
    probed.reset(kvAudioFileFormat::ProbeFormat(f));
    EXPECT_EQ(probed ? probed->GetTypeId() : -1, kvAudioKindWave);
    EXPECT_FALSE(f.IsOpen()) << "a file opened for the probe is closed again";

    // A damaged header is no WAVE file; the name decides what is left.
    struct Case {
        const char* name;
        int32_t kind;
    } cases[] = {{"mem://d.wav", -1}, {"mem://d.raw", kvAudioKindRaw}, {"mem://d.aif", -1}};
    for (const Case& c : cases) {
        kvFile d(c.name);
        // RIFX in place of RIFF spoils the header. WAVE and AIFF need theirs, so those names give
        // no format, while a raw file has no header that could contradict its name.
        Fill(d, {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
        probed.reset(kvAudioFileFormat::ProbeFormat(d));
        EXPECT_EQ(probed ? probed->GetTypeId() : -1, c.kind) << c.name;
    }
}

TEST_F(kvAudioFileFormatTest, RawFilesHaveFixedDefaults) {
    kvFile f("mem://r.raw");
    Fill(f, std::vector<uint8_t>(1000, 0));
    kvAudioFileFormat raw;
    ASSERT_TRUE(raw.Open(f));
    // 1000 bytes at 4 bytes a frame, the size of 16-bit stereo.
    EXPECT_EQ(raw.GetFrameCount(), 250);
    EXPECT_EQ(raw.GetChannels(), 2);
    EXPECT_EQ(raw.GetSampleRate(), 44100.0f);
}

// The child of the case below, in a process whose files may not grow past a limit: writes the frames that
// SCV_AUDIO_FRAMES names to a file of the kind SCV_AUDIO_KIND at SCV_AUDIO_FILE; the limit lies in the last bytes.
TEST_F(kvAudioFileFormatTest, DISABLED_ClosesAFileThatOutgrowsItsLimit) {
    // The DISABLED_ prefix keeps GoogleTest from running this case in a normal run, where the
    // variables are not set. The case after next starts it by its full name.
    const char* path = std::getenv("SCV_AUDIO_FILE");
    ASSERT_NE(path, nullptr);
    kvFile f(path);
    ASSERT_TRUE(f.Create());
    std::unique_ptr<kvAudioFileFormat> format(
        kvAudioFileFormat::CreateFormat(std::atoi(std::getenv("SCV_AUDIO_KIND"))));
    ASSERT_TRUE(format && format->Create(f, 2, 44100, 0x1002));
    const int32_t frames = std::atoi(std::getenv("SCV_AUDIO_FRAMES"));
    kvAudioBuffer block(frames, 2, 44100);
    block.Fill(0.25f);
    // The frames all fit: the last of them wait in the stream until the chunk sizes are written.
    EXPECT_EQ(format->WriteFrames(block), frames);
    // Close is the first call that must get the waiting bytes to the disk, so it is the first that
    // can fail. The file's own Close has to report the failure as well.
    EXPECT_FALSE(format->Close());
    EXPECT_FALSE(f.Close());
}

// A written WAVE or AIFF file is complete only when its last samples, its chunk sizes (and AIFF's frame count)
// reached the disk: a failure there is the close's, however late it comes.
TEST_F(kvAudioFileFormatTest, AFailedWriteAtTheEndFailsTheClose) {
    struct Case {
        int32_t kind;
        int32_t header;
    } const cases[] = {{kvAudioKindWave, 46}, {kvAudioKindAiff, 54}};
    ScratchFolder scratch;
    const int32_t frames = 1900;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // 46 + 7600 = 7646 bytes for WAVE and 7654 for AIFF. Rounded down to whole KiB both give a
        // limit of 7168, which leaves 478 and 486 bytes that do not fit.
        const int64_t size = c.header + 4 * frames;
        const int64_t limit = size / 1024 * 1024;
        // At least one byte must lie beyond the limit or nothing fails. The excess must also stay
        // small, since the child expects WriteFrames to accept all frames and only the close to
        // fail.
        ASSERT_GE(size - limit, 1);
        ASSERT_LE(size - limit, 570);
        const std::string path = scratch.File("limited" + std::to_string(c.kind));
        // The variables have to be set before the child process starts, because they are the only
        // way the case data reaches it.
        ScopedEnvironment file("SCV_AUDIO_FILE", path.c_str());
        ScopedEnvironment kind("SCV_AUDIO_KIND", std::to_string(c.kind).c_str());
        ScopedEnvironment count("SCV_AUDIO_FRAMES", std::to_string(frames).c_str());
        EXPECT_TRUE(RunCaseUnderFileSizeLimit("kvAudioFileFormatTest.DISABLED_ClosesAFileThatOutgrowsItsLimit", limit));
    }
}

// Positions are 32-bit: a file that would pass 2^31 - 1 bytes takes no more frames, so a render stops with an
// error instead of writing a file whose sizes wrapped. The file is sparse up to just under the limit.
TEST_F(kvAudioFileFormatTest, WritesStopShortOfTheThirtyTwoBitLimit) {
    ScratchFolder scratch;
    kvFile f(scratch.File("long.wav").c_str());
    ASSERT_TRUE(f.Create());
    kvAudioFileFormat_WAVE w;
    ASSERT_TRUE(w.Create(f, 2, 44100, 0x0002));
    kvAudioBuffer block(1000, 2, 44100);
    // 4000 bytes are left below the limit, just what 1000 frames of 16-bit stereo need. The next
    // block gets none of its frames in.
    ASSERT_TRUE(f.SeekAbsolute(INT32_MAX - 4000));
    EXPECT_EQ(w.WriteFrames(block), 1000); // ends exactly at the last position
    EXPECT_EQ(f.Tell(), INT32_MAX);
    EXPECT_EQ(w.WriteFrames(block), 0);
    ASSERT_TRUE(f.SeekAbsolute(INT32_MAX - 1));
    const uint8_t two[2] = {1, 2};
    // A write that does not fit is refused whole: one of the two bytes would have fitted, yet 0
    // are written. The single byte after it shows that the last position can still be used.
    EXPECT_EQ(f.Write(two, 2), 0);
    EXPECT_EQ(f.Write(two, 1), 1);
    w.Close();
    f.Close();
}

} // namespace

namespace {

TEST_F(kvAudioFileFormatTest, AudioKindsByFormOrByName) {
    const std::vector<uint8_t> riffWave = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    const std::vector<uint8_t> riffOther = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '};
    const std::vector<uint8_t> formAiff = {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'A', 'I', 'F', 'F'};
    const std::vector<uint8_t> noise(64, 0x11);
    // A known header wins over the name, so a WAVE named .raw is a WAVE. Bytes without a known
    // header leave the choice to the extension. An empty file, or a RIFF of another form named
    // .wav, stays unknown. The .mp3 name has a kind here although CreateFormat makes no object for
    // it.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t kind;
    } cases[] = {
        {"mem://song.raw", riffWave, kvAudioKindWave},
        {"mem://take.wav", noise, kvAudioKindWave},
        {"mem://take.wav", {}, kvAudioFileFormat::kUnknownAudioKind},
        {"mem://x.aif", formAiff, kvAudioKindAiff},
        {"mem://x.wav", riffOther, kvAudioFileFormat::kUnknownAudioKind},
        {"mem://x.AIFF", noise, kvAudioKindAiff},
        {"mem://x.mp3", noise, kvAudioKindMpeg},
        {"mem://x.raw", noise, kvAudioKindRaw},
        {"mem://x.txt", noise, kvAudioFileFormat::kUnknownAudioKind},
    };
    for (const Case& c : cases) {
        kvFile f(c.name);
        Fill(f, c.bytes);
        // In the empty file this seek has nowhere to go, so the position expected below is 0 there
        // and 3 elsewhere.
        f.SeekAbsolute(3);
        EXPECT_EQ(kvAudioFileFormat::DetectAudioKind(f), c.kind) << c.name << " " << c.bytes.size();
        EXPECT_TRUE(f.IsOpen());
        EXPECT_EQ(f.Tell(), c.bytes.empty() ? 0 : 3) << "an open file keeps its place";
        f.Close();
        // Asked again with the file closed, the answer must be the same, which relies on a memory
        // file keeping its bytes after Close.
        EXPECT_EQ(kvAudioFileFormat::DetectAudioKind(f), c.kind) << c.name;
        EXPECT_FALSE(f.IsOpen()) << "a closed file is closed again";
    }
}

TEST_F(kvAudioFileFormatTest, SeeksAndTruncationGoByFrames) {
    kvFile f("mem://r.raw");
    Fill(f, std::vector<uint8_t>(1000, 0));
    kvAudioFileFormat raw;
    EXPECT_FALSE(raw.SeekToFrame(1)) << "not open";
    ASSERT_TRUE(raw.Open(f));
    ASSERT_TRUE(raw.SeekToFrame(10));
    // Frame 10 at 4 bytes a frame. Five frames back is byte 20, and six more would be frame -1,
    // which is refused.
    EXPECT_EQ(f.Tell(), 40);
    ASSERT_TRUE(raw.SeekFrames(-5));
    EXPECT_EQ(f.Tell(), 20);
    EXPECT_FALSE(raw.SeekFrames(-6)) << "before the start";
    // The position is at frame 5, so a length of 40 bytes shows that the ten frames are not
    // counted from there.
    ASSERT_TRUE(raw.TruncateFrames(10));
    EXPECT_EQ(f.GetSize(), 40) << "16-bit stereo, counted from the file's start";
}

TEST_F(kvAudioFileFormatTest, WritingAtAnotherRateConvertsToTheFilesRate) {
    // The block of 1001 frames is chosen for its remainder: at 48000 it becomes 1089.52 frames.
    // Three blocks need 3268.57; rounding each by itself would give 3267 or 3270, both more than
    // the one frame allowed. The last case needs no conversion.
    struct Case {
        float fileRate;
        int32_t blocks, blockFrames;
    } cases[] = {{22050, 4, 1000}, {48000, 3, 1001}, {44100, 2, 500}};
    for (const Case& c : cases) {
        kvFile f("mem://rate.wav");
        ASSERT_TRUE(f.Create());
        kvAudioFileFormat_WAVE w;
        ASSERT_TRUE(w.Create(f, 1, c.fileRate, 0x1002));
        // A 441 Hz tone at 44100 Hz, written block by block.
        int64_t frame = 0;
        // The frame number runs on from block to block, so the tone has no jump in the input, and
        // a converter that started afresh with each block would show in the samples read back.
        for (int32_t b = 0; b < c.blocks; ++b) {
            kvAudioBuffer block(c.blockFrames, 1, 44100);
            for (int32_t i = 0; i < c.blockFrames; ++i, ++frame)
                block.Channel(0)[i] = 0.5f * std::sin(float(2.0 * M_PI * 441.0 * double(frame) / 44100.0));
            // The count is in frames of the block, not of the file: at 22050 a call reports 1000
            // although about 500 are stored.
            EXPECT_EQ(w.WriteFrames(block), c.blockFrames) << "the block's frames are all taken";
        }
        const double expected = double(c.blocks * c.blockFrames) * c.fileRate / 44100.0;
        EXPECT_NEAR(w.GetFrameCount(), expected, 1.0) << c.fileRate;
        ASSERT_TRUE(w.Close());
        // Read back at the file's rate: the tone keeps its pitch (a cycle every fileRate / 441 frames).
        f.SeekAbsolute(0);
        kvAudioFileFormat_WAVE r;
        ASSERT_TRUE(r.Open(f));
        // The buffer has the file's own rate, so no second conversion hides an error of the first.
        kvAudioBuffer back(r.GetFrameCount(), 1, c.fileRate);
        const int32_t n = r.ReadFrames(back);
        ASSERT_GT(n, 100);
        const double period = c.fileRate / 441.0;
        // A cycle takes 50, 108.8 or 100 frames. Steps of 37 do not divide these, so the
        // comparison meets the tone at many points of its cycle.
        for (int32_t i = 0; i < n; i += 37) {
            const double want = 0.5 * std::sin(2.0 * M_PI * double(i) / period);
            ASSERT_NEAR(back.Channel(0)[i], want, 0.01) << c.fileRate << " frame " << i;
        }
    }
}

} // namespace
