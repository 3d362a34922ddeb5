/*
 * Runs the dialog procedure shared by the plug-in windows and closes those windows on request. A
 * window's record joins a doubly linked list at WM_INITDIALOG and is unlinked and freed at
 * WM_DESTROY, so the list holds live records between those two messages. Ending a window can free
 * records while a caller is still working, so the closing functions copy the window handles first
 * and look each handle up again before using its record.
 */
#include "Scv/PlugIns/Host/PlugInWindows.h"

#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/Host/ScvPlugIn.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <vector>

namespace {

// The system command that asks a window to close.
constexpr WPARAM kCloseSystemCommand = 0xF060;

PlugInWindowRecord* head = nullptr;

void Link(PlugInWindowRecord* record) {
    record->previous = nullptr;
    record->next = head;
    if (head)
        head->previous = record;
    head = record;
}

// A record that was never linked has no neighbours and is not the head, so unlinking it leaves the
// list as it was.
void Unlink(PlugInWindowRecord* record) {
    if (record->previous)
        record->previous->next = record->next;
    else if (head == record)
        head = record->next;
    if (record->next)
        record->next->previous = record->previous;
    record->next = record->previous = nullptr;
}

void End(const PlugInWindowRecord& record) {
    if (record.modal)
        EndDialogWithResult(record.window, 0);
    else
        CloseModelessWindow(record.window);
}

// One item without the kPlugInItemWithoutDocument flag is enough. A window without a plug-in, or
// whose plug-in has no item 0, counts as needing none.
bool NeedsDocument(const PlugInWindowRecord& record) {
    ScvPlugIn* plugin = record.plugin;
    ScvPlugInMenuItem item{};
    if (!plugin || !plugin->FindItem(0, nullptr))
        return false;
    for (int16_t index = 0; plugin->FindItem(index, &item); ++index)
        if (!(item.description.itemFlags & kPlugInItemWithoutDocument))
            return true;
    return false;
}

std::vector<HWND> Windows(bool needingDocumentOnly) {
    std::vector<HWND> windows;
    for (PlugInWindowRecord* record = head; record; record = record->next)
        if (!needingDocumentOnly || NeedsDocument(*record))
            windows.push_back(record->window);
    return windows;
}

PlugInWindowRecord* Find(HWND window) {
    for (PlugInWindowRecord* record = head; record; record = record->next)
        if (record->window == window)
            return record;
    return nullptr;
}

void ForgetPlugInWindows() {
    // Frees the records without sending the windows any message.
    while (PlugInWindowRecord* record = head) {
        Unlink(record);
        delete record;
    }
}
const GlobalReset plugInWindowsReset(ForgetPlugInWindows);

} // namespace

int PlugInDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
    auto* record = static_cast<PlugInWindowRecord*>(data);
    if (!record)
        return 0;
    if (message == WM_INITDIALOG) {
        record->window = window;
        if (record->made)
            *record->made = true;
        // Linked before the callback runs, so the plug-in's own init-dialog handling can already
        // find or end the window through the list.
        Link(record);
    }
    intptr_t answer = 0;
    if (record->callback) {
        PlugInCall call(record->plugin, 0);
        answer = record->callback(window, message, wParam, lParam, record->user);
    }
    // The record is freed after the callback, which still needs its user data and plug-in for this
    // message.
    if (message == WM_DESTROY) {
        Unlink(record);
        delete record;
    }
    return static_cast<int>(answer);
}

PlugInWindowRecord* GetPlugInWindows() {
    return head;
}

void CloseAllPlugInWindows() {
    for (HWND window : Windows(false))
        if (const PlugInWindowRecord* record = Find(window))
            End(*record);
}

void ClosePlugInWindowsNeedingDocument() {
    for (HWND window : Windows(true))
        SendMessageW(window, WM_SYSCOMMAND, kCloseSystemCommand, 0);
    // The handles are gathered afresh, so this pass meets just the windows still listed after the
    // close request.
    for (HWND window : Windows(true))
        if (const PlugInWindowRecord* record = Find(window))
            End(*record);
}

// A window that is not in the list is closed as a modeless one.
void EndPlugInWindow(HWND window) {
    if (const PlugInWindowRecord* record = Find(window))
        End(*record);
    else
        CloseModelessWindow(window);
}
