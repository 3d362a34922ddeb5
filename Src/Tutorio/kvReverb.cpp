#include "Tutorio/kvReverb.h"

#include <algorithm>
#include <cmath>

namespace kvLib {

void kvReverb::DelayLine::Init(int32_t d) {
    delay = std::max(d, 0);
    buf.assign(size_t(delay) + 2, 0.0f);
    write = delay;
    read = 0;
}

void kvReverb::DelayLine::Clear() {
    std::fill(buf.begin(), buf.end(), 0.0f);
    write = delay;
    read = 0;
}

kvReverb::kvReverb(int32_t t, float sampleRate) {
    SetType(t, sampleRate);
}

void kvReverb::SetType(int32_t t, float sampleRate) {
    type = t;
    float f;
    switch (t) {
    case 1:
        f = 0.01f;
        break;
    case 2:
        f = 0.05f;
        break;
    case 3:
        f = 0.08f;
        break;
    case 5:
        f = 0.2f;
        break;
    default:
        f = 0.1f;
        break;
    }
    const float factors[4] = {0.164631f, 0.513434f, 1.0f, 0.830484f};
    for (int i = 0; i < 4; ++i) {
        float d = f * factors[i] * sampleRate;
        // The lines are allocated from the rate: a rate that is not a number or absurdly large gets none.
        if (!(d > 0.0f))
            d = 0.0f;
        else if (d > 1.0e6f)
            d = 1.0e6f;
        lines[i].Init(int32_t(std::lround(d)));
    }
    Reset();
}

void kvReverb::Reset() {
    for (auto& l : lines)
        l.Clear();
    y1 = y2 = y3 = y4 = 0.0f;
    enabled = type != 0;
}

namespace {
// Far below anything audible (about -360 dB): a decaying tail stops here at exactly 0 instead of running on
// into subnormal numbers.
constexpr float kSettledLevel = 1e-18f;
float Settled(float x) {
    return x > -kSettledLevel && x < kSettledLevel ? 0.0f : x;
}
} // namespace

bool kvReverb::HasSubnormalState() const {
    auto subnormal = [](float x) { return std::fpclassify(x) == FP_SUBNORMAL; };
    if (subnormal(y1) || subnormal(y2) || subnormal(y3) || subnormal(y4))
        return true;
    for (const DelayLine& line : lines)
        for (float x : line.buf)
            if (subnormal(x))
                return true;
    return false;
}

void kvReverb::Process(float* left, float* right, const float* send, int32_t count) {
    if (!enabled || !(level > 0.0f))
        return;
    // State and coefficients live in locals: stores to the buses could otherwise alias them.
    float s1 = y1, s2 = y2, s3 = y3, s4 = y4;
    const float gain = level, g1 = g, f2 = g2, f3 = g3;
    for (int32_t i = 0; i < count; ++i) {
        float x = send[i];
        left[i] += (s3 - x) * gain;
        right[i] += (s4 - x) * gain;
        float h = Settled(x + g1 * s1);
        float u = Settled(g1 * s2 + s1 - g1 * h);
        float v = s2 - g1 * u;
        float n3 = Settled(v + f2 * s3);
        float n4 = Settled(v + f3 * s4);
        s1 = lines[0].Write(h);
        s2 = lines[1].Write(u);
        s3 = lines[2].Write(n3);
        s4 = lines[3].Write(n4);
    }
    y1 = s1;
    y2 = s2;
    y3 = s3;
    y4 = s4;
}

} // namespace kvLib
