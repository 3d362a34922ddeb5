#include "Scv/PlugIns/Support/PdkHost.h"

#include "Platform/Win32/Modules.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <cstring>
#include <string>

namespace pdk {
namespace {

// The modules a host may be, in the order they are tried: editions and their demonstration builds, the program
// itself (seventh), its demonstration build, one more edition, the engine libraries, the last edition.
constexpr const char* kHostModuleNames[] = {
    "scorvo-pro",  "scorvo-pro-demo", "scorvo-note", "scorvo-note-demo", "scorvo-song", "scorvo-song-demo", "scorvo",
    "scorvo-demo", "scorvo-print",    "mensor",      "mensor-play",      "mensor-nutx", "scorvo-school"};
constexpr int kProgramPlace = 6;
// The export that tells a module hosts the plug-in API.
constexpr char kHostMark[] = "SX_LoadEData";

HMODULE FindHost() {
    for (int i = 0; i < static_cast<int>(std::size(kHostModuleNames)); ++i) {
        // The program's own module is the process's main module, whatever its file is called (test programs and
        // the robot host plug-ins too); it counts when it offers the plug-in API.
        if (i == kProgramPlace) {
            HMODULE program = GetModuleHandleW(nullptr);
            if (program && GetProcAddress(program, kHostMark))
                return program;
            continue;
        }
        const std::u16string name = Utf8ToUtf16(kHostModuleNames[i]);
        if (HMODULE module = GetModuleHandleW(name.c_str()); module && GetProcAddress(module, kHostMark))
            return module;
    }
    return nullptr;
}

uint32_t hostVersion = 0;
HMODULE plugInModule = nullptr;
int32_t openEdits = 0;

} // namespace

HMODULE GetScorvoHandle() {
    static const HMODULE host = FindHost();
    return host;
}

void* LookUpHostFunction(const char* name) {
    HMODULE host = GetScorvoHandle();
    return host ? reinterpret_cast<void*>(GetProcAddress(host, name)) : nullptr;
}

uint32_t HostVersion() {
    return hostVersion;
}

void SetHostVersion(uint32_t version) {
    hostVersion = version;
}

void SetPlugInModule(HMODULE module) {
    plugInModule = module;
}

HMODULE PlugInModule() {
    return plugInModule;
}

bool RecordPlugInModuleOf(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
        return false;
    plugInModule = module;
    return true;
}

char* LoadPlugInString(UINT id, char* buffer, int32_t max) {
    const auto size = static_cast<uint16_t>(max);
    if (size == 0 || !buffer)
        return nullptr;
    buffer[0] = 0;
    LoadStringA(plugInModule, id, buffer, size);
    buffer[size - 1] = 0;
    return buffer;
}

int32_t OpenEditCount() {
    return openEdits;
}

// The edit wrappers keep the count (PdkApi.cpp).
int32_t& OpenEdits() {
    return openEdits;
}

} // namespace pdk
