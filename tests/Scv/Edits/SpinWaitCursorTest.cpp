// The wait cursor of long operations: without the animation setting the state stays; with it each call after more
// than 100 ms takes the next of four frames, and calls closer together change nothing.
#include "Scv/Edits/SpinWaitCursor.h"

#include "Mensor/File/Stores/ApplicationServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/Cursors.h"
#include "support/Mensor/ScoreBuilder.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace {

struct TruckSetting : ApplicationServices {
    int32_t ReadSettingInt(const char* section, const char* key, int32_t defaultValue) override {
        return std::strcmp(section, "Settings") == 0 && std::strcmp(key, "UseTruckCursor") == 0 ? value : defaultValue;
    }
    int32_t value = 0;
};

// Longer than a frame of the animation.
void WaitAFrame() {
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
}

} // namespace

class SpinWaitCursorTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        previous = RegisterSubsystem<ApplicationServices>(&settings);
    }
    void TearDown() override {
        RegisterSubsystem<ApplicationServices>(previous);
        ScoreTest::TearDown();
    }
    TruckSetting settings;
    ApplicationServices* previous = nullptr;
};

TEST_F(SpinWaitCursorTest, WithoutTheSettingTheWaitCursorShowsAndTheStateStays) {
    SetCursor(nullptr);
    EXPECT_EQ(SpinWaitCursor(2), 2);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    WaitAFrame();
    EXPECT_EQ(SpinWaitCursor(2), 2);
}

TEST_F(SpinWaitCursorTest, WithTheSettingEachFrameAfter100MillisecondsTakesTheNextState) {
    settings.value = 1;
    const int16_t first = SpinWaitCursor(0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(SpinWaitCursor(first), first) << "within 100 ms nothing changes";
    WaitAFrame();
    EXPECT_EQ(SpinWaitCursor(3), 0) << "after the last frame the first";
    WaitAFrame();
    EXPECT_EQ(SpinWaitCursor(9), 1) << "a state outside the frames counts as the first";
    settings.value = 0;
    WaitAFrame();
    EXPECT_EQ(SpinWaitCursor(1), 2) << "the setting is read once";
}
