#include "Scv/VirtualInstrumentHost/SVVSTAUSetupDialog.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/VirtualInstrumentHost/Lv2InstrumentHost.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentDocumentSetup.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <string>

using namespace VirtualInstrumentSetupDialogId;

bool VSTAUSetupGlue::ChooseInstrument(int16_t slot, int item, const std::string& name) {
    if (!host_)
        return false;
    const std::string current = host_->GetInstrumentPluginName(slot);
    if (name == current)
        return true;
    host_->SetInstrumentChanged(slot, 1);
    const KeptEdit edit(LibraryString::ChooseVirtualInstrumentCaption);
    if (item == 1) {
        host_->UnloadInstrument(slot);
        return true;
    }
    if (host_->LoadInstrumentPlugin(slot, name))
        return true;
    AlertBox(nullptr, MB_OK | MB_ICONEXCLAMATION, LibraryString::PluginNotLoadedWarning);
    if (!current.empty())
        host_->UnloadInstrument(slot);
    return false;
}

bool VSTAUSetupGlue::ChooseEffect(int16_t slot, int item, const std::string& name) {
    if (!host_)
        return false;
    if (name == host_->GetEffectPluginName(slot))
        return true;
    host_->SetEffectChanged(slot, 1);
    if (item == 1) {
        host_->UnloadEffect(slot);
        return true;
    }
    // The popup then shows none: the slot holds none either.
    if (host_->LoadEffectPlugin(slot, name))
        return true;
    host_->UnloadEffect(slot);
    return false;
}

bool VSTAUSetupGlue::ChooseAux(int16_t aux, int item, const std::string& name) {
    if (!host_)
        return false;
    if (name == host_->GetAuxEffectPluginName(aux))
        return true;
    host_->SetAuxChanged(aux, 1);
    if (item == 1) {
        host_->UnloadAuxEffect(aux);
        return true;
    }
    if (host_->LoadAuxEffectPlugin(aux, name))
        return true;
    host_->UnloadAuxEffect(aux);
    return false;
}

void VSTAUSetupGlue::EditInstrument(int16_t slot) {
    if (host_ && host_->HasEditor(slot, 0)) {
        host_->SetInstrumentChanged(slot, 1);
        host_->ShowEditor(slot, 0);
    }
}

void VSTAUSetupGlue::EditEffect(int16_t slot) {
    if (host_ && host_->HasEditor(slot, 1)) {
        host_->SetEffectChanged(slot, 1);
        host_->ShowEditor(slot, 1);
    }
}

void VSTAUSetupGlue::EditAux(int16_t aux) {
    if (host_ && host_->AuxHasEditor(aux)) {
        host_->SetAuxChanged(aux, 1);
        host_->ShowAuxEditor(aux);
    }
}

void VSTAUSetupGlue::SetSlotGain(int16_t slot, float gain) {
    if (host_)
        host_->SetSlotGain(slot, gain);
}
void VSTAUSetupGlue::SetMasterGain(float gain) {
    if (host_)
        host_->SetMasterGain(gain);
}
void VSTAUSetupGlue::SetSlotSwitch(int16_t slot, bool on) {
    if (host_)
        host_->SetSlotSwitch(slot, on);
}
void VSTAUSetupGlue::SetAuxSwitch(int16_t aux, bool on) {
    if (host_)
        host_->SetAuxSwitch(aux, on);
}
bool VSTAUSetupGlue::IsSoftSynth(int16_t slot) const {
    return host_ && host_->IsSoftSynthSlot(slot);
}

void FillModel(VSTAUSetupModel& model, VirtualInstrumentHost* host, const std::string& none) {
    model = VSTAUSetupModel();
    auto named = [&](const std::string& name) { return name.empty() ? none : name; };
    model.masterGain = host ? host->GetMasterGain() : 1.0f;
    model.playbackOn = host && host->IsPlaybackOn();
    model.masterClipped = host && host->IsMasterClipped();
    for (int16_t i = 0; i < kInstrumentSlotCount; ++i) {
        model.gain[i] = host ? host->GetSlotGain(i) : 1.0f;
        model.slotSwitch[i] = host && host->GetSlotSwitch(i);
        model.instrumentName[i] = named(host ? host->GetInstrumentPluginName(i) : std::string());
        model.effectName[i] = named(host ? host->GetEffectPluginName(i) : std::string());
        model.slotClipped[i] = host && host->IsSlotClipped(i);
    }
    for (int16_t a = 0; a < kAuxSlotCount; ++a) {
        model.auxName[a] = named(host ? host->GetAuxEffectPluginName(a) : std::string());
        model.auxSwitch[a] = host && host->GetAuxSwitch(a);
    }
}

namespace {

constexpr int kSliderPositions = 100;
constexpr const WCHAR* kClipOn = u"\u25CF";

struct SetupDialogState {
    VirtualInstrumentHost* host = nullptr;
    VSTAUSetupGlue* glue = nullptr;
    VSTAUSetupModel model;
    std::string none;
};

std::string ItemText(HWND dialog, int id, int index) {
    char text[512] = {};
    GetDlgListItemText(dialog, id, static_cast<int16_t>(index), text, sizeof(text));
    return text;
}

void SelectByText(HWND dialog, int id, const std::string& text) {
    const int count = GetDlgListCount(dialog, id);
    for (int i = 0; i < count; ++i)
        if (ItemText(dialog, id, i) == text) {
            SetDlgListSelection(dialog, id, static_cast<int16_t>(i));
            return;
        }
}

// Items from 1 as the set-up counts them: 1 is the none entry.
int SelectedItem(HWND dialog, int id) {
    const uint16_t selected = GetDlgListSelection(dialog, id);
    return selected == 65535 ? 0 : selected + 1;
}

void ShowGain(HWND dialog, int slider, int text, float gain) {
    SendDlgItemMessageW(dialog, slider, TBM_SETPOS, TRUE, PositionForGain(gain));
    SetDlgItemInt(dialog, text, static_cast<UINT>(gain * 100), FALSE);
}

void ShowClip(HWND dialog, int id, bool clipped) {
    SetDlgItemTextW(dialog, id, clipped ? kClipOn : u"");
}

void FillPopups(HWND dialog, const SetupDialogState& state) {
    auto fill = [&](int id, const std::vector<std::string>& names) {
        ResetDlgListContent(dialog, id);
        AddDlgListString(dialog, id, icu::UnicodeString::fromUTF8(state.none));
        for (const std::string& name : names)
            AddDlgListString(dialog, id, icu::UnicodeString::fromUTF8(name));
    };
    for (int i = 0; i < kInstrumentSlotCount; ++i) {
        fill(InstrumentPopup(i), InstrumentPluginNames());
        fill(EffectPopup(i), EffectPluginNames());
    }
    for (int a = 0; a < kAuxSlotCount; ++a)
        fill(AuxPopup(a), EffectPluginNames());
}

// An Edit button is offered only where the plug-in has an editor to show: a click would otherwise do nothing.
void UpdateEditButtons(HWND dialog, const SetupDialogState& state) {
    const VirtualInstrumentHost* host = state.host;
    for (int16_t i = 0; i < kInstrumentSlotCount; ++i) {
        EnableWindow(GetDlgItem(dialog, InstrumentEdit(i)), SelectedItem(dialog, InstrumentPopup(i)) >= 2 &&
                                                                !state.glue->IsSoftSynth(i) && host &&
                                                                host->HasEditor(i, 0));
        EnableWindow(GetDlgItem(dialog, EffectEdit(i)),
                     SelectedItem(dialog, EffectPopup(i)) >= 2 && host && host->HasEditor(i, 1));
    }
    for (int16_t a = 0; a < kAuxSlotCount; ++a)
        EnableWindow(GetDlgItem(dialog, AuxEdit(a)),
                     SelectedItem(dialog, AuxPopup(a)) >= 2 && host && host->AuxHasEditor(a));
}

void UpdateControls(HWND dialog, const SetupDialogState& state) {
    const VSTAUSetupModel& m = state.model;
    ShowGain(dialog, kMasterSlider, kMasterText, m.masterGain);
    ShowClip(dialog, kMasterClip, m.masterClipped);
    for (int i = 0; i < kInstrumentSlotCount; ++i) {
        ShowGain(dialog, SlotSlider(i), SlotText(i), m.gain[i]);
        SelectByText(dialog, InstrumentPopup(i), m.instrumentName[i]);
        SelectByText(dialog, EffectPopup(i), m.effectName[i]);
        CheckDlgButton(dialog, SlotSwitch(i), m.slotSwitch[i] ? BST_CHECKED : BST_UNCHECKED);
        ShowClip(dialog, SlotClip(i), m.slotClipped[i]);
    }
    for (int a = 0; a < kAuxSlotCount; ++a) {
        SelectByText(dialog, AuxPopup(a), m.auxName[a]);
        CheckDlgButton(dialog, AuxSwitch(a), m.auxSwitch[a] ? BST_CHECKED : BST_UNCHECKED);
    }
    UpdateEditButtons(dialog, state);
}

void InitSetupDialog(HWND dialog, SetupDialogState& state) {
    for (int id = 0; id <= kInstrumentSlotCount; ++id)
        SendDlgItemMessageW(dialog, id < kInstrumentSlotCount ? SlotSlider(id) : kMasterSlider, TBM_SETRANGE, TRUE,
                            MAKELPARAM(0, kSliderPositions));
    FillPopups(dialog, state);
    FillModel(state.model, state.host, state.none);
    UpdateControls(dialog, state);
    WCHAR text[512] = {};
    if (InstrumentPluginNames().empty())
        LoadStringResource(LibraryString::NoLv2InstrumentText, text, 512);
    SetDlgItemTextW(dialog, kNoInstrumentText, text);
}

void InstrumentChoiceChanged(HWND dialog, SetupDialogState& state, int16_t i) {
    const int item = SelectedItem(dialog, InstrumentPopup(i));
    if (item < 1)
        return;
    const std::string name = ItemText(dialog, InstrumentPopup(i), item - 1);
    state.model.instrumentName[i] = name;
    if (!state.glue->ChooseInstrument(i, item, name)) {
        SetDlgListSelection(dialog, InstrumentPopup(i), 0);
        state.model.instrumentName[i] = state.none;
        state.glue->ChooseInstrument(i, 1, state.none);
    }
    UpdateEditButtons(dialog, state);
}

void EffectChoiceChanged(HWND dialog, SetupDialogState& state, int16_t i, bool aux) {
    const int id = aux ? AuxPopup(i) : EffectPopup(i);
    const int item = SelectedItem(dialog, id);
    if (item < 1)
        return;
    const std::string name = ItemText(dialog, id, item - 1);
    (aux ? state.model.auxName[i] : state.model.effectName[i]) = name;
    if (!(aux ? state.glue->ChooseAux(i, item, name) : state.glue->ChooseEffect(i, item, name))) {
        SetDlgListSelection(dialog, id, 0);
        (aux ? state.model.auxName[i] : state.model.effectName[i]) = state.none;
    }
    UpdateEditButtons(dialog, state);
}

void SliderMoved(HWND dialog, SetupDialogState& state, HWND slider, int code) {
    // Only thumb tracking and its end change the gain.
    if (code != SB_THUMBTRACK && code != SB_ENDSCROLL)
        return;
    const int id = GetDlgCtrlID(slider);
    const auto position = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
    const float gain = GainForPosition(position);
    if (id == kMasterSlider) {
        SetDlgItemInt(dialog, kMasterText, static_cast<UINT>(gain * 100), FALSE);
        state.model.masterGain = gain;
        state.glue->SetMasterGain(gain);
        return;
    }
    for (int16_t i = 0; i < kInstrumentSlotCount; ++i)
        if (id == SlotSlider(i)) {
            SetDlgItemInt(dialog, SlotText(i), static_cast<UINT>(gain * 100), FALSE);
            state.model.gain[i] = gain;
            state.glue->SetSlotGain(i, gain);
        }
}

bool SetupCommand(HWND dialog, SetupDialogState& state, int id, int code) {
    for (int16_t i = 0; i < kInstrumentSlotCount; ++i) {
        if (id == InstrumentPopup(i) && code == CBN_SELCHANGE)
            InstrumentChoiceChanged(dialog, state, i);
        else if (id == EffectPopup(i) && code == CBN_SELCHANGE)
            EffectChoiceChanged(dialog, state, i, false);
        else if (id == InstrumentEdit(i))
            state.glue->EditInstrument(i);
        else if (id == EffectEdit(i))
            state.glue->EditEffect(i);
        else if (id == SlotSwitch(i))
            state.glue->SetSlotSwitch(i, IsDlgButtonChecked(dialog, id) == BST_CHECKED);
        else if (id == SlotClip(i)) {
            if (state.host)
                state.host->ResetSlotClip(i);
            ShowClip(dialog, id, false);
        } else
            continue;
        return true;
    }
    for (int16_t a = 0; a < kAuxSlotCount; ++a) {
        if (id == AuxPopup(a) && code == CBN_SELCHANGE)
            EffectChoiceChanged(dialog, state, a, true);
        else if (id == AuxEdit(a))
            state.glue->EditAux(a);
        else if (id == AuxSwitch(a))
            state.glue->SetAuxSwitch(a, IsDlgButtonChecked(dialog, id) == BST_CHECKED);
        else
            continue;
        return true;
    }
    if (id == kMasterClip) {
        if (state.host)
            state.host->ResetMasterClip();
        ShowClip(dialog, id, false);
        return true;
    }
    return false;
}

int SetupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* state = static_cast<SetupDialogState*>(userData);
    if (!state)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        InitSetupDialog(dialog, *state);
        return 1;
    case WM_HSCROLL:
        SliderMoved(dialog, *state, reinterpret_cast<HWND>(lParam), LOWORD(wParam));
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // Changes were applied as they were made: both buttons keep them.
            EndDialogBool(dialog, LOWORD(wParam) == IDOK);
            return 1;
        }
        return SetupCommand(dialog, *state, LOWORD(wParam), HIWORD(wParam)) ? 1 : 0;
    default:
        return 0;
    }
}

} // namespace

bool RunVirtualInstrumentSetupDialog(HWND owner) {
    if (GetCurrentDocumentNumber() <= 0)
        return false;
    // The host follows the current document: its stored set-up is loaded when it is not the one the host holds.
    Lv2InstrumentHost& host = HostForCurrentDocument();
    SetupDialogState state;
    state.host = &host;
    VSTAUSetupGlue glue(&host);
    state.glue = &glue;
    WCHAR none[64] = {};
    LoadStringResource(LibraryString::NoPluginText, none, 64);
    state.none = Utf16ToUtf8(std::u16string_view(none));
    const bool ok = RunModalDialogBool(kTemplate, SetupDialogProc, owner, &state, ResourceLibraryHandle);
    CaptureSetup(host);
    return ok;
}
