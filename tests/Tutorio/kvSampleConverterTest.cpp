/*
 * Checks the way of audio between bytes in a file's sample format and the float channels of a
 * kvAudioBuffer. Single samples come first, then whole frames with differing channel counts, then
 * resampling of input that arrives in pieces, and last the buffer's own operations. A converter is
 * built from a format word, a channel count and two rates; when the rates differ it carries state
 * between calls, so one converter must see the whole input in order and be emptied at the end.
 */
#include "Tutorio/kvSampleConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using kvLib::kvAudioBuffer;
using kvLib::kvSampleConverter;

TEST(kvSampleConverterTest, SamplesDecodeAndEncodeByTheirFormatWord) {
    // Worked from the bytes: 0x1002 takes the low byte first, so 00 80 is 0x8000 = -32768, and
    // divided by 32768 that is -1. 0x0002 takes the high byte first. For 0x1101 the byte 128 is
    // silence, and 255 gives (255 - 128) / 128. The expected values are exact in a float, so they
    // are compared without a tolerance.
    struct Decode {
        int32_t word;
        std::vector<uint8_t> bytes;
        float value;
    } decodes[] = {
        {0x1002, {0x00, 0x80}, -1.0f},
        {0x1002, {0xFF, 0x7F}, 32767.0f / 32768},
        {0x0002, {0x7F, 0xFF}, 32767.0f / 32768},
        {0x1101, {128}, 0.0f},
        {0x1101, {0}, -1.0f},
        {0x1101, {255}, 127.0f / 128},
        {0x0204, {0x3F, 0, 0, 0}, 0.5f},
        {0x1004, {0, 0, 0, 0x40}, 0.5f},
    };
    for (const Decode& d : decodes)
        EXPECT_EQ(kvSampleConverter(d.word, 1, 44100, 0).DecodeSample(d.bytes.data()), d.value) << std::hex << d.word;
    // Integer formats cannot hold +1.0: times 32768 it is one above the largest 16-bit value, so
    // it ends at 7FFF. -1.5 ends at the lowest value, and NaN goes there too. The float format is
    // not limited: 2.0 is written as it is.
    struct Encode {
        int32_t word;
        float value;
        std::vector<uint8_t> bytes;
    } encodes[] = {
        {0x1002, 1.0f, {0xFF, 0x7F}},
        {0x1002, -1.5f, {0x00, 0x80}},
        {0x1002, 0.99999f, {0xFF, 0x7F}},
        {0x1002, std::numeric_limits<float>::quiet_NaN(), {0x00, 0x80}},
        {0x1101, 0.0f, {128}},
        {0x1101, -1.0f, {0}},
        {0x0204, 0.5f, {0x3F, 0, 0, 0}},
        {0x1204, 2.0f, {0, 0, 0, 0x40}},
        {0x1004, 1.0f, {0xFF, 0xFF, 0xFF, 0x7F}},
        {0x1008, 1.0f, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Encode& e : encodes) {
        std::vector<uint8_t> out(e.bytes.size());
        kvSampleConverter(e.word, 1, 44100, 0).EncodeSample(e.value, out.data());
        EXPECT_EQ(out, e.bytes) << std::hex << e.word << " " << e.value;
    }
    EXPECT_FALSE(kvSampleConverter::Convertible(0x1003)) << "3-byte samples are not converted";
    EXPECT_FALSE(kvSampleConverter::Convertible(0x1102));
    EXPECT_FALSE(kvSampleConverter::Convertible(0x1202));
}

TEST(kvSampleConverterTest, FramesOfTwoChannelsFillAFourChannelBufferWithChannelZeroBeyondThem) {
    // Low byte first, the values are 0x4000, 0xC000, 0x2000 and 0xE000: the frames (0.5, -0.5) and
    // (0.25, -0.25).
    const uint8_t bytes[] = {0x00, 0x40, 0x00, 0xC0, 0x00, 0x20, 0x00, 0xE0}; // two frames of 0x1002 stereo
    kvSampleConverter converter(0x1002, 2, 44100, 44100);
    kvAudioBuffer buffer(8, 4, 44100);
    buffer.Fill(9.0f);
    // Writes from frame 3 on, and the buffer then counts 3 + 2 = 5 frames. With -1 as the last
    // argument only the input and the capacity limit the number.
    EXPECT_EQ(converter.DecodeFrames(buffer, bytes, sizeof bytes, 3, -1), 2);
    EXPECT_EQ(buffer.frameCount, 5);
    for (int c : {0, 2, 3})
        EXPECT_EQ(std::vector<float>(buffer.Channel(c) + 3, buffer.Channel(c) + 5), (std::vector<float>{0.5f, 0.25f}));
    EXPECT_EQ(std::vector<float>(buffer.Channel(1) + 3, buffer.Channel(1) + 5), (std::vector<float>{-0.5f, -0.25f}));
    EXPECT_EQ(buffer.Channel(0)[2], 9.0f) << "frames before the first index stay";
    // From frame 7 a buffer of 8 has room for just one of the two frames.
    EXPECT_EQ(converter.DecodeFrames(buffer, bytes, sizeof bytes, 7, -1), 1) << "no more than the capacity";

    uint8_t out[12] = {};
    // Sets the count back to the five frames checked above, because encoding stops at frameCount
    // and not at the capacity.
    buffer.frameCount = 5;
    kvSampleConverter mono(0x1002, 3, 44100, 44100); // a third file channel takes the buffer's first
    EXPECT_EQ(mono.EncodeFrames(buffer, out, sizeof out, 3, -1), 2);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{0x00, 0x40, 0x00, 0xC0, 0x00, 0x40}));
    EXPECT_EQ(mono.EncodeFrames(buffer, out, sizeof out, 5, -1), 0) << "only frames that hold audio";
}

// The file formats hand over the input in pieces of any size; the resampled frames do not depend on where the
// pieces end, and none is lost when the buffer fills up.
TEST(kvSampleConverterTest, ResamplingCarriesItsPlaceFromOnePieceToTheNext) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 40; ++i) {
        // A rising line from -16000 in steps of 800, stored low byte first; a lost, doubled or
        // displaced frame would break it.
        const int16_t v = int16_t(i * 800 - 16000);
        bytes.push_back(uint8_t(v & 0xFF));
        bytes.push_back(uint8_t(uint16_t(v) >> 8));
    }
    for (float target : {44100.0f * 4, 44100.0f / 4}) {
        SCOPED_TRACE(target);
        std::vector<float> heard[2];
        // 80 bytes are the whole input at once. 6 bytes are three samples, so there are 13 full
        // pieces and a last one of 2 bytes.
        for (int piece : {80, 6}) {
            kvSampleConverter converter(0x1002, 1, 44100, target);
            // Seven frames are far fewer than the 160 expected, so the buffer fills up many times.
            kvAudioBuffer buffer(7, 1, target);
            for (size_t at = 0; at < bytes.size(); at += size_t(piece)) {
                // The first call hands over a piece; the calls without input fetch what did not
                // fit, and have to go on until they return 0 before the next piece is given.
                int32_t n =
                    converter.DecodeFrames(buffer, bytes.data() + at, std::min(piece, int(bytes.size() - at)), 0, -1);
                do
                    heard[piece == 6].insert(heard[piece == 6].end(), buffer.Channel(0), buffer.Channel(0) + n);
                while ((n = converter.DecodeFrames(buffer, nullptr, 0, 0, -1)) > 0);
            }
            // Fetches the frames still held back after the last piece; the totals below include
            // them.
            for (int32_t n; (n = converter.DecodeRest(buffer, 0, -1)) > 0;)
                heard[piece == 6].insert(heard[piece == 6].end(), buffer.Channel(0), buffer.Channel(0) + n);
        }
        EXPECT_EQ(heard[0].size(), target > 44100 ? 160u : 10u);
        EXPECT_EQ(heard[1], heard[0]);
        // At four times the rate one output step is a quarter of an input step, 800 / 4 = 200. At
        // a quarter of the rate it is four steps, 3200.
        EXPECT_FLOAT_EQ(heard[0][1], (target > 44100 ? -16000 + 200 : -16000 + 3200) / 32768.0f);
    }
}

TEST(kvSampleConverterTest, PeakOfTheFramesThatHoldAudio) {
    kvAudioBuffer buffer(4, 1, 44100);
    const float samples[] = {0.2f, -0.6f, 0.4f, 0.9f};
    std::copy(samples, samples + 4, buffer.Channel(0));
    // Leaves the fourth sample, 0.9, outside the audio, so it must not count.
    buffer.frameCount = 3;
    EXPECT_FLOAT_EQ(buffer.Peak(0), 0.6f);
    // With true the peak is half the distance from the lowest to the highest sample, (0.4 + 0.6) /
    // 2 = 0.5, so a constant offset does not raise it.
    EXPECT_FLOAT_EQ(buffer.Peak(0, true), 0.5f);
    EXPECT_EQ(buffer.Peak(1), 0.0f) << "no such channel";
}

TEST(kvSampleConverterTest, BufferOperationsActOnEverySampleAndResizingStartsFromSilence) {
    kvAudioBuffer buffer(2, 2, 22050);
    buffer.timeStamp = 40;
    buffer.Fill(0.5f);
    // 0.5 + 0.25 - 0.5 = 0.25, and divided by 0.5 that is 0.5 again.
    buffer.Add(0.25f);
    buffer.Subtract(0.5f);
    buffer.Divide(0.5f);
    EXPECT_FLOAT_EQ(buffer.Channel(1)[1], 0.5f);
    buffer.Divide(0.0f);
    EXPECT_FLOAT_EQ(buffer.Channel(1)[1], 0.5f) << "a division by 0 leaves the samples";

    kvAudioBuffer copy;
    copy.Assign(buffer);
    EXPECT_EQ(copy.ChannelCount(), 2);
    EXPECT_EQ(copy.timeStamp, 40);
    EXPECT_EQ(copy.frameCount, 2);
    EXPECT_FLOAT_EQ(copy.Channel(1)[0], 0.5f);

    buffer.SetChannels(0);
    buffer.SetCapacity(2);
    EXPECT_FLOAT_EQ(buffer.Channel(0)[0], 0.5f) << "0 and the present value change nothing";
    buffer.SetChannels(3);
    EXPECT_EQ(buffer.ChannelCount(), 3);
    EXPECT_EQ(buffer.Channel(1)[1], 0.0f);
    buffer.Fill(1.0f);
    buffer.SetCapacity(8);
    EXPECT_EQ(buffer.Capacity(), 8);
    EXPECT_EQ(buffer.Channel(2)[7], 0.0f);
    EXPECT_EQ(buffer.Channel(0)[0], 0.0f) << "the content is lost";

    // Unlike SetChannels, which ignores 0, Init turns 0 channels into one. It also clears the time
    // stamp of 40 set above.
    buffer.Init(16, 0, 48000);
    EXPECT_EQ(buffer.ChannelCount(), 1);
    EXPECT_EQ(buffer.Capacity(), 16);
    EXPECT_EQ(buffer.frameCount, 0);
    EXPECT_EQ(buffer.timeStamp, 0);
    EXPECT_EQ(buffer.sampleRate, 48000.0f);
}

} // namespace
