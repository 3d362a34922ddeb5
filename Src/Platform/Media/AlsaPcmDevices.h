#pragma once
// The PCM devices of ALSA for playback and capture, and the state of an open stream.

#include "Platform/Media/AlsaPcmStream.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// ALSA's own error printing turned off for the process (the callers say themselves what they could not open).
void QuietAlsa();

// The devices of one direction: "default" first, then each device hint that plays ("Output") or captures
// ("Input"); a hint without a direction serves both.
std::vector<std::string> AlsaPcmDeviceNames(const char* direction);

// Opens the device for interleaved float frames at the rate, with about the latency asked for; the period ALSA chose
// (a hundredth of a second when it names none). Nullptr, with nothing left open, when the device refuses.
snd_pcm_t* OpenFloatPcm(const std::string& device, snd_pcm_stream_t stream, int sampleRate, int channels, int latencyMs,
                        snd_pcm_uframes_t& period);

struct AlsaPcmStream::State {
    snd_pcm_stream_t direction = SND_PCM_STREAM_PLAYBACK;
    snd_pcm_t* pcm = nullptr;
    std::string device;
    int rate = 0;
    int channels = 0;
    snd_pcm_uframes_t period = 0;
    std::thread thread;
    std::atomic<bool> running{false};
    // Frames played or captured since the thread started.
    std::atomic<int64_t> frames{0};
};
