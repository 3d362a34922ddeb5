#pragma once
// Modules loaded by name and their resources, shaped as the Windows calls. A bare name such as "LYRETTERES"
// (or "LYRETTERES.dll") means libLYRETTERES.so, looked up first beside the running program, then along the
// normal library search. The program's own module is GetModuleHandleW(nullptr); its string table is the one
// installed with SetProgramResourceTables.

#include "Platform/Win32/ResourceModule.h"
#include "Platform/Win32/WinTypes.h"

#include <string>

using FARPROC = intptr_t (*)();

HMODULE LoadLibraryW(LPCWSTR name);
HMODULE LoadLibraryA(LPCSTR name);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// Only the program's own module (null name) and modules loaded by LoadLibrary are known.
HMODULE GetModuleHandleW(LPCWSTR name);
// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS (name is then an address inside the module): the loaded library
// module that holds the address, its reference count unchanged; false for an address in no module LoadLibrary
// loaded (the program's own code included). Other flag sets are refused.
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module);
// Binds one entry point of a loaded library module by name: false when the module lacks it.
template <class F> bool BindEntry(HMODULE module, F& entry, const char* name) {
    entry = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return entry != nullptr;
}

// A system library the program calls into by name, loaded on its first use and kept to the end of the process (so
// that what it holds stays reachable and attributed to it); null when it is missing.
void* OpenSystemLibrary(const char* file);
// One entry point of such a library: false when the library lacks it.
void* SystemLibraryEntry(void* library, const char* name);
template <class F> bool BindSystemEntry(void* library, F& entry, const char* name) {
    entry = reinterpret_cast<F>(SystemLibraryEntry(library, name));
    return entry != nullptr;
}

// The file that a module name stands for: "X" and "X.dll" give "libX.so"; names with a folder or ending in
// ".so" are kept as they are.
std::string ModuleFileName(const std::string& name);
// The full path of a loaded library's file; empty for the program's own module and for a handle that names none.
std::string LoadedModulePath(HMODULE module);

// The program's own tables (sorted by id); null tables make the program's module empty.
void SetProgramResourceTables(const ScvStringResource* strings, uint32_t stringCount, const ScvDataResource* data,
                              uint32_t dataCount);

// Resource names and types are numbers in the low 16 bits of the pointer.
inline LPCWSTR MAKEINTRESOURCEW(WORD id) {
    return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCWSTR name) {
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}
inline LPCWSTR const RT_RCDATA = MAKEINTRESOURCEW(10);

// Win32 rules: copies at most size - 1 units and terminates; returns the units copied, 0 for a missing
// string (the buffer is then empty). The 8-bit form converts to the ANSI code page.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size);
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size);
// Changes whenever what a module handle's strings say may have changed (a library loaded or freed, the program's
// tables set), so that texts kept from earlier loads can tell they are stale.
uint32_t StringTablesGeneration();

// Data resources: only numeric names and types.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);
