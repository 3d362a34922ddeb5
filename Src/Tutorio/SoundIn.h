#pragma once
// Capture-device base of the in-house audio classes. The base has no device: it keeps its settings, and a
// subclass calls NotifyListeners with every captured block on its own capture thread.

#include "Tutorio/kvAudioBuffer.h"
#include "Tutorio/kvListenerList.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kvLib {

class SoundIn {
public:
    explicit SoundIn(intptr_t owner = 0);
    virtual ~SoundIn();
    SoundIn(const SoundIn&) = delete;
    SoundIn& operator=(const SoundIn&) = delete;

    virtual bool IsRunning() const;
    virtual bool Start();
    virtual bool Stop();
    virtual bool Close();
    virtual bool SetSampleRate(float rate);
    virtual float GetSampleRate() const;
    virtual std::string GetSource() const;
    virtual bool SetSource(const std::string& name);
    // Appends the selectable device names and returns how many it appended (none in the base).
    virtual int GetSources(std::vector<std::string>& names);
    virtual int GetMeterLevel() const;
    // Input volume 0.0-1.0 through the mixer; false when the line has no such control (the base has none).
    virtual bool SetLevel(float level);
    virtual float GetLevel() const;
    virtual bool SetPlayThrough(bool on);
    virtual int GetPlayThrough() const;
    virtual bool HasPlayThrough() const;

    int32_t GetChannels() const { return channels; }
    bool AddListener(kvAudioBufferCallback callback, void* context) { return listeners.AddListener(callback, context); }
    bool RemoveListener(kvAudioBufferCallback callback, void* context) {
        return listeners.RemoveListener(callback, context);
    }

protected:
    void NotifyListeners(kvAudioBuffer& block) { listeners.Notify(block); }
    void SetRunning(bool on) { running = on; }

    intptr_t owner;
    std::atomic<bool> running{false};
    std::atomic<float> sampleRate{0.0f};
    int32_t channels = 2;
    float level = 0.0f;
    std::atomic<int> meterLevel{0};
    mutable std::mutex nameLock;
    std::string deviceName = "Default Microphone";
    kvListenerList listeners;
};

} // namespace kvLib
