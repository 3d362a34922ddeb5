#pragma once
// The Score Manager: one controller per process that owns the modeless Score Manager window (a File Info page and
// an Instruments page) and its two page controllers, hears when the document changes and decides when the window
// is shown and its pages reloaded. Other subsystems reach it only through the free functions below.

#include "Mensor/Play/PlaybackState.h"
#include "Scv/PlaybackModel/PlaySpecHandlerListener.h"
#include "Scv/ScoreManager/MVCFrame.h"
#include "Scv/ScoreManager/ScoreManagerInstruments.h"
#include "Scv/Views/ScoreViews.h"

#include "Platform/Win32/WinTypes.h"

#include <deque>
#include <memory>
#include <string>

class ScoreManagerController;
class ScoreManagerFileInfoController;

// What the File Info page shows: the seven file-information texts, the score's name among the linked parts, and
// the codes, dates and programs of the score file header's created and saved blocks.
struct ScoreFileInfo {
    // In the order title, subtitle, composer, arranger, lyricist, copyright, description.
    static constexpr int kTexts = 7;
    std::u16string texts[kTexts];
    std::u16string scoreName;
    std::string createdCode, createdDate, createdWith;
    std::string savedCode, savedDate, savedWith;
};

// The File Info page as its controller sees it.
class ScoreManagerFileInfoView : public MVCViewBase<ScoreManagerFileInfoView, ScoreManagerFileInfoController> {
public:
    static constexpr int kTexts = ScoreFileInfo::kTexts;
    virtual void Display(const ScoreFileInfo& info) = 0;
    // The texts, the score name and the two codes (not the dates and programs).
    virtual void ReadInto(ScoreFileInfo& info) = 0;
    virtual void UpdateEnabling() {}
    void LoadFromDocument();
};

class ScoreManagerFileInfoController
    : public MVCControllerBase<ScoreManagerFileInfoController, ScoreManagerFileInfoView, false> {
public:
    void LoadView() {
        if (view)
            view->LoadFromDocument();
    }
    // The page's texts, score name and codes stored in the document as one edit; nothing when none differs.
    void Apply();
};

// The Score Manager window as its controller sees it.
class ScoreManagerView : public MVCViewBase<ScoreManagerView, ScoreManagerController> {
public:
    virtual ScoreManagerFileInfoView* GetFileInfoView() = 0;
    virtual ScoreManagerInstrumentsView* GetInstrumentsView() = 0;
    virtual bool Create() = 0;
    void ToggleVisible() { Show(!IsVisible()); }
    virtual void Show(bool show) = 0;
    // The window opened by the user's command takes the keyboard, so that its keys (Escape) reach it.
    virtual void TakeKeyboard() {}
    virtual bool IsVisible() = 0;
    virtual void SetActivePage(int index) = 0;
    virtual int GetActivePage() = 0;
    virtual void SaveSettings() = 0;
};

class ScoreManagerController : public MVCControllerBase<ScoreManagerController, ScoreManagerView, true>,
                               public ScoreManagerListener,
                               public SV_PlaySpecHandlerListener {
public:
    ScoreManagerController();
    ~ScoreManagerController() override;

    void AttachView(ScoreManagerView* window);
    void Show(bool show);
    void Toggle();
    void Refresh();
    void OnDocumentChanged(int mode, bool keep);
    void OnDocumentChanged() override { OnDocumentChanged(0, true); }
    void ShowInstrumentsPage() override;
    bool ChangeInstrument(int32_t instrument, const std::deque<int16_t>& staves) override;
    void AssignStaffDefaultSound(int16_t staffOrStyle, bool isStyle) override;
    void RevealInstrument(int staff);
    // The instrument table, while the window is open, makes the staff's row its current row; nothing is shown.
    void SelectInstrument(int staff);
    // While the score plays the pages are read-only.
    void SetPlaybackActive(bool active);
    // After a library file was loaded or data imported: the page hears of it while the window shows.
    void NotifyLibraryChanged();

    // The Score Manager's answers to the playback model's changes: "refresh" ones bring the table up to date, a
    // slot's controller, mute, solo or record target touches only a shown window's rows, and what only the mixer
    // follows (the summaries of mute and solo, the document's volume and controller 91) changes nothing here.
    void OnSlotChannelChanged(int slot, int entry);
    void OnSlotPatchChanged(int slot, int entry);
    void OnSlotControllerChanged(int slot, int entry, int controller);
    void OnSlotMuteChanged(int slot, int entry);
    void OnSlotSoloChanged(int slot, int entry);
    void OnSlotRecordTargetChanged(int slot, int entry);
    void OnSlotRecordChannelChanged(int slot, int entry);
    void OnSlotInstrumentChanged(int slot, int entry);
    void OnSlotEntryValueChanged(int slot, int entry);
    // The record mode changed to or from recording every staff: the mode's columns follow even while hidden.
    void OnTranscriptionModeChanged();
    void OnMuteSummaryChanged() {}
    void OnSoloSummaryChanged() {}
    void OnGlobalVolumeChanged() {}
    void OnGlobalControl91Changed() {}
    void OnSlotPercussionMapChanged(int slot, int entry);

    // The playback model's notices, each answered as above.
    void OnRouteAssigned(int slot, int entry) override { OnSlotChannelChanged(slot, entry); }
    void OnPatchChanged(int slot, int entry) override { OnSlotPatchChanged(slot, entry); }
    void OnControllerChanged(int slot, int entry, int controller) override {
        OnSlotControllerChanged(slot, entry, controller);
    }
    void OnPlaysChanged(int slot, int entry) override { OnSlotMuteChanged(slot, entry); }
    void OnSoloChanged(int slot, int entry) override { OnSlotSoloChanged(slot, entry); }
    void OnRecordStateChanged(int slot, int entry) override { OnSlotRecordTargetChanged(slot, entry); }
    void OnRecordChannelChanged(int slot, int entry) override { OnSlotRecordChannelChanged(slot, entry); }
    void OnRouteChanged(int slot, int entry) override { OnSlotInstrumentChanged(slot, entry); }
    void OnLevelChanged(int slot, int entry) override { OnSlotEntryValueChanged(slot, entry); }
    void OnAllRecordStatesChanged() override { OnTranscriptionModeChanged(); }
    void OnAllPlaysChanged() override { OnMuteSummaryChanged(); }
    void OnAllSoloChanged() override { OnSoloSummaryChanged(); }
    // A pan moved in the mixer shows in the slot's rows as a controller change does.
    void OnPanChanged(int slot, int entry) override { OnSlotControllerChanged(slot, entry, kPanController); }
    void OnMasterVolumeChanged() override { OnGlobalVolumeChanged(); }
    void OnMasterReverbChanged() override { OnGlobalControl91Changed(); }
    void OnChannelsChanged() override { OnPlaybackChanged(); }
    void OnPatchesChanged() override { OnPlaybackChanged(); }
    void OnPercussionMapsChanged() override { OnPlaybackChanged(); }
    void OnPercussionMapChanged(int slot, int entry) override { OnSlotPercussionMapChanged(slot, entry); }

    ScoreManagerFileInfoController& FileInfo() { return *fileInfo_; }
    ScoreManagerInstrumentsController& Instruments() { return *instruments_; }
    bool IsShownFlagSet() const { return shown; }
    bool IsPlaybackActive() const { return playbackActive; }
    // The instruments view while a document is open and the window visible, else null.
    ScoreManagerInstrumentsView* ShownInstrumentsView();

    bool shown = false;
    bool playbackActive = false;

private:
    // Reloads both pages when a document is open and the window visible.
    void ReloadPages();
    void OnPlaybackChanged();

    std::unique_ptr<ScoreManagerFileInfoController> fileInfo_;
    std::unique_ptr<ScoreManagerInstrumentsController> instruments_;
};

// The controller, made with its hidden window on the first call (start-up); null once destroyed.
ScoreManagerController* GetScoreManagerController();
void DestroyScoreManagerController();
// The toggle of the Window menu's command; with instrumentsPage the Instruments page comes forward.
void ToggleScoreManager(bool instrumentsPage);
bool IsScoreManagerShown();
bool SetScoreManagerShown(bool shown);
// Whether the window was visible; shows or hides it.
bool ShowScoreManager(bool show, bool instrumentsPage);
void ShowScoreManagerInstrumentsPage();
bool IsScoreManagerVisible();
void ScoreManagerDocumentChanged(int mode, bool keep);
void RefreshScoreManager();
// The instruments table shown again, while a document is open and the window visible (the virtual-instrument set-up).
void RefreshScoreManagerTable();
// The play state the table shows taken again after the playback system was switched on or off.
void ResetScoreManagerPlayState();
// The Score Manager shown again after a slot's plug-in changed the routes' names, while a document is current.
void RefreshScoreManagerTree();
// Every staff's playback sound taken again from the instrument database, after the user's yes, as one edit.
void AskAndReassignPlaybackSounds(HWND owner);
// The document window's command's name of the same.
inline void ReapplyAllSounds(HWND owner) {
    AskAndReassignPlaybackSounds(owner);
}
// The Score Manager's mode-dependent columns follow the instrument list window's.
void ApplyScoreManagerColumnMode();
// The routes of the score's staves and staff styles given their instruments' sounds where they have none (with
// useSoundmaps from the default soundmap).
void RebuildScoreManagerPlaybackSlots(int useSoundmaps);
// A staff's (or, with isStyle, a staff style's) play record bound on a new route to its instrument's default sound;
// nothing without a Score Manager or for an instrument the database does not hold.
void AssignStaffDefaultSound(int staffOrStyle, bool isStyle);
// The current part's staff groups made again from its instruments, as one edit.
void AutoGroupScoreManagerInstruments();
// The staves take the instrument (the staff tool's change of instrument).
bool ScoreManagerChangeInstrument(int instrument, const std::deque<int16_t>& staves);
// The change of instrument for a selected range of measures: the program carries it out as a change of the whole
// staves, so this form changes nothing and answers true.
bool ScoreManagerChangeInstrumentAt(int instrument, int firstMeasure, int lastMeasure);
// Playback start and stop: the Score Manager's pages are read-only while the score plays. Nothing without a
// controller.
void SetScoreManagerPlaybackActive(bool active);
bool IsScoreManagerRedrawPending();
bool IsScoreManagerRebuildPending();

// Holds the Score Manager's updates while an edit runs; the outermost one rebuilds once at its end.
class ScoreManagerUpdateSuspender {
public:
    explicit ScoreManagerUpdateSuspender(bool refreshAtEnd = true);
    ~ScoreManagerUpdateSuspender();
    ScoreManagerUpdateSuspender(const ScoreManagerUpdateSuspender&) = delete;
    ScoreManagerUpdateSuspender& operator=(const ScoreManagerUpdateSuspender&) = delete;

private:
    bool saved_;
    bool refreshAtEnd_;
};
