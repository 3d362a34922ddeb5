#include "Scv/Tools/ToolMessageRecords.h"

#include "Scv/Tools/ViewInput.h"

TM_MENU_DATA::TM_MENU_DATA(int32_t commandId, bool readModifiers) : commandId(commandId) {
    if (readModifiers) {
        ctrl = QueryKeyState(KeyStateKind::Ctrl);
        shift = QueryKeyState(KeyStateKind::Shift);
        capsLock = QueryKeyState(KeyStateKind::CapsLock);
    }
}
