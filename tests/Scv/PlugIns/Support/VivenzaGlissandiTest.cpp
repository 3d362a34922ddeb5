// The expressive playback's glissandi: how a glissando line is played (white or black keys, the scale, every
// semitone or a pitch bend) and when its notes sound.

#include "Scv/PlugIns/VivenzaPlayback/engine/Glissandi.h"

#include <gtest/gtest.h>

namespace {

using namespace vzp;

TEST(Glissandi, ChoiceByInstrumentIntervalAndRange) {
    GlissandoFacts piano;
    piano.keyboard = true;
    piano.span = 2048;
    piano.shortest = 34;
    GlissandoFacts violin;
    violin.span = 2048;
    violin.shortest = 34;
    violin.bendRange = 12;
    GlissandoFacts harp = violin;
    harp.harp = true;
    const struct {
        GlissandoFacts facts;
        int u, t;
        uint16_t style;
        int32_t steps;
        bool bend;
        const char* what;
    } cases[] = {
        {piano, 60, 72, GlissandoStyle::kDiatonic | GlissandoStyle::kWhiteKeys, 7, false, "C4 to C5: white keys"},
        {piano, 61, 73, GlissandoStyle::kBlackKeys, 5, false, "C#4 to C#5: black keys"},
        {piano, 72, 60, GlissandoStyle::kDiatonic | GlissandoStyle::kWhiteKeys, -7, false, "downwards"},
        {piano, 60, 64, GlissandoStyle::kChromatic, 4, false, "a third: every semitone"},
        {violin, 69, 76, 0, 0, true, "a fifth within the bend range: a bend"},
        {harp, 60, 79, GlissandoStyle::kDiatonic, 11, false, "a harp: the scale"},
        {violin, 60, 72, 0, 0, true, "an octave within 12"},
    };
    for (const auto& c : cases) {
        GlissandoFacts f = c.facts;
        f.u = c.u;
        f.t = c.t;
        const GlissandoChoice choice = ChooseGlissando(f);
        EXPECT_EQ(choice.bend, c.bend) << c.what;
        if (c.bend)
            continue;
        EXPECT_EQ(choice.style & ~(GlissandoStyle::kGenerate | GlissandoStyle::kAtEnd), c.style) << c.what;
        EXPECT_TRUE(choice.style & GlissandoStyle::kGenerate) << c.what;
        EXPECT_EQ(choice.steps, c.steps) << c.what;
    }
    GlissandoFacts narrow = violin;
    narrow.bendRange = 2;
    narrow.u = 69;
    narrow.t = 76;
    GlissandoChoice run = ChooseGlissando(narrow);
    EXPECT_FALSE(run.bend) << "wider than the bend range";
    EXPECT_EQ(run.style & GlissandoStyle::kChromatic, GlissandoStyle::kChromatic);
    EXPECT_EQ(run.steps, 7);
    narrow.endIsGrace = true;
    EXPECT_EQ(ChooseGlissando(narrow).steps, 8) << "one further to a grace end note";
    narrow.otherStaff = true;
    EXPECT_EQ(ChooseGlissando(narrow).style, 0) << "an end note on another staff is not played";
    GlissandoFacts same = piano;
    same.u = same.t = 60;
    EXPECT_EQ(ChooseGlissando(same).style, 0);
}

TEST(Glissandi, RunTimingsSpreadSqueezeOrSpeedUp) {
    GlissandoChoice white;
    white.style = GlissandoStyle::kDiatonic | GlissandoStyle::kWhiteKeys | GlissandoStyle::kGenerate;
    white.steps = 7;
    white.stepLength = 2048 / 7;
    std::vector<RunStep> steps = RunTimings(white, 0, 2048, 2048, 4096);
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[6].position, 6 * 292);
    EXPECT_EQ(steps[6].duration, 292);
    steps = RunTimings(white, 3072, 1024, 2048, 1024);
    ASSERT_EQ(steps.size(), 7u) << "kept in the start note's measure";
    EXPECT_LE(steps[6].position + steps[6].duration, 4096);

    GlissandoChoice squeezed = white;
    squeezed.style |= GlissandoStyle::kAtEnd;
    squeezed.stepLength = 40;
    steps = RunTimings(squeezed, 1024, 1024, 1024, 3072);
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[0].position, 1024);
    EXPECT_EQ(steps[0].duration, 1024 - 6 * 40) << "the start note is held, the run closes it";
    EXPECT_EQ(steps[6].position + steps[6].duration, 2048);

    GlissandoChoice fast = squeezed;
    fast.steps = -16;
    steps = RunTimings(fast, 0, 1024, 1600, 4096);
    ASSERT_EQ(steps.size(), 16u);
    EXPECT_GT(steps[0].duration, steps[15].duration) << "the steps speed up";
    EXPECT_EQ(steps[15].position + steps[15].duration, 1600);

    GlissandoChoice single = white;
    single.steps = 1;
    EXPECT_TRUE(RunTimings(single, 0, 1024, 1024, 4096).empty()) << "one step is no run";
}

TEST(Glissandi, KeysAndSpelling) {
    EXPECT_EQ(BlackKeyCount(61, 73), 5);
    EXPECT_EQ(BlackKeyCount(73, 61), -5);
    EXPECT_EQ(BlackKeyCount(64, 65), 1) << "at least one";
    const struct {
        int key, semitones, tonic;
        int16_t step, alteration;
    } spelt[] = {{60, 0, 60, 0, 0},  {60, 1, 60, 0, 1},    {60, 6, 60, 3, 1}, {60, -1, 60, -1, 0},
                 {60, 12, 60, 7, 0}, {60, -12, 60, -7, 0}, {67, 1, 67, 0, 1}, {67, 11, 67, 6, 0}};
    for (const auto& s : spelt) {
        int16_t step = 0, alteration = 0;
        SemitonesToStep(s.key, s.semitones, s.tonic, step, alteration);
        EXPECT_EQ(step, s.step) << s.key << " + " << s.semitones;
        EXPECT_EQ(alteration, s.alteration) << s.key << " + " << s.semitones;
    }
}

} // namespace
