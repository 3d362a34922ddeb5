// The percussive pitch tracker (method 3): struck tones in, one note per stroke out.

#include "PitchSignals.h"
#include "audio/PitchRecWaveIn_PitchPerc2.h"
#include "support/CleanState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A struck bar: partials that start together and decay.
std::vector<float> Stroke(int note, float seconds, float gain = 0.6f) {
    std::vector<float> tone = Tone(NoteHz(note), seconds, {1.0f, 0.4f, 0.2f}, gain);
    // The level falls as exp(-6t): a stroke of 0.3 s ends at about 17% of its first level, so in a
    // series the next stroke follows a tone that still rings.
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] *= std::exp(-6.0f * float(i) / kSignalRate);
    return tone;
}

class PitchRecPercussiveTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        controller.Prepare(kSignalRate);
    }
    static F0Info EventAt(double seconds, float f0, float amplitude) {
        F0Info r;
        r.time = seconds;
        r.f0 = f0;
        r.amplitude = amplitude;
        return r;
    }

    ScratchFolder scratch;
    // Points the data folder at the scratch folder, so that settings on the user's machine do not
    // change the results.
    ScopedEnvironment appData{"XDG_DATA_HOME", scratch.Path().c_str()};
    FeedDevice device;
    PitchRecController controller{&device};
};

// Each event closes the sounding note. The third, at amplitude 0.2, closes note 83 but is too weak
// to start another, so three events give two whole notes.
TEST_F(PitchRecPercussiveTest, EveryEventEndsTheNoteAndStartsTheNext) {
    kvLib::PitchRecWaveIn_PitchPerc2 tracker(&controller);
    tracker.Event(EventAt(0.0, 880.0f, 0.5f));
    tracker.Event(EventAt(0.3, 1000.0f, 0.5f));
    tracker.Event(EventAt(0.6, 1000.0f, 0.2f));
    std::vector<PitchRecMessage> m = Drain(controller);
    struct Expected {
        uint8_t status;
        int d1, d2;
    };
    // 880 Hz is exactly note 81 and leaves the bend at its centre, 8192. 1000 Hz lies at 83.21, so
    // it becomes note 83 with 21 added to the bend, at 100 steps to a semitone. Amplitude 0.5
    // gives 32 both as volume (controller 7) and as velocity.
    std::vector<Expected> expected = {{kPitchRecControl, 7, 32}, {kPitchRecPitchBend, 8192 & 0x7F, 8192 >> 7},
                                      {kPitchRecNoteOn, 81, 32}, {kPitchRecNoteOff, 81, 64},
                                      {kPitchRecControl, 7, 32}, {kPitchRecPitchBend, 8213 & 0x7F, 8213 >> 7},
                                      {kPitchRecNoteOn, 83, 32}, {kPitchRecNoteOff, 83, 64}};
    ASSERT_EQ(m.size(), expected.size());
    for (size_t i = 0; i < m.size(); ++i) {
        EXPECT_EQ(m[i].status, expected[i].status) << i;
        EXPECT_EQ(m[i].data1, expected[i].d1) << i;
        EXPECT_EQ(m[i].data2, expected[i].d2) << i;
    }
    // The next note's messages begin at the time of the note-off, which leaves no gap between the
    // two notes.
    EXPECT_EQ(m[4].time, m[3].time);
}

// A slash separates the entries, a comma a partial from its weight. In the first list the entry
// "1" has no weight and is dropped; "2,0.5,7" gives partial 2 with weight 0.5, and its third part
// is ignored.
TEST_F(PitchRecPercussiveTest, PartialListEntriesNeedTwoParts) {
    kvLib::PitchRecWaveIn_PitchPerc2 tracker(&controller);
    tracker.SetPartialList("1/2,0.5,7");
    EXPECT_EQ(tracker.partials, (std::vector<double>{2.0}));
    EXPECT_EQ(tracker.partialWeights, (std::vector<double>{0.5}));
    // A new list replaces the old one: partial 2 of the first call is gone afterwards.
    tracker.SetPartialList("1,1/2.76,0.5");
    EXPECT_EQ(tracker.partials, (std::vector<double>{1.0, 2.76}));
    EXPECT_EQ(tracker.partialWeights, (std::vector<double>{1.0, 0.5}));
    tracker.SetPartialList("");
    EXPECT_TRUE(tracker.partials.empty());
}

TEST_F(PitchRecPercussiveTest, TuningFactorScalesTheReportedFrequency) {
    std::filesystem::create_directories(scratch.Path() / "Cantorel" / "Tutorio 10" / "Components" / "Assessment");
    // The file has to be in place before the tracker is set up below; the method and the two
    // partials checked there show that it was read.
    scratch.Write("Cantorel/Tutorio 10/Components/Assessment/IRCAMLib.dat",
                  "[f0_PitchPerc2]\nPitchPercMethod=3\ntuneFac=0.5\npartialList=1,1/2.76,0.5\n");
    kvLib::PitchRecWaveIn_PitchPerc2 tracker(&controller);
    PitchRecInstrument mallet;
    ASSERT_TRUE(BuildPitchRecInstrument(45, mallet));
    ASSERT_TRUE(tracker.SetInstrument(&mallet));
    EXPECT_EQ(tracker.PitchPercMethod, 3);
    EXPECT_EQ(tracker.partials.size(), 2u);
    // The factor 0.5 turns 1760 Hz into 880 Hz, note 81; unscaled it would be note 93.
    tracker.Event(EventAt(0.0, 1760.0f, 0.5f));
    std::vector<PitchRecMessage> ons = NoteOns(Drain(controller));
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].data1, 81);
}

TEST_F(PitchRecPercussiveTest, StrokesThroughTheControllerGiveTheirNotesAndALongNoteCloses) {
    PitchRecInstrument mallet;
    ASSERT_TRUE(BuildPitchRecInstrument(45, mallet));
    controller.ApplyInstrument(&mallet, kUseAssessment, -1);
    ASSERT_EQ(controller.CurrentMethod(), kMethodPercussive);
    ASSERT_TRUE(controller.Enable(true));
    std::vector<int> notes = {81, 84, 88, 79, 86, 91};
    std::vector<float> signal = Silence(0.2f);
    std::vector<int32_t> onsets;
    for (int note : notes) {
        onsets.push_back(int32_t(std::lround(signal.size() * 1000.0 / kSignalRate)));
        Append(signal, Stroke(note, 0.3f));
    }
    // The last stroke starts at 1700 ms and lasts 300 ms. With 3 s of silence the signal runs 3.3
    // s past that onset, which leaves room for a note-off more than two seconds after it.
    Append(signal, Silence(3.0f));
    device.Feed(signal);
    controller.Enable(false);
    std::vector<PitchRecMessage> all = Drain(controller);
    std::vector<PitchRecMessage> ons = NoteOns(all);
    ASSERT_EQ(ons.size(), notes.size());
    for (size_t i = 0; i < ons.size(); ++i) {
        EXPECT_EQ(ons[i].data1, notes[i]) << i;
        EXPECT_NEAR(ons[i].time - 1000, onsets[i], 50) << i;
    }
    // The last stroke is followed by silence: its note-off comes more than two seconds later.
    ASSERT_EQ(all.back().status, kPitchRecNoteOff);
    EXPECT_EQ(all.back().data1, notes.back());
    EXPECT_GT(all.back().time - ons.back().time, 2000);
}

} // namespace
