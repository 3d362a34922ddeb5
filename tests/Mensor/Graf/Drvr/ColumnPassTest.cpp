// The column pass of music spacing: what each measured entry needs beside it ends up in the measure's beat chart
// as minimum starts, minimum width and full width, and the measure grows where the music would touch.
#include "PageLayoutFixture.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/Graf/Drvr/ClefDraw.h"

#include <functional>

namespace {

constexpr int16_t kSharp = 1;

int16_t Tone(int step, int16_t alteration = 0) {
    return static_cast<int16_t>(step * 16 | alteration);
}

std::vector<EntrySpec> Quarters(std::vector<EntrySpec> entries) {
    while (entries.size() < 4)
        entries.push_back(Note(QUARTER, {Tone(2)}));
    return entries;
}

struct Chart {
    BEATCHART header;
    std::vector<BEATCHART> columns;
};

Chart ChartOf(int16_t measure) {
    Chart c;
    LoadBeatChartHeader(measure, c.header);
    BEATCHART column;
    for (int16_t n = 1; LoadBeatChartColumn(measure, n, column); ++n)
        c.columns.push_back(column);
    return c;
}

// A clef change at the half of measure 1, shown although it changes nothing, so that the notes around it draw
// alike.
void ClefChangeAtTheHalf() {
    SetClefChanges(1, 1, {{kTrebleClef, 0}, {kTrebleClef, HALF}});
}

} // namespace

class ColumnPassTest : public PageLayoutTest {
protected:
    // Spaces one staff of two measures whose first measure holds the entries; the first measure's chart.
    static Chart Spaced(
        const std::vector<EntrySpec>& entries, bool pass = true, const std::function<void()>& finish = [] {}) {
        ScoreBuilder b;
        b.Measures(2).Staff(1).Layer(1, 1, 0, entries).Layer(1, 2, 0, Quarters({}));
        finish();
        // With only the asking flag and no step, the pass does not run.
        GetMusicSpacingOptions().flags = pass ? GetMusicSpacingOptions().flags : SpacingFlag::PassOnlyWhenAsked;
        RespaceDocument();
        return ChartOf(1);
    }
};

TEST_F(ColumnPassTest, TheOptionsSayWhetherThePassRuns) {
    struct Case {
        uint16_t flags;
        bool runs;
        int unison;
    } cases[] = {
        {0x4863, true, 0},
        {0, true, 0},
        {SpacingFlag::PassOnlyWhenAsked, false, 0},
        {SpacingFlag::PassOnlyWhenAsked | SpacingFlag::AvoidClefs, true, 0},
        {SpacingFlag::PassOnlyWhenAsked | SpacingFlag::UnisonsOfOtherHeads, true, 1},
        {SpacingFlag::PassOnlyWhenAsked | SpacingFlag::OnlyVisibleLayers, false, 0},
        {SpacingFlag::UnisonsAlways | SpacingFlag::UnisonsOfOtherHeads, true, 2},
    };
    for (const Case& c : cases) {
        MusicSpacingOptions o;
        o.flags = c.flags;
        EXPECT_EQ(NeedsCollisionPass(o), c.runs) << c.flags;
        EXPECT_EQ(GetUnisonMode(o), c.unison) << c.flags;
    }
}

// The first column starts after what its entries draw left of their notes, and after the room a tie into the
// measure needs; the measure grows by that much.
TEST_F(ColumnPassTest, TheFirstColumnGetsRoomForAccidentalsAndIncomingTies) {
    const Chart plain = Spaced(Quarters({}));
    const int16_t plainWidth = MSPEC(1).measpace;
    EXPECT_EQ(plain.columns.front().minStart, 0) << "a notehead reaches nowhere left of its note";
    const int32_t tied = MusicSpacingOptions().tiedDistance;
    const EntrySpec sharp = Note(QUARTER, {Tone(3, kSharp)});
    struct Case {
        const char* name;
        EntrySpec first;
        bool pass;
        int32_t least, most; // the first column's minimum start
    } cases[] = {
        {"a sharp", sharp, true, 12, 40},
        {"a tie into the measure", WithNoteFlags(Note(QUARTER, {Tone(2)}), NoteFlag::TiedPrevious), true, tied, tied},
        {"a sharp tied in shows no sharp", WithNoteFlags(sharp, NoteFlag::TiedPrevious), true, tied, tied},
        {"a sharp without the pass", sharp, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const Chart chart = Spaced(Quarters({c.first}), c.pass);
        const int16_t room = chart.columns.front().minStart;
        EXPECT_GE(room, c.least);
        EXPECT_LE(room, c.most);
        EXPECT_EQ(MSPEC(1).measpace, plainWidth + room);
    }
}

// Between the second and third quarter: the notes' own room, then what a clef change or a tie adds.
TEST_F(ColumnPassTest, ClefChangesAndTiesWidenTheirColumns) {
    const MusicSpacingOptions defaults;
    const int32_t clefRoom =
        DrawClef(kTrebleClef, 0, 0, 0, -1, 0, 0, GetClefChangePercent(), false, nullptr, nullptr, 0) +
        2 * defaults.minimumDistance;
    const int32_t tieRoom = defaults.tiedDistance - defaults.minimumDistance;
    auto gap = [](const Chart& c) { return c.columns[2].minStart - c.columns[1].minStart; };
    const Chart plain = Spaced(Quarters({}));
    ASSERT_EQ(plain.columns.size(), 4u);
    const int32_t base = gap(plain);
    EXPECT_GT(base, defaults.minimumDistance);
    EXPECT_EQ(plain.header.end - plain.columns[3].minStart, base) << "the last note needs what the others need";
    EXPECT_EQ(plain.columns[1].minStart - plain.columns[0].minStart, base);

    struct Case {
        const char* name;
        std::vector<EntrySpec> entries;
        std::function<void()> finish;
        int32_t extra;
        bool widerThanNatural; // the room needed exceeds the natural distance of two quarters
    } cases[] = {
        {"a clef change at the half", Quarters({}), ClefChangeAtTheHalf, clefRoom, true},
        {"a tie from the second quarter",
         Quarters({Note(QUARTER, {Tone(2)}), WithNoteFlags(Note(QUARTER, {Tone(2)}), NoteFlag::TiedNext),
                   WithNoteFlags(Note(QUARTER, {Tone(2)}), NoteFlag::TiedPrevious)}),
         [] {}, tieRoom, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const Chart chart = Spaced(c.entries, true, c.finish);
        ASSERT_EQ(chart.columns.size(), 4u);
        EXPECT_EQ(gap(chart), base + c.extra);
        EXPECT_EQ(chart.header.minStart > chart.header.start, c.widerThanNatural)
            << "the full width is where natural spacing leaves every column its room";
    }
}

TEST_F(ColumnPassTest, AMidMeasureClefKeepsWhereItStandsBeforeItsNote) {
    Spaced(Quarters({}), true, ClefChangeAtTheHalf);
    GFHOLD holder(1, 1);
    CLEFENUM change;
    ASSERT_TRUE(LoadClefListEntry(holder, 1, change));
    const int32_t width = DrawClef(kTrebleClef, 0, 0, 0, -1, 0, 0, GetClefChangePercent(), false, nullptr, nullptr, 0);
    EXPECT_EQ(change.clefMdur, HALF);
    EXPECT_LE(change.offset, -width - MusicSpacingOptions().minimumDistance);
    EXPECT_GT(change.offset, -width - 3 * MusicSpacingOptions().minimumDistance);
}
