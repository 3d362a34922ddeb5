#include "Scv/PlugIns/Support/PdkDialogItems.h"

#include "Scv/PlugIns/Support/PdkApi.h"

namespace pdk {

bool IsItemOn(HWND dialog, int32_t item, uint32_t version, int16_t kind) {
    return SX_GetDlgItemVal(dialog, item, kind, version) != 0;
}

void SetItemOn(HWND dialog, int32_t item, bool on, uint32_t version, int16_t kind) {
    SX_SetDlgItemVal(dialog, item, kind, on ? 1 : 0, version);
}

void EnableItem(HWND dialog, int32_t item, bool on, uint32_t version) {
    SX_EnableDlgItem(dialog, item, on ? 1 : 0, version);
}

} // namespace pdk
