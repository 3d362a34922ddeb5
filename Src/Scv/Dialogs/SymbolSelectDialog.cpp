/*
 * Returns false without opening a window or writing to character.
 */
#include "Scv/Dialogs/SymbolSelectDialog.h"

bool RunSymbolSelectDialog(HWND, int32_t&, const MENSORFONT&) {
    return false;
}
