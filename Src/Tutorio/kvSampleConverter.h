#pragma once
// Converts between the byte layouts of audio files and the float channels of a kvAudioBuffer, described by one
// format word: bits 0-3 bytes per sample (1, 2, 4, 8); bits 8-11 the type (0 signed integer, 1 unsigned integer of
// 1 byte, 2 floating point); bit 12 little-endian. 0x1002 is 16-bit little-endian. Decoding from a source rate to
// another target rate resamples by linear interpolation, carrying its place from one call to the next.

#include "Tutorio/kvAudioBuffer.h"

#include <cstdint>
#include <vector>

namespace kvLib {

class kvSampleConverter {
public:
    static constexpr int32_t kSizeMask = 0xF;
    static constexpr int32_t kTypeMask = 0x1F00; // the type and the byte order
    static constexpr int32_t kTypeBits = 0xF00;
    static constexpr int32_t kSigned = 0x000, kUnsigned = 0x100, kFloat = 0x200;
    static constexpr int32_t kLittleEndian = 0x1000;

    // A target rate of 0 or less is the source rate.
    kvSampleConverter(int32_t formatWord, int32_t channels, float sourceRate, float targetRate);

    // Whether samples of this format word are converted (3-byte samples, or unsigned ones wider than a byte, are not).
    static bool Convertible(int32_t formatWord);

    // n bytes as an unsigned number in either byte order, and back.
    static uint64_t GatherBytes(const uint8_t* bytes, int n, bool littleEndian);
    static void ScatterBytes(uint8_t* bytes, uint64_t value, int n, bool littleEndian);

    float DecodeSample(const uint8_t* bytes) const;
    void EncodeSample(float value, uint8_t* bytes) const;
    // One sample per frame, stepping the interleaved bytes (from this channel's first sample) by the frame size.
    void DecodeChannel(float* channel, const uint8_t* bytes, int32_t first, int32_t count) const;
    void EncodeChannel(const float* channel, uint8_t* bytes, int32_t first, int32_t count) const;

    // Frames decoded into the buffer from index first, at most maxFrames (-1: to the capacity); the buffer's valid
    // frames end after them. Buffer channels beyond the format's get channel 0. Resampling takes every byte given:
    // frames it could not place yet wait for the next call (bytes null, count 0: only those).
    int32_t DecodeFrames(kvAudioBuffer& buffer, const uint8_t* bytes, int32_t byteCount, int32_t first,
                         int32_t maxFrames);
    // At the end of the input: the frames still due, each past the last input frame taking its value.
    int32_t DecodeRest(kvAudioBuffer& buffer, int32_t first, int32_t maxFrames);
    // Frames of the buffer from index first encoded (at the buffer's rate: the files written are), at most
    // maxFrames (-1: all valid ones) and as many as the bytes hold. Format channels beyond the buffer's get its
    // first channel.
    int32_t EncodeFrames(const kvAudioBuffer& buffer, uint8_t* bytes, int32_t byteCapacity, int32_t first,
                         int32_t maxFrames) const;

    int32_t Channels() const { return channels; }
    int32_t FrameSize() const { return frameSize; }
    float SourceRate() const { return sourceRate; }
    float TargetRate() const { return targetRate; }

private:
    int32_t Room(const kvAudioBuffer& buffer, int32_t first, int32_t maxFrames) const;
    // Resampled output from the decoded input waiting in the window.
    int32_t Resample(kvAudioBuffer& buffer, int32_t first, int32_t room, bool atEnd);

    int32_t channels;
    int32_t sampleType;
    int32_t bytesPerSample;
    int32_t frameSize;
    float sourceRate;
    float targetRate;
    double scale;
    // Resampling: decoded input frames, interleaved, the first being the frame at or before the next position.
    std::vector<float> window;
    double position = 0; // in window frames
};

} // namespace kvLib
