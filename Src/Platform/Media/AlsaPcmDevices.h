#pragma once
// The PCM devices of ALSA for playback and capture.

#include <alsa/asoundlib.h>

#include <string>
#include <vector>

// The devices of one direction: "default" first, then each device hint that plays ("Output") or captures
// ("Input"); a hint without a direction serves both.
std::vector<std::string> AlsaPcmDeviceNames(const char* direction);

// Opens the device for interleaved float frames at the rate, with about the latency asked for; the period ALSA chose
// (a hundredth of a second when it names none). Nullptr, with nothing left open, when the device refuses.
snd_pcm_t* OpenFloatPcm(const std::string& device, snd_pcm_stream_t stream, int sampleRate, int channels, int latencyMs,
                        snd_pcm_uframes_t& period);
