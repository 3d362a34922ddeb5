#include "Tutorio/SF_Filter.h"

#include <cmath>

namespace kvLib {

void SF_Filter::Init(float rate) {
    sampleRate = rate;
    active = 0;
    cutoff = 0.0f;
    resonance = 0.0f;
}

void SF_Filter::Set(float cutoffHz, float res) {
    cutoff = cutoffHz;
    resonance = res < 0.0f ? 0.0f : res;
    active = cutoff < 19000.0f ? 1 : 0;
}

double SF_Filter::CentsToHz(int32_t cents) {
    return 440.0 * std::pow(1.0005778, double(cents) - 6900.0);
}

void SF_Filter::SetFromCents(int32_t cutoffCents, int32_t qCentibels) {
    if (qCentibels < 1)
        qCentibels = 0;
    else if (qCentibels >= 960)
        qCentibels = 960;
    Set(float(CentsToHz(cutoffCents)), float(std::pow(1.0115795, double(qCentibels))));
}

void SF_Filter::SetCutoffCents(int32_t cutoffCents) {
    Set(float(CentsToHz(cutoffCents)), resonance);
}

void SF_Filter::ProcessBuffer(float*, int32_t) {}

void ButterworthFilter::Reset() {
    x1 = x2 = y1 = y2 = 0.0f;
}

float ButterworthFilter::Process(float x) {
    if (!active)
        return x;
    float y = a0 * x + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

void ButterworthFilter::ProcessBuffer(float* samples, int32_t count) {
    if (!active)
        return;
    for (int32_t i = 0; i < count; ++i) {
        float x = samples[i];
        float y = a0 * x + a1 * x1 + a2 * x2 - b1 * y1 - b2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        samples[i] = y;
    }
}

} // namespace kvLib
