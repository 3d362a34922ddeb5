// The resource library's exports: look-ups in the tables that scv_rc generates from Strings.txt and
// MensorErrors.txt. The returned records point into this library's own data and stay valid while it is loaded.

#include "Platform/Win32/ResourceModule.h"

extern const ScvStringResource LyrStrings[];
extern const uint32_t LyrStringCount;
extern const ScvDataResource LyrData[];
extern const uint32_t LyrDataCount;

#define LYR_EXPORT extern "C" __attribute__((visibility("default")))

// Searches of constant tables, which throw nothing; noexcept keeps it so.
LYR_EXPORT const ScvStringResource* ScvFindStringResource(uint32_t id) noexcept {
    return ScvFindStringIn(LyrStrings, LyrStringCount, id);
}

LYR_EXPORT const ScvDataResource* ScvFindDataResource(uint32_t type, uint32_t id) noexcept {
    return ScvFindDataIn(LyrData, LyrDataCount, type, id);
}
