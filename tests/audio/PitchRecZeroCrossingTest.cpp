// The zero-crossing analyzers (methods 0 and 1): synthesized tones and melodies rendered by the library's own
// synthesizer in, note messages out.

#include "MelodyRendering.h"
#include "PitchSignals.h"
#include "audio/PitchRecWaveIn.h"
#include "audio/PitchRecWaveIn2.h"
#include "audio/Sonarel.h"
#include "support/CleanState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

class ZeroCrossingTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        controller.Prepare(kSignalRate);
    }
    // The analyzer of the method, with an instrument of that range.
    template <typename Analyzer>
    Analyzer* Start(int32_t method, int32_t lowest = 48, int32_t highest = 96, int32_t typeId = 1000) {
        PitchRecInstrument instrument = RangeInstrument(typeId, lowest, highest);
        controller.ApplyInstrument(&instrument, kUseAccompaniment, method);
        EXPECT_EQ(controller.CurrentMethod(), method);
        EXPECT_TRUE(controller.Enable(true));
        return dynamic_cast<Analyzer*>(controller.Analyzer());
    }
    std::vector<PitchRecMessage> Feed(const std::vector<float>& signal) {
        device.Feed(signal);
        return Drain(controller);
    }

    FeedDevice device;
    PitchRecController controller{&device};
};

TEST_F(ZeroCrossingTest, BlockLengthsFollowTheLowestNote) {
    struct Case {
        int32_t method, lowest, highest, blockLength;
    };
    for (const Case& c : {Case{kMethodZeroCrossing, 60, 84, 1536},
                          {kMethodZeroCrossing, 36, 84, 3072},
                          {kMethodEnvelopeZeroCrossing, 60, 84, 2048},
                          {kMethodEnvelopeZeroCrossing, 36, 84, 4096}}) {
        controller.Prepare(kSignalRate);
        kvLib::PitchRecAnalyze* analyzer =
            c.method == kMethodZeroCrossing
                ? static_cast<kvLib::PitchRecAnalyze*>(Start<kvLib::PitchRecWaveIn>(c.method, c.lowest, c.highest))
                : Start<kvLib::PitchRecWaveIn2>(c.method, c.lowest, c.highest);
        ASSERT_NE(analyzer, nullptr);
        if (auto* zero = dynamic_cast<kvLib::PitchRecWaveIn*>(analyzer)) {
            EXPECT_EQ(zero->hop, 512);
            EXPECT_EQ(zero->blockLength, c.blockLength);
            EXPECT_EQ(zero->GetWindowSize(), 1536);
        } else {
            auto* envelope = dynamic_cast<kvLib::PitchRecWaveIn2*>(analyzer);
            EXPECT_EQ(envelope->blockLength, c.blockLength);
            EXPECT_EQ(envelope->doubleHop, 1024);
            if (c.lowest == 60) {
                EXPECT_NEAR(envelope->minF0, 130.81f, 0.01f);
                EXPECT_NEAR(envelope->maxF0, 2093.0f, 0.1f);
            } else {
                EXPECT_NEAR(envelope->minF0, 32.70f, 0.01f);
            }
        }
    }
}

TEST_F(ZeroCrossingTest, InstrumentTypeFourNeedsFullCyclesAndHasLowerLevels) {
    auto* zero = Start<kvLib::PitchRecWaveIn>(kMethodZeroCrossing, 48, 96, kvLib::kQuietCyclesTypeId);
    ASSERT_NE(zero, nullptr);
    EXPECT_FLOAT_EQ(zero->strongFactor, 0.9f);
    EXPECT_FLOAT_EQ(zero->weakFactor, 0.9f);
    EXPECT_FLOAT_EQ(zero->UpperLevel(), 0.11f);
    EXPECT_FLOAT_EQ(zero->LowerLevel(), 0.055f);
    PitchRecInstrument same = RangeInstrument(kvLib::kQuietCyclesTypeId, 48, 96);
    EXPECT_FALSE(zero->SetInstrument(&same)) << "the same type changes nothing";
    EXPECT_FALSE(zero->SetInstrument(nullptr));
    PitchRecInstrument other = RangeInstrument(7, 48, 96);
    EXPECT_TRUE(zero->SetInstrument(&other));
    EXPECT_FLOAT_EQ(zero->strongFactor, 0.667f);
    EXPECT_FLOAT_EQ(zero->UpperLevel(), 0.157f);
}

TEST_F(ZeroCrossingTest, ACleanToneSteadiesOnTheSecondLoudBlock) {
    ASSERT_NE(Start<kvLib::PitchRecWaveIn>(kMethodZeroCrossing, 60, 96), nullptr);
    std::vector<float> tone = Sine(220.0f, 0.2f);
    ScaleToPeak(tone, 0.5f);
    std::vector<PitchRecMessage> all = Feed(tone);
    std::vector<PitchRecMessage> ons = NoteOns(all);
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].channel, kPitchRecNotes);
    EXPECT_EQ(ons[0].data1, 57);
    EXPECT_EQ(ons[0].data2, 64);
    // It steadies on the second block, 1536 samples (35 ms) after the first, but carries the time its attack began:
    // 1000 ms on the device clock.
    EXPECT_NEAR(ons[0].time, 1000, 1);
}

TEST_F(ZeroCrossingTest, AToneWhoseUpperPartialDominatesIsHeardAtItsFundamental) {
    struct Case {
        int note;
        std::vector<float> partials;
    };
    // The fifth partial the strongest: its crossings alone pass the cycle levels. A pure tone high up keeps its own.
    const Case cases[] = {{61, {0.4f, 0.3f, 0.2f, 0.0f, 1.0f}}, {55, {0.5f, 0.3f, 0.2f, 0.0f, 1.0f}}, {84, {1.0f}}};
    for (const Case& c : cases) {
        controller.Prepare(kSignalRate);
        ASSERT_NE(Start<kvLib::PitchRecWaveIn>(kMethodZeroCrossing), nullptr);
        std::vector<float> tone = Tone(NoteHz(c.note), 0.3f, c.partials);
        ScaleToPeak(tone, 0.5f);
        std::vector<PitchRecMessage> ons = NoteOns(Feed(tone));
        ASSERT_EQ(ons.size(), 1u) << "note " << c.note;
        EXPECT_EQ(ons[0].data1, c.note);
    }
}

TEST_F(ZeroCrossingTest, SlurredNotesStartWhereTheirPeriodBegins) {
    // A range reaching below 80 Hz: blocks of 70 ms. The notes follow each other at one level, without an attack.
    ASSERT_NE(Start<kvLib::PitchRecWaveIn>(kMethodZeroCrossing, 36, 84), nullptr);
    const int notes[] = {57, 60, 64, 62, 59};
    std::vector<float> signal;
    for (int note : notes)
        Append(signal, Tone(NoteHz(note), 0.3f, {1.0f, 0.5f, 0.3f}));
    ScaleToPeak(signal, 0.5f);
    std::vector<PitchRecMessage> ons = NoteOns(Feed(signal));
    ASSERT_EQ(ons.size(), std::size(notes));
    for (size_t i = 0; i < ons.size(); ++i) {
        EXPECT_EQ(ons[i].data1, notes[i]);
        EXPECT_NEAR(ons[i].time, 1000 + 300 * int32_t(i), 15) << "note " << i;
    }
}

TEST_F(ZeroCrossingTest, TheEnvelopeAnalyzerPostsAfterTwoAgreeingEstimates) {
    ASSERT_NE(Start<kvLib::PitchRecWaveIn2>(kMethodEnvelopeZeroCrossing), nullptr);
    controller.SetPitchBendOutput(true);
    std::vector<float> tone = Sine(440.0f, 0.2f);
    ScaleToPeak(tone, 0.5f);
    std::vector<PitchRecMessage> all = Feed(tone);
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].status, kPitchRecPitchBend);
    EXPECT_NEAR(all[0].data2 * 128 + all[0].data1, kBendCentre, 3);
    EXPECT_EQ(all[1].status, kPitchRecNoteOn);
    EXPECT_EQ(all[1].data1, 69);
    EXPECT_EQ(all[1].data2, 64);
    EXPECT_EQ(all[1].time, 1000) << "the time of the first of the two agreeing estimates";
    EXPECT_EQ(NoteOns(all).size(), 1u);
}

TEST_F(ZeroCrossingTest, QuietSignalsStartNoNoteAndFullScaleGivesVelocity127) {
    for (int32_t method : {kMethodZeroCrossing, kMethodEnvelopeZeroCrossing}) {
        controller.Prepare(kSignalRate);
        if (method == kMethodZeroCrossing)
            Start<kvLib::PitchRecWaveIn>(method);
        else
            Start<kvLib::PitchRecWaveIn2>(method);
        EXPECT_TRUE(NoteOns(Feed(Sine(330.0f, 0.3f, 0.15f))).empty()) << method << ": below the upper level";
        EXPECT_TRUE(NoteOns(Feed(Silence(0.3f))).empty());
        std::vector<PitchRecMessage> ons = NoteOns(Feed(Sine(330.0f, 0.3f, 1.0f)));
        ASSERT_EQ(ons.size(), 1u) << method;
        EXPECT_EQ(ons[0].data1, 64);
        EXPECT_EQ(ons[0].data2, 127);
    }
}

TEST_F(ZeroCrossingTest, NotesEndAfterQuietBlocksAndNoiseKeepsNoNewNote) {
    for (int32_t method : {kMethodZeroCrossing, kMethodEnvelopeZeroCrossing}) {
        controller.Prepare(kSignalRate);
        if (method == kMethodZeroCrossing)
            Start<kvLib::PitchRecWaveIn>(method);
        else
            Start<kvLib::PitchRecWaveIn2>(method);
        std::vector<float> signal = Sine(NoteHz(67), 0.4f, 0.5f);
        Append(signal, Silence(0.3f));
        std::vector<PitchRecMessage> all = Feed(signal);
        int sounding = -1, offs = 0;
        for (const PitchRecMessage& m : all) {
            if (m.status == kPitchRecNoteOn)
                sounding = m.data1;
            if (m.status == kPitchRecNoteOff) {
                EXPECT_EQ(m.data1, sounding);
                ++offs;
                sounding = -1;
            }
        }
        EXPECT_EQ(offs, 1) << method;
        EXPECT_EQ(sounding, -1) << method;
    }
}

// Three A4s of 300 ms each on the device clock from 1000 ms: the level holds for 230 ms, falls to `dip` of its peak
// of 0.5 in 30 ms, stays there for 40 ms and rises again within 10 ms; silence after them.
std::vector<float> ThreeAttacks(float dip) {
    std::vector<float> signal = Tone(440.0f, 0.9f, {1.0f, 0.5f, 0.25f});
    for (size_t i = 0; i < signal.size(); ++i) {
        const float t = float(i) / kSignalRate, within = std::fmod(t, 0.3f);
        const float from = t < 0.3f ? 0.0f : dip;
        float level = within < 0.01f ? from + (1.0f - from) * within / 0.01f : 1.0f;
        if (within > 0.23f)
            level = std::max(dip, 1.0f - (1.0f - dip) * (within - 0.23f) / 0.03f);
        signal[i] *= level;
    }
    ScaleToPeak(signal, 0.5f);
    Append(signal, Silence(0.3f));
    return signal;
}

TEST_F(ZeroCrossingTest, ANoteThatFallsAndRisesAgainIsPlayedAgainATremoloIsNot) {
    struct Case {
        float dip;
        size_t notes;
    };
    // Between the notes the level stays above the lower level threshold (0.142): only the attack parts them.
    for (const Case& c : {Case{0.35f, 3}, Case{0.8f, 1}}) {
        controller.Prepare(kSignalRate);
        ASSERT_NE(Start<kvLib::PitchRecWaveIn>(kMethodZeroCrossing), nullptr);
        std::vector<PitchRecMessage> all = Feed(ThreeAttacks(c.dip));
        std::vector<PitchRecMessage> ons = NoteOns(all);
        ASSERT_EQ(ons.size(), c.notes) << "dip " << c.dip;
        for (size_t i = 0; i < ons.size(); ++i) {
            EXPECT_EQ(ons[i].data1, 69);
            EXPECT_NEAR(ons[i].time, 1000 + 300 * int32_t(i), 15) << "each note-on at its attack, note " << i;
        }
        int sounding = 0;
        for (const PitchRecMessage& m : all)
            sounding += m.status == kPitchRecNoteOn ? 1 : m.status == kPitchRecNoteOff ? -1 : 0;
        EXPECT_EQ(sounding, 0) << "every note ends before the next starts";
    }
}

// A4 held and let go to a faint tail, then F4 played from that tail at 416 ms (the end of the sixth 70 ms block) at
// about half its level, swelling to its full level 40 ms later.
std::vector<float> AttackThenSwell() {
    std::vector<float> signal = Tone(NoteHz(69), 0.416f, {1.0f, 0.5f, 0.25f});
    for (size_t i = 0; i < signal.size(); ++i) {
        const float t = float(i) / kSignalRate;
        signal[i] *= t < 0.3f ? 1.0f : std::max(0.04f, 1.0f - (t - 0.3f) / 0.08f);
    }
    std::vector<float> next = Tone(NoteHz(65), 0.35f, {1.0f, 0.5f, 0.25f});
    for (size_t i = 0; i < next.size(); ++i) {
        const float t = float(i) / kSignalRate;
        next[i] *= t < 0.003f ? 0.55f * t / 0.003f : t < 0.04f ? 0.55f : std::min(1.0f, 0.55f + (t - 0.04f) / 0.005f);
    }
    Append(signal, next);
    ScaleToPeak(signal, 0.5f);
    Append(signal, Silence(0.2f));
    return signal;
}

TEST_F(ZeroCrossingTest, ASwellInsideANewNoteIsNotItsAttack) {
    // A range reaching below 80 Hz: blocks of 70 ms. The swell lies in the block before the one that steadies F4.
    ASSERT_NE(Start<kvLib::PitchRecWaveIn>(kMethodZeroCrossing, 36, 84), nullptr);
    std::vector<PitchRecMessage> ons = NoteOns(Feed(AttackThenSwell()));
    ASSERT_EQ(ons.size(), 2u);
    EXPECT_EQ(ons[0].data1, 69);
    EXPECT_NEAR(ons[0].time, 1000, 15);
    EXPECT_EQ(ons[1].data1, 65);
    EXPECT_NEAR(ons[1].time, 1416, 15) << "F4 starts at its attack, not at its swell";
}

// A4 bowed three times without a break: at each change of bow the level falls to 0.4 in 30 ms and climbs back to
// full over 150 ms, at 300 and 700 ms.
std::vector<float> ThreeBows() {
    std::vector<float> signal = Tone(NoteHz(69), 1.1f, {1.0f, 0.5f, 0.25f});
    for (size_t i = 0; i < signal.size(); ++i) {
        const float t = float(i) / kSignalRate;
        float level = 1.0f;
        for (float change : {0.3f, 0.7f})
            if (t >= change && t < change + 0.03f)
                level = 1.0f - 0.6f * (t - change) / 0.03f;
            else if (t >= change + 0.03f && t < change + 0.18f)
                level = 0.4f + 0.6f * (t - change - 0.03f) / 0.15f;
        signal[i] *= level;
    }
    ScaleToPeak(signal, 0.5f);
    Append(signal, Silence(0.2f));
    return signal;
}

TEST_F(ZeroCrossingTest, ANotePlayedAgainWithASlowRiseStartsAtItsValley) {
    ASSERT_NE(Start<kvLib::PitchRecWaveIn>(kMethodZeroCrossing, 36, 84), nullptr);
    std::vector<PitchRecMessage> ons = NoteOns(Feed(ThreeBows()));
    ASSERT_EQ(ons.size(), 3u);
    const int32_t starts[] = {1000, 1330, 1730};
    for (size_t i = 0; i < ons.size(); ++i) {
        EXPECT_EQ(ons[i].data1, 69);
        EXPECT_NEAR(ons[i].time, starts[i], 15) << "bow " << i;
    }
}

TEST_F(ZeroCrossingTest, RawStreamCarriesEveryEstimate) {
    PitchRecInstrument instrument = RangeInstrument(1000, 48, 96);
    // The tuner use turns the raw stream on.
    controller.ApplyInstrument(&instrument, kUseTuner, kMethodEnvelopeZeroCrossing);
    ASSERT_TRUE(controller.RawStream());
    ASSERT_TRUE(controller.Enable(true));
    std::vector<PitchRecMessage> all = Feed(Sine(NoteHz(72), 0.2f, 0.5f));
    size_t raw = 0, steadied = 0;
    for (const PitchRecMessage& m : all)
        if (m.status == kPitchRecNoteOn)
            (m.channel == kPitchRecRaw ? raw : steadied) += 1;
    EXPECT_EQ(raw, 1u);
    EXPECT_EQ(steadied, 1u);
}

TEST_F(ZeroCrossingTest, VoiceModeBendsAGlideInsteadOfStartingNewNotes) {
    auto* envelope = Start<kvLib::PitchRecWaveIn2>(kMethodEnvelopeZeroCrossing);
    ASSERT_NE(envelope, nullptr);
    controller.SetVoiceMode(true);
    controller.SetPitchBendOutput(true);
    // A steady A4, then a slow glide up a whole tone.
    std::vector<float> signal = Sine(440.0f, 0.3f, 0.5f);
    double phase = 0;
    for (size_t i = 0; i < size_t(0.6f * kSignalRate); ++i) {
        double hz = 440.0 * std::pow(2.0, (2.0 * double(i) / (0.6 * kSignalRate)) / 12.0);
        phase += 2.0 * std::numbers::pi * hz / kSignalRate;
        signal.push_back(float(0.5 * std::sin(phase)));
    }
    std::vector<PitchRecMessage> all = Feed(signal);
    std::vector<PitchRecMessage> ons = NoteOns(all);
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].data1, 69);
    int highest = 0;
    for (const PitchRecMessage& m : all)
        if (m.status == kPitchRecPitchBend && m.channel == kPitchRecNotes)
            highest = std::max(highest, m.data2 * 128 + m.data1 - kBendCentre);
    EXPECT_GT(highest, 120) << "the note bends up toward B4";
    EXPECT_LT(highest, 230);
}

struct RecogniseOptions {
    bool applyTypeZero = false; // as the program's recognizer enables: instrument type 0 applied
};

class ZeroCrossingMelodyTest : public CleanStateTest {
protected:
    // Runs the rendered file through the exports; an instrument type of 0 applies none (method 1, the default).
    std::vector<PitchRecMessage> Recognise(const std::string& path, int32_t instrumentType,
                                           RecogniseOptions options = {}) {
        auto* device = static_cast<kvLib::SoundIn*>(SONAREL_GetSoundInInstance(path.c_str()));
        std::unique_ptr<kvLib::SoundIn> owned(device);
        SONAREL_HANDLE handle = SONAREL_InitPitchRecCustom(44100, device);
        EXPECT_NE(handle, nullptr);
        EXPECT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_MICSOURCE, 0), SONAREL_SUCCESS);
        if (instrumentType || options.applyTypeZero) {
            EXPECT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_INSTRUMENTTYPE, instrumentType), SONAREL_SUCCESS);
        }
        EXPECT_EQ(SONAREL_SetPRecParameter(handle, SONAREL_PREC_ENABLE, 1), SONAREL_SUCCESS);
        intptr_t busy = 1;
        for (int i = 0; i < 3000 && busy; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            SONAREL_GetPRecParameter(handle, SONAREL_PREC_MICBUSY, &busy);
        }
        EXPECT_EQ(busy, 0);
        SONAREL_SetPRecParameter(handle, SONAREL_PREC_ENABLE, 0);
        std::vector<PitchRecMessage> out;
        int32_t time = 0;
        uint32_t word = 0;
        while (SONAREL_GetPRecMessage(handle, &time, &word) == SONAREL_SUCCESS)
            if ((word >> 16 & 0xF0) == kPitchRecNoteOn)
                out.push_back({time, uint8_t(word >> 16 & 0x0F), kPitchRecNoteOn, uint8_t(word >> 8), uint8_t(word)});
        EXPECT_EQ(SONAREL_FreePitchRec(handle), SONAREL_SUCCESS);
        return out;
    }

    ScratchFolder scratch;
    ScopedEnvironment appData{"XDG_DATA_HOME", scratch.Path().c_str()};
};

// The analyzers' levels are absolute (0.157 starts a note): the renders are brought to the level that a set
// input gain would give.
constexpr float kInputPeak = 0.7f;

// A melodic instrument (class 0) chooses method 0 under the accompaniment use.
constexpr int32_t kMelodicType = 1;

TEST_F(ZeroCrossingMelodyTest, RenderedMelodiesGiveTheirNotesAtTheirOnsets) {
    const std::vector<int> melody = {60, 62, 64, 65, 67, 69, 71, 72, 74, 72, 67, 64, 60, 55, 57, 59};
    for (int32_t type : {kMelodicType, 0}) {
        for (int patch : {kFlutePatch, kVoicePatch, kPianoPatch}) {
            std::vector<PlayedNote> played;
            std::vector<float> samples = RenderMelody(patch, melody, 400, 300, played);
            std::string path = scratch.File("melody" + std::to_string(patch) + ".wav");
            ScaleToPeak(samples, kInputPeak);
            ASSERT_TRUE(WriteMonoWave(path, samples));
            std::vector<PitchRecMessage> ons = Recognise(path, type);
            ASSERT_EQ(ons.size(), played.size()) << "type " << type << " patch " << patch;
            for (size_t i = 0; i < ons.size(); ++i) {
                EXPECT_EQ(ons[i].data1, played[i].note) << "type " << type << " patch " << patch << " note " << i;
                EXPECT_NEAR(ons[i].time - ons[0].time, played[i].onsetMs - played[0].onsetMs, 50)
                    << "type " << type << " patch " << patch << " note " << i;
            }
        }
    }
}

// The microphone note entry's analyzer (the program applies instrument type 0) hears each family of instrument as
// one note-on a played note, of its key: a blown tone detached, a tone with vibrato held legato (vibrato and the
// change of note give no extra notes) and a struck, decaying tone; at the render's own level and at an input gain's.
TEST_F(ZeroCrossingMelodyTest, TheNoteEntryHearsEachFamilyAsItsNotes) {
    struct Case {
        int patch;
        int32_t stepMs, heldMs;
    };
    const std::vector<int> melody = {62, 64, 66, 67, 69, 67, 64, 71, 74, 72, 69, 65};
    constexpr int32_t kNoInstrumentChosen = 0;
    for (const Case& c : {Case{kFlutePatch, 400, 260}, Case{kVoicePatch, 450, 400}, Case{kPianoPatch, 380, 300}})
        for (float peak : {0.0f, kInputPeak}) {
            std::vector<PlayedNote> played;
            std::vector<float> samples = RenderMelody(c.patch, melody, c.stepMs, c.heldMs, played);
            if (peak > 0.0f)
                ScaleToPeak(samples, peak);
            const std::string path = scratch.File("entry" + std::to_string(c.patch) + ".wav");
            ASSERT_TRUE(WriteMonoWave(path, samples));
            std::vector<int> keys;
            for (const PitchRecMessage& m : Recognise(path, kNoInstrumentChosen, {.applyTypeZero = true}))
                keys.push_back(m.data1);
            std::vector<int> expected;
            for (const PlayedNote& p : played)
                expected.push_back(p.note);
            EXPECT_EQ(keys, expected) << "patch " << c.patch << " peak " << peak;
        }
}

} // namespace

// The microphone note entry's analyzer as the program enables it: instrument type 0 under the accompaniment use.
class NoteEntryTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        controller.SetLevelTracking(true);
        Restart();
    }
    // A new analyzer, as for the next signal.
    void Restart() {
        controller.Prepare(kSignalRate);
        PitchRecInstrument typeZero;
        ASSERT_TRUE(BuildPitchRecInstrument(0, typeZero));
        controller.ApplyInstrument(&typeZero, kUseAccompaniment, -1);
        ASSERT_EQ(controller.CurrentMethod(), kMethodZeroCrossing);
        ASSERT_TRUE(controller.Enable(true));
    }
    // The note-ons of the signal fed as the file device feeds it, from 0 ms.
    std::vector<PitchRecMessage> NoteOnsOf(const std::vector<float>& signal) {
        device.Feed(signal, 512, 0);
        return NoteOns(Drain(controller));
    }

    ScratchFolder scratch;
    ScopedEnvironment appData{"XDG_DATA_HOME", scratch.Path().c_str()};
    FeedDevice device;
    PitchRecController controller{&device};
};

// A played note: its partials' amplitudes, an attack of `attack` seconds and, after `held`, a release to a tenth in
// 50 ms.
std::vector<float> PlayedNote(int note, float held, const std::vector<float>& partials, float gap = 0.07f,
                              float attack = 0.01f) {
    std::vector<float> tone = Tone(NoteHz(note), held + gap, partials);
    for (size_t i = 0; i < tone.size(); ++i) {
        const float t = float(i) / kSignalRate;
        tone[i] *= t < attack ? t / attack : t < held ? 1.0f : std::exp(-46.0f * (t - held));
    }
    return tone;
}

TEST_F(NoteEntryTest, AToneWithStrongUpperPartialsIsOneNoteOfItsFundamental) {
    struct Case {
        const char* name;
        std::vector<float> partials;
    };
    const Case cases[] = {{"third partial strongest", {0.5f, 0.2f, 1.0f, 0.1f}},
                          {"second partial strongest", {0.4f, 1.0f, 0.3f, 0.2f}},
                          {"odd partials only", {1.0f, 0.0f, 0.7f, 0.0f, 0.5f, 0.0f, 0.3f}},
                          {"second and third above the first", {0.3f, 0.8f, 1.0f, 0.4f, 0.2f}}};
    for (const Case& c : cases)
        for (int note : {55, 62, 69, 76, 83}) {
            Restart();
            std::vector<float> signal = PlayedNote(note, 0.6f, c.partials);
            ScaleToPeak(signal, 0.5f);
            Append(signal, Silence(0.2f));
            std::vector<PitchRecMessage> ons = NoteOnsOf(signal);
            ASSERT_EQ(ons.size(), 1u) << c.name << ", note " << note;
            EXPECT_EQ(ons[0].data1, note) << c.name;
            EXPECT_NEAR(ons[0].time, 0, 15) << c.name << ", note " << note;
        }
}

TEST_F(NoteEntryTest, AHeldNoteWithVibratoAndTremoloGivesOneNoteOn) {
    // A4 for two seconds: vibrato of 25 cents and a swell of a third of its level, both at 5.5 Hz.
    std::vector<float> signal;
    double phase = 0;
    for (size_t i = 0; i < size_t(2.0f * kSignalRate); ++i) {
        const double t = double(i) / kSignalRate, wobble = std::sin(2.0 * std::numbers::pi * 5.5 * t);
        phase += 2.0 * std::numbers::pi * 440.0 * std::exp2(0.25 / 12.0 * wobble) / kSignalRate;
        const double level = std::min(1.0, t / 0.01) * (1.0 - 0.33 * (0.5 + 0.5 * wobble));
        signal.push_back(float(level * (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase))));
    }
    ScaleToPeak(signal, 0.6f);
    Append(signal, Silence(0.2f));
    std::vector<PitchRecMessage> ons = NoteOnsOf(signal);
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].data1, 69);
}

TEST_F(NoteEntryTest, RepeatedNotesEachGiveOneNoteOn) {
    // Four G4s and four D5s of 230 ms, each let go for 70 ms before the next.
    std::vector<float> signal;
    std::vector<int32_t> onsets;
    for (int note : {67, 67, 67, 67, 74, 74, 74, 74}) {
        onsets.push_back(int32_t(std::lround(signal.size() * 1000.0 / kSignalRate)));
        Append(signal, PlayedNote(note, 0.23f, {1.0f, 0.6f, 0.3f}));
    }
    ScaleToPeak(signal, 0.6f);
    Append(signal, Silence(0.2f));
    std::vector<PitchRecMessage> ons = NoteOnsOf(signal);
    ASSERT_EQ(ons.size(), onsets.size());
    for (size_t i = 0; i < ons.size(); ++i) {
        EXPECT_EQ(ons[i].data1, i < 4 ? 67 : 74) << "note " << i;
        EXPECT_NEAR(ons[i].time, onsets[i], 20) << "note " << i;
    }
}

// The sounding note let go over 60 ms from `at` while the next one rises over the same 60 ms, as a slur between two
// voices of a sampled instrument.
std::vector<float> Crossfade(int from, int to, float at, float after) {
    const std::vector<float> partials = {1.0f, 0.6f, 0.4f, 0.2f};
    std::vector<float> first = Tone(NoteHz(from), at + 0.06f, partials), second = Tone(NoteHz(to), after, partials);
    const size_t start = size_t(at * kSignalRate), fade = size_t(0.06f * kSignalRate);
    for (size_t i = 0; i < first.size(); ++i)
        first[i] *= std::min(1.0f, float(i) / (0.01f * kSignalRate)) *
                    (i < start ? 1.0f : 1.0f - float(i - start) / float(fade));
    for (size_t i = 0; i < fade; ++i)
        second[i] *= float(i) / float(fade);
    std::vector<float> signal(start + second.size(), 0.0f);
    for (size_t i = 0; i < first.size(); ++i)
        signal[i] += first[i];
    for (size_t i = 0; i < second.size(); ++i)
        signal[start + i] += second[i];
    ScaleToPeak(signal, 0.6f);
    Append(signal, Silence(0.2f));
    return signal;
}

TEST_F(NoteEntryTest, ASlurredNoteStartsWhereTheSoundingOneGaveWay) {
    struct Case {
        int from, to;
    };
    // A semitone, a whole tone, a third and a fifth, up and down.
    for (const Case& c : {Case{69, 70}, {70, 69}, {64, 66}, {72, 76}, {67, 62}, {62, 69}}) {
        Restart();
        std::vector<PitchRecMessage> ons = NoteOnsOf(Crossfade(c.from, c.to, 0.5f, 0.5f));
        ASSERT_EQ(ons.size(), 2u) << c.from << " to " << c.to;
        EXPECT_EQ(ons[0].data1, c.from);
        EXPECT_EQ(ons[1].data1, c.to);
        EXPECT_NEAR(ons[1].time, 500, 30) << c.from << " to " << c.to;
    }
}

TEST_F(NoteEntryTest, ANoteRisingUnderTheLastOnesReleaseIsNotHeardAsTheirCommonBass) {
    struct Case {
        int from, to;
    };
    // A fifth and a fourth up, whose periods meet an octave or a twelfth below the first: B4's release rings
    // for 300 ms as F#5 swells in over 150 ms, each with a few partials.
    for (const Case& c : {Case{71, 78}, {69, 74}, {64, 71}}) {
        Restart();
        const std::vector<float> partials = {1.0f, 0.5f, 0.3f};
        std::vector<float> first = Tone(NoteHz(c.from), 0.9f, partials), second = Tone(NoteHz(c.to), 0.5f, partials);
        const size_t start = size_t(0.4f * kSignalRate);
        for (size_t i = 0; i < first.size(); ++i) {
            const float t = float(i) / kSignalRate;
            first[i] *= std::min(1.0f, t / 0.01f) * (t < 0.4f ? 1.0f : std::exp(-(t - 0.4f) / 0.1f));
        }
        for (size_t i = 0; i < second.size(); ++i)
            second[i] *= std::min(1.0f, float(i) / (0.15f * kSignalRate));
        for (size_t i = 0; i < second.size(); ++i)
            first[start + i] += second[i];
        ScaleToPeak(first, 0.6f);
        Append(first, Silence(0.2f));
        std::vector<int> keys;
        for (const PitchRecMessage& m : NoteOnsOf(first))
            keys.push_back(m.data1);
        EXPECT_EQ(keys, (std::vector<int>{c.from, c.to})) << c.from << " to " << c.to;
    }
}

TEST_F(NoteEntryTest, AShortNoteBetweenTwoLongerOnesIsHeard) {
    // As quick notes are played: 340 ms, then 112 ms and 450 ms, each let go 13 to 40 ms before the next with a
    // release that the next one's attack of 20 ms overlaps.
    struct Played {
        int note;
        float held, gap;
    };
    const Played played[] = {{81, 0.34f, 0.037f}, {77, 0.112f, 0.013f}, {75, 0.45f, 0.2f}};
    std::vector<float> signal(size_t(1.2f * kSignalRate), 0.0f);
    std::vector<int32_t> onsets;
    size_t at = 0;
    for (const Played& p : played) {
        onsets.push_back(int32_t(std::lround(at * 1000.0 / kSignalRate)));
        const std::vector<float> tone = PlayedNote(p.note, p.held, {1.0f, 0.5f, 0.3f}, p.gap + 0.05f, 0.02f);
        for (size_t i = 0; i < tone.size() && at + i < signal.size(); ++i)
            signal[at + i] += tone[i];
        at += size_t((p.held + p.gap) * kSignalRate);
    }
    ScaleToPeak(signal, 0.6f);
    Append(signal, Silence(0.2f));
    std::vector<PitchRecMessage> ons = NoteOnsOf(signal);
    ASSERT_EQ(ons.size(), std::size(played));
    for (size_t i = 0; i < ons.size(); ++i) {
        EXPECT_EQ(ons[i].data1, played[i].note) << "note " << i;
        EXPECT_NEAR(ons[i].time, onsets[i], 25) << "note " << i;
    }
}

TEST_F(NoteEntryTest, AHeldNoteWhoseUpperPartialSwellsDoesNotJumpToIt) {
    // A held note of 1.2 s whose second or third partial swells from a fifth of the fundamental to twice it over
    // 300 ms, holds, and falls back: the timbre changes, the note does not.
    for (int partial : {2, 3})
        for (int note : {57, 64, 69}) {
            Restart();
            std::vector<float> signal;
            const double hz = NoteHz(note);
            for (size_t i = 0; i < size_t(1.2f * kSignalRate); ++i) {
                const double t = double(i) / kSignalRate;
                const double swell = t < 0.3 ? 0.2 : t < 0.6 ? 0.2 + 1.8 * (t - 0.3) / 0.3 : t < 0.9 ? 2.0 : 0.2;
                double v = std::sin(2 * std::numbers::pi * hz * t) + 0.3 * std::sin(2 * std::numbers::pi * hz * 4 * t);
                v += swell * std::sin(2 * std::numbers::pi * hz * partial * t);
                signal.push_back(float(std::min(1.0, t / 0.01) * v));
            }
            ScaleToPeak(signal, 0.6f);
            Append(signal, Silence(0.2f));
            std::vector<PitchRecMessage> ons = NoteOnsOf(signal);
            ASSERT_EQ(ons.size(), 1u) << "partial " << partial << ", note " << note;
            EXPECT_EQ(ons[0].data1, note) << "partial " << partial;
        }
}

// A4 held for 1.2 s whose level dips once, from 400 ms: down to `depth` of its level over `fallMs`, there for 20 ms,
// back over 50 ms.
// `newPhase`: the tone starts again at another phase at the bottom of the dip, as a new bow stroke or breath does.
std::vector<float> HeldNoteWithDip(float depth, float fallMs, bool newPhase) {
    std::vector<float> signal;
    const double hz = NoteHz(69), fall = fallMs / 1000.0, bottom = 0.4 + fall;
    for (size_t i = 0; i < size_t(1.2f * kSignalRate); ++i) {
        const double t = double(i) / kSignalRate;
        const double phase = 2 * std::numbers::pi * hz * t + (newPhase && t >= bottom ? 2.0 : 0.0);
        const double level = t < 0.4             ? 1.0
                             : t < bottom        ? 1.0 - (1.0 - depth) * (t - 0.4) / fall
                             : t < bottom + 0.02 ? depth
                             : t < bottom + 0.07 ? depth + (1.0 - depth) * (t - bottom - 0.02) / 0.05
                                                 : 1.0;
        signal.push_back(float(std::min(1.0, t / 0.01) * level *
                               (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase))));
    }
    ScaleToPeak(signal, 0.6f);
    Append(signal, Silence(0.2f));
    return signal;
}

TEST_F(NoteEntryTest, ATremoloDipIsNotANotePlayedAgain) {
    struct Case {
        const char* name;
        float depth, fallMs;
        bool newPhase;
        size_t notes;
    };
    const Case cases[] = {
        {"a tremolo's fade to 0.38 over 100 ms", 0.38f, 100.0f, false, 1},
        {"the same fade, the tone starting again at its bottom", 0.38f, 100.0f, true, 2},
        {"a fall to 0.38 within 10 ms", 0.38f, 10.0f, false, 2},
        {"a fade to a fifth over 100 ms", 0.2f, 100.0f, false, 2},
    };
    for (const Case& c : cases) {
        Restart();
        std::vector<PitchRecMessage> ons = NoteOnsOf(HeldNoteWithDip(c.depth, c.fallMs, c.newPhase));
        ASSERT_EQ(ons.size(), c.notes) << c.name;
        for (const PitchRecMessage& on : ons)
            EXPECT_EQ(on.data1, 69) << c.name;
        if (c.notes == 2) {
            EXPECT_NEAR(ons[1].time, 410 + c.fallMs, 25) << c.name << ": the second note at the dip's bottom";
        }
    }
}

TEST_F(NoteEntryTest, ANoteStartsAtTheFirstRiseOfAWaveringAttack) {
    // G4 of 400 ms, then after `gap` (a faint tail of 0.05 where it is not silent) G4 or D5 again: rising to 0.3 over
    // 40 ms, holding there for 30 ms and climbing to full in 15 ms, as a blown attack wavers.
    struct Case {
        int second;
        float gap, tail;
    };
    for (const Case& c : {Case{67, 0.1f, 0.0f}, Case{67, 0.07f, 0.05f}, Case{74, 0.1f, 0.0f}, Case{74, 0.07f, 0.05f}}) {
        Restart();
        std::vector<float> signal = PlayedNote(67, 0.4f, {1.0f, 0.6f, 0.3f}, c.gap);
        for (size_t i = size_t(0.43f * kSignalRate); i < signal.size(); ++i)
            signal[i] += c.tail * float(std::sin(2 * std::numbers::pi * NoteHz(67) * double(i) / kSignalRate));
        const int32_t onset = int32_t(std::lround(signal.size() * 1000.0 / kSignalRate));
        std::vector<float> next = Tone(NoteHz(c.second), 0.5f, {1.0f, 0.6f, 0.3f});
        for (size_t i = 0; i < next.size(); ++i) {
            const float t = float(i) / kSignalRate;
            next[i] *= t < 0.04f    ? 0.3f * t / 0.04f
                       : t < 0.07f  ? 0.3f
                       : t < 0.085f ? 0.3f + 0.7f * (t - 0.07f) / 0.015f
                                    : 1.0f;
        }
        Append(signal, next);
        ScaleToPeak(signal, 0.6f);
        Append(signal, Silence(0.2f));
        std::vector<PitchRecMessage> ons = NoteOnsOf(signal);
        ASSERT_EQ(ons.size(), 2u) << "to " << c.second << " after " << c.gap;
        EXPECT_EQ(ons[1].data1, c.second);
        EXPECT_NEAR(ons[1].time, onset, 20) << "to " << c.second << " after " << c.gap << ": at the first rise";
    }
}

TEST_F(NoteEntryTest, ANoteRisingAsTheLastOneFadesIsNotHeardAsTheirCommonBass) {
    // As a bowed note gives way to one a fifth above: the first falls to `depth` of its level over 30 ms, stays
    // there for 80 ms and fades out (to a third every 80 ms) while the next one swells in over 80 ms to `level`.
    struct Case {
        int from, to;
        float depth, level;
    };
    for (const Case& c :
         {Case{68, 75, 0.33f, 0.45f}, {68, 75, 0.5f, 0.8f}, {64, 71, 0.33f, 0.8f}, {64, 71, 0.5f, 0.45f}}) {
        Restart();
        const std::vector<float> partials = {1.0f, 0.5f, 0.3f};
        std::vector<float> first = Tone(NoteHz(c.from), 0.8f, partials), second = Tone(NoteHz(c.to), 0.5f, partials);
        for (size_t i = 0; i < first.size(); ++i) {
            const float t = float(i) / kSignalRate;
            first[i] *= std::min(1.0f, t / 0.01f) * (t < 0.4f    ? 1.0f
                                                     : t < 0.43f ? 1.0f - (1.0f - c.depth) * (t - 0.4f) / 0.03f
                                                     : t < 0.51f ? c.depth
                                                                 : c.depth * std::exp(-(t - 0.51f) / 0.08f));
        }
        const size_t start = size_t(0.43f * kSignalRate);
        first.resize(start + second.size(), 0.0f);
        for (size_t i = 0; i < second.size(); ++i)
            first[start + i] += c.level * std::min(1.0f, float(i) / (0.08f * kSignalRate)) * second[i];
        ScaleToPeak(first, 0.6f);
        Append(first, Silence(0.2f));
        std::vector<int> keys;
        for (const PitchRecMessage& m : NoteOnsOf(first))
            keys.push_back(m.data1);
        EXPECT_EQ(keys, (std::vector<int>{c.from, c.to})) << c.from << " to " << c.to << ", dip " << c.depth;
    }
}
