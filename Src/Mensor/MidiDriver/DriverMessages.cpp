/*
 * Shows a driver message through the module's own box, which ignores the owner, or the program's
 * user-interface service.
 */
#include "DriverMessages.h"

#ifdef SCV_MIDI_MODULE
#else
#include "Platform/Win32/UiService.h"
#endif

int ShowDriverBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) {
#ifdef SCV_MIDI_MODULE
    (void)owner;
    return ShowDriverMessage(text, caption, type);
#else
    return GetUiService().MessageBox(owner, text, caption, type);
#endif
}
