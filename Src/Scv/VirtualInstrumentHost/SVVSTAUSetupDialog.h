#pragma once
// The virtual-instrument set-up of the current document: per slot an instrument choice with its edit button,
// an effect choice with its edit button, a switch, a gain slider with its percentage and a clip indicator; three
// auxiliary effects with a choice, edit button and switch; the master gain. A modeless window: changes go to the
// host through the glue as they are made; the document takes the set-up when the window closes, when the score
// is saved and when the host leaves the score for another.
#include "Platform/Win32/WinTypes.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentCommon.h"

#include <memory>
#include <string>

class VirtualInstrumentHost;

namespace VirtualInstrumentSetupDialogId {
inline constexpr int kTemplate = 60021;
inline constexpr int InstrumentPopup(int i) {
    return 3 + 8 * i;
}
inline constexpr int InstrumentEdit(int i) {
    return 4 + 8 * i;
}
inline constexpr int EffectPopup(int i) {
    return 5 + 8 * i;
}
inline constexpr int EffectEdit(int i) {
    return 6 + 8 * i;
}
inline constexpr int SlotSwitch(int i) {
    return 7 + 8 * i;
}
inline constexpr int SlotSlider(int i) {
    return 8 + 8 * i;
}
inline constexpr int SlotText(int i) {
    return 9 + 8 * i;
}
inline constexpr int SlotClip(int i) {
    return 10 + 8 * i;
}
inline constexpr int AuxPopup(int a) {
    return 67 + 3 * a;
}
inline constexpr int AuxEdit(int a) {
    return 68 + 3 * a;
}
inline constexpr int AuxSwitch(int a) {
    return 69 + 3 * a;
}
inline constexpr int kMasterSlider = 76;
inline constexpr int kMasterText = 77;
inline constexpr int kMasterClip = 78;
inline constexpr int kNoInstrumentText = 79;
// The score plays through the virtual instruments (checked) or the MIDI ports.
inline constexpr int kPlaybackSwitch = 80;
} // namespace VirtualInstrumentSetupDialogId

// Between the dialog and the host: the choices and edits of the dialog as host operations.
class VSTAUSetupGlue {
public:
    explicit VSTAUSetupGlue(VirtualInstrumentHost* host) : host_(host) {}
    virtual ~VSTAUSetupGlue() { host_ = nullptr; }
    // Item 1 is the none entry. The first instrument of an empty set-up switches playback through the virtual
    // instruments on: it was chosen to be heard.
    virtual bool ChooseInstrument(int16_t slot, int item, const std::string& name);
    virtual bool ChooseEffect(int16_t slot, int item, const std::string& name);
    virtual bool ChooseAux(int16_t aux, int item, const std::string& name);
    virtual void EditInstrument(int16_t slot);
    virtual void EditEffect(int16_t slot);
    virtual void EditAux(int16_t aux);
    virtual void SetSlotGain(int16_t slot, float gain);
    virtual void SetMasterGain(float gain);
    virtual void SetSlotSwitch(int16_t slot, bool on);
    virtual void SetAuxSwitch(int16_t aux, bool on);
    virtual bool IsSoftSynth(int16_t slot) const;
    VirtualInstrumentHost* Host() const { return host_; }
    // The slot emptied, and its routes with it while the score plays through the slots.
    void UnloadInstrumentAndRoutes(int16_t slot);

protected:
    VirtualInstrumentHost* host_;
};

// What the dialog shows.
struct VSTAUSetupModel {
    uint8_t playbackOn = 0;
    float gain[kInstrumentSlotCount] = {};
    uint8_t slotSwitch[kInstrumentSlotCount] = {};
    float masterGain = 1.0f;
    std::string instrumentName[kInstrumentSlotCount], effectName[kInstrumentSlotCount], auxName[kAuxSlotCount];
    uint8_t auxSwitch[kAuxSlotCount] = {}, slotClipped[kInstrumentSlotCount] = {}, masterClipped = 0;
};
void FillModel(VSTAUSetupModel& model, VirtualInstrumentHost* host, const std::string& none);

// The one set-up window, made on first use and destroyed at exit.
class SVVSTAUSetupDialog {
public:
    ~SVVSTAUSetupDialog();
    // Makes the modeless window from its template; false when it cannot be made.
    bool Create(HWND parent);
    HWND Window() const { return window_; }
    // The glue the window attaches when it is made or refreshed.
    void SetPendingGlue(std::unique_ptr<VSTAUSetupGlue> glue) { pending_ = std::move(glue); }
    // With a window: the pending glue attached and, with a glue, the choices, model and controls filled again.
    void AttachGlueAndRefresh();
    // The indicators, while the window is open with a glue.
    void ShowSlotClip(int16_t slot, bool clipped);
    void ShowMasterClip(bool clipped);
    // A master gain set elsewhere (the mixer): shown and applied as the master slider applies it; without a glue
    // straight to the host.
    void SetMasterGainFromOutside(float gain);
    void Destroy();

private:
    static int Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
    void InitDialog(HWND dialog);
    bool Command(int id, int code);
    void SliderMoved(HWND slider, int code);
    void Close();
    void FillPopups();
    void UpdateControls();
    void UpdateEditButtons();
    void InstrumentChoiceChanged(int16_t slot);
    void EffectChoiceChanged(int16_t slot, bool aux);
    void PlaybackSwitchClicked();
    void ShowPlaybackSwitch();
    // The host's clip flags, read as they change while the music plays.
    void FollowClips();

    HWND window_ = nullptr;
    std::unique_ptr<VSTAUSetupGlue> glue_, pending_;
    uint8_t live_ = 0;
    VSTAUSetupModel model_;
    std::string none_;
};

SVVSTAUSetupDialog& GetSetupDialog();
// The open window follows the current document; true when it is open.
bool RefreshIfOpen();
bool IsSetupDialogVisible();
void DestroySetupDialog();
// The mixer's master fader shows the gain.
void SetMixerMasterFromGain(float gain);

// MIDI > Virtual Instrument Set-up: makes the host on first use, loads the current document's set-up into it and
// shows the window.
bool ShowVirtualInstrumentSetupDialog(HWND owner);
