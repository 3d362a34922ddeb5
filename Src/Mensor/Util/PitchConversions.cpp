/*
 * Moves between intervals and frequency ratios: exp2 of the interval over its units per octave
 * gives a ratio, and a natural logarithm times K or J leads back. The sums are done in long
 * double, and integer results pass through TruncateToInt at the very end.
 */
#include "Mensor/Util/PitchConversions.h"

#include "Mensor/Util/Rounding.h"

#include <cmath>

namespace {
// Cents and semitones per natural-log unit, computed once from ln 2.
const long double K = 1200.0L / std::log(2.0L);
const long double J = 12.0L / std::log(2.0L);

// Ten octaves down (-12000 cents) and below count as silence.
constexpr int kLowestCents = -11999;
} // namespace

double CentsToRatio(int cents) {
    if (cents < kLowestCents)
        return 0;
    return static_cast<double>(std::exp2(cents / 1200.0L));
}

int RatioToCents(double ratio) {
    // Keeps zero and negative ratios away from the logarithm.
    if (ratio <= 0.001)
        return -12000;
    return TruncateToInt(std::log(static_cast<long double>(ratio)) * K);
}

int CentsToPermille(int cents) {
    if (cents < kLowestCents)
        return 0;
    // 1200 cents give 2000, and 700 cents give 1498 from 1498.3.
    return TruncateToInt(std::exp2(cents / 1200.0L) * 1000);
}

double SemitonesToFrequency(int a, int b, double frequency) {
    // Moves frequency by a - b semitones: a = 69, b = 57 and 220 give 440. Widening a first keeps
    // the subtraction out of int range.
    return static_cast<double>(std::exp2((static_cast<long double>(a) - b) / 12) * frequency);
}

double TransposeFrequency(int semitones, double frequency) {
    return static_cast<double>(std::exp2(semitones / 12.0L) * frequency);
}

int FrequencyToSemitones(int a, double f1, double f2) {
    // The cut is made on the sum: 60 with half a semitone down is 59.5 and gives 59.
    return TruncateToInt(a + std::log(static_cast<long double>(f1) / f2) * J);
}

int SemitonesBetween(double f1, double f2) {
    return TruncateToInt(std::log(static_cast<long double>(f1) / f2) * J);
}

double CentsToFrequency(double cents, double frequency) {
    return static_cast<double>(std::exp2(cents / 1200.0L) * frequency);
}

double CentsOffsetToFrequency(double a, double frequency, double b) {
    return static_cast<double>(std::exp2((static_cast<long double>(a) - b) / 1200) * frequency);
}

double CentsBetween(double f1, double f2) {
    return static_cast<double>(std::log(static_cast<long double>(f1) / f2) * K);
}

double FrequencyToCentsOffset(double f1, double f2, double cents) {
    return static_cast<double>(std::log(static_cast<long double>(f1) / f2) * K + cents);
}

double AmplitudeToLevel(double amplitude) {
    // An amplitude of 0.1 gives -200. The limit joins up with the floor, as 1e-10 itself works out
    // at -2000.
    if (amplitude > 1e-10)
        return static_cast<double>(std::log10(static_cast<long double>(amplitude)) * 200);
    return -2000;
}

double LevelToAmplitude(double level) {
    // 0.005 is 1 / 200, the inverse of AmplitudeToLevel; -2000 comes back as 1e-10, not as 0.
    return static_cast<double>(std::pow(10.0L, level * 0.005L));
}
