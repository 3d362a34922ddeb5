#pragma once
// The device list of a sound device, read again when the device-change notifier tells of devices coming or going:
// a second after the news and up to three times, until the list shows a change. The change (the names new and the
// names gone) goes to the owner on the watch's own thread.

#include "Tutorio/DeviceNotifier.h"
#include "Tutorio/kvThread.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kvLib {

class DeviceListWatch {
public:
    using ReadList = std::vector<std::string> (*)();
    using Changed = void (*)(void* owner, const std::vector<std::string>& added, const std::vector<std::string>& gone);
    static constexpr int32_t kWaitMs = 1000;
    static constexpr int kPasses = 3;

    // Reads the list and registers with the notifier.
    DeviceListWatch(ReadList read, Changed changed, void* owner);
    ~DeviceListWatch();
    DeviceListWatch(const DeviceListWatch&) = delete;
    DeviceListWatch& operator=(const DeviceListWatch&) = delete;

    // No change is told once it returns; the owner calls it before it takes itself apart.
    void Stop();
    std::vector<std::string> Devices() const;

private:
    static void OnDeviceChange(void* self, const DeviceEvent& event);
    static int32_t Body(void* self);
    void Run();

    ReadList read;
    Changed changed;
    void* owner;
    mutable std::mutex lock;
    std::vector<std::string> devices;
    bool listening = false;
    kvThread worker;
};

} // namespace kvLib
