// The playback-control window of the main frame: its buttons in a row beside the counter and the tempo, play that
// plays the open score until stopped, the counter's steps and typed positions, the tempo and its note value, the
// buttons' states by start mode, and the commands that show and hide the bar.

#include "ProgramFixture.h"

#include "Mensor/File/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Layout/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Play/ClickSettings.h"
#include "Mensor/Play/PlaySpec.h"
#include "Platform/Media/LoopbackMidi.h"
#include "Platform/Mfc/Menus.h"
#include "Scv/ScvRegion.h"
#include "Scv/Win/Shell/MidiDriverStartup.h"
#include "Scv/Win/Shell/PlayCommand.h"
#include "Scv/Win/Shell/PlaybackControls.h"
#include "support/Mensor/Play/RecordingSynthSlot.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kTempoField = 9911;
constexpr int kPassCombo = 1029;
constexpr int kPlainTempoButton = 9920;
constexpr UINT kShowPlaybackControls = 35281;
constexpr UINT kPlayStopToggle = 35280;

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
} // namespace play_button

class PlaybackControlsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        document = Open(WriteTwoPageScore("song.mus"));
        ASSERT_NE(document, nullptr);
        ui->messages.clear();
    }
    void TearDown() override {
        WindowCore::SetMenuRobot(nullptr);
        WindowCore::SetKeyDown(VK_LBUTTON, false);
        ProgramTest::TearDown();
    }
    SVPlaybackControls& Controls() const { return Main()->PlaybackControls(); }
    HWND Bar() const { return Controls().m_hWnd; }
    HWND Item(UINT id) const { return ::GetDlgItem(Bar(), static_cast<int>(id)); }
    bool Enabled(UINT id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }

    CScorvoDoc* document = nullptr;
};

TEST_F(PlaybackControlsTest, TheBarShowsItsButtonsInARowBeforeTheCounterAndTheTempo) {
    EXPECT_EQ(Main()->GetControlBar(kPlaybackControlsId), &Controls());
    EXPECT_TRUE(Controls().IsVisible());
    EXPECT_EQ(Narrow(Controls().GetWindowText()), "Playback Controls");
    const UINT order[] = {Transport::GoToStart, Transport::Rewind, Transport::Stop,        Transport::Play,
                          Transport::Pause,     Transport::Record, Transport::FastForward, Transport::GoToEnd};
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
        Click(::GetDlgItem(play_button::stopBar, static_cast<int>(Transport::Stop)));
    });
    stopBar = Bar();
    Click(Item(Transport::Play));
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_EQ(Controls().GetPlayState(), PlaybackState::Stopped);
    EXPECT_EQ(Controls().LastAction(), Transport::Stop);
    EXPECT_TRUE(Enabled(Transport::Play));
    EXPECT_FALSE(Enabled(Transport::Stop));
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
    StopMIDIDriver();
    recording_synth::Remove();
    SetMidiBackend(nullptr);
}

TEST_F(PlaybackControlsTest, PlayCountsOffFromTheClickSettings) {
    using namespace play_button;
    SetMidiBackend(&midi);
    recording_synth::Install();
    ASSERT_TRUE(StartMIDIDriver(false));
    ::SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        Click(::GetDlgItem(play_button::stopBar, static_cast<int>(Transport::Stop)));
    });
    stopBar = Bar();
    Click(Item(Transport::Play));
    // Two measures of count-off by default: the first click (the downbeat, on the built-in click's channel)
    // sounds, and no note of the score before the count-off is over.
    const std::string sent = Sent();
    EXPECT_EQ(sent.substr(0, 13), "90 ch9 37 127") << sent;
    EXPECT_EQ(sent.find("ch0"), std::string::npos) << sent;
    StopMIDIDriver();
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
    StopMIDIDriver();
    recording_synth::Remove();
    SetMidiBackend(nullptr);
}

TEST_F(PlaybackControlsTest, ASpaceClickPlaysFromTheMeasureUnderThePointer) {
    using namespace play_button;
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
    EXPECT_FALSE(IsPlaybackRunActive());
    StopMIDIDriver();
    recording_synth::Remove();
    SetMidiBackend(nullptr);
}

TEST_F(PlaybackControlsTest, RecordSaysItIsNotAvailable) {
    Command(Transport::Record);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, u"Playback is not available yet.");
    EXPECT_EQ(Controls().GetPlayState(), PlaybackState::Stopped);
}

TEST_F(PlaybackControlsTest, PauseAndStopSetTheButtons) {
    Command(Transport::Pause);
    EXPECT_EQ(Controls().GetPlayState(), PlaybackState::Paused);
    EXPECT_TRUE(Enabled(Transport::Stop));
    EXPECT_TRUE(Enabled(Transport::Pause));
    EXPECT_FALSE(Enabled(Transport::Play));
    EXPECT_FALSE(Enabled(Transport::Record));
    Command(Transport::Stop);
    EXPECT_EQ(Controls().GetPlayState(), PlaybackState::Stopped);
    EXPECT_EQ(Controls().LastAction(), Transport::Stop);
    EXPECT_TRUE(Enabled(Transport::Play));
    EXPECT_FALSE(Enabled(Transport::Stop));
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
    SetMidiBackend(&midi);
    recording_synth::Install();
    ASSERT_TRUE(StartMIDIDriver(false));
    SetCountOffModes(false, false);
    SetClickModes(false, false);
    // The selection is put aside while the view follows the music, and comes back after.
    SetCurrentRegionFullDocument(false);
    ASSERT_FALSE(IsCurrentRegionEmpty());
    ::SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        selectionAside = IsCurrentRegionEmpty();
        ::SendMessageW(play_button::stopBar, Transport::JumpToTimeMessage, 5000, 0);
        ::SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR next, DWORD) {
            ::KillTimer(nullptr, next);
            followedMeasure = GetMainFrame()->PlaybackControls().Follower().CurrentMeasure();
            Click(::GetDlgItem(play_button::stopBar, static_cast<int>(Transport::Stop)));
        });
    });
    stopBar = Bar();
    followedMeasure = 0;
    Click(Item(Transport::Play));
    EXPECT_EQ(followedMeasure, 3);
    EXPECT_TRUE(selectionAside);
    EXPECT_FALSE(IsCurrentRegionEmpty());
    EXPECT_EQ(Controls().CounterPosition(), (MeasurePos{3, 0}));
    EXPECT_EQ(Controls().GetPlayState(), PlaybackState::Stopped);
    EXPECT_EQ(Controls().LastAction(), Transport::Stop);
    StopMIDIDriver();
    recording_synth::Remove();
    SetMidiBackend(nullptr);
}

TEST_F(PlaybackControlsTest, TheStepsAndEndsMoveTheCounterByMeasures) {
    ::SendMessageW(Bar(), Transport::FastForwardStep, 0, 0);
    ::SendMessageW(Bar(), Transport::FastForwardStep, 0, 0);
    EXPECT_EQ(Controls().CounterPosition(), (MeasurePos{3, 0}));
    EXPECT_EQ(Controls().LastAction(), Transport::FastForward);
    SetItemText(Bar(), static_cast<int>(Transport::CounterField), "3|2");
    ::SendMessageW(Bar(), Transport::RewindStep, 0, 0);
    EXPECT_EQ(Controls().CounterPosition(), (MeasurePos{3, 0})) << "first to the start of its measure";
    ::SendMessageW(Bar(), Transport::RewindStep, 0, 0);
    EXPECT_EQ(Controls().CounterPosition(), (MeasurePos{2, 0}));
    EXPECT_EQ(Controls().LastAction(), Transport::Rewind);

    Click(Item(Transport::GoToEnd));
    EXPECT_EQ(Controls().CounterPosition(), (MeasurePos{9, 0})) << "the measure after the last";
    ::SendMessageW(Bar(), Transport::FastForwardStep, 0, 0);
    EXPECT_EQ(Controls().CounterPosition().measure, 9) << "never past the end";
    Click(Item(Transport::GoToStart));
    EXPECT_EQ(Controls().CounterPosition(), (MeasurePos{1, 0}));
    ::SendMessageW(Bar(), Transport::RewindStep, 0, 0);
    EXPECT_EQ(Controls().CounterPosition().measure, 1) << "never before the first";
}

TEST_F(PlaybackControlsTest, AHeldFastForwardButtonStepsUntilItIsLetGo) {
    WindowCore::SetKeyDown(VK_LBUTTON, true);
    ::SetTimer(nullptr, 0, 600, ReleaseLeftButton);
    ::SendMessageW(Item(Transport::FastForward), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::SendMessageW(Item(Transport::FastForward), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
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
    GetTransportSettings().tempo = 70;
    GetTransportSettings().tempoUnit = 512;
    Controls().RefreshFromDocument();
    EXPECT_EQ(Controls().CounterPosition(), (MeasurePos{4, 0}));
    EXPECT_FALSE(Enabled(Transport::CounterField));
    EXPECT_FALSE(Enabled(Transport::GoToStart));
    EXPECT_FALSE(Enabled(Transport::FastForward));
    EXPECT_TRUE(Enabled(Transport::Play));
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
    EXPECT_TRUE(Enabled(Transport::GoToStart));
}

TEST_F(PlaybackControlsTest, TheCommandShowsAndHidesTheBar) {
    Command(kShowPlaybackControls);
    EXPECT_FALSE(Controls().IsVisible());
    Command(kShowPlaybackControls);
    EXPECT_TRUE(Controls().IsVisible());
}
