#pragma once
// The process-wide device-change notifier of the class library: made by the first registration, which starts the
// watch of devices, and gone with the last. Every arrival or removal goes to each registered callback in
// registration order, on the watch's thread; one that comes while another thread holds the list is dropped.
// Callbacks do not register or remove listeners themselves.

#include "Platform/Media/DeviceChanges.h"

#include <cstdint>

namespace kvLib {

struct DeviceEvent {
    int32_t code; // kDevicesChanged, kDeviceArrived or kDeviceRemoved
    const void* data;
};
using DeviceListener = void (*)(void* user, const DeviceEvent& event);

// False when the same pair is registered already.
bool AddDeviceListener(DeviceListener callback, void* user);
// False when there is no notifier or no such pair.
bool RemoveDeviceListener(DeviceListener callback, void* user);

} // namespace kvLib
