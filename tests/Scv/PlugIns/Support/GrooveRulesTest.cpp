// The drum-groove plug-in's placement rules: how many measures a groove takes, which meters take a groove's, the
// repetitions over the measures, the rests of a slash measure, slash assignments cut by a new one, and the names of
// the groove folder.

#include "Scv/PlugIns/Notation/GrooveMaker/GrooveMaker.h"

#include <gtest/gtest.h>

namespace {

// A reader's result for a file of 480 ticks a quarter in numerator/denominator.
GrooveReadResult Read(int numerator, int denominator, int lastMeasure = 1, int lastTick = 0) {
    // The beat follows the denominator: in 6/8 it has 480 * 4 / 8 = 240 ticks and the measure 6 *
    // 240 = 1440. The defaults of lastMeasure and lastTick describe a groove with its last hit on
    // the first beat of measure 1.
    GrooveReadResult read;
    read.division = 480;
    read.timeSignature.numerator = numerator;
    read.timeSignature.denominator = denominator;
    read.timeSignature.ticksPerBeat = 480 * 4 / denominator;
    read.timeSignature.ticksPerMeasure = numerator * read.timeSignature.ticksPerBeat;
    read.drumsFound = true;
    read.lastDrumMeasure = lastMeasure;
    read.lastDrumTick = lastTick;
    return read;
}

TEST(GrooveRules, AClosingHitEarlyInTheLastMeasureAddsNoMeasure) {
    // A 4/4 measure has 1920 ticks here, and 70 % of it is 1344. A last hit below that tick is
    // taken as the close of the groove and its measure is not counted: {3, 0} gives 2. The first
    // measure is kept even so, which stops the length from falling to 0.
    const struct {
        int measure, tick, length;
    } cases[] = {
        {2, 960, 1},  // beat 3 of 4/4: 50 %
        {2, 1440, 2}, // beat 4: 75 %
        {2, 1343, 1}, // just below 70 %
        {2, 1344, 2}, // exactly 70 %
        {1, 0, 1},    // a one-measure groove keeps its measure
        {3, 0, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(groove::GrooveLength(Read(4, 4, c.measure, c.tick)), c.length) << c.measure << " " << c.tick;
}

TEST(GrooveRules, MetersThatTakeTheGroove) {
    // The score counts 1024 to a quarter, the file 480 ticks, so the two are compared as
    // durations: 2 beats of 1536 make 3072, three quarters, and 6/8 makes 6 * 240 = 1440 ticks,
    // also three quarters. Each matching row has equal totals, and each row that fails has unequal
    // ones.
    const struct {
        int16_t beats, beatDuration;
        int numerator, denominator;
        bool match;
    } cases[] = {
        {4, 1024, 4, 4, true},  {2, 1536, 6, 8, true}, // 6/8 as two dotted beats: three beats of 512 each
        {3, 1024, 6, 8, true},                         // 3/4 and 6/8: equal durations, 2 x 3 = 6
        {4, 1024, 2, 2, true},                         // 4 = 2 x 2
        {2, 2048, 4, 4, true},                         // 2/2 and 4/4
        {2, 1024, 4, 4, false},                        // 2/4 is shorter
        {3, 1024, 4, 4, false}, {4, 1024, 3, 4, false},
        {6, 512, 6, 8, true},   {5, 1024, 4, 4, false}, // longer, and 5 is no double of 4
    };
    for (const auto& c : cases)
        EXPECT_EQ(groove::MetersMatch(c.beats, c.beatDuration, Read(c.numerator, c.denominator)), c.match)
            << c.beats << "x" << c.beatDuration << " against " << c.numerator << "/" << c.denominator;
    // The same 4/4 against 4 x 1024 matches in the first row above, so it is the division of 0
    // alone that turns the answer to false.
    GrooveReadResult noDivision = Read(4, 4);
    noDivision.division = 0;
    EXPECT_FALSE(groove::MetersMatch(4, 1024, noDivision));
}

TEST(GrooveRules, RepetitionsFillTheMeasuresAndTheLastIsCut) {
    // The arguments are the first measure, the last measure and the groove's length. Slices start
    // at 1, 5 and 9, and the third would run to 12 but stops at 10. Both ends of a slice are
    // inclusive.
    const std::vector<groove::MeasureSlice> ten = groove::ImportSlices(1, 10, 4);
    ASSERT_EQ(ten.size(), 3u);
    EXPECT_EQ(ten[0].first, 1);
    EXPECT_EQ(ten[0].last, 4);
    EXPECT_EQ(ten[1].first, 5);
    EXPECT_EQ(ten[1].last, 8);
    EXPECT_EQ(ten[2].first, 9);
    EXPECT_EQ(ten[2].last, 10);
    const std::vector<groove::MeasureSlice> shorter = groove::ImportSlices(3, 4, 4);
    ASSERT_EQ(shorter.size(), 1u) << "a groove longer than the measures is placed once";
    EXPECT_EQ(shorter[0].first, 3);
    EXPECT_EQ(shorter[0].last, 4);
    // A length of 0 would never move the start of the next slice forward, so it has to give no
    // slices at all.
    EXPECT_TRUE(groove::ImportSlices(1, 4, 0).empty());
    EXPECT_EQ(groove::ImportSlices(5, 5, 1).size(), 1u);
}

TEST(GrooveRules, RestsOfASlashMeasure) {
    // Count times duration stays the measure's full length. Six, nine and twelve beats are
    // gathered in threes: 6 x 512 becomes 2 x 1536, both 3072. Three beats stay three rests, and 4
    // and 5 do not divide by three, so they keep one rest a beat.
    const struct {
        int16_t beats;
        int32_t beatDuration, count, duration;
    } cases[] = {{5, 1024, 5, 1024}, {6, 512, 2, 1536}, {3, 512, 3, 512},
                 {12, 512, 4, 1536}, {9, 256, 3, 768},  {4, 1024, 4, 1024}};
    for (const auto& c : cases) {
        const groove::BeatRests rests = groove::RestsOfMeasure(c.beats, c.beatDuration);
        EXPECT_EQ(rests.count, c.count) << c.beats;
        EXPECT_EQ(rests.duration, c.duration) << c.beats;
    }
}

// Whole measures, from position 0 of the first to kMeasureEnd in the last. Both ends belong to the
// range, so Measures(1, 4) and Measures(5, 10) touch without sharing a position.
groove::ScoreRange Measures(int16_t first, int16_t last) {
    return {{first, 0}, {last, groove::kMeasureEnd}};
}

TEST(GrooveRules, SlashAssignmentsCutByANewRange) {
    // The first argument of CutOutOf is the assignment already there, the second the new range.
    // These two are filled with what is left of the old one, and which of them counts depends on
    // the result, so that has to be looked at first.
    groove::ScoreRange before, after;
    EXPECT_EQ(groove::CutOutOf(Measures(5, 10), Measures(5, 10), before, after), groove::CutResult::Delete)
        << "a second run on the same measures replaces the first";
    EXPECT_EQ(groove::CutOutOf(Measures(6, 8), Measures(5, 10), before, after), groove::CutResult::Delete);

    // Both ends of the old range stick out: 1 to 4 remains in before and 11 to 20 in after. The
    // remainders start and end on full measures because the new range covers 5 to 10 completely.
    ASSERT_EQ(groove::CutOutOf(Measures(1, 20), Measures(5, 10), before, after), groove::CutResult::Split);
    EXPECT_EQ(before.start.measure, 1);
    EXPECT_EQ(before.end.measure, 4);
    EXPECT_EQ(before.end.position, groove::kMeasureEnd);
    EXPECT_EQ(after.start.measure, 11);
    EXPECT_EQ(after.start.position, 0);
    EXPECT_EQ(after.end.measure, 20);

    // One piece is left here, and it comes back in before although it lies after the new range. A
    // caller reading after for this result would take a stale range.
    ASSERT_EQ(groove::CutOutOf(Measures(1, 20), Measures(1, 10), before, after), groove::CutResult::TrimStart);
    EXPECT_EQ(before.start.measure, 11);
    EXPECT_EQ(before.start.position, 0);
    EXPECT_EQ(before.end.measure, 20);

    ASSERT_EQ(groove::CutOutOf(Measures(1, 7), Measures(5, 10), before, after), groove::CutResult::TrimEnd);
    EXPECT_EQ(before.end.measure, 4);
    // The next two have no measure in common with the new range, the second with measure 4
    // directly against measure 5, and the old assignment stays whole.
    EXPECT_EQ(groove::CutOutOf(Measures(12, 20), Measures(5, 10), before, after), groove::CutResult::Keep);
    EXPECT_EQ(groove::CutOutOf(Measures(1, 4), Measures(5, 10), before, after), groove::CutResult::Keep);

    // A range inside a measure: just before and after it are positions of the same measure.
    const groove::ScoreRange inside{{5, 512}, {5, 2047}};
    // The pieces end one position before 512 and start one after 2047, both in measure 5. A step
    // to the neighbouring measure, as in the cases above, would lose the rest of the measure.
    ASSERT_EQ(groove::CutOutOf(Measures(5, 5), inside, before, after), groove::CutResult::Split);
    EXPECT_EQ(before.end.measure, 5);
    EXPECT_EQ(before.end.position, 511);
    EXPECT_EQ(after.start.measure, 5);
    EXPECT_EQ(after.start.position, 2048);
}

TEST(GrooveRules, GrooveFolderNames) {
    EXPECT_TRUE(groove::IsListedGroove("Rock Beat.mid"));
    // The extension is compared without regard to case, and GrooveName below cuts it off in either
    // spelling. A name that is nothing but the extension would leave an empty groove name, and is
    // not listed.
    EXPECT_TRUE(groove::IsListedGroove("Shout.MID"));
    EXPECT_FALSE(groove::IsListedGroove("groovemaker$$Temp$$File.mid")) << "the placement's own file";
    EXPECT_FALSE(groove::IsListedGroove(".mid"));
    EXPECT_FALSE(groove::IsListedGroove("notes.txt"));
    EXPECT_EQ(groove::GrooveName("Rock Beat.mid"), "Rock Beat");
    EXPECT_EQ(groove::GrooveName("Shout.MID"), "Shout");
}

} // namespace
