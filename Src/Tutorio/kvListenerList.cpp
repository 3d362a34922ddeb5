/*
 * Keeps callback and context pairs under one recursive mutex, which adding, removing and counting
 * wait for while Notify only tries it. Being recursive, the mutex lets a callback add or remove
 * listeners from inside Notify.
 */
#include "Tutorio/kvListenerList.h"

#include <algorithm>

namespace kvLib {

bool kvListenerList::AddListener(kvAudioBufferCallback callback, void* context) {
    std::lock_guard<std::recursive_mutex> hold(lock);
    for (const Entry& e : entries)
        if (e.callback == callback && e.context == context)
            return false;
    entries.push_back({callback, context});
    return true;
}

bool kvListenerList::RemoveListener(kvAudioBufferCallback callback, void* context) {
    std::lock_guard<std::recursive_mutex> hold(lock);
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const Entry& e) { return e.callback == callback && e.context == context; });
    if (it == entries.end())
        return false;
    entries.erase(it);
    return true;
}

void kvListenerList::Notify(kvAudioBuffer& block) {
    if (!lock.try_lock())
        return;
    // By index, since a callback that adds a pair may reallocate the vector; the size is read anew
    // each round.
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].callback(block, entries[i].context);
    lock.unlock();
}

int kvListenerList::Count() {
    std::lock_guard<std::recursive_mutex> hold(lock);
    return int(entries.size());
}

} // namespace kvLib
