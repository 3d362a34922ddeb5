#include "Scv/Mixer/MixerListener.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Mixer/MasterVolumeLink.h"
#include "Scv/Mixer/MixerDlg.h"
#include "Scv/Mixer/MixerText.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"

#include <algorithm>
#include <cmath>

namespace {

std::unique_ptr<Mixer> theMixer;
bool mixerShown = false;
// Whether the mixer window has had its first place (later the user's place is kept).
bool mixerPlaced = false;
// The room kept between the mixer and the edges of the score window and of the screen.
constexpr int kMixerMargin = 24;

// The mixer's first place: at the lower right of the score window, away from the menus, the toolbars and the
// playback controls above it, and inside the screen.
void PlaceMixer(HWND mixer, HWND frame) {
    RECT own{}, area{};
    ::GetWindowRect(mixer, &own);
    if (!frame || !::GetWindowRect(frame, &area))
        return;
    const int width = own.right - own.left, height = own.bottom - own.top;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int x = std::min<int>(area.right, screenWidth) - width - kMixerMargin;
    int y = std::min<int>(area.bottom, screenHeight) - height - kMixerMargin;
    x = std::clamp(x, 0, std::max(0, screenWidth - width));
    y = std::clamp(y, 0, std::max(0, screenHeight - height));
    ::SetWindowPos(mixer, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    mixerPlaced = true;
}

// The window of the bars' listener: the control bars are drawn by the document windows, so it is never made.
class MCMDlg {};

// The bars' listener: the control bars have no window in this program, so what it sends reaches no control.
class MCM : public SV_PlaySpecHandlerListener {
public:
    MCMDlg* Window() const { return window_.get(); }

    void OnRouteAssigned(int slot, int entry) override { Send(MixerKind::kStripRefresh, slot, entry); }
    void OnPatchChanged(int slot, int entry) override { Send(MixerKind::kSoundName, slot, entry); }
    void OnControllerChanged(int slot, int entry, int controller) override {
        if (entry != -1)
            return;
        InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
        if (controller == 7)
            for (int kind : {MixerKind::kVolume, 14, 15})
                NotifyControls(true, kind, slot, model.GetSlotVolume(slot), model.IsSlotVolumeOn(slot));
        else if (controller == 10)
            NotifyControls(true, MixerKind::kPan, slot, model.GetSlotPan(slot), model.IsSlotPanOn(slot));
    }
    void OnPlaysChanged(int slot, int entry) override {
        if (entry == -1)
            NotifyControls(true, MixerKind::kPlays, slot, GetInstrumentPlaybackModel().GetSlotPlays(slot), -1);
    }
    void OnSoloChanged(int slot, int entry) override {
        if (entry == -1)
            NotifyControls(true, MixerKind::kSolo, slot, GetInstrumentPlaybackModel().GetSlotSolo(slot), -1);
    }
    void OnRecordStateChanged(int slot, int entry) override {
        if (entry != -1)
            return;
        InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
        if (slot == -1)
            NotifyControls(true, MixerKind::kMasterStaffPlayback, -1, model.IsRecordTargetSwitched(), -1);
        else
            NotifyControls(true, MixerKind::kStaffPlayback, slot, model.SlotArmIcon(slot), -1);
    }
    void OnRouteChanged(int slot, int entry) override {
        OnControllerChanged(slot, entry, 7);
        OnControllerChanged(slot, entry, 10);
        OnPatchChanged(slot, entry);
    }
    void OnAllRecordStatesChanged() override { RefreshActiveControlBar(); }

private:
    static void Send(int kind, int slot, int entry) {
        if (entry == -1)
            NotifyControls(true, kind, slot, -1, -1);
    }
    std::unique_ptr<MCMDlg> window_;
};

std::unique_ptr<MCM> theBars;

void ResetMixerListeners() {
    theMixer.reset();
    theBars.reset();
    mixerShown = false;
    mixerPlaced = false;
}
const GlobalReset mixerListenersReset(ResetMixerListeners);

// The fader value of an audio track's volume in hundredths of a decibel.
int FaderOfCentibels(int value) {
    if (value == ModelValue::kNone || value == ModelValue::kDiffering)
        return value;
    return CentibelsToVolume(value);
}

void MixerScrollHook(int kind) {
    Mixer* mixer = GetMixer();
    MixerDlg* window = mixer ? mixer->Window() : nullptr;
    if (!window)
        return;
    window->FillStrips(window->GetFirstTrack() + (kind == MixerKind::kScrollLeft ? -1 : 1));
    InvalidateRect(window->m_hWnd, nullptr, FALSE);
}

void RefreshMixerWindow() {
    if (theMixer)
        theMixer->OnModelChange(1, -1, -1);
    RefreshActiveControlBar();
}

} // namespace

Mixer::Mixer() {
    SetPlaybackListener(PlaybackListener::Mixer, this);
}

void Mixer::CloseWindow() {
    if (!window_)
        return;
    SetMixerScrollHook(nullptr);
    if (window_->m_hWnd)
        window_->DestroyWindow();
    window_.reset();
    FreeSkinnedControlGdiObjects();
}

Mixer::~Mixer() {
    if (GetPlaybackListener(PlaybackListener::Mixer) == this)
        SetPlaybackListener(PlaybackListener::Mixer, nullptr);
    CloseWindow();
    SetMixerScrollHook(nullptr);
}

bool Mixer::CreateWindow() {
    CloseWindow();
    auto window = std::make_unique<MixerDlg>();
    if (!window->Create()) {
        if (window->m_hWnd)
            window->DestroyWindow();
        return false;
    }
    window_ = std::move(window);
    SetMixerScrollHook(MixerScrollHook);
    return true;
}

int Mixer::ReattachToFrame(HWND frame, int) {
    if (!window_)
        return 0;
    const bool visible = ::IsWindowVisible(window_->m_hWnd);
    const int result = window_->LayOutForFrame(frame);
    if (!visible)
        return result;
    SyncMasterVolume();
    return 0;
}

HWND Mixer::GetAttachedFrame() const {
    return window_ ? window_->AttachedFrame() : nullptr;
}

void Mixer::SetAttachedFrame(HWND frame) {
    if (window_)
        window_->SetAttachedFrame(frame);
}

void Mixer::SetPlaying(bool on) {
    playing_ = on;
    SetMixerPlaybackRunning(on);
    if (!on && window_)
        window_->RefreshMeters(0);
}

HWND Mixer::GetWindowHandle() const {
    return window_ ? window_->m_hWnd : nullptr;
}

void Mixer::SetMasterVolumeControls(int value) {
    if (window_)
        window_->SetMasterVolumeControls(value);
}

void Mixer::RefreshSlot(int slot) {
    if (!window_)
        return;
    for (int i = 0; i < kMaxMixerStrips; ++i) {
        const TrackView& strip = window_->Strip(i);
        if (strip.track == slot && slot >= 0)
            const_cast<TrackView&>(strip).AttachTrack(slot, -1, strip.volumeMode);
    }
}

void Mixer::SendVolume(int slot) {
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    int value = model.GetSlotVolume(slot);
    if (model.IsAudioTrack(slot))
        value = FaderOfCentibels(value);
    const int on = model.IsSlotVolumeOn(slot);
    NotifyControls(false, MixerKind::kVolume, slot, value, on);
    NotifyControls(false, MixerKind::kVolumeEnabled, slot, value, on);
}

void Mixer::SendPan(int slot) {
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    NotifyControls(false, MixerKind::kPan, slot, model.GetSlotPan(slot), model.IsSlotPanOn(slot));
}

void Mixer::OnModelChange(int change, int slot, int entry) {
    if (entry != -1)
        return;
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    switch (change) {
    case 1:
        ReattachToFrame(GetAttachedFrame(), -1);
        break;
    case 2:
        RefreshSlot(slot);
        break;
    case 3:
        NotifyControls(false, MixerKind::kSoundName, slot, -1, -1);
        break;
    case 4:
        SendVolume(slot);
        break;
    case 6:
        SendPan(slot);
        break;
    case 12:
        NotifyControls(false, MixerKind::kPlays, slot, model.GetSlotPlays(slot), -1);
        break;
    case 14:
        NotifyControls(false, MixerKind::kSolo, slot, model.GetSlotSolo(slot), -1);
        break;
    case 16:
    case 17:
        NotifyControls(false, MixerKind::kStaffPlayback, slot, model.SlotArmIcon(slot), -1);
        break;
    case 18:
    case 19:
        NotifyControls(false, MixerKind::kStaffPlayback, slot, model.LayerArmIcon(slot, -1), -1);
        break;
    case 21:
        OnMasterVolumeChanged();
        break;
    case 22:
        OnMasterReverbChanged();
        break;
    default:
        break;
    }
}

void Mixer::OnRouteAssigned(int slot, int entry) {
    OnModelChange(2, slot, entry);
}

void Mixer::OnPatchChanged(int slot, int entry) {
    OnModelChange(3, slot, entry);
}

void Mixer::OnControllerChanged(int slot, int entry, int controller) {
    OnModelChange(controller == 7 ? 4 : 6, slot, entry);
}

void Mixer::OnPlaysChanged(int slot, int entry) {
    OnModelChange(12, slot, entry);
}

void Mixer::OnSoloChanged(int slot, int entry) {
    OnModelChange(14, slot, entry);
}

void Mixer::OnRecordStateChanged(int slot, int entry) {
    OnModelChange(16, slot, entry);
}

void Mixer::OnPanChanged(int slot, int entry) {
    OnModelChange(6, slot, entry);
}

void Mixer::OnRouteChanged(int slot, int entry) {
    if (entry != -1)
        return;
    RefreshSlot(slot);
    SendVolume(slot);
    SendPan(slot);
    NotifyControls(false, MixerKind::kSoundName, slot, -1, -1);
}

void Mixer::OnAllRecordStatesChanged() {
    if (GetCurrentDocumentNumber() <= 0)
        return;
    const int slots = CountInstruments(kFirstSpecialIUList, -1) - 2;
    for (int slot = 0; slot <= slots; ++slot)
        OnModelChange(16, slot, -1);
}

void Mixer::OnAllPlaysChanged() {
    NotifyControls(false, MixerKind::kAllPlays, -1, GetInstrumentPlaybackModel().GetAllPlays(), -1);
}

void Mixer::OnAllSoloChanged() {
    NotifyControls(false, MixerKind::kAllSolo, -1, GetInstrumentPlaybackModel().GetAllSolo(), -1);
}

void Mixer::OnMasterVolumeChanged() {
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    const int on = model.IsMasterVolumeOn() ? 1 : 0;
    NotifyControls(false, MixerKind::kMasterVolume, -1, model.GetMasterVolume(), on);
    NotifyControls(false, MixerKind::kMasterEnabled, -1, model.GetMasterVolume(), on);
}

void Mixer::OnMasterReverbChanged() {
    InstrumentPlaybackModel& model = GetInstrumentPlaybackModel();
    const int on = model.IsMasterReverbOn() ? 1 : 0;
    NotifyControls(false, MixerKind::kReverbLevel, -1, model.GetMasterReverbLevel(), on);
    NotifyControls(false, MixerKind::kReverbRoom, -1, model.GetMasterReverbType(), on);
}

Mixer* GetMixer() {
    return theMixer.get();
}

bool CreateMixer() {
    if (!MixerFontsExist() && !CreateMixerFonts())
        return false;
    theMixer = std::make_unique<Mixer>();
    mixerShown = false;
    if (!theMixer->CreateWindow()) {
        theMixer.reset();
        AlertBox(nullptr, MB_OK | MB_ICONEXCLAMATION, LibraryString::MixerWindowFailedAlert);
        return false;
    }
    return true;
}

bool ShowMixer(bool show) {
    if (!show) {
        mixerShown = false;
        if (theMixer && theMixer->Window())
            ::ShowWindow(theMixer->GetWindowHandle(), SW_HIDE);
        return true;
    }
    if (!theMixer && !CreateMixer()) {
        SyncMasterVolume();
        return false;
    }
    mixerShown = true;
    theMixer->Window()->LayOutForFrame(ActiveDocumentFrame());
    if (!mixerPlaced)
        PlaceMixer(theMixer->GetWindowHandle(), ActiveDocumentFrame());
    // Shown beside the score without taking its keyboard: the menus and keys of the score window go on working.
    ::ShowWindow(theMixer->GetWindowHandle(), SW_SHOWNA);
    SyncMasterVolume();
    return true;
}

bool IsMixerShown() {
    return mixerShown && theMixer && theMixer->Window() && ::IsWindowVisible(theMixer->GetWindowHandle());
}

bool IsMixerWindowShown() {
    return mixerShown;
}

bool DestroyMixer() {
    if (theMixer)
        theMixer->CloseWindow();
    theMixer.reset();
    mixerShown = false;
    return true;
}

uint16_t GetMixerStaffCount() {
    if (GetCurrentDocumentNumber() <= 0)
        return 0;
    constexpr int kAnyKind = -1;
    return uint16_t(std::max(CountInstruments(kFirstSpecialIUList, kAnyKind) - 1, 0));
}

void FitMixerToScore() {
    if (!theMixer || !theMixer->Window() || !theMixer->Window()->m_hWnd)
        return;
    const int count = std::min<int>(GetMixerStaffCount(), kMaxMixerStrips);
    theMixer->Window()->FitToStripCount(count);
    ::InvalidateRect(theMixer->GetWindowHandle(), nullptr, TRUE);
    // The document window shows as many strips from now on.
    if (HWND frame = ActiveDocumentFrame())
        SetMixerFrameStripCount(frame, count);
}

void RefreshMixerLevelMeters() {
    constexpr int kEveryStrip = -1;
    if (theMixer && theMixer->Window())
        theMixer->Window()->RefreshMeters(kEveryStrip);
}

void ReleaseMixerCapture(bool flag) {
    FocusMainWindow();
    if (!theMixer || !theMixer->Window())
        return;
    if (flag) {
        SyncMasterVolume();
        return;
    }
    POINT at{};
    GetCursorPos(&at);
    ::PostMessageW(theMixer->GetWindowHandle(), WM_LBUTTONUP, 0,
                   MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
}

void InvalidateMixer() {
    if (theMixer && theMixer->Window())
        InvalidateRect(theMixer->GetWindowHandle(), nullptr, TRUE);
}

void MixerActivateApp(bool activated) {
    FocusMainWindow();
    if (!theMixer || !theMixer->Window())
        return;
    if (activated)
        theMixer->OnModelChange(1, -1, -1);
    else
        ReleaseMixerCapture(false);
}

void SyncMasterVolume() {
    MasterVolumeLink::Instance().SyncMixer();
}

void RefreshMixerMeters() {
    if (theMixer && theMixer->Window() && IsMixerShown())
        theMixer->Window()->RefreshMeters(-1);
}

void ResetMixerMeters() {
    if (theMixer && theMixer->Window())
        theMixer->Window()->RefreshMeters(0);
}

bool CreateMixerControlListener() {
    if (!MixerFontsExist() && !CreateMixerFonts())
        return false;
    theBars = std::make_unique<MCM>();
    return true;
}

void DestroyMixerControlListener() {
    theBars.reset();
}

bool IsMixerControlListenerActive() {
    return theBars != nullptr;
}

void RefreshActiveControlBar() {
    // The document windows' control bars have no window: there is nothing of theirs to refresh.
}

bool CreateMixerModel() {
    SetMixerRefreshHook(RefreshMixerWindow);
    return CreateMixerControlListener();
}

void DestroyMixerModel() {
    DestroyMixer();
    DestroyMixerControlListener();
    SetMixerRefreshHook(nullptr);
    DeleteMixerFonts();
    FreeSkinnedControlGdiObjects();
    UnregisterSkinnedControlClass();
}
