/*
 * Reduces key-press and click records to one metatool key, with 0 for none. Both kinds pass
 * through the same virtual-key mapping, so a click with a key held finds the same metatool as the
 * press that defined it.
 */
#include "Scv/Tools/Metatools.h"

#include "Platform/Win32/VirtualKeys.h"

namespace {

int16_t MetatoolKeyOfVirtualKey(int32_t key) {
    if ((key & kVirtualKeyMark) == 0)
        return 0;
    const int32_t vk = key & ~kVirtualKeyMark;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return static_cast<int16_t>(vk);
    // Keypad digits become the character digits: VK_NUMPAD3 gives '3'.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<int16_t>('0' + (vk - VK_NUMPAD0));
    return vk == VK_OEM_MINUS ? kLastItemMetatool : int16_t{0};
}

} // namespace

int16_t GetMetatoolKeyOfPress(const TM_KEYDOWN_DATA& record, bool allowShift) {
    if (record.ctrl || record.alt || (record.shift && !allowShift))
        return 0;
    return MetatoolKeyOfVirtualKey(record.key);
}

bool IsMetatoolDefinitionPress(const TM_KEYDOWN_DATA& record) {
    return record.shift && GetMetatoolKeyOfPress(record, true) != 0;
}

int16_t GetClickMetatoolKey(const TM_MOUSECLICK_DATA& record) {
    // Tested before the mark is added, since the mark alone would make the value nonzero.
    if (record.heldKey == 0)
        return 0;
    // The held key is a character for letters and digits, a virtual key for the minus key.
    return MetatoolKeyOfVirtualKey(record.heldKey | kVirtualKeyMark);
}
