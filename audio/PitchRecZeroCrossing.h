#pragma once
// What the two zero-crossing analyzers share: their estimate record, the levels and cycle shares of an
// instrument, the note of a frequency, message values and the clustering of crossing distances.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace kvLib {

struct PitchEstimate {
    int32_t time;    // ms
    float period;    // samples
    float frequency; // Hz
    float interval;  // octaves to the estimate before
    float amplitude; // peak absolute sample value
    int32_t rawNote; // kNoNote = none
    int32_t stableNote;
    int32_t bend;  // cents
    int32_t count; // agreements

    void Reset();
};
static_assert(sizeof(PitchEstimate) == 36, "the estimate record");

constexpr int32_t kZeroCrossingHopAt44100 = 512;
constexpr int kMaxCrossings = 20;
constexpr int kMaxClusters = 19;
// Instruments of this type id count cycles only at 0.9 of both extremes, with lower levels.
constexpr int32_t kQuietCyclesTypeId = 4;
constexpr float kLowRangeHz = 80.0f;
// Added to every interval, so that a repeated frequency still counts as a measured interval.
constexpr float kOctaveEpsilon = 0.0001f;
// The interval given to a silent estimate.
constexpr float kSilentInterval = 3.0f;

// The sub-block length: rate × 512 ÷ 44100 in integers.
int32_t ZeroCrossingHop(float sampleRate);

struct CycleLevels {
    float strongFactor, weakFactor, upperLevel, lowerLevel;
};
CycleLevels CycleLevelsOf(int32_t typeId);

// rawNote and bend in cents of the frequency against the reference A.
void NoteOfFrequency(float frequency, float referenceA, int32_t& rawNote, int32_t& bend);
// round(amplitude × 127), halves away from zero, within 0…127.
uint8_t ZeroCrossingVelocity(float amplitude);
// bend + 8192 within 0…16383.
int32_t BendValueOf(int32_t bend);

template <typename T> struct DistanceCluster {
    int32_t count = 0;
    int32_t hits = 0;
    T mean = 0;
    T sum = 0;
};

// Groups of 1 … J ÷ 2 consecutive distances d[1 … J − 1] joined into clusters (at most kMaxClusters, then a
// scratch entry at index kMaxClusters that is never chosen), each gaining a hit for every later run of distances
// that adds up to it; then clusters that lie close are merged. lastStart is the last start a group may have.
template <typename T, typename Fits, typename Supports, typename Merges>
int32_t ClusterDistances(const T* d, int32_t J, int32_t lastStartFromEnd, Fits fits, Supports supports, Merges merges,
                         DistanceCluster<T> (&clusters)[kMaxClusters + 1]) {
    for (DistanceCluster<T>& c : clusters)
        c = DistanceCluster<T>{};
    int32_t used = 0;
    for (int32_t G = 1; G <= J / 2; ++G) {
        for (int32_t s = 1; s <= J - G - lastStartFromEnd; s += G) {
            T F = 0;
            for (int32_t i = s; i < s + G; ++i)
                F += d[i];
            int32_t target = -1;
            for (int32_t c = 0; c < used && target < 0; ++c)
                if (fits(clusters[c].mean, F))
                    target = c;
            if (target >= 0) {
                DistanceCluster<T>& c = clusters[target];
                c.sum += F;
                ++c.count;
                c.mean = c.sum / T(c.count);
                F = c.mean;
            } else {
                target = used < kMaxClusters ? used++ : kMaxClusters;
                clusters[target] = DistanceCluster<T>{1, 0, F, F};
            }
            T sum = 0;
            for (int32_t i = s + G; i < J; ++i) {
                sum += d[i];
                if (supports(sum, F)) {
                    ++clusters[target].hits;
                    sum = 0;
                } else if (sum >= F) {
                    break;
                }
            }
        }
    }
    for (int32_t a = 0; a < used; ++a) {
        for (int32_t b = a + 1; b < used; ++b) {
            DistanceCluster<T>& ca = clusters[a];
            DistanceCluster<T>& cb = clusters[b];
            if (ca.count == 0 || cb.count == 0 || !merges(ca.mean, cb.mean))
                continue;
            ca.hits += cb.hits;
            ca.sum += cb.sum;
            ca.count += cb.count;
            ca.mean = ca.sum / T(ca.count);
            cb = DistanceCluster<T>{};
        }
    }
    return used;
}

} // namespace kvLib
