#pragma once
// The owner of one loaded library module: loading again, unloading and destruction free the module it holds.

#include "Platform/Win32/Modules.h"
#include "Tutorio/CharString.h"

namespace kvLib {

class kvFile;

class kvLibrary {
public:
    kvLibrary() = default;
    // Load (name, folder).
    explicit kvLibrary(const CharString& name, const kvFile* folder = nullptr);
    ~kvLibrary();
    kvLibrary(const kvLibrary&) = delete;
    kvLibrary& operator=(const kvLibrary&) = delete;

    // Frees the module held, then loads the named one: from the folder by its full path, or by name along the
    // library search. True when a module was loaded.
    bool Load(const CharString& name, const kvFile* folder = nullptr);
    // Null when nothing is loaded or the module has no such entry.
    FARPROC GetProc(const CharString& name) const;
    // True when nothing is loaded afterwards.
    bool Unload();
    // Frees the module held and takes over the given one.
    void Attach(HMODULE handle);
    // Frees the module and forgets it: the system's result, 0 when nothing was loaded.
    BOOL Free();
    bool IsLoaded() const { return module != nullptr; }
    // The loaded module's file by its full path; false when nothing is loaded.
    bool GetModuleFile(kvFile& out) const;

private:
    HMODULE module = nullptr;
};

} // namespace kvLib
