/*
 * Feeds float frames to a capture device through TakeFrames and compares the blocks its callback
 * receives with sizes, sample bytes and time stamps worked out by hand. The other cases cover the
 * source list and the controls of a closed device, the input monitor's queue of waiting frames,
 * and the pitch detector's clock, which must agree with kvLib::GetMilliseconds.
 */
#include "Tutorio/TutorioSoundInDx.h"
#include "Tutorio/PitchRecWaveIn.h"
#include "Tutorio/kvClock.h"

#include "support/CleanState.h"

#include <vector>

namespace {

using Tutorio::SoundInDx;

class TutorioSoundInDxTest : public CleanStateTest {};

// The capture device with its block layout set as an open at the rate would set it, fed frames by the test.
class LaidOutDevice : public SoundInDx {
public:
    // The format fields come first, then the layout, then the run. The running flag goes up last,
    // so TakeFrames meets a device whose layout is complete.
    LaidOutDevice(int channelCount, int bits, int rate) {
        channels = channelCount;
        bitsPerSample = bits;
        sampleRate = rate;
        SetBlockLayout(rate);
        BeginRun();
        running = 1;
    }
};

struct Blocks {
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<int32_t> times;
};

// The context is the Blocks object given to SetCallback. The bytes are copied, so they can be
// compared after TakeFrames has returned, and both vectors grow together: index i means the same
// block in each.
void Keep(int32_t time, const uint8_t* data, int32_t length, void* context) {
    auto* b = static_cast<Blocks*>(context);
    b->bytes.emplace_back(data, data + length);
    b->times.push_back(time);
}

TEST_F(TutorioSoundInDxTest, FramesBecomeBlocksOfTheDevicesLayout) {
    // Eight-bit samples are unsigned around 128, so 0.5 gives 128 + 64 = 192 and -1.0 gives 0.
    // Sixteen-bit samples are signed with the low byte first: 0.5 is 0x4000, stored as 00 40, and
    // -1.0 is 0x8000, stored as 00 80. On two channels each value appears twice.
    struct Case {
        int channels, bits, rate;
        int framesPerBlock, bytesPerBlock;
        std::vector<uint8_t> firstFrames; // the block's first two frames for the samples 0.5, -1.0 (and 1.0 beyond)
    } cases[] = {
        {2, 8, 44100, 1024, 2048, {192, 192, 0, 0}},
        {1, 16, 44100, 1024, 2048, {0x00, 0x40, 0x00, 0x80}},
        {2, 16, 22050, 512, 2048, {0x00, 0x40, 0x00, 0x40, 0x00, 0x80, 0x00, 0x80}},
    };
    for (const Case& c : cases) {
        LaidOutDevice device(c.channels, c.bits, c.rate);
        EXPECT_EQ(device.GetFramesPerBlock(), c.framesPerBlock) << c.rate;
        Blocks blocks;
        device.SetCallback(&Keep, &blocks);
        const int64_t before = kvLib::GetMilliseconds();
        // Two blocks and ten frames over: with 1024 frames to a block that is 2058 samples, ten of
        // which must stay behind. The filler 1.5 makes the second block start beyond full scale.
        std::vector<float> mono(size_t(c.framesPerBlock) * 2 + 10, 1.5f);
        mono[0] = 0.5f;
        mono[1] = -1.0f;
        const float* channels[1] = {mono.data()};
        device.TakeFrames(channels, 1, int(mono.size()), 0);
        ASSERT_EQ(blocks.bytes.size(), 2u) << "whole blocks only; the rest waits for more frames";
        EXPECT_EQ(int(blocks.bytes[0].size()), c.bytesPerBlock);
        EXPECT_EQ(std::vector<uint8_t>(blocks.bytes[0].begin(), blocks.bytes[0].begin() + c.firstFrames.size()),
                  c.firstFrames)
            << c.channels << " channels " << c.bits << " bits: one input channel on every channel";
        // A sample beyond full scale is clamped.
        const std::vector<uint8_t> loud = c.bits == 8 ? std::vector<uint8_t>{255} : std::vector<uint8_t>{0xFF, 0x7F};
        EXPECT_EQ(std::vector<uint8_t>(blocks.bytes[1].begin(), blocks.bytes[1].begin() + loud.size()), loud);
        // Each block is stamped with the moment of its last frame.
        const int32_t blockMs = c.framesPerBlock * 1000 / c.rate;
        // The clock was read before the frames went in, hence the 5 ms of slack. The distance
        // between the stamps is exact: both blocks leave during one TakeFrames call, yet lie 1024
        // * 1000 / 44100 = 23 ms apart, since the stamps follow the frames and not the moment of
        // the callback.
        EXPECT_NEAR(blocks.times[0] - int32_t(before), blockMs, 5);
        EXPECT_EQ(blocks.times[1] - blocks.times[0], blockMs);
    }
}

TEST_F(TutorioSoundInDxTest, SourcesAndTheMixerlessControls) {
    SoundInDx device;
    Tutorio::PtrList<Tutorio::CharString> sources;
    // The first two entries are fixed, so the count is a lower bound. An entry's index is the
    // number that DeviceForSource and SetSource take.
    ASSERT_GE(device.GetSources(sources), 2);
    EXPECT_STREQ(sources[0]->GetText(), "No Microphone");
    EXPECT_STREQ(sources[1]->GetText(), "Default Microphone");
    EXPECT_EQ(device.DeviceForSource(1), "default");
    EXPECT_EQ(device.DeviceForSource(999), "default") << "outside the list: the default device";
    EXPECT_EQ(device.DeviceForSource(0), "") << "no microphone";
    // A closed device stores the source; "No Microphone" does not open.
    EXPECT_TRUE(device.SetSource(0));
    EXPECT_EQ(device.GetSource(), 0);
    EXPECT_FALSE(device.Open(44100));
    EXPECT_FALSE(device.Start());
    // Without a mixer: the gain reads 0 and cannot be set; playing the input through is the device's own, wished
    // for now and taken up by the next start.
    EXPECT_EQ(device.GetGain(), 0.0);
    EXPECT_FALSE(device.SetGain(1.0));
    EXPECT_EQ(device.GetPlayThru(), 0);
    EXPECT_TRUE(device.SetPlayThru(1));
    EXPECT_EQ(device.GetPlayThru(), SoundInDx::kPlayThruOn);
    EXPECT_TRUE(device.SetPlayThru(0));
    EXPECT_EQ(device.GetPlayThru(), 0);
}

TEST_F(TutorioSoundInDxTest, TheInputMonitorPlaysWhatCameInOrderAndKeepsItShort) {
    kvLib::kvInputMonitor monitor;
    // Each sample holds its own frame number, counted from 1, so an output value tells which input
    // frame it came from.
    std::vector<float> in(100), out(64), right(64);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = float(i + 1);
    const float* channels[1] = {in.data()};
    monitor.Feed(channels, 1, 100);
    EXPECT_EQ(monitor.WaitingFrames(), 0) << "off: nothing is kept";
    monitor.StartWithoutDevice(1000, 2); // 60 frames may wait at 1000 Hz
    monitor.Feed(channels, 1, 50);
    float* outs[2] = {out.data(), right.data()};
    monitor.Take(outs, 2, 32);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[31], 32.0f);
    EXPECT_EQ(right[31], 32.0f) << "a mono input on both sides";
    // Of the 50 frames 18 are left: 33 to 50 land at indices 0 to 17, and zeros fill the rest of
    // the request.
    monitor.Take(outs, 2, 32);
    EXPECT_EQ(out[17], 50.0f);
    EXPECT_EQ(out[18], 0.0f) << "silence once the input is used up";
    // The queue was empty, so 100 new frames against a limit of 60 push out the first 40, and 41
    // is the next to be played.
    monitor.Feed(channels, 1, 100);
    EXPECT_EQ(monitor.WaitingFrames(), 60) << "the oldest input goes";
    monitor.Take(outs, 2, 1);
    EXPECT_EQ(out[0], 41.0f);
    monitor.Stop();
    EXPECT_FALSE(monitor.IsOn());
    EXPECT_EQ(monitor.WaitingFrames(), 0);
}

TEST_F(TutorioSoundInDxTest, TheDetectorsClockIsTheBlocksClock) {
    auto* device = new LaidOutDevice(1, 16, 44100);
    Tutorio::PitchRecWaveIn detector(device);
    const int before = detector.GetSystemTime();
    // The millisecond count is cut to its low 32 bits to match the detector's int. One millisecond
    // of slack covers a tick between the two readings.
    EXPECT_LE(std::abs(before - int(uint32_t(uint64_t(kvLib::GetMilliseconds())))), 1);
    std::vector<float> silence(4096, 0.0f);
    const float* channels[1] = {silence.data()};
    // These 4096 frames make four blocks of 1024; delivering them must not set the clock back.
    device->TakeFrames(channels, 1, int(silence.size()), 0);
    EXPECT_GE(detector.GetSystemTime(), before);
}

} // namespace
