#include "Platform/Win32/GlobalMemory.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace {
struct Block {
    void* data;
    SIZE_T size;
    unsigned locks;
};
std::mutex lock;
std::map<void*, Block>& Blocks() {
    static std::map<void*, Block> blocks;
    return blocks;
}
} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
    void* data = (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    if (!data)
        return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    Blocks()[data] = Block{data, bytes, 0};
    return data;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    std::lock_guard<std::mutex> guard(lock);
    auto found = Blocks().find(handle);
    if (found == Blocks().end())
        return handle;
    std::free(found->second.data);
    Blocks().erase(found);
    return nullptr;
}

LPVOID GlobalLock(HGLOBAL handle) {
    std::lock_guard<std::mutex> guard(lock);
    auto found = Blocks().find(handle);
    if (found == Blocks().end())
        return nullptr;
    ++found->second.locks;
    return found->second.data;
}

BOOL GlobalUnlock(HGLOBAL handle) {
    std::lock_guard<std::mutex> guard(lock);
    auto found = Blocks().find(handle);
    if (found == Blocks().end() || found->second.locks == 0)
        return FALSE;
    return --found->second.locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL handle) {
    std::lock_guard<std::mutex> guard(lock);
    auto found = Blocks().find(handle);
    return found == Blocks().end() ? 0 : found->second.size;
}
