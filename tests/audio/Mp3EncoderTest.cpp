/*
 * Checks MP3 encoding at two levels: the encoder fed directly with 16-bit samples, and the audio
 * file class writing and reading the MPEG kind. An encoder goes through one successful Init, then
 * Encode calls that append to a byte vector, then Finish for what is still held back. The results
 * are judged by walking the frame headers and, for written files, by the fields of the info frame
 * at the start.
 */
#include "Tutorio/Mp3Encoder.h"
#include "Tutorio/kvAudioFileFormatMpeg.h"
#include "audio/kvAudioFile.h"

#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Mp3EncoderTest : public CleanStateTest {};

// Walks MPEG-1 Layer III frame headers from the start: each must carry the frame sync and point at the next.
int CountMp3Frames(const std::vector<uint8_t>& bytes, int bitRate, int sampleRate) {
    // Returns -1 as soon as a header lacks its eleven sync bits, and 0 for empty input.
    size_t position = 0;
    int frames = 0;
    while (position + 4 <= bytes.size()) {
        if (bytes[position] != 0xFF || (bytes[position + 1] & 0xE0) != 0xE0)
            return -1;
        bool padded = (bytes[position + 2] >> 1) & 1;
        // A frame holds 1152 samples, and 1152 / 8 = 144 turns bits per second into bytes per
        // frame. At 128 kbit/s and 44100 Hz that is 417 bytes, or 418 when the padding bit is set.
        position += static_cast<size_t>(144 * bitRate * 1000 / sampleRate + (padded ? 1 : 0));
        ++frames;
    }
    // The last frame must end exactly at the end of the data; a cut frame or a few stray bytes
    // give -1.
    return position == bytes.size() ? frames : -1;
}

TEST_F(Mp3EncoderTest, OneSecondOfStereoBecomesWholeMp3Frames) {
    Mp3Encoder encoder;
    ASSERT_TRUE(encoder.Init(2, 44100));
    std::vector<int16_t> samples(2 * 44100);
    for (size_t f = 0; f < 44100; ++f) {
        auto value = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * static_cast<double>(f) / 44100));
        samples[2 * f] = value;
        samples[2 * f + 1] = static_cast<int16_t>(-value);
    }
    std::vector<uint8_t> bytes;
    // Blocks of 1000 do not line up with frames of 1152, so the encoder has to carry samples over
    // between calls. The last block has only 100. The index is doubled because the samples are
    // interleaved.
    for (size_t f = 0; f < 44100; f += 1000)
        ASSERT_TRUE(encoder.Encode(samples.data() + 2 * f, static_cast<int>(std::min<size_t>(1000, 44100 - f)), bytes));
    ASSERT_TRUE(encoder.Finish(bytes));
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    // The mask drops the lowest bit, which only tells whether a checksum follows the header.
    EXPECT_EQ(bytes[1] & 0xFE, 0xFA); // MPEG-1, Layer III
    int frames = CountMp3Frames(bytes, Mp3Encoder::kBitRate, 44100);
    // 1152 samples a frame: one second is 39 frames, plus the encoder's delay and padding.
    EXPECT_GE(frames, 39);
    EXPECT_LE(frames, 42);
}

// Encode and Finish fail before Init. A refused Init does not use up the single one allowed, so
// the valid call after two bad ones still succeeds. Encoding zero frames succeeds and adds no
// bytes.
TEST_F(Mp3EncoderTest, RefusesWhatItCannotEncode) {
    Mp3Encoder encoder;
    std::vector<uint8_t> bytes;
    int16_t frame[2] = {};
    EXPECT_FALSE(encoder.Encode(frame, 1, bytes));
    EXPECT_FALSE(encoder.Finish(bytes));
    EXPECT_FALSE(encoder.Init(3, 44100));
    EXPECT_FALSE(encoder.Init(2, 0));
    ASSERT_TRUE(encoder.Init(1, 22050));
    EXPECT_FALSE(encoder.Init(1, 22050)); // once only
    EXPECT_TRUE(encoder.Encode(frame, 0, bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(Mp3EncoderTest, KindThreeOfTheAudioFileStreamWritesMp3AndReadsItBack) {
    kvLib::RegisterMpegFormat();
    ScratchFolder scratch;
    std::string path = scratch.File("tone.mp3");
    kvLib::kvAudioBuffer block(4410, 2, 44100.0f);
    for (int32_t f = 0; f < 4410; ++f)
        block.Channel(0)[f] = block.Channel(1)[f] = 0.5f * static_cast<float>(std::sin(f * 0.0627));
    {
        kvAudioFile file(path.c_str());
        ASSERT_TRUE(file.Create(kvLib::kvAudioKindMpeg, 2, 44100.0f, 0x1002));
        EXPECT_EQ(file.Kind(), kvLib::kvAudioKindMpeg);
        // Ten blocks of 4410 frames make the one second that the frame count below expects.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(file.WriteFrames(block), 4410);
        EXPECT_TRUE(file.Close());
    }
    std::string bytes = scratch.Read("tone.mp3");
    std::vector<uint8_t> mp3(bytes.begin(), bytes.end());
    int frames = CountMp3Frames(mp3, Mp3Encoder::kBitRate, 44100);
    EXPECT_GE(frames, 39); // one second
    EXPECT_LE(frames, 42);

    kvAudioFile reading(path.c_str());
    ASSERT_TRUE(reading.OpenRead());
    EXPECT_GE(reading.FrameCount(), 44100) << "the stream's own length, its encoder delay included";
    kvAudioFile mono(scratch.File("three.mp3").c_str());
    // Three channels are refused here just as by the encoder itself.
    EXPECT_FALSE(mono.Create(kvLib::kvAudioKindMpeg, 3, 44100.0f, 0x1002));
    mono.Close();
}

// Reads count bytes, at most four, highest first: 00 00 00 28 gives 40. The caller must keep the
// range inside the vector.
uint32_t BigEndian(const std::vector<uint8_t>& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[at + size_t(i)];
    return value;
}

// The first frame of a written file is the info frame: players take the stream's exact length from it and trim
// the encoder's delay and padding.
TEST_F(Mp3EncoderTest, AWrittenFileStartsWithTheInfoFrameOfItsExactLength) {
    kvLib::RegisterMpegFormat();
    ScratchFolder scratch;
    constexpr int32_t kFrames = 44100;
    kvLib::kvAudioBuffer block(kFrames, 2, 44100.0f);
    for (int32_t f = 0; f < kFrames; ++f)
        block.Channel(0)[f] = block.Channel(1)[f] = 0.5f * static_cast<float>(std::sin(f * 0.0627));
    {
        kvAudioFile file(scratch.File("info.mp3").c_str());
        ASSERT_TRUE(file.Create(kvLib::kvAudioKindMpeg, 2, 44100.0f, 0x1002));
        EXPECT_EQ(file.WriteFrames(block), kFrames);
        EXPECT_TRUE(file.Close());
    }
    std::string text = scratch.Read("info.mp3");
    std::vector<uint8_t> mp3(text.begin(), text.end());
    const int frames = CountMp3Frames(mp3, Mp3Encoder::kBitRate, 44100);
    // Also stops on the walker's -1, before the fixed offsets below are read.
    ASSERT_GT(frames, 1);
    // MPEG-1 stereo: the tag follows the 4-byte header and 32 bytes of side information.
    constexpr size_t kTag = 36;
    ASSERT_EQ(text.substr(kTag, 4), "Info");
    // The fields are optional, and without the frame count those behind it would sit four bytes
    // earlier.
    ASSERT_TRUE(BigEndian(mp3, kTag + 4, 4) & 1u); // the frame count is present
    // The info frame carries no sound and is left out of the frame count, but the byte count
    // covers the whole file.
    EXPECT_EQ(BigEndian(mp3, kTag + 8, 4), uint32_t(frames - 1));
    EXPECT_EQ(BigEndian(mp3, kTag + 12, 4), mp3.size());
    EXPECT_EQ(text.substr(kTag + 120, 4), "LAME");
    const uint32_t delayAndPadding = BigEndian(mp3, kTag + 141, 3);
    // Two 12-bit values share three bytes. With 40 audio frames, 46080 samples exceed 44100 by
    // 1980; bytes 24 05 7C would split that into a delay of 576 and a padding of 1404.
    const uint32_t delay = delayAndPadding >> 12, padding = delayAndPadding & 0xFFF;
    EXPECT_GT(delay, 0u);
    EXPECT_EQ(uint32_t(frames - 1) * 1152 - delay - padding, uint32_t(kFrames));
}

} // namespace
