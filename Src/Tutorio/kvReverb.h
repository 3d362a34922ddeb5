#pragma once
// Stereo reverb of four delay lines fed from a send bus.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvLib {

class kvReverb {
public:
    kvReverb(int32_t type, float sampleRate);

    // Line lengths from the type (1, 2, 3, 5 or any other) and the rate; then Reset.
    void SetType(int32_t type, float sampleRate);
    // Clears the lines and the feedback state; type 0 disables the reverb.
    void Reset();
    // Adds the reverb of send[0..count) to left and right.
    void Process(float* left, float* right, const float* send, int32_t count);

    int32_t Type() const { return type; }
    bool IsEnabled() const { return enabled; }
    int32_t Delay(int line) const { return lines[line].delay; }
    // True when a feedback value or a delayed sample is a subnormal number.
    bool HasSubnormalState() const;

    float level = 0.1f; // written by the owner

private:
    struct DelayLine {
        std::vector<float> buf; // delay + 2 samples
        int32_t delay = 0;
        int32_t write = 0;
        int32_t read = 0;
        void Init(int32_t d);
        void Clear();
        // Stores x and returns the value written delay samples earlier.
        float Write(float x) {
            int32_t n = delay + 2;
            if (++write == n)
                write = 0;
            if (++read == n)
                read = 0;
            buf[std::size_t(write)] = x;
            return buf[std::size_t(read)];
        }
    };

    float g = 0.7f, g2 = 0.62f, g3 = -0.71f;
    float y1 = 0, y2 = 0, y3 = 0, y4 = 0;
    int32_t type = 0;
    bool enabled = false;
    DelayLine lines[4];
};

} // namespace kvLib
