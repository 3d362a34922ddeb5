/*
 * Checks how durations turn into horizontal room, first for a single duration, by formula or from
 * stored table rows, then for whole measures spaced by note or by beat. Tests of whole measures
 * store entries, run ApplyNoteSpacing or ApplyBeatSpacing over a range of measures and a list of
 * staves, then read back what was saved: the beat chart, the width in MSPEC or the entries' own
 * offsets. The options behind GetMusicSpacingOptions are shared state, so they have to be set
 * before the spacing call. Positions count 1024 to a quarter, which the expected numbers rest on.
 */
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Staves are numbered from 1, and a last below 1 gives an empty list.
SCVLIST<short> StavesUpTo(int16_t last) {
    SCVLIST<short> staves;
    for (int16_t s = 1; s <= last; ++s)
        staves.Append(s);
    return staves;
}

// The chart's columns as {position, start, end}, the header width last.
std::vector<std::vector<int>> Chart(int16_t measure) {
    std::vector<std::vector<int>> out;
    BEATCHART header;
    LoadBeatChartHeader(measure, header);
    BEATCHART column;
    // Columns are numbered from 1 and the first number that fails to load ends the loop, so a gap
    // in the numbering would cut the result short.
    for (int16_t n = 1; LoadBeatChartColumn(measure, n, column); ++n)
        out.push_back({column.position, column.start, column.end});
    out.push_back({header.start});
    return out;
}

// The duration is the key of the row and the space its first word; the other five words stay zero.
// The return type has to be void for ASSERT_TRUE, which on failure leaves only this helper and not
// the calling test.
void SaveAllotment(uint16_t duration, int16_t space) {
    int16_t row[6] = {space};
    ASSERT_TRUE(SaveOtherInci(OtherTag::DurationAllotment, duration, 0, row));
}

// Three eighths in the time of two: 3 notes share 2 x 512 = 1024, so each lasts about 341 and the
// group fills one quarter.
TupletDef SpacingTriplet() {
    TupletDef def;
    def.tupNum = 3;
    def.tupSymDur = EIGHTH;
    def.refNum = 2;
    def.refDur = EIGHTH;
    return def;
}

} // namespace

// The room before and after a measure's music is the document's, kept with its options, plus the measure's own.
TEST_F(ScoreTest, MeasuresLeaveTheRoomTheDocumentsOptionsGiveBeforeAndAfterTheirMusic) {
    ScoreBuilder().Measures(2);
    MSPEC extra(2);
    // The measure's own room is added to the document's: 36 + 6 = 42 in front and 0 + 4 = 4
    // behind, while measure 1 shows the document's values alone.
    extra.frontSpaceExtra = 6, extra.backSpaceExtra = 4;
    ASSERT_TRUE(extra.Save());
    EXPECT_EQ(GetMeasureFrontSpace(1), 36) << "a new document's default";
    EXPECT_EQ(GetMeasureBackSpace(1), 0);
    EXPECT_EQ(GetMeasureFrontSpace(2), 42);
    EXPECT_EQ(GetMeasureBackSpace(2), 4);

    SetDefaultMeasureFrontSpace(24);
    SetDefaultMeasureBackSpace(12);
    SaveDocumentOptions();
    // The reset has to come between save and load. It puts the value in memory back to 36, so the
    // 24 found after loading can only come from the stored options. The extras of measure 2 still
    // add to it: 24 + 6 = 30 and 12 + 4 = 16.
    ResetDocumentOptions();
    EXPECT_EQ(GetDefaultMeasureFrontSpace(), 36);
    LoadDocumentOptions();
    EXPECT_EQ(GetDefaultMeasureFrontSpace(), 24) << "read back with the document";
    EXPECT_EQ(GetDefaultMeasureBackSpace(), 12);
    EXPECT_EQ(GetMeasureFrontSpace(2), 30);
    EXPECT_EQ(GetMeasureBackSpace(2), 16);
}

// Measures without room before and after their music, so that a measure's width is its music's.
class MusicSpacingTest : public ScoreTest {
protected:
    void SetUp() override {
        // The base set-up runs first so that nothing it does can replace the two zeros.
        ScoreTest::SetUp();
        SetDefaultMeasureFrontSpace(0);
        SetDefaultMeasureBackSpace(0);
    }
};

TEST_F(MusicSpacingTest, TheRoomOfADurationGrowsByTheRatioPerDoubling) {
    // With the table off the room follows from the quarter's 84 and a ratio of about 1.618 per
    // doubling: 84 x 1.618 gives 136 for a half, 84 / 1.618 gives 52 for an eighth. Values between
    // go by the logarithm of the duration, so a dotted quarter gets 111 and a triplet eighth of
    // 341 gets 39.
    GetMusicSpacingOptions().useAllotmentTable = false;
    struct Case {
        int32_t duration;
        int space;
    } cases[] = {{QUARTER, 84}, {HALF, 136}, {EIGHTH, 52}, {WHOLE, 220}, {QUARTER + EIGHTH, 111}, {341, 39}};
    for (const Case& c : cases)
        EXPECT_EQ(DurationToSpace(c.duration, true), c.space) << c.duration;
}

TEST_F(MusicSpacingTest, TheAllotmentTableGivesItsRowsAndInterpolatesBetweenThem) {
    EXPECT_EQ(DurationToSpace(QUARTER, true), 84) << "no rows: the default space";
    EXPECT_EQ(DurationToSpace(HALF, false), 84);
    SaveAllotment(QUARTER, 100);
    SaveAllotment(HALF, 160);
    // Interpolation is linear: 1536 lies halfway between the rows, so it gets 100 + 60 / 2 = 130,
    // and durations outside the rows take the nearest end row. Without interpolation a row still
    // answers for a duration one or two units away, but three units away the default space of 84
    // applies.
    struct Case {
        int32_t duration;
        bool interpolate;
        int space;
    } cases[] = {
        {QUARTER, false, 100},  {HALF, true, 160},        {QUARTER + EIGHTH, true, 130}, {QUARTER + 1, false, 100},
        {HALF - 2, false, 160}, {QUARTER + 3, false, 84}, {EIGHTH, true, 100},           {WHOLE, true, 160},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DurationToSpace(c.duration, c.interpolate), c.space) << c.duration << " " << c.interpolate;
    SaveAllotment(0, 70);
    EXPECT_EQ(DurationToSpace(QUARTER + 3, false), 70) << "the row of duration 0 sets the default";
}

// A new document's table: each plain value has the room the reference width and ratio give it, dotted values lie
// between their rows, and a measure of mixed values is spaced by it (the table is on in a new document).
TEST_F(MusicSpacingTest, ANewDocumentsTableSpacesEachValueByItsDuration) {
    CreateDefaultDurationAllotment();
    ASSERT_TRUE(GetMusicSpacingOptions().useAllotmentTable);
    // The dotted quarter tells table from formula: halfway between the rows 84 and 136 lies 110,
    // where the formula gives 111.
    const struct {
        int32_t duration;
        int space;
    } rows[] = {{ONETWENTYEIGHTH, 8}, {SIXTYFOURTH, 12},     {THIRTYSECOND, 20}, {SIXTEENTH, 32}, {EIGHTH, 52},
                {QUARTER, 84},        {DOTTED_QUARTER, 110}, {HALF, 136},        {WHOLE, 220},    {DWHOLE, 356}};
    for (const auto& row : rows)
        EXPECT_EQ(DurationToSpace(row.duration, true), row.space) << row.duration;

    ScoreBuilder().Measures(1).Layer(1, 1, 0,
                                     {Note(QUARTER), Note(EIGHTH), Note(SIXTEENTH), Note(SIXTEENTH), Note(HALF)});
    ApplyNoteSpacing(GetMusicSpacingOptions(), 1, 1, StavesUpTo(1));
    EXPECT_EQ(Chart(1), (std::vector<std::vector<int>>{{0, 0, 84},
                                                       {QUARTER, 84, 136},
                                                       {QUARTER + EIGHTH, 136, 168},
                                                       {QUARTER + EIGHTH + SIXTEENTH, 168, 200},
                                                       {HALF, 200, 336},
                                                       {336}}));
}

// A column reaches to the next position at which any layer has an entry. In the two-layer case the
// half note at HALF therefore gets a column of only 52, since an eighth of the other layer
// follows, and the four eighth columns together, 208, still exceed the 136 it needs. The chart
// keeps the music's own width, so equal quarters end at 336 while the measure is raised to the
// minimum of 360.
TEST_F(MusicSpacingTest, NoteSpacingGivesEachDistinctPositionItsColumn) {
    GetMusicSpacingOptions().useAllotmentTable = false;
    struct Case {
        const char* name;
        std::vector<std::vector<EntrySpec>> layers;
        bool triplet;
        std::vector<std::vector<int>> chart;
        int16_t width;
    } cases[] = {
        {"equal quarters",
         {{Note(QUARTER), Note(QUARTER), Note(QUARTER), Note(QUARTER)}},
         false,
         {{0, 0, 84}, {QUARTER, 84, 168}, {HALF, 168, 252}, {3 * QUARTER, 252, 336}, {336}},
         360},
        {"dotted rhythm",
         {{Note(QUARTER + EIGHTH), Note(EIGHTH), Note(HALF)}},
         false,
         {{0, 0, 111}, {QUARTER + EIGHTH, 111, 163}, {HALF, 163, 299}, {299}},
         360},
        {"triplet and quarters",
         {{Note(EIGHTH, {0}, EntryFlag::TupletStart), Note(EIGHTH), Note(EIGHTH), Note(QUARTER), Note(QUARTER),
           Note(QUARTER)}},
         true,
         {{0, 0, 39},
          {341, 39, 78},
          {683, 78, 117},
          {QUARTER, 117, 201},
          {HALF, 201, 285},
          {3 * QUARTER, 285, 369},
          {369}},
         369},
        {"two layers",
         {{Note(QUARTER), Note(QUARTER), Note(HALF)},
          {Rest(HALF), Note(EIGHTH), Note(EIGHTH), Note(EIGHTH), Note(EIGHTH)}},
         false,
         {{0, 0, 84},
          {QUARTER, 84, 168},
          {HALF, 168, 220},
          {HALF + EIGHTH, 220, 272},
          {3 * QUARTER, 272, 324},
          {3 * QUARTER + EIGHTH, 324, 376},
          {376}},
         376},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the fixture so that no entries, tuplets or chart of the previous case remain.
        // The options are set after it, for the same reason.
        TearDown();
        SetUp();
        GetMusicSpacingOptions().useAllotmentTable = false;
        ScoreBuilder().Measures(1);
        for (size_t layer = 0; layer < c.layers.size(); ++layer) {
            if (c.triplet) {
                // The tuplet definition is attached to the number of the run's first entry, so the
                // entries must be stored before it and the frame is built from them last. The
                // positions follow as 1024 / 3 = 341 and 2048 / 3 = 683.
                std::vector<int32_t> run = StoreEntryRun(c.layers[layer]);
                ASSERT_TRUE(SpacingTriplet().Save(run[0], 0));
                StoreFrame(1, 1, static_cast<int>(layer), run);
            } else {
                ScoreBuilder().Layer(1, 1, static_cast<int>(layer), c.layers[layer]);
            }
        }
        int16_t result = ApplyNoteSpacing(GetMusicSpacingOptions(), 1, 1, StavesUpTo(1));
        EXPECT_EQ(Chart(1), c.chart);
        MSPEC spec(1);
        EXPECT_EQ(spec.measpace, c.width);
        EXPECT_EQ(spec.auxflag & MeasureAuxFlag::PositioningMode, PositioningMode::OffsetBeatChart);
        EXPECT_EQ(result, SpacingResult::WidthChanged | SpacingResult::ChartChanged);
        // The result reports differences from what is stored, not work done, so a second run over
        // the same music has to return 0.
        EXPECT_EQ(ApplyNoteSpacing(GetMusicSpacingOptions(), 1, 1, StavesUpTo(1)), 0)
            << "spacing again changes nothing";
    }
}

TEST_F(MusicSpacingTest, EmptyMeasuresAndWholeRestsTakeTheRoomOfAWholeNote) {
    GetMusicSpacingOptions().useAllotmentTable = false;
    ScoreBuilder().Measures(3);
    // Arguments are staff, measure and layer: measure 1 stays empty, measure 2 has a lone whole
    // rest, and measure 3 sets a whole rest on staff 2 against two halves on staff 1. Both staves
    // have to be in the list for that rest to be considered at all.
    ScoreBuilder().Layer(1, 2, 0, {Rest(WHOLE)}).Layer(2, 3, 0, {Rest(WHOLE)}).Layer(1, 3, 0, {Note(HALF), Note(HALF)});
    ApplyNoteSpacing(GetMusicSpacingOptions(), 1, 3, StavesUpTo(2));
    EXPECT_EQ(MSPEC(1).measpace, 360) << "220 raised to the minimum width";
    EXPECT_EQ(MSPEC(2).measpace, 360);
    EXPECT_FALSE(BeatChartExists(1));
    EXPECT_EQ(Chart(3), (std::vector<std::vector<int>>{{0, 0, 136}, {HALF, 136, 272}, {272}}))
        << "the whole rest of the other staff takes no part";
    // Lowering the minimum below 220 lets the room of the whole note show through.
    GetMusicSpacingOptions().minimumWidth = 100;
    EXPECT_EQ(ApplyNoteSpacing(GetMusicSpacingOptions(), 1, 1, StavesUpTo(2)), SpacingResult::WidthChanged)
        << "an empty measure keeps its chart";
    EXPECT_EQ(MSPEC(1).measpace, 220);
}

TEST_F(MusicSpacingTest, APickupMeasureIsClampedToTheScaledWidthLimits) {
    GetMusicSpacingOptions().useAllotmentTable = false;
    // The pickup lasts 1024 of the measure's 4096, so its music starts at 3072. The quarter needs
    // 84, which is below the scaled minimum of 90 and far below the unscaled 360, so the width
    // shows that the limit was scaled.
    ScoreBuilder().Measures(2).Pickup(QUARTER);
    ScoreBuilder().Layer(1, 1, 0, {Note(QUARTER)});
    ApplyNoteSpacing(GetMusicSpacingOptions(), 1, 1, StavesUpTo(1));
    EXPECT_EQ(MSPEC(1).measpace, 90) << "the minimum 360 scaled by 1024 / 4096";
    EXPECT_EQ(Chart(1), (std::vector<std::vector<int>>{{3 * QUARTER, 0, 84}, {84}}))
        << "the music starts after the pickup's gap";
}

// Unlike note spacing, the chart has a column for each beat, even where no entry starts: the half
// note still leaves a column at QUARTER. A beat starts with the room of a quarter, 84, and grows
// only if an entry needs more than its share.
TEST_F(MusicSpacingTest, BeatSpacingWidensTheBeatsWhoseEntriesNeedMoreRoom) {
    struct Case {
        const char* name;
        std::vector<EntrySpec> entries;
        std::vector<std::vector<int>> chart;
    } cases[] = {
        {"equal quarters",
         {Note(QUARTER), Note(QUARTER), Note(QUARTER), Note(QUARTER)},
         {{0, 0, 84}, {QUARTER, 84, 168}, {HALF, 168, 252}, {3 * QUARTER, 252, 336}, {336}}},
        // An eighth has 42 of its beat's 84 and needs 52: its beat grows by 10 x 1024 / 512.
        {"eighths",
         {Note(EIGHTH), Note(EIGHTH), Note(EIGHTH), Note(EIGHTH), Note(EIGHTH), Note(EIGHTH), Note(EIGHTH),
          Note(EIGHTH)},
         {{0, 0, 104}, {QUARTER, 104, 208}, {HALF, 208, 312}, {3 * QUARTER, 312, 416}, {416}}},
        // The dotted quarter's 126 are enough for its 111; the eighth after it widens the second beat.
        {"dotted rhythm",
         {Note(QUARTER + EIGHTH), Note(EIGHTH), Note(HALF)},
         {{0, 0, 84}, {QUARTER, 84, 188}, {HALF, 188, 272}, {3 * QUARTER, 272, 356}, {356}}},
        {"a half and quarters",
         {Note(HALF), Note(QUARTER), Note(QUARTER)},
         {{0, 0, 84}, {QUARTER, 84, 168}, {HALF, 168, 252}, {3 * QUARTER, 252, 336}, {336}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GetMusicSpacingOptions().useAllotmentTable = false;
        // The minimum is kept below the narrowest case, 336, so that the measure's width equals
        // the end of its chart.
        GetMusicSpacingOptions().minimumWidth = 100;
        ScoreBuilder().Measures(1).Layer(1, 1, 0, c.entries);
        const int16_t result = ApplyBeatSpacing(GetMusicSpacingOptions(), 1, 1, StavesUpTo(1));
        EXPECT_EQ(Chart(1), c.chart);
        MSPEC spec(1);
        EXPECT_EQ(spec.measpace, c.chart.back()[0]);
        EXPECT_EQ(spec.auxflag & MeasureAuxFlag::PositioningMode, PositioningMode::OffsetBeatChart);
        EXPECT_EQ(result, SpacingResult::WidthChanged | SpacingResult::ChartChanged);
        EXPECT_EQ(ApplyBeatSpacing(GetMusicSpacingOptions(), 1, 1, StavesUpTo(1)), 0)
            << "spacing again changes nothing";
    }
}

TEST_F(MusicSpacingTest, SpacingClearsTheAdjustmentsItDoesNotKeep) {
    // The cases build on the default flags, which leave ordinary offsets in place, as the 30 in
    // the first three shows. ClearManual and gracePositioning act independently: the flag alone
    // does not touch the grace note's -20.
    const uint16_t defaults = MusicSpacingOptions().flags;
    struct Case {
        const char* name;
        uint16_t flags;
        int16_t gracePositioning;
        int16_t ordinary, grace; // the adjustments left
    } cases[] = {
        {"grace notes placed again", defaults, 2, 30, 0},
        {"grace notes cleared", defaults, 0, 30, 0},
        {"grace notes kept", defaults, 1, 30, -20},
        {"ordinary entries cleared", uint16_t(defaults | SpacingFlag::ClearManual), 1, 0, -20},
        {"both cleared", uint16_t(defaults | SpacingFlag::ClearManual), 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ScoreBuilder().Measures(1).Layer(
            1, 1, 0, {Note(QUARTER), Note(EIGHTH, {0}, EntryFlag::Grace), Note(QUARTER), Note(HALF)});
        TGRAF frame;
        ASSERT_NE(frame.LoadFrame(1, 1, 0, false, nullptr, false, false, nullptr), 0);
        for (int i = 0; i < 2; ++i) {
            ENTRYREC record;
            ASSERT_TRUE(LoadEntry(frame.GetEntry(i)->entnum, record));
            // What is stored in wordB comes back as orgposi once the frame is loaded again. The
            // two values differ in sign and size, so a mix-up of the quarter and the grace note
            // would show.
            record.wordB = i == 0 ? 30 : -20;
            ASSERT_TRUE(SaveEntry(record));
        }
        // A copy, so the flags of a case reach only this call and not the document's options.
        MusicSpacingOptions o = GetMusicSpacingOptions();
        o.flags = c.flags;
        o.gracePositioning = c.gracePositioning;
        ApplyNoteSpacing(o, 1, 1, StavesUpTo(1));
        // The frame was loaded before the offsets were written and the measure spaced, so it has
        // to be read again to show what is stored now.
        ASSERT_NE(frame.LoadFrame(1, 1, 0, false, nullptr, false, false, nullptr), 0);
        EXPECT_EQ(frame.GetEntry(0)->orgposi, c.ordinary);
        EXPECT_EQ(frame.GetEntry(1)->orgposi, c.grace);
    }
    // Clear wins when both flags are set, and with neither, as in the defaults, manual offsets are
    // ignored.
    MusicSpacingOptions o;
    EXPECT_EQ(GetManualPositioning(o), ManualPositioning::Ignore);
    o.flags |= SpacingFlag::IncorporateManual;
    EXPECT_EQ(GetManualPositioning(o), ManualPositioning::Incorporate);
    o.flags |= SpacingFlag::ClearManual;
    EXPECT_EQ(GetManualPositioning(o), ManualPositioning::Clear);
}
