#pragma once
// Processors that apply pan and volume to blocks of float samples of a stereo pair (left buffer first, then
// right), for audio rendered by instruments hosted in the program.

#include <cstdint>

// One channel's samples.
struct AudioChannelBuffer {
    float* samples = nullptr;
    int32_t count = 0;
};

// Pan p from -1 (left) to 1 (right). Mode 0 is balance (the far side is turned down), mode 1 pans with cross-feed
// of the far side into the near one, mode 2 applies the mode-1 gains without cross-feed.
class PanBehavior {
public:
    static constexpr int kBalance = 0;
    static constexpr int kCrossFeed = 1;
    static constexpr int kSummed = 2;

    explicit PanBehavior(float pan);
    virtual ~PanBehavior() = default;
    virtual void SetPan(float pan);
    virtual float GetPan() const { return pan_; }
    virtual void SetPanMode(int mode);
    virtual void SetOption(int) {}
    // Nothing when the pan is centred or fewer than two buffers are given.
    virtual void Process(AudioChannelBuffer* buffers, int count);

    bool IsActive() const { return active_; }

private:
    void ComputeGains();

    float pan_;
    int mode_ = kBalance;
    float leftToLeft_ = 1, rightIntoLeft_ = 0, leftIntoRight_ = 0, rightToRight_ = 1;
    bool active_ = false;
};

// Gain = volume³ × scale³ on every sample of every buffer.
class VolumeBehavior {
public:
    VolumeBehavior(float volume, float scale);
    virtual ~VolumeBehavior() = default;
    // Each answers whether the gain now differs from 1.
    virtual bool SetVolume(float volume);
    virtual bool SetVolumeScale(float scale);
    // The volume given at construction.
    virtual float GetPan() const { return volume_; }
    virtual void SetOption(int) {}
    virtual void Process(AudioChannelBuffer* buffers, int count);

    float GetGain() const { return gain_; }
    bool IsActive() const { return active_; }

private:
    bool Recompute();

    float volume_;
    float volumeCube_, scaleCube_;
    float gain_ = 1;
    bool active_ = false;
};
