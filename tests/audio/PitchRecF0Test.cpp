// The F0 tracker over the outside analysis library: synthesized signals in, recognised notes out.

#include "PitchSignals.h"
#include "audio/PitchRecSettings.h"
#include "audio/PitchRecWaveIn_PitchF0.h"
#include "audio/SvpLibrary.h"
#include "support/CleanState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

class PitchRecF0Test : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        // The controller gets the signals' rate before a test can start an analyzer.
        controller.Prepare(kSignalRate);
    }
    // A string instrument (class 3) makes the F0 tracker the analyzer of use 0.
    kvLib::PitchRecWaveIn_PitchF0* StartTracker(int32_t type = 49) {
        PitchRecInstrument instrument;
        EXPECT_TRUE(BuildPitchRecInstrument(type, instrument));
        controller.ApplyInstrument(&instrument, kUseAccompaniment, -1);
        EXPECT_EQ(controller.CurrentMethod(), kMethodF0Tracker);
        EXPECT_TRUE(controller.Enable(true));
        // Null if the controller's analyzer is of another class, so tests that read the tracker's
        // fields assert the pointer first.
        return dynamic_cast<kvLib::PitchRecWaveIn_PitchF0*>(controller.Analyzer());
    }
    // To be called before the instrument is applied, because that is when the tracker takes its
    // values. Existing folders are no error, so a test may call it repeatedly with new text.
    void Settings(const std::string& text) {
        std::filesystem::create_directories(scratch.Path() / "Cantorel" / "Tutorio 10" / "Components" / "Assessment");
        scratch.Write("Cantorel/Tutorio 10/Components/Assessment/IRCAMLib.dat", text);
    }
    std::vector<PitchRecMessage> Analyse(const std::vector<float>& signal) {
        StartTracker();
        device.Feed(signal);
        // Disabled before draining, so the result includes what the tracker posts up to its stop.
        controller.Enable(false);
        return Drain(controller);
    }

    ScratchFolder scratch;
    ScopedEnvironment appData{"XDG_DATA_HOME", scratch.Path().c_str()};
    FeedDevice device;
    // Last of the members because it takes the device's address: it is built after the device and
    // destroyed before it.
    PitchRecController controller{&device};
};

TEST_F(PitchRecF0Test, NoteSequenceGivesEachNoteAtItsOnset) {
    std::vector<ExpectedNote> expected;
    std::vector<float> signal = NoteSequence({60, 64, 67, 72, 71, 57, 62, 81}, 0.35f, 0.1f, expected);
    std::vector<PitchRecMessage> all = Analyse(signal);
    std::vector<PitchRecMessage> ons = NoteOns(all);
    ASSERT_EQ(ons.size(), expected.size());
    for (size_t i = 0; i < ons.size(); ++i) {
        EXPECT_EQ(ons[i].data1, expected[i].note) << i;
        // Times are on the device clock: the first block came at 1000 ms.
        EXPECT_NEAR(ons[i].time - 1000, expected[i].onsetMs, 50) << i;
        EXPECT_EQ(ons[i].channel, kPitchRecNotes);
    }
}

TEST_F(PitchRecF0Test, AMomentaryDropoutOfThePitchKeepsTheNote) {
    // 25 ms of noise at the tone's level in the middle of a note: the estimate drops out, the sound goes on.
    const std::vector<float> partials = {1.0f, 0.5f, 0.3f};
    std::vector<float> signal = Tone(NoteHz(74), 0.4f, partials);
    Append(signal, Noise(0.025f, 0.5f));
    Append(signal, Tone(NoteHz(74), 0.4f, partials));
    Append(signal, Silence(0.2f));
    std::vector<PitchRecMessage> all = Analyse(signal);
    // A tracker that let go during the noise would give a second note-on. The count of note-offs
    // below also catches a note ended and never resumed, or one left sounding.
    std::vector<PitchRecMessage> ons = NoteOns(all);
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].data1, 74);
    EXPECT_NEAR(ons[0].time - 1000, 0, 20);
    const auto offs = std::count_if(all.begin(), all.end(), [](auto& m) { return m.status == kPitchRecNoteOff; });
    EXPECT_EQ(offs, 1);
}

TEST_F(PitchRecF0Test, EveryNoteOnIsPrecededByVolumeAndBendAndEndedByANoteOff) {
    std::vector<ExpectedNote> expected;
    std::vector<PitchRecMessage> all = Analyse(NoteSequence({69, 74}, 0.3f, 0.15f, expected));
    // The key now sounding, or -1 for none. The tracker is monophonic: a note-on is accepted only
    // after the previous note's end, and a note-off must name the sounding key.
    int sounding = -1;
    for (size_t i = 0; i < all.size(); ++i) {
        const PitchRecMessage& m = all[i];
        if (m.status == kPitchRecNoteOn) {
            // Guards the two look-backs: the index is unsigned, so i - 2 would wrap round for the
            // first two messages.
            ASSERT_GE(i, 2u);
            EXPECT_EQ(all[i - 2].status, kPitchRecControl);
            EXPECT_EQ(all[i - 1].status, kPitchRecPitchBend);
            EXPECT_EQ(sounding, -1);
            sounding = m.data1;
            // Synthesized tones lie on the tempered scale: the bend stays within 20 cents of the centre.
            int bend = all[i - 1].data2 * 128 + all[i - 1].data1;
            // The bend is a 14-bit value sent as two 7-bit halves, data2 holding the upper one. A
            // unit is one cent, as the numbers in the EmissionRule test show.
            EXPECT_NEAR(bend, kBendCentre, 20);
        } else if (m.status == kPitchRecNoteOff) {
            EXPECT_EQ(m.data1, sounding);
            EXPECT_EQ(m.data2, kPitchRecOffVelocity);
            sounding = -1;
        }
    }
    // The last note must have been ended too, before the queue was drained.
    EXPECT_EQ(sounding, -1);
    EXPECT_EQ(NoteOns(all).size(), 2u);
}

TEST_F(PitchRecF0Test, SilenceAndNoiseGiveNoNote) {
    // The noise is loud enough to rule out level as the reason for staying quiet: without a
    // credible pitch there is no note.
    for (const std::vector<float>& signal : {Silence(1.0f), Noise(1.0f, 0.3f)}) {
        std::vector<PitchRecMessage> all = Analyse(signal);
        EXPECT_TRUE(NoteOns(all).empty());
        controller.Prepare(kSignalRate);
    }
}

TEST_F(PitchRecF0Test, PureSineAndRichToneAgree) {
    // In the second signal the first partial is much weaker than the second, 0.3 against 1.0. A
    // tracker following the strongest partial would report 77, an octave too high.
    for (const std::vector<float>& signal :
         {Sine(NoteHz(65), 0.5f), Tone(NoteHz(65), 0.5f, {0.3f, 1.0f, 0.8f, 0.5f, 0.3f, 0.2f})}) {
        std::vector<PitchRecMessage> ons = NoteOns(Analyse(signal));
        ASSERT_EQ(ons.size(), 1u);
        EXPECT_EQ(ons[0].data1, 65);
        controller.Prepare(kSignalRate);
    }
}

TEST_F(PitchRecF0Test, FrequencyLimitsAndWindowFollowTheNoteRange) {
    // Note 55 is 196 Hz and its limit is half of that, an octave below. Note 0 would come to about
    // 4 Hz, so the floor of 22.05 Hz takes over there.
    EXPECT_NEAR(kvLib::F0LowerLimit(55), 97.999f, 0.01f);
    EXPECT_FLOAT_EQ(kvLib::F0UpperLimit(100), 4410.0f);
    // The window spans three and a half periods of the lowest frequency: 44100 / 98 is 450
    // samples, times 3.5 is 1575. At 22.05 Hz a period is 2000 samples, which gives the 7000
    // below.
    EXPECT_EQ(kvLib::F0WindowSize(44100.0f, kvLib::F0LowerLimit(55)), 1575);
    EXPECT_FLOAT_EQ(kvLib::F0LowerLimit(0), 22.05f);
    EXPECT_EQ(kvLib::F0WindowSize(44100.0f, kvLib::F0LowerLimit(0)), 7000);
    kvLib::PitchRecWaveIn_PitchF0* tracker = StartTracker();
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->windowSize, 7000);
    EXPECT_FLOAT_EQ(tracker->maxAnaFreq, 8820.0f);
}

TEST_F(PitchRecF0Test, EmissionRule) {
    // Built directly and never started: Emit posts straight into the controller's queue, so each
    // frame's effect can be drained by itself.
    kvLib::PitchRecWaveIn_PitchF0 tracker(&controller);
    auto frame = [](float f0, float amplitude, float coefficient, float confidence = 0.9f) {
        F0Info r;
        r.time = 0.25;
        r.f0 = f0;
        r.confidence = confidence;
        r.amplitude = amplitude;
        r.coefficient = coefficient;
        return r;
    };
    tracker.Emit(frame(446.0f, 0.5f, 0.9f));
    std::vector<PitchRecMessage> m = Drain(controller);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].status, kPitchRecControl);
    EXPECT_EQ(m[0].data2, 32);
    EXPECT_EQ(m[1].status, kPitchRecPitchBend);
    // 446 Hz lies 23 cents above note 69 at 440 Hz, and the centre is 8192, so the bend is 8215:
    // 64 in the upper half and 23 in the lower.
    EXPECT_EQ(m[1].data2 * 128 + m[1].data1, 8215);
    EXPECT_EQ(m[2].status, kPitchRecNoteOn);
    EXPECT_EQ(m[2].data1, 69);
    // A glide within the note bends it; no new note.
    tracker.Emit(frame(494.0f, 2.5f, 0.9f));
    m = Drain(controller);
    // Only volume and bend, no note-on: 494 Hz is about note 71, yet the sounding note stays 69
    // and is bent by 200 cents to 8392. The amplitude of 2.5 is held to 127, the top of a 7-bit
    // value.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].data2, 127);
    EXPECT_NEAR(m[1].data2 * 128 + m[1].data1, 8392, 2);
    // Between the on and off thresholds nothing is posted; a weak frame that the estimator still holds within the
    // note is a dropout; where the estimator lets go of the note and the level is down, the note ends.
    tracker.Emit(frame(440.0f, 0.2f, 0.5f));
    EXPECT_TRUE(Drain(controller).empty());
    tracker.Emit(frame(440.0f, 0.05f, 0.5f));
    EXPECT_TRUE(Drain(controller).empty());
    tracker.Emit(frame(440.0f, 0.2f, 0.3f));
    EXPECT_TRUE(Drain(controller).empty());
    // The three frames before this one kept 440 Hz at a confidence of 0.9, so neither the low
    // amplitude of 0.05 nor the low coefficient of 0.3 ended the note alone. Here pitch,
    // confidence and level are all gone.
    tracker.Emit(frame(0.0f, 0.0f, 0.0f, 0.0f));
    m = Drain(controller);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].status, kPitchRecNoteOff);
    EXPECT_EQ(m[0].data1, 69);
    EXPECT_EQ(m[0].data2, 64);
}

TEST_F(PitchRecF0Test, SettingsSectionsOverrideKeyByKey) {
    // The section with the type number is laid over the general one key by key: Confidence becomes
    // 0.6, windowSize keeps the general 3000, and CoefConfidence, named in neither, keeps the
    // tracker's own 0.7.
    Settings("[f0_PitchF0]\nConfidence=0.5\nwindowSize=3000\n[f0_PitchF0_49]\nConfidence=0.6\n"
             "[PitchRec]\nIAPitchRecMethod=6\n");
    kvLib::PitchRecWaveIn_PitchF0* tracker = StartTracker();
    ASSERT_NE(tracker, nullptr);
    EXPECT_FLOAT_EQ(tracker->Confidence, 0.6f);
    EXPECT_EQ(tracker->windowSize, 3000);
    EXPECT_FLOAT_EQ(tracker->CoefConfidence, 0.7f);
    // Class 0 under use 0 takes the settings' method: 6 has no analyzer.
    PitchRecInstrument melodic;
    ASSERT_TRUE(BuildPitchRecInstrument(1, melodic));
    controller.ApplyInstrument(&melodic, kUseAccompaniment, -1);
    EXPECT_EQ(controller.CurrentMethod(), kMethodNone);
    // With no analyzer for the method, enabling reports failure.
    EXPECT_FALSE(controller.Enable(true));
}

// A window size from the settings file outside 1 to kMaxAnalysisWindow samples never reaches the analysis: the size
// the tracker had stands (a size of 0 is worked out from the lowest frequency), and so does a size the lowest
// frequency would make too large.
TEST_F(PitchRecF0Test, WindowSizesOutsideTheirRangeAreNotTaken) {
    auto window = [&](const std::string& settings) {
        Settings("[f0_PitchF0]\n" + settings + "\n");
        PitchRecInstrument instrument;
        EXPECT_TRUE(BuildPitchRecInstrument(49, instrument));
        // A new tracker for each case, so a size taken in one can't stand in for a refused one in
        // the next.
        kvLib::PitchRecWaveIn_PitchF0 tracker(&controller);
        tracker.SetInstrument(&instrument);
        return tracker.windowSize;
    };
    const int32_t fromTheRange = window("");
    ASSERT_GT(fromTheRange, 0);
    // The bounds are tried from both sides: 65536 is taken and 65537 refused. In the case with two
    // sections the refused value leaves the general section's 3000 standing, not the computed
    // size. A lowest frequency of 0.000001 Hz would need some 154 billion samples, more than 32
    // bits hold, and is cut to the maximum.
    struct Case {
        const char* settings;
        int32_t windowSize;
    } cases[] = {
        {"windowSize=2147483647", fromTheRange},
        {"windowSize=-5", fromTheRange},
        {"windowSize=65537", fromTheRange},
        {"windowSize=65536", 65536},
        {"windowSize=3000\n[f0_PitchF0_49]\nwindowSize=99999999", 3000},
        {"minF0=0.000001", kvLib::kMaxAnalysisWindow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window(c.settings), c.windowSize) << c.settings;
}

TEST_F(PitchRecF0Test, TheWindowedMethodHearsNotesThroughTheF0Tracker) {
    // The method from the settings applies to an instrument of class 0, hence type 1 here. Analyse
    // can't be used, since it would apply type 49 and choose the other method.
    Settings("[PitchRec]\nIAPitchRecMethod=7\n");
    PitchRecInstrument melodic;
    ASSERT_TRUE(BuildPitchRecInstrument(1, melodic));
    controller.ApplyInstrument(&melodic, kUseAccompaniment, -1);
    EXPECT_EQ(controller.CurrentMethod(), kMethodWindowedF0);
    ASSERT_NE(dynamic_cast<kvLib::PitchRecWaveIn_PitchF0*>(controller.Analyzer()), nullptr);
    ASSERT_TRUE(controller.Enable(true));
    std::vector<ExpectedNote> expected;
    device.Feed(NoteSequence({62, 69, 65, 74}, 0.3f, 0.1f, expected));
    controller.Enable(false);
    std::vector<PitchRecMessage> ons = NoteOns(Drain(controller));
    ASSERT_EQ(ons.size(), expected.size());
    for (size_t i = 0; i < ons.size(); ++i) {
        EXPECT_EQ(ons[i].data1, expected[i].note) << i;
        EXPECT_NEAR(ons[i].time - 1000, expected[i].onsetMs, 20) << i;
    }
}

TEST_F(PitchRecF0Test, SameInstrumentTwiceChangesNothing) {
    kvLib::PitchRecWaveIn_PitchF0 tracker(&controller);
    PitchRecInstrument instrument;
    ASSERT_TRUE(BuildPitchRecInstrument(49, instrument));
    EXPECT_TRUE(tracker.SetInstrument(&instrument));
    // A value set by hand serves as a marker: if the same instrument were loaded a second time,
    // the settings would overwrite 0.33.
    tracker.Confidence = 0.33f;
    EXPECT_FALSE(tracker.SetInstrument(&instrument));
    EXPECT_FLOAT_EQ(tracker.Confidence, 0.33f);
    EXPECT_FALSE(tracker.SetInstrument(nullptr));
}

TEST_F(PitchRecF0Test, MissingLibraryMakesStartFailWithoutAnyMessage) {
    // The second argument lists the library names to load; with none to be found the tracker can
    // still be built and given an instrument, and only Start fails.
    kvLib::PitchRecWaveIn_PitchF0 tracker(&controller, {"NoSuchAnalysisLib.dll"});
    PitchRecInstrument instrument;
    ASSERT_TRUE(BuildPitchRecInstrument(49, instrument));
    tracker.SetInstrument(&instrument);
    EXPECT_FALSE(tracker.Start());
    EXPECT_FALSE(tracker.IsRunning());
    EXPECT_FALSE(tracker.IsBusy());
    // Samples given to a tracker that didn't start are dropped without a message.
    tracker.AddSamples(kvLib::kvAudioBuffer(512, 1, kSignalRate));
    EXPECT_TRUE(Drain(controller).empty());

    SvpLibrary missing({"NoSuchAnalysisLib.dll"});
    EXPECT_FALSE(missing.IsLoaded());
    double values[7] = {100, 2000, 4000, 50, 0.26, 0.14, -1};
    EXPECT_FALSE(missing.InitF0Estimate(2048, 0, 44100, 4.0, 2, values));
    float samples[16] = {};
    float confidence = 1.0f;
    const float mmf[7] = {44100, 60, 2000, 11025, 50, 0.23f, 0.22f};
    EXPECT_EQ(missing.Mmf02(samples, 16, 512, 2, mmf, &confidence), 0.0f);
    EXPECT_EQ(missing.Process(samples, 16), -1);
    EXPECT_EQ(missing.Finish(1), -1);
    // Zero here, not -1: a caller that steps through its samples by this number has to test it, or
    // its loop would not advance.
    EXPECT_EQ(missing.GetRequiredSampleFrames(0), 0);
    EXPECT_EQ(missing.GetF0Info(nullptr, 0), -1);
}

TEST(SvpLibraryTest, EstimatorAndSingleWindowEstimatorFindTheFundamental) {
    SvpLibrary library;
    ASSERT_TRUE(library.IsLoaded());
    std::vector<float> tone = Tone(NoteHz(57), 0.5f, {1.0f, 0.6f, 0.4f});
    const float mmf[7] = {kSignalRate, 60, 2000, 11025, 50, 0.23f, 0.22f};
    float confidence = 0;
    EXPECT_NEAR(library.Mmf02(tone.data(), 2048, 512, 2, mmf, &confidence), NoteHz(57), 2.0f);
    EXPECT_GT(confidence, 0.8f);
    double values[7] = {60, 2000, 4000, 50, 0.26, 0.14, -1};
    ASSERT_TRUE(library.InitF0Estimate(2048, 0, 44100, 4.0, 2, values));
    // A hop of a quarter window, at most 256 frames: the notes' starts to within 6 ms.
    int32_t n = library.GetRequiredSampleFrames(0);
    // A quarter of the 2048-sample window would be 512, so the cap decides; 256 frames are 5.8 ms.
    ASSERT_EQ(n, 256);
    std::vector<F0Info> out;
    // Only whole hops are fed; a remainder shorter than n is left out, so no read goes past the
    // end of the tone.
    for (size_t at = 0; at + size_t(n) <= tone.size(); at += size_t(n)) {
        int32_t k = library.Process(tone.data() + at, n);
        // Process returns how many results are ready, possibly none, and a negative number on
        // failure. Clamping to zero keeps a failure from turning into a huge unsigned size.
        std::vector<F0Info> got(size_t(std::max(k, 0)));
        if (k > 0) {
            EXPECT_EQ(library.GetF0Info(got.data(), k), k);
        }
        out.insert(out.end(), got.begin(), got.end());
    }
    // Half a second holds 86 hops, so 30 leaves ample room for hops that yield no result.
    ASSERT_GT(out.size(), 30u);
    EXPECT_NEAR(out.back().f0, NoteHz(57), 2.0f);
    EXPECT_GT(out.back().amplitude, 0.25f);
    EXPECT_GT(out.back().time, out.front().time);
    library.Deinit();
    // After Deinit the library object answers as one that never loaded, with -1.
    EXPECT_EQ(library.Process(tone.data(), n), -1);
}

} // namespace
