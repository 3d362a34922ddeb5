/*
 * Holds at most one Win32 module handle: Load and Attach both call Free before they store a new
 * handle, so GetProc and GetModuleFile work on the latest one or, after a failed Load, on none.
 */
#include "Tutorio/kvLibrary.h"

#include "Tutorio/kvFile.h"

#include <string>

namespace kvLib {

kvLibrary::kvLibrary(const CharString& name, const kvFile* folder) {
    Load(name, folder);
}

kvLibrary::~kvLibrary() {
    Free();
}

bool kvLibrary::Load(const CharString& name, const kvFile* folder) {
    Free();
    if (folder)
        module = LoadLibraryA(kvFile(*folder, name).GetPath().GetText());
    else
        module = LoadLibraryA(name.GetText());
    return module != nullptr;
}

FARPROC kvLibrary::GetProc(const CharString& name) const {
    return module ? GetProcAddress(module, name.GetText()) : nullptr;
}

bool kvLibrary::GetModuleFile(kvFile& out) const {
    const std::string path = LoadedModulePath(module);
    if (path.empty())
        return false;
    out = kvFile(path.c_str());
    return true;
}

bool kvLibrary::Unload() {
    Free();
    return module == nullptr;
}

void kvLibrary::Attach(HMODULE handle) {
    Free();
    module = handle;
}

BOOL kvLibrary::Free() {
    if (!module)
        return 0;
    const BOOL result = FreeLibrary(module);
    // Forgotten whatever FreeLibrary returned, so a second Free releases nothing and Unload
    // reports true even after a failed release.
    module = nullptr;
    return result;
}

} // namespace kvLib
