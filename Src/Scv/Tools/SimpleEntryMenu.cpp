/*
 * Answers every menu command as unhandled and every key with 0.
 */
#include "Scv/Tools/SimpleEntryMenu.h"

void SimpleEntryUpdateMenus(HWND) {}

bool SimpleEntryMenuCommand(int32_t) {
    return false;
}

int32_t LookupSimpleShortcut(const TM_KEYDOWN_DATA&) {
    return 0;
}
