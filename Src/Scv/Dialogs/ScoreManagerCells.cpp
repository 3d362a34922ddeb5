#include "Scv/Dialogs/ScoreManagerCells.h"

#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"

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

const char16_t* InstrumentDatabase::FindInstrumentName(int32_t) const {
    return nullptr;
}

const SoundRecord* InstrumentDatabase::FindSoundByUuid(const char16_t*) const {
    return nullptr;
}

InstrumentDatabase& GetInstrumentDatabase() {
    static InstrumentDatabase database;
    return database;
}

SVInstrumentPopup::SVInstrumentPopup(HWND, POINT, int32_t current, bool) : chosen_(current) {}

intptr_t SVInstrumentPopup::DoModal() {
    return IDCANCEL;
}

SVSoundPopup::SVSoundPopup(HWND, POINT, int32_t current) : chosen_{current, ""} {}

intptr_t SVSoundPopup::DoModal() {
    return IDCANCEL;
}
