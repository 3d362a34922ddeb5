/*
 * Keeps a copy of a device list and tells its owner which names came and went. A notification only
 * starts the worker, so the notifier is held up by neither the wait nor the read. The worker alone
 * replaces the list after construction, and the lock covers that copy.
 */
#include "audio/DeviceListWatch.h"

#include <algorithm>

namespace kvLib {

DeviceListWatch::DeviceListWatch(ReadList readList, Changed onChange, void* ownerValue)
    : read(readList), changed(onChange), owner(ownerValue), devices(readList()) {
    // Registered last, when the members a notification uses have been built.
    listening = AddDeviceListener(&OnDeviceChange, this);
}

DeviceListWatch::~DeviceListWatch() {
    Stop();
}

void DeviceListWatch::Stop() {
    // Once the listener is gone no notification starts the worker again.
    if (listening)
        RemoveDeviceListener(&OnDeviceChange, this);
    listening = false;
    worker.StopAndWait();
}

std::vector<std::string> DeviceListWatch::Devices() const {
    std::lock_guard<std::mutex> hold(lock);
    return devices;
}

void DeviceListWatch::OnDeviceChange(void* self, const DeviceEvent&) {
    auto* watch = static_cast<DeviceListWatch*>(self);
    if (!watch->worker.IsRunning())
        watch->worker.Start(&Body, watch);
}

int32_t DeviceListWatch::Body(void* self) {
    static_cast<DeviceListWatch*>(self)->Run();
    return 0;
}

void DeviceListWatch::Run() {
    for (int pass = 0; pass < kPasses; ++pass) {
        const std::vector<std::string> before = Devices();
        if (worker.WaitStop(kWaitMs))
            return;
        // Read outside the lock, so a slow read does not block Devices().
        const std::vector<std::string> now = read();
        {
            std::lock_guard<std::mutex> hold(lock);
            devices = now;
        }
        // Only names count: a new order or a second device of the same name is no change.
        auto missing = [](const std::vector<std::string>& list, const std::string& name) {
            return std::find(list.begin(), list.end(), name) == list.end();
        };
        std::vector<std::string> added, gone;
        for (const std::string& name : now)
            if (missing(before, name))
                added.push_back(name);
        for (const std::string& name : before)
            if (missing(now, name))
                gone.push_back(name);
        if (!added.empty() || !gone.empty()) {
            // The new list is stored and the lock released by now, so the callback may call
            // Devices() and sees it.
            changed(owner, added, gone);
            return;
        }
    }
}

} // namespace kvLib
