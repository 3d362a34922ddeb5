/*
 * Keeps one pending cell value and the two hooks, slot editor opener and instrument services,
 * through which table cells reach code above them.
 */
#include "Scv/Dialogs/ScoreManagerCells.h"

#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"

namespace {

bool pending = false;
int32_t pendingValue = 0;
ScoreManagerCellServices* cellServices = nullptr;

const GlobalReset pendingReset([] {
    pending = false;
    pendingValue = 0;
});

} // namespace

void SetPendingCellResult(int32_t value) {
    pending = true;
    pendingValue = value;
}

bool GetPendingCellValue(int32_t& value) {
    // With nothing pending, the caller's variable keeps its value.
    if (pending)
        value = pendingValue;
    return pending;
}

void ClearPendingCellValue() {
    pending = false;
    // This -1 is not handed out, since readers get a value only while pending is true.
    pendingValue = -1;
}

namespace {
SlotEditorOpener slotEditorOpener = nullptr;
} // namespace

void SetSlotEditorOpener(SlotEditorOpener opener) {
    slotEditorOpener = opener;
}

void OpenSlotEditor(int slot) {
    if (slotEditorOpener)
        slotEditorOpener(slot);
}

ScoreManagerCellServices* RegisterScoreManagerCellServices(ScoreManagerCellServices* services) {
    ScoreManagerCellServices* previous = cellServices;
    cellServices = services;
    return previous;
}

ScoreManagerCellServices& GetScoreManagerCellServices() {
    // Callers need no null check: the base class answers when nothing is registered.
    static ScoreManagerCellServices none;
    return cellServices ? *cellServices : none;
}
