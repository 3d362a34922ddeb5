/*
 * Owns one PCM handle and the thread that moves its periods. The loop reads the handle and format
 * without a lock, which works because Open and Close change them only after Stop has joined the
 * thread.
 */
#include "Platform/Media/AlsaPcmStream.h"

#include "Platform/Media/AlsaPcmDevices.h"

AlsaPcmStream::AlsaPcmStream(Direction direction) : state(std::make_unique<State>()) {
    state->direction = direction == Direction::Capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK;
}

AlsaPcmStream::~AlsaPcmStream() {
    Close();
}

bool AlsaPcmStream::Open(const std::string& device, int sampleRate, int channels, int latencyMs) {
    Close();
    snd_pcm_uframes_t period = 0;
    snd_pcm_t* pcm = OpenFloatPcm(device, state->direction, sampleRate, channels, latencyMs, period);
    if (!pcm)
        return false;
    state->pcm = pcm;
    state->device = device;
    state->rate = sampleRate;
    state->channels = channels;
    state->period = period;
    return true;
}

void AlsaPcmStream::Close() {
    Stop();
    if (state->pcm) {
        snd_pcm_close(state->pcm);
        state->pcm = nullptr;
    }
}

bool AlsaPcmStream::IsOpen() const {
    return state->pcm != nullptr;
}

bool AlsaPcmStream::StartThread(std::function<void(State&)> periodLoop) {
    // A thread that ended on a device failure is still joinable: Stop it before starting again.
    if (!state->pcm || state->thread.joinable())
        return false;
    state->frames = 0;
    if (snd_pcm_prepare(state->pcm) < 0)
        return false;
    // Playback starts by itself once enough frames are written; capture has to be started, or the
    // loop would wait for data that never comes.
    if (state->direction == SND_PCM_STREAM_CAPTURE && snd_pcm_start(state->pcm) < 0)
        return false;
    // Set before the thread exists, because a loop that finds the flag false ends at once.
    state->running = true;
    try {
        state->thread = std::thread([this, loop = std::move(periodLoop)] { loop(*state); });
    } catch (...) {
        state->running = false;
        snd_pcm_drop(state->pcm);
        return false;
    }
    return true;
}

bool AlsaPcmStream::Stop() {
    // Tests the thread and not the flag: a loop that ended on a device failure has cleared the
    // flag but still has to be joined.
    if (!state->thread.joinable())
        return true;
    state->running = false;
    state->thread.join();
    // Only after the join, so that no read or write is using the handle while its pending frames
    // are discarded.
    if (state->pcm)
        snd_pcm_drop(state->pcm);
    return true;
}

bool AlsaPcmStream::IsRunning() const {
    return state->running;
}
int AlsaPcmStream::SampleRate() const {
    return state->rate;
}
int AlsaPcmStream::Channels() const {
    return state->channels;
}
int AlsaPcmStream::PeriodFrames() const {
    return static_cast<int>(state->period);
}
const std::string& AlsaPcmStream::DeviceName() const {
    return state->device;
}
int64_t AlsaPcmStream::FramesMoved() const {
    return state->frames;
}
