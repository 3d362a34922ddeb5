// The behaviour the region tools share: the selection's highlight while the tool is current and around every
// redraw of the view, the right button over reported items, and the full-measure question with its settings.

#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Accelerators.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Edits/ScvRegion.h"
#include "Scv/Tools/EditSelectCommands.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/Settings.h"

namespace {

constexpr WORD kFullMeasWarningDialog = 233;
constexpr WORD kRegionToolKeys = 50443;
constexpr int kDoNotWarnAgainBox = 6;

int FullMeasWarningDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    if (message == WM_INITDIALOG)
        return 1;
    if (message != WM_COMMAND)
        return 0;
    if (LOWORD(wParam) == IDOK) {
        SetFullMeasWarning(IsDlgButtonChecked(dialog, kDoNotWarnAgainBox) != BST_CHECKED);
        EndDialogBool(dialog, TRUE);
        return 1;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogBool(dialog, FALSE);
        return 1;
    }
    return 0;
}

} // namespace

bool GetFullMeasWarning() {
    return ReadSettingBool(Setting::FullMeasWarning, 1);
}

void SetFullMeasWarning(bool on) {
    WriteSettingBool(Setting::FullMeasWarning, on ? 1 : 0);
}

bool GetStyleConflictWarning() {
    return ReadSettingBool(Setting::StyleConflictWarning, 1);
}

void SetStyleConflictWarning(bool on) {
    WriteSettingBool(Setting::StyleConflictWarning, on ? 1 : 0);
}

bool ConfirmFullMeasures(HWND window, const SCVREGION* region) {
    if (!region || ScvRegion(*region).IsWholeMeasures() || !GetFullMeasWarning())
        return true;
    return RunModalDialogBool(kFullMeasWarningDialog, FullMeasWarningDlgProc, window, nullptr, ResourceLibraryHandle);
}

bool EditSelectTool::DrawSelection() {
    if (!IsCurrentRegionEmpty()) {
        SetRegionHighlightEnabled(true);
        DrawCurrentRegionFrames(RegionFrameType::Highlight, RegionFrameTarget());
    }
    return true;
}

bool EditSelectTool::EraseSelection() {
    if (!IsCurrentRegionEmpty()) {
        // Off first: the repaint that the erase asks for must not tint the bands again.
        SetRegionHighlightEnabled(false);
        EraseCurrentRegionHighlight();
    }
    return true;
}

bool EditSelectTool::ShowSelectionOnActivate(int mode) {
    if (mode != ToolMode::Delegation) {
        SetRegionHighlightEnabled(true);
        DrawSelection();
    }
    return true;
}

bool EditSelectTool::HideSelectionOnDeactivate(int mode) {
    if (mode != ToolMode::Delegation)
        EraseSelection();
    return true;
}

// A procedure registered for the tool hears the switch too; the region tool takes it in any case.
bool EditSelectTool::Activate(int mode) {
    ScorvoTool::Activate(mode);
    return ShowSelectionOnActivate(mode);
}

bool EditSelectTool::Deactivate(int mode) {
    ScorvoTool::Deactivate(mode);
    return HideSelectionOnDeactivate(mode);
}

bool EditSelectTool::OnShowSelection() {
    return DrawSelection();
}

bool EditSelectTool::OnHideSelection() {
    return EraseSelection();
}

// Every paint of the view tints the selected bands as it draws them (PaintRegionHighlight): around a redraw the
// highlight stays on, so that the paint in between shows it.
bool EditSelectTool::OnBeginViewUpdate(int) {
    return true;
}

bool EditSelectTool::OnEndViewUpdate() {
    return true;
}

bool EditSelectTool::Message61() {
    if (CanReceiveMessages(false, false))
        OnEndViewUpdate();
    return true;
}

bool EditSelectTool::OnRightMouseDown(TM_MOUSECLICK_DATA* record) {
    return record && LastHitIndex(POINT{record->x, record->y}, true, true) >= 0;
}

bool EditSelectTool::PreTranslateMessage(MSG* message) {
    // Loaded on first use and kept for the life of the process (asked again while the library does not have it).
    static HACCEL keys = nullptr;
    if (!keys)
        keys = LoadAcceleratorsW(ResourceLibraryHandle, MAKEINTRESOURCEW(kRegionToolKeys));
    ToolHost* host = GetToolHost();
    HWND main = host ? host->MainWindow() : nullptr;
    return message && keys && main && TranslateAcceleratorW(main, keys, message) != 0;
}
