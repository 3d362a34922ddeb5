#pragma once
// One ALSA PCM stream, playback or capture: the device opened at a rate, a channel count and a latency, and the
// thread that moves its periods. Playback and capture add what their thread does with each period.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class AlsaPcmStream {
public:
    AlsaPcmStream(const AlsaPcmStream&) = delete;
    AlsaPcmStream& operator=(const AlsaPcmStream&) = delete;

    // Opens the named PCM ("default", "null", "hw:0,0", ...); false when ALSA refuses.
    bool Open(const std::string& device, int sampleRate, int channels, int latencyMs);
    void Close();
    bool IsOpen() const;

    // Stops the thread, waiting for it to end; true when it ended.
    bool Stop();
    // False once stopped, and when the device failed for good while running.
    bool IsRunning() const;

    int SampleRate() const;
    int Channels() const;
    int PeriodFrames() const;
    const std::string& DeviceName() const;

    // The device and thread state, defined beside the ALSA helpers for the period loops.
    struct State;

protected:
    enum class Direction { Playback, Capture };

    explicit AlsaPcmStream(Direction direction);
    // A derived stream stops the thread in its own destructor, before what the thread uses is gone.
    ~AlsaPcmStream();

    // Prepares the device (and starts it for capture) and runs the period loop on a new thread; false when the
    // device is not open, a thread still exists, or the device or thread cannot be started.
    bool StartThread(std::function<void(State&)> periodLoop);

    int64_t FramesMoved() const;

    std::unique_ptr<State> state;
};

// ALSA's configuration, read at the first open and kept by ALSA for the process, given back. A library that brought
// ALSA into a process that does not use it itself calls this when it is unloaded, so that the cache is not left
// unreachable; the next open reads the configuration again.
void ReleaseAlsaConfiguration();
