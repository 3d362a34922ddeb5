// The windowed F0 estimator (method 7): overlapping windows through the library's single-window estimator.

#include "PitchSignals.h"
#include "audio/PitchRecWaveInf0.h"
#include "support/CleanState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class PitchRecWindowedF0Test : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        controller.Prepare(kSignalRate);
    }
    // Has to be called before the analyzer or the controller is given its instrument, so that the
    // values are there when the settings are read.
    void Settings(const std::string& text) {
        std::filesystem::create_directories(scratch.Path() / "Cantorel" / "Tutorio 10" / "Components" / "Assessment");
        scratch.Write("Cantorel/Tutorio 10/Components/Assessment/IRCAMLib.dat", text);
    }

    ScratchFolder scratch;
    ScopedEnvironment appData{"XDG_DATA_HOME", scratch.Path().c_str()};
    FeedDevice device;
    PitchRecController controller{&device};
};

TEST_F(PitchRecWindowedF0Test, InstrumentGivesShiftWindowAndLimits) {
    kvLib::PitchRecWaveInf0 analyzer(&controller);
    PitchRecInstrument instrument = RangeInstrument(90, 55, 100);
    EXPECT_TRUE(analyzer.SetInstrument(&instrument));
    EXPECT_EQ(analyzer.windowShift, 512);
    // The lowest note, 55, is 196 Hz, and minF0 lies an octave below it at 98 Hz. The window holds
    // three and a half periods of that: 3.5 * 44100 / 98 = 1575 samples.
    EXPECT_EQ(analyzer.windowSize, 1575);
    EXPECT_EQ(analyzer.fftSize, 512);
    EXPECT_NEAR(analyzer.minF0, 97.999f, 0.01f);
    EXPECT_EQ(analyzer.GetWindowSize(), 1575);
}

TEST_F(PitchRecWindowedF0Test, SettingsShiftAboveTheWindowIsLowered) {
    Settings("[f0_PitchF0]\nwindowShift=2000\nfftSize=1024\n[f0_PitchF0_90]\nConfidence=0.5\n");
    kvLib::PitchRecWaveInf0 analyzer(&controller);
    PitchRecInstrument instrument = RangeInstrument(90, 55, 100);
    EXPECT_TRUE(analyzer.SetInstrument(&instrument));
    // A shift of 2000 would skip 425 samples between windows of 1575; lowered to the window size,
    // the windows adjoin.
    EXPECT_EQ(analyzer.windowShift, 1575);
    EXPECT_EQ(analyzer.fftSize, 1024);
    // Comes from the section that carries the instrument's type, 90; the shift and the FFT size
    // come from the general section.
    EXPECT_FLOAT_EQ(analyzer.Confidence, 0.5f);
}

// The three windows go to one analyzer in turn, so each result depends on the note that the window
// before left sounding. Each buffer of 0.1 s, 4410 samples, is longer than the window of 1575.
TEST_F(PitchRecWindowedF0Test, WindowDecisions) {
    kvLib::PitchRecWaveInf0 analyzer(&controller);
    PitchRecInstrument instrument = RangeInstrument(90, 55, 100);
    analyzer.SetInstrument(&instrument);
    // A full-scale window: velocity 64 (the cap of 127 needs samples beyond full scale).
    std::vector<float> loud = Sine(440.0f, 0.1f, 1.0f);
    analyzer.AnalyseWindow(loud.data(), 0);
    std::vector<PitchRecMessage> m = Drain(controller);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[2].status, kPitchRecNoteOn);
    EXPECT_EQ(m[2].data1, 69);
    EXPECT_EQ(m[2].data2, 64);
    // Noise of peak 0.15 keeps the note without new bends; a peak of 0.09 ends it.
    std::vector<float> noise = Noise(0.1f, 0.15f);
    analyzer.AnalyseWindow(noise.data(), 12);
    EXPECT_TRUE(Drain(controller).empty());
    std::vector<float> quiet = Noise(0.1f, 0.09f);
    analyzer.AnalyseWindow(quiet.data(), 24);
    m = Drain(controller);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].status, kPitchRecNoteOff);
}

TEST_F(PitchRecWindowedF0Test, NoteSequenceThroughTheControllerWhenTheSettingsChooseIt) {
    // The file chooses method 7 here, as ApplyInstrument gets -1. A window of 2048 samples lasts
    // 46 ms, about ten periods of the lowest note played, 57 at 220 Hz.
    Settings("[PitchRec]\nIAPitchRecMethod=7\n[f0_PitchF0]\nwindowSize=2048\n");
    PitchRecInstrument instrument = RangeInstrument(2, 36, 96);
    controller.ApplyInstrument(&instrument, kUseAccompaniment, -1);
    ASSERT_EQ(controller.CurrentMethod(), kMethodWindowedF0);
    ASSERT_TRUE(controller.Enable(true));
    std::vector<ExpectedNote> expected;
    // NoteSequence also fills the expected notes and their onsets, which the loop below compares.
    device.Feed(NoteSequence({60, 64, 67, 72, 57}, 0.3f, 0.12f, expected));
    controller.Enable(false);
    std::vector<PitchRecMessage> ons = NoteOns(Drain(controller));
    ASSERT_EQ(ons.size(), expected.size());
    for (size_t i = 0; i < ons.size(); ++i) {
        EXPECT_EQ(ons[i].data1, expected[i].note) << i;
        EXPECT_NEAR(ons[i].time - 1000, expected[i].onsetMs, 50) << i;
    }
}

// The analyzer is given a library name that cannot be found. Start still has to succeed and take
// the samples; the tone then gives no note.
TEST_F(PitchRecWindowedF0Test, MissingLibraryStartsNoNote) {
    kvLib::PitchRecWaveInf0 analyzer(&controller, {"NoSuchAnalysisLib.dll"});
    PitchRecInstrument instrument = RangeInstrument(90, 55, 100);
    analyzer.SetInstrument(&instrument);
    ASSERT_TRUE(analyzer.Start());
    std::vector<float> tone = Sine(440.0f, 0.5f);
    analyzer.AddSamples([&] {
        kvLib::kvSampleBlock block(int32_t(tone.size()), 1, kSignalRate);
        std::copy(tone.begin(), tone.end(), block.Channel(0));
        return block;
    }());
    analyzer.Stop();
    // Looks at note-ons alone, so a message of another kind would not fail the test.
    EXPECT_TRUE(NoteOns(Drain(controller)).empty());
}

} // namespace
