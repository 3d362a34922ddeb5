#pragma once
// Capture-device base of the in-house audio classes. The base has no device: it keeps its settings, and a
// subclass hands every captured block to ConditionBlock and then to NotifyListeners on its own capture thread.
// Each start reads the microphone settings of the device ("Microphone_Default", then "Microphone_<device>" of the
// pitch-recognition settings file): a boost of the level and the removal of DC offset.

#include "Tutorio/SF_Filter.h"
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
    virtual bool IsPaused() const { return paused; }
    // Milliseconds of the first block captured since the last start or pause, and of the last resume; -1 none.
    virtual int GetFirstTime() const { return firstTime; }
    virtual int GetResumeTime() const { return resumeTime; }
    virtual bool Start();
    virtual bool Stop();
    virtual bool Close();
    // Blocks are still captured while paused; the times start again.
    virtual bool Pause();
    virtual bool Resume();
    // The nominal rate, and the rate the device was measured at (the nominal one until measured).
    virtual bool SetRate(float rate);
    virtual float GetRate() const;
    virtual float GetMeasuredRate() const { return measuredRate; }
    virtual bool SpareCheck(intptr_t) { return false; }
    virtual std::string GetDeviceName() const;
    std::string GetDeviceNameCopy() const { return GetDeviceName(); }
    virtual bool SetDevice(const std::string& name);
    // Appends the selectable device names and returns how many it appended (none in the base).
    virtual int GetDevices(std::vector<std::string>& names);
    virtual int GetMeterLevel() const;
    // Input volume 0.0-1.0; the base only keeps it, a device sets its line's control.
    virtual bool SetVolume(float value);
    virtual float GetVolume() const;
    virtual bool SetPlayThru(int value);
    virtual int GetPlayThru() const;
    virtual bool HasPlayThru() const;

    static constexpr float kMinDCOffsetCutoff = 5.0f;
    static constexpr float kMaxBoost = 316.22775f; // 50 dB
    // Reads the device's microphone settings; the device's own section overrides the defaults section.
    virtual void LoadMicSettings(const std::string& device);
    // The running average of block peaks (0..1), and that times the boost.
    float GetLevel() const { return peakLevel; }
    float GetBoostedLevel() const { return peakLevel * boost; }
    // A factor, or with inDb an integer number of decibels; setters clamp to 0..50 dB (from dB in 0.1-dB steps).
    float GetBoostOn(bool inDb) const { return BoostAs(boostOn, inDb); }
    bool SetBoostOn(float value, bool fromDb);
    float GetBoostOff(bool inDb) const { return BoostAs(boostOff, inDb); }
    bool SetBoostOff(float value, bool fromDb);
    bool CorrectsDCOffset() const { return dcOffsetCorrection != 0; }
    bool CorrectsDCPeak() const { return dcPeakCorrection != 0; }
    float GetDCOffsetCutoff() const { return dcOffsetCutoff; }

    int32_t GetChannels() const { return channels; }
    bool AddListener(kvAudioBufferCallback callback, void* context) { return listeners.AddListener(callback, context); }
    bool RemoveListener(kvAudioBufferCallback callback, void* context) {
        return listeners.RemoveListener(callback, context);
    }

protected:
    void NotifyListeners(kvAudioBuffer& block) { listeners.Notify(block); }
    // On the capture thread: keeps the time of the first block since the last start or pause, removes DC offset from
    // channels 0 and 1 when the settings ask for it, then measures the level and the meter from channel 0.
    void ConditionBlock(kvAudioBuffer& block);
    void SetRunning(bool on) { running = on; }

    intptr_t owner;
    std::atomic<bool> running{false};
    std::atomic<float> sampleRate{0.0f};
    std::atomic<float> measuredRate{0.0f};
    std::atomic<bool> paused{false};
    std::atomic<int> firstTime{-1};
    std::atomic<int> resumeTime{-1};
    int32_t playThru = 0;
    int32_t channels = 2;
    float level = 0.0f;
    std::atomic<int> meterLevel{0};
    mutable std::mutex nameLock;
    std::string deviceName = "Default Microphone";
    kvListenerList listeners;

private:
    static float BoostAs(float factor, bool inDb);
    static float BoostFrom(float value, bool fromDb);

    std::atomic<float> peakLevel{0.0f};
    float boostOn = 1.0f;
    float boostOff = 1.0f;
    std::atomic<float> boost{1.0f};
    uint8_t dcOffsetCorrection = 0;
    uint8_t dcPeakCorrection = 0;
    float dcOffsetCutoff = kMinDCOffsetCutoff;
    // Set up for the block's rate by the first block after a start.
    HighPassFilter highPass[2];
    std::atomic<bool> filtersReady{false};
    float filterRate = 0.0f;
};

} // namespace kvLib
