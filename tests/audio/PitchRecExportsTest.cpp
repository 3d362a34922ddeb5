// Pitch recognition through the exports: a WAVE file played by the wave-file capture device into a
// controller, the notes polled back and compared with the MIDI notes that rendered the file.

#include "MelodyRendering.h"
#include "PitchSignals.h"
#include "audio/Sonarel.h"
#include "audio/SoundInFile.h"
#include "support/CleanState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace {

// Runs the recognizer end to end the way a client of the exports does, and also the wave-file
// device on its own. A test writes a WAVE file into the scratch folder; the device reads it and
// hands blocks either to a controller, whose messages are then polled, or to a listener that
// records them. Delivery goes on in the background, so tests poll for the end of the run and stop
// or free things before reading results. Settings come before enabling or starting, and a
// controller is freed before the device it listens to.
class PitchRecExportsTest : public CleanStateTest {
protected:
    // The word packs the status byte in bits 16 to 23 and the first data byte in bits 8 to 15: a
    // note-on for key 60 on channel 0 has 0x90 and 0x3C there.
    struct Polled {
        int32_t time;
        uint32_t word;
    };

    // Runs the file through a controller for the instrument type and returns every polled message.
    std::vector<Polled> Recognise(const std::string& path, int32_t instrumentType) {
        auto* device = static_cast<kvLib::SoundIn*>(SONAREL_GetSoundInInstance(path.c_str()));
        EXPECT_NE(device, nullptr);
        // The test keeps ownership of the device. The handle is freed explicitly further down, so
        // the device outlives the controller that uses it.
        std::unique_ptr<kvLib::SoundIn> owned(device);
        SONAREL_HANDLE handle = SONAREL_InitPitchRecCustom(44100, device);
        EXPECT_NE(handle, nullptr);
        EXPECT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_MICSOURCE, 0), SONAREL_SUCCESS);
        EXPECT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_INSTRUMENTTYPE, instrumentType), SONAREL_SUCCESS);
        EXPECT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_ENABLE, 1), SONAREL_SUCCESS);
        // Starting at 1 lets the loop be entered. It gives up after 3000 waits of 5 ms, at least
        // 15 seconds, and the check on busy below then reports the timeout.
        intptr_t busy = 1;
        for (int i = 0; i < 3000 && busy; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(SONAREL_GetPRecParameter(handle, SONAREL_PREC_MICBUSY, &busy), SONAREL_SUCCESS);
        }
        EXPECT_EQ(busy, 0);
        // The polling loop stops at the first call that isn't a success. Disabling first keeps a
        // momentarily empty queue from ending it while messages are still being posted.
        SONAREL_SetPRecParameter(handle, SONAREL_PREC_ENABLE, 0);
        std::vector<Polled> out;
        Polled p{};
        while (SONAREL_GetPRecMessage(handle, &p.time, &p.word) == SONAREL_SUCCESS)
            out.push_back(p);
        EXPECT_EQ(SONAREL_FreePitchRec(handle), SONAREL_SUCCESS);
        return out;
    }

    ScratchFolder scratch;
    // Declared after scratch because it takes its path: members are built in this order and
    // destroyed in reverse, so the variable's scope ends while the folder object still exists.
    ScopedEnvironment appData{"XDG_DATA_HOME", scratch.Path().c_str()};
};

TEST_F(PitchRecExportsTest, RenderedMelodiesAreRecognisedNoteForNote) {
    const std::vector<int> melody = {60, 62, 64, 65, 67, 69, 71, 72, 74, 72, 67, 64, 60, 55, 57, 59};
    for (int patch : {kFlutePatch, kVoicePatch, kPianoPatch}) {
        std::vector<PlayedNote> played;
        std::vector<float> samples = RenderMelody(patch, melody, 400, 300, played);
        std::string path = scratch.File("melody" + std::to_string(patch) + ".wav");
        ASSERT_TRUE(WriteMonoWave(path, samples));
        std::vector<Polled> messages = Recognise(path, kStringType);
        std::vector<Polled> ons;
        // The shift binds tighter than the mask, so this takes the status byte and then its upper
        // half; 0x90 is a note-on whatever the channel in the lower half.
        for (const Polled& m : messages)
            if ((m.word >> 16 & 0xF0) == 0x90)
                ons.push_back(m);
        // An assertion rather than an expectation, since the loop below indexes both lists with
        // the same i.
        ASSERT_EQ(ons.size(), played.size()) << "patch " << patch;
        for (size_t i = 0; i < ons.size(); ++i) {
            EXPECT_EQ(int(ons[i].word >> 8 & 0xFF), played[i].note) << "patch " << patch << " note " << i;
            // Channel code 20 is reported as channel 0.
            EXPECT_EQ(ons[i].word >> 16 & 0x0F, 0u);
            // Both sides are counted from their own first note, which cancels the capture clock's
            // start and any constant delay. A note rendered 700 ms after the first may be reported
            // from 650 to 750 ms after it.
            EXPECT_NEAR(ons[i].time - ons[0].time, played[i].onsetMs - played[0].onsetMs, 50)
                << "patch " << patch << " note " << i;
        }
    }
}

TEST_F(PitchRecExportsTest, AFileShorterThanABlockGivesItsFramesThenASilentBlock) {
    std::string path = scratch.File("short.wav");
    ASSERT_TRUE(WriteMonoWave(path, Sine(440.0f, 0.05f)));
    struct Seen {
        std::vector<int32_t> frames;
        std::vector<float> peaks;
    } seen;
    kvLib::SoundInFile device(0, path.c_str());
    device.SetRate(44100.0f);
    device.SetDevice(kvLib::SoundInFile::kNonRealTime);
    // The listener is a plain function without captures, so its state travels through the context
    // pointer. What it points to is declared before the device and thus outlives it.
    device.AddListener(
        [](kvLib::kvAudioBuffer& block, void* context) {
            auto* s = static_cast<Seen*>(context);
            s->frames.push_back(block.frameCount);
            float peak = 0;
            for (int32_t i = 0; i < block.frameCount; ++i)
                peak = std::max(peak, std::abs(block.Channel(0)[i]));
            s->peaks.push_back(peak);
        },
        &seen);
    ASSERT_TRUE(device.Start());
    for (int i = 0; i < 2000 && device.IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(device.IsRunning());
    // Stopped before the recorded vectors are read, so the reading can't overlap with a delivery.
    device.Stop();
    ASSERT_EQ(seen.frames.size(), 2u);
    // 0.05 seconds at 44100 Hz are 2205 frames: the short block keeps its real length and isn't
    // padded to 4096. The silent block after it has the full length.
    EXPECT_EQ(seen.frames[0], 2205);
    EXPECT_NEAR(seen.peaks[0], 0.5f, 0.01f);
    EXPECT_EQ(seen.frames[1], 4096);
    EXPECT_EQ(seen.peaks[1], 0.0f);
}

TEST_F(PitchRecExportsTest, TenSecondsGive108BlocksAndOneSilentBlock) {
    std::string path = scratch.File("ten.wav");
    ASSERT_TRUE(WriteMonoWave(path, Silence(10.0f)));
    std::vector<int32_t> frames;
    kvLib::SoundInFile device(0, path.c_str());
    device.SetRate(44100.0f);
    std::vector<std::string> sources;
    EXPECT_EQ(device.GetDevices(sources), 2);
    // The first listed source delivers blocks of 4096 frames, as the non-real-time mode does in
    // the other tests.
    device.SetDevice(sources[0]);
    device.AddListener([](kvLib::kvAudioBuffer& block,
                          void* context) { static_cast<std::vector<int32_t>*>(context)->push_back(block.frameCount); },
                       &frames);
    ASSERT_TRUE(device.Start());
    for (int i = 0; i < 5000 && device.IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    device.Stop();
    // Ten seconds are 441000 frames: 107 full blocks make 438272, and the remaining 2728 are block
    // 107 counted from zero. The closing silent block is 4096 long again, which brings the full
    // ones to 108 and the total to 109.
    ASSERT_EQ(frames.size(), 109u);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 4096), 108);
    EXPECT_EQ(frames[107], 2728);
}

// A block's time is that of its first frame counted from the start, in either mode: whole milliseconds per block
// would run ahead (512 frames are 11.6 ms, not 12; 4096 are 92.9, not 93).
TEST_F(PitchRecExportsTest, BlockTimesCountTheFramesDelivered) {
    struct Case {
        const char* source;
        float seconds;
        int32_t blockFrames;
    } const cases[] = {{kvLib::SoundInFile::kNonRealTime, 10.0f, 4096}, {kvLib::SoundInFile::kRealTime, 0.5f, 512}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::string path = scratch.File("timed.wav");
        ASSERT_TRUE(WriteMonoWave(path, Silence(c.seconds)));
        std::vector<int32_t> times;
        kvLib::SoundInFile device(0, path.c_str());
        device.SetRate(44100.0f);
        device.SetDevice(c.source);
        device.AddListener(
            [](kvLib::kvAudioBuffer& block, void* context) {
                static_cast<std::vector<int32_t>*>(context)->push_back(block.timeStamp);
            },
            &times);
        ASSERT_TRUE(device.Start());
        for (int i = 0; i < 5000 && device.IsRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        device.Stop();
        // The real-time case is the tighter one: 22050 frames in blocks of 512 make 44 blocks, so
        // 40 leaves little room for lost ones.
        ASSERT_GT(times.size(), 40u);
        // The last block is left out. With 512 frames, block 2 starts at 23.2 ms and must read 23,
        // where adding a rounded 12 per block would give 24.
        for (size_t k = 0; k + 1 < times.size(); ++k)
            ASSERT_EQ(times[k] - times[0], std::lround(double(k) * c.blockFrames * 1000.0 / 44100.0)) << k;
    }
}

TEST_F(PitchRecExportsTest, DamagedOrMissingWaveInputEndsAtOnceWithoutBlocks) {
    scratch.Write("damaged.wav", "RIFF\x10\0\0\0WAVEfmt \xff\xff\xff\x7f");
    scratch.Write("noext.dat", "not audio");
    for (const char* name : {"damaged.wav", "noext.dat"}) {
        int blocks = 0;
        kvLib::SoundInFile device(0, scratch.File(name).c_str());
        device.AddListener([](kvLib::kvAudioBuffer&, void* context) { ++*static_cast<int*>(context); }, &blocks);
        // The result of Start is not checked: whether the file is refused here or given up by the
        // worker, the device must come to rest without having called the listener.
        device.Start();
        for (int i = 0; i < 2000 && device.IsRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(device.IsRunning()) << name;
        device.Stop();
        EXPECT_EQ(blocks, 0) << name;
    }
    // A path that doesn't exist and one that names a folder both give null instead of a device
    // that fails later.
    EXPECT_EQ(SONAREL_GetSoundInInstance(scratch.File("missing.wav").c_str()), nullptr);
    EXPECT_EQ(SONAREL_GetSoundInInstance(scratch.Path().c_str()), nullptr);
    kvLib::SoundInFile unnamed(0, scratch.File("damaged.wav").c_str());
    unnamed.SetDevice("");
    EXPECT_FALSE(unnamed.Start());
}

// Freeing the controller while the wave-file worker is delivering blocks and the analyzer's worker runs.
TEST_F(PitchRecExportsTest, FreeingWhileAudioFlowsIsSafe) {
    // Twenty seconds played in real time can't run out within the rounds' waits of 60, 100 and 140
    // ms, so each free meets a device that is still delivering.
    std::string path = scratch.File("long.wav");
    ASSERT_TRUE(WriteMonoWave(path, Sine(330.0f, 20.0f)));
    for (int round = 0; round < 3; ++round) {
        auto* device = static_cast<kvLib::SoundIn*>(SONAREL_GetSoundInInstance(path.c_str()));
        ASSERT_NE(device, nullptr);
        std::unique_ptr<kvLib::SoundIn> owned(device);
        SONAREL_HANDLE handle = SONAREL_InitPitchRecCustom(44100, device);
        ASSERT_NE(handle, nullptr);
        SONAREL_SetPRecParameter(handle, SONAREL_PREC_MICSOURCE, 1); // real time
        SONAREL_SetPRecParameter(handle, SONAREL_PREC_INSTRUMENTTYPE, kStringType);
        ASSERT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_ENABLE, 1), SONAREL_SUCCESS);
        std::atomic<bool> polling{true};
        std::thread poller([&] {
            uint32_t word;
            while (polling)
                SONAREL_GetPRecMessage(handle, nullptr, &word);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + 40 * round));
        polling = false;
        // The poller uses the handle, so it must have ended before the handle is freed.
        poller.join();
        // Freed without disabling first: the call itself has to stop the capture. The device can
        // still be asked afterwards because the test owns it.
        EXPECT_EQ(SONAREL_FreePitchRec(handle), SONAREL_SUCCESS);
        EXPECT_FALSE(device->IsRunning());
    }
}

TEST_F(PitchRecExportsTest, ParametersReachTheController) {
    // A null path still gives a device, unlike a path that can't be opened as a file.
    auto* device = static_cast<kvLib::SoundIn*>(SONAREL_GetSoundInInstance(nullptr));
    ASSERT_NE(device, nullptr);
    std::unique_ptr<kvLib::SoundIn> owned(device);
    SONAREL_HANDLE handle = SONAREL_InitPitchRecCustom(44100, device);
    ASSERT_NE(handle, nullptr);
    intptr_t value = -1;
    EXPECT_EQ(SONAREL_GetPRecParameter(handle, SONAREL_PREC_ENABLE, &value), SONAREL_SUCCESS);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_INSTRUMENTNAME, 0), SONAREL_CANCEL);
    EXPECT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_INSTRUMENTTYPE, 9999), SONAREL_SUCCESS);
    EXPECT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_PITCHBENDRANGE, 8192), SONAREL_SUCCESS);
    EXPECT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_MIDIRECORDENABLE, 1), SONAREL_CANCEL); // no path set
    // An unknown parameter number is told apart from a known one that is refused: the latter gives
    // SONAREL_CANCEL, as above.
    EXPECT_EQ(SONAREL_GetPRecParameter(handle, SONAREL_PREC_METERLEVEL + 100, &value), SONAREL_INVALID_PARAMETER);
    uint32_t word = 0;
    // An empty queue answers SONAREL_CANCEL, the result that ends the polling loop in Recognise.
    // The time pointer may be null.
    EXPECT_EQ(SONAREL_GetPRecMessage(handle, nullptr, &word), SONAREL_CANCEL);
    EXPECT_EQ(SONAREL_FreePitchRec(handle), SONAREL_SUCCESS);
}

} // namespace
