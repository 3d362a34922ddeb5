#include "audio/SonarelHandles.h"

#include "Platform/Win32/HandleRegistry.h"

#include <memory>

namespace {

constexpr uint32_t kMaxLiveObjects = 262144;

struct Entry {
    SonarelFamily family;
    void* object;
    std::atomic<uint32_t> users{0}; // leases held
};
using Registry = HandleRegistry<std::shared_ptr<Entry>>;

Registry& TheRegistry() {
    static Registry registry(kMaxLiveObjects);
    return registry;
}

Registry::Handle HandleOf(SonarelHandle handle) {
    return Registry::FromPointer(handle);
}

} // namespace

SonarelHandle RegisterSonarelObject(SonarelFamily family, void* object) {
    if (!object)
        return nullptr;
    auto entry = std::make_shared<Entry>();
    entry->family = family;
    entry->object = object;
    return Registry::AsPointer(TheRegistry().Register(std::move(entry)));
}

void SonarelUse::Release() {
    if (users && users->fetch_sub(1) == 1)
        users->notify_all();
    object = nullptr;
    users.reset();
}

SonarelUse FindSonarelObject(SonarelFamily family, SonarelHandle handle) {
    SonarelUse use;
    // The use is counted while the handle is registered: unregistering frees it first, then waits for the count.
    TheRegistry().Use(HandleOf(handle), [&](std::shared_ptr<Entry>& entry) {
        if (entry->family != family)
            return;
        entry->users.fetch_add(1);
        use = SonarelUse(entry->object, std::shared_ptr<std::atomic<uint32_t>>(entry, &entry->users));
    });
    return use;
}

void* UnregisterSonarelObject(SonarelFamily family, SonarelHandle handle) {
    const Registry::Handle h = HandleOf(handle);
    const std::optional<std::shared_ptr<Entry>> found = TheRegistry().Find(h);
    if (!found || (*found)->family != family)
        return nullptr;
    // Only one caller frees the handle; a generation freed meanwhile is refused.
    const std::optional<std::shared_ptr<Entry>> freed = TheRegistry().Free(h);
    if (!freed)
        return nullptr;
    // The calls still using the object finish first.
    std::atomic<uint32_t>& users = (*freed)->users;
    for (uint32_t n = users.load(); n != 0; n = users.load())
        users.wait(n);
    return (*freed)->object;
}

namespace {
Registry::Handle FindDevice(void* device) {
    return device ? TheRegistry().FindHandle([device](const std::shared_ptr<Entry>& entry) {
        return entry->family == SonarelFamily::OutputDevice && entry->object == device;
    })
                  : 0;
}
} // namespace

bool IsRegisteredSonarelDevice(void* device) {
    return FindDevice(device) != 0;
}

bool UnregisterSonarelDevice(void* device) {
    const Registry::Handle handle = FindDevice(device);
    return handle && UnregisterSonarelObject(SonarelFamily::OutputDevice, Registry::AsPointer(handle));
}

int SonarelLiveObjectCount() {
    return static_cast<int>(TheRegistry().Count());
}
