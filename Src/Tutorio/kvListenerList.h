#pragma once
// The (callback, context) pairs that a sound device calls with every block, in registration order.

#include "Tutorio/kvAudioBuffer.h"

#include <mutex>
#include <vector>

namespace kvLib {

using kvAudioBufferCallback = void (*)(kvAudioBuffer& block, void* context);

class kvListenerList {
public:
    // False when the pair is already there.
    bool AddListener(kvAudioBufferCallback callback, void* context);
    // False when the pair is absent.
    bool RemoveListener(kvAudioBufferCallback callback, void* context);
    // Calls every listener on the calling thread. While a listener is being added or removed the
    // block goes to nobody: a device thread never waits for the user-interface thread.
    void Notify(kvAudioBuffer& block);
    int Count();

private:
    struct Entry {
        kvAudioBufferCallback callback;
        void* context;
    };
    std::recursive_mutex lock;
    std::vector<Entry> entries;
};

} // namespace kvLib
