#pragma once
// Audio-output base of the in-house audio classes. The base object has no device: it keeps its
// settings and renders only when asked. A device subclass opens a real output, runs its own thread
// and, for every block it needs, calls NotifyListeners with the block to fill.

#include "Tutorio/kvAudioBuffer.h"
#include "Tutorio/kvListenerList.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace kvLib {

class SoundOut {
public:
    explicit SoundOut(intptr_t owner = 0);
    virtual ~SoundOut();
    SoundOut(const SoundOut&) = delete;
    SoundOut& operator=(const SoundOut&) = delete;

    virtual bool IsRunning() const;
    // Closes first when the rate differs; true at once when already open at that rate.
    virtual bool OpenDevice(float sampleRate);
    virtual void CloseDevice();
    // Clears the frame counters and sets running.
    virtual bool Start();
    virtual bool Stop();
    virtual float GetSampleRate() const;
    virtual float GetVolume() const;
    virtual bool SetVolume(float volume);
    virtual std::string GetDeviceName() const;
    virtual bool SetDeviceName(const std::string& name);
    // Appends the selectable device names and returns how many it appended (none in the base).
    virtual int GetDeviceNames(std::vector<std::string>& names) const;
    virtual int32_t GetLatency() const;
    // Stops the device, stores the value, resets the frame counters and restarts it when it ran.
    virtual bool SetLatency(int32_t milliseconds);

    bool AddListener(kvAudioBufferCallback callback, void* context) { return listeners.AddListener(callback, context); }
    bool RemoveListener(kvAudioBufferCallback callback, void* context) {
        return listeners.RemoveListener(callback, context);
    }

    bool IsOpen() const { return open; }
    int32_t GetChannels() const { return channels; }
    int64_t FramesRendered() const { return framesRendered; }
    intptr_t Owner() const { return owner; }

protected:
    // Called by a device for each block to fill, on its own thread.
    void NotifyListeners(kvAudioBuffer& block);

    intptr_t owner;
    float volume = 1.0f;
    int32_t latency = 50;
    int32_t bufferMs = 50;
    float sampleRate = 44100.0f;
    int32_t channels = 2;
    bool running = false;
    bool open = false;
    // Counted on the device's thread, read on any.
    std::atomic<int64_t> framesRendered{0};
    int64_t framesPlayed = 0;
    std::string deviceName = "Default Output";
    kvListenerList listeners;
};

} // namespace kvLib
