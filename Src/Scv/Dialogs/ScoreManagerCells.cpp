#include "Scv/Dialogs/ScoreManagerCells.h"

#include "Platform/Win32/GlobalResets.h"

namespace {

bool pending = false;
int32_t pendingValue = 0;

const GlobalReset pendingReset([] {
    pending = false;
    pendingValue = 0;
});

} // namespace

void SetPendingCellValue(int32_t value) {
    pending = true;
    pendingValue = value;
}

bool GetPendingCellValue(int32_t& value) {
    if (pending)
        value = pendingValue;
    return pending;
}

VirtualInstrumentHost* GetVirtualInstrumentHost() {
    return nullptr;
}

bool VirtualInstrumentEditHook(bool, int) {
    return false;
}
