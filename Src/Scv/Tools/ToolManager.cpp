#include "Scv/Tools/ToolManager.h"

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Text/TextMenus.h"
#include "Scv/Tools/MeasureToolModes.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Tools/ViewInput.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

constexpr int kEditItemTextLength = 128;

constexpr const char16_t* kSettingsSection = u"Settings";
constexpr const char16_t* kCurrentToolKey = u"Current Tool";
constexpr const char16_t* kCurrentSmartShapeToolKey = u"Current SmartShape Tool";
constexpr const char16_t* kCurrentSpecialToolKey = u"Current Special Tool";
constexpr const char16_t* kCurrentSimpleToolKey = u"Current Simple Tool";

// The palettes that belong to the palette tools.
constexpr UINT kSmartShapesPalette = 59439;
constexpr UINT kSimpleNotesPalette = 59440;
constexpr UINT kSimpleRestsPalette = 59441;

// The tool-index ranges, in index order.
struct IndexRange {
    int first, last;
};
constexpr IndexRange kIndexRanges[] = {{33000, 33018}, {33070, 33076}, {33060, 33061},
                                       {33100, 33128}, {33200, 33218}, {33300, 33317}};

bool partViewRestricted = false;
const GlobalReset partViewReset([] { partViewRestricted = false; });

bool InRange(UINT id, UINT first, UINT last) {
    return id >= first && id <= last;
}

// The main tool buttons: 33000-33018, 33070-33076, 33060-33061.
bool IsToolButton(UINT id) {
    return InRange(id, 33000, 33018) || InRange(id, 33070, 33076) || InRange(id, 33060, 33061);
}

// The tool each tool menu range selects; 0 outside them.
int ToolOfMenuCommand(UINT id) {
    struct MenuRange {
        UINT first, last;
        int tool;
    };
    static constexpr MenuRange ranges[] = {
        {16500, 16999, 33074}, {17000, 17999, 33019}, {18000, 18999, 33014}, {19000, 19999, 33018},
        {20000, 20999, 33007}, {22000, 22999, 33007}, {23000, 23999, 33013}, {24000, 24999, 33009},
        {25000, 25999, 33071}, {26000, 26999, 33011}, {27000, 27999, 33006}, {28000, 28999, 33001},
        {29000, 29499, 33070}, {29500, 29599, 33076}, {29600, 29749, 33015}, {29750, 29799, 33012},
        {29800, 30000, 33005}, {53190, 53191, 33011}, {53152, 53153, 33074}, {58522, 58523, 33011},
        {53110, 53113, 33014}, {53193, 53193, 33014}, {58545, 58547, 33014}, {58501, 58504, 33072},
        {58549, 58551, 33072}, {58553, 58554, 33072}, {58556, 58560, 33072}, {58562, 58564, 33072},
        {53126, 53126, 33007}, {49500, 49500, 33007}, {12990, 12990, 33007}, {53107, 53107, 33001},
        {53114, 53116, 33001}, {14300, 14300, 33001}};
    for (const MenuRange& r : ranges)
        if (InRange(id, r.first, r.last))
            return r.tool;
    return 0;
}

// Whether an id is one of a list of single ids and ranges.
bool InList(UINT id, std::initializer_list<IndexRange> list) {
    for (const IndexRange& r : list)
        if (InRange(id, static_cast<UINT>(r.first), static_cast<UINT>(r.last)))
            return true;
    return false;
}

// The edit commands that go to the current tool as OnMenuCommand.
bool IsToolEditCommand(UINT id) {
    if (InRange(id, kCmdUtilitiesChangeExpressions, kCmdEditSelectRegion))
        return true;
    return InList(id, {{10504, 10507},
                       {35779, 35779},
                       {34026, 34028},
                       {35420, 35421},
                       {35423, 35426},
                       {35429, 35429},
                       {35441, 35441},
                       {35605, 35605},
                       {53104, 53104},
                       {53180, 53182},
                       {58515, 58516},
                       {12101, 12101},
                       {12103, 12103},
                       {12106, 12106},
                       {12108, 12110},
                       {12113, 12114},
                       {12120, 12120},
                       {12122, 12122},
                       {16060, 16060},
                       {65106, 65106},
                       // The region adjustments of the Utilities menu and Edit > Select Region.
                       {16528, 16529},
                       {16531, 16531},
                       {16600, 16600}});
}

// The commands enabled by the current tool's IsEditCommandEnabled.
bool IsEditEnabledCommand(UINT id) {
    if (id == kCmdEditSelectRegion)
        return true;
    return InList(id, {{10504, 10507}, {10515, 10515}, {10519, 10519}, {35779, 35779}, {58515, 58516}, {16600, 16600}});
}

// The commands enabled by the current tool's IsToolCommandEnabled.
bool IsToolEnabledCommand(UINT id) {
    if (InRange(id, kCmdUtilitiesChangeExpressions, kCmdUtilitiesChangeNotationStyle))
        return true;
    return InList(id, {{35420, 35421}, {35423, 35426}, {35429, 35429}, {35441, 35441}, {35605, 35605}, {53104, 53104},
                       {53180, 53182}, {29810, 29810}, {12101, 12101}, {12103, 12103}, {12106, 12106}, {12108, 12110},
                       {12113, 12113}, {12120, 12120}, {12122, 12122}, {16060, 16060}, {16511, 16513}, {16515, 16515},
                       {16518, 16519}, {16521, 16522}, {16528, 16529}, {16531, 16532}, {16535, 16539}, {16545, 16547},
                       {16549, 16551}, {65004, 65005}, {65060, 65060}, {65070, 65070}, {65106, 65106}});
}

int32_t ButtonClickFlag() {
    return QueryKeyState(KeyStateKind::Ctrl) ? 8 : 0;
}

int ReadProfileTool(const char16_t* key, int fallback) {
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileIntW(kSettingsSection, key, fallback)) : fallback;
}

void WriteProfileTool(const char16_t* key, int value) {
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kSettingsSection, key, value);
}

} // namespace

int GetPaletteToolID(int toolId) {
    if (IsSmartShapeSubToolID(toolId))
        return kCmdSmartShapesTool;
    if (IsSimpleEntryToolID(toolId))
        return kCmdSimpleEntryTool;
    if (IsSpecialSubToolID(toolId))
        return kCmdSpecialToolsTool;
    return 0;
}

bool IsSimpleEntryToolID(int toolId) {
    return toolId == kCmdSimpleEntryTool || (toolId >= kCmdSimpleEraserTool && toolId <= kCmdSimple128thRestTool);
}

bool IsSmartShapeSubToolID(int toolId) {
    return toolId >= kCmdSmartSolidSlurTool && toolId <= kCmdSmartCustomLineTool;
}

bool IsSpecialSubToolID(int toolId) {
    return toolId >= kCmdSpecialEntryPositionTool && toolId <= kCmdSpecialBeamStemAdjustTool;
}

bool IsToolAllowedInCurrentView(int toolId) {
    if (!partViewRestricted)
        return true;
    return !IsSimpleEntryToolID(toolId) && toolId != 33007 && toolId != 33019 && toolId != 33071;
}

void SetPartViewRestricted(bool restricted) {
    partViewRestricted = restricted;
    if (restricted && !IsToolAllowedInCurrentView(GetCurrentToolID()))
        SelectToolByID(kCmdSelectionTool);
}

bool IsPartViewRestricted() {
    return partViewRestricted;
}

COLORREF GetToolButtonColor(int toolId) {
    int32_t category = NoColorCategory;
    if (IsSimpleEntryToolID(toolId))
        category = GetCurrentLayer();
    else
        switch (toolId) {
        case kCmdTupletTool:
            category = 22;
            break;
        case kCmdSmartShapesTool:
            category = 12;
            break;
        case kCmdArticulationTool:
            category = 4;
            break;
        case kCmdExpressionTool:
            category = 6;
            break;
        case kCmdRepeatTool:
            category = 10;
            break;
        case kCmdChordTool:
            category = 13;
            break;
        case kCmdTextTool:
            category = 7;
            break;
        case kCmdOssiaTool:
            category = 15;
            break;
        default:
            break;
        }
    return GetDisplayColor(category, false, false, GetCurrentLayer());
}

bool HasToolButtonColor(int toolId) {
    return IsSimpleEntryToolID(toolId) || (toolId >= 33009 && toolId <= 33012) || toolId == 33073;
}

// ---------------------------------------------------------------------------------------------------------------
// SVScvToolManager

SVScvToolManager::SVScvToolManager() {
    // The framework's own procedures; the subsystems register theirs (RegisterToolProcedure).
    toolProcs_[static_cast<size_t>(GetToolIndex(kCmdLyricTool))] = LyricToolProc;
    currentToolId_ = ReadProfileTool(kCurrentToolKey, currentToolId_);
    currentSmartShapeToolId_ = ReadProfileTool(kCurrentSmartShapeToolKey, currentSmartShapeToolId_);
    currentSpecialToolId_ = ReadProfileTool(kCurrentSpecialToolKey, currentSpecialToolId_);
    currentSimpleToolId_ = ReadProfileTool(kCurrentSimpleToolKey, currentSimpleToolId_);
}

SVScvToolManager::~SVScvToolManager() {
    WriteProfileTool(kCurrentToolKey, currentToolId_);
    WriteProfileTool(kCurrentSmartShapeToolKey, currentSmartShapeToolId_);
    WriteProfileTool(kCurrentSpecialToolKey, currentSpecialToolId_);
    WriteProfileTool(kCurrentSimpleToolKey, currentSimpleToolId_);
}

int SVScvToolManager::GetToolIndex(int toolId) {
    int base = 0;
    for (const IndexRange& r : kIndexRanges) {
        if (toolId >= r.first && toolId <= r.last)
            return base + toolId - r.first;
        base += r.last - r.first + 1;
    }
    return -1;
}

int SVScvToolManager::GetToolIDOfIndex(int index) {
    if (index < 0)
        return 0;
    for (const IndexRange& r : kIndexRanges) {
        const int size = r.last - r.first + 1;
        if (index < size)
            return r.first + index;
        index -= size;
    }
    return 0;
}

int SVScvToolManager::GetSubToolPalette(int toolId) {
    if (toolId >= kCmdSimpleEraserTool && toolId <= kCmdSimple128thRestTool)
        return kCmdSimpleEntryTool;
    if (IsSmartShapeSubToolID(toolId))
        return kCmdSmartShapesTool;
    return -1;
}

bool SVScvToolManager::DispatchToolMessage(int toolId, int message, ToolParam param) {
    const ToolProc proc = GetToolProc(toolId);
    return proc && proc(message, param);
}

int SVScvToolManager::GetEffectiveToolID() const {
    int remembered = 0;
    if (currentToolId_ == kCmdSimpleEntryTool)
        remembered = currentSimpleToolId_;
    else if (currentToolId_ == kCmdSmartShapesTool)
        remembered = currentSmartShapeToolId_;
    else if (currentToolId_ == kCmdSpecialToolsTool)
        remembered = currentSpecialToolId_;
    return remembered != 0 ? remembered : currentToolId_;
}

ToolProc SVScvToolManager::GetToolProc(int toolId) const {
    const int index = GetToolIndex(toolId);
    if (index < 0)
        return nullptr;
    const ToolProc own = toolProcs_[static_cast<size_t>(index)];
    return own ? own : RegisteredToolProcedure(toolId);
}

ToolProc SVScvToolManager::SetToolProc(int toolId, ToolProc proc) {
    const int index = GetToolIndex(toolId);
    if (index < 0)
        return nullptr;
    const ToolProc before = toolProcs_[static_cast<size_t>(index)];
    toolProcs_[static_cast<size_t>(index)] = proc;
    return before;
}

void SVScvToolManager::SetEnabled(bool enabled) {
    enabled_ = enabled;
    disabledWithoutView_ = false;
    ShowPrompt(GetEffectiveToolID());
}

void SVScvToolManager::ShowPrompt(int toolId) {
    if (ToolHost* host = GetToolHost())
        host->SetIdlePrompt(static_cast<UINT>(toolId));
}

bool SVScvToolManager::SetCurrentTool(int toolId) {
    ToolHost* host = GetToolHost();
    if (toolId != currentToolId_) {
        if (host && !temporarySwitch_) {
            if (currentToolId_ == kCmdSmartShapesTool && host->ReadPaletteOption(PaletteOption::AutoClosePalettes))
                host->ShowPaletteBar(kSmartShapesPalette, false);
            if (currentToolId_ == kCmdSimpleEntryTool && host->ReadPaletteOption(PaletteOption::AutoCloseSimple)) {
                host->ShowPaletteBar(kSimpleNotesPalette, false);
                host->ShowPaletteBar(kSimpleRestsPalette, false);
            }
        }
        ToolTable& table = GetToolTable();
        table.GetTool(GetEffectiveToolID()).DeactivateTool(ToolMode::Normal);
        currentToolId_ = toolId;
        table.GetTool(GetEffectiveToolID()).ActivateTool(ToolMode::Normal);
        currentToolId_ = toolId;
    }
    if (host) {
        if (currentToolId_ == kCmdSmartShapesTool)
            host->ShowPaletteBar(kSmartShapesPalette, true);
        if (currentToolId_ == kCmdSimpleEntryTool) {
            host->ShowPaletteBar(kSimpleNotesPalette, true);
            if (host->ReadPaletteOption(PaletteOption::SimpleShowRests))
                host->ShowPaletteBar(kSimpleRestsPalette, true);
        }
    }
    ShowPrompt(toolId);
    return true;
}

bool SVScvToolManager::SelectTool(int toolId) {
    ToolHost* host = GetToolHost();
    if (!IsToolAllowedInCurrentView(toolId) || !enabled_ || !HasToolSlot(toolId) || !host || !host->ActiveScoreView())
        return false;
    if (toolId >= kCmdSimpleEraserTool && toolId <= kCmdSimple128thRestTool) {
        if (currentToolId_ == kCmdSimpleEntryTool && toolId == currentSimpleToolId_)
            return false;
        const bool switched = currentToolId_ != kCmdSimpleEntryTool;
        const bool result = SetCurrentTool(kCmdSimpleEntryTool);
        currentSimpleToolId_ = toolId;
        ChooseSimpleEntrySubTool(toolId, switched);
        return result;
    }
    if (IsSmartShapeSubToolID(toolId)) {
        if (currentToolId_ == kCmdSmartShapesTool && toolId == currentSmartShapeToolId_)
            return false;
        const bool result = SetCurrentTool(kCmdSmartShapesTool);
        // The dashed slur and brackets and the tablature bends are not remembered.
        const bool kept = (toolId >= 33211 && toolId <= 33214) || toolId == 33216 || toolId == 33217;
        if (!kept)
            currentSmartShapeToolId_ = toolId;
        return result;
    }
    if (IsSpecialSubToolID(toolId)) {
        // A special sub-tool is reached through its palette tool, as the other palettes' sub-tools are.
        if (currentToolId_ == kCmdSpecialToolsTool && toolId == currentSpecialToolId_)
            return false;
        const bool result = SetCurrentTool(kCmdSpecialToolsTool);
        currentSpecialToolId_ = toolId;
        return result;
    }
    return toolId != currentToolId_ && SetCurrentTool(toolId);
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

BOOL SVScvToolManager::OnCmdMsg(UINT id, int code, void* extra) {
    if (code == CN_UPDATE_COMMAND_UI)
        return extra && OnUpdate(id, static_cast<CCmdUI*>(extra));
    if (code == CN_PROBE_HANDLER)
        return IsToolButton(id) || InRange(id, 33100, 33128) || InRange(id, 33200, 33217) ||
               InRange(id, kCmdSpecialEntryPositionTool, kCmdSpecialBeamStemAdjustTool) || ToolOfMenuCommand(id) != 0 ||
               InRange(id, 21000, 21999) || static_cast<int32_t>(id) == kCmdSimpleSimpleEntryOptions ||
               IsGraphicsAttachCommand(id);
    if (code != CN_COMMAND)
        return FALSE;
    return OnCommand(id);
}

bool SVScvToolManager::OnCommand(UINT id) {
    if (IsToolButton(id)) {
        OnToolButton(id);
        return true;
    }
    if (InRange(id, 33100, 33128)) {
        OnSimpleSubToolButton(id);
        return true;
    }
    if (InRange(id, 33200, 33217)) {
        OnSmartShapeSubToolButton(id);
        return true;
    }
    if (InRange(id, kCmdSpecialEntryPositionTool, kCmdSpecialBeamStemAdjustTool)) {
        OnSpecialSubToolButton(id);
        return true;
    }
    if (const int tool = MenuOwner(id)) {
        OnToolMenuCommand(id, tool);
        return true;
    }
    // Where new graphics attach is the graphics tool's choice, although its commands lie outside its range.
    if (IsGraphicsAttachCommand(id)) {
        OnToolMenuCommand(id, kCmdGraphicsTool);
        return true;
    }
    // The MIDI tool's menu: its playback-style commands wait for the built-in plug-in that carries them.
    if (InRange(id, 21000, 21999))
        return true;
    // The Simple menu's options dialog lies outside the menu's range.
    if (static_cast<int32_t>(id) == kCmdSimpleSimpleEntryOptions) {
        OnToolMenuCommand(id, kCmdSimpleEntryTool);
        return true;
    }
    if (IsToolEditCommand(id))
        return SendMenuCommand(id);
    return false;
}

bool SVScvToolManager::HasScoreViewForButtons() {
    ToolHost* host = GetToolHost();
    if (!host || !host->ActiveScoreView()) {
        if (enabled_) {
            enabled_ = false;
            disabledWithoutView_ = true;
        }
        if (host)
            host->SetIdlePrompt(0);
        return false;
    }
    // The buttons come back when a score window is active again.
    if (disabledWithoutView_) {
        enabled_ = true;
        disabledWithoutView_ = false;
    }
    return true;
}

bool SVScvToolManager::OnUpdate(UINT id, CCmdUI* ui) {
    if (IsToolButton(id)) {
        ui->SetCheck(static_cast<int>(id) == currentToolId_ ? 1 : 0);
        if (!HasScoreViewForButtons())
            ui->Enable(FALSE);
        else
            ui->Enable(IsToolAllowedInCurrentView(static_cast<int>(id)));
        return true;
    }
    if (InRange(id, 33100, 33128)) {
        ui->Enable(HasScoreViewForButtons() && !partViewRestricted);
        ui->SetCheck(currentToolId_ == kCmdSimpleEntryTool && IsSimpleEntrySubToolChosen(static_cast<int>(id)));
        return true;
    }
    if (InRange(id, 33200, 33217)) {
        ui->Enable(HasScoreViewForButtons());
        ui->SetCheck(currentToolId_ == kCmdSmartShapesTool && static_cast<int>(id) == currentSmartShapeToolId_);
        return true;
    }
    if (InRange(id, kCmdSpecialEntryPositionTool, kCmdSpecialBeamStemAdjustTool)) {
        ui->Enable(HasScoreViewForButtons());
        ui->SetCheck(currentToolId_ == kCmdSpecialToolsTool && static_cast<int>(id) == currentSpecialToolId_);
        return true;
    }
    // The page layout tool's menu: the tool gives its items their state (its menu update, message 2) from its
    // selected handles and its options; other items keep theirs.
    if (InRange(id, 19000, 19999)) {
        if (ToolHost* host = GetToolHost(); host && currentToolId_ == kCmdPageLayoutTool)
            SendToCurrentTool(&ScorvoTool::UpdateMenus, host->MainWindow());
        return true;
    }
    // The menus their subsystems update themselves: the Simple menu follows the Simple Entry options, the selection,
    // the caret and the staff's kind.
    if (bool updated = false; UpdateRegisteredToolMenuItem(*ui, updated))
        return updated;
    // The menus of the tools their subsystems install: what the tool allows (the mirror tool's items always), and
    // its check marks (the measure tool's option, the MIDI tool's data view and click mode, the transcription tool's
    // settings, the mirror tool's mode, the staff tool's handles).
    if (const int owner = ToolOfMenuCommand(id); owner == kCmdMeasureTool || owner == kCmdMIDITool ||
                                                 owner == kCmdKeyflowTool || owner == kCmdMirrorTool ||
                                                 owner == kCmdStaffTool) {
        ScorvoTool& tool = GetToolTable().GetTool(owner);
        ui->Enable(owner == kCmdMirrorTool || tool.IsToolCommandEnabled(static_cast<int>(id)));
        if (const int checked = tool.MenuCheck(static_cast<int>(id)); checked >= 0)
            ui->SetCheck(checked);
        return true;
    }
    // The menus of the tools whose subsystems answer for them (the repeat, graphics, smart-shape, expression, chord,
    // lyric, text and note mover tools): what the tool's state allows, and its check marks. The Graphics menu's attach
    // commands belong to the graphics tool.
    if (const int owner = IsGraphicsAttachCommand(id) ? kCmdGraphicsTool : MenuOwner(id); HasToolMenuState(owner)) {
        bool enabled = false;
        int checked = -1;
        if (!ToolMenuItemState(owner, static_cast<int>(id), enabled, checked))
            return false;
        ui->Enable(enabled);
        if (checked >= 0)
            ui->SetCheck(checked);
        return true;
    }
    if (IsEditEnabledCommand(id)) {
        ScorvoTool& tool = GetCurrentTool();
        ui->Enable(tool.IsEditCommandEnabled(static_cast<int>(id)));
        if (ui->m_pMenu && InRange(id, 10504, 10507)) {
            static constexpr UINT texts[] = {6000, 6004, 6008};
            const bool editSelect = tool.SelectsMeasures();
            CString text;
            text.LoadString(id == 10507 ? (editSelect ? 6011 : 6010) : texts[id - 10504]);
            // The tool names the item; the keys the menu shows after the tab stay.
            std::u16string label = text.Str();
            WCHAR shown[kEditItemTextLength] = {};
            GetMenuStringW(ui->m_pMenu, ui->m_nIndex, shown, kEditItemTextLength, MF_BYPOSITION);
            if (const std::u16string_view keys(shown); keys.find(u'\t') != std::u16string_view::npos)
                label += keys.substr(keys.find(u'\t'));
            ui->SetText(label.c_str());
        }
        return true;
    }
    if (IsToolEnabledCommand(id)) {
        ui->Enable(GetCurrentTool().IsToolCommandEnabled(static_cast<int>(id)));
        return true;
    }
    return false;
}

void SVScvToolManager::OnToolButton(UINT id) {
    SetCurrentTool(static_cast<int>(id));
    GetCurrentTool().OnToolButtonClick(int16_t{0}, ButtonClickFlag());
}

void SVScvToolManager::OnSimpleSubToolButton(UINT id) {
    const bool switched = currentToolId_ != kCmdSimpleEntryTool;
    if (switched) {
        SetCurrentTool(kCmdSimpleEntryTool);
        ScorvoTool& tool = GetCurrentTool();
        tool.DeactivateTool(ToolMode::Normal);
        currentSimpleToolId_ = static_cast<int32_t>(id);
        GetCurrentTool().ActivateTool(ToolMode::Normal);
    }
    ChooseSimpleEntrySubTool(static_cast<int>(id), switched);
    GetCurrentTool().OnToolButtonClick(int16_t{0}, ButtonClickFlag());
    ShowPrompt(static_cast<int>(id));
}

void SVScvToolManager::OnSmartShapeSubToolButton(UINT id) {
    if (static_cast<int>(id) != currentSmartShapeToolId_ || currentToolId_ != kCmdSmartShapesTool) {
        if (currentToolId_ != kCmdSmartShapesTool)
            SetCurrentTool(kCmdSmartShapesTool);
        GetCurrentTool().DeactivateTool(ToolMode::Normal);
        currentSmartShapeToolId_ = static_cast<int32_t>(id);
        GetCurrentTool().ActivateTool(ToolMode::Normal);
    }
    GetCurrentTool().OnToolButtonClick(int16_t{0}, ButtonClickFlag());
    ShowPrompt(static_cast<int>(id));
}

void SVScvToolManager::OnSpecialSubToolButton(UINT id) {
    if (static_cast<int>(id) != currentSpecialToolId_ || currentToolId_ != kCmdSpecialToolsTool) {
        if (currentToolId_ != kCmdSpecialToolsTool)
            SetCurrentTool(kCmdSpecialToolsTool);
        GetCurrentTool().DeactivateTool(ToolMode::Normal);
        currentSpecialToolId_ = static_cast<int32_t>(id);
        GetCurrentTool().ActivateTool(ToolMode::Normal);
    }
    ChooseRegisteredSubTool(kCmdSpecialToolsTool, static_cast<int>(id));
    GetCurrentTool().OnToolButtonClick(int16_t{0}, ButtonClickFlag());
    ShowPrompt(static_cast<int>(id));
}

void SVScvToolManager::OnToolMenuCommand(UINT id, int toolId) {
    if (currentToolId_ != toolId)
        SelectTool(toolId);
    SendMenuCommand(id);
}

int SVScvToolManager::MenuOwner(UINT id) const {
    // The lyric tool's menu carries the font, size and style commands for the lyric it edits.
    if (currentToolId_ == kCmdLyricTool && IsTextStyleCommand(id))
        return kCmdLyricTool;
    return ToolOfMenuCommand(id);
}

bool SVScvToolManager::SendMenuCommand(UINT id) {
    TM_MENU_DATA record(static_cast<int32_t>(id), true);
    return SendToCurrentTool(&ScorvoTool::OnMenuCommand, &record);
}
