#pragma once
// The bridge's own start-up state and its binding of the host: the host module found among the loaded modules on
// first need, each plug-in API function bound by name on its first call (a missing one stays unbound), the host's
// interface version from the version handshake and the release year that the natives test for older hosts.

#include "Platform/Win32/WinTypes.h"
#include "Scv/PlugIns/Support/PdkHost.h"

#include <cstdint>

namespace xmlbridge {

// The record-layout version the bridge answers in the handshake and passes on almost every call.
inline constexpr uint32_t kBridgeVersion = 0x11000000;
// Older layouts some calls pass (8-bit text, older records and frames).
inline constexpr uint32_t kVersion8BitText = 0x10000000;
inline constexpr uint32_t kVersion2010 = 0x0F000000;
inline constexpr uint32_t kVersion2009 = 0x0E000000;
inline constexpr uint32_t kVersion2008 = 0x0D000000;
inline constexpr uint32_t kVersion2007 = 0x0C000000;
inline constexpr uint32_t kVersion2006 = 0x0B000000;
inline constexpr uint32_t kVersion2005 = 0x0A000000;
inline constexpr uint32_t kVersion2004 = 0x09000000;
inline constexpr uint32_t kVersion2003 = 0x08000000;
inline constexpr uint32_t kVersion2002 = 0x07000000;
inline constexpr uint32_t kVersion2001 = 0x06000000;
// The oldest layout of all.
inline constexpr uint32_t kVersionOldest = 0x05000005;
// The host edition code of this program, answered to the converter.
inline constexpr int32_t kHostEditionCode = 1;
// A host whose interface version the year table does not know passes every at-least test.
inline constexpr int kUnknownHostYear = 9999;

// The host module, looked up once on first need (null without a host).
HMODULE HostModule();
// The host's function of that name, or null; the lookup the bindings use.
void* LookUpHost(const char* name);

// The release year of a host interface version, by its top byte.
int ReleaseYearOf(uint32_t hostVersion);
// Kept at each version handshake.
void KeepHostVersion(uint32_t hostVersion);
uint32_t HostInterfaceVersion();
int HostReleaseYear();

// The window that owns the bridge's messages: the last one an entry point was given.
void KeepOwnerWindow(HWND window);
HWND OwnerWindow();
// The owner window as the converter gets it (a 32-bit handle), and a value it hands back: the owner itself only when
// the value names it, else none.
int32_t OwnerWindowValue();
HWND WindowOfValue(int32_t value);

// A plug-in API function bound through the bridge's host lookup: called when the host has it, else the fallback.
template <class F> class Binding;
template <class R, class... A> class Binding<R (*)(A...)> {
public:
    Binding(const char* name, R fallback) : host_(name, LookUpHost), fallback_(fallback) {}
    R operator()(A... args) {
        if (auto proc = host_.Get())
            return proc(args...);
        return fallback_;
    }
    bool Available() { return host_.Get() != nullptr; }

private:
    pdk::HostFunction<R (*)(A...)> host_;
    R fallback_;
};
template <class... A> class Binding<void (*)(A...)> {
public:
    explicit Binding(const char* name) : host_(name, LookUpHost) {}
    void operator()(A... args) {
        if (auto proc = host_.Get())
            proc(args...);
    }
    bool Available() { return host_.Get() != nullptr; }

private:
    pdk::HostFunction<void (*)(A...)> host_;
};

} // namespace xmlbridge
