// The behaviour the region tools share: the selection's highlight while the tool is current and around every
// redraw of the view, the right button over reported items, where a context menu of the selection shows, the
// selection tool's widening double-click, the menu state of the Edit and plug-in commands, and the full-measure
// question with its settings.

#include "Scv/Selection/EditSelectTool.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/PlugIns/InternalPlugins.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/Selection/MeasureSelection.h"
#include "Scv/Selection/RegionCommandServices.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolKeys.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Mfc/WindowMenuHelpers.h"
#include "Scv/Win/Prefs/Settings.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr WORD kFullMeasWarningDialog = 233;
constexpr WORD kRegionToolKeys = 50443;
constexpr int kDoNotWarnAgainBox = 6;

int FullMeasWarningDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    if (message == WM_INITDIALOG)
        return 1;
    if (message != WM_COMMAND)
        return 0;
    return EndDialogOnOkOrCancel(
        dialog, wParam, [&] { SetFullMeasWarning(IsDlgButtonChecked(dialog, kDoNotWarnAgainBox) != BST_CHECKED); });
}

// The tools whose menus the shared body brings up to date; the other region tools keep their own.
constexpr int32_t kSharedMenuTools[] = {33000, 33002, 33003, 33004};
// The commands of the built-in plug-ins; the system dividers' needs no selection.
constexpr int kPluginMenuCommands[] = {12113, 12110, 65004, 65005, 35441, 65106, kCmdSystemDividers, 65060, 65070};

// The measures under the client point selected as by a plain click (no band), the views painted at once.
void SelectMeasuresAtClick(POINT point) {
    SCVREGION region = GetCurrentRegion(false);
    MeasureSelectResult result;
    SelectMeasuresAtPoint(region, point, false, false, false, true, result);
    if (region.start.meas == 0)
        ClearCurrentRegion();
    else
        SetCurrentRegion(region, -1);
    UpdateScoreViews(ViewUpdateHint::PaintNow);
}

} // namespace

bool PointToMusicPoint(POINT* point, SCVMUSICPOINT* out) {
    return point && out && MusicPointAtPoint(*point, *out, false);
}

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
    return TranslateToolKeys(kRegionToolKeys, message);
}

// A procedure registered for the tool hears the update too.
bool EditSelectTool::UpdateMenus(HWND window) {
    const bool heard = ScorvoTool::UpdateMenus(window);
    if (std::find(std::begin(kSharedMenuTools), std::end(kSharedMenuTools), toolId) == std::end(kSharedMenuTools))
        return heard;
    RegionCommandServices& commands = Subsystem<RegionCommandServices>();
    if (window) {
        const bool any = !IsCurrentRegionEmpty();
        const bool music = any && !commands.IsMusicClipboardEmpty();
        EnableMenuItemOf(window, kCmdEditCut, any);
        EnableMenuItemOf(window, kCmdEditCopy, any);
        for (UINT command : {kCmdEditPasteAlternative, kCmdEditPaste, kCmdEditPasteMultiple})
            EnableMenuItemOf(window, command, music);
        EnableMenuItemOf(window, kCmdEditSelectAll, true);
        EnableMenuItemOf(window, kCmdEditSelectAllAlternative, true);
    }
    const bool usable = commands.IsUsableRegion();
    for (int command : kPluginMenuCommands) {
        const bool loaded = IsInternalPluginLoaded(commands.PluginKindOfRegionCommand(command));
        EnableMenuItemOf(window, static_cast<UINT>(command), loaded && (usable || command == kCmdSystemDividers));
    }
    return true;
}

bool EditSelectTool::PrepareContextMenu(POINT* point, bool fromKeyboard) {
    if (!point)
        return false;
    if (fromKeyboard) {
        if (IsCurrentRegionEmpty())
            return false;
        ToolHost* host = GetToolHost();
        POINT mouse{};
        if (HWND view = host ? host->ActiveScoreView() : nullptr;
            view && GetCursorPos(&mouse) && ScreenToClient(view, &mouse))
            *point = mouse;
        return true;
    }
    if (IsCurrentRegionEmpty())
        SelectMeasuresAtClick(*point);
    SCVMUSICPOINT at{};
    if (!PointToMusicPoint(point, &at))
        return false;
    if (!IsCurrentRegionEmpty() && ScvRegion(GetCurrentRegion(false)).ContainsPoint(at))
        return true;
    const bool item = LastHitIndex(*point, true, true) >= 0;
    SelectMeasuresAtClick(*point);
    return item;
}

bool EditSelectTool::StaffMeasureContextMenu(TM_MOUSECLICK_DATA* record, int submenu,
                                             bool (*measureAt)(POINT point, int16_t& staff, int16_t& measure),
                                             bool (*apply)(int32_t command, int16_t staff, int16_t measure)) {
    if (!record)
        return false;
    POINT point{record->x, record->y};
    if (!PrepareContextMenu(&point, record->keyboardMenu))
        return false;
    int16_t staff = 0, measure = 0;
    if (record->keyboardMenu) {
        const SCVREGION region = GetCurrentRegion(false);
        measure = region.start.meas;
        staff = SlotToInst(static_cast<uint16_t>(region.start.iuList), region.start.iuSlot, kIUPlainStaff);
    } else if (!measureAt(point, staff, measure)) {
        return false;
    }
    const int32_t command = TrackContextSubmenu(record->window, point, submenu);
    if (command != kNoMenuCommand)
        apply(command, staff, measure);
    return true;
}

bool EditSelectTool::WidenSelectionAtPoint(POINT* point) {
    SCVMUSICPOINT at{};
    if (!PointToMusicPoint(point, &at) || IsCurrentRegionEmpty())
        return true;
    ScvRegion region(GetCurrentRegion(false));
    if (region.ContainsPoint(at)) {
        EraseSelection();
        if (region.IsWholeMeasures())
            region.SelectAllStaves();
        else
            region.ExtendToWholeMeasures();
    } else if (!region.IsFullStaffWholeMeasures()) {
        EraseSelection();
        region.SelectAllStaves();
    } else {
        return true;
    }
    SetCurrentRegion(region.region, -1);
    DrawSelection();
    return true;
}
