#pragma once
// The plug-in side of the plug-in API: the host module found among the loaded modules, its functions bound by
// name on their first call (a missing one stays unbound for the life of the process), the nesting count of the
// plug-in's edits and the plug-in's own string resources. Linked into every plug-in; nothing here is exported.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace pdk {

// The layout version the library passes on calls it makes on its own.
inline constexpr uint32_t kLibraryVersion = 0x0F000200;

// The host's module, found on the first call and kept (a failed lookup too); null without a host.
HMODULE GetScorvoHandle();
// The host's function of that name, or null; looked up once per cache.
void* LookUpHostFunction(const char* name);

// The host interface version handed to the plug-in's version entry point (0 until then).
uint32_t HostVersion();
void SetHostVersion(uint32_t version);

// The plug-in's own module, recorded by its entry points before strings are loaded.
void SetPlugInModule(HMODULE module);
HMODULE PlugInModule();
// Records the module that holds the address (the plug-in's own code): true when one was found.
bool RecordPlugInModuleOf(const void* address);

// A host function bound by name on its first use (through the lookup given, the library's own by default); `Get`
// answers null when the host lacks it, and a missing name is never looked up again.
template <class F> class HostFunction {
public:
    using Lookup = void* (*)(const char* name);
    explicit HostFunction(const char* name, Lookup lookup = LookUpHostFunction) : name_(name), lookup_(lookup) {}
    F Get() {
        if (!bound_) {
            bound_ = true;
            proc_ = reinterpret_cast<F>(lookup_(name_));
        }
        return proc_;
    }
    bool Bound() const { return bound_; }

private:
    const char* name_;
    Lookup lookup_;
    bool bound_ = false;
    F proc_ = nullptr;
};

// The plug-in's string of that id as 8-bit text in at most max bytes; null (buffer untouched) when max is 0. A
// missing string leaves the buffer empty.
char* LoadPlugInString(UINT id, char* buffer, int32_t max);

// The edits the plug-in opened and has not ended.
int32_t OpenEditCount();
// The count itself, kept by the edit wrappers (PdkApi.cpp).
int32_t& OpenEdits();
// Ends every edit the plug-in still has open.
void EndAllScorvoEdits();

} // namespace pdk
