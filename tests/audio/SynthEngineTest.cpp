#include "SynthHarness.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <numbers>

// The share of a centred voice on each side: constant-power pan.
constexpr float kCentreSide = 0.70710678f;

class SynthEngineTest : public SynthTest {
protected:
    void SetUp() override {
        SynthTest::SetUp();
        Load(SfBuilder::Sine());
        ASSERT_TRUE(engine.SelectProgram(0, 0, 0, 0));
    }
};

TEST_F(SynthEngineTest, NoteOnPlaysThePitchOfItsKey) {
    struct Case {
        int key;
        double hz;
    } cases[] = {{69, 440}, {81, 880}, {57, 220}, {76, 440 * 1.4983}};
    for (const Case& c : cases) {
        engine.StopAll();
        engine.NoteOn(0, c.key, 127);
        Rendered r = Render(44100 + 4410);
        // One second after the first 100 ms: two zero crossings per period.
        EXPECT_NEAR(r.ZeroCrossings(4410, 4410 + 44100), 2 * c.hz, 3) << c.key;
    }
}

TEST_F(SynthEngineTest, EnvelopeShapesTheRenderedLevel) {
    // attack 0.5 s, hold 0.25 s, decay 1 s, sustain 300 per mille below full, release 0.25 s.
    Load(SfBuilder::Sine({{34, -1200}, {35, -2400}, {36, 0}, {37, 300}, {38, -2400}}), 0, "env.sf2");
    ASSERT_TRUE(engine.SelectProgram(0, 0, 0, 0));
    engine.NoteOn(0, 69, 127);
    Rendered r = Render(int(kRate * 2));
    auto at = [&](double s) { return r.PeakL(size_t(s * kRate), size_t(s * kRate) + 441); };
    float full = at(0.6);
    EXPECT_GT(full, 0.2f * OutputGain());
    EXPECT_NEAR(at(0.25) / full, 0.5, 0.05) << "attack linear in amplitude";
    EXPECT_NEAR(at(0.7) / full, 1.0, 0.02) << "hold";
    // Decay linear in dB: 30 % of the way down the 96 dB scale is the sustain level, 28.8 dB below.
    EXPECT_NEAR(20 * std::log10(at(1.5) / full), -28.8, 1.0);
    engine.NoteOff(0, 69, 64);
    Rendered rel = Render(int(kRate * 0.3));
    EXPECT_LT(rel.PeakL(size_t(kRate * 0.2), size_t(kRate * 0.3)), full * 0.01f);
    EXPECT_EQ(ActiveSlots(), 0) << "the slot is free once its voice ended";
}

TEST_F(SynthEngineTest, NoteOffReleasesAndOtherKeysKeepSounding) {
    Load(SfBuilder::Sine({{38, -2400}}), 0, "rel.sf2");
    ASSERT_TRUE(engine.SelectProgram(0, 0, 0, 0));
    engine.NoteOn(0, 60, 100);
    engine.NoteOn(0, 64, 100);
    Render(441);
    engine.NoteOff(0, 60, 0);
    EXPECT_TRUE(FindSlot(0, 60)->released);
    EXPECT_FALSE(FindSlot(0, 64)->released);
    Render(int(kRate * 0.5));
    EXPECT_EQ(FindSlot(0, 60), nullptr);
    EXPECT_NE(FindSlot(0, 64), nullptr);
}

TEST_F(SynthEngineTest, VelocityAndVolumeSetTheLevel) {
    auto peak = [&](int velocity, int volume) {
        engine.StopAll();
        engine.SetVolume(0, volume);
        engine.NoteOn(0, 69, velocity);
        Rendered r = Render(8820);
        return r.PeakL(4410, 8820);
    };
    float loud = peak(127, 127);
    EXPECT_NEAR(loud, kCentreSide * 16000 / 32767 * OutputGain(), 0.002) << "full level, centred";
    // curve(64) = 119 cB below full.
    EXPECT_NEAR(peak(64, 127) / loud, std::pow(10.0, -119 / 200.0), 0.01);
    EXPECT_NEAR(peak(127, 64) / loud, std::pow(10.0, -119 / 200.0), 0.01);
    EXPECT_EQ(peak(127, 0), 0.0f) << "volume 0 is 960 cB: silent";
}

TEST_F(SynthEngineTest, AttenuationTermsAddUpInCentibels) {
    // Initial attenuation counts half; velocity, volume and expression each 960 x curve, truncated;
    // the engine's output attenuation is the only gain put on top of them.
    struct Case {
        int16_t attenuation;
        int velocity, volume, expression;
        int centibels;
    } cases[] = {
        {0, 127, 127, 127, 0},    {200, 127, 127, 127, 100}, {960, 127, 127, 127, 480},
        {200, 127, 127, 64, 219}, {100, 100, 100, 127, 132}, {1441, 127, 127, 127, 720},
    };
    const float full = kCentreSide * 16000.0f / 32767.0f * OutputGain();
    for (const Case& c : cases) {
        Load(SfBuilder::Sine({{48, c.attenuation}}), 0, "att" + std::to_string(c.attenuation) + ".sf2");
        ASSERT_TRUE(engine.SelectProgram(0, 0, 0, 0));
        engine.StopAll();
        engine.SetVolume(0, c.volume);
        engine.SetExpression(0, c.expression);
        engine.NoteOn(0, 69, c.velocity);
        Rendered r = Render(8820);
        EXPECT_NEAR(200.0 * std::log10(r.PeakL(4410, 8820) / full), -c.centibels, 1.0)
            << c.attenuation << " " << c.velocity << " " << c.volume << " " << c.expression;
    }
}

// General MIDI pan at constant power: the centre sends 0.707 to each side, a quarter of the way left cos and sin of
// an eighth turn, the ends one side alone.
TEST_F(SynthEngineTest, PanPlacesTheSignal) {
    struct Case {
        int value;
        float left, right;
    } cases[] = {{0, 1.0f, 0.0f}, {32, 0.9239f, 0.3827f}, {64, kCentreSide, kCentreSide}, {127, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        engine.StopAll();
        engine.SetPan(0, c.value);
        engine.NoteOn(0, 69, 127);
        Rendered r = Render(4410);
        float full = 16000.0f / 32767.0f * OutputGain();
        EXPECT_NEAR(r.PeakL(441, 4410), c.left * full, 0.002) << c.value;
        EXPECT_NEAR(r.PeakR(441, 4410), c.right * full, 0.002) << c.value;
    }
    // A change reaches the sounding note.
    engine.SetPan(0, 127);
    Rendered r = Render(4410);
    EXPECT_LT(r.PeakL(882, 4410), 0.002f);
}

// A voice at full level (0 cB) is full scale on its side: the mix leaves the engine 14 dB under its voices, so
// that a tutti of many stays below full scale. Sixteen full-level voices, however their phases meet, peak under it.
TEST_F(SynthEngineTest, ATuttiOfFullLevelVoicesStaysBelowFullScale) {
    for (int octave = 0; octave < 4; ++octave)
        for (int key : {48, 52, 55, 58})
            engine.NoteOn(0, key + 12 * octave, 127);
    Rendered r = Render(int(kRate));
    const float voice = kCentreSide * 16000.0f / 32767.0f;
    const float peak = std::max(r.PeakL(0, r.left.size()), r.PeakR(0, r.right.size()));
    EXPECT_GT(peak, 4.0f * voice * OutputGain()) << "the voices add up";
    EXPECT_LT(peak, 1.0f);
}

TEST_F(SynthEngineTest, SustainPedalHoldsNotesUntilItIsReleased) {
    engine.SetSustain(0, 127);
    engine.NoteOn(0, 60, 100);
    engine.NoteOff(0, 60, 64);
    const NoteSlot* s = FindSlot(0, 60);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->held);
    EXPECT_TRUE(s->noteOffReceived);
    EXPECT_FALSE(s->released);
    engine.SetSustain(0, 64); // 64 is not above 64: pedal up
    EXPECT_TRUE(s->released);
    EXPECT_FALSE(s->held);
}

TEST_F(SynthEngineTest, AllNotesOffReleasesOnlyItsChannel) {
    ASSERT_TRUE(engine.SelectProgram(1, 0, 0, 0));
    engine.SetSustain(0, 127);
    engine.NoteOn(0, 60, 100);
    engine.NoteOn(0, 62, 100);
    engine.NoteOn(1, 60, 100);
    engine.AllNotesOff(0);
    EXPECT_TRUE(FindSlot(0, 60)->released) << "the pedal does not hold them";
    EXPECT_TRUE(FindSlot(0, 62)->released);
    EXPECT_FALSE(FindSlot(0, 62)->held);
    EXPECT_FALSE(FindSlot(1, 60)->released);
}

TEST_F(SynthEngineTest, ResetControllersRestoresTheDefaults) {
    engine.SetVolume(0, 10);
    engine.SetPan(0, 0);
    engine.SetExpression(0, 20);
    engine.SetModulation(0, 127);
    engine.SetPressure(0, 127);
    engine.SetPitchBend(0, 4000);
    engine.SetSustain(0, 127);
    engine.NoteOn(0, 60, 100);
    engine.NoteOff(0, 60, 64);
    engine.ResetControllers(0);
    const SynthControllers& c = engine.Channel(0).ctl;
    EXPECT_EQ(c.volume, 127);
    EXPECT_EQ(c.pan, 0);
    EXPECT_EQ(c.expression, 127);
    EXPECT_EQ(c.modulation, 0);
    EXPECT_EQ(c.pressure, 0);
    EXPECT_EQ(c.bend, 0);
    EXPECT_FALSE(engine.Channel(0).sustain);
    EXPECT_TRUE(FindSlot(0, 60)->released) << "the pedal let go of the held note";
    EXPECT_EQ(FindSlot(0, 60)->voices[0].Amp().volume, 0);
}

TEST_F(SynthEngineTest, ControllerValuesAreMappedAsMidiSendsThem) {
    engine.SetPan(3, 0);
    EXPECT_EQ(engine.Channel(3).ctl.pan, -500);
    engine.SetPan(3, 127);
    EXPECT_EQ(engine.Channel(3).ctl.pan, 500);
    engine.SetModulation(3, 127);
    EXPECT_EQ(engine.Channel(3).ctl.modulation, 17);
    engine.SetReverbSend(3, 127);
    EXPECT_EQ(engine.Channel(3).ctl.reverbSend, 1000);
    engine.SetChorusSend(3 + 136, 64); // channels are taken modulo 136
    EXPECT_EQ(engine.Channel(3).ctl.chorusSend, 503);
}

TEST_F(SynthEngineTest, ReverbSendFeedsTheReverb) {
    engine.SetPan(0, 0); // all to the left: what reaches the right is reverb
    engine.NoteOn(0, 69, 127);
    Rendered dry = Render(8820);
    EXPECT_LT(dry.PeakR(0, 8820), 0.01f);
    engine.StopAll();
    engine.SetReverbSend(0, 127);
    engine.NoteOn(0, 69, 127);
    Rendered wet = Render(8820);
    EXPECT_GT(wet.PeakR(4410, 8820), 0.005f);
    engine.ReverbSetting(1, 0); // type 0: no reverb
    EXPECT_FALSE(engine.Reverb().IsEnabled());
}

TEST_F(SynthEngineTest, ProgramChangeFallsBackAsTheBankSlotsAllow) {
    SfBuilder b = SfBuilder::Sine();
    b.presets.push_back({"Kit", 0, 128, b.presets[0].zones});
    b.presets.push_back({"Bank3", 7, 3, b.presets[0].zones});
    Load(b, 0, "slot0.sf2");
    Load(SfBuilder::Sine(), 2, "slot2.sf2");
    struct Case {
        int channel, program, slot, bank;
        bool ok;
        int presetIndex, usedSlot, usedBank, usedProgram;
    } cases[] = {
        {9, 5, 255, 255, true, 1, 0, 128, 0}, // drum channel, bank 128 lacks 5: program 0 of 128
        {4, 7, 2, 3, true, 2, 0, 3, 7},       // slot 2 lacks bank 3: slot 0 has it
        {4, 8, 2, 3, false, -1, 0, 0, 0},     // neither has it: the channel keeps its preset
        {4, 0, 255, 255, true, 0, 0, 0, 0},   // melodic channel, bank 255 means 0
        {25, 0, 0, 255, true, 1, 0, 128, 0},  // 25 % 16 == 9: a drum channel
        {4, 0, 200, 0, true, 0, 0, 0, 0},     // a slot outside 0-128 falls back to slot 0
    };
    for (const Case& c : cases) {
        engine.SelectProgram(c.channel, 99, 0, 99); // nothing: keeps whatever it had
        SynthChannel before = engine.Channel(c.channel);
        EXPECT_EQ(engine.SelectProgram(c.channel, c.program, c.slot, c.bank), c.ok) << c.channel << "/" << c.program;
        const SynthChannel& ch = engine.Channel(c.channel);
        if (c.ok) {
            EXPECT_EQ(ch.presetIndex, c.presetIndex) << c.program;
            EXPECT_EQ(ch.bankSlot, c.usedSlot) << c.program;
            EXPECT_EQ(ch.bankNumber, c.usedBank) << c.program;
            EXPECT_EQ(ch.program, c.usedProgram) << c.program;
        } else {
            EXPECT_EQ(ch.presetIndex, before.presetIndex);
        }
    }
}

TEST_F(SynthEngineTest, UnloadingTheSelectedSlotStopsEveryNote) {
    Load(SfBuilder::Sine(), 5, "five.sf2");
    ASSERT_TRUE(engine.SelectProgram(1, 0, 5, 0));
    engine.NoteOn(0, 60, 100);
    engine.NoteOn(1, 60, 100);
    EXPECT_EQ(ActiveSlots(), 2);
    // Reloading the same file is a success without reading and stops nothing.
    kvLib::kvFile same(engine.Bank(5).path.c_str()); // an empty file on the same path
    EXPECT_TRUE(engine.LoadBankSlot(5, same));
    EXPECT_EQ(ActiveSlots(), 2);
    EXPECT_TRUE(engine.UnloadBankSlot(5));
    EXPECT_EQ(ActiveSlots(), 0) << "a channel selected slot 5: every note stops";
    EXPECT_FALSE(engine.UnloadBankSlot(129));
    std::string name;
    EXPECT_FALSE(engine.GetBankName(5, name));
    EXPECT_TRUE(engine.GetBankName(0, name));
    EXPECT_EQ(name, "Test Bank");
}

TEST_F(SynthEngineTest, UnloadingAnUnselectedSlotStillStopsTheVoicesReadingIt) {
    Load(SfBuilder::Sine(), 5, "five.sf2");
    ASSERT_TRUE(engine.SelectProgram(1, 0, 5, 0));
    engine.NoteOn(0, 60, 100);
    engine.NoteOn(1, 60, 100);
    ASSERT_TRUE(engine.SelectProgram(1, 0, 0, 0)); // nobody selects slot 5 any longer
    EXPECT_TRUE(engine.UnloadBankSlot(5));
    Rendered r = Render(441);
    EXPECT_TRUE(r.AllFinite());
    EXPECT_NE(FindSlot(0, 60), nullptr);
    EXPECT_EQ(FindSlot(1, 60), nullptr);
}

TEST_F(SynthEngineTest, LongRenderRequestsArePiecedWithinTheBuses) {
    engine.NoteOn(0, 69, 127);
    kvLib::kvAudioBuffer b(3 * engine.BusCapacity() + 5, 2, kRate);
    engine.RenderBlock(b, 0, b.frameCount);
    EXPECT_GT(std::abs(b.Channel(0)[size_t(b.frameCount - 30)]) + std::abs(b.Channel(0)[size_t(b.frameCount - 5)]),
              0.0f);
    // Past the block's capacity nothing is written.
    kvLib::kvAudioBuffer small(100, 2, kRate);
    engine.RenderBlock(small, 50, 1000);
    engine.RenderBlock(small, 200, 10);
}

TEST_F(SynthEngineTest, LoadsBankFilesByPath) {
    std::string path = ::testing::TempDir() + "synth_bank.sf2";
    {
        auto file = SfBuilder::Sine().Build();
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    EXPECT_TRUE(engine.LoadBankSlot(7, path));
    EXPECT_EQ(engine.Bank(7).path, path);
    EXPECT_FALSE(engine.LoadBankSlot(8, path + ".missing"));
    EXPECT_TRUE(engine.Bank(8).IsEmpty());
    std::remove(path.c_str());
}

// A bank on the disk plays its samples from a view of its file, as the same bank read into memory plays them; a file
// that another program shortens while it plays sounds silent past its new end.
TEST_F(SynthEngineTest, ABankOnTheDiskPlaysFromItsFileAndGoesSilentWhereTheFileIsCut) {
    constexpr uint32_t kWords = 100000; // many pages of words
    SfBuilder b = SfBuilder::Sine();
    b.data.assign(kWords + 46, 0);
    for (uint32_t i = 0; i < kWords; ++i)
        b.data[i] = int16_t(std::lround(16000.0 * std::sin(2.0 * std::numbers::pi * i / 100.0)));
    b.samples[0].end = kWords;
    b.samples[0].loopEnd = kWords - 100;
    Load(b, 0);
    ScratchFolder temp;
    const std::vector<uint8_t> bytes = b.Build();
    temp.Write("bank.sf2", std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(engine.LoadBankSlot(1, temp.File("bank.sf2")));
    const SoundFontBank &inMemory = engine.Bank(0), &onDisk = engine.Bank(1);
    EXPECT_FALSE(inMemory.SamplesMapped());
    ASSERT_TRUE(onDisk.SamplesMapped());
    ASSERT_EQ(onDisk.SampleCount(), inMemory.SampleCount());
    EXPECT_TRUE(std::equal(onDisk.SampleData(), onDisk.SampleData() + onDisk.SampleCount(), inMemory.SampleData()));

    engine.NoteOn(0, 69, 100);
    const Rendered fromMemory = Render(4410);
    engine.StopAll();
    ASSERT_TRUE(engine.SelectProgram(1, 0, 1, 0));
    engine.NoteOn(1, 69, 100);
    const Rendered fromFile = Render(4410);
    EXPECT_EQ(fromFile.left, fromMemory.left);
    EXPECT_GT(fromFile.PeakL(0, fromFile.left.size()), 0.01f);

    std::filesystem::resize_file(temp.Path() / "bank.sf2", 4096);
    const Rendered cut = Render(44100);
    ASSERT_TRUE(std::all_of(cut.left.begin(), cut.left.end(), [](float v) { return std::isfinite(v); }));
    EXPECT_LT(cut.PeakL(cut.left.size() - 4410, cut.left.size()), 1e-4f);
}
