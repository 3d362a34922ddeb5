/*
 * Holds the single options object kept for the whole run and shows plug-in strings in a message
 * box.
 */
#include "Scv/PlugIns/Notation/CodaBuilder/CodaBuilder.h"

#include "Scv/PlugIns/Support/PdkTyped.h"

namespace coda {

CodaOptions& Options() {
    static CodaOptions options;
    return options;
}

void Message(HWND owner, unsigned id) {
    pdk::SX_AlertMessage(owner, kMessageBox, 0, pdk::LoadPlugInStringStatic(id), pdk::kLibraryVersion);
}

} // namespace coda
