#pragma once
// Stereo reverb of four delay lines fed from a send bus.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvLib {

// count samples of a mono send added into left and right.
struct kvReverbMonoBlock {
    int32_t count = 0;
    float* left = nullptr;
    float* right = nullptr;
    const float* mono = nullptr;
};
// count samples of a stereo signal, crossfaded in place by the mix toward the reverb of their middle.
struct kvReverbStereoBlock {
    int32_t count = 0;
    float* left = nullptr;
    float* right = nullptr;
};

class kvReverb {
public:
    kvReverb(int32_t type, float sampleRate);

    // Line lengths from the room type (1, 2, 3, 5 or any other) and the rate; then Clear.
    void Configure(int32_t type, float sampleRate);
    // Clears the lines and the feedback state; room type 0 leaves the reverb inactive.
    void Clear();
    // One sample: adds mix x (comb output - x) to each accumulator.
    void ProcessSample(float x, float& left, float& right);
    // The same for every sample of the block, side by side over stretches no longer than the shortest line.
    void ProcessMonoBlock(const kvReverbMonoBlock& block) { Process(block.left, block.right, block.mono, block.count); }
    void ProcessStereoBlock(const kvReverbStereoBlock& block);

    int32_t Type() const { return type; }
    bool IsEnabled() const { return enabled; }
    int32_t Delay(int line) const { return lines[line].delay; }
    // True when a feedback value or a delayed sample is a subnormal number.
    bool HasSubnormalState() const;

    float mix = 0.1f; // written by the owner

private:
    struct DelayLine {
        std::vector<float> buf; // delay + 2 samples
        int32_t delay = 0;
        int32_t write = 0;
        int32_t read = 0;
        // Frees the old buffer: d + 2 zeroed samples, a delay of d.
        void SetDelay(int32_t d);
        void Clear();
        // Stores x and returns the value written delay samples earlier.
        float Tick(float x) {
            int32_t n = delay + 2;
            if (++write == n)
                write = 0;
            if (++read == n)
                read = 0;
            buf[std::size_t(write)] = x;
            return buf[std::size_t(read)];
        }
    };

    // Adds the reverb of send[0..count) to left and right.
    void Process(float* left, float* right, const float* send, int32_t count);
    // One sample's line updates from the middle signal x; returns the comb outputs from before it.
    void Step(float x, float& comb3, float& comb4);

    float g = 0.7f, g2 = 0.62f, g3 = -0.71f;
    float y1 = 0, y2 = 0, y3 = 0, y4 = 0;
    int32_t type = 0;
    bool enabled = false;
    DelayLine lines[4];
};

} // namespace kvLib
