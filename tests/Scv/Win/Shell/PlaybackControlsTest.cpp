// The playback-control window of the main frame: its buttons in a row beside the counter and the tempo, play that
// plays the open score until stopped (through a MIDI output port, else the built-in synthesizer, else without
// sound but on the clock, saying why), the counter that follows the music, the counter's steps and typed positions,
// the tempo and its note value, the buttons' states by start mode, and the commands that show and hide the bar.

#include "ProgramFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Play/ClickSettings.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "Mensor/Play/SoundFontPath.h"
#include "Mensor/Play/TimeCode.h"
#include "Mensor/Play/ViewFollowing.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Media/LoopbackMidi.h"
#include "Platform/Media/MmTimer.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/PathHelper.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/VirtualInstrumentHost/Lv2InstrumentHost.h"
#include "Scv/VirtualInstrumentHost/VirtualInstrumentDocumentSetup.h"
#include "Scv/Win/Shell/PlaybackMenu/MidiDriverStartup.h"
#include "Scv/Win/Shell/PlaybackMenu/PlayCommand.h"
#include "Scv/Win/Shell/PlaybackMenu/PlaybackControls.h"
#include "Scv/Win/Shell/WindowAccessors.h"
#include "SoundFontBuilder.h"
#include "support/Mensor/Play/RecordingSynthSlot.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kTempoField = 9911;
constexpr int kPassCombo = 1029;
constexpr int kPlainTempoButton = 9920;

std::string ControlItemText(HWND dialog, int id) {
    WCHAR text[64] = {};
    ::GetDlgItemTextW(dialog, id, text, 64);
    return Narrow(CString(text));
}

void SetItemText(HWND dialog, int id, const char* text) {
    const std::string narrow(text);
    ::SetDlgItemTextW(dialog, id, std::u16string(narrow.begin(), narrow.end()).c_str());
}

void Click(HWND button) {
    ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

RECT PlaceIn(HWND dialog, int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ::ScreenToClient(dialog, &a);
    ::ScreenToClient(dialog, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

void ReleaseLeftButton(HWND, UINT, UINT_PTR id, DWORD) {
    WindowCore::SetKeyDown(VK_LBUTTON, false);
    ::KillTimer(nullptr, id);
}

} // namespace

namespace play_button {
HWND stopBar = nullptr;
int16_t followedMeasure = 0;
bool selectionAside = false;
std::string timeWhilePlaying;
RECT cursor{};
LoopbackMidi midi;

// The notes and silencings that reached the synthesizer, without their times ("status ch key velocity").
std::string Sent() {
    std::string text;
    std::istringstream lines(recording_synth::Text());
    for (std::string line; std::getline(lines, line);) {
        const size_t status = line.find(" 90 ");
        if (status != std::string::npos)
            text += line.substr(status + 1) + "\n";
        else if (line == "all notes off")
            text += line + "\n";
    }
    return text;
}
// The driver's clock moves only while the program pumps its messages (a timer of the program moves it 10 ms at a
// time), never while the play command generates the music: the generation keeps its lead however loaded the
// machine, so that no packet comes after its moment (such a packet is dropped, as a live performance must).
class PumpedClock {
public:
    static constexpr int64_t kStep = 10;
    PumpedClock() {
        current = this;
        SetMmClock(&clock);
        timer = ::SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR, DWORD) { current->Step(); });
    }
    ~PumpedClock() {
        ::KillTimer(nullptr, timer);
        SetMmClock(nullptr);
        current = nullptr;
    }
    PumpedClock(const PumpedClock&) = delete;
    PumpedClock& operator=(const PumpedClock&) = delete;
    // Runs once, on the program's thread, when the clock has moved this far since it was made.
    void At(int64_t ms, std::function<void()> action) {
        atMs = ms;
        atAction = std::move(action);
    }
    int64_t Elapsed() const { return elapsed; }

private:
    void Step() {
        clock.Advance(kStep);
        elapsed += kStep;
        if (atAction && elapsed >= atMs) {
            auto action = std::move(atAction);
            atAction = nullptr;
            action();
        }
    }
    static inline PumpedClock* current = nullptr;
    ManualMmClock clock{50'000'000};
    UINT_PTR timer = 0;
    int64_t elapsed = 0;
    int64_t atMs = 0;
    std::function<void()> atAction;
};
} // namespace play_button

class PlaybackControlsTest : public SongDocumentTest {
protected:
    void SetUp() override {
        SongDocumentTest::SetUp();
        ui->messages.clear();
    }
    void TearDown() override {
        WindowCore::SetMenuRobot(nullptr);
        WindowCore::SetKeyDown(VK_LBUTTON, false);
        SongDocumentTest::TearDown();
    }
    SVPlaybackControls& Controls() const { return Main()->PlaybackControls(); }
    HWND Bar() const { return Controls().m_hWnd; }
    HWND Item(UINT id) const { return ::GetDlgItem(Bar(), static_cast<int>(id)); }
    bool Enabled(UINT id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
};

TEST_F(PlaybackControlsTest, TheBarShowsItsButtonsInARowBeforeTheCounterAndTheTempo) {
    EXPECT_EQ(Main()->GetControlBar(kPlaybackControlsId), &Controls());
    EXPECT_TRUE(Controls().IsVisible());
    EXPECT_EQ(Narrow(Controls().GetWindowText()), "Playback Controls");
    const UINT order[] = {kCmdMIDIGoToStart, kCmdMIDIRewind, kCmdMIDIStop,        kCmdMIDIPlay,
                          kCmdMIDIPause,     kCmdMIDIRecord, kCmdMIDIFastForward, kCmdMIDIGoToEnd};
    const int widths[] = {14, 32, 24, 24, 24, 24, 32, 14};
    int right = PlaceIn(Bar(), static_cast<int>(order[0])).left;
    for (size_t i = 0; i < std::size(order); ++i) {
        const RECT r = PlaceIn(Bar(), static_cast<int>(order[i]));
        EXPECT_EQ(r.left, right) << "the buttons touch: " << order[i];
        EXPECT_EQ(r.right - r.left, widths[i]) << "the button is its cell: " << order[i];
        EXPECT_EQ(r.bottom - r.top, 32);
        right = r.right;
    }
    EXPECT_LT(right, PlaceIn(Bar(), static_cast<int>(Transport::CounterField)).left);
    EXPECT_EQ(PlaceIn(Bar(), static_cast<int>(Transport::CounterField)).right, PlaceIn(Bar(), 9910).left)
        << "the spin sits on the counter";
    EXPECT_LT(PlaceIn(Bar(), static_cast<int>(Transport::TempoButton)).right, PlaceIn(Bar(), kTempoField).left);
    EXPECT_EQ(Item(kPlainTempoButton), nullptr) << "the picture button stays, its plain twin goes";
    EXPECT_EQ(ControlItemText(Bar(), static_cast<int>(Transport::CounterField)), "1");
    EXPECT_EQ(ControlItemText(Bar(), kPassCombo), "1");
    EXPECT_EQ(ControlItemText(Bar(), kTempoField), "96");
    EXPECT_EQ(Controls().TempoUnitItem(), 29103u) << "the quarter note gets the beat";
}

TEST_F(PlaybackControlsTest, PlayPlaysTheOpenScoreThroughTheSynthesizerUntilStop) {
    using namespace play_button;
    SetMidiBackend(&midi);
    recording_synth::Install();
    ASSERT_TRUE(StartMIDIDriver(false));
    SetCountOffModes(false, false);
    SetClickModes(false, false);
    // The stop button is pressed while the score plays; the program keeps handling its messages meanwhile. The
    // score view follows: the play cursor stands in the first measure then.
    ::SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        const ViewFollower& follower = GetMainFrame()->PlaybackControls().Follower();
        followedMeasure = follower.CurrentMeasure();
        cursor = follower.CursorRect();
        Click(::GetDlgItem(play_button::stopBar, static_cast<int>(kCmdMIDIStop)));
    });
    stopBar = Bar();
    Click(Item(kCmdMIDIPlay));
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_EQ(Controls().GetPlayState(), PlaybackState::Stopped);
    EXPECT_EQ(Controls().LastAction(), kCmdMIDIStop);
    EXPECT_TRUE(Enabled(kCmdMIDIPlay));
    EXPECT_FALSE(Enabled(kCmdMIDIStop));
    // The first notes of the score (C and E, 625 ms apart at 96 a minute) went to the synthesizer, and the stop
    // silenced it before the half note of beat 3.
    const std::string sent = Sent();
    EXPECT_EQ(sent.substr(0, 12), "90 ch0 60 64") << sent;
    EXPECT_EQ(sent.find("90 ch0 67 64"), std::string::npos) << sent;
    EXPECT_NE(sent.find("all notes off"), std::string::npos) << sent;
    EXPECT_EQ(followedMeasure, 1);
    EXPECT_GT(cursor.bottom - cursor.top, 0);
    EXPECT_FALSE(Controls().Follower().IsActive());
    // The staff was given a route of its own.
    EXPECT_EQ(GetPlaySpecCommonRoute(1, false), 0);
    StopMidiDriver();
    recording_synth::Remove();
    SetMidiBackend(nullptr);
}

// Simple Entry chosen and the score played fast on the pumped clock through the loopback port, without count-off or
// click.
class FastPlaybackTest : public PlaybackControlsTest {
protected:
    void SetUp() override {
        PlaybackControlsTest::SetUp();
        Command(kCmdSimpleQuarterNoteTool);
        clock.emplace();
        SetMidiBackend(&play_button::midi);
        recording_synth::Install();
        ASSERT_TRUE(StartMIDIDriver(false));
        SetCountOffModes(false, false);
        SetClickModes(false, false);
        SetItemText(Bar(), kTempoField, "1000"); // the tempo Play plays at: a measure in 240 ms
    }
    void TearDown() override {
        StopMidiDriver();
        recording_synth::Remove();
        SetMidiBackend(nullptr);
        clock.reset();
        PlaybackControlsTest::TearDown();
    }
    std::optional<play_button::PumpedClock> clock;
};

// In page view the play cursor goes on to the next page when the music does (measures 5-8 stand on page 2), also
// while Simple Entry shows its caret on page 1. While it plays, the score view and the file toolbar take no input
// (only the transport commands work), and both take it again after.
TEST_F(FastPlaybackTest, ThePageViewTurnsToThePageOfTheMeasurePlaying) {
    using namespace play_button;
    ASSERT_EQ(GetCurrentViewMode(), ViewMode::Page);
    ASSERT_EQ(GetCurrentPage(), 1);
    int16_t page = 0;
    bool viewEnabled = true, toolbarEnabled = true;
    const HWND view = View(document)->m_hWnd;
    clock->At(5 * 240 + 120, [&] {
        viewEnabled = ::IsWindowEnabled(view) != FALSE;
        toolbarEnabled = ::IsWindowEnabled(Main()->FileToolbar().m_hWnd) != FALSE;
        UpdateViewFollowing(true);
        const ViewFollower& follower = GetMainFrame()->PlaybackControls().Follower();
        followedMeasure = follower.CurrentMeasure();
        cursor = follower.CursorRect();
        page = GetCurrentPage();
        Click(Item(kCmdMIDIStop));
    });
    Click(Item(kCmdMIDIPlay));
    EXPECT_EQ(followedMeasure, 6);
    EXPECT_EQ(page, 2);
    EXPECT_GT(cursor.bottom - cursor.top, 0);
    EXPECT_FALSE(viewEnabled);
    EXPECT_FALSE(toolbarEnabled);
    EXPECT_TRUE(::IsWindowEnabled(view));
    EXPECT_TRUE(::IsWindowEnabled(Main()->FileToolbar().m_hWnd));
}

// At twice the size the cursor stands in the measure that sounds; while the view follows, the drawing and font
// scales are the view's zoom, and after they are what they were; the cursor is taken away with the view's own
// pixels, which the follower drew off the screen.
TEST_F(FastPlaybackTest, AtTwiceTheSizeTheCursorStandsInTheMeasurePlayingAndLeavesNoTrace) {
    using namespace play_button;
    Command(kCmdViewZoom200Pct);
    ASSERT_EQ(GetCurrentZoom(), 200);
    const HWND view = View(document)->m_hWnd;
    ::UpdateWindow(view);
    const GState& g = GetGState();
    const float drawingScale = g.uniformZoom, fontScale = g.fontScaling;
    // The backing image's colour (0x00RRGGBB) of the cursor's colour.
    const COLORREF cursorColour = GetDisplayColorAlways(19, false, false, 0);
    const DWORD cursorPixel = ((cursorColour & 0xFF) << 16) | (cursorColour & 0xFF00) | ((cursorColour >> 16) & 0xFF);
    RECT measure{};
    float followingScale = 0, followingFontScale = 0;
    DWORD onTheLine = 0;
    COLORREF offscreenOnTheLine = cursorColour;
    clock->At(240 + 120, [&] {
        UpdateViewFollowing(true);
        const ViewFollower& follower = GetMainFrame()->PlaybackControls().Follower();
        followedMeasure = follower.CurrentMeasure();
        cursor = follower.CursorRect();
        IMTRACKER frame;
        if (FindIMTReport(1, 2, &frame) >= 0)
            measure = ReportRectToWindow(frame.frameRect);
        followingScale = GetGState().uniformZoom;
        followingFontScale = GetGState().fontScaling;
        const int x = (cursor.left + cursor.right) / 2, y = (cursor.top + cursor.bottom) / 2;
        onTheLine = WindowCore::BackingPixel(view, x, y);
        if (GdiDC* offscreen = follower.OffscreenView())
            offscreenOnTheLine = offscreen->GetPixel(x, y);
        Click(Item(kCmdMIDIStop));
    });
    Click(Item(kCmdMIDIPlay));
    EXPECT_EQ(followedMeasure, 2);
    EXPECT_FLOAT_EQ(followingScale, 200);
    EXPECT_FLOAT_EQ(followingFontScale, 200);
    EXPECT_FLOAT_EQ(g.uniformZoom, drawingScale);
    EXPECT_FLOAT_EQ(g.fontScaling, fontScale);
    ASSERT_GT(cursor.bottom - cursor.top, 0);
    const int lineX = (cursor.left + cursor.right) / 2;
    EXPECT_GE(lineX, measure.left);
    EXPECT_LT(lineX, measure.right);
    // Half-way through the measure, the line stands in its middle half.
    EXPECT_GT(lineX, measure.left + (measure.right - measure.left) / 4);
    EXPECT_LT(lineX, measure.right - (measure.right - measure.left) / 4);
    EXPECT_EQ(onTheLine, cursorPixel);
    EXPECT_NE(offscreenOnTheLine, cursorColour) << "the off-screen view holds the music without the cursor";
    for (int y = cursor.top; y < cursor.bottom; ++y)
        ASSERT_EQ(WindowCore::BackingPixel(view, lineX, y) == cursorPixel, false) << "row " << y;
}

// A click in the score stops the music; it is not a click of the current tool: Simple Entry enters no note with it.
TEST_F(FastPlaybackTest, AClickInTheScoreStopsTheMusicAndEntersNothing) {
    const std::string before = DumpEntryRecords();
    const HWND view = View(document)->m_hWnd;
    IMTRACKER frame;
    ASSERT_GE(FindIMTReport(1, 2, &frame), 0);
    const RECT r = ReportRectToWindow(frame.frameRect);
    clock->At(240, [&] {
        ::PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((r.left + r.right) / 2, r.top + 2));
        ::PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM((r.left + r.right) / 2, r.top + 2));
    });
    Click(Item(kCmdMIDIPlay));
    Pump();
    EXPECT_FALSE(IsPlaybackRunActive());
    EXPECT_LT(clock->Elapsed(), 8 * 240) << "stopped before the end";
    EXPECT_EQ(DumpEntryRecords(), before);
}

TEST_F(PlaybackControlsTest, PlayCountsOffFromTheClickSettings) {
    using namespace play_button;
    SetMidiBackend(&midi);
    recording_synth::Install();
    ASSERT_TRUE(StartMIDIDriver(false));
    ::SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        Click(::GetDlgItem(play_button::stopBar, static_cast<int>(kCmdMIDIStop)));
    });
    stopBar = Bar();
    Click(Item(kCmdMIDIPlay));
    // Two measures of count-off by default: the first click (the downbeat, on the built-in click's channel)
    // sounds, and no note of the score before the count-off is over.
    const std::string sent = Sent();
    EXPECT_EQ(sent.substr(0, 13), "90 ch9 37 127") << sent;
    EXPECT_EQ(sent.find("ch0"), std::string::npos) << sent;
    StopMidiDriver();
    recording_synth::Remove();
    SetMidiBackend(nullptr);
}

TEST_F(PlaybackControlsTest, TheModalPlayCommandPlaysOneStaffThroughATemporaryList) {
    using namespace play_button;
    SetMidiBackend(&midi);
    recording_synth::Install();
    ASSERT_TRUE(StartMIDIDriver(false));
    GetDocOptions().playbackT53W3 = 1000; // a measure in 240 ms
    const int staves = CountInstruments(kScoreIUList, -1);
    PlayScoreModal(1, 2, 3, kFirstSpecialIUList, true);
    EXPECT_EQ(Sent(), "90 ch0 60 64\n90 ch0 60 0\n90 ch0 64 64\n90 ch0 64 0\n90 ch0 67 64\n90 ch0 67 0\n"
                      "all notes off\n");
    EXPECT_FALSE(IUListExists(kOneStaffIUList));
    // A staff the list does not hold plays nothing and leaves nothing behind.
    recording_synth::Clear();
    PlayScoreModal(7, 1, 2, kFirstSpecialIUList, true);
    EXPECT_EQ(Sent(), "all notes off\n");
    EXPECT_FALSE(IUListExists(kOneStaffIUList));
    EXPECT_EQ(CountInstruments(kScoreIUList, -1), staves);
    EXPECT_EQ(SlotToInst(kScoreIUList, 1, -1), 1);
    StopMidiDriver();
    recording_synth::Remove();
    SetMidiBackend(nullptr);
}

// A score whose set-up plays through the virtual instruments has the host hold that set-up before the first note of
// the play command; a score that plays through the ports makes no host. (The plug-in the set-up names is not
// installed here: the ports play its slot's channels.)
TEST_F(PlaybackControlsTest, AScorePlayingThroughTheVirtualInstrumentsHasItsHostBeforeTheFirstNote) {
    using namespace play_button;
    ScratchFolder scratch;
    const ScopedEnvironment lv2Path("LV2_PATH", scratch.Path().c_str());
    const std::vector<char16_t> savedUserData(ProgramFolders.userData, ProgramFolders.userData + MAX_PATH);
    const std::u16string data = scratch.Path().u16string();
    std::copy(data.begin(), data.end(), ProgramFolders.userData);
    ProgramFolders.userData[data.size()] = 0;
    SetMidiBackend(&midi);
    recording_synth::Install();
    ASSERT_TRUE(StartMIDIDriver(false));
    GetDocOptions().playbackT53W3 = 1000;
    PlayScoreModal(1, 2, 3, kFirstSpecialIUList, true);
    EXPECT_EQ(GetVirtualInstrumentHost(), nullptr) << "a score that plays through the ports makes none";

    PluginIdentity identity;
    identity.uniqueID = 0x12345678;
    std::snprintf(identity.texts[0], sizeof identity.texts[0], "%s", "synthv1");
    SaveIdentity(kInstrumentIdentityCmper, identity);
    SavePlaybackFlag(true);
    recording_synth::Clear();
    PlayScoreModal(1, 2, 3, kFirstSpecialIUList, true);
    ASSERT_NE(GetVirtualInstrumentHost(), nullptr);
    EXPECT_EQ(GetVirtualInstrumentHost()->loadedDocument, GetCurrentDocumentNumber());
    EXPECT_TRUE(IsVirtualPlaybackOn());
    EXPECT_EQ(Sent().substr(0, 12), "90 ch0 60 64") << "no instrument in the slot: the port plays its channel";
    DestroyVirtualInstrumentHost();
    StopMidiDriver();
    recording_synth::Remove();
    SetMidiBackend(nullptr);
    std::copy(savedUserData.begin(), savedUserData.end(), ProgramFolders.userData);
}

TEST_F(PlaybackControlsTest, ASpaceClickPlaysFromTheMeasureUnderThePointer) {
    using namespace play_button;
    PumpedClock clock;
    SetMidiBackend(&midi);
    recording_synth::Install();
    ASSERT_TRUE(StartMIDIDriver(false));
    GetDocOptions().playbackT53W3 = 1000; // a measure in 240 ms
    CScorvoView* view = View(document);
    ASSERT_NE(view, nullptr);
    ::UpdateWindow(view->m_hWnd);
    IMTRACKER frame;
    ASSERT_GE(FindIMTReport(1, 2, &frame), 0);
    const RECT r = ReportRectToWindow(frame.frameRect);
    WindowCore::SetKeyDown(VK_SPACE, true);
    ::SendMessageW(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON,
                   MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    WindowCore::SetKeyDown(VK_SPACE, false);
    // Measures 2 to 8, each C, E and G: seven C's, not eight.
    const std::string sent = Sent();
    size_t measures = 0;
    for (size_t at = sent.find("90 ch0 60 64"); at != std::string::npos; at = sent.find("90 ch0 60 64", at + 1))
        ++measures;
    EXPECT_EQ(measures, 7u) << sent;
    EXPECT_EQ(sent.find("90 ch0 60 64\n90 ch0 60 0\n90 ch0 64 64\n90 ch0 64 0\n90 ch0 67 64\n90 ch0 67 0\n"), 0u)
        << "each measure whole: " << sent;
    EXPECT_GE(clock.Elapsed(), 7 * 240) << "the music took its time on the clock";
    EXPECT_FALSE(IsPlaybackRunActive());
    StopMidiDriver();
    recording_synth::Remove();
    SetMidiBackend(nullptr);
}

// Play with the driver's own slots: the settings file in the data folder, the machine's MIDI devices and audio
// device made here, and the system's SoundFonts in a folder of the test's.
class PlaybackOutputTest : public PlaybackControlsTest {
protected:
    void SetUp() override {
        PlaybackControlsTest::SetUp();
        const std::vector<uint8_t> bank = SfBuilder::Sine().Build();
        banks.Write("TimGM6mb.sf2", std::string(bank.begin(), bank.end()));
        SetSystemSoundFontFolder(banks.Path().u16string());
        SetMidiBackend(&midi);
        SetCountOffModes(false, false);
        SetClickModes(false, false);
        SetItemText(Bar(), kTempoField, "1000"); // the tempo Play plays at: a measure in 240 ms
    }
    void TearDown() override {
        StopMidiDriver();
        SetMidiBackend(nullptr);
        SetSystemSoundFontFolder(u"");
        PlaybackControlsTest::TearDown();
    }
    // ALSA with the null device as its default, or with no device at all.
    void AudioDevice(bool null) {
        folder.Write("alsa.conf", null ? "pcm.!default { type null }\n" : "");
        alsa.emplace("ALSA_CONFIG_PATH", folder.File(null ? "alsa.conf" : "no-alsa.conf").c_str());
    }
    // Plays from the counter with the clock of the program's pump until the clock is past the given time; what the
    // status line said and where the counter stood then, the counter forced to follow.
    void PlayUntil(play_button::PumpedClock& clock, int64_t ms) {
        clock.At(ms, [this] {
            statusWhilePlaying = GetStatusText();
            Controls().FollowPlayback(true);
            counterThen = Controls().CounterPosition();
            timeThen = ControlItemText(Bar(), static_cast<int>(Transport::TimeField));
            synthRunning = GetDriverSlot(kSynthSlot).running;
            Click(Item(kCmdMIDIStop));
        });
        Click(Item(kCmdMIDIPlay));
    }
    size_t MessagesWith(const char16_t* text) const {
        size_t n = 0;
        for (const auto& m : ui->messages)
            n += m.text.find(text) != std::u16string::npos;
        return n;
    }

    LoopbackMidi midi;
    ScratchFolder banks;
    std::optional<ScopedEnvironment> alsa;
    std::u16string statusWhilePlaying;
    MeasurePos counterThen{};
    std::string timeThen;
    bool synthRunning = false;
};

// The milliseconds the time field shows: "m:ss.t" clock time or "h:mm:ss:ff" time code at the frame rate; -1 for
// another text.
int ShownMilliseconds(const std::string& text, double framesPerSecond) {
    int h = 0, m = 0, sec = 0, part = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d:%d", &h, &m, &sec, &part) == 4)
        return ((h * 60 + m) * 60 + sec) * 1000 + static_cast<int>(part * 1000 / framesPerSecond);
    if (std::sscanf(text.c_str(), "%d:%d.%d", &m, &sec, &part) == 3)
        return (m * 60 + sec) * 1000 + part * 100;
    return -1;
}

// From the first beat the time beside the counter runs with the music, on the clock of the sound device or of the
// driver alone, in clock time or in time code as the playback settings say.
TEST_F(PlaybackOutputTest, TheTimeBesideTheCounterRunsFromTheFirstBeat) {
    using namespace play_button;
    struct Case {
        bool soundDevice, timeCode;
        const char* atStart;
    };
    for (const Case c : {Case{false, false, "0:00.0"}, Case{true, false, "0:00.0"}, Case{false, true, "0:00:00:00"}}) {
        const std::string what =
            std::string(c.soundDevice ? "with" : "without") + " a sound device" + (c.timeCode ? ", time code" : "");
        PumpedClock clock;
        midi.SetAvailable(false);
        AudioDevice(c.soundDevice);
        PlaybackSettings settings;
        LoadPlaybackSettings(settings);
        settings.frameRate =
            static_cast<int16_t>(c.timeCode ? settings.frameRate | PlaybackFrameField::kTimeCodeDisplay
                                            : settings.frameRate & ~PlaybackFrameField::kTimeCodeDisplay);
        ASSERT_TRUE(SavePlaybackSettings(settings));
        Controls().RefreshFromDocument();
        SetItemText(Bar(), kTempoField, "1000");
        ASSERT_TRUE(StartMIDIDriver(false));
        Controls().GoToStart();
        EXPECT_EQ(ControlItemText(Bar(), static_cast<int>(Transport::TimeField)), c.atStart) << what;
        // At 1000 a minute a measure lasts 240 ms: 600 ms in, measure 3 sounds.
        PlayUntil(clock, clock.Elapsed() + 600);
        EXPECT_EQ(counterThen.measure, 3) << what;
        const int shown = ShownMilliseconds(timeThen, TimeCode::FramesPerSecond(settings.RateType()));
        EXPECT_GE(shown, 480) << what << ": " << timeThen;
        EXPECT_LE(shown, 720) << what << ": " << timeThen;
        StopMidiDriver();
    }
}

namespace counter_samples {
struct Sample {
    int64_t ms;
    MeasurePos position;
    int shownMs;
};
std::vector<Sample> samples;
const play_button::PumpedClock* clock = nullptr;
SVPlaybackControls* controls = nullptr;
HWND bar = nullptr;
// Each time the clock has moved, where the counter and the time beside it stand, the counter made to follow.
void Take(HWND, UINT, UINT_PTR, DWORD) {
    if (!clock || (!samples.empty() && samples.back().ms == clock->Elapsed()))
        return;
    controls->FollowPlayback(true);
    samples.push_back(Sample{clock->Elapsed(), controls->CounterPosition(),
                             ShownMilliseconds(ControlItemText(bar, static_cast<int>(Transport::TimeField)), 30)});
}
} // namespace counter_samples

// Through the count-off the counter stays on the first beat and its time at 0:00.0; from the first beat on both run
// with the music and never go back: at 1000 quarters a minute two measures of count-off last 480 ms.
TEST_F(PlaybackOutputTest, TheCounterWaitsThroughTheCountOffAndThenOnlyRunsForward) {
    using namespace play_button;
    PumpedClock clock;
    midi.SetAvailable(false);
    AudioDevice(true);
    SetCountOffModes(true, false);
    ASSERT_TRUE(StartMIDIDriver(false));
    Controls().GoToStart();
    counter_samples::samples.clear();
    counter_samples::clock = &clock;
    counter_samples::controls = &Controls();
    counter_samples::bar = Bar();
    const UINT_PTR sampler = ::SetTimer(nullptr, 0, 1, counter_samples::Take);
    PlayUntil(clock, clock.Elapsed() + 1400);
    ::KillTimer(nullptr, sampler);
    counter_samples::clock = nullptr;
    SetCountOffModes(false, false);
    StopMidiDriver();
    const auto& taken = counter_samples::samples;
    ASSERT_GT(taken.size(), 50u);
    const int64_t start = taken.front().ms;
    std::string seen;
    for (const auto& sample : taken)
        seen += std::to_string(sample.ms - start) + ":" + std::to_string(sample.position.measure) + "|" +
                std::to_string(sample.position.offset) + "=" + std::to_string(sample.shownMs) + " ";
    MeasurePos before{1, 0};
    int shownBefore = 0;
    bool ran = false;
    for (const auto& sample : taken) {
        const int64_t at = sample.ms - start;
        if (at < 460) {
            EXPECT_EQ(sample.position, (MeasurePos{1, 0})) << "counting off at " << at << " ms: " << seen;
            EXPECT_EQ(sample.shownMs, 0) << "counting off at " << at << " ms: " << seen;
        }
        EXPECT_FALSE(sample.position < before) << "back at " << at << " ms: " << seen;
        EXPECT_GE(sample.shownMs, shownBefore) << "back at " << at << " ms: " << seen;
        ran = ran || sample.position.measure >= 3;
        before = std::max(before, sample.position);
        shownBefore = std::max(shownBefore, sample.shownMs);
    }
    EXPECT_TRUE(ran) << seen;
    EXPECT_GE(shownBefore, 600) << "the time ran with the music: " << seen;
}

TEST_F(PlaybackOutputTest, WithoutAnyOutputPlayRunsOnTheClockAndSaysWhyOnce) {
    using namespace play_button;
    PumpedClock clock;
    midi.SetAvailable(false); // no sequencer: no MIDI devices
    AudioDevice(false);       // and no sound card
    ASSERT_TRUE(StartMIDIDriver(false));
    EXPECT_TRUE(ui->messages.empty()) << "the start waits for nobody";
    EXPECT_NE(GetStatusText().find(u"ALSA sequencer is not available"), std::u16string::npos);
    EXPECT_EQ(QueryMidiOutputReach(), MidiOutputReach::kNothing);
    EXPECT_EQ(SoftSynthFailure(), SynthFailure::kNoAudioDevice);

    PlayUntil(clock, 600); // measure 3 sounds from 480 ms to 720 ms
    const std::u16string why = u"no MIDI output port, and no audio device for the built-in synthesizer";
    EXPECT_EQ(statusWhilePlaying, u"Playing without sound: " + why + u". Click in the score to stop.");
    EXPECT_EQ(counterThen.measure, 3) << "the counter runs on the clock";
    EXPECT_GT(int32_t{counterThen.offset}, 0) << "and shows where in the measure";
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(u"The score plays without sound: " + why + u"."), std::u16string::npos);
    EXPECT_EQ(ui->messages[0].text.find(u"$"), std::u16string::npos);
    EXPECT_EQ(GetStatusText(), u"No sound: " + why + u".") << "the reason stays after the music";
    EXPECT_EQ(Controls().GetPlayState(), PlaybackState::Stopped);

    // Again: the status line says it, the message does not.
    Controls().GoToStart();
    PlayUntil(clock, clock.Elapsed() + 300);
    EXPECT_EQ(statusWhilePlaying, u"Playing without sound: " + why + u". Click in the score to stop.");
    EXPECT_EQ(ui->messages.size(), 1u) << "once a run";
    EXPECT_EQ(counterThen.measure, 2);
}

TEST_F(PlaybackOutputTest, WithoutAMidiPortPlayGoesThroughTheSynthesizerOnTheAudioDevice) {
    using namespace play_button;
    PumpedClock clock;
    midi.SetAvailable(false);
    AudioDevice(true); // ALSA's null device stands for the sound card
    ASSERT_TRUE(StartMIDIDriver(false));
    EXPECT_EQ(QueryMidiOutputReach(), MidiOutputReach::kSynthesizer);
    EXPECT_NE(SoftSynthHandle(), nullptr) << "the synthesizer opened the audio device with the system's SoundFont";
    EXPECT_EQ(GetSoundFontPath(), (banks.Path() / "TimGM6mb.sf2").u16string());
    PlayUntil(clock, 300);
    EXPECT_EQ(statusWhilePlaying, u"Playing. Click in the score to stop.");
    EXPECT_TRUE(synthRunning) << "the synthesizer's slot ran with the music";
    EXPECT_EQ(counterThen.measure, 2);
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(PlaybackOutputTest, AMidiOutputPortThatIsThereGetsTheMusic) {
    using namespace play_button;
    PumpedClock clock;
    const size_t piano = midi.AddOutput("Piano");
    AudioDevice(false);
    const std::u16string settings = JoinPath(GetProgramFolderPath(kFolderData), u"SCVMIDI.INI");
    std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
    WritePrivateProfileStringW(u"MMEDRVR", u"OutName1", u"Piano", settings.c_str());
    ASSERT_TRUE(StartMIDIDriver(false));
    EXPECT_EQ(QueryMidiOutputReach(), MidiOutputReach::kDevice);
    PlayUntil(clock, 100);
    EXPECT_EQ(statusWhilePlaying, u"Playing. Click in the score to stop.");
    EXPECT_TRUE(ui->messages.empty()) << "no word about the synthesizer that could not be made";
    bool noteOn = false;
    for (const auto& m : midi.Received(piano))
        noteOn = noteOn || m.bytes == std::vector<uint8_t>{0x90, 60, 64};
    EXPECT_TRUE(noteOn) << "the first C went to the port";
}

TEST_F(PlaybackControlsTest, RecordWithoutASelectedStaffAsksForOne) {
    Command(kCmdMIDIRecord);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(
        ui->messages[0].text,
        u"There is no staff to record into. Select a measure of the staff to record into or, to record one staff per "
        u"input channel, arm the staves in the Instrument List and give each its input channel. Then start the take "
        u"again.");
    EXPECT_EQ(Controls().GetPlayState(), PlaybackState::Stopped);
}

TEST_F(PlaybackControlsTest, PauseAndStopSetTheButtons) {
    Command(kCmdMIDIPause);
    EXPECT_EQ(Controls().GetPlayState(), PlaybackState::Paused);
    EXPECT_TRUE(Enabled(kCmdMIDIStop));
    EXPECT_TRUE(Enabled(kCmdMIDIPause));
    EXPECT_FALSE(Enabled(kCmdMIDIPlay));
    EXPECT_FALSE(Enabled(kCmdMIDIRecord));
    Command(kCmdMIDIStop);
    EXPECT_EQ(Controls().GetPlayState(), PlaybackState::Stopped);
    EXPECT_EQ(Controls().LastAction(), kCmdMIDIStop);
    EXPECT_TRUE(Enabled(kCmdMIDIPlay));
    EXPECT_FALSE(Enabled(kCmdMIDIStop));
}

TEST_F(PlaybackControlsTest, TheCounterNamesAMeasureABeatAndTicks) {
    EXPECT_EQ(ParseCounterText(u"3|3|100"), (MeasurePos{3, 2 * 1024 + 100})) << "beat 3 of 4/4 and 100 ticks";
    EXPECT_EQ(ParseCounterText(u"2|2"), (MeasurePos{2, 1024}));
    EXPECT_EQ(ParseCounterText(u"5"), (MeasurePos{5, 0}));
    EXPECT_EQ(ParseCounterText(u"0|3"), (MeasurePos{0, 0})) << "no offset before the first measure";
    EXPECT_EQ(ParseCounterText(u"x"), (MeasurePos{0, 0}));

    SetItemText(Bar(), static_cast<int>(Transport::CounterField), "4|2");
    MeasurePos position;
    int16_t pass = 0;
    Controls().ReadCounter(position, pass);
    EXPECT_EQ(position, (MeasurePos{4, 1024}));
    EXPECT_EQ(pass, 1);
    EXPECT_EQ(ControlItemText(Bar(), static_cast<int>(Transport::CounterField)), "4|2") << "a typed position stays";

    SetItemText(Bar(), static_cast<int>(Transport::CounterField), "40");
    EXPECT_EQ(ControlItemText(Bar(), static_cast<int>(Transport::CounterField)), "9")
        << "past the end: the end of the piece";
}

TEST_F(PlaybackControlsTest, AJumpToATimeSetsTheCounterToThePointThatSoundsThen) {
    // Four quarters at 96 a minute: a measure lasts 2.5 s.
    ::SendMessageW(Bar(), Transport::JumpToTimeMessage, 3125, 0);
    EXPECT_EQ(Controls().CounterPosition(), (MeasurePos{2, 1024}));
    EXPECT_EQ(ControlItemText(Bar(), static_cast<int>(Transport::CounterField)), "2");
    EXPECT_EQ(Controls().LastAction(), Transport::CounterField);
    ::SendMessageW(Bar(), Transport::JumpToTimeMessage, 3'600'000, 0);
    EXPECT_EQ(Controls().CounterPosition(), (MeasurePos{9, 0})) << "past the end: the end of the piece";
}

TEST_F(PlaybackControlsTest, AJumpWhilePlayingGoesOnPlayingFromThere) {
    using namespace play_button;
    PumpedClock clock;
    SetMidiBackend(&midi);
    recording_synth::Install();
    ASSERT_TRUE(StartMIDIDriver(false));
    SetCountOffModes(false, false);
    SetClickModes(false, false);
    // The selection is put aside while the view follows the music, and comes back after.
    SetCurrentRegionFullDocument(false);
    ASSERT_FALSE(IsCurrentRegionEmpty());
    // Four quarters at 96 a minute: measure 3 sounds from 5 s to 7.5 s of the performance.
    clock.At(300, [&clock] {
        selectionAside = IsCurrentRegionEmpty();
        ::SendMessageW(play_button::stopBar, Transport::JumpToTimeMessage, 5000, 0);
        clock.At(clock.Elapsed() + 400, [] {
            SVPlaybackControls& controls = GetMainFrame()->PlaybackControls();
            followedMeasure = controls.Follower().CurrentMeasure();
            controls.FollowPlayback(true);
            timeWhilePlaying = ControlItemText(play_button::stopBar, static_cast<int>(Transport::TimeField));
            Click(::GetDlgItem(play_button::stopBar, static_cast<int>(kCmdMIDIStop)));
        });
    });
    stopBar = Bar();
    followedMeasure = 0;
    Click(Item(kCmdMIDIPlay));
    EXPECT_EQ(followedMeasure, 3);
    EXPECT_TRUE(selectionAside);
    EXPECT_FALSE(IsCurrentRegionEmpty());
    EXPECT_EQ(Controls().CounterPosition().measure, 3) << "the counter followed the music from the jump on";
    EXPECT_GT(int32_t{Controls().CounterPosition().offset}, 0);
    // The time beside the counter follows the music: past the jump's 5 s, inside measure 3.
    int minutes = -1, seconds = -1, tenths = -1;
    ASSERT_EQ(std::sscanf(timeWhilePlaying.c_str(), "%d:%d.%d", &minutes, &seconds, &tenths), 3) << timeWhilePlaying;
    const int playedTenths = (minutes * 60 + seconds) * 10 + tenths;
    EXPECT_GT(playedTenths, 50) << timeWhilePlaying;
    EXPECT_LT(playedTenths, 75) << timeWhilePlaying;
    EXPECT_EQ(Controls().GetPlayState(), PlaybackState::Stopped);
    EXPECT_EQ(Controls().LastAction(), kCmdMIDIStop);
    StopMidiDriver();
    recording_synth::Remove();
    SetMidiBackend(nullptr);
}

TEST_F(PlaybackControlsTest, TheStepsAndEndsMoveTheCounterByMeasures) {
    ::SendMessageW(Bar(), Transport::FastForwardStep, 0, 0);
    ::SendMessageW(Bar(), Transport::FastForwardStep, 0, 0);
    EXPECT_EQ(Controls().CounterPosition(), (MeasurePos{3, 0}));
    EXPECT_EQ(Controls().LastAction(), kCmdMIDIFastForward);
    SetItemText(Bar(), static_cast<int>(Transport::CounterField), "3|2");
    ::SendMessageW(Bar(), Transport::RewindStep, 0, 0);
    EXPECT_EQ(Controls().CounterPosition(), (MeasurePos{3, 0})) << "first to the start of its measure";
    ::SendMessageW(Bar(), Transport::RewindStep, 0, 0);
    EXPECT_EQ(Controls().CounterPosition(), (MeasurePos{2, 0}));
    EXPECT_EQ(Controls().LastAction(), kCmdMIDIRewind);

    Click(Item(kCmdMIDIGoToEnd));
    EXPECT_EQ(Controls().CounterPosition(), (MeasurePos{9, 0})) << "the measure after the last";
    ::SendMessageW(Bar(), Transport::FastForwardStep, 0, 0);
    EXPECT_EQ(Controls().CounterPosition().measure, 9) << "never past the end";
    Click(Item(kCmdMIDIGoToStart));
    EXPECT_EQ(Controls().CounterPosition(), (MeasurePos{1, 0}));
    ::SendMessageW(Bar(), Transport::RewindStep, 0, 0);
    EXPECT_EQ(Controls().CounterPosition().measure, 1) << "never before the first";
}

TEST_F(PlaybackControlsTest, AHeldFastForwardButtonStepsUntilItIsLetGo) {
    WindowCore::SetKeyDown(VK_LBUTTON, true);
    ::SetTimer(nullptr, 0, 600, ReleaseLeftButton);
    ::SendMessageW(Item(kCmdMIDIFastForward), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::SendMessageW(Item(kCmdMIDIFastForward), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    const int16_t measure = Controls().CounterPosition().measure;
    EXPECT_GE(measure, 3) << "at once, then 250 ms later and again";
    EXPECT_LE(measure, 6);
}

TEST_F(PlaybackControlsTest, TheTempoIsClampedAndItsNoteValueChosenFromTheMenu) {
    SetItemText(Bar(), kTempoField, "5");
    EXPECT_EQ(GetTransportSettings().tempo, 20);
    SetItemText(Bar(), kTempoField, "1200");
    EXPECT_EQ(GetTransportSettings().tempo, 1000);
    SetItemText(Bar(), kTempoField, "132");
    EXPECT_EQ(GetTransportSettings().tempo, 132);

    int offered = 0;
    WindowCore::SetMenuRobot([&](HMENU menu) {
        offered = GetMenuItemCount(menu);
        return 29107u;
    });
    Click(Item(Transport::TempoButton));
    EXPECT_EQ(offered, 9);
    EXPECT_EQ(Controls().TempoUnitItem(), 29107u);
    EXPECT_EQ(GetTransportSettings().tempoUnit, 1536) << "the dotted quarter";
    WindowCore::SetMenuRobot([](HMENU) { return 0u; });
    Click(Item(Transport::TempoButton));
    EXPECT_EQ(Controls().TempoUnitItem(), 29107u) << "closing the menu keeps the choice";

    EXPECT_EQ(TempoItemOfUnit(5000), 29101u);
    EXPECT_EQ(TempoItemOfUnit(4096), 29101u);
    EXPECT_EQ(TempoItemOfUnit(3072), 29106u);
    EXPECT_EQ(TempoItemOfUnit(3000), 29102u);
    EXPECT_EQ(TempoItemOfUnit(1024), 29103u);
    EXPECT_EQ(TempoItemOfUnit(768), 29108u);
    EXPECT_EQ(TempoItemOfUnit(384), 29109u);
    EXPECT_EQ(TempoItemOfUnit(100), 29105u);
    EXPECT_EQ(TempoUnitOfItem(29109), 384);
    EXPECT_EQ(TempoUnitOfItem(12), 1024) << "any other item is the quarter note";
}

TEST_F(PlaybackControlsTest, TheStartModeDecidesWhatTheCounterShowsAndWhichButtonsMoveIt) {
    GetTransportSettings().startMode = PlaybackStartMode::StoredStart;
    GetTransportSettings().storedStart = MeasurePos{4, 0};
    // The tempo and its beat unit shown are the document's.
    GetDocOptions().playbackT53W3 = 70;
    GetDocOptions().playbackT27W1 = 512;
    Controls().RefreshFromDocument();
    EXPECT_EQ(Controls().CounterPosition(), (MeasurePos{4, 0}));
    EXPECT_FALSE(Enabled(Transport::CounterField));
    EXPECT_FALSE(Enabled(kCmdMIDIGoToStart));
    EXPECT_FALSE(Enabled(kCmdMIDIFastForward));
    EXPECT_TRUE(Enabled(kCmdMIDIPlay));
    EXPECT_EQ(ControlItemText(Bar(), kTempoField), "70");
    EXPECT_EQ(Controls().TempoUnitItem(), 29104u);
    MeasurePos start;
    int16_t pass = 0;
    Controls().GetStartPosition(start, pass);
    EXPECT_EQ(start, (MeasurePos{4, 0}));

    GetTransportSettings().startMode = PlaybackStartMode::Counter;
    Controls().RefreshFromDocument();
    EXPECT_EQ(Controls().CounterPosition(), (MeasurePos{1, 0}));
    EXPECT_TRUE(Enabled(Transport::CounterField));
    EXPECT_TRUE(Enabled(kCmdMIDIGoToStart));
}

TEST_F(PlaybackControlsTest, TheCommandShowsAndHidesTheBar) {
    Command(kCmdWindowPlaybackControls);
    EXPECT_FALSE(Controls().IsVisible());
    Command(kCmdWindowPlaybackControls);
    EXPECT_TRUE(Controls().IsVisible());
}
