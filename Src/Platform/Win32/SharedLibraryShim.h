#pragma once
// Loading a shared library by module name ("X" means libX.so beside the running program, then along the
// normal search) and finding its functions by name.

#include <string>

void* ShimLoadLibrary(const std::string& moduleName);
void* ShimGetProcAddress(void* library, const char* name);
bool ShimFreeLibrary(void* library);
