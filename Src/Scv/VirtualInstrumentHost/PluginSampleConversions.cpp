/*
 * Converts blocks of samples between float and the integer or double formats, one channel per
 * call. The functions named FloatTo... read channel[0], while those that fill a channel write to
 * it. Most of the latter return the input position after the block, so a caller can pass it to the
 * next call. No conversion clamps its values.
 */
#include "Scv/VirtualInstrumentHost/PluginSampleConversions.h"

#include <cstring>

namespace {

// Four samples a step, the rest one by one: the audio path allocates nothing and loops little.
template <class Step> void EachSample(int n, Step step) {
    // With n = 10 the first loop handles 0 to 7 and the second 8 and 9; zero or a negative n does
    // nothing.
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        step(i);
        step(i + 1);
        step(i + 2);
        step(i + 3);
    }
    for (; i < n; ++i)
        step(i);
}

// The cast drops the fraction toward zero: 0.75 at a scale of 2 gives 1, and -0.75 gives -1. The
// scaled value must fit in int32_t.
int32_t Truncated(float x, double scale) {
    return static_cast<int32_t>(static_cast<double>(x) * scale);
}

} // namespace

void Int32ToFloatInPlace(float* samples, int n) {
    EachSample(n, [&](int i) {
        int32_t value = 0;
        // The buffer holds integer bits in float storage; memcpy reads them without breaking the
        // aliasing rules, before the same four bytes are overwritten.
        std::memcpy(&value, samples + i, sizeof value);
        samples[i] = static_cast<float>(value / kInt32FullScale);
    });
}

void FloatToInt32(float* const* channel, int32_t* out, int n) {
    const float* in = channel[0];
    EachSample(n, [&](int i) { out[i] = Truncated(in[i], kInt32FullScale); });
}

void FloatToInt24(float* const* channel, uint8_t* out, int n) {
    const float* in = channel[0];
    EachSample(n, [&](int i) {
        const int32_t v = Truncated(in[i], kInt24FullScale);
        // Three packed bytes, lowest first: -2 becomes FE FF FF.
        out[3 * i] = static_cast<uint8_t>(v & 0xFF);
        out[3 * i + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
        out[3 * i + 2] = static_cast<uint8_t>((v >> 16) & 0xFF);
    });
}

void FloatToInt16(float* const* channel, int16_t* out, int n) {
    const float* in = channel[0];
    EachSample(n, [&](int i) { out[i] = static_cast<int16_t>(Truncated(in[i], kInt16FullScale)); });
}

void FloatToFloat(float* const* channel, float* out, int n) {
    const float* in = channel[0];
    EachSample(n, [&](int i) { out[i] = in[i]; });
}

void FloatToDouble(float* const* channel, double* out, int n) {
    const float* in = channel[0];
    EachSample(n, [&](int i) { out[i] = in[i]; });
}

const int32_t* Int32ToFloat(const int32_t* in, float* const* channel, int n) {
    float* out = channel[0];
    EachSample(n, [&](int i) { out[i] = static_cast<float>(in[i] / kInt32FullScale); });
    return n > 0 ? in + n : in;
}

const uint8_t* Int24ToFloat(const uint8_t* in, float* const* channel, int n) {
    float* out = channel[0];
    EachSample(n, [&](int i) {
        const uint8_t* b = in + 3 * i;
        int32_t v = b[0] | (b[1] << 8) | (b[2] << 16);
        // Bit 23 is the sign: FE FF FF reads as 16777214, and subtracting 16777216 gives -2.
        if (v & 0x800000)
            v -= 0x1000000;
        out[i] = static_cast<float>(v / kInt24FullScale);
    });
    // Advances by bytes, three to a sample, so four samples move it by 12.
    return n > 0 ? in + 3 * n : in;
}

const int16_t* Int16ToFloat(const int16_t* in, float* const* channel, int n) {
    float* out = channel[0];
    EachSample(n, [&](int i) { out[i] = static_cast<float>(in[i] / kInt16FullScale); });
    return n > 0 ? in + n : in;
}

void FloatToChannel(const float* in, float* const* channel, int n) {
    float* out = channel[0];
    EachSample(n, [&](int i) { out[i] = in[i]; });
}

const double* DoubleToFloat(const double* in, float* const* channel, int n) {
    float* out = channel[0];
    EachSample(n, [&](int i) { out[i] = static_cast<float>(in[i]); });
    return n > 0 ? in + n : in;
}
