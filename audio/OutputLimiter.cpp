#include "audio/OutputLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

OutputLimiter::OutputLimiter(int32_t channelCount, float sampleRate)
    : channels(std::max(channelCount, 1)),
      lookAhead(std::max(1, static_cast<int32_t>(sampleRate * kLookAheadMs / 1000.0f))),
      releaseStep(1.0f / std::max(1.0f, sampleRate * kReleaseMs / 1000.0f)), ringSize(lookAhead), recentSum(lookAhead) {
    held.resize(static_cast<size_t>(ringSize) * static_cast<size_t>(channels));
    least.resize(static_cast<size_t>(lookAhead) + 1);
    recent.assign(static_cast<size_t>(lookAhead), 1.0f);
    frameIn.resize(static_cast<size_t>(channels));
    frameOut.resize(static_cast<size_t>(channels));
}

// The need of the next frame: it joins the queue of least needs, and the least need of the lookAhead frames that
// end with it joins the mean.
void OutputLimiter::Enter(float need) {
    const auto size = static_cast<int32_t>(least.size());
    auto at = [&](int32_t i) -> Least& { return least[static_cast<size_t>(i < size ? i : i - size)]; };
    while (leastCount > 0 && at(leastFirst + leastCount - 1).need >= need)
        --leastCount;
    at(leastFirst + leastCount) = {need, pushed};
    ++leastCount;
    const int64_t windowStart = pushed - lookAhead + 1;
    while (least[static_cast<size_t>(leastFirst)].frame < windowStart) {
        leastFirst = leastFirst + 1 < size ? leastFirst + 1 : 0;
        --leastCount;
    }
    ++pushed;
    const float entering = least[static_cast<size_t>(leastFirst)].need;
    float& leaving = recent[static_cast<size_t>(recentNext)];
    recentBelow += (entering < 1.0f) - (leaving < 1.0f);
    recentSum += static_cast<double>(entering) - static_cast<double>(leaving);
    leaving = entering;
    recentNext = recentNext + 1 < lookAhead ? recentNext + 1 : 0;
    // Whole again: the sum starts afresh, so that no rounding of the limited stretch stays in it.
    if (recentBelow == 0)
        recentSum = lookAhead;
}

bool OutputLimiter::Idle() const {
    return gain == 1.0f && recentBelow == 0 && least[static_cast<size_t>(leastFirst)].need == 1.0f;
}

// A block within the ceiling, with nothing limited around it, passes whole: each channel moves on by the held
// frames, which go out first, and its last frames are held in their place. A block shorter than the held frames
// gives the oldest of them and takes their places in the ring.
bool OutputLimiter::PassQuietBlock(kvLib::kvAudioBuffer& block) {
    const int32_t frames = block.frameCount;
    const int32_t width = std::min(channels, block.ChannelCount());
    if (!Idle() || count != ringSize - 1 || frames < 1 || width < channels)
        return false;
    // Without an early way out, so that the test runs over several samples at once.
    bool over = false;
    for (int32_t c = 0; c < channels; ++c) {
        const float* samples = block.Channel(c);
        for (int32_t f = 0; f < frames; ++f)
            over |= std::fabs(samples[f]) > kCeiling;
    }
    if (over)
        return false;
    if (frames < count) {
        // Frame by frame, a frame goes into the free place (the one before the oldest) and the oldest leaves.
        for (int32_t c = 0; c < channels; ++c) {
            float* samples = block.Channel(c);
            int32_t free = oldest > 0 ? oldest - 1 : ringSize - 1;
            for (int32_t f = 0; f < frames; ++f) {
                const int32_t out = free + 1 < ringSize ? free + 1 : 0;
                const float in = samples[f];
                samples[f] = held[static_cast<size_t>(out * channels + c)];
                held[static_cast<size_t>(free * channels + c)] = in;
                free = out;
            }
        }
        oldest = (oldest + frames) % ringSize;
    } else {
        for (int32_t c = 0; c < channels; ++c) {
            float* samples = block.Channel(c);
            tail.assign(samples + frames - count, samples + frames);
            std::memmove(samples + count, samples, static_cast<size_t>(frames - count) * sizeof(float));
            for (int32_t k = 0; k < count; ++k)
                samples[k] = held[static_cast<size_t>(((oldest + k) % ringSize) * channels + c)];
            for (int32_t k = 0; k < count; ++k)
                held[static_cast<size_t>(k * channels + c)] = tail[static_cast<size_t>(k)];
        }
        oldest = 0;
    }
    pushed += frames;
    least[static_cast<size_t>(leastFirst)].frame = pushed - 1;
    leastCount = 1;
    return true;
}

void OutputLimiter::Push(const float* frame) {
    const int32_t slot = (oldest + count) % ringSize;
    float peak = 0.0f;
    for (int32_t c = 0; c < channels; ++c) {
        held[static_cast<size_t>(slot * channels + c)] = frame[c];
        peak = std::max(peak, std::fabs(frame[c]));
    }
    Enter(peak > kCeiling ? kCeiling / peak : 1.0f);
    ++count;
}

// The oldest held frame leaves with its gain: the mean of the least needs, and no more than the release allows
// above the gain before it.
void OutputLimiter::Emit(float* frame) {
    const float target = recentBelow > 0 ? static_cast<float>(recentSum / lookAhead) : 1.0f;
    gain = std::min({target, gain + releaseStep, 1.0f});
    const size_t base = static_cast<size_t>(oldest * channels);
    if (gain < 1.0f) {
        ++limited;
        for (int32_t c = 0; c < channels; ++c)
            frame[c] = std::clamp(held[base + static_cast<size_t>(c)] * gain, -kCeiling, kCeiling);
    } else {
        for (int32_t c = 0; c < channels; ++c)
            frame[c] = held[base + static_cast<size_t>(c)];
    }
    oldest = (oldest + 1) % ringSize;
    --count;
}

int32_t OutputLimiter::Process(kvLib::kvAudioBuffer& block) {
    if (PassQuietBlock(block))
        return block.frameCount;
    const int32_t frames = block.frameCount;
    const int32_t width = std::min(channels, block.ChannelCount());
    output.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    int32_t ready = 0;
    for (int32_t f = 0; f < frames; ++f) {
        for (int32_t c = 0; c < channels; ++c)
            frameIn[static_cast<size_t>(c)] = c < width ? block.Channel(c)[f] : 0.0f;
        Push(frameIn.data());
        if (count == ringSize)
            Emit(output.data() + static_cast<size_t>(ready++) * static_cast<size_t>(channels));
    }
    for (int32_t f = 0; f < ready; ++f)
        for (int32_t c = 0; c < width; ++c)
            block.Channel(c)[f] = output[static_cast<size_t>(f * channels + c)];
    block.frameCount = ready;
    return ready;
}

// The frames after the end need nothing: silence.
int32_t OutputLimiter::Flush(kvLib::kvAudioBuffer& block) {
    const int32_t frames = count;
    block.Resize(frames, std::max(block.ChannelCount(), channels), block.sampleRate);
    for (int32_t f = 0; f < frames; ++f) {
        Enter(1.0f);
        Emit(frameOut.data());
        for (int32_t c = 0; c < channels; ++c)
            block.Channel(c)[f] = frameOut[static_cast<size_t>(c)];
    }
    block.frameCount = frames;
    return frames;
}
