#pragma once
// A look-ahead peak limiter on the output stage of a file render. While the mix stays within full scale the
// samples pass unchanged, bit for bit; where a peak would pass it, the gain of all channels together falls
// linearly over the look-ahead to exactly full scale at the peak and comes back linearly over the release.
// The limiter holds the look-ahead's frames: each Process gives back the frames that are ready, Flush the rest,
// so that the whole stream comes out with its length and timing unchanged.

#include "Tutorio/kvSampleBlock.h"

#include <cstdint>
#include <vector>

class OutputLimiter {
public:
    static constexpr float kLookAheadMs = 5.0f;
    static constexpr float kReleaseMs = 50.0f;

    OutputLimiter(int32_t channels, float sampleRate);

    // Takes the block's frames and puts in their place the frames that are ready (the first calls give fewer);
    // answers their count, which the block's frame count then holds.
    int32_t Process(kvLib::kvSampleBlock& block);
    // Gives back the frames still held; answers their count.
    int32_t Flush(kvLib::kvSampleBlock& block);
    // Frames whose gain was lowered so far.
    int64_t LimitedFrames() const { return limited; }

private:
    void Push(const float* frame);
    void Emit(float* frame);

    int32_t channels;
    int32_t lookAhead;
    float releaseStep;
    // The held frames and their required gains, in a ring of lookAhead + 1 frames.
    std::vector<float> held;
    std::vector<float> required;
    int32_t ringSize;
    int32_t oldest = 0;
    int32_t count = 0;
    int32_t over = 0; // held frames whose peak passes full scale
    float gain = 1.0f;
    int64_t limited = 0;
    std::vector<float> frameIn, frameOut, output;
};
