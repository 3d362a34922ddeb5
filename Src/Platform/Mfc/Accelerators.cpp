/*
 * Keeps accelerator tables in a handle registry and turns matching key messages into commands.
 * Tables from an array and from a module's resource are both made by CreateAcceleratorTableW, and
 * TranslateAcceleratorW looks them up by handle for each message.
 */
#include "Platform/Mfc/Accelerators.h"

#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/HandleRegistry.h"
#include "Platform/Win32/MenuTemplate.h"

#include <vector>

namespace {

using AcceleratorRegistry = HandleRegistry<std::vector<ACCEL>>;

AcceleratorRegistry& Tables() {
    static AcceleratorRegistry tables;
    return tables;
}

const GlobalReset kAcceleratorsReset([] { Tables().Clear(); });

bool Down(int key) {
    return GetKeyState(key) < 0;
}

} // namespace

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count) {
    if (!entries || count <= 0)
        return nullptr;
    // The entries are copied, so the caller may drop its array afterwards.
    return static_cast<HACCEL>(
        AcceleratorRegistry::AsPointer(Tables().Register(std::vector<ACCEL>(entries, entries + count))));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    return Tables().Free(AcceleratorRegistry::FromPointer(table)).has_value();
}

HACCEL LoadAcceleratorsW(HINSTANCE module, LPCWSTR name) {
    std::vector<MenuTemplate> menus;
    std::vector<AcceleratorTemplate> tables;
    if (!LoadMenuTemplates(module, name, kResourceTypeAccelerator, menus, tables) || tables.size() != 1)
        return nullptr;
    // Resource keys become virtual keys, so they match key-down messages and not WM_CHAR. Shift
    // with Ctrl gives 0x01 | 0x04 | 0x08 = 0x0D. A resource without keys ends as null, because a
    // count of 0 is refused.
    std::vector<ACCEL> entries;
    for (const AcceleratorTemplateKey& k : tables.front().keys)
        entries.push_back(ACCEL{
            static_cast<BYTE>(FVIRTKEY | (k.shift ? FSHIFT : 0) | (k.control ? FCONTROL : 0) | (k.alt ? FALT : 0)),
            k.key, k.command});
    return CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
}

int TranslateAcceleratorW(HWND window, HACCEL table, MSG* msg) {
    const std::optional<std::vector<ACCEL>> entries = Tables().Find(AcceleratorRegistry::FromPointer(table));
    if (!msg || !IsWindow(window) || !entries)
        return 0;
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool character = msg->message == WM_CHAR;
    if (!key && !character)
        return 0;
    for (const ACCEL& a : *entries) {
        bool virtualKey = a.fVirt & FVIRTKEY;
        if (virtualKey != key || a.key != static_cast<WORD>(msg->wParam))
            continue;
        // Modifiers must match both ways: an entry for Ctrl+S is passed over while Shift is also
        // down. Character entries skip this test.
        if (virtualKey && (static_cast<bool>(a.fVirt & FSHIFT) != Down(VK_SHIFT) ||
                           static_cast<bool>(a.fVirt & FCONTROL) != Down(VK_CONTROL) ||
                           static_cast<bool>(a.fVirt & FALT) != Down(VK_MENU)))
            continue;
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}
