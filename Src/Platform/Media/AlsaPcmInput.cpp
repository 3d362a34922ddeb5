#include "Platform/Media/AlsaPcmInput.h"

#include "Platform/Media/AlsaPcmDevices.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {
// How long the capture thread waits for data before it looks at its stop flag again.
constexpr int kWaitMs = 100;
} // namespace

struct AlsaPcmInput::Impl {
    snd_pcm_t* pcm = nullptr;
    std::string device;
    int rate = 0;
    int channels = 0;
    snd_pcm_uframes_t period = 0;
    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<int64_t> frames{0};
    CaptureFunction capture;

    void Run();
};

AlsaPcmInput::AlsaPcmInput() : impl(std::make_unique<Impl>()) {}

AlsaPcmInput::~AlsaPcmInput() {
    Close();
}

bool AlsaPcmInput::Open(const std::string& device, int sampleRate, int channels, int latencyMs) {
    Close();
    snd_pcm_uframes_t period = 0;
    snd_pcm_t* pcm = OpenFloatPcm(device, SND_PCM_STREAM_CAPTURE, sampleRate, channels, latencyMs, period);
    if (!pcm)
        return false;
    impl->pcm = pcm;
    impl->device = device;
    impl->rate = sampleRate;
    impl->channels = channels;
    impl->period = period;
    return true;
}

void AlsaPcmInput::Close() {
    Stop();
    if (impl->pcm) {
        snd_pcm_close(impl->pcm);
        impl->pcm = nullptr;
    }
}

bool AlsaPcmInput::IsOpen() const {
    return impl->pcm != nullptr;
}

bool AlsaPcmInput::Start(CaptureFunction capture) {
    if (!impl->pcm || impl->thread.joinable() || !capture)
        return false;
    impl->capture = std::move(capture);
    impl->frames = 0;
    if (snd_pcm_prepare(impl->pcm) < 0 || snd_pcm_start(impl->pcm) < 0)
        return false;
    impl->running = true;
    try {
        impl->thread = std::thread([this] { impl->Run(); });
    } catch (...) {
        impl->running = false;
        snd_pcm_drop(impl->pcm);
        return false;
    }
    return true;
}

bool AlsaPcmInput::Stop() {
    if (!impl->thread.joinable())
        return true;
    impl->running = false;
    impl->thread.join();
    if (impl->pcm)
        snd_pcm_drop(impl->pcm);
    return true;
}

bool AlsaPcmInput::IsRunning() const {
    return impl->running;
}
int AlsaPcmInput::SampleRate() const {
    return impl->rate;
}
int AlsaPcmInput::Channels() const {
    return impl->channels;
}
int AlsaPcmInput::PeriodFrames() const {
    return static_cast<int>(impl->period);
}
const std::string& AlsaPcmInput::DeviceName() const {
    return impl->device;
}
int64_t AlsaPcmInput::FramesCaptured() const {
    return impl->frames;
}

void AlsaPcmInput::Impl::Run() {
    using Clock = std::chrono::steady_clock;
    const int count = static_cast<int>(period);
    std::vector<float> interleaved(static_cast<size_t>(count) * static_cast<size_t>(channels));
    std::vector<float> planar(interleaved.size());
    std::vector<const float*> pointers(static_cast<size_t>(channels));
    for (int c = 0; c < channels; ++c)
        pointers[static_cast<size_t>(c)] = planar.data() + static_cast<size_t>(c) * static_cast<size_t>(count);
    const Clock::time_point start = Clock::now();

    while (running.load(std::memory_order_acquire)) {
        int ready = snd_pcm_wait(pcm, kWaitMs);
        if (ready == 0)
            continue;
        snd_pcm_sframes_t read = ready < 0 ? ready : snd_pcm_readi(pcm, interleaved.data(), period);
        if (read < 0) {
            // An overrun or a suspend: recover and capture on; anything else ends the capture.
            if (snd_pcm_recover(pcm, static_cast<int>(read), 1) < 0) {
                running = false;
                break;
            }
            snd_pcm_start(pcm);
            continue;
        }
        if (read == 0)
            continue;
        const int n = static_cast<int>(read);
        for (int f = 0; f < n; ++f)
            for (int c = 0; c < channels; ++c)
                planar[static_cast<size_t>(c) * static_cast<size_t>(count) + static_cast<size_t>(f)] =
                    interleaved[static_cast<size_t>(f * channels + c)];
        const int64_t first = frames.load(std::memory_order_relaxed);
        capture(pointers.data(), channels, n, first);
        const int64_t total = frames.fetch_add(n, std::memory_order_relaxed) + n;

        // A software device answers at once: hold it to the clock, as a microphone would be.
        const auto due = start + std::chrono::microseconds(total * 1000000 / rate);
        const auto ahead = due - Clock::now();
        if (ahead > std::chrono::microseconds(static_cast<int64_t>(count) * 1000000 / rate))
            std::this_thread::sleep_for(ahead -
                                        std::chrono::microseconds(static_cast<int64_t>(count) * 1000000 / rate));
    }
}

std::vector<std::string> AlsaPcmInput::DeviceNames() {
    return AlsaPcmDeviceNames("Input");
}
