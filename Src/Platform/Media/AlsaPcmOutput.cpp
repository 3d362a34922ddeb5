#include "Platform/Media/AlsaPcmOutput.h"

#include "Platform/Media/AlsaPcmDevices.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <thread>

struct AlsaPcmOutput::Impl {
    snd_pcm_t* pcm = nullptr;
    std::string device;
    int rate = 0;
    int channels = 0;
    snd_pcm_uframes_t period = 0;
    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<int64_t> frames{0};
    RenderFunction render;

    void Run();
};

AlsaPcmOutput::AlsaPcmOutput() : impl(std::make_unique<Impl>()) {}

AlsaPcmOutput::~AlsaPcmOutput() {
    Close();
}

bool AlsaPcmOutput::Open(const std::string& device, int sampleRate, int channels, int latencyMs) {
    Close();
    snd_pcm_uframes_t period = 0;
    snd_pcm_t* pcm = OpenFloatPcm(device, SND_PCM_STREAM_PLAYBACK, sampleRate, channels, latencyMs, period);
    if (!pcm)
        return false;
    impl->pcm = pcm;
    impl->device = device;
    impl->rate = sampleRate;
    impl->channels = channels;
    impl->period = period;
    return true;
}

void AlsaPcmOutput::Close() {
    Stop();
    if (impl->pcm) {
        snd_pcm_close(impl->pcm);
        impl->pcm = nullptr;
    }
}

bool AlsaPcmOutput::IsOpen() const {
    return impl->pcm != nullptr;
}

bool AlsaPcmOutput::Start(RenderFunction render) {
    if (!impl->pcm || impl->running || !render)
        return false;
    impl->render = std::move(render);
    impl->frames = 0;
    snd_pcm_prepare(impl->pcm);
    impl->running = true;
    try {
        impl->thread = std::thread([this] { impl->Run(); });
    } catch (...) {
        impl->running = false;
        return false;
    }
    return true;
}

bool AlsaPcmOutput::Stop() {
    if (!impl->thread.joinable())
        return true;
    impl->running = false;
    impl->thread.join();
    if (impl->pcm)
        snd_pcm_drop(impl->pcm);
    return true;
}

bool AlsaPcmOutput::IsRunning() const {
    return impl->running;
}
int AlsaPcmOutput::SampleRate() const {
    return impl->rate;
}
int AlsaPcmOutput::Channels() const {
    return impl->channels;
}
int AlsaPcmOutput::PeriodFrames() const {
    return static_cast<int>(impl->period);
}
const std::string& AlsaPcmOutput::DeviceName() const {
    return impl->device;
}
int64_t AlsaPcmOutput::FramesRendered() const {
    return impl->frames;
}

void AlsaPcmOutput::Impl::Run() {
    const int count = static_cast<int>(period);
    std::vector<float> planar(static_cast<size_t>(count) * static_cast<size_t>(channels));
    std::vector<float*> pointers(static_cast<size_t>(channels));
    for (int c = 0; c < channels; ++c)
        pointers[static_cast<size_t>(c)] = planar.data() + static_cast<size_t>(c) * static_cast<size_t>(count);
    std::vector<float> interleaved(planar.size());

    while (running.load(std::memory_order_acquire)) {
        std::fill(planar.begin(), planar.end(), 0.0f);
        render(pointers.data(), channels, count, frames.load(std::memory_order_relaxed));
        for (int f = 0; f < count; ++f)
            for (int c = 0; c < channels; ++c)
                interleaved[static_cast<size_t>(f * channels + c)] = pointers[static_cast<size_t>(c)][f];
        frames.fetch_add(count, std::memory_order_relaxed);

        const float* data = interleaved.data();
        snd_pcm_uframes_t left = period;
        while (left > 0 && running.load(std::memory_order_acquire)) {
            snd_pcm_sframes_t written = snd_pcm_writei(pcm, data, left);
            if (written < 0) {
                // An underrun or a suspend: recover and go on; anything else ends playback.
                if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0) {
                    running = false;
                    break;
                }
                continue;
            }
            left -= static_cast<snd_pcm_uframes_t>(written);
            data += written * channels;
        }
    }
}

std::vector<std::string> AlsaPcmOutput::DeviceNames() {
    return AlsaPcmDeviceNames("Output");
}
