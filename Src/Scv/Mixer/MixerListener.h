#pragma once
// The listeners of the instrument playback model that show it in the mixer: the Mixer owns the mixer window and
// turns each notice into values of its skinned controls; the MCM does the same for the mixer control bars of the
// document windows, which have no window of their own in this program.

#include "Platform/Mfc/WinUser.h"
#include "Scv/PlaybackModel/PlaySpecHandlerListener.h"

#include <memory>

class MixerDlg;

class Mixer : public SV_PlaySpecHandlerListener {
public:
    Mixer();
    ~Mixer() override;

    bool CreateWindow();
    // The window destroyed and deleted, the strips' scroll hook with it; nothing without a window.
    void CloseWindow();
    MixerDlg* Window() const { return window_.get(); }
    // Lays the window out for the document window (shown again when it was shown); 0.
    int ReattachToFrame(HWND frame, int arg);
    HWND GetAttachedFrame() const;
    void SetAttachedFrame(HWND frame);
    void SetPlaying(bool on);
    bool IsPlaying() const { return playing_; }
    HWND GetWindowHandle() const;
    void SetMasterVolumeControls(int value);
    // A change of the model: 1 the whole window again, 2 a slot, 3 its sound, 4 its volume, 6 its pan, 12 its
    // plays, 14 its solo, 16-19 its arm state, 21 the master volume, 22 the master reverb.
    void OnModelChange(int change, int slot, int entry);
    // The playback model's rebuild: the window follows the model's own notices, so nothing is done here.
    void OnPlaybackModelRebuilt(int) {}

    void OnRouteAssigned(int slot, int entry) override;
    void OnPatchChanged(int slot, int entry) override;
    void OnControllerChanged(int slot, int entry, int controller) override;
    void OnPlaysChanged(int slot, int entry) override;
    void OnSoloChanged(int slot, int entry) override;
    void OnRecordStateChanged(int slot, int entry) override;
    void OnRouteChanged(int slot, int entry) override;
    void OnAllRecordStatesChanged() override;
    void OnAllPlaysChanged() override;
    void OnAllSoloChanged() override;
    void OnPanChanged(int slot, int entry) override;
    void OnMasterVolumeChanged() override;
    void OnMasterReverbChanged() override;

private:
    void RefreshSlot(int slot);
    void SendVolume(int slot);
    void SendPan(int slot);
    std::unique_ptr<MixerDlg> window_;
    bool playing_ = false;
};

// The one Mixer, from the first time the mixer is shown until exit (null before).
Mixer* GetMixer();
bool CreateMixer();
// Shows or hides the mixer window (the mixer toggle command); false when it cannot be made.
bool ShowMixer(bool show);
bool IsMixerShown();
// The shown state the mixer command remembers (set when the window is shown, cleared when it is hidden).
bool IsMixerWindowShown();
// The Mixer and its window gone (the window closed first); always true.
bool DestroyMixer();
// The staves of the current document the mixer has strips for: the slots of its special list but its placeholder;
// 0 without a document.
uint16_t GetMixerStaffCount();
// The window sized for the score's staves (at most its strips beside the master strip).
void FitMixerToScore();
// The strips' level meters set from the playback levels of their staves, when the window exists.
void RefreshMixerLevelMeters();
// Gives the focus to the main window; with flag the master volume is read again, else the mixer window hears a
// button-up at the pointer (a drag ends).
void ReleaseMixerCapture(bool flag);
void InvalidateMixer();
// The program became the active application or stopped being it.
void MixerActivateApp(bool activated);
// The master fader reads the model's master volume again; guarded against re-entry.
void SyncMasterVolume();
// The mixer window's live meters, while a performance plays; and at rest when it has ended.
void RefreshMixerMeters();
void ResetMixerMeters();

// The control bars' listener: created at start-up (false and alert 8322 when their fonts cannot be made).
bool CreateMixerControlListener();
void DestroyMixerControlListener();
bool IsMixerControlListenerActive();
void RefreshActiveControlBar();
// The mixer's model at start-up and exit: the bars' listener, the fonts and the model's refresh of the mixer.
bool CreateMixerModel();
void DestroyMixerModel();
