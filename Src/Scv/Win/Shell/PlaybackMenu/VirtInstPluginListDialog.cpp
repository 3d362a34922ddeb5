/*
 * Shows the plug-in manager's usable and ignored plug-ins with the host's folders, and carries out
 * the commands on them. RunVirtInstPluginListDialog creates the host, scans, and passes a
 * PluginListState through the modal call to the dialog procedure. Commands act on the manager or
 * host at once and refill the lists from there, so the controls are only a view. Edits also set
 * the changed mark, which makes Finish rescan and refresh the score manager table on closing.
 */
#include "Scv/Win/Shell/PlaybackMenu/VirtInstPluginListDialog.h"

#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/ScoreManager/ScoreManagerController.h"
#include "Scv/VirtualInstrumentHost/Lv2InstrumentHost.h"
#include "Scv/VirtualInstrumentHost/VirtInstPluginManager.h"
#include "Scv/Win/Mfc/DialogLayer.h"

namespace {

// Lives on the stack of RunVirtInstPluginListDialog for as long as the modal dialog runs; the host
// pointer is borrowed.
struct PluginListState {
    VirtualInstrumentHost* host = nullptr;
    uint8_t changed = 0;
};

// A plug-in named Foo in foo.lv2 reads "Foo (foo.lv2)"; without a name the file name stands alone.
// A star marks one associated with a crash.
std::string PluginLine(const VirtInstPluginFileInfo& info) {
    std::string line = info.pluginName.empty() ? info.filename : info.pluginName + " (" + info.filename + ")";
    if (info.crashAssociated)
        line += " *";
    return line;
}

void AddLine(HWND dialog, int id, const std::string& text) {
    AddDlgListString(dialog, id, icu::UnicodeString::fromUTF8(text));
}

// The command handlers use a row number directly as the manager's index, so the rows must keep the
// manager's order.
void FillPluginLists(HWND dialog, const PluginListState& state) {
    VirtInstPluginManager& manager = GetPluginManager();
    ResetDlgListContent(dialog, VirtInstPluginListDialogId::kUsableList);
    ResetDlgListContent(dialog, VirtInstPluginListDialogId::kIgnoredList);
    VirtInstPluginFileInfo info;
    for (int i = 0; manager.GetValidated(i, info); ++i)
        AddLine(dialog, VirtInstPluginListDialogId::kUsableList, PluginLine(info));
    for (int i = 0; manager.GetIgnored(i, info); ++i)
        AddLine(dialog, VirtInstPluginListDialogId::kIgnoredList, PluginLine(info));
    // Without an instrument the virtual instruments have nothing to play: say so where the list would be.
    const bool none = !state.host || state.host->GetInstrumentPlugins().empty();
    WCHAR text[512] = {};
    if (none)
        LoadStringResource(LibraryString::NoLv2InstrumentText, text, 512);
    // Set in either case: the empty text clears an earlier message once an instrument is there.
    SetDlgItemTextW(dialog, VirtInstPluginListDialogId::kNoInstrumentText, text);
}

void FillFolderList(HWND dialog, const PluginListState& state) {
    ResetDlgListContent(dialog, VirtInstPluginListDialogId::kFolderList);
    if (!state.host)
        return;
    for (const std::u16string& folder : state.host->GetPluginFolders())
        AddLine(dialog, VirtInstPluginListDialogId::kFolderList, Utf16ToUtf8(folder));
}

void FillAll(HWND dialog, const PluginListState& state) {
    FillPluginLists(dialog, state);
    FillFolderList(dialog, state);
}

// The list reports no selection as 65535 in an unsigned value; it becomes -1 here so that the
// callers' test for i >= 0 rejects it.
int Selection(HWND dialog, int id) {
    const uint16_t selected = GetDlgListSelection(dialog, id);
    return selected == 65535 ? -1 : selected;
}

// Probes an ignored plug-in again and files it as usable or ignored by the result. The entry
// leaves the ignored list before the probe, so both outcomes must add it back somewhere; the local
// copy in info makes that possible.
void CheckAgain(HWND dialog, PluginListState& state, int index) {
    VirtInstPluginManager& manager = GetPluginManager();
    VirtInstPluginFileInfo info;
    if (!manager.GetIgnored(index, info))
        return;
    // A plug-in associated with a crash is probed only after a Yes; any other answer leaves the
    // lists untouched.
    if (info.crashAssociated &&
        AlertBox(dialog, MB_YESNO | MB_ICONEXCLAMATION, LibraryString::CheckCrashedPluginQuestion) != IDYES)
        return;
    manager.RemoveIgnored(index);
    manager.ClearCrumb();
    // The crumb names this plug-in just for the duration of the probe: it is set right before and
    // cleared right after.
    manager.SetCrumb(info);
    VirtInstProbeRecord record{};
    // Without a host the result is 0, which takes the failure path below.
    const int result =
        state.host ? state.host->ProbePlugin(Utf8ToUtf16(info.parent), Utf8ToUtf16(info.filename), record) : 0;
    manager.ClearCrumb();
    if (result == 1 || result == 2) {
        // Having passed, the plug-in loses its crash mark, and with it the star and the question
        // next time.
        info.crashAssociated = 0;
        info.SetProbeInfo(record);
        manager.AddValidated(info);
        manager.SaveAll();
        state.changed = 1;
        FillAll(dialog, state);
        return;
    }
    AlertBox(dialog, MB_OK | MB_ICONEXCLAMATION, LibraryString::PluginCheckFailedAlert);
    // The crash mark in info is unchanged, so the entry returns to the ignored list as it was
    // marked before.
    manager.AddIgnored(info);
    manager.SaveAll();
    FillAll(dialog, state);
}

// Cancel rescans and refreshes as OK does, because the edits have already reached the manager or
// host and are not taken back; ok decides only the dialog's result.
void Finish(HWND dialog, const PluginListState& state, bool ok) {
    if (state.changed) {
        if (state.host)
            state.host->RescanPlugins();
        RefreshScoreManagerTable();
    }
    EndDialogBool(dialog, ok ? TRUE : FALSE);
}

int PluginListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* state = static_cast<PluginListState*>(userData);
    if (!state)
        return 0;
    if (message == WM_INITDIALOG) {
        state->changed = 0;
        FillAll(dialog, *state);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    VirtInstPluginManager& manager = GetPluginManager();
    switch (LOWORD(wParam)) {
    case VirtInstPluginListDialogId::kIgnore:
        // The selection is tested first, so a negative index never reaches the manager.
        if (const int i = Selection(dialog, VirtInstPluginListDialogId::kUsableList);
            i >= 0 && manager.MoveValidatedToIgnored(int16_t(i))) {
            state->changed = 1;
            FillAll(dialog, *state);
        }
        return 1;
    case VirtInstPluginListDialogId::kCheckAgain:
        if (const int i = Selection(dialog, VirtInstPluginListDialogId::kIgnoredList); i >= 0)
            CheckAgain(dialog, *state, i);
        return 1;
    case VirtInstPluginListDialogId::kRemove:
        // The usable list is tried first, and the ignored list only if nothing was removed there.
        if (const int i = Selection(dialog, VirtInstPluginListDialogId::kUsableList);
            i >= 0 && manager.RemoveValidated(i))
            state->changed = 1;
        else if (const int j = Selection(dialog, VirtInstPluginListDialogId::kIgnoredList);
                 j >= 0 && manager.RemoveIgnored(j))
            state->changed = 1;
        FillPluginLists(dialog, *state);
        return 1;
    case VirtInstPluginListDialogId::kRescan:
        if (state->host)
            state->host->RescanPlugins();
        FillPluginLists(dialog, *state);
        return 1;
    case VirtInstPluginListDialogId::kRemoveFolder:
        if (const int i = Selection(dialog, VirtInstPluginListDialogId::kFolderList);
            i >= 0 && state->host && state->host->RemovePluginFolder(i)) {
            // The host rescans for the removed folder when the dialog closes; until then only the
            // folder list is redrawn.
            state->changed = 1;
            FillFolderList(dialog, *state);
        }
        return 1;
    case VirtInstPluginListDialogId::kUsableList:
        // Choosing in one list clears the other, so Remove has a single plug-in to act on.
        SetDlgListSelection(dialog, VirtInstPluginListDialogId::kIgnoredList, -1);
        return 1;
    case VirtInstPluginListDialogId::kIgnoredList:
        SetDlgListSelection(dialog, VirtInstPluginListDialogId::kUsableList, -1);
        return 1;
    case IDOK:
        Finish(dialog, *state, true);
        return 1;
    case IDCANCEL:
        Finish(dialog, *state, false);
        return 1;
    default:
        return 0;
    }
}

} // namespace

bool RunVirtInstPluginListDialog(HWND owner) {
    PluginListState state;
    Lv2InstrumentHost& host = CreateVirtualInstrumentHost();
    state.host = &host;
    // Scanning comes before the dialog because the lists are filled as soon as it initialises.
    host.RescanPlugins();
    return RunModalDialogBool(VirtInstPluginListDialogId::kTemplate, PluginListDialogProc, owner, &state,
                              ResourceLibraryHandle);
}
