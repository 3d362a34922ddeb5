/*
 * Builds small SoundFont files in memory, loads them into a bank and checks what the bank keeps
 * and what a note-on gets from it. Each test starts from the one-preset sine bank or an empty
 * builder, changes the fields it is about and loads the result through the fixture. The checks
 * then read the stored records directly, look presets up by bank and program, or walk the zones
 * for a key and velocity and compare the voice parameters. The file name matters as well as the
 * bytes, since it decides which form the loader expects.
 */
#include "audio/SoundFontBank.h"
#include "SoundFontBuilder.h"
#include "Tutorio/kvFile.h"
#include "support/CleanState.h"

class SoundFontBankTest : public CleanStateTest {
protected:
    bool Load(const SfBuilder& b, const std::string& name = "bank.sf2") {
        // Lets one test load several banks in turn without records of the last one showing
        // through, also when the new load is refused.
        bank.Reset();
        std::vector<uint8_t> bytes = b.Build();
        kvLib::kvFile file(("mem://" + name).c_str());
        file.Create();
        file.Write(bytes.data(), int32_t(bytes.size()));
        // Writing leaves the position at the end of the file, and the bank has to be read from its
        // start.
        file.SeekAbsolute(0);
        return bank.Load(file);
    }
    // The parameters of the first voice a note-on of key/velocity gets from preset 0 of bank 0.
    int Walk(int key, int velocity, VoiceParams* out, int max = 4) {
        // The result is the number of voices made, and max caps it; the default fits the
        // four-element arrays. A preset that is not found goes in as -1.
        return bank.WalkZones(bank.FindPreset(0, 0), key, velocity, out, max);
    }
    SoundFontBank bank;
};

TEST_F(SoundFontBankTest, KeepsRecordsInFileOrderWithTheirTerminalsAndSamplesAsStored) {
    ASSERT_TRUE(Load(SfBuilder::Sine()));
    ASSERT_EQ(bank.presets.size(), 2u);
    EXPECT_EQ(bank.presets[0].name, "SinePreset");
    EXPECT_EQ(bank.presets[1].name, "EOP");
    EXPECT_EQ(bank.instruments.size(), 2u);
    ASSERT_EQ(bank.sampleHeaders.size(), 2u);
    EXPECT_EQ(bank.sampleHeaders[0].loopEnd, 900u);
    EXPECT_EQ(bank.sampleHeaders[0].sampleRate, 44000.0f);
    EXPECT_EQ(bank.info.versionMajor, 2);
    EXPECT_EQ(bank.info.bankName, "Test Bank");
    // 1000 samples of sine and the 46 zero samples that the format asks for after each sample;
    // index 1045 is thus the last one.
    ASSERT_EQ(bank.SampleCount(), 1046u);
    // The words of 'smpl' as the file holds them, not a converted copy (twice their size): the voices convert
    // what they play.
    EXPECT_EQ(bank.SampleData()[25], 16000);
    EXPECT_EQ(bank.SampleData()[1045], 0);
}

TEST_F(SoundFontBankTest, InfoWithoutBankNameGetsTheDefaultName) {
    SfBuilder b = SfBuilder::Sine();
    b.bankName.clear();
    ASSERT_TRUE(Load(b));
    EXPECT_EQ(bank.info.bankName, "SoundFont Bank");
}

// Only the extension .sfx asks for the form "sfxb", in any letter case and even with a space after
// it. Any other name in the table asks for "sfbk", and .sfx in a folder name does not count.
TEST_F(SoundFontBankTest, TheExtensionChoosesTheExpectedForm) {
    struct Case {
        const char* name;
        const char* form;
        bool loads;
    } cases[] = {
        {"bank.sf2", "sfbk", true},     {"bank.sfx", "sfbk", false}, {"BANK.SFX", "sfbk", false},
        {"bank.Sfx ", "sfbk", false},   {"bank.sfx", "sfxb", true},  {"bank.sf2", "sfxb", false},
        {"dir.sfx/bank", "sfbk", true},
    };
    for (const Case& c : cases) {
        SfBuilder b = SfBuilder::Sine();
        b.formType = c.form;
        EXPECT_EQ(Load(b, c.name), c.loads) << c.name << " " << c.form;
        if (!c.loads) {
            EXPECT_TRUE(bank.presets.empty()) << c.name;
        }
    }
}

TEST_F(SoundFontBankTest, UnknownGeneratorOperatorsHaveNoEffect) {
    VoiceParams plain, withUnknown;
    ASSERT_TRUE(Load(SfBuilder::Sine({{17, 100}})));
    ASSERT_EQ(Walk(60, 100, &plain, 1), 1);
    ASSERT_TRUE(Load(SfBuilder::Sine({{61, 300}, {17, 100}, {99, -5}}, {{200, 7}})));
    // Unknown operators stay in the list in their places, renamed to the reserved one: 61 and 99
    // sit at 0 and 2, with the known 17 between them.
    EXPECT_EQ(bank.instrumentGens[0].oper, SFG_Reserved1);
    EXPECT_EQ(bank.instrumentGens[2].oper, SFG_Reserved1);
    EXPECT_EQ(bank.presetGens[0].oper, SFG_Reserved1);
    ASSERT_EQ(Walk(60, 100, &withUnknown, 1), 1);
    for (int op = 0; op < kSFGenCount; ++op) {
        // The reserved slot is left out of the comparison because the amounts of the unknown
        // operators may end up there.
        if (op != SFG_Reserved1) {
            EXPECT_EQ(plain.gen[op], withUnknown.gen[op]) << op;
        }
    }
    EXPECT_EQ(withUnknown.gen[SFG_Pan], 100);
}

TEST_F(SoundFontBankTest, RomSampleIndicesAreReducedWhenRead) {
    SfBuilder b = SfBuilder::Sine();
    b.samples[0].type = 0x8001;
    b.samples[0].start = 600;
    b.samples[0].end = 900;
    b.samples[0].loopStart = 700;
    b.samples[0].loopEnd = 800;
    ASSERT_TRUE(Load(b));
    // Each index is lowered by 494: 600 becomes 106 and 900 becomes 406, so the sample keeps its
    // length of 300.
    EXPECT_EQ(bank.sampleHeaders[0].start, 106u);
    EXPECT_EQ(bank.sampleHeaders[0].end, 406u);
    EXPECT_EQ(bank.sampleHeaders[0].loopStart, 206u);
    EXPECT_EQ(bank.sampleHeaders[0].loopEnd, 306u);
    VoiceParams v;
    ASSERT_EQ(Walk(60, 100, &v, 1), 1);
    EXPECT_TRUE(v.romSample);
}

// The bank still loads, but its zones have no sample header to lead to, so a note-on makes no
// voice.
TEST_F(SoundFontBankTest, VersionOneBankHasNoSampleHeaders) {
    SfBuilder b = SfBuilder::Sine();
    b.versionMajor = 1;
    ASSERT_TRUE(Load(b));
    EXPECT_TRUE(bank.sampleHeaders.empty());
    VoiceParams v;
    EXPECT_EQ(Walk(60, 100, &v), 0);
}

TEST_F(SoundFontBankTest, PresetLookupLeavesOutTheTerminalRecord) {
    SfBuilder b = SfBuilder::Sine();
    // The builder takes the program before the bank, while the lookups take the bank first: this
    // is program 0 of bank 128.
    b.presets.push_back({"Drums", 0, 128, b.presets[0].zones});
    b.presets.push_back({"", 1, 0, b.presets[0].zones});
    ASSERT_TRUE(Load(b));
    EXPECT_EQ(bank.FindPreset(0, 0), 0);
    EXPECT_EQ(bank.FindPreset(128, 0), 1);
    EXPECT_EQ(bank.FindPreset(0, 5), -1);
    std::string name;
    EXPECT_TRUE(bank.GetPresetName(128, 0, name));
    EXPECT_EQ(name, "Drums");
    EXPECT_FALSE(bank.GetPresetName(0, 1, name)) << "empty name";
    EXPECT_FALSE(bank.GetPresetName(0, 9, name));
    // The terminal record matches nothing even when its numbers would.
    SfBuilder only;
    // The file then holds the terminal preset record and no other.
    only.presets.clear();
    ASSERT_TRUE(Load(only));
    EXPECT_EQ(bank.FindPreset(0, 0), -1);
}

TEST_F(SoundFontBankTest, ZoneNameIsTheInstrumentAndTheFirstSampleReached) {
    SfBuilder b = SfBuilder::Sine({SfRange(43, 40, 80)});
    ASSERT_TRUE(Load(b));
    std::string name;
    ASSERT_TRUE(bank.GetZoneName(0, 0, 60, name));
    EXPECT_EQ(name, "SineInst - Sine");
    // Key 81 lies just above the zone's range of 40 to 80.
    EXPECT_FALSE(bank.GetZoneName(0, 0, 81, name)) << "no zone for that key";
    EXPECT_FALSE(bank.GetZoneName(0, 3, 60, name)) << "no such preset";
}

TEST_F(SoundFontBankTest, PresetZoneWithoutInstrumentBecomesTheBaseOfLaterZones) {
    SfBuilder b = SfBuilder::Sine();
    SfZone global{{{17, -300}, {52, 7}}};
    // It must come first, as it serves only the zones after it. The insertion moves the original
    // zone to index 1, which the next line copies to get two sounding zones.
    b.presets[0].zones.insert(b.presets[0].zones.begin(), global);
    b.presets[0].zones.push_back(b.presets[0].zones[1]);
    b.instruments[0].zones[0].gens.insert(b.instruments[0].zones[0].gens.begin(), SfGen{52, 5});
    ASSERT_TRUE(Load(b));
    VoiceParams v[4];
    ASSERT_EQ(Walk(60, 100, v), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(v[i].gen[SFG_Pan], -300) << i;
        // The base applies to each zone afresh: the second voice also gets 5 + 7 = 12, not 19.
        EXPECT_EQ(v[i].gen[SFG_FineTune], 12) << "instrument 5 + preset 7";
    }
}

TEST_F(SoundFontBankTest, RangesOverridesAndTheFourVoiceLimit) {
    SfBuilder b = SfBuilder::Sine();
    SfZone z = b.instruments[0].zones[0];
    std::vector<SfZone> zones;
    for (int i = 0; i < 5; ++i)
        zones.push_back(z);
    zones[1].gens.insert(zones[1].gens.begin(), SfRange(43, 0, 50));             // excludes key 60
    // The range test uses the forced key 40, which lies within 0 to 50, instead of the played key
    // 60.
    zones[2].gens.insert(zones[2].gens.begin(), {{46, 40}, SfRange(43, 0, 50)}); // keynum 40 passes
    zones[3].gens.insert(zones[3].gens.begin(), SfRange(44, 0, 99));             // excludes velocity 100
    b.instruments[0].zones = zones;
    ASSERT_TRUE(Load(b));
    VoiceParams v[4];
    EXPECT_EQ(Walk(60, 100, v), 3) << "zones 0, 2 and 4";
    // Zone 1 makes no voice, so the second voice is the one from zone 2.
    EXPECT_EQ(v[1].key, 60) << "keynum only steers the range test";
    b.instruments[0].zones = {z, z, z, z, z};
    ASSERT_TRUE(Load(b));
    EXPECT_EQ(Walk(60, 100, v), 4) << "a fifth matching zone makes no voice";
}

TEST_F(SoundFontBankTest, RootKeyAndPitchFromTheSampleHeader) {
    // Pitches are in cents, the correction being subtracted: 69 with -12 gives 6900 + 12 = 6912. A
    // header pitch above 127 falls back to key 60, so 255 with 10 gives 5990. An overriding key of
    // 50 gives 5000 and drops the correction, while 128 is out of range and ignored.
    struct Case {
        uint8_t pitch;
        int8_t correction;
        int overriding;
        int rootKey, rootPitch;
    } cases[] = {
        {69, 0, -1, 69, 6900},  {69, -12, -1, 69, 6912}, {255, 10, -1, 60, 5990},
        {128, 0, -1, 60, 6000}, {69, 10, 50, 50, 5000},  {69, 0, 128, 69, 6900},
    };
    for (const Case& c : cases) {
        std::vector<SfGen> gens;
        // -1 in the table means that the zone has no overriding generator at all.
        if (c.overriding >= 0)
            gens.push_back({58, int16_t(c.overriding)});
        SfBuilder b = SfBuilder::Sine(gens);
        b.samples[0].pitch = c.pitch;
        b.samples[0].correction = c.correction;
        ASSERT_TRUE(Load(b));
        VoiceParams v;
        ASSERT_EQ(Walk(60, 100, &v, 1), 1);
        EXPECT_EQ(v.rootKey, c.rootKey) << int(c.pitch) << " " << c.overriding;
        EXPECT_EQ(v.rootPitch, c.rootPitch) << int(c.pitch) << " " << c.overriding;
    }
}

TEST_F(SoundFontBankTest, AddressOffsetsOfInstrumentAndPresetAddUp) {
    SfBuilder b = SfBuilder::Sine({{0, 10}, {1, -20}, {2, 4}, {45, 1}}, {{0, 5}, {3, -2}});
    ASSERT_TRUE(Load(b));
    VoiceParams v;
    ASSERT_EQ(Walk(60, 100, &v, 1), 1);
    // 0 + 10 from the instrument + 5 from the preset; the end is 1000 - 20.
    EXPECT_EQ(v.start, 15);
    EXPECT_EQ(v.end, 980);
    // The coarse offset counts in steps of 32768 samples, so its 1 adds one whole step to the fine
    // 4.
    EXPECT_EQ(v.loopStart, 100 + 4 + 32768);
    EXPECT_EQ(v.loopEnd, 898);
}
