/*
 * Carries sound from a capture thread to a playback thread through one queue of samples per
 * channel. Feed appends to the queues and Take empties them, both under the same lock. Start sets
 * up the queues before it opens the device, so that the first callback finds them ready.
 */
#include "Tutorio/kvInputMonitor.h"

#include <algorithm>

namespace kvLib {

namespace {
constexpr const char* kPlaybackDevice = "default";
}

void kvInputMonitor::StartWithoutDevice(int rate, int channels) {
    Stop();
    std::lock_guard<std::mutex> hold(lock);
    waiting.assign(size_t(std::max(channels, 1)), {});
    // At 48000 frames per second this allows 2880 frames per channel.
    mostWaiting = std::max(rate, 1) * kMostWaitingMs / 1000;
    on = true;
}

bool kvInputMonitor::Start(int rate, int channels) {
    StartWithoutDevice(rate, channels);
    if (output.Open(kPlaybackDevice, rate, std::max(channels, 1), kLatencyMs) &&
        output.Start([this](float* const* ch, int count, int frames, int64_t) { Take(ch, count, frames); }))
        return true;
    Stop();
    return false;
}

void kvInputMonitor::Stop() {
    // Cleared first, so that new Feed calls return early. The lock is taken only after the device
    // has stopped, because the device's callback needs it in Take.
    on = false;
    output.Stop();
    output.Close();
    std::lock_guard<std::mutex> hold(lock);
    waiting.clear();
}

void kvInputMonitor::Feed(const float* const* channels, int channelCount, int frames) {
    if (!IsOn() || channelCount <= 0 || frames <= 0)
        return;
    std::lock_guard<std::mutex> hold(lock);
    for (size_t c = 0; c < waiting.size(); ++c) {
        // When the input has fewer channels than there are queues, its last channel fills the
        // remaining ones.
        const float* from = channels[std::min<int>(int(c), channelCount - 1)];
        std::vector<float>& w = waiting[c];
        w.insert(w.end(), from, from + frames);
        // The oldest samples go first: 3000 waiting with a limit of 2880 loses the first 120.
        if (int(w.size()) > mostWaiting)
            w.erase(w.begin(), w.begin() + (int(w.size()) - mostWaiting));
    }
}

void kvInputMonitor::Take(float* const* channels, int channelCount, int frames) {
    std::lock_guard<std::mutex> hold(lock);
    for (int c = 0; c < channelCount; ++c) {
        float* out = channels[c];
        if (waiting.empty()) {
            std::fill_n(out, frames, 0.0f);
            continue;
        }
        std::vector<float>& w = waiting[std::min<size_t>(size_t(c), waiting.size() - 1)];
        const int n = std::min(frames, int(w.size()));
        std::copy_n(w.begin(), n, out);
        std::fill(out + n, out + frames, 0.0f);
    }
    // Removal waits until every output channel is filled, since several of them may read the same
    // last queue.
    for (std::vector<float>& w : waiting)
        w.erase(w.begin(), w.begin() + std::min(frames, int(w.size())));
}

int kvInputMonitor::WaitingFrames() const {
    std::lock_guard<std::mutex> hold(lock);
    return waiting.empty() ? 0 : int(waiting[0].size());
}

} // namespace kvLib
