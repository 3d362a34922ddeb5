#pragma once
// Devices coming and going, as the system's device-change broadcasts tell them: the sound devices' folder watched
// with inotify on a thread of its own, or a source a test installs. Each event goes to the sink the source was
// started with, on the source's thread.

#include <cstdint>

inline constexpr int32_t kDevicesChanged = 0;
inline constexpr int32_t kDeviceArrived = 1;
inline constexpr int32_t kDeviceRemoved = 2;

// (code, the event's data: the device node's name, or null; the context given at the start).
using DeviceChangeSink = void (*)(int32_t code, const void* data, void* context);

class DeviceChangeSource {
public:
    virtual ~DeviceChangeSource() = default;
    // False when nothing can be watched; no event comes then.
    virtual bool Start(DeviceChangeSink sink, void* context) = 0;
    // No event is delivered once it returns. Never called from the sink.
    virtual void Stop() = 0;
};

// The source the notifier starts (null: the sound devices' folder); the previous one a test installed.
DeviceChangeSource* SetDeviceChangeSource(DeviceChangeSource* source);
DeviceChangeSource& GetDeviceChangeSource();
