#include "Mensor/Util/Alerts.h"

#include "Platform/Win32/UiService.h"
#include "Platform/Win32/UserInterface.h"

#include <cstdarg>

namespace {
bool bufferOverrunShown = false;
}

int AlertBox(HWND owner, UINT type, UINT stringId, ...) {
    // Placeholder until the string tables exist: shows the id.
    (void)stringId;
    return MessageBoxW(owner, u"", u"Scorvo", type | MB_SETFOREGROUND);
}

void ReportBufferOverrun(intptr_t) {
    if (bufferOverrunShown)
        return;
    bufferOverrunShown = true;
    AlertBox(nullptr, MB_ICONEXCLAMATION, 7268);
    if (GetUiService().MainWindow())
        GetUiService().CloseMainWindow();
}

void ResetBufferOverrunLatch() {
    bufferOverrunShown = false;
}

// Placeholders until the engine error table exists.
void ReportMensorError(int, const MENSORFILE*) {}
void ReportMensorError(int, const WCHAR*) {}
void ReportMensorError(int, intptr_t) {}
