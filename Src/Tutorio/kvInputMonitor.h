#pragma once
// Playing the microphone's input through to the speakers where the card's mixer has no monitoring switch: the capture
// thread feeds each block, the playback thread takes what has come (silence when nothing has). At most a short
// stretch waits, so that what is heard stays close to what is played.

#include "Platform/Media/AlsaPcmOutput.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kvLib {

class kvInputMonitor {
public:
    // The most that waits to be played; older input is dropped.
    static constexpr int kMostWaitingMs = 60;
    static constexpr int kLatencyMs = 20;

    kvInputMonitor() = default;
    ~kvInputMonitor() { Stop(); }
    kvInputMonitor(const kvInputMonitor&) = delete;
    kvInputMonitor& operator=(const kvInputMonitor&) = delete;

    // Opens the default playback device at the input's rate; false when it cannot be played to.
    bool Start(int rate, int channels);
    void Stop();
    bool IsOn() const { return on.load(std::memory_order_acquire); }
    // From the capture thread; nothing while off.
    void Feed(const float* const* channels, int channelCount, int frames);
    // Fills a period (the playback thread's work): waiting input first, then silence.
    void Take(float* const* channels, int channelCount, int frames);
    int WaitingFrames() const;
    // For a monitor without a device (the tests): input is taken and dropped as the device would.
    void StartWithoutDevice(int rate, int channels);

private:
    AlsaPcmOutput output;
    std::atomic<bool> on{false};
    mutable std::mutex lock;
    std::vector<std::vector<float>> waiting; // per channel, oldest first
    int mostWaiting = 0;
};

} // namespace kvLib
