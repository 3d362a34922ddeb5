#include "Platform/Win32/SharedLibraryShim.h"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

void* ShimLoadLibrary(const std::string& moduleName) {
    std::string file = "lib" + moduleName + ".so";
    std::vector<char> exe(4096);
    ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (n > 0) {
        std::string path(exe.data(), static_cast<size_t>(n));
        size_t slash = path.rfind('/');
        if (slash != std::string::npos)
            if (void* library = dlopen((path.substr(0, slash + 1) + file).c_str(), RTLD_NOW | RTLD_LOCAL))
                return library;
    }
    return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* ShimGetProcAddress(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

bool ShimFreeLibrary(void* library) { return library && dlclose(library) == 0; }
