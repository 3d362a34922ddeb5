/*
 * Gives out opaque handles for dlopen libraries and answers the symbol, string and data calls made
 * with them. Loading turns a name into a file name, opens it and keeps one registry record per
 * library; later calls look the record up by handle. A lookup holds the record by shared_ptr, so a
 * library stays open while a call uses it even if another thread frees its handle. The program's
 * own module is a record without a library, served from programTables. loadLock guards the
 * reference counts, and stringTablesGeneration moves on when the available strings may change.
 */
#include "Platform/Win32/Modules.h"

#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/HandleRegistry.h"
#include "Platform/Win32/KnownFolders.h"
#include "Platform/Win32/PathHelper.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

// A loaded library; the library closes with the last user of its record.
struct Module {
    Module() = default;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    // Runs when the last shared_ptr goes, which can be later than FreeLibrary if another thread's
    // lookup still holds the record.
    ~Module() {
        if (library)
            dlclose(library);
    }
    void* library = nullptr; // dlopen handle; null for the program's own module
    // LoadLibrary calls not yet matched by FreeLibrary, changed under loadLock. It stays 0 for the
    // program's own record.
    int references = 0;
    // Both finders are looked up once at load; a null one means that the library's resources of
    // that sort count as missing.
    ScvFindStringResourceProc findString = nullptr;
    ScvFindDataResourceProc findData = nullptr;
};
using ModuleRegistry = HandleRegistry<std::shared_ptr<Module>>;

// Holds the caller's pointers without copying, so the arrays must outlive their use here.
struct ProgramTables {
    const ScvStringResource* strings = nullptr;
    uint32_t stringCount = 0;
    const ScvDataResource* data = nullptr;
    uint32_t dataCount = 0;
};

// Neither locked nor atomic, so it has to be set before other threads look up the program's
// resources.
ProgramTables programTables;
// Read by threads that load strings while the main thread loads libraries.
std::atomic<uint32_t> stringTablesGeneration{0};

void StringTablesChanged() {
    stringTablesGeneration.fetch_add(1, std::memory_order_relaxed);
}

// Every module handle given out, the program's own first; anything else is refused, never dereferenced.
ModuleRegistry& Modules() {
    static ModuleRegistry modules;
    return modules;
}
// Loading and freeing count references one call at a time; lookups need only the registry.
std::mutex loadLock;

HMODULE ProgramHandle() {
    // The static registers the record once, even when threads race to the first call, so the
    // handle stays the same.
    static const HMODULE program =
        static_cast<HMODULE>(ModuleRegistry::AsPointer(Modules().Register(std::make_shared<Module>())));
    return program;
}

// Null for a handle the registry does not know. Keep the returned pointer for as long as anything
// inside the library is in use.
std::shared_ptr<Module> Lookup(HMODULE handle) {
    return Modules().Find(ModuleRegistry::FromPointer(handle)).value_or(nullptr);
}

// The handle of the record of a library; 0 when it has none.
ModuleRegistry::Handle HandleOfLibrary(void* library) {
    // dlopen returns the same handle for a library that is already open, so comparing pointers
    // identifies it. The argument must not be null, which would match the program's own record.
    return Modules().FindHandle(
        [library](const std::shared_ptr<Module>& module) { return module->library == library; });
}

// Whether a loaded library answers to a file name without a folder: its file's own name or its recorded name.
bool LibraryGoesBy(void* library, std::string_view file) {
    link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return false;
    const std::string_view path = map->l_name;
    const size_t slash = path.rfind('/');
    if ((slash == std::string_view::npos ? path : path.substr(slash + 1)) == file)
        return true;
    // DT_SONAME is an offset into the DT_STRTAB strings and the entries come in no fixed order, so
    // both are collected before they are combined.
    const char* strings = nullptr;
    ElfW(Xword) soname = 0;
    bool hasSoname = false;
    for (const ElfW(Dyn)* entry = map->l_ld; entry && entry->d_tag != DT_NULL; ++entry) {
        if (entry->d_tag == DT_STRTAB) {
            // Some systems leave the dynamic section unrelocated.
            const ElfW(Addr) address = entry->d_un.d_ptr;
            // An address below the load base cannot be absolute yet: with base 0x7000, 0x300
            // becomes 0x7300, while 0x7300 is kept.
            strings = reinterpret_cast<const char*>(address < map->l_addr ? address + map->l_addr : address);
        } else if (entry->d_tag == DT_SONAME) {
            soname = entry->d_un.d_val;
            hasSoname = true;
        }
    }
    return hasSoname && strings && std::string_view(strings + soname) == file;
}

// A library file without a folder is looked for beside the running program first, then along the normal search.
void* OpenLibrary(const std::string& file, int mode) {
    // Stays null when the name has a folder, the program folder is unknown or the file beside the
    // program does not open; each case falls through to the plain dlopen.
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
    // Held from opening to registering, so that two threads loading the same library cannot both
    // miss the record and register it twice.
    std::lock_guard guard(loadLock);
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps
    // the library's symbols out of the global scope.
    void* library = OpenLibrary(ModuleFileName(name), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    // dlopen counts references per library; so do we, with one record per library.
    if (const ModuleRegistry::Handle found = HandleOfLibrary(library)) {
        Modules().Use(found, [](std::shared_ptr<Module>& module) { ++module->references; });
        // The record already owns one dlopen reference, so the extra one goes back. After three
        // loads, references is 3 but the record still owns a single dlopen reference.
        dlclose(library);
        return static_cast<HMODULE>(ModuleRegistry::AsPointer(found));
    }
    auto module = std::make_shared<Module>();
    module->library = library;
    module->references = 1;
    module->findString = reinterpret_cast<ScvFindStringResourceProc>(dlsym(library, kScvFindStringResourceName));
    module->findData = reinterpret_cast<ScvFindDataResourceProc>(dlsym(library, kScvFindDataResourceName));
    const ModuleRegistry::Handle handle = Modules().Register(std::move(module));
    StringTablesChanged();
    return static_cast<HMODULE>(ModuleRegistry::AsPointer(handle));
}

// The record without a library reads the installed table; any other asks the function its library
// exports.
const ScvStringResource* FindString(const Module* module, UINT id) {
    if (!module->library)
        return programTables.strings ? ScvFindStringIn(programTables.strings, programTables.stringCount, id) : nullptr;
    return module->findString ? module->findString(id) : nullptr;
}

const ScvDataResource* FindData(const Module* module, uint32_t type, uint32_t id) {
    if (!module->library)
        return programTables.data ? ScvFindDataIn(programTables.data, programTables.dataCount, type, id) : nullptr;
    return module->findData ? module->findData(type, id) : nullptr;
}

} // namespace

void* OpenSystemLibrary(const char* file) {
    // The result is a raw dlopen handle outside the registry, not an HMODULE, so it must not be
    // passed to FreeLibrary or GetProcAddress. RTLD_NODELETE keeps the library mapped even after a
    // dlclose.
    return file ? dlopen(file, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) : nullptr;
}

void* SystemLibraryEntry(void* library, const char* name) {
    return library && name ? dlsym(library, name) : nullptr;
}

std::string LoadedModulePath(HMODULE module) {
    const std::shared_ptr<Module> found = module ? Lookup(module) : nullptr;
    link_map* map = nullptr;
    if (!found || !found->library || dlinfo(found->library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return {};
    return map->l_name;
}

std::string ModuleFileName(const std::string& name) {
    // A versioned name such as "libX.so.2" is kept too. Otherwise "X.DLL" loses its last four
    // characters and becomes "libX.so".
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
    // Makes the decrement and the removal one step, so that Load cannot add a reference to a
    // record about to be freed.
    std::lock_guard guard(loadLock);
    std::shared_ptr<Module> module = Lookup(handle);
    // The program's own module has no library and cannot be freed.
    if (!module || !module->library)
        return FALSE;
    if (--module->references > 0)
        return TRUE;
    // Drops only the registry's share. The local module still holds the record, so dlclose runs at
    // the earliest on return, and before guard unlocks because module is destroyed first.
    Modules().Free(ModuleRegistry::FromPointer(handle));
    StringTablesChanged();
    return TRUE;
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR name) {
    std::shared_ptr<Module> module = Lookup(handle);
    if (!module || !name)
        return nullptr;
    // RTLD_DEFAULT searches the global scope, which leaves out libraries that were opened only
    // with RTLD_LOCAL.
    void* symbol = dlsym(module->library ? module->library : RTLD_DEFAULT, name);
    return reinterpret_cast<FARPROC>(symbol);
}

HMODULE GetModuleHandleW(LPCWSTR name) {
    if (!name)
        return ProgramHandle();
    std::string utf8;
    if (!PathToUtf8(name, utf8))
        return nullptr;
    const std::string file = ModuleFileName(utf8);
    // Only libraries loaded through LoadLibrary have handles; when none of them goes by a bare name, the answer is
    // known without searching the library path for a file that is not loaded.
    if (file.find('/') == std::string::npos && !Modules().FindHandle([&file](const std::shared_ptr<Module>& module) {
            // The program's own record has a null library, which must not reach dlinfo.
            return module->library && LibraryGoesBy(module->library, file);
        }))
        return nullptr;
    // RTLD_NOLOAD finds only a library that is already loaded, but still takes a reference, which
    // the dlclose below returns.
    void* library = OpenLibrary(file, RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    dlclose(library);
    std::lock_guard guard(loadLock);
    // From here the pointer serves only as a value to compare. A library that was not loaded
    // through LoadLibrary has no record to find.
    return static_cast<HMODULE>(ModuleRegistry::AsPointer(HandleOfLibrary(library)));
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module) {
    constexpr DWORD kKnown = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (!module)
        return FALSE;
    *module = nullptr;
    // Both flags are required together; either one alone is refused.
    if (flags != kKnown || !name)
        return FALSE;
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(name), &info) || !info.dli_fname)
        return FALSE;
    // dladdr yields a file name but no handle, so the file is reopened without loading to get the
    // pointer that the records are compared by.
    void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return FALSE;
    dlclose(library);
    std::lock_guard guard(loadLock);
    const ModuleRegistry::Handle found = HandleOfLibrary(library);
    if (!found)
        return FALSE;
    *module = static_cast<HMODULE>(ModuleRegistry::AsPointer(found));
    return TRUE;
}

void SetProgramResourceTables(const ScvStringResource* strings, uint32_t stringCount, const ScvDataResource* data,
                              uint32_t dataCount) {
    // A null table gets count 0 whatever the caller passed.
    programTables = {strings, strings ? stringCount : 0, data, data ? dataCount : 0};
    StringTablesChanged();
}

uint32_t StringTablesGeneration() {
    // Compare with a kept value for equality only; the number has no other meaning and may wrap.
    return stringTablesGeneration.load(std::memory_order_relaxed);
}

int LoadStringW(HINSTANCE handle, UINT id, LPWSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    // Terminated first, so that the failure return below leaves an empty string.
    buffer[0] = 0;
    std::shared_ptr<Module> module = Lookup(handle);
    const ScvStringResource* found = module ? FindString(module.get(), id) : nullptr;
    if (!found || !found->text)
        return 0;
    // One unit is reserved for the terminator: with size 5 and length 8, four units are copied and
    // buffer[4] is 0.
    int n = static_cast<int>(std::min<uint32_t>(found->length, static_cast<uint32_t>(size - 1)));
    std::memcpy(buffer, found->text, static_cast<size_t>(n) * sizeof(WCHAR));
    buffer[n] = 0;
    return n;
}

int LoadStringA(HINSTANCE handle, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    std::shared_ptr<Module> module = Lookup(handle);
    const ScvStringResource* found = module ? FindString(module.get(), id) : nullptr;
    if (!found || !found->text || found->length == 0)
        return 0;
    std::string converted = WideToAnsi(std::u16string_view(found->text, found->length));
    // The limit counts converted bytes, not the UTF-16 units of the stored text.
    int n = static_cast<int>(std::min<size_t>(converted.size(), static_cast<size_t>(size - 1)));
    std::memcpy(buffer, converted.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

HRSRC FindResourceW(HMODULE handle, LPCWSTR name, LPCWSTR type) {
    std::shared_ptr<Module> module = Lookup(handle);
    // Once both checks pass, the values are below 0x10000 and the casts to 32 bits lose nothing.
    if (!module || !IS_INTRESOURCE(name) || !IS_INTRESOURCE(type))
        return nullptr;
    const ScvDataResource* found = FindData(module.get(), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(type)),
                                            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(name)));
    // The handle is the address of the table entry itself, so it is valid only while its library
    // stays open or the program's table exists.
    return reinterpret_cast<HRSRC>(const_cast<ScvDataResource*>(found));
}

HRSRC FindResourceA(HMODULE handle, LPCSTR name, LPCSTR type) {
    // Numeric names and types are the same numbers in either form.
    return FindResourceW(handle, reinterpret_cast<LPCWSTR>(name), reinterpret_cast<LPCWSTR>(type));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    if (!resource)
        return nullptr;
    // Points at the data in place, without a copy; callers must not write through it.
    return const_cast<unsigned char*>(reinterpret_cast<const ScvDataResource*>(resource)->data);
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    return resource ? reinterpret_cast<const ScvDataResource*>(resource)->size : 0;
}

BOOL FreeResource(HGLOBAL) {
    // Nothing was allocated, so there is nothing to release; FALSE is the Win32 result for success
    // here.
    return FALSE;
}
