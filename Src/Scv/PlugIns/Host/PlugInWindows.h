#pragma once
// The windows plug-ins open with SX_Dialog: one record each, linked into the plug-in window list when the window
// gets its init-dialog message and freed when it is destroyed. Every message reaches the plug-in's procedure in a
// call frame of the plug-in that opened the window.

#include "Scv/PlugIns/PlugInProtocol.h"

#include <cstdint>

class ScvPlugIn;

struct PlugInWindowRecord {
    PlugInDialogCallback callback = nullptr;
    HWND owner = nullptr;
    HWND window = nullptr;
    void* user = nullptr;
    ScvPlugIn* plugin = nullptr;
    uint8_t modal = 0;
    int16_t dialogId = 0;
    int32_t further = 0;
    // Set while the window is being made: true once it exists (its end then frees the record).
    bool* made = nullptr;
    PlugInWindowRecord* next = nullptr;
    PlugInWindowRecord* previous = nullptr;
};

// The dialog procedure of every plug-in window; its user data is the window's record.
int PlugInDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* record);
// The first window of the list (the last linked), null when none.
PlugInWindowRecord* GetPlugInWindows();
// Ends every modal plug-in dialog with 0 and destroys every modeless one.
void CloseAllPlugInWindows();
// The windows of plug-ins whose items need a document: asked to close, then ended or destroyed.
void ClosePlugInWindowsNeedingDocument();
// Ends a plug-in window: a modal one with 0, a modeless one destroyed after its parent took the focus.
void EndPlugInWindow(HWND window);
