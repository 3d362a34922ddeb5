#include "Scv/VirtualInstrumentHost/VirtualInstrumentEditWindow.h"

#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/VirtualInstrumentHost/Lv2InstrumentHost.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kEditorTemplate = 60022;
constexpr int kEditorParameters = 100;
constexpr int kEditorSlider = 101;
constexpr int kEditorValueText = 102;
constexpr int kEditorPresets = 103;

struct EditorState {
    Lv2InstrumentHost* host = nullptr;
    int16_t slot = 0;
    int kind = 0;
    std::vector<Lv2::ControlPort> controls;
};

std::string ParameterValueText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", static_cast<double>(value));
    return text;
}

std::string ParameterLine(const EditorState& state, size_t row) {
    const Lv2::ControlPort& port = state.controls[row];
    return (port.name.empty() ? port.symbol : port.name) + ": " +
           ParameterValueText(state.host->SlotControl(state.slot, port.index, state.kind));
}

int SelectedParameter(HWND dialog, const EditorState& state) {
    const uint16_t row = GetDlgListSelection(dialog, kEditorParameters);
    return row < state.controls.size() ? row : -1;
}

// The slider and the value text of the chosen parameter.
void ShowChosenParameter(HWND dialog, const EditorState& state) {
    const int row = SelectedParameter(dialog, state);
    EnableWindow(GetDlgItem(dialog, kEditorSlider), row >= 0);
    if (row < 0) {
        SetDlgItemTextW(dialog, kEditorValueText, u"");
        return;
    }
    const Lv2::ControlPort& port = state.controls[static_cast<size_t>(row)];
    const float value = state.host->SlotControl(state.slot, port.index, state.kind);
    const float span = port.maximum - port.minimum;
    const int position =
        span > 0 ? static_cast<int>(std::lround((value - port.minimum) / span * kEditorSliderSteps)) : 0;
    SendDlgItemMessageW(dialog, kEditorSlider, TBM_SETPOS, TRUE, std::clamp(position, 0, kEditorSliderSteps));
    SetDlgItemTextW(dialog, kEditorValueText, Utf8ToUtf16(ParameterValueText(value)).c_str());
}

void FillParameterList(HWND dialog, const EditorState& state, int selected) {
    HWND list = GetDlgItem(dialog, kEditorParameters);
    ResetDlgListContent(dialog, kEditorParameters);
    for (size_t row = 0; row < state.controls.size(); ++row)
        InsertListString(list, static_cast<int16_t>(row), ParameterLine(state, row).c_str());
    if (selected >= 0)
        SetDlgListSelection(dialog, kEditorParameters, static_cast<int16_t>(selected));
}

void EditorSliderMoved(HWND dialog, const EditorState& state) {
    const int row = SelectedParameter(dialog, state);
    if (row < 0)
        return;
    const Lv2::ControlPort& port = state.controls[static_cast<size_t>(row)];
    const auto position = static_cast<int>(SendDlgItemMessageW(dialog, kEditorSlider, TBM_GETPOS, 0, 0));
    const float value =
        port.minimum + (port.maximum - port.minimum) * static_cast<float>(position) / kEditorSliderSteps;
    state.host->SetSlotControl(state.slot, port.index, value, state.kind);
    HWND list = GetDlgItem(dialog, kEditorParameters);
    DeleteListItems(list, static_cast<int16_t>(row), 1);
    InsertListString(list, static_cast<int16_t>(row), ParameterLine(state, static_cast<size_t>(row)).c_str());
    SetDlgListSelection(dialog, kEditorParameters, static_cast<int16_t>(row));
    SetDlgItemTextW(
        dialog, kEditorValueText,
        Utf8ToUtf16(ParameterValueText(state.host->SlotControl(state.slot, port.index, state.kind))).c_str());
}

// The plug-in's presets to choose from; greyed when it has none.
void FillPresets(HWND dialog, const EditorState& state) {
    const std::vector<std::string> names = state.host->SlotPresets(state.slot, state.kind);
    for (const std::string& name : names)
        AddComboEntry(dialog, kEditorPresets, Utf8ToUtf16(name).c_str());
    EnableWindow(GetDlgItem(dialog, kEditorPresets), !names.empty());
}

// A preset sets the parameters it names: the list and the chosen parameter show the new values.
void PresetChosen(HWND dialog, const EditorState& state) {
    const LRESULT chosen = SendDlgItemMessageW(dialog, kEditorPresets, CB_GETCURSEL, 0, 0);
    if (chosen < 0 || !state.host->ApplySlotPreset(state.slot, state.kind, static_cast<size_t>(chosen)))
        return;
    const int row = SelectedParameter(dialog, state);
    FillParameterList(dialog, state, row);
    ShowChosenParameter(dialog, state);
}

int EditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* state = static_cast<EditorState*>(userData);
    if (!state)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        SetWindowTextW(dialog, Utf8ToUtf16(state->host->PluginName(state->slot, state->kind)).c_str());
        FillPresets(dialog, *state);
        SendDlgItemMessageW(dialog, kEditorSlider, TBM_SETRANGE, TRUE, MAKELPARAM(0, kEditorSliderSteps));
        FillParameterList(dialog, *state, state->controls.empty() ? -1 : 0);
        ShowChosenParameter(dialog, *state);
        return 1;
    case WM_HSCROLL:
        EditorSliderMoved(dialog, *state);
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialogBool(dialog, true);
            return 1;
        }
        if (LOWORD(wParam) == kEditorParameters && HIWORD(wParam) == LBN_SELCHANGE) {
            ShowChosenParameter(dialog, *state);
            return 1;
        }
        if (LOWORD(wParam) == kEditorPresets && HIWORD(wParam) == CBN_SELCHANGE) {
            PresetChosen(dialog, *state);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

void RunPluginEditor(HWND owner, Lv2InstrumentHost& host, int16_t slot, int kind) {
    EditorState state;
    state.host = &host;
    state.slot = slot;
    state.kind = kind;
    state.controls = host.SlotControls(slot, kind);
    if (state.controls.empty())
        return;
    RunModalDialogBool(kEditorTemplate, EditorProc, owner, &state, ResourceLibraryHandle);
}
