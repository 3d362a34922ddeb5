#pragma once
// What every notation plug-in shares at its entry points: the exports' linkage, the item record filled from the
// plug-in's strings, and the start-up that finds the host and the plug-in's own module.

#include "Scv/PlugIns/PlugInProtocol.h"

#include <cstdint>

#define PDK_ENTRY extern "C" __attribute__((visibility("default")))

namespace pdk {

// Finds the host and records the plug-in's module (the address is one of its functions); false without a host.
bool StartPlugIn(const void* ownCode);
// The item record from the plug-in's strings (each cut to its 64-byte field); the flag words 0.
void DescribeItem(PlugInItemDescriptionA* item, unsigned menuId, unsigned promptId, unsigned nameId,
                  const char* missing = "");

} // namespace pdk
