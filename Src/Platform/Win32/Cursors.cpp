/*
 * Keeps the current cursor in one file-wide variable and makes handles by casting the ids 32512 to
 * 32651, so nothing is loaded or freed.
 */
#include "Platform/Win32/Cursors.h"

#include "Platform/Win32/GlobalResets.h"

namespace {
HCURSOR current = nullptr;
const GlobalReset cursorReset([] { current = nullptr; });
} // namespace

HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name) {
    // IS_INTRESOURCE tells a numeric id from a string pointer.
    if (module || !IS_INTRESOURCE(name))
        return nullptr;
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (id < 32512 || id > 32651)
        return nullptr;
    return reinterpret_cast<HCURSOR>(id);
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = current;
    current = cursor;
    return previous;
}

HCURSOR GetCursor() {
    return current;
}
