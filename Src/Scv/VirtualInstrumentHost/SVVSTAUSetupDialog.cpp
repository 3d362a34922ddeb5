/*
 * Runs the modeless set-up window for instrument and effect slots, auxiliary effects and gains. A
 * control message goes from Proc through Command or SliderMoved to the glue, which turns it into
 * host calls, while model_ keeps what the controls show. Traffic the other way starts in
 * AttachGlueAndRefresh, which fills the popups, reads the host into the model and paints the
 * controls, and in a timer that follows the clip flags. A new glue must be pending before the
 * window is created or refreshed, and the host must already hold the current document's set-up by
 * then. Closing only hides the window and hands the set-up to the document; window and glue stay
 * for the next showing.
 */
#include "Scv/VirtualInstrumentHost/SVVSTAUSetupDialog.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgListHelpers.h"
#include "Scv/Edits/MixerServices.h"
#include "Scv/Edits/ScoreManagerServices.h"
#include "Scv/VirtualInstrumentHost/Lv2InstrumentHost.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentDocumentSetup.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentEditWindow.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <string>

// Answers true when the slot ends up as asked, including when it already held that plug-in. False
// means the load failed or there is no host; the dialog then puts the popup back to the none
// entry.
bool VSTAUSetupGlue::ChooseInstrument(int16_t slot, int item, const std::string& name) {
    if (!host_)
        return false;
    const std::string current = host_->GetInstrumentPluginName(slot);
    if (name == current)
        return true;
    host_->SetInstrumentChanged(slot, 1);
    // Made only after the test for an unchanged choice, so picking the same plug-in again opens no
    // edit. It lives until the method returns, so the route and playback flag changes below happen
    // within its lifetime.
    const KeptEdit edit(LibraryString::ChooseVirtualInstrumentCaption);
    // An emptied slot takes its routes along while the score plays through the slots.
    auto unload = [&] {
        host_->UnloadInstrument(slot);
        if (host_->IsPlaybackOn())
            DeleteSlotRoutes(slot);
        Notify<ScoreManagerServices>().RefreshTree();
    };
    if (item == 1) {
        unload();
        return true;
    }
    // Counted before the load, because afterwards the new plug-in itself would count. With all
    // slots empty and playback off, the load turns playback on; with any slot filled, even this
    // one, a playback switch that is off stays off.
    bool anyInstrument = false;
    for (int16_t other = 0; other < kInstrumentSlotCount; ++other)
        anyInstrument = anyInstrument || !host_->GetInstrumentPluginName(other).empty();
    if (host_->LoadInstrumentPlugin(slot, name)) {
        if (!anyInstrument && !host_->IsPlaybackOn()) {
            SetPlaybackSystem(true, true);
            SavePlaybackFlag(true);
        }
        // The name is read back from the host, so the routes carry what the slot really holds
        // rather than what was asked for.
        if (const std::string loaded = host_->GetInstrumentPluginName(slot); !loaded.empty()) {
            UpdateSlotRoutes(slot, Utf8ToUtf16(loaded), host_->IsSoftSynthSlot(slot));
            Notify<ScoreManagerServices>().RefreshTree();
        }
        return true;
    }
    // A failed load also costs the slot its former instrument: the popup will show none, and the
    // slot must agree with it. A slot that was empty before has nothing to unload or unroute.
    AlertBox(nullptr, MB_OK | MB_ICONEXCLAMATION, LibraryString::PluginNotLoadedWarning);
    if (!current.empty())
        unload();
    return false;
}

// Unlike the none choice in ChooseInstrument, this opens no edit, does not mark the slot as
// changed and does not refresh the score manager's tree.
void VSTAUSetupGlue::UnloadInstrumentAndRoutes(int16_t slot) {
    if (!host_)
        return;
    host_->UnloadInstrument(slot);
    if (host_->IsPlaybackOn())
        DeleteSlotRoutes(slot);
}

// Effects have no playback routes, so unlike an instrument choice this opens no edit and leaves
// routes and tree alone. A failed load empties the slot here, and the dialog need not ask for the
// none entry afterwards.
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

// Follows the same steps as ChooseEffect, with an auxiliary index in place of an instrument slot.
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

// The second argument of HasEditor and ShowEditor picks the plug-in within the slot: 0 the
// instrument, 1 the effect. The slot counts as changed as soon as its editor opens, whether or not
// anything is altered there.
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

// Starts from a fresh model, so nothing of an earlier host survives. Without a host the gains are
// 1.0, the switches and clip flags off and every name is the none text. An empty name becomes that
// text too, because SelectByText finds popup entries by their wording and FillPopups enters the
// same text first.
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
// A filled circle, set as the text of a clip indicator; an empty text puts the indicator out.
constexpr const WCHAR* kClipOn = u"\u25CF";
// How often the open window reads the host's clip flags.
constexpr UINT_PTR kClipTimer = 1;
// Five readings a second.
constexpr UINT kClipTimerMilliseconds = 200;

std::unique_ptr<SVVSTAUSetupDialog> theSetupDialog;

// The index counts from 0, so callers holding an item number from SelectedItem pass item - 1.
std::string ItemText(HWND dialog, int id, int index) {
    char text[512] = {};
    GetDlgListItemText(dialog, id, static_cast<int16_t>(index), text, sizeof(text));
    return text;
}

// The first entry with this text wins. Without a match the selection stays as it was; after
// FillPopups has reset the list that is no selection, which SelectedItem reports as 0.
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
    // 65535 is the list's "no selection" answer of -1 cut to 16 bits. Otherwise index 0, the none
    // entry, gives 1, and index 3 gives 4; a real plug-in is therefore any item from 2 up.
    const uint16_t selected = GetDlgListSelection(dialog, id);
    return selected == 65535 ? 0 : selected + 1;
}

// The percentage is truncated, not rounded: a gain of 0.756 shows 75. Setting the position by
// message does not make the slider report a move, so showing a gain does not apply it again.
void ShowGain(HWND dialog, int slider, int text, float gain) {
    SendDlgItemMessageW(dialog, slider, TBM_SETPOS, TRUE, PositionForGain(gain));
    SetDlgItemInt(dialog, text, static_cast<UINT>(gain * 100), FALSE);
}

void ShowClip(HWND dialog, int id, bool clipped) {
    SetDlgItemTextW(dialog, id, clipped ? kClipOn : u"");
}

} // namespace

SVVSTAUSetupDialog::~SVVSTAUSetupDialog() {
    Destroy();
}

// An existing window, even a hidden one, counts as success and is left as it is.
bool SVVSTAUSetupDialog::Create(HWND parent) {
    if (window_)
        return true;
    // Loaded before the window is made, since InitDialog already needs the text for the popups and
    // the model. It is kept for later windows.
    if (none_.empty()) {
        WCHAR none[64] = {};
        LoadStringResource(LibraryString::NoPluginText, none, 64);
        none_ = Utf16ToUtf8(std::u16string_view(none));
    }
    // The handle is only tested here. The object goes along as user data, and InitDialog stores
    // the handle in window_ through Proc.
    return CreateModelessDialog(parent, VirtualInstrumentSetupDialogId::kTemplate, Proc, this, ResourceLibraryHandle) !=
           nullptr;
}

void SVVSTAUSetupDialog::Destroy() {
    // The member is cleared before the call because DestroyWindow sends WM_DESTROY back into Proc
    // while it runs. The glue is released only afterwards, so messages arriving during the
    // destruction still find it. A second call finds no window and merely resets the rest.
    if (HWND window = window_) {
        window_ = nullptr;
        DestroyWindow(window);
    }
    live_ = 0;
    glue_.reset();
    pending_.reset();
}

// Takes over a pending glue if there is one, else keeps the current one, so a refresh without a
// new glue rereads the same host. From here on the clip indicators may be painted, until Close or
// WM_DESTROY clears live_.
void SVVSTAUSetupDialog::AttachGlueAndRefresh() {
    if (!window_)
        return;
    live_ = 1;
    if (pending_)
        glue_ = std::move(pending_);
    if (!glue_)
        return;
    // The order matters: the popups must hold their entries before UpdateControls can select the
    // model's names in them.
    FillPopups();
    FillModel(model_, glue_->Host(), none_);
    UpdateControls();
}

void SVVSTAUSetupDialog::ShowSlotClip(int16_t slot, bool clipped) {
    if (!live_ || !IsInstrumentSlot(slot))
        return;
    // The model records what is shown, which is how FollowClips knows on its next tick whether
    // this indicator needs repainting.
    model_.slotClipped[slot] = clipped;
    ShowClip(window_, VirtualInstrumentSetupDialogId::SlotClip(slot), clipped);
}

void SVVSTAUSetupDialog::ShowMasterClip(bool clipped) {
    if (!live_)
        return;
    model_.masterClipped = clipped;
    ShowClip(window_, VirtualInstrumentSetupDialogId::kMasterClip, clipped);
}

// A closed window still has its handle and its glue, so the hidden controls are kept up to date as
// well. The direct way to the host is taken only while no glue has been attached.
void SVVSTAUSetupDialog::SetMasterGainFromOutside(float gain) {
    if (!glue_) {
        if (VirtualInstrumentHost* host = GetVirtualInstrumentHost())
            host->SetMasterGain(gain);
        return;
    }
    model_.masterGain = gain;
    if (window_)
        ShowGain(window_, VirtualInstrumentSetupDialogId::kMasterSlider, VirtualInstrumentSetupDialogId::kMasterText,
                 gain);
    glue_->SetMasterGain(gain);
    // The mixer's fader follows only while the score plays through the instruments, the same
    // condition SliderMoved uses.
    if (glue_->Host() && glue_->Host()->IsPlaybackOn())
        SetMixerMasterFromGain(gain);
}

// Called on each timer tick. The timer keeps running while the window is hidden, but live_ is 0
// after Close, so those ticks do nothing. Only indicators whose flag differs from the model are
// repainted.
void SVVSTAUSetupDialog::FollowClips() {
    const VirtualInstrumentHost* host = glue_ ? glue_->Host() : nullptr;
    if (!live_ || !host)
        return;
    for (int16_t i = 0; i < kInstrumentSlotCount; ++i)
        if (host->IsSlotClipped(i) != (model_.slotClipped[i] != 0))
            ShowSlotClip(i, host->IsSlotClipped(i));
    if (host->IsMasterClipped() != (model_.masterClipped != 0))
        ShowMasterClip(host->IsMasterClipped());
}

// The none entry goes in first and so becomes item 1; the plug-in at position k of the list,
// counted from 0, becomes item k + 2. Slot effects and auxiliary effects offer the same list.
void SVVSTAUSetupDialog::FillPopups() {
    auto fill = [&](int id, const std::vector<std::string>& names) {
        ResetDlgListContent(window_, id);
        AddDlgListString(window_, id, icu::UnicodeString::fromUTF8(none_));
        for (const std::string& name : names)
            AddDlgListString(window_, id, icu::UnicodeString::fromUTF8(name));
    };
    for (int i = 0; i < kInstrumentSlotCount; ++i) {
        fill(VirtualInstrumentSetupDialogId::InstrumentPopup(i), InstrumentPluginNames());
        fill(VirtualInstrumentSetupDialogId::EffectPopup(i), EffectPluginNames());
    }
    for (int a = 0; a < kAuxSlotCount; ++a)
        fill(VirtualInstrumentSetupDialogId::AuxPopup(a), EffectPluginNames());
}

// An Edit button is offered only where the plug-in has an editor to show: a click would otherwise do nothing.
void SVVSTAUSetupDialog::UpdateEditButtons() {
    const VirtualInstrumentHost* host = glue_ ? glue_->Host() : nullptr;
    for (int16_t i = 0; i < kInstrumentSlotCount; ++i) {
        // An item from 2 up is a real plug-in, not the none entry or an empty selection. A soft
        // synth slot gets no button, whatever HasEditor would say of it.
        EnableWindow(GetDlgItem(window_, VirtualInstrumentSetupDialogId::InstrumentEdit(i)),
                     SelectedItem(window_, VirtualInstrumentSetupDialogId::InstrumentPopup(i)) >= 2 && host &&
                         !glue_->IsSoftSynth(i) && host->HasEditor(i, 0));
        EnableWindow(GetDlgItem(window_, VirtualInstrumentSetupDialogId::EffectEdit(i)),
                     SelectedItem(window_, VirtualInstrumentSetupDialogId::EffectPopup(i)) >= 2 && host &&
                         host->HasEditor(i, 1));
    }
    for (int16_t a = 0; a < kAuxSlotCount; ++a)
        EnableWindow(GetDlgItem(window_, VirtualInstrumentSetupDialogId::AuxEdit(a)),
                     SelectedItem(window_, VirtualInstrumentSetupDialogId::AuxPopup(a)) >= 2 && host &&
                         host->AuxHasEditor(a));
}

// Paints the model only and reads nothing from the host, apart from the edit buttons at the end.
// It expects a window and popups that are already filled.
void SVVSTAUSetupDialog::UpdateControls() {
    const VSTAUSetupModel& m = model_;
    ShowGain(window_, VirtualInstrumentSetupDialogId::kMasterSlider, VirtualInstrumentSetupDialogId::kMasterText,
             m.masterGain);
    if (live_)
        ShowClip(window_, VirtualInstrumentSetupDialogId::kMasterClip, m.masterClipped);
    for (int i = 0; i < kInstrumentSlotCount; ++i) {
        ShowGain(window_, VirtualInstrumentSetupDialogId::SlotSlider(i), VirtualInstrumentSetupDialogId::SlotText(i),
                 m.gain[i]);
        SelectByText(window_, VirtualInstrumentSetupDialogId::InstrumentPopup(i), m.instrumentName[i]);
        SelectByText(window_, VirtualInstrumentSetupDialogId::EffectPopup(i), m.effectName[i]);
        CheckDlgButton(window_, VirtualInstrumentSetupDialogId::SlotSwitch(i),
                       m.slotSwitch[i] ? BST_CHECKED : BST_UNCHECKED);
        if (live_)
            ShowClip(window_, VirtualInstrumentSetupDialogId::SlotClip(i), m.slotClipped[i]);
    }
    CheckDlgButton(window_, VirtualInstrumentSetupDialogId::kPlaybackSwitch,
                   m.playbackOn ? BST_CHECKED : BST_UNCHECKED);
    for (int a = 0; a < kAuxSlotCount; ++a) {
        SelectByText(window_, VirtualInstrumentSetupDialogId::AuxPopup(a), m.auxName[a]);
        CheckDlgButton(window_, VirtualInstrumentSetupDialogId::AuxSwitch(a),
                       m.auxSwitch[a] ? BST_CHECKED : BST_UNCHECKED);
    }
    // Comes last because the buttons depend on the popup selections made above.
    UpdateEditButtons();
}

void SVVSTAUSetupDialog::InitDialog(HWND dialog) {
    // Must be set before AttachGlueAndRefresh, which returns at once without a window.
    window_ = dialog;
    // One turn more than there are slots: the last one, where id equals the slot count, sets the
    // master slider. The range must be in place before the refresh below sets positions from 0 to
    // 100.
    for (int id = 0; id <= kInstrumentSlotCount; ++id)
        SendDlgItemMessageW(dialog,
                            id < kInstrumentSlotCount ? VirtualInstrumentSetupDialogId::SlotSlider(id)
                                                      : VirtualInstrumentSetupDialogId::kMasterSlider,
                            TBM_SETRANGE, TRUE, MAKELPARAM(0, kSliderPositions));
    // Stays empty when there are instruments, which blanks the notice; otherwise the notice says
    // that none was found.
    WCHAR text[512] = {};
    if (InstrumentPluginNames().empty())
        LoadStringResource(LibraryString::NoLv2InstrumentText, text, 512);
    SetDlgItemTextW(dialog, VirtualInstrumentSetupDialogId::kNoInstrumentText, text);
    AttachGlueAndRefresh();
    SetTimer(dialog, kClipTimer, kClipTimerMilliseconds, nullptr);
}

// Reads the choice back from the popup and passes it on both as item number and as text. With no
// selection or no glue nothing happens, and the model keeps its name.
void SVVSTAUSetupDialog::InstrumentChoiceChanged(int16_t i) {
    const int item = SelectedItem(window_, VirtualInstrumentSetupDialogId::InstrumentPopup(i));
    if (item < 1 || !glue_)
        return;
    const std::string name = ItemText(window_, VirtualInstrumentSetupDialogId::InstrumentPopup(i), item - 1);
    model_.instrumentName[i] = name;
    if (!glue_->ChooseInstrument(i, item, name)) {
        // A selection set from code raises no CBN_SELCHANGE, so the glue is told separately that
        // the slot is now to be empty. Popup, model and host then agree on none.
        SetDlgListSelection(window_, VirtualInstrumentSetupDialogId::InstrumentPopup(i), 0);
        model_.instrumentName[i] = none_;
        glue_->ChooseInstrument(i, 1, none_);
    }
    // Choosing the first instrument can turn playback on inside the glue, so the checkbox is read
    // again from the host.
    ShowPlaybackSwitch();
    UpdateEditButtons();
}

// Serves slot effects and auxiliary effects; aux decides which popup, model name and glue method
// are used, and i counts within that group. After a failure only the display is put back, since
// the glue has already unloaded the effect.
void SVVSTAUSetupDialog::EffectChoiceChanged(int16_t i, bool aux) {
    const int id = aux ? VirtualInstrumentSetupDialogId::AuxPopup(i) : VirtualInstrumentSetupDialogId::EffectPopup(i);
    const int item = SelectedItem(window_, id);
    if (item < 1 || !glue_)
        return;
    const std::string name = ItemText(window_, id, item - 1);
    std::string& shown = aux ? model_.auxName[i] : model_.effectName[i];
    shown = name;
    if (!(aux ? glue_->ChooseAux(i, item, name) : glue_->ChooseEffect(i, item, name))) {
        SetDlgListSelection(window_, id, 0);
        shown = none_;
    }
    UpdateEditButtons();
}

// The switch is one edit step of the score: undo plays it through the other system again.
void SVVSTAUSetupDialog::PlaybackSwitchClicked() {
    const bool on = IsDlgButtonChecked(window_, VirtualInstrumentSetupDialogId::kPlaybackSwitch) == BST_CHECKED;
    VirtualInstrumentHost* host = glue_ ? glue_->Host() : nullptr;
    // Acts only on a real difference, so no edit arises when the host already is in the wanted
    // state.
    if (host && on != host->IsPlaybackOn()) {
        SetPlaybackSystem(on, true);
        // The saved flag is what the host reports after the switch, not what the checkbox asked
        // for.
        SavePlaybackFlag(host->IsPlaybackOn(), true);
    }
    // Also runs when nothing was switched: without a host the user's tick is taken back, because
    // the box shows the host's state.
    ShowPlaybackSwitch();
}

void SVVSTAUSetupDialog::ShowPlaybackSwitch() {
    const VirtualInstrumentHost* host = glue_ ? glue_->Host() : nullptr;
    model_.playbackOn = host && host->IsPlaybackOn();
    CheckDlgButton(window_, VirtualInstrumentSetupDialogId::kPlaybackSwitch,
                   model_.playbackOn ? BST_CHECKED : BST_UNCHECKED);
}

void SVVSTAUSetupDialog::SliderMoved(HWND slider, int code) {
    // Only thumb tracking and its end change the gain.
    if ((code != SB_THUMBTRACK && code != SB_ENDSCROLL) || !glue_)
        return;
    const int id = GetDlgCtrlID(slider);
    // The position is asked of the slider itself, since the scroll message carries one only for
    // thumb codes and not for the end of a move.
    const auto position = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
    const float gain = GainForPosition(position);
    if (id == VirtualInstrumentSetupDialogId::kMasterSlider) {
        // Only the text is set, not the slider as ShowGain would do, because the slider is where
        // the user is dragging.
        SetDlgItemInt(window_, VirtualInstrumentSetupDialogId::kMasterText, static_cast<UINT>(gain * 100), FALSE);
        model_.masterGain = gain;
        glue_->SetMasterGain(gain);
        if (glue_->Host() && glue_->Host()->IsPlaybackOn())
            SetMixerMasterFromGain(gain);
        return;
    }
    for (int16_t i = 0; i < kInstrumentSlotCount; ++i)
        if (id == VirtualInstrumentSetupDialogId::SlotSlider(i)) {
            SetDlgItemInt(window_, VirtualInstrumentSetupDialogId::SlotText(i), static_cast<UINT>(gain * 100), FALSE);
            model_.gain[i] = gain;
            glue_->SetSlotGain(i, gain);
        }
}

// Answers true when the command was handled. Slot control ids step by 8 and auxiliary ids by 3: id
// 20 is the instrument edit button of slot 2 (4 + 8 * 2), and id 71 the edit button of auxiliary 1
// (68 + 3 * 1).
bool SVVSTAUSetupDialog::Command(int id, int code) {
    // Without a glue no click reaches a host.
    VirtualInstrumentHost* host = glue_ ? glue_->Host() : nullptr;
    for (int16_t i = 0; i < kInstrumentSlotCount; ++i) {
        if (id == VirtualInstrumentSetupDialogId::InstrumentPopup(i) && code == CBN_SELCHANGE)
            InstrumentChoiceChanged(i);
        else if (id == VirtualInstrumentSetupDialogId::EffectPopup(i) && code == CBN_SELCHANGE)
            EffectChoiceChanged(i, false);
        else if (id == VirtualInstrumentSetupDialogId::InstrumentEdit(i) && glue_)
            glue_->EditInstrument(i);
        else if (id == VirtualInstrumentSetupDialogId::EffectEdit(i) && glue_)
            glue_->EditEffect(i);
        else if (id == VirtualInstrumentSetupDialogId::SlotSwitch(i) && glue_)
            glue_->SetSlotSwitch(i, IsDlgButtonChecked(window_, id) == BST_CHECKED);
        else if (id == VirtualInstrumentSetupDialogId::SlotClip(i)) {
            // A click on the indicator acknowledges the clip. Host flag and model are cleared
            // together, so FollowClips sees no difference until the host clips again.
            if (host)
                host->ResetSlotClip(i);
            model_.slotClipped[i] = 0;
            ShowClip(window_, id, false);
        } else
            continue;
        // Reached only when one of the branches took the command; all else goes through continue
        // to the next slot. A popup notification other than CBN_SELCHANGE matches nothing and ends
        // in false.
        return true;
    }
    for (int16_t a = 0; a < kAuxSlotCount; ++a) {
        if (id == VirtualInstrumentSetupDialogId::AuxPopup(a) && code == CBN_SELCHANGE)
            EffectChoiceChanged(a, true);
        else if (id == VirtualInstrumentSetupDialogId::AuxEdit(a) && glue_)
            glue_->EditAux(a);
        else if (id == VirtualInstrumentSetupDialogId::AuxSwitch(a) && glue_)
            glue_->SetAuxSwitch(a, IsDlgButtonChecked(window_, id) == BST_CHECKED);
        else
            continue;
        return true;
    }
    if (id == VirtualInstrumentSetupDialogId::kPlaybackSwitch) {
        PlaybackSwitchClicked();
        return true;
    }
    if (id == VirtualInstrumentSetupDialogId::kMasterClip) {
        if (host)
            host->ResetMasterClip();
        model_.masterClipped = 0;
        ShowClip(window_, id, false);
        return true;
    }
    return false;
}

// OK and Cancel alike: the changes were applied as they were made; the document takes the set-up now.
void SVVSTAUSetupDialog::Close() {
    // Stops the clip indicators first; AttachGlueAndRefresh sets the flag again when the window is
    // next shown.
    live_ = 0;
    if (VirtualInstrumentHost* host = glue_ ? glue_->Host() : nullptr)
        CaptureSetup(*host);
    ShowWindow(window_, SW_HIDE);
}

// The user data is the dialog object passed by Create. Messages that come without it are left to
// the default handling.
int SVVSTAUSetupDialog::Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* self = static_cast<SVVSTAUSetupDialog*>(userData);
    if (!self)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        self->InitDialog(dialog);
        return 1;
    case WM_TIMER:
        if (wParam == kClipTimer)
            self->FollowClips();
        return 1;
    // The window may also go down without Destroy, for instance along with its owner. Clearing the
    // handle here keeps Destroy from destroying it a second time and lets Create make a new one.
    case WM_DESTROY:
        KillTimer(dialog, kClipTimer);
        self->window_ = nullptr;
        self->live_ = 0;
        return 0;
    case WM_HSCROLL:
        // For a slider lParam holds the control's handle and the low word of wParam the scroll
        // code.
        self->SliderMoved(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            self->Close();
            return 1;
        }
        return self->Command(LOWORD(wParam), HIWORD(wParam)) ? 1 : 0;
    default:
        return 0;
    }
}

// Makes the object only; the window itself comes with Create.
SVVSTAUSetupDialog& GetSetupDialog() {
    if (!theSetupDialog)
        theSetupDialog = std::make_unique<SVVSTAUSetupDialog>();
    return *theSetupDialog;
}

// A closed window still exists but is invisible, so both are tested; a hidden window is not
// brought up again.
bool RefreshIfOpen() {
    SVVSTAUSetupDialog& dialog = GetSetupDialog();
    if (!dialog.Window() || !IsWindowVisible(dialog.Window()))
        return false;
    // The window follows the current document: the host takes its set-up, the one it leaves keeps its own.
    if (GetCurrentDocumentNumber() <= 0) {
        ShowWindow(dialog.Window(), SW_HIDE);
        return false;
    }
    // Must come before the refresh, which reads names, gains and switches from the host: the other
    // way round the window would show the set-up of the document just left.
    HostForCurrentDocument();
    dialog.SetPendingGlue(std::make_unique<VSTGUIHandlers>());
    dialog.AttachGlueAndRefresh();
    return true;
}

// Looks at the pointer directly instead of calling GetSetupDialog, so asking does not create the
// dialog object.
bool IsSetupDialogVisible() {
    return theSetupDialog && theSetupDialog->Window() && IsWindowVisible(theSetupDialog->Window());
}

// The destructor takes the window down through Destroy. A later GetSetupDialog starts over with a
// new object.
void DestroySetupDialog() {
    theSetupDialog.reset();
}

void SetMixerMasterFromGain(float gain) {
    Notify<MixerServices>().SetMasterGain(gain);
}

bool ShowVirtualInstrumentSetupDialog(HWND owner) {
    if (GetCurrentDocumentNumber() <= 0)
        return false;
    SVVSTAUSetupDialog& dialog = GetSetupDialog();
    // The host follows the current document: its stored set-up is loaded when it is not the one the host holds.
    HostForCurrentDocument();
    // The glue has to be pending before Create, because InitDialog attaches it while the window is
    // being made. An existing window takes it through the explicit refresh below.
    dialog.SetPendingGlue(std::make_unique<VSTGUIHandlers>());
    if (!dialog.Window()) {
        if (!dialog.Create(owner))
            return false;
    } else {
        dialog.AttachGlueAndRefresh();
    }
    ShowWindow(dialog.Window(), SW_SHOW);
    return true;
}
