/*
 * Turns a pan or volume setting into gains once, when the setting changes, and applies the stored
 * gains to each block of samples in place. Both classes also keep an active flag, so that a
 * setting that changes nothing costs no pass over the samples.
 */
#include "Scv/Playback/PanVolumeBehavior.h"

#include <cmath>

namespace {

// Pans closer to centre than this are centre.
constexpr float kPanEpsilon = 1.0f / 8388608.0f;

void Scale(AudioChannelBuffer& buffer, float gain) {
    for (int32_t i = 0; i < buffer.count; ++i)
        buffer.samples[i] *= gain;
}

} // namespace

PanBehavior::PanBehavior(float pan) : pan_(pan) {
    ComputeGains();
}

void PanBehavior::SetPan(float pan) {
    if (std::fabs(pan - pan_) < kPanEpsilon)
        return;
    pan_ = pan;
    ComputeGains();
}

void PanBehavior::SetPanMode(int mode) {
    if (mode == mode_)
        return;
    mode_ = mode;
    ComputeGains();
}

// Gains for p = -0.25: balance gives left 1 and right 0.75; cross-feed gives the same and adds
// 0.25 of the right into the left.
void PanBehavior::ComputeGains() {
    const float p = pan_;
    leftIntoRight_ = rightIntoLeft_ = 0;
    if (mode_ == kBalance) {
        leftToLeft_ = p <= 0 ? 1 : 1 - p;
        rightToRight_ = p <= 0 ? 1 + p : 1;
    } else if (p <= 0) {
        leftToLeft_ = 1;
        rightIntoLeft_ = -p;
        rightToRight_ = 1 + p;
    } else {
        leftToLeft_ = 1 - p;
        leftIntoRight_ = p;
        rightToRight_ = 1;
    }
    // Folds each cross-feed share into its own side's gain: p = -0.25 ends as left 1.25 and right
    // 0.75.
    if (mode_ == kSummed) {
        leftToLeft_ += rightIntoLeft_;
        rightToRight_ += leftIntoRight_;
        leftIntoRight_ = rightIntoLeft_ = 0;
    }
    // At the centre every mode yields gains of 1 and no cross-feed, so skipping the block gives
    // the same sound.
    active_ = std::fabs(p) >= kPanEpsilon;
}

void PanBehavior::Process(AudioChannelBuffer* buffers, int count) {
    if (!active_ || !buffers || count < 2)
        return;
    AudioChannelBuffer& left = buffers[0];
    AudioChannelBuffer& right = buffers[1];
    if (mode_ == kBalance) {
        if (pan_ < 0)
            Scale(right, rightToRight_);
        else
            Scale(left, leftToLeft_);
        return;
    }
    if (mode_ == kSummed) {
        Scale(left, leftToLeft_);
        Scale(right, rightToRight_);
        return;
    }
    // The cross-feed runs over the left buffer's samples; a shorter right buffer limits it.
    const int32_t shared = left.count < right.count ? left.count : right.count;
    // The near side is mixed first because it needs the far side's samples before they are turned
    // down.
    if (pan_ < 0) {
        for (int32_t i = 0; i < shared; ++i)
            left.samples[i] = right.samples[i] * rightIntoLeft_ + left.samples[i] * leftToLeft_;
        Scale(right, rightToRight_);
    } else {
        for (int32_t i = 0; i < shared; ++i)
            right.samples[i] = left.samples[i] * leftIntoRight_ + right.samples[i] * rightToRight_;
        Scale(left, leftToLeft_);
    }
}

VolumeBehavior::VolumeBehavior(float volume, float scale)
    : volume_(volume), volumeCube_(volume * volume * volume), scaleCube_(scale * scale * scale) {
    Recompute();
}

bool VolumeBehavior::SetVolume(float volume) {
    volumeCube_ = volume * volume * volume;
    return Recompute();
}

bool VolumeBehavior::SetVolumeScale(float scale) {
    scaleCube_ = scale * scale * scale;
    return Recompute();
}

// With volume 0.5 and scale 1 the gain is 0.125. The exact comparison with 1 works for the neutral
// setting, since 1 cubed is exactly 1.
bool VolumeBehavior::Recompute() {
    gain_ = volumeCube_ * scaleCube_;
    active_ = gain_ != 1.0f;
    return active_;
}

void VolumeBehavior::Process(AudioChannelBuffer* buffers, int count) {
    if (!active_ || !buffers)
        return;
    for (int i = 0; i < count; ++i)
        Scale(buffers[i], gain_);
}
