#include "Scv/MusicXml/BridgeHost.h"

#include "Platform/Win32/HandleRegistry.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <iterator>
#include <string>

namespace xmlbridge {
namespace {

// The modules a host may be, in the order they are tried: the program itself first, then the other editions and
// their demonstration builds, the engine libraries that can host plug-ins, and the last editions.
constexpr const char* kHostModuleNames[] = {
    "scorvo",           "scorvo-pro",    "scorvo-pro-demo",    "scorvo-note",       "scorvo-note-demo", "scorvo-song",
    "scorvo-song-demo", "scorvo-demo",   "scorvo-print",       "scorvo-print-demo", "mensor",           "mensor-play",
    "mensor-nutx",      "scorvo-school", "scorvo-school-demo", "scorvo-lite"};
static_assert(std::size(kHostModuleNames) == 16);
// The export that tells a module hosts the plug-in API.
constexpr char kHostMark[] = "SX_LoadEData";

HMODULE FindHost() {
    for (size_t i = 0; i < std::size(kHostModuleNames); ++i) {
        // The program is the process's main module, whatever its file is called (the test programs and the robot
        // host the bridge too).
        HMODULE module =
            i == 0 ? GetModuleHandleW(nullptr) : GetModuleHandleW(Utf8ToUtf16(kHostModuleNames[i]).c_str());
        if (module && GetProcAddress(module, kHostMark))
            return module;
    }
    return nullptr;
}

// The year of each top byte from 0x04 on; there is no 1999.
constexpr int kYears[] = {1998, 2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 2011, 2012};
constexpr uint32_t kFirstYearByte = 0x04;

uint32_t hostVersion = 0;
int hostYear = kUnknownHostYear;
HWND owner = nullptr;

} // namespace

HMODULE HostModule() {
    static const HMODULE host = FindHost();
    return host;
}

void* LookUpHost(const char* name) {
    HMODULE host = HostModule();
    return host ? reinterpret_cast<void*>(GetProcAddress(host, name)) : nullptr;
}

int ReleaseYearOf(uint32_t version) {
    const uint32_t top = version >> 24;
    if (top < kFirstYearByte || top - kFirstYearByte >= std::size(kYears))
        return kUnknownHostYear;
    return kYears[top - kFirstYearByte];
}

void KeepHostVersion(uint32_t version) {
    hostVersion = version;
    hostYear = ReleaseYearOf(version);
}

uint32_t HostInterfaceVersion() {
    return hostVersion;
}

int HostReleaseYear() {
    return hostYear;
}

void KeepOwnerWindow(HWND window) {
    owner = window;
}

HWND OwnerWindow() {
    return owner;
}

int32_t OwnerWindowValue() {
    return static_cast<int32_t>(HandleRegistry<int>::FromPointer(owner));
}

HWND WindowOfValue(int32_t value) {
    return owner && value != 0 && value == OwnerWindowValue() ? owner : nullptr;
}

} // namespace xmlbridge
