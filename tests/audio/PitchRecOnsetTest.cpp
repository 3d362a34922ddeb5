// The transient detector (method 4) and the clap detector (method 5): onsets marked as notes A4.

#include "PitchSignals.h"
#include "audio/PitchRecWaveIn_Clap.h"
#include "audio/PitchRecWaveIn_TransDetect.h"
#include "support/CleanState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

// A drum hit: a noise burst that decays within about 60 ms.
std::vector<float> Hit(float gain, unsigned seed) {
    // The envelope falls by a factor of e every 20 ms: after 60 ms the noise is at about 5% of its
    // gain, after 125 ms at about 0.2%.
    std::vector<float> hit = Noise(0.25f, gain, seed);
    for (size_t i = 0; i < hit.size(); ++i)
        hit[i] *= std::exp(-50.0f * float(i) / kSignalRate);
    return hit;
}

class PitchRecOnsetTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        controller.Prepare(kSignalRate);
    }

    // The order of these members matters: the environment variable needs the folder's path and the
    // controller the device's address, and at teardown the controller goes before the device it
    // points to.
    ScratchFolder scratch;
    ScopedEnvironment appData{"XDG_DATA_HOME", scratch.Path().c_str()};
    FeedDevice device;
    PitchRecController controller{&device};
};

TEST_F(PitchRecOnsetTest, ConfidentTransientBecomesA30MsNote) {
    kvLib::PitchRecWaveIn_TransDetect detector(&controller);
    TransientInfo r;
    r.time = 1.25;
    r.confidence = 0.69f;
    r.strength = 0.5f;
    detector.Transient(r);
    EXPECT_TRUE(Drain(controller).empty());
    r.confidence = 0.8f;
    detector.Transient(r);
    std::vector<PitchRecMessage> m = Drain(controller);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].status, kPitchRecControl);
    EXPECT_EQ(m[0].data2, 64);
    // Data1 holds the low seven bits of the bend and data2 the high seven: 8192 travels as 0 and
    // 64.
    EXPECT_EQ(m[1].data2 * 128 + m[1].data1, kBendCentre);
    EXPECT_EQ(m[2].status, kPitchRecNoteOn);
    EXPECT_EQ(m[2].data1, 69);
    EXPECT_EQ(m[2].data2, 64);
    EXPECT_EQ(m[3].status, kPitchRecNoteOff);
    EXPECT_EQ(m[3].time - m[2].time, 30);
    // Start time -1 before any block: the stamp is the detector's own time less one.
    EXPECT_EQ(m[2].time, 1249);
    // A strength above 1 gives the loudest velocity, not a byte past 127.
    r.strength = 1.5f;
    detector.Transient(r);
    m = Drain(controller);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[2].data2, 127);
}

TEST_F(PitchRecOnsetTest, DrumTrackThroughTheControllerGivesEveryHit) {
    PitchRecInstrument drums;
    ASSERT_TRUE(BuildPitchRecInstrument(64, drums));
    controller.ApplyInstrument(&drums, kUseAccompaniment, -1);
    ASSERT_EQ(controller.CurrentMethod(), kMethodTransients);
    ASSERT_TRUE(controller.Enable(true));
    std::vector<float> signal = Silence(0.3f);
    std::vector<int32_t> onsets;
    // After 300 ms of silence these steps put the hits at 300, 550, 800, 1300, 1550, 1675 and 1800
    // ms. The steps of 125 ms check that close hits stay apart.
    const std::vector<float> steps = {0.25f, 0.25f, 0.5f, 0.25f, 0.125f, 0.125f, 0.5f};
    unsigned seed = 1;
    for (float step : steps) {
        onsets.push_back(int32_t(std::lround(signal.size() * 1000.0 / kSignalRate)));
        std::vector<float> hit = Hit(0.7f, seed++);
        // Pads the burst to a longer step or cuts it at a shorter one, so that the next hit begins
        // one step later.
        hit.resize(size_t(step * kSignalRate), 0.0f);
        Append(signal, hit);
    }
    Append(signal, Silence(0.5f));
    device.Feed(signal);
    controller.Enable(false);
    std::vector<PitchRecMessage> ons = NoteOns(Drain(controller));
    ASSERT_EQ(ons.size(), onsets.size());
    for (size_t i = 0; i < ons.size(); ++i) {
        EXPECT_EQ(ons[i].data1, 69);
        // The device clock starts at 1000 ms. The tolerance of 50 ms is less than half the
        // shortest step, so a note cannot pass for its neighbour's hit.
        EXPECT_NEAR(ons[i].time - 1000, onsets[i], 50) << i;
    }
}

struct ClapCase {
    const char* name;
    std::vector<std::pair<int, float>> loud; // index and value in a block of 1024 stamped 5000
    int32_t onTime;                          // -1: no note
    int velocity;
};

TEST_F(PitchRecOnsetTest, ClapPeaksAndChunks) {
    // At 44.1 kHz sample 600 lies 13.6 ms into the block, hence 5014, while sample 10 rounds to
    // 5000. The velocities are the magnitude times 127, rounded: 0.8 gives 101.6 and so 102, -0.9
    // gives 114.
    const std::vector<ClapCase> cases = {
        {"one loud sample", {{600, 0.8f}}, 5014, 102},
        {"negative counts", {{600, -0.9f}}, 5014, 114},
        {"threshold is loud", {{10, 0.63f}}, 5000, 80},
        {"below threshold", {{10, 0.62f}}, -1, 0},
        {"silence", {}, -1, 0},
    };
    for (const ClapCase& c : cases) {
        kvLib::PitchRecWaveIn_Clap clap(&controller);
        clap.SetInstrument(nullptr);
        clap.Start();
        kvLib::kvAudioBuffer block(1024, 1, kSignalRate);
        block.Fill(0.0f);
        block.timeStamp = 5000;
        for (auto [index, value] : c.loud)
            block.Channel(0)[index] = value;
        clap.AddSamples(block);
        block.Fill(0.0f);
        block.timeStamp = 5023;
        clap.AddSamples(block);
        std::vector<PitchRecMessage> m = Drain(controller);
        // Leaves before loud[0] is read below: the list of the silence case is empty.
        if (c.onTime < 0) {
            EXPECT_TRUE(m.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(m.size(), 2u) << c.name;
        EXPECT_EQ(m[0].status, kPitchRecNoteOn) << c.name;
        EXPECT_EQ(m[0].time, c.onTime) << c.name;
        EXPECT_EQ(m[0].data2, c.velocity) << c.name;
        // A chunk is 512 samples, 11.6 ms: a peak in the first chunk ends with the quiet second
        // one at 5012, a peak in the second chunk when the next block begins at 5023.
        EXPECT_EQ(m[1].status, kPitchRecNoteOff) << c.name;
        // The loud sample lies in the first block; the second block's first chunk ends the clap.
        EXPECT_EQ(m[1].time, c.loud[0].first < 512 ? 5000 + 12 : 5023) << c.name;
    }
}

// A level of 0.9 starts a note in the cases above, so the lack of messages here comes from Start
// not having been called.
TEST_F(PitchRecOnsetTest, ClapIgnoresBlocksWhileStopped) {
    kvLib::PitchRecWaveIn_Clap clap(&controller);
    kvLib::kvAudioBuffer block(1024, 1, kSignalRate);
    block.Fill(0.9f);
    clap.AddSamples(block);
    EXPECT_TRUE(Drain(controller).empty());
}

} // namespace
