#include "Scv/Win/Shell/PlaybackMenu/PlayCommand.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Mixer/MixerListener.h"
#include "Scv/Playback/ExpressivePlayback.h"
#include "Scv/PlaybackModel/PlaybackEventListener.h"
#include "Scv/ScoreManager/InstrumentListWindow.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/VirtualInstrumentHost/Lv2InstrumentHost.h"
#include "Scv/Win/Shell/MainFrm.h"
#include "Scv/Win/Shell/WindowAccessors.h"

namespace {

bool toldSilentPlayback = false;
const GlobalReset silentPlaybackReset([] { toldSilentPlayback = false; });

// Why nothing sounds a performance: the synthesizer's last failure.
const WCHAR* SilenceReason() {
    switch (SoftSynthFailure()) {
    case SynthFailure::kNoLibrary:
        return CachedStringResource(LibraryString::NoSynthLibraryReason).c_str();
    case SynthFailure::kNoSoundFont:
        return CachedStringResource(LibraryString::NoSoundFontReason).c_str();
    case SynthFailure::kNoAudioDevice:
        return CachedStringResource(LibraryString::NoAudioDeviceReason).c_str();
    case SynthFailure::kNone:
        break;
    }
    return CachedStringResource(LibraryString::NoMidiOutputReason).c_str();
}

} // namespace

bool ShowPlayingStatus() {
    if (QueryMidiOutputReach() != MidiOutputReach::kNothing) {
        ShowStatusMessage(LibraryString::PlayingStatus);
        return true;
    }
    const WCHAR* reason = SilenceReason();
    ShowStatusMessage(LibraryString::SilentPlayingStatus, reason);
    if (!toldSilentPlayback) {
        toldSilentPlayback = true;
        CWnd* main = AfxGetMainWnd();
        AlertBox(main ? main->m_hWnd : nullptr, MB_OK | MB_ICONINFORMATION, LibraryString::SilentPlaybackAlert, reason);
    }
    return false;
}

void ShowSilentPlaybackAfter() {
    ShowStatusMessage(LibraryString::SilentPlaybackStatus, SilenceReason());
}

namespace {
// The mixer's meters follow the music at most this often (ms).
constexpr DWORD kMeterInterval = 66;
DWORD meterDeadline = 0;
} // namespace

bool PumpMessagesWhilePlaying() {
    const DWORD now = GetTickCount();
    if (now >= meterDeadline || meterDeadline > now + kMeterInterval) {
        meterDeadline = now + kMeterInterval;
        RefreshMixerMeters();
    }
    MSG msg;
    // The click that stops the music is taken from the queue: it is no click of the current tool.
    const HWND score = GetCurrentDocumentWindow();
    if (score && PeekMessageW(&msg, score, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE))
        return true;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return true;
        }
        if (msg.message == WM_LBUTTONDOWN && score && (msg.hwnd == score || IsChild(score, msg.hwnd)))
            return true;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return false;
}

namespace {

// The view-following bit of the document's playback settings, set or cleared; its value before.
bool SetFollowSetting(bool follow) {
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    const bool before = settings.Has(PlaybackSettingFlag::kFollowView);
    if (before != follow) {
        settings.flags = static_cast<uint16_t>(follow ? settings.flags | PlaybackSettingFlag::kFollowView
                                                      : settings.flags & ~PlaybackSettingFlag::kFollowView);
        SavePlaybackSettings(settings);
    }
    return before;
}

} // namespace

void PlayScoreModal(int16_t staff, int16_t startMeasure, int16_t endMeasure, uint16_t list, bool keepFollow) {
    if (IsPlaybackRunActive())
        return;
    SendToCurrentTool(&ScorvoTool::OnPlaybackStart);
    StartEditTransaction(LibraryString::ChangeCaption);
    // A caller that does not keep the view following plays without it and leaves the option as it was.
    const bool following = keepFollow || SetFollowSetting(false);
    if (staff != 0) {
        INSTUSED entry;
        const bool found = InstToSlot(list, staff, -1, &entry) > 0;
        DeleteIUList(kOneStaffIUList);
        if (found)
            IULIST(kOneStaffIUList).AppendStaff(entry);
        list = kOneStaffIUList;
    }
    AssignDefaultRoutes(list);
    PlaybackListenerReloadSetup();
    // The expressive performance is made before the settings of the run are read, and rolled back after it.
    const bool expressive = ApplyExpressivePlayback();
    RunRequest request;
    ApplyPlaybackSettings(request);
    request.end = MusicPoint{endMeasure, 0};
    request.list = list;
    const WaitCursorScope waiting;
    ProgressState status;
    SaveProgressState(status);
    const bool sounds = ShowPlayingStatus();
    // A score that plays through the virtual instruments has them hold its set-up before the first note.
    HostPlayingCurrentDocument();
    SetPlaybackAbortHook(PumpMessagesWhilePlaying);
    {
        const InstrumentListPlaybackLock locked;
        const PlaybackStateScope commandsOff(true);
        RunPlayback(MusicPoint{startMeasure, 0}, 1, request);
    }
    SetPlaybackAbortHook(nullptr);
    ResetMixerMeters();
    if (expressive)
        DiscardExpressivePlayback(false);
    RestoreProgressState(status);
    if (!sounds)
        ShowSilentPlaybackAfter();
    if (!keepFollow)
        SetFollowSetting(following);
    if (staff != 0)
        DeleteIUList(kOneStaffIUList);
    EndEditTransaction(true, false);
    SendToCurrentTool(&ScorvoTool::OnPlaybackStop);
}

void PlayFromClickPoint(const PlayClickHit& hit, bool keepFollow) {
    PlayScoreModal(hit.staff, hit.measure, 0, hit.list, keepFollow);
}
