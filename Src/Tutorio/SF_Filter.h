#pragma once
// Filters of the in-house audio classes. The virtual operations keep the order of the class
// library's table: destructor, cutoff, resonance, init, reset, set, set from cents, set cutoff
// cents, process one sample, process buffer.

#include <cstdint>

namespace kvLib {

class SF_Filter {
public:
    SF_Filter() = default;
    virtual ~SF_Filter() = default;

    virtual float GetCutoff() const { return cutoff; }
    virtual float GetResonance() const { return resonance; }
    // Inactive, cutoff and resonance 0.
    virtual void Init(float rate);
    virtual void Reset() {}
    // Stores both (a negative resonance becomes 0); active exactly when the cutoff is below 19000 Hz.
    virtual void SetParams(float cutoffHz, float res);
    // Cutoff in absolute cents (440 Hz = 6900), Q in centibels clamped to 0..960.
    virtual void SetFromSoundFont(int32_t cutoffCents, int32_t qCentibels);
    virtual void SetCutoffCents(int32_t cutoffCents);
    virtual float Process(float x) { return x; }
    virtual void ProcessBlock(float* samples, int32_t count);

    bool IsActive() const { return active != 0; }
    float SampleRate() const { return sampleRate; }

    // 440 x 1.0005778^(cents - 6900): the class library's own constant for 2^(1/1200).
    static double CentsToHz(int32_t cents);

protected:
    float sampleRate = 44100.0f;
    float cutoff = 0.0f;
    float resonance = 0.0f;
    uint8_t active = 0;
};

// Direct-form biquad: y = a0 x + a1 x1 + a2 x2 - b1 y1 - b2 y2. A subclass computes the
// coefficients in Set.
class ButterworthFilter : public SF_Filter {
public:
    void Reset() override;
    float Process(float x) override;
    void ProcessBlock(float* samples, int32_t count) override;
    // Up to kMaxLanes filters over their own buffers of count samples, side by side: for each the result of
    // its ProcessBlock (inactive filters leave their buffers alone), with independent recurrences
    // advancing together.
    static constexpr int kMaxLanes = 8;
    static void ProcessBuffers(ButterworthFilter* const* filters, float* const* buffers, int n, int32_t count);

protected:
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    float a0 = 0, a1 = 0, a2 = 0, b1 = 0, b2 = 0;

private:
    template <int N> static void RunLanes(ButterworthFilter* const* filters, float* const* buffers, int32_t count);
};

// The second-order Butterworth high-pass of the bilinear transform; the resonance does not enter it. The cut-off
// must stay below half the sample rate. Setting the values it has already keeps its history and coefficients.
class HighPassFilter : public ButterworthFilter {
public:
    void SetParams(float cutoffHz, float res) override;
};

// A one-pole-pair low-pass without zeros: always runs, also above 19000 Hz, and its reset keeps no input history.
class CheapLowPassFilter : public ButterworthFilter {
public:
    void Reset() override { y1 = y2 = 0.0f; }
    void SetParams(float cutoffHz, float res) override;
    float Process(float x) override;
    void ProcessBlock(float* samples, int32_t count) override;
};

// Sample-buffer helpers over count floats from offset on.
// The largest and the smallest value, each starting from 0.
void PeakRange(const float* samples, int32_t offset, int32_t count, float& largest, float& smallest);
// Divides every sample by divisor.
void ScaleSamples(float* samples, int32_t offset, int32_t count, float divisor);
// lo becomes -1 and hi +1.
void MapToUnitRange(float* samples, int32_t offset, int32_t count, float lo, float hi);

} // namespace kvLib
