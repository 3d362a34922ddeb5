/*
 * Turns interleaved sample bytes into float channels and back. Encoding and equal-rate decoding
 * keep nothing between calls. Decoding to another rate appends the input to a window and
 * interpolates from it at a fractional position; both outlive the call, so consecutive pieces of
 * one input must go through the same object in order, with DecodeRest after the last. DecodeFrames
 * and EncodeFrames check the format word, the per-sample methods do not.
 */
#include "Tutorio/kvSampleConverter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kvLib {

// Little-endian puts byte i at bit 8 * i, big-endian moves the value up by 8 bits for each new
// byte: 34 12 read as little and 12 34 read as big both give 0x1234.
uint64_t kvSampleConverter::GatherBytes(const uint8_t* b, int n, bool little) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = little ? v | uint64_t(b[i]) << (8 * i) : v << 8 | b[i];
    return v;
}

void kvSampleConverter::ScatterBytes(uint8_t* b, uint64_t v, int n, bool little) {
    for (int i = 0; i < n; ++i)
        b[little ? i : n - 1 - i] = uint8_t(v >> (8 * i));
}

kvSampleConverter::kvSampleConverter(int32_t formatWord, int32_t channelCount, float source, float target)
    : channels(std::max(channelCount, 1)), sampleType(formatWord & kTypeMask), bytesPerSample(formatWord & kSizeMask),
      frameSize(channels * bytesPerSample), sourceRate(source), targetRate(target > 0.0f ? target : source) {
    // A power of two; the shift spares a library call for every usual width.
    const int scaleBits = (sampleType & kTypeBits) == kUnsigned ? 7 : 8 * bytesPerSample - 1;
    // Full scale is a power of two: 2 signed bytes give 15 bits and 32768, an unsigned byte 7 bits
    // and 128. Floats are stored unscaled. Widths of 0 or above 8 bytes lie outside the shift's
    // range and go to ldexp.
    scale = (sampleType & kTypeBits) == kFloat ? 1.0
            : scaleBits >= 0 && scaleBits < 64 ? double(uint64_t(1) << scaleBits)
                                               : std::ldexp(1.0, scaleBits);
}

bool kvSampleConverter::Convertible(int32_t word) {
    const int32_t bytes = word & kSizeMask, type = word & kTypeBits;
    if (type == kSigned)
        return bytes == 1 || bytes == 2 || bytes == 4 || bytes == 8;
    if (type == kUnsigned)
        return bytes == 1;
    if (type == kFloat)
        return bytes == 4 || bytes == 8;
    return false;
}

float kvSampleConverter::DecodeSample(const uint8_t* b) const {
    const bool little = (sampleType & kLittleEndian) != 0;
    switch (sampleType & kTypeBits) {
    case kUnsigned:
        return float((int(b[0]) - 128) / 128.0);
    case kFloat:
        if (bytesPerSample == 4) {
            uint32_t bits = uint32_t(GatherBytes(b, 4, little));
            float f;
            std::memcpy(&f, &bits, 4);
            return f;
        } else {
            uint64_t bits = GatherBytes(b, 8, little);
            double d;
            std::memcpy(&d, &bits, 8);
            return float(d);
        }
    default: {
        const uint64_t raw = GatherBytes(b, bytesPerSample, little);
        // Moves the sample's sign bit up to bit 63 and back, so that the right shift fills in the
        // sign: for 2 bytes the shift is 48, and 0x8000 becomes -32768, or -1.0 after the division
        // by 32768.
        const int shift = 64 - 8 * bytesPerSample;
        const int64_t v = int64_t(raw << shift) >> shift;
        return float(double(v) / scale);
    }
    }
}

void kvSampleConverter::EncodeSample(float value, uint8_t* b) const {
    const bool little = (sampleType & kLittleEndian) != 0;
    const int32_t type = sampleType & kTypeBits;
    if (type == kFloat) {
        if (bytesPerSample == 4) {
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            ScatterBytes(b, bits, 4, little);
        } else {
            double d = value;
            uint64_t bits;
            std::memcpy(&bits, &d, 8);
            ScatterBytes(b, bits, 8, little);
        }
        return;
    }
    // Clamped to -1 ... (scale - 1) / scale; not a number counts as -1. Truncated toward zero.
    double v = value;
    if (!(v > -1.0))
        v = -1.0;
    int64_t q;
    // The top is caught before the conversion because full scale itself does not fit the sample:
    // with 2 bytes 1.0 gives 32767 and 0.5 gives 16384. With 8 bytes scale is 2^63, which int64_t
    // cannot hold, hence INT64_MAX.
    if (v * scale >= scale - 1.0)
        q = scale >= 9223372036854775807.0 ? INT64_MAX : int64_t(scale) - 1;
    else
        q = int64_t(v * scale);
    if (type == kUnsigned)
        q = (q + 128) & 0xFF;
    ScatterBytes(b, uint64_t(q), bytesPerSample, little);
}

void kvSampleConverter::DecodeChannel(float* channel, const uint8_t* bytes, int32_t first, int32_t count) const {
    for (int32_t i = 0; i < count; ++i)
        channel[first + i] = DecodeSample(bytes + size_t(i) * size_t(frameSize));
}

void kvSampleConverter::EncodeChannel(const float* channel, uint8_t* bytes, int32_t first, int32_t count) const {
    if (sampleType == (kSigned | kLittleEndian) && bytesPerSample == 2) {
        // The files a render writes, with EncodeSample's rounding: a float times 2^15 is exact, as in double.
        const float* in = channel + first;
        const size_t step = size_t(frameSize);
        for (int32_t i = 0; i < count; ++i) {
            const float v = in[i];
            const float scaled = v * 32768.0f;
            // The negated comparison comes first so that a NaN does not reach the integer
            // conversion, where the result would be undefined.
            const int32_t q = !(v > -1.0f) ? -32768 : scaled >= 32767.0f ? 32767 : int32_t(scaled);
            uint8_t* b = bytes + size_t(i) * step;
            b[0] = uint8_t(q);
            b[1] = uint8_t(uint32_t(q) >> 8);
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        EncodeSample(channel[first + i], bytes + size_t(i) * size_t(frameSize));
}

// A negative maxFrames sets no limit, and a first beyond the capacity leaves no room. Capacity
// 1024, first 1000 and maxFrames 100 give 24.
int32_t kvSampleConverter::Room(const kvAudioBuffer& buffer, int32_t first, int32_t maxFrames) const {
    int32_t room = std::max(buffer.Capacity() - first, 0);
    return maxFrames >= 0 ? std::min(room, maxFrames) : room;
}

int32_t kvSampleConverter::DecodeFrames(kvAudioBuffer& buffer, const uint8_t* bytes, int32_t byteCount, int32_t first,
                                        int32_t maxFrames) {
    if (first < 0 || buffer.ChannelCount() < 1 || !Convertible(sampleType | bytesPerSample))
        return 0;
    const int32_t input = bytes && byteCount > 0 ? byteCount / frameSize : 0;
    int32_t frames = 0;
    if (sourceRate == targetRate) {
        frames = std::min(input, Room(buffer, first, maxFrames));
        if (frames < 1)
            return 0;
        // Channel 0 is decoded first, so it is ready when the channels beyond the format's copy
        // it.
        for (int32_t c = 0; c < buffer.ChannelCount(); ++c) {
            if (c < channels)
                DecodeChannel(buffer.Channel(c), bytes + c * bytesPerSample, first, frames);
            else
                std::copy_n(buffer.Channel(0) + first, frames, buffer.Channel(c) + first);
        }
    } else {
        // New input goes behind the frames still waiting, whatever the room; output that does not
        // fit now is made from the window by later calls.
        const size_t base = window.size();
        window.resize(base + size_t(input) * size_t(channels));
        for (int32_t i = 0; i < input; ++i)
            for (int32_t c = 0; c < channels; ++c)
                window[base + size_t(i * channels + c)] =
                    DecodeSample(bytes + size_t(i) * size_t(frameSize) + size_t(c * bytesPerSample));
        frames = Resample(buffer, first, Room(buffer, first, maxFrames), false);
    }
    buffer.frameCount = first + frames;
    return frames;
}

int32_t kvSampleConverter::DecodeRest(kvAudioBuffer& buffer, int32_t first, int32_t maxFrames) {
    if (first < 0 || buffer.ChannelCount() < 1 || sourceRate == targetRate)
        return 0;
    const int32_t frames = Resample(buffer, first, Room(buffer, first, maxFrames), true);
    buffer.frameCount = first + frames;
    return frames;
}

int32_t kvSampleConverter::Resample(kvAudioBuffer& buffer, int32_t first, int32_t room, bool atEnd) {
    // Input frames per output frame: 22050 to 44100 gives 0.5, so two inputs 0 and 1 yield 0, 0.5
    // and 1, and the place 1.5 waits for a third input.
    const double step = double(sourceRate) / double(targetRate);
    const int64_t n = int64_t(window.size()) / channels;
    int32_t out = 0;
    while (out < room) {
        const int64_t i0 = int64_t(position);
        if (i0 >= n)
            break;
        const double frac = position - double(i0);
        const bool next = i0 + 1 < n;
        // A place between the last frame and the next input waits for that input, unless there is none.
        if (frac > 0.0 && !next && !atEnd)
            break;
        const float* f0 = &window[size_t(i0 * channels)];
        for (int32_t c = 0; c < buffer.ChannelCount(); ++c) {
            const int32_t src = c < channels ? c : 0;
            float v = f0[src];
            // The following frame is read just when it exists; at the end of the input the last
            // frame's value is held.
            if (frac > 0.0 && next)
                v += (f0[channels + src] - v) * float(frac);
            buffer.Channel(c)[first + out] = v;
        }
        ++out;
        position += step;
    }
    // Frames before the position are done and leave the window. A step above 1 can carry the
    // position past the end: with 2 frames and position 3, both go and the remaining 1 skips the
    // first frame of the next input.
    const int64_t drop = std::min(int64_t(position), n);
    window.erase(window.begin(), window.begin() + drop * channels);
    position -= double(drop);
    return out;
}

int32_t kvSampleConverter::EncodeFrames(const kvAudioBuffer& buffer, uint8_t* bytes, int32_t byteCapacity,
                                        int32_t first, int32_t maxFrames) const {
    if (first < 0 || !bytes || buffer.ChannelCount() < 1 || !Convertible(sampleType | bytesPerSample))
        return 0;
    int32_t frames = std::min({buffer.frameCount - first, buffer.Capacity() - first, byteCapacity / frameSize});
    if (maxFrames >= 0)
        frames = std::min(frames, maxFrames);
    if (frames < 1)
        return 0;
    for (int32_t c = 0; c < channels; ++c)
        EncodeChannel(buffer.Channel(c < buffer.ChannelCount() ? c : 0), bytes + c * bytesPerSample, first, frames);
    return frames;
}

} // namespace kvLib
