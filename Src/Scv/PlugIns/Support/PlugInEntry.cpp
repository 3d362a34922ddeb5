/*
 * Answers the plug-in's version call and fills its item record, with the version given only after
 * StartPlugIn has found the host.
 */
#include "Scv/PlugIns/Support/PlugInEntry.h"

#include "Scv/PlugIns/Support/PdkHost.h"

#include <cstring>

namespace pdk {

bool StartPlugIn(const void* ownCode) {
    if (!GetScorvoHandle())
        return false;
    // Skipped once a module is recorded, so repeat calls keep the first.
    if (!PlugInModule())
        RecordPlugInModuleOf(ownCode);
    return true;
}

uint32_t AnswerVersion(uint32_t host, uint32_t own, const void* ownCode) {
    if (!StartPlugIn(ownCode))
        return 0;
    SetHostVersion(host);
    return own;
}

void DescribeItem(PlugInItemDescriptionA* item, unsigned menuId, unsigned promptId, unsigned nameId,
                  const char* missing) {
    // The zeroed last byte ends a fallback text that strncpy cuts without a terminator.
    std::memset(item, 0, sizeof *item);
    const auto fill = [missing](char* field, unsigned id) {
        LoadPlugInString(id, field, kPlugInTextBytes);
        if (!field[0] && missing)
            std::strncpy(field, missing, kPlugInTextBytes - 1);
    };
    fill(item->menuText, menuId);
    fill(item->promptText, promptId);
    fill(item->editCaption, nameId);
}

} // namespace pdk
