// The column pass of music spacing: what each measured entry needs beside it ends up in the measure's beat chart
// as minimum starts, minimum width and full width, and the measure grows where the music would touch.
#include "PageLayoutFixture.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/Edit/Entr/NoteOffsets.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Notation/ColumnPass.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/ClefDraw.h"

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

// Grace notes placed by the pass end before what their main note draws left of itself (its sharp), one grace
// spacing apart; the position adjustments are stored with the entries.
TEST_F(ColumnPassTest, GraceNotesArePlacedBeforeTheirMainNotesReach) {
    const EntrySpec grace = Note(EIGHTH, {Tone(4)}, EntryFlag::Grace);
    struct Case {
        const char* name;
        EntrySpec main;
        int16_t positioning;
        int32_t least, most; // the graces' stored adjustment
    } cases[] = {
        {"before a sharp", Note(QUARTER, {Tone(3, kSharp)}), 2, -40, -12},
        {"before a plain note", Note(QUARTER, {Tone(3)}), 2, 0, 0},
        {"kept where they are", Note(QUARTER, {Tone(3, kSharp)}), 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const EntrySpec quarter = Note(QUARTER, {Tone(2)});
        const Chart plain = Spaced({quarter, c.main, quarter, quarter});
        TearDown();
        SetUp();
        GetMusicSpacingOptions().gracePositioning = c.positioning;
        const Chart graced = Spaced({quarter, grace, grace, c.main, quarter, quarter});
        ASSERT_EQ(graced.columns.size(), 4u) << "grace notes join the column of their main note";
        TGRAF frame;
        ASSERT_NE(frame.LoadFrame(1, 1, 0, false, nullptr, false, false, nullptr), 0);
        ASSERT_TRUE(frame.GetEntry(1)->IsGrace());
        const int16_t adjustment = frame.GetEntry(1)->orgposi;
        EXPECT_EQ(frame.GetEntry(2)->orgposi, adjustment) << "both graces move alike";
        EXPECT_GE(adjustment, c.least);
        EXPECT_LE(adjustment, c.most);
        EXPECT_GT(graced.columns[1].minStart - graced.columns[0].minStart,
                  plain.columns[1].minStart - plain.columns[0].minStart)
            << "the main note's column makes room for its graces";
    }
}

// Beat spacing's column pass: a sharp on the second beat moves that beat's minimum start by its width.
TEST_F(ColumnPassTest, BeatSpacingKeepsEachBeatClearOfTheOneBefore) {
    auto spaced = [](const std::vector<EntrySpec>& entries) {
        ScoreBuilder().Measures(1).Staff(1).Layer(1, 1, 0, entries);
        SCVLIST<short> staves;
        staves.Append(1);
        ApplyBeatSpacing(GetMusicSpacingOptions(), 1, 1, staves, RunCollisionPass);
        return ChartOf(1);
    };
    const Chart plain = spaced(Quarters({}));
    ASSERT_EQ(plain.columns.size(), 4u);
    const int32_t step = plain.columns[1].minStart - plain.columns[0].minStart;
    EXPECT_GT(step, MusicSpacingOptions().minimumDistance) << "a notehead and the distance after it";
    EXPECT_EQ(plain.columns[2].minStart - plain.columns[1].minStart, step);
    EXPECT_EQ(plain.header.end - plain.columns[3].minStart, step) << "the last beat too";
    TearDown();
    SetUp();
    const Chart sharp = spaced(Quarters({Note(QUARTER, {Tone(2)}), Note(QUARTER, {Tone(3, kSharp)})}));
    const int32_t room = sharp.columns[1].minStart - plain.columns[1].minStart;
    EXPECT_GE(room, 12);
    EXPECT_LE(room, 40);
    EXPECT_EQ(sharp.columns[3].minStart - plain.columns[3].minStart, room) << "later beats follow";
}

// Notes of two layers at one position: a unison (by the unison mode) or a second (by the option) sets the later
// layer's entry right of the other's notehead; its adjustment is stored and the next column makes room for it.
TEST_F(ColumnPassTest, TheLayerStepSetsCollidingLayersSideBySide) {
    const uint16_t defaults = MusicSpacingOptions().flags; // avoids seconds, unison mode 0
    struct Case {
        const char* name;
        uint16_t flags;
        EntrySpec lower;
        bool moved;
    } cases[] = {
        {"a unison in mode 0", defaults, Note(QUARTER, {Tone(2)}), false},
        {"a unison in mode 2", uint16_t(defaults | SpacingFlag::UnisonsAlways), Note(QUARTER, {Tone(2)}), true},
        {"a unison of like heads in mode 1", uint16_t(defaults | SpacingFlag::UnisonsOfOtherHeads),
         Note(QUARTER, {Tone(2)}), false},
        {"a unison of unlike heads in mode 1", uint16_t(defaults | SpacingFlag::UnisonsOfOtherHeads),
         Note(HALF, {Tone(2)}), true},
        {"a second", defaults, Note(QUARTER, {Tone(1)}), true},
        {"a second without the option", uint16_t(defaults & ~SpacingFlag::AvoidLayers), Note(QUARTER, {Tone(1)}),
         false},
        {"a third", defaults, Note(QUARTER, {Tone(0)}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const Chart plain = Spaced(Quarters({}));
        TearDown();
        SetUp();
        const Chart chart = Spaced(Quarters({}), true, [&] {
            ScoreBuilder().Layer(1, 1, 1, {c.lower, Rest(static_cast<int16_t>(WHOLE - c.lower.dura))});
            GetMusicSpacingOptions().flags = c.flags;
        });
        TGRAF frame;
        ASSERT_NE(frame.LoadFrame(1, 1, 1, false, nullptr, false, false, nullptr), 0);
        const int16_t adjustment = frame.GetEntry(0)->orgposi;
        TGRAF upper;
        ASSERT_NE(upper.LoadFrame(1, 1, 0, false, nullptr, false, false, nullptr), 0);
        EXPECT_EQ(upper.GetEntry(0)->orgposi, 0) << "the earlier layer stays";
        if (c.moved) {
            EXPECT_GE(adjustment, 20) << "a notehead's width";
            EXPECT_LE(adjustment, 40);
            if (c.lower.dura == QUARTER) {
                EXPECT_GE(chart.columns[1].minStart - plain.columns[1].minStart, adjustment - 12)
                    << "the next quarter makes room";
            }
        } else {
            EXPECT_EQ(adjustment, 0);
        }
    }
}

// A unison set aside: the moved entry's accidental goes back over the other notehead to stand left of it, and
// the dots of the entry that stays move past the moved notehead; spacing again gives the same offsets.
TEST_F(ColumnPassTest, ASetAsideEntryMovesItsAccidentalAndTheOtherEntrysDots) {
    const EntrySpec dotted = Note(QUARTER + EIGHTH, {Tone(3, kSharp)});
    Spaced({dotted, Note(EIGHTH, {Tone(2)}), Note(HALF, {Tone(2)})}, true, [&] {
        ScoreBuilder().Layer(1, 1, 1, {dotted, Rest(EIGHTH), Rest(HALF)});
        GetMusicSpacingOptions().flags = MusicSpacingOptions().flags | SpacingFlag::UnisonsAlways;
    });
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TGRAF upper, lower;
        ASSERT_NE(upper.LoadFrame(1, 1, 0, false, nullptr, false, false, nullptr), 0);
        ASSERT_NE(lower.LoadFrame(1, 1, 1, false, nullptr, false, false, nullptr), 0);
        const TENTRY& stays = *upper.GetEntry(0);
        const TENTRY& moved = *lower.GetEntry(0);
        const int16_t stayNote = static_cast<int16_t>(stays.notes[0].GetNoteID());
        const int16_t movedNote = static_cast<int16_t>(moved.notes[0].GetNoteID());
        ASSERT_GE(moved.orgposi, 20) << "a notehead's width";
        EXPECT_EQ(stays.orgposi, 0);

        EXPECT_TRUE(moved.ef & EntryFlag::NoteDetails);
        EXPECT_NEAR(ACCIALTER(moved.entnum, movedNote).horizPos, -moved.orgposi, 1);
        EXPECT_FALSE(AcciAlterExists(stays.entnum, stayNote)) << "the accidental that stays keeps its place";

        EXPECT_TRUE(stays.ef & EntryFlag::DotsOrTies);
        const int16_t inci = FindDotOffsetIndex(stays.entnum, stayNote);
        ASSERT_EQ(inci, 0);
        DotOffset dots;
        ASSERT_TRUE(LoadEntryDetailInci(DetailTag::DotOffset, stays.entnum, inci, &dots));
        EXPECT_NEAR(dots.x, moved.orgposi, 1);
        EXPECT_EQ(dots.spacing, GetDocOptions().dotSpacing) << "the space between dots stays";
        EXPECT_EQ(FindDotOffsetIndex(moved.entnum, movedNote), -1) << "the moved dots follow their notehead";
        RespaceDocument();
    }
}

// A chord symbol as wide as a bar of text over the second quarter, when the chord code measures one.
RECT WideChordOverTheSecondQuarter(int16_t, int16_t, int32_t position) {
    constexpr int32_t kWide = 200 * HiResPerMvpu;
    return position == QUARTER ? RECT{0, 0, kWide, 0} : RECT{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
}

// The chord symbols at an entry's position widen its column while the options avoid them.
TEST_F(ColumnPassTest, ChordSymbolsTakeRoomWhileTheOptionsAvoidThem) {
    const uint16_t defaults = MusicSpacingOptions().flags;
    struct Case {
        const char* name;
        uint16_t flags;
        ChordSymbolMeasurer measurer;
        bool wider;
    } cases[] = {
        {"avoided", uint16_t(defaults | SpacingFlag::AvoidChordSymbols), WideChordOverTheSecondQuarter, true},
        {"not avoided", uint16_t(defaults & ~SpacingFlag::AvoidChordSymbols), WideChordOverTheSecondQuarter, false},
        {"no chord code", uint16_t(defaults | SpacingFlag::AvoidChordSymbols), nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto options = [&] { GetMusicSpacingOptions().flags = c.flags; };
        Spaced(Quarters({}), true, options);
        const int16_t plain = MSPEC(1).measpace;
        TearDown();
        SetUp();
        SetChordSymbolMeasurer(c.measurer);
        Spaced(Quarters({}), true, options);
        SetChordSymbolMeasurer(nullptr);
        EXPECT_EQ(MSPEC(1).measpace > plain, c.wider);
    }
}

// A long syllable under the second quarter: the measure makes room for it while the options avoid lyrics, and the
// syllable set by the options alone is moved clear of its neighbours in the stored assignment.
TEST_F(ColumnPassTest, MeasuredSyllablesTakeRoomWhileTheOptionsAvoidLyrics) {
    const uint16_t defaults = MusicSpacingOptions().flags;
    ASSERT_TRUE(defaults & SpacingFlag::AvoidLyrics);
    int16_t widths[2] = {};
    for (bool avoid : {false, true}) {
        SCOPED_TRACE(avoid ? "avoided" : "not avoided");
        TearDown();
        SetUp();
        std::vector<EntrySpec> entries = Quarters({});
        entries[1].flags |= EntryFlag::Lyrics;
        Spaced(entries, true, [&] {
            GetMusicSpacingOptions().flags =
                avoid ? defaults : static_cast<uint16_t>(defaults & ~SpacingFlag::AvoidLyrics);
            ScoreBuilder b;
            b.Text(TextTag::Verse, 1, "Incomprehensibilities");
            int16_t verse[10] = {1, 1};
            ASSERT_GE(
                AppendEntryDetailIncis(DetailTag::VerseLyricAssign, LoadedLayer(1, 1, 0).GetEntry(1)->entnum, 2, verse),
                0);
        });
        widths[avoid] = MSPEC(1).measpace;
    }
    EXPECT_GT(widths[1], widths[0] + 20) << "the syllable is far wider than a quarter's room";
}

// The lyric step on measured columns: notes 30 wide with the distance (18 drawn), a syllable under one of them.
TEST(LyricStepTest, SyllablesUseTheRoomBesideThemOrWidenTheirColumn) {
    struct Case {
        const char* name;
        std::vector<int16_t> xs; // the notes' column x; the end marker 50 after the last
        int16_t column;
        int32_t left, right; // the syllable's extent (MVPU from the note)
        bool movable;
        int32_t frontSpace;
        std::vector<int16_t> expectedXs; // every column's x after the step, end marker last
        int16_t expectedLeftReach;       // the syllable's column
        int32_t expectedSyllableLeft;
    } cases[] = {
        // 10 out on the left, 8 free after the note before: 2 left; 60 + 24 on the right with no room after.
        {"a long syllable widens its column", {0, 50, 100}, 1, -10, 60, false, 0, {0, 52, 156, 206}, -2, -10},
        {"a movable one too, without room after", {0, 50, 100}, 1, -10, 60, true, 0, {0, 52, 156, 206}, -2, -10},
        {"room after takes the right side", {0, 50, 200}, 1, -10, 60, false, 0, {0, 52, 202, 252}, -2, -10},
        {"a movable syllable moves into the room after", {0, 50, 200}, 1, -10, 60, true, 0, {0, 50, 200, 250}, 0, -8},
        // The first syllable: 40 out on the left, 20 of front space.
        {"the first syllable moves clear of the front space",
         {0, 50, 100},
         0,
         -40,
         10,
         true,
         20,
         {0, 74, 124, 174},
         0,
         -20},
        {"unless it is fixed", {0, 50, 100}, 0, -40, 10, false, 20, {20, 74, 124, 174}, -20, -40},
        {"a syllable within its note changes nothing", {0, 50, 100}, 1, 0, 6, false, 0, {0, 50, 100, 150}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColInfoList columns;
        columns.minimumDistance = 12;
        columns.frontSpace = c.frontSpace;
        for (int16_t x : c.xs) {
            COLINFO col;
            col.staff = 1;
            col.columnX = col.x = x;
            col.rightReach = 30;
            col.distance = 12;
            columns.Append(col);
        }
        COLINFO end;
        end.staff = 1;
        end.endMarker = 1;
        end.columnX = end.x = static_cast<int16_t>(c.xs.back() + 50);
        columns.Append(end);
        LYRICBOUNDRECT syllable;
        syllable.column = c.column;
        syllable.left = c.left * 64;
        syllable.right = c.right * 64;
        syllable.movable = c.movable;
        columns.lyrics.push_back(syllable);
        MakeRoomForLyrics(columns);
        std::vector<int16_t> xs;
        for (int i = 0; i < columns.GetSize(); ++i)
            xs.push_back(columns[i].columnX);
        EXPECT_EQ(xs, c.expectedXs);
        EXPECT_EQ(columns[c.column].leftReach, c.expectedLeftReach);
        EXPECT_EQ(columns.lyrics[0].left, c.expectedSyllableLeft * 64);
    }
}

// Two syllables of one line on notes 50 apart (notes 30 wide with the distance, 18 drawn), the first 40 wide; with a
// hyphen after the first, the gap between them holds it with the least distance on both of its sides, and a note
// between them that carries no syllable keeps its place.
TEST(LyricStepTest, AHyphenBetweenTwoSyllablesKeepsTheLeastDistanceOnBothSides) {
    constexpr int32_t kHyphen = 10, kLeast = 12;
    struct Result {
        int32_t gap;             // from the first syllable's right to the second's left
        std::vector<int16_t> xs; // every column's x, end marker last
    };
    auto step = [&](int32_t hyphen, bool melisma) {
        ColInfoList columns;
        columns.minimumDistance = kLeast;
        const std::vector<int16_t> xs = melisma ? std::vector<int16_t>{0, 50, 100} : std::vector<int16_t>{0, 50};
        for (int16_t x : xs) {
            COLINFO col;
            col.staff = 1;
            col.columnX = col.x = x;
            col.rightReach = 30;
            col.distance = 12;
            columns.Append(col);
        }
        COLINFO end;
        end.staff = 1;
        end.endMarker = 1;
        end.columnX = end.x = static_cast<int16_t>(xs.back() + 50);
        columns.Append(end);
        LYRICBOUNDRECT first, second;
        first.column = 0, first.left = -10 * 64, first.right = 40 * 64, first.hyphen = hyphen * 64;
        second.column = static_cast<int16_t>(xs.size() - 1), second.left = -10 * 64, second.right = 20 * 64;
        columns.lyrics = {first, second};
        MakeRoomForLyrics(columns);
        Result r;
        r.gap = columns[second.column].columnX + columns.lyrics[1].left / 64 - (columns[0].columnX + 40);
        for (int i = 0; i < columns.GetSize(); ++i)
            r.xs.push_back(columns[i].columnX);
        return r;
    };
    const Result plain = step(0, false), hyphened = step(kHyphen, false);
    EXPECT_LT(plain.gap, kHyphen + 4 * kLeast) << "without a hyphen the syllables keep only their own distance";
    EXPECT_GE(hyphened.gap, kHyphen + 4 * kLeast);
    EXPECT_GT(hyphened.xs[1], plain.xs[1]);
    EXPECT_EQ(step(kHyphen, true).xs[1], step(0, true).xs[1]) << "the note of the melisma";
}
