// A notation plug-in's own resources (its strings and dialog templates, compiled by scv_rc with the prefix Pdk),
// offered to the platform's module look-ups under the names it asks for.

#include "Platform/Win32/ResourceModule.h"

extern const ScvStringResource PdkStrings[];
extern const uint32_t PdkStringCount;
extern const ScvDataResource PdkData[];
extern const uint32_t PdkDataCount;

#define PDK_RESOURCE_EXPORT extern "C" __attribute__((visibility("default")))

PDK_RESOURCE_EXPORT const ScvStringResource* ScvFindStringResource(uint32_t id) noexcept {
    return ScvFindStringIn(PdkStrings, PdkStringCount, id);
}

PDK_RESOURCE_EXPORT const ScvDataResource* ScvFindDataResource(uint32_t type, uint32_t id) noexcept {
    return ScvFindDataIn(PdkData, PdkDataCount, type, id);
}
