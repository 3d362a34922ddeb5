#pragma once
// What every notation plug-in shares at its entry points: the exports' linkage, the item record filled from the
// plug-in's strings, and the start-up that finds the host and the plug-in's own module.

#include "Scv/PlugIns/PlugInProtocol.h"

#include <cstdint>

#define PDK_ENTRY extern "C" __attribute__((visibility("default")))

// The entry points a plug-in of one item and no state answers alike: Init (no flags), the item's status (always
// enabled) and Terminate (nothing to do).
#define PDK_PLAIN_ENTRY_POINTS()                                                                                       \
    PDK_ENTRY int16_t ScorvoExtensionInit(HWND, uint32_t* flags) {                                                     \
        if (flags)                                                                                                     \
            *flags = 0;                                                                                                \
        return 1;                                                                                                      \
    }                                                                                                                  \
    PDK_ENTRY int16_t ScorvoExtensionGetMenuStatus(int16_t) {                                                          \
        return 1;                                                                                                      \
    }                                                                                                                  \
    PDK_ENTRY void ScorvoExtensionTerminate(HWND) {}

// The entry points of a plug-in of one item and no state besides Invoke: its version once the host is found, the
// plain ones above, and its item described from its strings.
#define PDK_ONE_ITEM_ENTRY_POINTS(ownVersion, menuId, promptId, nameId)                                                \
    PDK_ENTRY uint32_t ScorvoExtensionVersion(uint32_t host) {                                                         \
        return pdk::AnswerVersion(host, ownVersion, reinterpret_cast<const void*>(&ScorvoExtensionVersion));           \
    }                                                                                                                  \
    PDK_PLAIN_ENTRY_POINTS()                                                                                           \
    PDK_ENTRY int16_t ScorvoExtensionEnumerate(HWND, int32_t index, PlugInItemDescriptionA* item) {                    \
        if (index != 0 || !item)                                                                                       \
            return 0;                                                                                                  \
        pdk::DescribeItem(item, menuId, promptId, nameId);                                                             \
        return 1;                                                                                                      \
    }

namespace pdk {

// Finds the host and records the plug-in's module (the address is one of its functions); false without a host.
bool StartPlugIn(const void* ownCode);
// The version entry point's answer: the plug-in's own version once the host is found and its version kept; 0 (a
// version no host takes) without a host.
uint32_t AnswerVersion(uint32_t host, uint32_t own, const void* ownCode);
// The item record from the plug-in's strings (each cut to its 64-byte field); the flag words 0.
void DescribeItem(PlugInItemDescriptionA* item, unsigned menuId, unsigned promptId, unsigned nameId,
                  const char* missing = "");

} // namespace pdk
