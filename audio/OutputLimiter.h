#pragma once
// A look-ahead peak limiter on the output stage of a file render. While the mix stays within its ceiling the
// samples pass unchanged, bit for bit; where a peak would pass it, the gain of all channels together falls
// linearly over the look-ahead to bring the peak exactly to the ceiling and comes back linearly over the release.
// The ceiling lies under full scale, so that no sample of the file is clipped at full scale, nor pushed there by
// an encoder.
// The limiter holds the look-ahead's frames: each Process gives back the frames that are ready, Flush the rest,
// so that the whole stream comes out with its length and timing unchanged.

#include "Tutorio/kvAudioBuffer.h"

#include <cstdint>
#include <vector>

class OutputLimiter {
public:
    static constexpr float kLookAheadMs = 5.0f;
    static constexpr float kReleaseMs = 50.0f;
    // -1 dBFS.
    static constexpr float kCeiling = 0.8912509f;

    OutputLimiter(int32_t channels, float sampleRate);

    // Takes the block's frames and puts in their place the frames that are ready (the first calls give fewer);
    // answers their count, which the block's frame count then holds.
    int32_t Process(kvLib::kvAudioBuffer& block);
    // Gives back the frames still held; answers their count.
    int32_t Flush(kvLib::kvAudioBuffer& block);
    // Frames whose gain was lowered so far.
    int64_t LimitedFrames() const { return limited; }

private:
    void Push(const float* frame);
    void Emit(float* frame);
    void Enter(float need);
    bool Idle() const;
    bool PassQuietBlock(kvLib::kvAudioBuffer& block);

    int32_t channels;
    int32_t lookAhead;
    float releaseStep;
    // The held frames in a ring of lookAhead.
    std::vector<float> held;
    int32_t ringSize;
    int32_t oldest = 0;
    int32_t count = 0;
    // The gain each frame needs (1, or the ceiling over its peak) goes through two running stages of lookAhead
    // values, so that a frame costs the same whatever the look-ahead. First the least need of the frame and the
    // lookAhead - 1 after it, kept as the increasing needs of a queue, each with the number of its frame; then the
    // mean of the last lookAhead of those: a straight ramp over the look-ahead, down to each peak's need at its
    // frame and never above the need of any frame it covers.
    struct Least {
        float need;
        int64_t frame;
    };
    std::vector<Least> least; // a ring of lookAhead + 1
    int32_t leastFirst = 0, leastCount = 0;
    std::vector<float> recent; // the last lookAhead least needs, a ring
    int32_t recentNext = 0;
    double recentSum = 0;
    int32_t recentBelow = 0; // of them under 1: while none is, the gain is exactly 1
    int64_t pushed = 0;
    float gain = 1.0f;
    int64_t limited = 0;
    std::vector<float> frameIn, frameOut, output, tail;
};
