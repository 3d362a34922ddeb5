/*
 * Reads interleaved float periods from an open capture device on a thread of its own, sorts them
 * by channel and passes them to the caller's function. Start wraps that function in the loop,
 * which the base class runs on the new thread. Loop and owner share the stream state: its running
 * flag ends the loop, and its frame counter numbers each block.
 */
#include "Platform/Media/AlsaPcmInput.h"

#include "Platform/Media/AlsaPcmDevices.h"

#include <chrono>

namespace {

// How long the capture thread waits for data before it looks at its stop flag again.
constexpr int kWaitMs = 100;

void CaptureLoop(AlsaPcmStream::State& s, const AlsaPcmInput::CaptureFunction& capture) {
    using Clock = std::chrono::steady_clock;
    const int count = static_cast<int>(s.period);
    const size_t channels = static_cast<size_t>(s.channels);
    std::vector<float> interleaved(static_cast<size_t>(count) * channels);
    std::vector<float> planar(interleaved.size());
    // Channels lie a full period apart even when a read is short: with 480-frame periods, channel
    // 1 starts at planar[480].
    std::vector<const float*> pointers(channels);
    for (size_t c = 0; c < channels; ++c)
        pointers[c] = planar.data() + c * static_cast<size_t>(count);
    const auto periodTime = std::chrono::microseconds(static_cast<int64_t>(count) * 1000000 / s.rate);
    const Clock::time_point start = Clock::now();

    while (s.running.load(std::memory_order_acquire)) {
        int ready = snd_pcm_wait(s.pcm, kWaitMs);
        if (ready == 0)
            continue;
        snd_pcm_sframes_t read = ready < 0 ? ready : snd_pcm_readi(s.pcm, interleaved.data(), s.period);
        if (read < 0) {
            // An overrun or a suspend: recover and capture on; anything else ends the capture.
            if (snd_pcm_recover(s.pcm, static_cast<int>(read), 1) < 0) {
                s.running = false;
                break;
            }
            // Recovery from an overrun leaves the stream prepared but not running; unless it is
            // started, the wait above sees no new data.
            snd_pcm_start(s.pcm);
            continue;
        }
        if (read == 0)
            continue;
        const size_t n = static_cast<size_t>(read);
        for (size_t f = 0; f < n; ++f)
            for (size_t c = 0; c < channels; ++c)
                planar[c * static_cast<size_t>(count) + f] = interleaved[f * channels + c];
        const int64_t first = s.frames.load(std::memory_order_relaxed);
        capture(pointers.data(), s.channels, static_cast<int>(n), first);
        const int64_t total =
            s.frames.fetch_add(static_cast<int64_t>(n), std::memory_order_relaxed) + static_cast<int64_t>(n);

        // A software device answers at once: hold it to the clock, as a microphone would be.
        const auto due = start + std::chrono::microseconds(total * 1000000 / s.rate);
        const auto ahead = due - Clock::now();
        // One period of lead is allowed: at 48000 Hz with 480-frame periods, 960 frames read at
        // once are due at 20 ms, so the thread sleeps about 10 ms.
        if (ahead > periodTime)
            std::this_thread::sleep_for(ahead - periodTime);
    }
}

} // namespace

AlsaPcmInput::AlsaPcmInput() : AlsaPcmStream(Direction::Capture) {}

AlsaPcmInput::~AlsaPcmInput() {
    Stop();
}

bool AlsaPcmInput::Start(CaptureFunction capture) {
    if (!capture)
        return false;
    return StartThread([capture = std::move(capture)](State& s) { CaptureLoop(s, capture); });
}

std::vector<std::string> AlsaPcmInput::DeviceNames() {
    return AlsaPcmDeviceNames("Input");
}
