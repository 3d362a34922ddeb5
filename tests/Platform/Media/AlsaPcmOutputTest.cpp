/*
 * Plays into ALSA's null device, so no sound card is needed, and checks how the output drives its
 * render callback. The test opens the device, starts it with a callback that fills the buffers and
 * counts its calls, waits for three periods and stops it. State shared with the render thread is
 * atomic, and the totals are compared after Stop. Other tests cover refused calls and the device
 * list.
 */
#include "Platform/Media/AlsaPcmOutput.h"

#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class AlsaPcmOutputTest : public CleanStateTest {};

TEST_F(AlsaPcmOutputTest, RendersPeriodsOnItsOwnThreadIntoTheNullDevice) {
    AlsaPcmOutput output;
    ASSERT_TRUE(output.Open("null", 44100, 2, 50));
    EXPECT_EQ(output.SampleRate(), 44100);
    EXPECT_EQ(output.Channels(), 2);
    EXPECT_GT(output.PeriodFrames(), 0);

    std::atomic<int> calls{0};
    std::atomic<bool> otherThread{false};
    std::atomic<bool> framesAdvance{true};
    std::atomic<int64_t> expectedStart{0};
    const auto caller = std::this_thread::get_id();
    ASSERT_TRUE(output.Start([&](float* const* channels, int channelCount, int frames, int64_t start) {
        otherThread = std::this_thread::get_id() != caller;
        // Periods must join without gap or overlap: start 0 with 512 frames is followed by start
        // 512.
        if (start != expectedStart.load())
            framesAdvance = false;
        expectedStart = start + frames;
        for (int c = 0; c < channelCount; ++c)
            for (int f = 0; f < frames; ++f)
                channels[c][f] = 0.25f;
        ++calls;
    }));
    EXPECT_TRUE(output.IsRunning());
    // Ends at the third call, or after about 10 seconds if the callback is not called often
    // enough.
    for (int wait = 0; wait < 2000 && calls < 3; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(output.Stop());
    EXPECT_FALSE(output.IsRunning());
    EXPECT_GE(calls.load(), 3);
    EXPECT_TRUE(otherThread);
    EXPECT_TRUE(framesAdvance);
    // The two totals can be compared because Stop has ended rendering; during playback a further
    // period could fall between the two reads.
    EXPECT_EQ(output.FramesRendered(), expectedStart.load());
    int callsAfterStop = calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(calls.load(), callsAfterStop);
}

TEST_F(AlsaPcmOutputTest, RefusesWhatCannotPlay) {
    AlsaPcmOutput output;
    EXPECT_FALSE(output.Start([](float* const*, int, int, int64_t) {}));
    EXPECT_FALSE(output.Open("no-such-device-here", 44100, 2, 50));
    EXPECT_FALSE(output.IsOpen());
    EXPECT_FALSE(output.Open("null", 0, 2, 50));
    EXPECT_TRUE(output.Stop()); // nothing running
}

TEST_F(AlsaPcmOutputTest, DeviceListStartsWithTheDefaultDevice) {
    auto names = AlsaPcmOutput::DeviceNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "default");
}

} // namespace
