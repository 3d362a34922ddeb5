/*
 * Checks how the synth engine limits sounding notes: which one is killed when a new note would
 * pass the voice limit, how drum keys cut one another, what Kill() matches and what happens when
 * no note slot is left. The fixture loads a bank whose melodic notes take four voices each, so a
 * few notes reach a limit. The tests then read the flags of the slot found by channel and key; a
 * kill only marks it, and the slot can vanish in the next Render(), so the flags are read first.
 */
#include "SynthHarness.h"

namespace {

// Preset 0 of bank 0 sounds four voices per note (four identical zones); presets of bank 128 are
// drum kits 0, 4, 5, 7, 8, 48 and 56 with one voice per note. Releases take a second, so that released
// notes keep sounding; the extra gens go to every zone.
SfBuilder FourVoiceBank(std::vector<SfGen> gens = {}) {
    gens.push_back({38, 0});
    SfBuilder b = SfBuilder::Sine(gens);
    // A copy, not a reference: the next line replaces the vector this zone lives in, and the drum
    // instrument needs it again.
    SfZone z = b.instruments[0].zones[0];
    b.instruments[0].zones = {z, z, z, z};
    b.instruments.push_back({"Drum", {z}});
    // Generator 41 names an instrument by index, so the kits rely on Drum standing at index 1 of
    // b.instruments.
    for (int kit : {0, 4, 5, 7, 8, 48, 56})
        b.presets.push_back({"Kit", uint16_t(kit), 128, {SfZone{{{41, 1}}}}});
    return b;
}

} // namespace

class SynthPolyphonyTest : public SynthTest {
protected:
    void SetUp() override {
        SynthTest::SetUp();
        Load(FourVoiceBank());
        // Channel 9 gets drum kit 0 from this same call, which the drum tests below rely on; the
        // others get the four-voice preset.
        for (int ch = 0; ch < 16; ++ch)
            ASSERT_TRUE(engine.SelectProgram(ch, 0, 0, 255));
    }
};

TEST_F(SynthPolyphonyTest, AtTheLimitANewNoteKillsTheQuietestReleasedSlot) {
    engine.SetPolyphony(48);
    // Twelve notes of four voices make exactly 48, so the next note has to find four voices
    // elsewhere.
    for (int k = 0; k < 12; ++k)
        engine.NoteOn(0, 40 + k, k == 3 ? 20 : 100 - k); // key 43 is the quietest of all, never released
    Render(441);
    EXPECT_EQ(engine.ActiveVoices(), 48);
    engine.NoteOff(0, 45, 64); // velocity 95
    engine.NoteOff(0, 48, 64); // velocity 92: the quietest released
    engine.NoteOff(0, 41, 64); // velocity 99
    Render(441);
    engine.NoteOn(0, 70, 100);
    EXPECT_TRUE(FindSlot(0, 48)->killed);
    for (int key : {40, 41, 42, 43, 44, 45, 46, 47, 49, 50, 51})
        EXPECT_FALSE(FindSlot(0, key)->killed) << key;
    EXPECT_EQ(engine.ActiveVoices(), 48) << "killed voices no longer count";
    ASSERT_NE(FindSlot(0, 70), nullptr);
    Render(441);
    EXPECT_EQ(FindSlot(0, 48), nullptr) << "gone at its zero crossing";
}

TEST_F(SynthPolyphonyTest, StealingPassesPreferReleasedThenHeldThenPastAttackThenAny) {
    // Key 60 is louder, so it may be killed only if its state outranks loudness. In the second
    // case the pedal is down again when its note-off arrives, so it counts as held and not as
    // released.
    struct Case {
        const char* what;
        bool loudReleased, loudHeldAfterOff, longAttack;
        int killedKey; // 60 is loud (velocity 127), 62 quiet (velocity 30)
    } cases[] = {
        {"released before unreleased", true, false, false, 60},
        {"held after note-off before sounding", false, true, false, 60},
        {"past attack: the quietest", false, false, false, 62},
        {"still in attack: the quietest", false, false, true, 62},
    };
    for (const Case& c : cases) {
        // Generator 34 is the volume attack in timecents: 0 means one second, so after 882
        // rendered frames both notes are still rising.
        Load(FourVoiceBank(c.longAttack ? std::vector<SfGen>{{34, 0}} : std::vector<SfGen>{}), 0, c.what);
        ASSERT_TRUE(engine.SelectProgram(0, 0, 0, 0));
        engine.SetPolyphony(8);
        engine.SetSustain(0, c.loudHeldAfterOff ? 127 : 0);
        engine.NoteOn(0, 60, 127);
        engine.SetSustain(0, 0);
        engine.NoteOn(0, 62, 30);
        if (c.loudHeldAfterOff)
            engine.SetSustain(0, 127); // holds 62 only
        Render(441);
        if (c.loudReleased || c.loudHeldAfterOff)
            engine.NoteOff(0, 60, 64);
        Render(441);
        engine.NoteOn(0, 64, 100);
        const NoteSlot* killed = FindSlot(0, c.killedKey);
        const NoteSlot* kept = FindSlot(0, c.killedKey == 60 ? 62 : 60);
        ASSERT_NE(killed, nullptr) << c.what;
        ASSERT_NE(kept, nullptr) << c.what;
        EXPECT_TRUE(killed->killed) << c.what;
        EXPECT_FALSE(kept->killed) << c.what;
        engine.SetSustain(0, 0);
        engine.StopAll();
    }
}

TEST_F(SynthPolyphonyTest, DrumKeysCutTheirGroupOnTheirChannel) {
    // The cut depends on the kit and on the order: 42 then 46 cuts in kit 8 but not in kit 7, and
    // kit 4 cuts 36 then 37 but not 37 then 36.
    struct Case {
        int kit, first, second;
        bool cut;
    } cases[] = {
        {0, 46, 42, true},   {0, 42, 44, true},  {0, 44, 46, true},   {0, 42, 30, false}, {0, 29, 30, true},
        {0, 86, 87, true},   {4, 36, 37, true},  {4, 37, 36, false},  {4, 59, 61, true},  {4, 60, 61, false},
        {48, 42, 46, false}, {48, 27, 29, true}, {48, 29, 30, false}, {56, 41, 42, true}, {56, 46, 42, false},
        {5, 44, 45, true},   {5, 45, 42, false}, {5, 46, 42, true},   {8, 42, 46, true},  {7, 42, 46, false},
    };
    for (const Case& c : cases) {
        engine.StopAll();
        engine.SelectProgram(9, c.kit, 0, 255);
        ASSERT_EQ(engine.Channel(9).bankNumber, 128);
        engine.NoteOn(9, c.first, 100);
        engine.NoteOn(9, c.second, 100);
        ASSERT_NE(FindSlot(9, c.first), nullptr) << c.kit << ":" << c.first;
        EXPECT_EQ(FindSlot(9, c.first)->killed, c.cut) << "kit " << c.kit << ": " << c.first << " then " << c.second;
        EXPECT_FALSE(FindSlot(9, c.second)->killed);
    }
}

TEST_F(SynthPolyphonyTest, DrumGroupsStayOnTheirChannelAndCanBeSwitchedOff) {
    // SetUp() stops at channel 15, so this channel needs its own program.
    ASSERT_TRUE(engine.SelectProgram(25, 0, 0, 255));
    engine.NoteOn(9, 46, 100);
    engine.NoteOn(25, 42, 100);
    EXPECT_FALSE(FindSlot(9, 46)->killed) << "another drum channel";
    engine.NoteOn(0, 46, 100);
    engine.NoteOn(0, 42, 100);
    EXPECT_FALSE(FindSlot(0, 46)->killed) << "a melodic channel has no groups";
    engine.drumGroups = false;
    engine.NoteOn(9, 42, 100);
    EXPECT_FALSE(FindSlot(9, 46)->killed);
}

TEST_F(SynthPolyphonyTest, KillMatchesAnyChannelOrKeyWith255) {
    engine.NoteOn(0, 60, 100);
    engine.NoteOn(1, 60, 100);
    engine.NoteOn(1, 61, 100);
    engine.Kill(255, 60);
    EXPECT_TRUE(FindSlot(0, 60)->killed);
    EXPECT_TRUE(FindSlot(1, 60)->killed);
    EXPECT_FALSE(FindSlot(1, 61)->killed);
    engine.Kill(1, 255);
    EXPECT_TRUE(FindSlot(1, 61)->killed);
    EXPECT_TRUE(FindSlot(1, 61)->released);
    EXPECT_TRUE(FindSlot(1, 61)->releasable);
}

TEST_F(SynthPolyphonyTest, WhenEveryNoteSlotIsTakenTheNoteIsDropped) {
    engine.SetPolyphony(1000);
    // Each note has its own key, and the turns of channel 9 go to channel 0, so i = 9 plays key 39
    // there and no note is a drum.
    for (int i = 0; i < SynthEngine::kNoteSlots; ++i)
        engine.NoteOn(i % 16 == 9 ? 0 : i % 16, 30 + i, 100);
    EXPECT_EQ(ActiveSlots(), SynthEngine::kNoteSlots);
    engine.NoteOn(0, 120, 100);
    EXPECT_EQ(FindSlot(0, 120), nullptr);
    EXPECT_EQ(ActiveSlots(), SynthEngine::kNoteSlots);
}
