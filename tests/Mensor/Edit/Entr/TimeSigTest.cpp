// The measure arithmetic of time signatures: plain and composite meters, presets, normalising, composite records
// and tempo conversions.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/CompositeMeter.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/Durations.h"

#include <initializer_list>
#include <vector>

namespace {

// Checks how a TimeSig turns its two numbers and flags into beats, positions and durations. The
// flags decide whether beats and beatDuration are plain numbers or ids of stored CompositeMeter
// records, which StoreTop and StoreBottom create for the tests. Make puts either kind into a
// TimeSig. SetUp runs the base fixture first and then adds one measure.
class TimeSigTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(1);
    }
};

// A numerator element of beats with a fractional extra beat n/d.
CompositeUpperElement Top(int beats, int n = 0, int d = 0) {
    // The beats take the low 16 bits and the fraction the high 16, numerator above denominator.
    // Top(2, 1, 2) gives 0x01020002, meaning 2 1/2 beats.
    return CompositeUpperElement{beats | (((n << 8) | d) << 16), 0};
}

// Stores groups of numerator elements; the id.
int16_t StoreTop(std::initializer_list<std::vector<CompositeUpperElement>> groups) {
    CompositeMeter m;
    m.Clear();
    int g = 0;
    for (const auto& group : groups) {
        for (int k = 0; k < static_cast<int>(group.size()); ++k)
            m.AddUpperElement(g, k, group[k]);
        ++g;
    }
    const uint16_t id = NewCompositeUpperId();
    // A failed save is reported with EXPECT because ASSERT macros return without a value and
    // cannot stand in a function that returns one.
    EXPECT_TRUE(m.SaveUpper(id));
    // The id travels in TimeSig's signed beats field; a lookup by id has to cast it back to
    // uint16_t.
    return static_cast<int16_t>(id);
}

// The counterpart of StoreTop for the beat durations. Its id belongs in beatDuration and needs the
// kCompositeBeat flag.
int16_t StoreBottom(std::initializer_list<std::vector<int16_t>> groups) {
    CompositeMeter m;
    m.Clear();
    int g = 0;
    for (const auto& group : groups) {
        for (int k = 0; k < static_cast<int>(group.size()); ++k)
            m.AddLowerElement(g, k, group[k]);
        ++g;
    }
    const uint16_t id = NewCompositeLowerId();
    EXPECT_TRUE(m.SaveLower(id));
    return static_cast<int16_t>(id);
}

// No check ties the flags to the numbers: an id passed without its composite flag is taken as a
// plain count or duration.
TimeSig Make(int16_t beats, int16_t beat, uint16_t flags = 0) {
    TimeSig ts;
    ts.beats = beats, ts.beatDuration = beat, ts.flags = flags;
    return ts;
}

TEST_F(TimeSigTest, PlainMetersCountTheirBeatsAndWriteTheirFraction) {
    struct Case {
        const char* name;
        int16_t beats, beat;
        int32_t measure;
        int16_t count;
        int32_t numerator, denominator;
        // Compound meters are given by their dotted beat: 6/8 is 2 beats of 1536, 3072 in all, and
        // is written as 6 eighths. 3/8 is given as three eighth beats, so it is not compound.
        bool compound;
    } cases[] = {
        {"4/4", 4, QUARTER, WHOLE, 4, 4, 4, false},           {"6/8", 2, QUARTER + EIGHTH, 3 * QUARTER, 2, 6, 8, true},
        {"3/8", 3, EIGHTH, QUARTER + EIGHTH, 3, 3, 8, false}, {"2/2", 2, HALF, WHOLE, 2, 2, 2, false},
        {"9/8", 3, QUARTER + EIGHTH, 4608, 3, 9, 8, true},    {"7/16", 7, SIXTEENTH, 1792, 7, 7, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TimeSig ts = Make(c.beats, c.beat);
        EXPECT_EQ(ts.GetMeasureDuration(), c.measure);
        EXPECT_EQ(ts.CountBeats(), c.count);
        EXPECT_EQ(ts.GetBeatDuration(1), c.beat);
        EXPECT_EQ(ts.GetBeatsDuration(c.count), c.measure);
        EXPECT_EQ(ts.GetBeatsDuration(0), 0);
        // A beat includes its start but not its end: in 4/4, position 1023 is in beat 0 and 1024
        // in beat 1.
        EXPECT_EQ(ts.GetBeatAtPosition(c.beat - 1), 0);
        EXPECT_EQ(ts.GetBeatAtPosition(c.beat), 1);
        // The end of the measure lies in no beat: the beat count.
        EXPECT_EQ(ts.GetBeatAtPosition(c.measure), c.count);
        EXPECT_EQ(ts.GetBeatAtPosition(c.measure + 5000), c.count);
        EXPECT_EQ(ts.GetBeatDivisionCount(0), 1);
        // Beats are numbered from 0, so count - 1 is the last one and count itself belongs to no
        // group.
        EXPECT_EQ(ts.GetBeatGroup(c.count - 1), 0) << "a plain meter is one group";
        EXPECT_EQ(ts.GetBeatGroup(c.count), -1);
        int32_t n = 0, d = 0;
        EXPECT_TRUE(ts.GetWrittenFraction(n, d));
        EXPECT_EQ(n, c.numerator);
        EXPECT_EQ(d, c.denominator);
        EXPECT_EQ(ts.IsCompound(), c.compound);
    }
    // A zero beat duration gives beat 0 and no note value instead of a division by zero.
    EXPECT_EQ(Make(4, 0).GetBeatAtPosition(100), 0);
    int32_t dots = 0;
    EXPECT_EQ(TimeSig::DurationToNoteValue(0, dots), 0);
    // 1792 is 7 * 256. The result is the note value 16, and the second argument receives the
    // count, 7.
    EXPECT_EQ(TimeSig::DurationToNoteValue(QUARTER + EIGHTH + SIXTEENTH, dots), 16); // 7/16
    EXPECT_EQ(dots, 7);
}

TEST_F(TimeSigTest, CompositeMetersWalkTheirGroups) {
    struct Case {
        const char* name;
        TimeSig ts;
        int32_t measure;
        std::vector<int32_t> beats;
        std::vector<int16_t> divisions;
        std::vector<int> groups;
    };
    // The table is built inside the test because StoreTop and StoreBottom write records as it is
    // filled. Several elements in a group make one beat each, so 3+2 has beats of 1536 and 1024; a
    // lone element of 3 makes three beats, as in 3/8+2/4. The flags 0xC0 mark both numbers as
    // record ids.
    const Case cases[] = {
        // 3+2 over an eighth, one group: a beat per element.
        {"3+2/8",
         Make(StoreTop({{Top(3), Top(2)}}), EIGHTH, TimeSig::kCompositeBeats),
         HALF + EIGHTH,
         {QUARTER + EIGHTH, QUARTER},
         {3, 2},
         {0, 0}},
        // 2 1/2 over a quarter: the half beat is a beat of its own.
        {"2.5/4",
         Make(StoreTop({{Top(2, 1, 2)}}), QUARTER, TimeSig::kCompositeBeats),
         HALF + EIGHTH,
         {QUARTER, QUARTER, EIGHTH},
         {1, 1, 1},
         {0, 0, 0}},
        // 3/8 + 2/4: two groups, each over its own beat duration.
        {"3/8+2/4",
         Make(StoreTop({{Top(3)}, {Top(2)}}), StoreBottom({{EIGHTH}, {QUARTER}}), 0xC0),
         3 * QUARTER + EIGHTH,
         {EIGHTH, EIGHTH, EIGHTH, QUARTER, QUARTER},
         {1, 1, 1, 1, 1},
         {0, 0, 0, 1, 1}},
        // 3 over (sixteenth + sixteenth): three beats of an eighth, each of two divisions.
        {"3/(16+16)",
         Make(3, StoreBottom({{SIXTEENTH, SIXTEENTH}}), TimeSig::kCompositeBeat),
         QUARTER + EIGHTH,
         {EIGHTH, EIGHTH, EIGHTH},
         {2, 2, 2},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ts.GetMeasureDuration(), c.measure);
        ASSERT_EQ(c.ts.CountBeats(), static_cast<int16_t>(c.beats.size()));
        // The running sum serves twice: it is the expected length of the first n beats and the
        // position where beat n begins. For 3+2 it goes 0, 1536, 2560, ending at the measure's
        // length.
        int32_t start = 0;
        for (int n = 0; n < static_cast<int>(c.beats.size()); ++n) {
            EXPECT_EQ(c.ts.GetBeatDuration(n), c.beats[n]) << n;
            EXPECT_EQ(c.ts.GetBeatsDuration(n), start) << n;
            EXPECT_EQ(c.ts.GetBeatAtPosition(start), n) << n;
            EXPECT_EQ(c.ts.GetBeatDivisionCount(n), c.divisions[n]) << n;
            EXPECT_EQ(c.ts.GetBeatGroup(n), c.groups[n]) << n;
            start += c.beats[n];
        }
        // One past the last beat is a legal question with fixed answers: duration 0, group -1, and
        // the beat count for the position at the measure's end.
        EXPECT_EQ(c.ts.GetBeatDuration(static_cast<int>(c.beats.size())), 0);
        EXPECT_EQ(c.ts.GetBeatGroup(static_cast<int>(c.beats.size())), -1) << "past the last beat";
        EXPECT_EQ(c.ts.GetBeatAtPosition(c.measure), static_cast<int16_t>(c.beats.size()));
        int32_t n = 0, d = 0;
        // A composite meter has no single fraction, so the call returns false and n and d are not
        // examined.
        EXPECT_FALSE(c.ts.GetWrittenFraction(n, d));
    }
    // The divisions of the 3+2 meter's first beat are eighths.
    const TimeSig ts = cases[0].ts;
    // The arguments are the beat, the number of divisions wanted and the divisions in the beat: 2
    // of 3 in 1536 gives 1024.
    EXPECT_EQ(ts.GetBeatDivisionsDuration(0, 2, 3), QUARTER);
    EXPECT_EQ(ts.GetBeatDivisionsDuration(0, 3, 3), QUARTER + EIGHTH);
    EXPECT_EQ(ts.GetBeatDivisionsDuration(0, 0, 3), 0);
    // Divisions are 512 long, so 600 lies in division 1. The beat's end at 1536 gives 3, the
    // division count, just as the measure's end gives the beat count.
    EXPECT_EQ(ts.GetDivisionAtPosition(0, 600), 1);
    EXPECT_EQ(ts.GetDivisionAtPosition(0, QUARTER + EIGHTH), 3);
    EXPECT_TRUE(cases[2].ts.IsCompound() == false);
    EXPECT_EQ(cases[3].ts.GetBeatDivisionsDuration(1, 1, 2), SIXTEENTH);
}

TEST_F(TimeSigTest, ACompositeMeterWithoutRecordsCountsItsStoredNumbers) {
    // The flag says 77 is a record id, but no such record is stored. The numbers then count as
    // they stand: 3 * 77 = 231, with one division per beat.
    const TimeSig ts = Make(3, 77, TimeSig::kCompositeBeat);
    EXPECT_EQ(ts.GetMeasureDuration(), 3 * 77);
    EXPECT_EQ(ts.CountBeats(), 3);
    EXPECT_EQ(ts.GetBeatDuration(0), 77);
    EXPECT_EQ(ts.GetBeatDivisionCount(0), 1);
}

TEST_F(TimeSigTest, NormalisingAbbreviatesCommonAndCutTimeAsTheOptionsSay) {
    struct Case {
        const char* name;
        TimeSig ts;
        bool common, cut;
        bool abbreviated;
    } cases[] = {
        {"4/4 common", Make(4, QUARTER), true, false, true},
        {"4/4 without the option", Make(4, QUARTER, TimeSig::kAbbreviated), false, true, false},
        {"2/2 cut", Make(2, HALF), false, true, true},
        {"2/2 without the option", Make(2, HALF), true, false, false},
        {"3/4", Make(3, QUARTER, TimeSig::kAbbreviated), true, true, false},
        {"composite", Make(4, QUARTER, TimeSig::kCompositeBeats | TimeSig::kAbbreviated), true, true, false},
    };
    // The loop takes a non-const reference because Normalize changes the flag as well as returning
    // it. It also clears a flag that no longer applies, as in the second row, and each option
    // governs only its own meter: common for 4/4, cut for 2/2.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetDocOptions().abbreviateCommonTime = c.common;
        GetDocOptions().abbreviateCutTime = c.cut;
        EXPECT_EQ(c.ts.Normalize(), c.abbreviated);
        EXPECT_EQ((c.ts.flags & TimeSig::kAbbreviated) != 0, c.abbreviated);
    }
}

TEST_F(TimeSigTest, PresetsGiveTheChoicesOfTheTimeSignatureList) {
    // Different settings for the two options show that preset 4 follows the common time option: it
    // comes out abbreviated here.
    GetDocOptions().abbreviateCommonTime = true;
    GetDocOptions().abbreviateCutTime = false;
    struct Case {
        int preset;
        int32_t measure;
        int16_t beats;
        bool abbreviated;
        bool composite;
    } cases[] = {
        {0, WHOLE, 2, false, false},
        {1, HALF, 2, false, false},
        {3, 3 * QUARTER, 3, false, false},
        {4, WHOLE, 4, true, false},
        {7, QUARTER + EIGHTH, 1, false, false},
        {8, HALF + EIGHTH, 2, false, true},
        {9, HALF + EIGHTH, 2, false, true},
        {11, 3 * QUARTER + EIGHTH, 3, false, true},
        {12, 3 * QUARTER + EIGHTH, 3, false, true},
        {14, 6 * QUARTER, 4, false, false},
        {16, WHOLE, 4, true, false},
        {17, WHOLE, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        // The constructor groups beats where SetPresetSimple does not. Preset 8 has 2 composite
        // beats totalling 2560 here and 5 plain eighths below; preset 12 has 3 beats against 7.
        const TimeSig ts(c.preset);
        EXPECT_EQ(ts.GetMeasureDuration(), c.measure);
        EXPECT_EQ(ts.CountBeats(), c.beats);
        EXPECT_EQ((ts.flags & TimeSig::kAbbreviated) != 0, c.abbreviated);
        EXPECT_EQ(ts.UsesCompositeRecords(), c.composite);
    }
    // Preset 9 is 3+2: its first beat is the longer.
    EXPECT_EQ(TimeSig(9).GetBeatDuration(0), QUARTER + EIGHTH);

    struct Simple {
        int preset;
        int16_t beats, beat;
        bool abbreviated;
    } simple[] = {{0, 2, HALF, false},   {2, 2, HALF, true},     {4, 4, QUARTER, false}, {5, 4, QUARTER, true},
                  {8, 5, EIGHTH, false}, {12, 7, EIGHTH, false}, {3, 3, QUARTER, false}};
    for (const Simple& s : simple) {
        SCOPED_TRACE(s.preset);
        TimeSig ts;
        // The abbreviation here belongs to the preset and not to the options: 4 stays plain
        // although common time is switched on, and 2 is abbreviated although cut time is off.
        ts.SetPresetSimple(s.preset);
        EXPECT_EQ(ts.beats, s.beats);
        EXPECT_EQ(ts.beatDuration, s.beat);
        EXPECT_EQ((ts.flags & TimeSig::kAbbreviated) != 0, s.abbreviated);
        EXPECT_FALSE(ts.UsesCompositeRecords());
    }
}

TEST_F(TimeSigTest, CompositeRecordsAreCopiedUnderNewIdsAndDeletedOnRelease) {
    const TimeSig source = Make(StoreTop({{Top(3), Top(2)}}), StoreBottom({{EIGHTH}}), 0xC0);
    TimeSig copy;
    copy.DuplicateCompositeRecords(source);
    EXPECT_NE(copy.beats, source.beats);
    EXPECT_NE(copy.beatDuration, source.beatDuration);
    // The ids differ, yet Equals holds because it compares the elements behind them.
    EXPECT_TRUE(copy.Equals(source));
    EXPECT_EQ(copy.GetMeasureDuration(), HALF + EIGHTH);

    // This copies the ids and not the records, so both objects name the same ones. Deleting
    // through released removes the records of copy too, which is why the counts below use copy's
    // ids; released itself becomes a plain 4/4.
    TimeSig released = copy;
    released.DeleteCompositeRecords();
    EXPECT_EQ(released, Make(4, QUARTER));
    EXPECT_EQ(CountOtherIncis(OtherTag::CompositeTimeUpper, static_cast<uint16_t>(copy.beats)), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::CompositeTimeLower, static_cast<uint16_t>(copy.beatDuration)), 0);
    // The source keeps its records.
    EXPECT_EQ(source.GetMeasureDuration(), HALF + EIGHTH);
    TimeSig plain = Make(3, QUARTER);
    // A plain source has no records to copy, so its numbers are simply taken over.
    plain.DuplicateCompositeRecords(Make(6, EIGHTH));
    EXPECT_EQ(plain, Make(6, EIGHTH));
}

TEST_F(TimeSigTest, EqualityComparesTheAbbreviationAndTheCompositeElements) {
    const int16_t a = StoreTop({{Top(2), Top(3)}});
    // The same elements as a under a second id, so equality cannot rest on comparing ids.
    const int16_t b = StoreTop({{Top(2), Top(3)}});
    const int16_t c = StoreTop({{Top(3), Top(2)}});
    struct Case {
        const char* name;
        TimeSig x, y;
        bool equal;
    } cases[] = {
        {"style bits", Make(4, QUARTER, 0x0100), Make(4, QUARTER), true},
        {"abbreviation", Make(4, QUARTER, TimeSig::kAbbreviated), Make(4, QUARTER), false},
        {"values", Make(3, QUARTER), Make(4, QUARTER), false},
        {"same elements", Make(a, EIGHTH, 0x80), Make(b, EIGHTH, 0x80), true},
        {"other order", Make(a, EIGHTH, 0x80), Make(c, EIGHTH, 0x80), false},
        {"composite and plain", Make(a, EIGHTH, 0x80), Make(a, EIGHTH), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.x.Equals(k.y), k.equal);
        EXPECT_EQ(k.x.Differs(k.y), !k.equal);
    }
}

TEST_F(TimeSigTest, TemposConvertToDriverRatesAndBack) {
    struct Case {
        TimeSig ts;
        // Tempos are in hundredths of a beat per minute. 12000 is 2 beats a second, 2048 units
        // over 1000 ticks, or 2.048 a tick; times 65536 and rounded that is 134218. The dotted
        // beat at 6000 gives 1.536 * 65536, rounded to 100663.
        int32_t tempo, rate;
    } cases[] = {
        {Make(4, QUARTER), 12000, 134218}, // 120 quarters a minute: 2 quarters a second, 1000 ticks a second
        {Make(2, QUARTER + EIGHTH), 6000, 100663},
        {Make(4, QUARTER), 1, 11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.ts.TempoToRate(c.tempo), c.rate) << c.tempo;
    }
    // The rates were rounded, so the way back has to round as well to reach 12000 and 6000
    // exactly.
    EXPECT_EQ(Make(4, QUARTER).RateToTempo(134218), 12000);
    EXPECT_EQ(Make(2, QUARTER + EIGHTH).RateToTempo(100663), 6000);
    // A zero beat duration gives tempo 0 and avoids a division by zero.
    EXPECT_EQ(Make(4, 0).RateToTempo(1000), 0);
    // With no tick resolution the tempo passes through unchanged. This comes last because the
    // conversions above count on 1000 ticks a second.
    SetTimeSigTickResolution(0);
    EXPECT_EQ(Make(4, QUARTER).TempoToRate(12000), 12000);
}

} // namespace
