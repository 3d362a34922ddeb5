#include "Platform/Win32/Modules.h"

#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/PathHelper.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <vector>

namespace {

struct Module {
    void* library = nullptr; // dlopen handle; null for the program's own module
    int references = 0;
    ScvFindStringResourceProc findString = nullptr;
    ScvFindDataResourceProc findData = nullptr;
};

struct ProgramTables {
    const ScvStringResource* strings = nullptr;
    uint32_t stringCount = 0;
    const ScvDataResource* data = nullptr;
    uint32_t dataCount = 0;
};

Module programModule;
ProgramTables programTables;
// Read by threads that load strings while the main thread loads libraries.
std::atomic<uint32_t> stringTablesGeneration{0};

void StringTablesChanged() {
    stringTablesGeneration.fetch_add(1, std::memory_order_relaxed);
}

// Every module handle given out; anything else is refused, never dereferenced.
std::set<Module*>& LiveModules() {
    static std::set<Module*> modules;
    return modules;
}

Module* Lookup(HMODULE handle) {
    auto* module = reinterpret_cast<Module*>(handle);
    if (module == &programModule)
        return module;
    return LiveModules().count(module) ? module : nullptr;
}

// A library file without a folder is looked for beside the running program first, then along the normal search.
void* OpenLibrary(const std::string& file, int mode) {
    void* library = nullptr;
    std::u16string folder = GetKnownFolderPath(KnownFolder::Program);
    std::string beside;
    if (file.find('/') == std::string::npos && !folder.empty() &&
        PathToUtf8(JoinPath(folder, PathFromUtf8(file)).c_str(), beside))
        library = dlopen(beside.c_str(), mode);
    return library ? library : dlopen(file.c_str(), mode);
}

HMODULE Load(const std::string& name) {
    if (name.empty())
        return nullptr;
    void* library = OpenLibrary(ModuleFileName(name), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    // dlopen counts references per library; so do we, with one record per library.
    for (Module* module : LiveModules())
        if (module->library == library) {
            ++module->references;
            dlclose(library);
            return reinterpret_cast<HMODULE>(module);
        }
    auto* module = new Module;
    module->library = library;
    module->references = 1;
    module->findString = reinterpret_cast<ScvFindStringResourceProc>(dlsym(library, kScvFindStringResourceName));
    module->findData = reinterpret_cast<ScvFindDataResourceProc>(dlsym(library, kScvFindDataResourceName));
    LiveModules().insert(module);
    StringTablesChanged();
    return reinterpret_cast<HMODULE>(module);
}

const ScvStringResource* FindString(Module* module, UINT id) {
    if (module == &programModule)
        return programTables.strings ? ScvFindStringIn(programTables.strings, programTables.stringCount, id) : nullptr;
    return module->findString ? module->findString(id) : nullptr;
}

const ScvDataResource* FindData(Module* module, uint32_t type, uint32_t id) {
    if (module == &programModule)
        return programTables.data ? ScvFindDataIn(programTables.data, programTables.dataCount, type, id) : nullptr;
    return module->findData ? module->findData(type, id) : nullptr;
}

} // namespace

std::string ModuleFileName(const std::string& name) {
    if (name.find('/') != std::string::npos || EndsWithNoCaseAscii(name, ".so") ||
        name.find(".so.") != std::string::npos)
        return name;
    std::string base = EndsWithNoCaseAscii(name, ".dll") ? name.substr(0, name.size() - 4) : name;
    return "lib" + base + ".so";
}

HMODULE LoadLibraryW(LPCWSTR name) {
    std::string utf8;
    return PathToUtf8(name, utf8) ? Load(utf8) : nullptr;
}

HMODULE LoadLibraryA(LPCSTR name) {
    return name ? LoadLibraryW(AnsiToWide(name).c_str()) : nullptr;
}

BOOL FreeLibrary(HMODULE handle) {
    Module* module = Lookup(handle);
    if (!module || module == &programModule)
        return FALSE;
    if (--module->references > 0)
        return TRUE;
    LiveModules().erase(module);
    dlclose(module->library);
    delete module;
    // A module loaded later may get the same handle.
    StringTablesChanged();
    return TRUE;
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR name) {
    Module* module = Lookup(handle);
    if (!module || !name)
        return nullptr;
    void* symbol = dlsym(module == &programModule ? RTLD_DEFAULT : module->library, name);
    return reinterpret_cast<FARPROC>(symbol);
}

HMODULE GetModuleHandleW(LPCWSTR name) {
    if (!name)
        return reinterpret_cast<HMODULE>(&programModule);
    std::string utf8;
    if (!PathToUtf8(name, utf8))
        return nullptr;
    void* library = OpenLibrary(ModuleFileName(utf8), RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    dlclose(library);
    for (Module* module : LiveModules())
        if (module->library == library)
            return reinterpret_cast<HMODULE>(module);
    return nullptr;
}

void SetProgramResourceTables(const ScvStringResource* strings, uint32_t stringCount, const ScvDataResource* data,
                              uint32_t dataCount) {
    programTables = {strings, strings ? stringCount : 0, data, data ? dataCount : 0};
    StringTablesChanged();
}

uint32_t StringTablesGeneration() {
    return stringTablesGeneration.load(std::memory_order_relaxed);
}

int LoadStringW(HINSTANCE handle, UINT id, LPWSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    Module* module = Lookup(handle);
    const ScvStringResource* found = module ? FindString(module, id) : nullptr;
    if (!found || !found->text)
        return 0;
    int n = static_cast<int>(std::min<uint32_t>(found->length, static_cast<uint32_t>(size - 1)));
    std::memcpy(buffer, found->text, static_cast<size_t>(n) * sizeof(WCHAR));
    buffer[n] = 0;
    return n;
}

int LoadStringA(HINSTANCE handle, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    Module* module = Lookup(handle);
    const ScvStringResource* found = module ? FindString(module, id) : nullptr;
    if (!found || !found->text || found->length == 0)
        return 0;
    std::string converted = WideToAnsi(std::u16string_view(found->text, found->length));
    int n = static_cast<int>(std::min<size_t>(converted.size(), static_cast<size_t>(size - 1)));
    std::memcpy(buffer, converted.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

HRSRC FindResourceW(HMODULE handle, LPCWSTR name, LPCWSTR type) {
    Module* module = Lookup(handle);
    if (!module || !IS_INTRESOURCE(name) || !IS_INTRESOURCE(type))
        return nullptr;
    const ScvDataResource* found = FindData(module, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(type)),
                                            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name)));
    return reinterpret_cast<HRSRC>(const_cast<ScvDataResource*>(found));
}

HRSRC FindResourceA(HMODULE handle, LPCSTR name, LPCSTR type) {
    // Numeric names and types are the same numbers in either form.
    return FindResourceW(handle, reinterpret_cast<LPCWSTR>(name), reinterpret_cast<LPCWSTR>(type));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    if (!resource)
        return nullptr;
    return const_cast<unsigned char*>(reinterpret_cast<const ScvDataResource*>(resource)->data);
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    return resource ? reinterpret_cast<const ScvDataResource*>(resource)->size : 0;
}

BOOL FreeResource(HGLOBAL) {
    return FALSE;
}
