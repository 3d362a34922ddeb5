/*
 * Drives the playback bar: its buttons, counter, tempo and time fields, and the loop that plays
 * the score. Play stays inside RunPlayback while the abort hook handles messages, so the button
 * handlers run in the middle of it. They do not stop the music themselves but change playState_
 * and lastAction_: the hook notices that the bar is no longer busy, and Play's loop then reads
 * lastAction_ to tell a jump, which starts the music again, from a real stop. Tempo, start mode
 * and stored positions live in one shared TransportSettings, copied from the document on refresh
 * and to it on play.
 */
#include "Scv/Win/Shell/PlaybackMenu/PlaybackControls.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/ElapsedTime.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "Mensor/Play/RealTimePositions.h"
#include "Mensor/Play/RepeatPlayOrder.h"
#include "Mensor/Play/TimeCode.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/ResourceImages.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/WideFormat.h"
#include "Scv/Mixer/MixerListener.h"
#include "Scv/Movie/MovieSync.h"
#include "Scv/Movie/MovieWindow.h"
#include "Scv/Playback/ExpressivePlayback.h"
#include "Scv/PlaybackModel/PlaybackEventListener.h"
#include "Scv/ScoreManager/InstrumentListWindow.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/VirtualInstrumentHost/Lv2InstrumentHost.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Shell/Bars/BarSupport.h"
#include "Scv/Win/Shell/ChildFrm.h"
#include "Scv/Win/Shell/MainFrm.h"
#include "Scv/Win/Shell/PlaybackMenu/MidiDriverStartup.h"
#include "Scv/Win/Shell/PlaybackMenu/PlayCommand.h"
#include "Scv/Win/Shell/PlaybackMenu/PlaybackSettingsDialog.h"
#include "Scv/Win/Shell/WindowAccessors.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <string>

namespace {

constexpr UINT kBarTemplate = 288;
constexpr UINT kBarId = 59432;
constexpr int kMeasureSpin = 9910;
constexpr int kPassCombo = 1029;
constexpr int kTempoField = 9911;
constexpr int kTempoSpin = 9912;
constexpr int kPlainTempoButton = 9920;
constexpr int kFirstLabel = 1540, kPassLabel = 50068, kPassLabel2 = 50069, kTempoLabel = 9921;
// Every tempo the user can enter is held to this range: the spin's limits, the typed text and the
// value taken when playing starts all use it.
constexpr int16_t kSlowestTempo = 20, kFastestTempo = 1000;
constexpr int16_t kLastCounterMeasure = 32767;
// The transport strips (normal, pressed, disabled) and the tempo strips, 32 pixels high in the medium style.
constexpr UINT kTransportStrips[] = {1738, 1739, 1740};
constexpr UINT kTempoStrips[] = {1735, 1736, 1737};
constexpr int kTempoCellWidth = 48;
// The settings button's strips: one 24-pixel cell.
constexpr UINT kSettingsStrips[] = {1732, 1733, 1734};
constexpr int kSettingsCellWidth = 24;
constexpr int kBarMargin = 10;

// A button's picture is cut from the strip at offset and is width pixels wide. The cells follow
// one another without gaps, so each offset is the sum of the widths before it: 14 + 32 = 46 for
// the stop button.
struct Cell {
    UINT id;
    int offset, width;
};
// The buttons' cells in the strips, in the order the bar places them.
constexpr std::array<Cell, 8> kCells{{{kCmdMIDIGoToStart, 0, 14},
                                      {kCmdMIDIRewind, 14, 32},
                                      {kCmdMIDIStop, 46, 24},
                                      {kCmdMIDIPlay, 70, 24},
                                      {kCmdMIDIPause, 94, 24},
                                      {kCmdMIDIRecord, 118, 24},
                                      {kCmdMIDIFastForward, 142, 32},
                                      {kCmdMIDIGoToEnd, 174, 14}}};
// The tempo units of the menu items 29101-29109.
constexpr std::array<int32_t, 9> kTempoUnits{4096, 2048, 1024, 512, 256, 3072, 1536, 768, 384};
// A held rewind or fast-forward button steps at once, then three times 250 ms apart, then every 62 ms.
constexpr DWORD kLaterStepWait = 62;

TransportSettings transportSettings;
// The counter follows the music at most this often (ms).
constexpr DWORD kFollowInterval = 66;
DWORD followDeadline = 0;
const GlobalReset transportSettingsReset([] {
    transportSettings = TransportSettings{};
    followDeadline = 0;
});

// The window whose play button started the performance that runs.
SVPlaybackControls* playingControls = nullptr;

// The play loop's pump: besides a click in the score and the end of the program, the stop and pause buttons stop
// the music; while it plays on, the counter follows it.
bool PumpWhilePlaying() {
    // The messages are handled first, because a button pressed among them may be what ends the
    // busy state. Asking IsBusy beforehand would notice the press one call later.
    if (PumpMessagesWhilePlaying() || !playingControls || !playingControls->IsBusy())
        return true;
    playingControls->FollowPlayback(false);
    return false;
}

int16_t MeasureCount() {
    // At least 1, so that a score without measures still has a valid start measure and an end
    // behind it.
    return static_cast<int16_t>(std::max(MSPEC::CountMeasures(), 1));
}

// The leftmost measure the current window shows.
int16_t LeftmostMeasure() {
    const int16_t measure = GetCurrentMeasure();
    return measure > 0 ? measure : 1;
}

std::u16string Wide(const std::string& text) {
    // Copies character by character, which is enough for the decimal numbers it is given here.
    return std::u16string(text.begin(), text.end());
}

// A time of the performance (ms) as the time field shows it: time code at the document's frame rate, or clock time
// in minutes, seconds and tenths.
std::u16string TimeText(int32_t ms, bool timeCode, int32_t rateType) {
    char text[kTimeTextSize] = {};
    if (timeCode) {
        TimeCode::FromMilliseconds(ms, rateType).Text(text, sizeof text, true);
    } else {
        // The product is made in 64 bits because milliseconds times the resolution can exceed 32
        // bits. At 600 ticks a second, 2500 ms would give 1500 ticks.
        const auto ticks = static_cast<int32_t>(static_cast<int64_t>(ms) * GetTimeResolution() / 1000);
        FormatTime(ticks, text, sizeof text, TimeFormat::kMinutesTenths);
    }
    // For clock time, "03:25.4" is shown as "3:25.4", while a text such as "0:05.0" keeps its zero
    // because a colon follows it.
    std::string shown = text;
    // Minutes below ten show one digit.
    if (!timeCode && shown.size() > 1 && shown[0] == '0' && shown[1] != ':')
        shown.erase(0, 1);
    return std::u16string(shown.begin(), shown.end());
}

RECT BarItemRect(HWND dialog, int id) {
    RECT rect;
    GetDlgItemRect(dialog, id, rect);
    return rect;
}

} // namespace

MeasurePos EndOfPiece() {
    // The end is the start of the measure after the last one, so that the last measure is played
    // in full: measure 13, offset 0, for a score of 12 measures.
    return MeasurePos{static_cast<int16_t>(MeasureCount() + 1), 0};
}

TransportSettings& GetTransportSettings() {
    return transportSettings;
}

// Finds the menu item for a beat unit. The tests run from large to small, so a unit that matches
// no item takes the next smaller one: 2000 gives 29107, whose unit is 1536. Anything below 384
// gives 29105. The item numbers do not follow the size of the units, so the order of the tests
// matters.
UINT TempoItemOfUnit(int32_t unit) {
    if (unit > 4095)
        return 29101;
    if (unit >= 3072)
        return 29106;
    if (unit >= 2048)
        return 29102;
    if (unit >= 1536)
        return 29107;
    if (unit >= 1024)
        return 29103;
    if (unit >= 768)
        return 29108;
    if (unit >= 512)
        return 29104;
    if (unit >= 384)
        return 29109;
    return 29105;
}

int32_t TempoUnitOfItem(UINT item) {
    if (item >= kCmdNoteValuesWhole && item <= kCmdNoteValuesDottedSixteenth)
        return kTempoUnits[item - kCmdNoteValuesWhole];
    // An item outside the menu's range gets the unit 1024.
    return kTempoUnits[TempoItemOfUnit(1024) - kCmdNoteValuesWhole];
}

// Reads "measure|beat|ticks", where beat and ticks may be missing. "5|3|12" gives measure 5 at the
// length of two beats plus 12 ticks, and "5" gives the start of measure 5. Text without a number
// gives measure 0, and a measure below 1 is returned as it is, so callers must check the range.
MeasurePos ParseCounterText(const std::u16string& text) {
    const std::string narrow(text.begin(), text.end());
    short measure = 0;
    int beat = 1, ticks = 0;
    const int read = std::sscanf(narrow.c_str(), "%hd|%d|%d", &measure, &beat, &ticks);
    if (read < 1 || measure < 1)
        return MeasurePos{static_cast<int16_t>(read < 1 ? 0 : measure), 0};
    if (read < 2)
        beat = 1;
    if (read < 3)
        ticks = 0;
    TimeSig time;
    // A measure whose time signature cannot be loaded, such as one beyond the end, is counted with
    // the default signature.
    if (!time.LoadFromMeasure(measure))
        time = TimeSig();
    // Beats are counted from 1, so beat 1 adds no length. A beat of 0 or less is treated as beat
    // 1.
    return MeasurePos{measure, static_cast<int32_t>(time.GetBeatsDuration(std::max(beat, 1) - 1)) + ticks};
}

// ---------------------------------------------------------------------------------------------------------------

LRESULT SVFastForwardRewind::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool press = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_KEYDOWN;
    if (!press || !IsWindowEnabled(m_hWnd))
        return SVPlaybackControlButton::WindowProc(message, wParam, lParam);
    // The base class handles the press first. The steps are sent to the bar afterwards, so the
    // button has already reacted when the counter moves.
    const LRESULT result = SVPlaybackControlButton::WindowProc(message, wParam, lParam);
    HWND bar = GetAncestor(m_hWnd, GA_PARENT);
    const UINT step = forward_ ? Transport::FastForwardStep : Transport::RewindStep;
    auto* controls = dynamic_cast<SVPlaybackControls*>(CWnd::FromHandlePermanent(bar));
    // While music plays, a press sends a single step and does not repeat: StepMeasure ends the
    // playing state, and the run can stop only after this handler has returned to the playback
    // loop.
    if (controls && controls->IsBusy()) {
        SendMessageW(bar, step, 0, 0);
        return result;
    }
    if (message == WM_KEYDOWN && wParam != VK_SPACE)
        return result;
    const int key = message == WM_KEYDOWN ? VK_SPACE : VK_LBUTTON;
    BarSupport::RepeatWhileHeld(key, {250, 250, 250}, kLaterStepWait, [bar, step] { SendMessageW(bar, step, 0, 0); });
    return result;
}

// ---------------------------------------------------------------------------------------------------------------

namespace {
// The main frame's controls, which the movie window follows.
SVPlaybackControls* movieControls = nullptr;
} // namespace

SVPlaybackControls::SVPlaybackControls() : follower_(std::make_unique<ViewFollower>()) {
    // The previous follower is kept so that the destructor can put it back.
    previousFollower_ = SetViewFollowing(follower_.get());
}

SVPlaybackControls::~SVPlaybackControls() {
    // Put back here, before the members are destroyed, so that view following never points to a
    // follower_ that is gone.
    SetViewFollowing(previousFollower_);
    // The movie window's cursor is cleared only if this bar is the one registered. A bar created
    // later has replaced it, and its registration must stay.
    if (movieControls == this) {
        movieControls = nullptr;
        SetMovieScoreCursor(MovieScoreCursor{});
    }
}

void SVPlaybackControls::OpenSettings() {
    if (IsBusy() || GetCurrentDocumentNumber() <= 0)
        return;
    // Made at the first opening and then kept, so RefreshFromDocument has an object to update
    // between openings.
    if (!settings_)
        settings_ = std::make_unique<SVPlaybackSettings>(GetParent());
    if (!RunPlaybackSettingsDialog(GetParent(), settings_.get()))
        return;
    SyncMovieToCursor();
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    timeCode_ = settings.ShowsTimeCode();
    const bool counterMode = transportSettings.startMode == PlaybackStartMode::Counter;
    for (int id : {static_cast<int>(Transport::CounterField), kMeasureSpin, kPassCombo})
        if (HWND item = GetDlgItem(m_hWnd, id))
            ::EnableWindow(item, counterMode);
    // The start mode or stored start may have changed in the dialog, so the counter is set again
    // from whatever the mode now names.
    MeasurePos start;
    int16_t pass = 1;
    GetStartPosition(start, pass);
    SetCounter(start, pass);
    EnablePlaybackButtons(false);
    UpdateScoreViews(0);
}

BOOL SVPlaybackControls::Create(CWnd* parent, CControlBar* referenceToolbar) {
    if (!CDialogBar::Create(parent, kBarTemplate, WS_CHILD | WS_VISIBLE | CBRS_TOP, kBarId))
        return FALSE;
    tempoItem_ = TempoItemOfUnit(transportSettings.tempoUnit);
    // The image style keeps the picture button of the tempo unit; its plain twin goes.
    if (HWND plain = GetDlgItem(m_hWnd, kPlainTempoButton))
        ::DestroyWindow(plain);
    // Must exist before LoadButtons, which hands the pointer to the tempo button.
    tempoMenu_ = std::make_unique<SVTempoMenu>(m_hWnd, Transport::TempoButton, tempoItem_);
    SetWindowText(LoadWideString(LibraryString::PlaybackControlsTitle).c_str());
    // The spins are attached before SetCounter and the range calls below, which work through these
    // objects.
    measureSpin_.SubclassDlgItem(kMeasureSpin, this);
    tempoSpin_.SubclassDlgItem(kTempoSpin, this);
    LoadButtons();
    LayOut(referenceToolbar);
    SetCounter(MeasurePos{1, 0}, 1);
    // The movie window reads and moves the start position through these controls.
    movieControls = this;
    MovieScoreCursor cursor;
    // The callbacks capture nothing and look movieControls up on each call, so they fail quietly
    // once the destructor has cleared it.
    cursor.getStart = [](MusicPoint& point, int16_t& pass) {
        if (!movieControls)
            return false;
        MeasurePos position;
        movieControls->GetStartPosition(position, pass);
        point = MusicPoint{position.measure, position.offset};
        return true;
    };
    cursor.setStart = [](MusicPoint point, int16_t pass) {
        if (movieControls)
            movieControls->SetCounter(MeasurePos{point.measure, point.position}, pass);
    };
    cursor.playing = [] { return movieControls && movieControls->IsBusy(); };
    SetMovieScoreCursor(cursor);
    tempoSpin_.SetRange32(kSlowestTempo, kFastestTempo);
    measureSpin_.SetRange32(1, kLastCounterMeasure);
    WriteTempoField();
    EnablePlaybackButtons(false);
    return TRUE;
}

void SVPlaybackControls::LoadButtons() {
    const HINSTANCE module = AfxGetResourceHandle();
    std::array<std::shared_ptr<GdiDC>, 3> transport, tempo;
    for (size_t i = 0; i < 3; ++i) {
        transport[i] = LoadResourceImage(module, kTransportStrips[i]);
        tempo[i] = LoadResourceImage(module, kTempoStrips[i]);
    }
    // The order must match kCells, since both are walked with the same index: a button moved in
    // one list alone would get another command's id and picture.
    SVPlaybackControlButton* buttons[] = {&startButton_, &rewindButton_, &stopButton_,    &playButton_,
                                          &pauseButton_, &recordButton_, &forwardButton_, &endButton_};
    for (size_t i = 0; i < kCells.size(); ++i)
        if (buttons[i]->ReplaceDialogButton(m_hWnd, static_cast<int>(kCells[i].id))) {
            buttons[i]->SetStrips(transport[0], transport[1], transport[2], kCells[i].offset, kCells[i].width);
            buttons[i]->SizeToContent();
        }
    if (settingsButton_.ReplaceDialogButton(m_hWnd, static_cast<int>(kCmdMIDIPlaybackSettings))) {
        std::array<std::shared_ptr<GdiDC>, 3> settings;
        for (size_t i = 0; i < 3; ++i)
            settings[i] = LoadResourceImage(module, kSettingsStrips[i]);
        settingsButton_.SetStrips(settings[0], settings[1], settings[2], 0, kSettingsCellWidth);
        settingsButton_.SizeToContent();
    }
    if (tempoButton_.ReplaceDialogButton(m_hWnd, static_cast<int>(Transport::TempoButton))) {
        tempoButton_.SetStrips(tempo[0], tempo[1], tempo[2], 0, kTempoCellWidth);
        tempoButton_.SetMenu(tempoMenu_.get());
        tempoButton_.SizeToContent();
    }
}

// Places the items from left to right and derives the bar's size from them. The template supplies
// the item sizes and the gaps, while the x positions are recomputed because the picture buttons
// have a size of their own.
void SVPlaybackControls::LayOut(CControlBar* referenceToolbar) {
    int height = 0;
    for (int id :
         {static_cast<int>(kCmdMIDIGoToStart), static_cast<int>(Transport::CounterField), kTempoField, kPassCombo}) {
        const RECT r = BarItemRect(m_hWnd, id);
        height = std::max<int>(height, r.bottom - r.top);
    }
    if (referenceToolbar && referenceToolbar->m_hWnd) {
        RECT reference;
        referenceToolbar->GetWindowRect(&reference);
        // With a reference toolbar the bar is at least two pixels taller than it. Without one, the
        // tallest item plus the margin decides.
        height = std::max<int>(height, reference.bottom - reference.top + 2);
    } else {
        height += kBarMargin;
    }
    // The transport buttons touch; the other items keep the gaps the template gives them.
    int x = BarItemRect(m_hWnd, static_cast<int>(kCmdMIDIGoToStart)).left;
    const int left = x;
    // Follows the right edge of the previous item as the template had it, while x follows the edge
    // as placed. The gap between template positions is then added to x: an item 6 pixels behind
    // its neighbour in the template stays 6 pixels behind it.
    int templateRight = BarItemRect(m_hWnd, static_cast<int>(kCmdMIDIGoToEnd)).right;
    for (const Cell& cell : kCells) {
        HWND item = GetDlgItem(m_hWnd, static_cast<int>(cell.id));
        const RECT r = BarItemRect(m_hWnd, static_cast<int>(cell.id));
        // Each item is centred in the height: a button 24 high in a bar of 32 starts at 4.
        MoveWindow(item, x, (height - (r.bottom - r.top)) / 2, r.right - r.left, r.bottom - r.top, TRUE);
        x += r.right - r.left;
    }
    const int rest[] = {static_cast<int>(Transport::CounterField),
                        kMeasureSpin,
                        kFirstLabel,
                        kPassCombo,
                        kPassLabel,
                        kPassLabel2,
                        static_cast<int>(Transport::TempoButton),
                        kTempoLabel,
                        kTempoField,
                        kTempoSpin,
                        static_cast<int>(kCmdMIDIPlaybackSettings),
                        static_cast<int>(Transport::TimeField)};
    int previousRight = x;
    for (int id : rest) {
        HWND item = GetDlgItem(m_hWnd, id);
        if (!item)
            continue;
        // Read before the item is moved, because the gap needs its old left edge and the next item
        // needs its old right edge.
        const RECT r = BarItemRect(m_hWnd, id);
        const bool attached = id == kMeasureSpin || id == kTempoSpin;
        // A spin sits directly against its field. For the others, an overlap in the template
        // counts as no gap instead of pulling the item back.
        const int gap = attached ? 0 : std::max<int>(r.left - templateRight, 0);
        templateRight = r.right;
        const int placed = x + gap;
        MoveWindow(item, placed, (height - (r.bottom - r.top)) / 2, r.right - r.left, r.bottom - r.top, TRUE);
        x = placed + (r.right - r.left);
        previousRight = x;
    }
    // The margin on the left is repeated on the right: items from 10 to 500 make a bar 510 wide.
    size_ = SIZE{left + previousRight, height};
    m_sizeDefault = size_;
    thickness_ = height;
    SetWindowPos(nullptr, 0, 0, size_.cx, size_.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE SVPlaybackControls::CalcFixedLayout(BOOL, BOOL) {
    return size_;
}

// Plays from the start position and returns only when the music has ended, was stopped or was
// paused. Called during playback, it pauses instead.
void SVPlaybackControls::Play() {
    if (IsBusy()) {
        Pause();
        return;
    }
    // After a jump the counter is where playing starts.
    const bool fromCounter = lastAction_ == Transport::CounterField;
    // Set only after fromCounter has been taken from the old value. From here on, a return to
    // CounterField means that a jump arrived during the music.
    lastAction_ = kCmdMIDIPlay;
    if (GetCurrentDocumentNumber() <= 0 || IsPlaybackRunActive() || (!IsMIDIDriverRunning() && !StartMIDIDriver(true)))
        return;
    ApplyTempoToDocument();
    // Staves that were never routed get a channel each, so that every score sounds.
    AssignDefaultRoutes(kFirstSpecialIUList);
    // The expressive performance is made inside an edit that is rolled back after the music; the document keeps
    // the saved state it had.
    PlaybackListenerReloadSetup();
    // Taken before the expressive edit so that the value from before it can be put back once the
    // edit is discarded.
    const int32_t dirty = GetDocumentDirty();
    const bool expressive = ApplyExpressivePlayback();
    PlaybackListenerPrepared();
    MeasurePos position;
    int16_t pass = 1;
    if (fromCounter)
        ReadJumpedCounter(position, pass);
    else
        GetStartPosition(position, pass);
    // The time beside the counter runs on the real-time map of the performance about to sound (the tempo just set,
    // the expressive run's tempo changes): walked now, while no run is active, a run reads it as it plays.
    InvalidatePlaybackData(false, false);
    MusicPoint first;
    int16_t firstPass = 1;
    // Called for the timing walk it brings about. The point and pass it returns are not used.
    FindPointAtTime(0, &first, &firstPass);
    WriteTimeField();
    RunRequest request;
    // Fills the request from the settings first, so that the end, list and count-off set below
    // take precedence.
    ApplyPlaybackSettings(request);
    MeasurePos end;
    GetEndPosition(end, request.endPass);
    request.end = MusicPoint{end.measure, end.offset};
    request.list = kFirstSpecialIUList;
    request.countOff = CountOffFromClickSettings(true);
    playingControls = this;
    ProgressState status;
    SaveProgressState(status);
    const bool sounds = ShowPlayingStatus();
    // A score that plays through the virtual instruments has them hold its set-up before the first note.
    HostPlayingCurrentDocument();
    SetPlaybackAbortHook(PumpWhilePlaying);
    const InstrumentListPlaybackLock locked;
    const PlaybackStateScope transportOnly(false);
    bool again = true;
    // One round per uninterrupted stretch of music. Suppose JumpToTime(30000) arrives while
    // playing: it stops the state, stores 30000 in jumpTime_ and sets lastAction_ to CounterField.
    // The pump then ends RunPlayback, and the loop moves the counter to 30 seconds and plays on
    // from there. Stop, Pause and the step buttons leave another value in lastAction_, which ends
    // the loop.
    while (again) {
        playState_ = PlaybackState::Playing;
        EnablePlaybackButtons(true);
        RunPlayback(MusicPoint{position.measure, position.offset}, pass, request);
        // A jump during the music stopped it: it goes on from the time jumped to.
        again = lastAction_ == Transport::CounterField;
        if (again) {
            SetCounterToTime(jumpTime_);
            ReadJumpedCounter(position, pass);
            // Reset so that the next round does not take the same jump for a new one and repeat it
            // for ever.
            lastAction_ = kCmdMIDIPlay;
        }
    }
    SetPlaybackAbortHook(nullptr);
    ResetMixerMeters();
    if (expressive) {
        DiscardExpressivePlayback(false);
        SetDocumentDirtyValue(GetCurrentDocumentNumber(), dirty);
    }
    playingControls = nullptr;
    RestoreProgressState(status);
    if (!sounds)
        ShowSilentPlaybackAfter();
    // Still Playing here means that no button changed the state, as when the music reached its
    // end. Paused is kept, so that Pause and Stop stay enabled and a second Pause can go on.
    if (playState_ == PlaybackState::Playing)
        playState_ = PlaybackState::Stopped;
    EnablePlaybackButtons(playState_ == PlaybackState::Paused);
    PlaybackListenerEnded();
}

void SVPlaybackControls::Pause() {
    // The second press goes on playing. The start is taken from the start mode, and in Counter
    // mode the field holds the measure alone, so music paused in the middle of measure 7 resumes
    // at the beginning of measure 7.
    if (playState_ == PlaybackState::Paused) {
        MeasurePos start;
        int16_t pass = 1;
        GetStartPosition(start, pass);
        SetCounter(start, pass);
        playState_ = PlaybackState::Stopped;
        Play();
        return;
    }
    // Only the state is changed. The run itself ends when PumpWhilePlaying next looks at it, after
    // this handler has returned.
    playState_ = PlaybackState::Paused;
    lastAction_ = kCmdMIDIPause;
    EnablePlaybackButtons(true);
}

void SVPlaybackControls::Stop() {
    EnablePlaybackButtons(false);
    playState_ = PlaybackState::Stopped;
    // Any value but CounterField keeps Play's loop from starting again.
    lastAction_ = kCmdMIDIStop;
}

void SVPlaybackControls::GoToEnd() {
    if (playState_ == PlaybackState::Playing)
        playState_ = PlaybackState::Stopped;
    // The counter goes to the measure behind the last one. In Counter mode the next Play finds it
    // out of range and starts at measure 1, through the check in GetStartPosition.
    SetCounter(EndOfPiece(), 1);
    lastAction_ = kCmdMIDIGoToEnd;
}

void SVPlaybackControls::GoToStart() {
    if (playState_ == PlaybackState::Playing)
        playState_ = PlaybackState::Stopped;
    if (transportSettings.startMode == PlaybackStartMode::StoredStart)
        SetCounter(transportSettings.storedStart, transportSettings.storedStartPass);
    else
        SetCounter(MeasurePos{1, 0}, 1);
    lastAction_ = kCmdMIDIGoToStart;
}

void SVPlaybackControls::ApplyTempoToDocument() {
    BOOL read = FALSE;
    const int tempo = static_cast<int>(GetDlgItemInt(m_hWnd, kTempoField, &read, TRUE));
    // An unreadable field keeps the last tempo. A number outside the range is brought to its
    // nearer end: 5 becomes 20 and 1500 becomes 1000.
    if (read)
        transportSettings.tempo = static_cast<int16_t>(std::clamp<int>(tempo, kSlowestTempo, kFastestTempo));
    transportSettings.tempoUnit = TempoUnitOfItem(tempoItem_);
    if (GetCurrentDocumentNumber() > 0) {
        DOCOPTIONBLOCK& options = GetDocOptions();
        options.playbackT53W3 = transportSettings.tempo;
        options.playbackT27W1 = static_cast<int16_t>(transportSettings.tempoUnit);
        options.playbackT50W5 = transportSettings.baseVelocity;
    }
}

// The flag is also true for a paused performance, since Pause and Stop must stay available then.
// The go-to and step buttons work during a performance or in Counter mode; in the other modes the
// start does not come from the counter.
void SVPlaybackControls::EnablePlaybackButtons(bool playing) {
    auto enable = [this](UINT id, bool on) {
        if (HWND item = GetDlgItem(m_hWnd, static_cast<int>(id)))
            ::EnableWindow(item, on);
    };
    enable(kCmdMIDIPause, playing);
    enable(kCmdMIDIStop, playing);
    counterEnabled_ = playing || transportSettings.startMode == PlaybackStartMode::Counter;
    for (UINT id : {kCmdMIDIGoToStart, kCmdMIDIGoToEnd, kCmdMIDIRewind, kCmdMIDIFastForward})
        enable(id, counterEnabled_);
    enable(kCmdMIDIPlay, !playing);
    enable(kCmdMIDIRecord, !playing);
    enable(kCmdMIDIPlaybackSettings, !playing);
}

void SVPlaybackControls::RefreshFromDocument() {
    // A frame that is never shown makes no bar.
    if (!m_hWnd)
        return;
    if (settings_)
        settings_->RefreshFromDocument();
    if (GetCurrentDocumentNumber() > 0) {
        PlaybackSettings settings;
        LoadPlaybackSettings(settings);
        timeCode_ = settings.ShowsTimeCode();
        const DOCOPTIONBLOCK& options = GetDocOptions();
        transportSettings.baseVelocity = options.playbackT50W5;
        // The tempo and its beat unit are the document's: the field shows what the document plays at.
        if (options.playbackT53W3 > 0)
            transportSettings.tempo = std::clamp(options.playbackT53W3, kSlowestTempo, kFastestTempo);
        if (options.playbackT27W1 > 0)
            transportSettings.tempoUnit = options.playbackT27W1;
    }
    const bool counterMode = transportSettings.startMode == PlaybackStartMode::Counter;
    MeasurePos start{1, 0};
    int16_t pass = 1;
    // In Counter mode neither branch applies, so a refresh puts the counter back to measure 1,
    // pass 1.
    if (transportSettings.startMode == PlaybackStartMode::LeftmostMeasure)
        start = MeasurePos{LeftmostMeasure(), 0};
    else if (transportSettings.startMode == PlaybackStartMode::StoredStart)
        start = transportSettings.storedStart, pass = transportSettings.storedStartPass;
    for (int id : {static_cast<int>(Transport::CounterField), kMeasureSpin, kPassCombo})
        if (HWND item = GetDlgItem(m_hWnd, id))
            ::EnableWindow(item, counterMode);
    SetCounter(start, pass);
    tempoItem_ = TempoItemOfUnit(transportSettings.tempoUnit);
    if (tempoMenu_)
        tempoMenu_->OnSelect(tempoItem_, true);
    WriteTempoField();
    playState_ = PlaybackState::Stopped;
    EnablePlaybackButtons(false);
}

// The one place where the counter's fields and its stored position change together. The field
// shows only the measure, so the offset lives in counter_ alone.
void SVPlaybackControls::SetCounter(MeasurePos position, int16_t pass) {
    counter_ = position;
    measureSpin_.SetPos32(position.measure);
    // Setting the text sends EN_CHANGE at once, which leads to CounterTyped. The flag keeps that
    // handler from taking the program's own text for typing and calling back into SetCounter.
    suppressCounter_ = true;
    SetDlgItemTextW(m_hWnd, static_cast<int>(Transport::CounterField), Wide(std::to_string(position.measure)).c_str());
    suppressCounter_ = false;
    SetDlgItemTextW(m_hWnd, kPassCombo, Wide(std::to_string(pass)).c_str());
    ::InvalidateRect(GetDlgItem(m_hWnd, static_cast<int>(Transport::CounterField)), nullptr, TRUE);
    // Has to be stored before WriteTimeField, which computes the time from counter_ and
    // counterPass_.
    counterPass_ = pass;
    WriteTimeField();
    if (!IsPlaybackRunActive())
        NotifyMovieWindow(MusicPoint{position.measure, position.offset}, pass);
}

void SVPlaybackControls::WriteTimeField() {
    HWND field = GetDlgItem(m_hWnd, static_cast<int>(Transport::TimeField));
    // The time of the counter's position. While the music plays the timing walk is the run's own: the time comes
    // from the performance's map alone, and without one the field keeps its text.
    if (!field || GetCurrentDocumentNumber() <= 0)
        return;
    const bool playing = IsPlaybackRunActive();
    int32_t ms = 0;
    // The last argument is false during a run. If no time is found then, the old text stays, while
    // a stopped bar shows time 0.
    if (!MusicPointToRealTime(MusicPoint{counter_.measure, counter_.offset}, counterPass_, &ms, !playing)) {
        if (playing)
            return;
        ms = 0;
    }
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    SetWindowTextW(field, TimeText(ms, timeCode_, settings.RateType()).c_str());
}

// Moves the counter to the position now sounding. Returns the measure when it differs from the one
// shown before, and 0 when it is the same or nothing was updated.
int16_t SVPlaybackControls::FollowPlayback(bool force) {
    if (!force && !GetPlayerClock().playRunning)
        return 0;
    const DWORD now = GetTickCount();
    // A deadline further away than one interval cannot be current: the tick count has wrapped
    // round to a small value. Without the reset the counter would stand still until the count
    // caught up.
    if (followDeadline > now + kFollowInterval)
        followDeadline = 0;
    // With an update at tick 1000 the deadline is 1066: a call at 1030 returns 0, and one at 1070
    // updates and sets 1136. A forced call is never held back.
    if (now >= followDeadline)
        followDeadline = now + kFollowInterval;
    else if (!force)
        return 0;
    // The measure marks on the main queue go out with the music: the last one names the measure that sounds, the
    // position it began at and its pass.
    int16_t measure = 0, pass = 1;
    int32_t markTime = 0, markPosition = 0;
    const int32_t time = ScvEtimeMIDI(PlayerQueue::kMain, &measure, &markTime, &markPosition, nullptr, &pass);
    // The count-off's measures play before the music and name the start measure: the counter waits on the start
    // point until the first beat.
    if (measure <= 0 || markTime < PlaybackMusicStartTime())
        return 0;
    // The offset is where the mark began plus the time since then: a mark at position 1024 and
    // time 5000, read at 5300, gives 1324. A clock slightly behind the mark counts as no time
    // passed.
    const MeasurePos position{measure, markPosition + std::max(0, time - markTime)};
    if (position == counter_)
        return 0;
    const bool moved = measure != counter_.measure;
    SetCounter(position, pass > 0 ? pass : int16_t{1});
    return moved ? measure : int16_t{0};
}

void SVPlaybackControls::ReadCounter(MeasurePos& position, int16_t& pass) const {
    WCHAR text[64] = {};
    GetDlgItemTextW(m_hWnd, static_cast<int>(Transport::CounterField), text, 64);
    position = ParseCounterText(text);
    BOOL read = FALSE;
    const int value = static_cast<int>(GetDlgItemInt(m_hWnd, kPassCombo, &read, TRUE));
    // An empty or unreadable pass counts as 1. The value is clamped before the cast so that a
    // large number cannot wrap to a negative pass.
    pass = static_cast<int16_t>(read ? std::clamp(value, SHRT_MIN, SHRT_MAX) : 1);
}

void SVPlaybackControls::GetStartPosition(MeasurePos& position, int16_t& pass) const {
    switch (transportSettings.startMode) {
    case PlaybackStartMode::Counter:
        ReadCounter(position, pass);
        break;
    case PlaybackStartMode::LeftmostMeasure:
        position = MeasurePos{LeftmostMeasure(), 0};
        pass = 1;
        break;
    default:
        position = transportSettings.storedStart;
        pass = transportSettings.storedStartPass;
        break;
    }
    // Catches what the sources let through: measure 0 from an empty field, the place behind the
    // last measure after GoToEnd, or a stored start from a longer score.
    if (position.measure < 1 || position.measure > MeasureCount())
        position.measure = 1;
}

void SVPlaybackControls::GetEndPosition(MeasurePos& position, int16_t& pass) const {
    // The end the playback settings store, unless they stop at the end of the piece.
    const PlaybackRange& range = GetDocOptions().playbackRange;
    if (GetCurrentDocumentNumber() > 0 && !range.toEnd && range.end.measure >= 1 &&
        range.end.measure < PlaybackRange::kToTheEnd) {
        // A stored end beyond the score is cut back: measure 40 in a score of 12 becomes measure
        // 13, offset 0.
        position = std::min(MeasurePos{range.end.measure, range.end.position}, EndOfPiece());
        pass = std::max<int16_t>(transportSettings.storedEndPass, 1);
        return;
    }
    position = EndOfPiece();
    pass = 1;
}

void SVPlaybackControls::ChooseTempoUnit(UINT item) {
    tempoItem_ = item;
    if (tempoMenu_)
        tempoMenu_->OnSelect(item, true);
    // Kept in the shared settings only. The document receives the unit when ApplyTempoToDocument
    // runs at the next Play.
    transportSettings.tempoUnit = TempoUnitOfItem(item);
    ::InvalidateRect(tempoButton_.m_hWnd, nullptr, FALSE);
    BarSupport::FocusMainWindow();
}

// Forward goes to the next measure, at most to the one behind the last. Back first returns to the
// start of the current measure if the field names a place inside it: from "5|3" to 5, then to 4.
// Measure 1 is the lowest.
void SVPlaybackControls::StepMeasure(int direction) {
    if (playState_ == PlaybackState::Playing)
        playState_ = PlaybackState::Stopped;
    MeasurePos position;
    int16_t pass = 1;
    ReadCounter(position, pass);
    if (direction > 0)
        position = MeasurePos{static_cast<int16_t>(std::min<int>(position.measure + 1, EndOfPiece().measure)), 0};
    else if (position.offset > 0)
        position.offset = 0;
    else
        position = MeasurePos{static_cast<int16_t>(std::max(position.measure - 1, 1)), 0};
    SetCounter(position, pass);
    // Recorded so that Play's loop does not go on when the step interrupted the music. The counter
    // stays where the step put it.
    lastAction_ = direction > 0 ? kCmdMIDIFastForward : kCmdMIDIRewind;
}

void SVPlaybackControls::SetCounterToTime(int32_t ms) {
    MusicPoint point;
    int16_t pass = 1;
    RealTimeToMusicPoint(ms, &point, &pass);
    SetCounter(MeasurePos{point.measure, point.position}, pass);
}

void SVPlaybackControls::ReadJumpedCounter(MeasurePos& position, int16_t& pass) const {
    // The field shows the measure alone: the position inside it is the counter's, unless another measure was typed.
    ReadCounter(position, pass);
    // With the counter at measure 7, offset 512, and "7" in the field, the jump starts at offset
    // 512. If 9 was typed since, it starts at measure 9, offset 0.
    if (position.measure == counter_.measure)
        position = counter_;
}

void SVPlaybackControls::JumpToTime(int32_t ms) {
    const bool playing = playState_ == PlaybackState::Playing;
    // During the music the counter is left alone, because the run still reports its own positions.
    // Play moves it once RunPlayback has returned.
    if (playing)
        playState_ = PlaybackState::Stopped;
    else
        SetCounterToTime(ms);
    jumpTime_ = ms;
    // Serves both cases: a running Play takes it as the sign to go on from jumpTime_, and a later
    // Play as the sign to start from the counter.
    lastAction_ = Transport::CounterField;
}

void SVPlaybackControls::CounterTyped() {
    if (suppressCounter_ || !GetActiveScoreDocument())
        return;
    MeasurePos position;
    int16_t pass = 1;
    ReadCounter(position, pass);
    // Only the upper end is corrected while typing: 50 in a score of 12 measures becomes 13. An
    // empty field or 0 is left for the user to finish, and GetStartPosition deals with it.
    if (position > EndOfPiece())
        SetCounter(EndOfPiece(), pass);
}

void SVPlaybackControls::TempoTyped() {
    if (suppressTempo_ || !GetActiveScoreDocument())
        return;
    BOOL read = FALSE;
    const int tempo = static_cast<int>(GetDlgItemInt(m_hWnd, kTempoField, &read, TRUE));
    // The stored tempo stays in range while the field is left as typed. Entering 120 passes
    // through "1" and "12", both kept as 20, before 120 is stored. An empty field also counts as
    // 20.
    transportSettings.tempo =
        static_cast<int16_t>(std::clamp(read ? tempo : 0, int{kSlowestTempo}, int{kFastestTempo}));
}

void SVPlaybackControls::WriteTempoField() {
    // Keeps the EN_CHANGE caused by the next line from reaching TempoTyped as if the user had
    // typed.
    suppressTempo_ = true;
    SetDlgItemInt(m_hWnd, kTempoField, static_cast<UINT>(transportSettings.tempo), FALSE);
    suppressTempo_ = false;
}

void SVPlaybackControls::FillPassList() {
    MeasurePos position;
    int16_t pass = 1;
    ReadCounter(position, pass);
    const int kPasses = CountMeasurePasses(position.measure);
    HWND combo = GetDlgItem(m_hWnd, kPassCombo);
    int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    // Rows that fit are kept and only the difference is changed. Going from 2 passes to 4 adds "3"
    // and "4", and a smaller count removes rows from the end, so each row's number stays its
    // position plus one.
    for (; count < kPasses; ++count)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(std::to_string(count + 1)).c_str()));
    while (count > kPasses)
        SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(--count), 0);
}

BOOL SVPlaybackControls::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    switch (message) {
    // The two step messages come from the rewind and fast-forward buttons, once for each step
    // while one is held.
    case Transport::FastForwardStep:
        StepMeasure(1);
        return TRUE;
    case Transport::RewindStep:
        StepMeasure(-1);
        return TRUE;
    case Transport::PlayMessage:
        Play();
        return TRUE;
    case Transport::StopMessage:
        Stop();
        return TRUE;
    case Transport::JumpToTimeMessage:
        JumpToTime(static_cast<int32_t>(wParam));
        return TRUE;
    case WM_VSCROLL:
        if (reinterpret_cast<HWND>(lParam) == measureSpin_.m_hWnd && LOWORD(wParam) == SB_THUMBPOSITION) {
            MeasurePos position;
            int16_t pass = 1;
            ReadCounter(position, pass);
            // The spin itself runs up to 32767, so its position is limited here to the last
            // measure. The pass is kept and the offset returns to the start of the measure.
            SetCounter(MeasurePos{std::min<int16_t>(static_cast<int16_t>(HIWORD(wParam)), MeasureCount()), 0}, pass);
            return TRUE;
        }
        break;
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        if (id == Transport::CounterField && code == EN_CHANGE) {
            CounterTyped();
            return TRUE;
        }
        if (id == static_cast<UINT>(kTempoField) && code == EN_CHANGE) {
            TempoTyped();
            return TRUE;
        }
        if (id == static_cast<UINT>(kPassCombo) && code == CBN_DROPDOWN) {
            // Filled when the list opens, because the number of passes depends on the measure in
            // the counter at that moment.
            FillPassList();
            return TRUE;
        }
        if (id == kCmdMIDIPlaybackSettings && code == BN_CLICKED) {
            OpenSettings();
            return TRUE;
        }
        if (id == Transport::TempoButton && code == BN_CLICKED) {
            // Zero means that the menu was closed without a choice, and the unit stays as it was.
            if (const UINT chosen = tempoMenu_ ? tempoMenu_->TrackAtButton() : 0)
                ChooseTempoUnit(chosen);
            return TRUE;
        }
        break;
    }
    case WM_DESTROY:
        // The button holds a plain pointer to the menu, so it must let go before the menu is
        // destroyed.
        tempoButton_.SetMenu(nullptr);
        tempoMenu_.reset();
        break;
    default:
        break;
    }
    return CDialogBar::OnWndMsg(message, wParam, lParam, result);
}
