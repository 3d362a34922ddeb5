/*
 * Keeps one heap-allocated notifier alive while there are listeners and passes device events on to
 * them. The first registration makes it and starts the watch; removing the last stops the watch
 * and deletes it. Adding and removing take lifeLock first and then the notifier's guard, and
 * Dispatch takes the guard alone.
 */
#include "Tutorio/DeviceNotifier.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace kvLib {

namespace {

struct Registration {
    DeviceListener callback;
    void* user;
    bool operator==(const Registration&) const = default;
};

struct Notifier {
    std::mutex guard;
    std::vector<Registration> listeners;
    DeviceChangeSource* source = nullptr;
};

// Guards the notifier's making and ending; the watch's thread never takes it.
std::mutex lifeLock;
Notifier* notifier = nullptr;

void Dispatch(int32_t code, const void* data, void* context) {
    auto* self = static_cast<Notifier*>(context);
    // Held until the last callback returns, so RemoveDeviceListener on another thread waits for a
    // running dispatch. Once it has returned true, that pair is not called again unless it is
    // registered anew.
    std::unique_lock<std::mutex> hold(self->guard, std::try_to_lock);
    if (!hold.owns_lock())
        return;
    const std::vector<Registration> copy = self->listeners;
    const DeviceEvent event{code, data};
    for (const Registration& r : copy)
        r.callback(r.user, event);
}

} // namespace

bool AddDeviceListener(DeviceListener callback, void* user) {
    if (!callback)
        return false;
    std::lock_guard<std::mutex> life(lifeLock);
    if (!notifier) {
        notifier = new Notifier;
        notifier->source = &GetDeviceChangeSource();
        // Without a watch the notifier still keeps its listeners; no event comes.
        notifier->source->Start(&Dispatch, notifier);
    }
    std::lock_guard<std::mutex> hold(notifier->guard);
    const Registration pair{callback, user};
    if (std::find(notifier->listeners.begin(), notifier->listeners.end(), pair) != notifier->listeners.end())
        return false;
    notifier->listeners.push_back(pair);
    return true;
}

bool RemoveDeviceListener(DeviceListener callback, void* user) {
    std::lock_guard<std::mutex> life(lifeLock);
    if (!notifier)
        return false;
    {
        // The inner block releases guard before the notifier that contains it is deleted.
        std::lock_guard<std::mutex> hold(notifier->guard);
        auto found = std::find(notifier->listeners.begin(), notifier->listeners.end(), Registration{callback, user});
        if (found == notifier->listeners.end())
            return false;
        notifier->listeners.erase(found);
        if (!notifier->listeners.empty())
            return true;
    }
    // The watch holds the notifier as its context, so it is stopped before the delete.
    notifier->source->Stop();
    delete notifier;
    notifier = nullptr;
    return true;
}

} // namespace kvLib
