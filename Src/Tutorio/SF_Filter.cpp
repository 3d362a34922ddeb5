/*
 * Second-order recursive audio filters set from SoundFont units, with helpers that measure and
 * rescale sample ranges. SF_Filter turns cents and centibels into hertz and a linear resonance;
 * the derived SetParams turn the cutoff into coefficients using the rate given to Init, so Init
 * comes first. The filters carry their last outputs, and the Butterworth one its last inputs too,
 * from call to call, so a stream must pass in order through one filter object. ProcessBuffers runs
 * several independent filters side by side in vector lanes.
 */
#include "Tutorio/SF_Filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kvLib {

void SF_Filter::Init(float rate) {
    sampleRate = rate;
    active = 0;
    cutoff = 0.0f;
    resonance = 0.0f;
}

void SF_Filter::SetParams(float cutoffHz, float res) {
    cutoff = cutoffHz;
    resonance = res < 0.0f ? 0.0f : res;
    // From 19000 Hz up the filter is switched off, and the Butterworth code then leaves samples
    // unchanged.
    active = cutoff < 19000.0f ? 1 : 0;
}

double SF_Filter::CentsToHz(int32_t cents) {
    // The base is the 1200th root of 2, one cent, and 6900 cents is 440 Hz; 8100 therefore gives
    // about 880 Hz and 5700 about 220 Hz.
    return 440.0 * std::pow(1.0005778, double(cents) - 6900.0);
}

void SF_Filter::SetFromSoundFont(int32_t cutoffCents, int32_t qCentibels) {
    if (qCentibels < 1)
        qCentibels = 0;
    else if (qCentibels >= 960)
        qCentibels = 960;
    // The power equals 10^(q/200), centibels to a linear factor: 0 gives 1 and 200 gives about 10.
    SetParams(float(CentsToHz(cutoffCents)), float(std::pow(1.0115795, double(qCentibels))));
}

void SF_Filter::SetCutoffCents(int32_t cutoffCents) {
    // resonance is already linear here, so it is passed back as it is and not converted again.
    SetParams(float(CentsToHz(cutoffCents)), resonance);
}

void SF_Filter::ProcessBlock(float*, int32_t) {}

void ButterworthFilter::Reset() {
    x1 = x2 = y1 = y2 = 0.0f;
}

float ButterworthFilter::Process(float x) {
    // The history stands still while the filter is off, so switching it on again resumes from the
    // old values unless Reset is called.
    if (!active)
        return x;
    float y = a0 * x + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

void ButterworthFilter::ProcessBlock(float* samples, int32_t count) {
    if (!active)
        return;
    // The history lives in locals: stores through samples could otherwise alias the members and force
    // every sample through memory. Same recurrence and order of operations as Process.
    const float c0 = a0, c1 = a1, c2 = a2, d1 = b1, d2 = b2;
    float px1 = x1, px2 = x2, py1 = y1, py2 = y2;
    for (int32_t i = 0; i < count; ++i) {
        float x = samples[i];
        float y = c0 * x + c1 * px1 + c2 * px2 - d1 * py1 - d2 * py2;
        px2 = px1;
        px1 = x;
        py2 = py1;
        py1 = y;
        samples[i] = y;
    }
    x1 = px1;
    x2 = px2;
    y1 = py1;
    y2 = py2;
}

namespace {
typedef float Lanes __attribute__((vector_size(16)));

// Rows become columns.
void Transpose(Lanes (&m)[4]) {
    // Indices 4 to 7 pick from the second operand. t0 becomes m0[0], m1[0], m0[1], m1[1], and
    // joining its first half with that of t2 gives column 0 of all four rows.
    const Lanes t0 = __builtin_shufflevector(m[0], m[1], 0, 4, 1, 5);
    const Lanes t1 = __builtin_shufflevector(m[0], m[1], 2, 6, 3, 7);
    const Lanes t2 = __builtin_shufflevector(m[2], m[3], 0, 4, 1, 5);
    const Lanes t3 = __builtin_shufflevector(m[2], m[3], 2, 6, 3, 7);
    m[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    m[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    m[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    m[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}
} // namespace

// Up to two groups of four lanes, whose recurrences run interleaved: each waits on its own last result, so the
// second group's arithmetic fills the first's wait. Lanes at or past N repeat lane 0's input and their results are
// dropped.
template <int N>
void ButterworthFilter::RunLanes(ButterworthFilter* const* filters, float* const* buffers, int32_t count) {
    // Rounds up to whole groups: N = 4 needs one, N = 5 needs two, with lanes 5 to 7 as filler.
    constexpr int G = (N + 3) / 4;
    Lanes c0[G], c1[G], c2[G], d1[G], d2[G], px1[G], px2[G], py1[G], py2[G];
    float* b[4 * G];
    for (int k = 0; k < 4 * G; ++k) {
        const ButterworthFilter& f = *filters[k < N ? k : 0];
        const int g = k / 4, lane = k % 4;
        c0[g][lane] = f.a0;
        c1[g][lane] = f.a1;
        c2[g][lane] = f.a2;
        d1[g][lane] = f.b1;
        d2[g][lane] = f.b2;
        px1[g][lane] = f.x1;
        px2[g][lane] = f.x2;
        py1[g][lane] = f.y1;
        py2[g][lane] = f.y2;
        b[k] = buffers[k < N ? k : 0];
    }
    // Four samples of four buffers at a time are read as four rows and turned into four columns, one per sample,
    // and the results turned back.
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Lanes rows[G][4], out[G][4];
        for (int g = 0; g < G; ++g) {
            // memcpy loads the lanes because a caller's float buffer need not have the 16-byte
            // alignment of Lanes.
            for (int k = 0; k < 4; ++k)
                std::memcpy(&rows[g][k], b[4 * g + k] + i, sizeof(Lanes));
            Transpose(rows[g]);
        }
        // Samples must be taken in time order, since each y feeds the next two.
        for (int t = 0; t < 4; ++t) {
            for (int g = 0; g < G; ++g) {
                const Lanes x = rows[g][t];
                const Lanes y = c0[g] * x + c1[g] * px1[g] + c2[g] * px2[g] - d1[g] * py1[g] - d2[g] * py2[g];
                px2[g] = px1[g];
                px1[g] = x;
                py2[g] = py1[g];
                py1[g] = y;
                out[g][t] = y;
            }
        }
        for (int g = 0; g < G; ++g) {
            Transpose(out[g]);
            for (int k = 4 * g; k < N && k < 4 * g + 4; ++k)
                std::memcpy(b[k] + i, &out[g][k - 4 * g], sizeof(Lanes));
        }
    }
    // The last 0 to 3 samples go one at a time with the same running history: a count of 10 leaves
    // samples 8 and 9 for this loop.
    for (; i < count; ++i) {
        Lanes y[G];
        for (int g = 0; g < G; ++g) {
            const Lanes x = {b[4 * g][i], b[4 * g + 1][i], b[4 * g + 2][i], b[4 * g + 3][i]};
            y[g] = c0[g] * x + c1[g] * px1[g] + c2[g] * px2[g] - d1[g] * py1[g] - d2[g] * py2[g];
            px2[g] = px1[g];
            px1[g] = x;
            py2[g] = py1[g];
            py1[g] = y[g];
        }
        for (int k = 0; k < N; ++k)
            b[k][i] = y[k / 4][k % 4];
    }
    // History is copied in at the start and back only here, so each filter may appear once in a
    // call; a repeated one would run both lanes from the same start and keep just the later lane's
    // history.
    for (int k = 0; k < N; ++k) {
        ButterworthFilter& f = *filters[k];
        const int g = k / 4, lane = k % 4;
        f.x1 = px1[g][lane];
        f.x2 = px2[g][lane];
        f.y1 = py1[g][lane];
        f.y2 = py2[g][lane];
    }
}

void ButterworthFilter::ProcessBuffers(ButterworthFilter* const* filters, float* const* buffers, int n, int32_t count) {
    ButterworthFilter* f[kMaxLanes];
    float* b[kMaxLanes];
    int m = 0;
    // Packs the active filters together so that no lane is spent on one that is off: five filters
    // with one off run as a single group of four. Entries past kMaxLanes are not processed.
    for (int k = 0; k < n && k < kMaxLanes; ++k) {
        if (filters[k]->active) {
            f[m] = filters[k];
            b[m++] = buffers[k];
        }
    }
    // The lane count is a template argument, so the run-time count is mapped to it here; with no
    // active filter nothing is touched.
    switch (m) {
    case 1:
        f[0]->ButterworthFilter::ProcessBlock(b[0], count);
        break;
    case 2:
        RunLanes<2>(f, b, count);
        break;
    case 3:
        RunLanes<3>(f, b, count);
        break;
    case 4:
        RunLanes<4>(f, b, count);
        break;
    case 5:
        RunLanes<5>(f, b, count);
        break;
    case 6:
        RunLanes<6>(f, b, count);
        break;
    case 7:
        RunLanes<7>(f, b, count);
        break;
    case 8:
        RunLanes<8>(f, b, count);
        break;
    default:
        break;
    }
}

void HighPassFilter::SetParams(float cutoffHz, float res) {
    // The tangent and divisions are skipped when neither setting has changed.
    if (cutoffHz == cutoff && res == resonance)
        return;
    SF_Filter::SetParams(cutoffHz, res);
    constexpr float kPi = 3.1415927f;
    constexpr float kSqrt2 = 1.4142135f;
    // Bilinear-transform Butterworth coefficients; resonance does not enter them. A cutoff of a
    // quarter of the rate gives k = 1, a0 = a2 = 0.293, a1 = -0.586, b1 = 0 and b2 = 0.172. The a
    // terms sum to 0, which blocks a constant offset.
    const float k = 1.0f / std::tan(kPi * cutoff / sampleRate);
    const float kk = k * k;
    const float g = 1.0f / (1.0f + kSqrt2 * k + kk);
    a0 = kk * g;
    a1 = -2.0f * kk * g;
    a2 = kk * g;
    b1 = g * (2.0f - 2.0f * kk);
    b2 = g * (kk + 1.0f - kSqrt2 * k);
}

void CheapLowPassFilter::SetParams(float cutoffHz, float res) {
    if (cutoffHz == cutoff && res == resonance)
        return;
    SF_Filter::SetParams(cutoffHz, res);
    constexpr float kTwoRootTwoPi = 8.885766f;
    // r is the squared radius of the pole pair and falls as the cutoff rises. a0 is scaled for a
    // gain of 1 at zero frequency: r = 0.5 gives b1 = -1.333 and a0 = 0.167, equal to 1 + b1 + b2.
    const float r = std::exp(-kTwoRootTwoPi * cutoff / sampleRate);
    b2 = r;
    b1 = -4.0f * r / (1.0f + r);
    a0 = std::sqrt(1.0f - b1 * b1 / (4.0f * r)) * (1.0f - r);
    a1 = a2 = 0.0f;
}

float CheapLowPassFilter::Process(float x) {
    // Only past outputs are needed, as a1 and a2 are 0; active is not consulted here.
    const float y = a0 * x - b1 * y1 - b2 * y2;
    y2 = y1;
    y1 = y;
    return y;
}

void CheapLowPassFilter::ProcessBlock(float* samples, int32_t count) {
    const float c0 = a0, d1 = b1, d2 = b2;
    float py1 = y1, py2 = y2;
    for (int32_t i = 0; i < count; ++i) {
        const float y = c0 * samples[i] - d1 * py1 - d2 * py2;
        py2 = py1;
        py1 = y;
        samples[i] = y;
    }
    y1 = py1;
    y2 = py2;
}

void PeakRange(const float* samples, int32_t offset, int32_t count, float& largest, float& smallest) {
    // Starting from 0 means largest is never negative and smallest never positive: samples 0.2 and
    // 0.5 give 0.5 and 0. Null samples give 0 for both.
    largest = smallest = 0.0f;
    for (int32_t i = 0; samples && i < count; ++i) {
        largest = std::max(largest, samples[offset + i]);
        smallest = std::min(smallest, samples[offset + i]);
    }
}

void ScaleSamples(float* samples, int32_t offset, int32_t count, float divisor) {
    for (int32_t i = 0; samples && i < count; ++i)
        samples[offset + i] /= divisor;
}

void MapToUnitRange(float* samples, int32_t offset, int32_t count, float lo, float hi) {
    // lo maps to -1 and hi to 1: with lo = -2 and hi = 6, half is 4 and a sample of 2 becomes 0.
    // The two bounds must differ, and samples outside them are not clamped.
    const float half = (hi - lo) / 2.0f;
    for (int32_t i = 0; samples && i < count; ++i)
        samples[offset + i] = (samples[offset + i] - lo) / half - 1.0f;
}

} // namespace kvLib
