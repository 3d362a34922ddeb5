/*
 * Writes a known stereo signal to a file, lets ALSA serve it as a capture device, and compares
 * what the callback receives with what was written. The fixture prepares the signal and a private
 * ALSA configuration; the test opens the device by name, starts it, waits for enough frames and
 * stops it. The callback runs on another thread, so the collected samples are shared under a
 * mutex. Further tests cover refused calls and the device list.
 */
#include "Platform/Media/AlsaPcmInput.h"

#include "support/CleanState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr int kRate = 44100;

// A capture device without a sound card: ALSA's file device reading interleaved floats from a file.
class AlsaPcmInputTest : public CleanStateTest {
protected:
    // Left a rising ramp, right a 440 Hz sine, one second.
    void WriteCapture() {
        // Two samples a frame, left first: frame 22050 has its ramp value 0.5 at index 44100 and
        // its sine value at 44101. The ramp differs from frame to frame, so a lost or repeated
        // frame shows, and swapped channels do too.
        interleaved.resize(2 * kRate);
        for (int f = 0; f < kRate; ++f) {
            interleaved[2 * f] = static_cast<float>(f) / kRate;
            interleaved[2 * f + 1] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * f / kRate);
        }
        std::string bytes(interleaved.size() * sizeof(float), '\0');
        std::memcpy(bytes.data(), interleaved.data(), bytes.size());
        scratch.Write("capture.raw", bytes);
        // ALSA reads .asoundrc from the folder HOME names. The null slave has no sound of its own;
        // the samples come from infile.
        scratch.Write(".asoundrc", "pcm.scvtestmic { type file slave.pcm null file \"/dev/null\" infile \"" +
                                       scratch.File("capture.raw") + "\" format \"raw\" }\n");
    }

    ScratchFolder scratch;
    // Declared after scratch because its initializer uses the folder's path; members are built in
    // order of declaration.
    ScopedEnvironment home{"HOME", scratch.Path().c_str()};
    std::vector<float> interleaved;
};

TEST_F(AlsaPcmInputTest, HandsTheCapturedFramesToItsFunctionInOrderAndInTime) {
    WriteCapture();
    AlsaPcmInput input;
    ASSERT_TRUE(input.Open("scvtestmic", kRate, 2, 40));
    EXPECT_EQ(input.SampleRate(), kRate);
    EXPECT_EQ(input.Channels(), 2);
    ASSERT_GT(input.PeriodFrames(), 0);

    // 8820 frames, a fifth of the one second in the file, so the wanted part ends well before the
    // data does.
    constexpr int kWanted = kRate / 5;
    std::mutex lock;
    std::vector<float> left, right;
    std::atomic<bool> ordered{true}, otherThread{false};
    int64_t expectedStart = 0;
    const auto caller = std::this_thread::get_id();
    const auto began = std::chrono::steady_clock::now();
    // The callback refers to locals declared after input, which are destroyed before it. An early
    // return between Start and Stop would leave a running capture with dead references, so the
    // checks in between are EXPECT, not ASSERT.
    ASSERT_TRUE(input.Start([&](const float* const* channels, int count, int frames, int64_t start) {
        std::lock_guard<std::mutex> hold(lock);
        otherThread = std::this_thread::get_id() != caller;
        // A period has to begin where the last one ended: after start 0 with 441 frames comes
        // start 441.
        if (count != 2 || start != expectedStart)
            ordered = false;
        expectedStart = start + frames;
        left.insert(left.end(), channels[0], channels[0] + frames);
        right.insert(right.end(), channels[1], channels[1] + frames);
    }));
    EXPECT_TRUE(input.IsRunning());
    for (int wait = 0; wait < 1000; ++wait) {
        {
            // The inner block frees the lock before the sleep, or the callback could not append
            // meanwhile. The loop gives up after about 5 seconds.
            std::lock_guard<std::mutex> hold(lock);
            if (left.size() >= kWanted)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto elapsed = std::chrono::steady_clock::now() - began;
    EXPECT_TRUE(input.Stop());
    EXPECT_FALSE(input.IsRunning());
    std::unique_lock<std::mutex> hold(lock);
    ASSERT_GE(left.size(), static_cast<size_t>(kWanted));
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(otherThread);
    EXPECT_EQ(input.FramesCaptured(), expectedStart);
    for (int f = 0; f < kWanted; ++f) {
        ASSERT_EQ(left[f], interleaved[2 * f]) << "frame " << f;
        ASSERT_EQ(right[f], interleaved[2 * f + 1]) << "frame " << f;
    }
    // The file answers at once; the capture keeps to the clock as a microphone does (never faster).
    const double capturedSeconds = static_cast<double>(left.size()) / kRate;
    const double periodSeconds = static_cast<double>(input.PeriodFrames()) / kRate;
    // Two periods of slack, since frames may still arrive between taking the time and stopping.
    // With 8820 frames and periods of 441, at least 0.18 seconds must have passed.
    EXPECT_GE(std::chrono::duration<double>(elapsed).count(), capturedSeconds - 2 * periodSeconds);

    const size_t afterStop = left.size();
    // The lock is let go so that a late callback could append and be noticed.
    hold.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    hold.lock();
    EXPECT_EQ(left.size(), afterStop);
}

TEST_F(AlsaPcmInputTest, RefusesWhatCannotCapture) {
    AlsaPcmInput input;
    EXPECT_FALSE(input.Start([](const float* const*, int, int, int64_t) {}));
    EXPECT_FALSE(input.Open("no-such-device-here", kRate, 2, 40));
    EXPECT_FALSE(input.IsOpen());
    // The null device itself opens, as shown below, so these refusals come from the zero rate and
    // the zero channel count.
    EXPECT_FALSE(input.Open("null", 0, 2, 40));
    EXPECT_FALSE(input.Open("null", kRate, 0, 40));
    ASSERT_TRUE(input.Open("null", kRate, 1, 40));
    EXPECT_FALSE(input.Start(nullptr));
    EXPECT_TRUE(input.Stop()); // nothing running
    input.Close();
    EXPECT_FALSE(input.IsOpen());
}

TEST_F(AlsaPcmInputTest, DeviceListStartsWithTheDefaultDevice) {
    auto names = AlsaPcmInput::DeviceNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "default");
}

} // namespace
