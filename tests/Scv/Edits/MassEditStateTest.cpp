// The status-bar progress of a long edit and the queue polls that let the user stop it.

#include "Scv/Edits/MassEditState.h"
#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "support/CleanState.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/RecordingUiService.h"

#include <gtest/gtest.h>

namespace {

// Drives the progress display and stop polls of a long edit with messages posted to two real
// windows, of which the recording UI service names one as the score window. MassEditState is used
// in the order Begin, Step, End: a step first looks in the queue for what its flags let stop it,
// and only then counts and shows progress. Clicks and keys wait in the queue until a poll takes
// them, so the order of posts and polls within a test matters.
constexpr WCHAR kClass[] = u"ScvMassEditTest";

class MassEditStateTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = kClass;
        ASSERT_NE(RegisterClassW(&wc), 0);
        score = CreateWindowExW(0, kClass, u"score", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                nullptr);
        other = CreateWindowExW(0, kClass, u"other", WS_POPUP | WS_VISIBLE, 300, 0, 200, 100, nullptr, nullptr, nullptr,
                                nullptr);
        ASSERT_NE(score, nullptr);
        // Each test starts with a freshly reset service; its scoreWindow decides which window's
        // clicks count.
        ui = &ResetRecordingUiService();
        ui->scoreWindow = score;
    }
    void TearDown() override {
        DestroyWindow(score);
        DestroyWindow(other);
        // Empties the thread's queue, so that a click or key no poll took cannot stop a step in a
        // later test.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        ScoreTest::TearDown();
    }
    // Posted rather than sent, so the message stays in the queue for a poll to find instead of
    // going straight to the window procedure.
    void Press(HWND window) { PostMessageW(window, WM_LBUTTONDOWN, 1, 0); }
    void Key(WPARAM key) { PostMessageW(score, WM_KEYDOWN, key, 0); }

    HWND score = nullptr;
    HWND other = nullptr;
    RecordingUiService* ui = nullptr;
};

TEST_F(MassEditStateTest, StopFlagsChooseWhatStopsAStep) {
    MassEditState state;
    state.Begin(nullptr, 10);
    // A click and Esc now wait together. Steps with only the Escape flag must pass over the click,
    // which is still there when DrainClicksInView is called.
    Press(score);
    Key(27);
    EXPECT_TRUE(state.Step(0, 1, 0, 0, -1)) << "flags 0 never stop";
    EXPECT_FALSE(state.Step(StopFlag::Escape, 1, 0, 0, -1)) << "Esc";
    EXPECT_EQ(state.GetDone(), 1) << "a stopped step does nothing";
    Key('A');
    EXPECT_TRUE(state.Step(StopFlag::Escape, 1, 0, 0, -1)) << "another key is consumed and the edit goes on";
    MSG msg;
    // Looks without removing: no key message may be left, which shows that the step took the A.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    Key(3);
    EXPECT_FALSE(state.Step(StopFlag::Escape, 1, 0, 0, -1)) << "Ctrl+C";
    EXPECT_TRUE(DrainClicksInView()) << "the first click still waits";
    Press(other);
    EXPECT_TRUE(state.Step(StopFlag::Click, 1, 0, 0, -1)) << "a click elsewhere";
    Press(score);
    EXPECT_FALSE(state.Step(StopFlag::Click | StopFlag::Escape, 1, 0, 0, -1)) << "the click in the score window";
    state.End(true);
}

TEST_F(MassEditStateTest, ClicksInTheScoreWindowAreTakenOneByOneOrAllAtOnce) {
    EXPECT_FALSE(TakeClickInView());
    Press(score);
    Press(score);
    Press(other);
    // Takes one of the two clicks; the drain after it takes the other, and a second drain finds
    // none.
    EXPECT_TRUE(TakeClickInView());
    EXPECT_TRUE(DrainClicksInView());
    EXPECT_FALSE(DrainClicksInView());
    MSG msg;
    // The click on the other window is still in its queue, so the polls removed only what belonged
    // to the score window.
    EXPECT_TRUE(PeekMessageW(&msg, other, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    ui->scoreWindow = nullptr;
    Press(score);
    EXPECT_FALSE(TakeClickInView()) << "no score window, no click";
}

TEST_F(MassEditStateTest, AClickInTheScoreWindowStopsARenderingOfThePerformance) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1);
    builder.Layer(1, 1, 0, {Note(WHOLE, {0})});
    PLAYPACKET_LIST packets;
    RunRequest request;
    request.runType = RunType::kCaptureLast;
    request.capture = &packets;
    // A run without any click comes first, so that the later cancellation can only be due to the
    // click.
    EXPECT_EQ(RenderPlaybackOffline(MusicPoint{1, 0}, 1, request), OfflineRender::kDone);
    Press(other);
    EXPECT_EQ(RenderPlaybackOffline(MusicPoint{1, 0}, 1, request), OfflineRender::kDone) << "a click elsewhere";
    Press(score);
    EXPECT_EQ(RenderPlaybackOffline(MusicPoint{1, 0}, 1, request), OfflineRender::kCancelled);
    EXPECT_FALSE(TakeClickInView()) << "the click is taken";
    EXPECT_EQ(GetCapture(), nullptr) << "the score window held the mouse only while rendering";
}

TEST_F(MassEditStateTest, TheStatusBarShowsTheProgressAndIsPutBack) {
    ui->statusBar.text = u"before";
    ui->statusBar.idle = false;
    SCVREGION region;
    region.start.meas = 3;
    region.end.meas = 6;
    region.start.iuSlot = 1;
    region.end.iuSlot = 2;
    MassEditState state;
    // A total of 0 makes Begin work it out from the region: measures 3 to 6 on two staves are 8,
    // at four units each 32.
    state.Begin(&region, 0);
    EXPECT_EQ(state.GetTotal(), 32);
    EXPECT_EQ(GetCapture(), score);
    EXPECT_EQ(ui->statusBar.progressRange, 32);
    EXPECT_TRUE(ui->statusBar.idle);

    // Adds 4 to the progress. The last argument counts from 0 and is shown from 1, so 0 appears as
    // (1), while -1 with zeros before it leaves the text alone.
    ASSERT_TRUE(state.Step(0, 4, 12, 3, 0));
    EXPECT_EQ(ui->statusBar.progressPosition, 4);
    EXPECT_EQ(ui->statusBar.text, u"Measure 12  Item 3 (1)");
    ASSERT_TRUE(state.Step(0, 0, 0, 0, -1));
    EXPECT_EQ(ui->statusBar.text, u"Measure 12  Item 3 (1)") << "nothing to show leaves the text";
    EXPECT_EQ(ui->statusBar.progressPosition, 4);

    state.End(true);
    EXPECT_EQ(ui->statusBar.text, u"before");
    EXPECT_EQ(ui->statusBar.progressRange, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(ui->beeps.empty()) << "a short successful run ends silently";
}

TEST_F(MassEditStateTest, AFailedRunWarnsUnlessTheChimeIsOff) {
    MassEditState state;
    state.Begin(nullptr, 0);
    EXPECT_EQ(ui->statusBar.progressRange, 0) << "no total, no progress bar";
    state.End(false);
    ASSERT_EQ(ui->beeps.size(), 1u);
    EXPECT_EQ(ui->beeps[0], MB_ICONWARNING);

    // Answers 0 for the chime setting and passes back the given default for every other key.
    struct ChimeOff : ApplicationServices {
        int32_t ReadSettingInt(const char*, const char* key, int32_t value) override {
            return std::string(key) == "TaskDoneChime" ? 0 : value;
        }
    } chimeOff;
    ApplicationServices* previous = RegisterSubsystem<ApplicationServices>(&chimeOff);
    state.Begin(nullptr, 0);
    state.End(false);
    // The replacement is a local object, so the previous service must be registered again before
    // the test ends.
    RegisterSubsystem<ApplicationServices>(previous);
    EXPECT_EQ(ui->beeps.size(), 1u);
}

} // namespace
