#include "Tutorio/kvReverb.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kvLib {

void kvReverb::DelayLine::SetDelay(int32_t d) {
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
    Configure(t, sampleRate);
}

void kvReverb::Configure(int32_t t, float sampleRate) {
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
        lines[i].SetDelay(int32_t(std::lround(d)));
    }
    Clear();
}

void kvReverb::Clear() {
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

namespace {

// n values of a ring of size entries from index from on (wrapping), into out; and back.
void TakeRing(const float* ring, int32_t size, int32_t from, float* out, int32_t n) {
    const int32_t first = std::min(n, size - from);
    std::memcpy(out, ring + from, size_t(first) * sizeof(float));
    if (n > first)
        std::memcpy(out + first, ring, size_t(n - first) * sizeof(float));
}
void PutRing(float* ring, int32_t size, int32_t from, const float* in, int32_t n) {
    const int32_t first = std::min(n, size - from);
    std::memcpy(ring + from, in, size_t(first) * sizeof(float));
    if (n > first)
        std::memcpy(ring, in + first, size_t(n - first) * sizeof(float));
}

} // namespace

// Each line gives back what it took delay samples before: over a stretch no longer than the shortest delay, every
// value the lines give is already in them, so the stretch is computed sample by sample side by side, from the
// values taken out first, and what it puts in goes into the lines after it.
void kvReverb::Process(float* left, float* right, const float* send, int32_t count) {
    if (!enabled || !(mix > 0.0f))
        return;
    constexpr int32_t kStretch = 256;
    int32_t shortest = kStretch;
    for (const DelayLine& line : lines)
        shortest = std::min(shortest, line.delay);
    const int32_t stretch = std::max(shortest, int32_t(1));
    const float gain = mix, g1 = g, f2 = g2, f3 = g3;
    float taken[4][kStretch], put[4][kStretch];
    for (int32_t done = 0; done < count;) {
        const int32_t n = std::min(stretch, count - done);
        // The value each line gave last, then those it gives at the stretch's first n - 1 samples.
        const float last[4] = {y1, y2, y3, y4};
        for (int k = 0; k < 4; ++k) {
            DelayLine& line = lines[k];
            const int32_t size = line.delay + 2;
            taken[k][0] = last[k];
            TakeRing(line.buf.data(), size, line.read + 1 < size ? line.read + 1 : 0, taken[k] + 1, n - 1);
        }
        const float* x = send + done;
        float* l = left + done;
        float* r = right + done;
        for (int32_t i = 0; i < n; ++i) {
            const float s1 = taken[0][i], s2 = taken[1][i], s3 = taken[2][i], s4 = taken[3][i];
            l[i] += (s3 - x[i]) * gain;
            r[i] += (s4 - x[i]) * gain;
            const float h = Settled(x[i] + g1 * s1);
            const float u = Settled(g1 * s2 + s1 - g1 * h);
            const float v = s2 - g1 * u;
            put[0][i] = h;
            put[1][i] = u;
            put[2][i] = Settled(v + f2 * s3);
            put[3][i] = Settled(v + f3 * s4);
        }
        float given[4];
        for (int k = 0; k < 4; ++k) {
            DelayLine& line = lines[k];
            const int32_t size = line.delay + 2;
            PutRing(line.buf.data(), size, line.write + 1 < size ? line.write + 1 : 0, put[k], n);
            line.write = (line.write + n) % size;
            line.read = (line.read + n) % size;
            // Read after the stretch is in: a line without delay gives back what it just took.
            given[k] = line.buf[size_t(line.read)];
        }
        y1 = given[0];
        y2 = given[1];
        y3 = given[2];
        y4 = given[3];
        done += n;
    }
}

// The block form's recurrence for one sample, with the same roundings and the same settling of a tail.
void kvReverb::Step(float x, float& comb3, float& comb4) {
    comb3 = y3;
    comb4 = y4;
    const float h = Settled(x + g * y1);
    const float u = Settled(g * y2 + y1 - g * h);
    const float v = y2 - g * u;
    y1 = lines[0].Tick(h);
    y2 = lines[1].Tick(u);
    y3 = lines[2].Tick(Settled(v + g2 * comb3));
    y4 = lines[3].Tick(Settled(v + g3 * comb4));
}

void kvReverb::ProcessSample(float x, float& left, float& right) {
    if (!enabled || !(mix > 0.0f))
        return;
    float s3 = 0.0f, s4 = 0.0f;
    Step(x, s3, s4);
    left += (s3 - x) * mix;
    right += (s4 - x) * mix;
}

void kvReverb::ProcessStereoBlock(const kvReverbStereoBlock& block) {
    if (!enabled || !(mix > 0.0f) || !block.left || !block.right)
        return;
    for (int32_t i = 0; i < block.count; ++i) {
        float& l = block.left[i];
        float& r = block.right[i];
        float s3 = 0.0f, s4 = 0.0f;
        Step((l + r) / 2.0f, s3, s4);
        l += (s3 - l) * mix;
        r += (s4 - r) * mix;
    }
}

} // namespace kvLib
