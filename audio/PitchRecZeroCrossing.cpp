/*
 * Turns measured frequencies and amplitudes into note, bend and velocity values and picks the
 * cycle thresholds by instrument type, keeping no state between calls.
 */
#include "audio/PitchRecZeroCrossing.h"

#include "audio/PitchRecAnalyze.h"
#include "audio/PitchRecController.h"

namespace kvLib {

namespace {
constexpr int32_t kNoteCentsBase = 6900;
constexpr float kStandardStrong = 0.667f, kStandardWeak = 0.5f, kStandardUpper = 0.157f, kStandardLower = 0.142f;
constexpr float kQuietStrong = 0.9f, kQuietUpper = 0.11f, kQuietLower = 0.055f;
} // namespace

void PitchEstimate::Reset() {
    *this = PitchEstimate{0, 0.0f, 0.0f, 0.0f, 0.0f, kNoNote, kNoNote, 0, 0};
}

int32_t ZeroCrossingHop(float sampleRate) {
    return int32_t(int64_t(sampleRate) * kZeroCrossingHopAt44100 / 44100);
}

CycleLevels CycleLevelsOf(int32_t typeId) {
    if (typeId == kQuietCyclesTypeId)
        return {kQuietStrong, kQuietStrong, kQuietUpper, kQuietLower};
    return {kStandardStrong, kStandardWeak, kStandardUpper, kStandardLower};
}

void NoteOfFrequency(float frequency, float referenceA, int32_t& rawNote, int32_t& bend) {
    int32_t cents = CentsFrom(kNoteCentsBase, frequency, referenceA);
    // 100 × rawNote + bend gives back the cents: 6940 becomes note 69 and bend 40, 6950 becomes
    // note 70 and bend -50.
    rawNote = (cents + 50) / 100;
    bend = (cents + 50) % 100 - 50;
}

uint8_t ZeroCrossingVelocity(float amplitude) {
    // The clamp must come before the narrowing: amplitude 3.0 gives 381, which would wrap to 125
    // in eight bits.
    return uint8_t(std::clamp<long>(std::lround(amplitude * 127.0f), 0, 127));
}

int32_t BendValueOf(int32_t bend) {
    return std::clamp(bend + kBendCentre, 0, kBendMax);
}

} // namespace kvLib
