// Quantisation of performed notes: the fixed grid and its chord passes, the clean-up passes, and the beat map with
// the subdivision chosen and written for each beat across the modes.
#include "Mensor/Play/Quantise.h"

#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The key defaults to 60, so a test that is only about times can leave it out.
struct Played {
    int32_t attack;
    int32_t release;
    int16_t key = 60;
};

class QuantiseTest : public CleanStateTest {
protected:
    // A list of 128 slots holding the notes, then its end marker.
    static ScrbList Make(const std::vector<Played>& notes) {
        // The slots after the notes stay cleared, and some tests look at that tail. The end marker
        // needs a slot too, so the list takes at most 127 notes.
        ScrbList list;
        list.SetSize(128);
        for (int i = 0; i < 128; ++i)
            list[i].Clear();
        int i = 0;
        for (const Played& p : notes) {
            // The performed times start equal to the written ones, so a pass finds the same input
            // whichever pair it reads.
            list[i].attack = list[i].performedAttack = p.attack;
            list[i].release = list[i].performedRelease = p.release;
            list[i].key = static_cast<uint8_t>(p.key);
            list[i].notationKey = p.key;
            list[i].flags = ScrbFlag::kInUse;
            ++i;
        }
        // The marker has kNoTime in both fields. A note with only its release at kNoTime is a note
        // without a known end, and the list goes on past it.
        list[i].attack = list[i].release = kNoTime;
        return list;
    }
    // Reads up to the end marker, so comparing with an expected vector checks the number and order
    // of the notes as well as their times.
    static std::vector<std::pair<int32_t, int32_t>> Times(ScrbList& list) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int i = 0; i < list.EndIndex(); ++i)
            out.emplace_back(int32_t(list[i].attack), int32_t(list[i].release));
        return out;
    }
    // A beat map of equal beats for measure 1, closed at the measure end.
    static void Beats(int32_t length, int count, int16_t measure = 1) {
        InitQuantiseMaps();
        // Four beats of 1024 start at 0, 1024, 2048 and 3072. An entry of length 0 at 4096 closes
        // the last beat, and kNoTime in the entry after it ends the map.
        for (int b = 0; b < count; ++b)
            BeatMap()[b] = {b * length, length, 0, 0, 0};
        BeatMap()[count] = {count * length, 0, 0, 0, 0};
        BeatMap()[count + 1].start = kNoTime;
        BeatMapMeasure() = measure;
    }
    QuantiseOptions& options = GetQuantiseOptions();
};

TEST_F(QuantiseTest, SnapToGridRoundsHalfwayUp) {
    // The times lie on both sides of the halfway points of a 256 step: 127 falls to 0, 128 and 383
    // go to 256, and 384 goes up to 512.
    ScrbList list = Make({{127, 128}, {383, 384}});
    SnapToGrid(list, SIXTEENTH);
    EXPECT_EQ(Times(list), (std::vector<std::pair<int32_t, int32_t>>{{0, SIXTEENTH}, {SIXTEENTH, EIGHTH}}));
}

TEST_F(QuantiseTest, MergeChordReleasesComparesWithTheLongerNoteBeforeItsOwnMerge) {
    // The second note takes 1000 from the first. The third is measured against the second's own
    // 900 and takes that; against the merged 1000 it would be 200 off, still under a sixteenth,
    // and would end at 1000.
    ScrbList list = Make({{0, 1000, 60}, {0, 900, 64}, {0, 800, 67}});
    MergeChordReleases(list, SIXTEENTH);
    EXPECT_EQ(Times(list), (std::vector<std::pair<int32_t, int32_t>>{{0, 1000}, {0, 1000}, {0, 900}}));
}

TEST_F(QuantiseTest, ShortNotesAreLengthenedOrDropped) {
    // A missing release and a length of 100 are both brought to 256 from the attack, so the second
    // note ends at 1256.
    ScrbList list = Make({{0, kNoTime}, {1000, 1100}});
    ExpandShortNotes(list);
    EXPECT_EQ(Times(list), (std::vector<std::pair<int32_t, int32_t>>{{0, 256}, {1000, 1256}}));

    // Lengths of 190 and a missing release go, and 300 stays. The zero-length record with key 0 is
    // kept, although it is the shortest.
    ScrbList drop = Make({{0, 0, 0}, {10, 200}, {300, kNoTime}, {400, 700}});
    DropShortNotes(drop);
    EXPECT_EQ(Times(drop), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {400, 700}}));
    // Dropping notes closes the list up without shrinking it: the size stays 128 and the last slot
    // is a cleared one.
    EXPECT_EQ(drop.GetSize(), 128);
    EXPECT_EQ(int32_t(drop[127].attack), 0);
}

TEST_F(QuantiseTest, GhostNotesAndChordDuplicatesGo) {
    // The limit lies between 19 and 20: only the first note goes. Neither a zero length nor a
    // missing release makes a ghost note.
    ScrbList list = Make({{0, 19, 60}, {100, 120, 61}, {200, 200, 62}, {300, kNoTime, 63}});
    EXPECT_EQ(RemoveGhostNotes(list), 1);
    EXPECT_EQ(list.CountNotes(), 3);
    EXPECT_EQ(int32_t(list[0].notationKey), 61);

    // One of the first two 60s goes, which brings 64 to slot 1. The zero-length 60 does not count
    // as a duplicate, so three records are left.
    ScrbList chord = Make({{0, 500, 60}, {0, 400, 60}, {0, 300, 64}, {0, 0, 60}});
    RemoveChordDuplicates(chord);
    EXPECT_EQ(chord.CountNotes(), 3);
    EXPECT_EQ(int32_t(chord[1].notationKey), 64);
}

TEST_F(QuantiseTest, FixedGridPathOfAWholeMeasure) {
    options.fqMode = 0;
    // The notes come in out of order and leave sorted. 1500 rounds to 1536, an eighth after 1024,
    // and the note at 4200 goes because it starts past the measure's 4096.
    ScrbList list = Make({{1030, 1500, 64}, {5, 1010, 60}, {4200, 4300, 67}});
    QuantiseEvents(list, 1, WHOLE, {4, QUARTER});
    EXPECT_EQ(Times(list), (std::vector<std::pair<int32_t, int32_t>>{{0, QUARTER}, {QUARTER, QUARTER + EIGHTH}}));
}

TEST_F(QuantiseTest, TheBeatGridStartsAndStopsWithBothTablesCleared) {
    BeatMap()[0].start = 77;
    ChopGrid()[0].boundary = 99;
    BeatMapMeasure() = 3;
    EXPECT_TRUE(StartBeatGrid());
    EXPECT_TRUE(BeatMapInUse());
    EXPECT_TRUE(ChopGridInUse());
    EXPECT_EQ(BeatMap()[0].start, 0);
    EXPECT_EQ(ChopGrid()[0].boundary, 0);
    EXPECT_EQ(BeatMapMeasure(), 0);
    // Starting has already zeroed the entry, so it needs a new value here for the last check to
    // show that stopping clears it too.
    BeatMap()[0].start = 77;
    EXPECT_TRUE(StopBeatGrid());
    EXPECT_FALSE(BeatMapInUse());
    EXPECT_FALSE(ChopGridInUse());
    EXPECT_EQ(BeatMap()[0].start, 0);
}

TEST_F(QuantiseTest, SnapToBeatsCompletesTheMap) {
    InitQuantiseMaps();
    // One beat of 1000 is known, and the entry at 1000 has no length yet. The map goes on at that
    // spacing until a start passes the measure's 4096, which makes 5000 the last.
    BeatMap()[0] = {0, 1000, 0, 0, 0};
    BeatMap()[1] = {1000, 0, 0, 0, 0};
    BeatMap()[2].start = kNoTime;
    ScrbList list = Make({{1990, kNoTime}, {4500, 4600}});
    SnapToBeats(list, false, WHOLE);
    const int32_t starts[] = {0, 1000, 2000, 3000, 4000, 5000, kNoTime};
    for (int b = 0; b < 7; ++b)
        EXPECT_EQ(int32_t(BeatMap()[b].start), starts[b]) << b;
    // The beat that crosses the measure end keeps its full length and is not cut at 4096.
    EXPECT_EQ(int32_t(BeatMap()[4].length), 1000);
    SnapToBeats(list, true, WHOLE);
    // 1990 moves to the beat at 2000 and its missing release stays missing. The note at 4500
    // starts past the measure and keeps its times, although the map reaches 5000.
    EXPECT_EQ(Times(list), (std::vector<std::pair<int32_t, int32_t>>{{2000, kNoTime}, {4500, 4600}}));
}

struct SubdivisionCase {
    const char* name;
    int16_t mode;
    int32_t beatLength;
    std::vector<int32_t> attacks; // within the first beat
    int chosen;
    // May differ from the chosen count: the attacks snap to the chosen steps, while stepLength
    // comes from the written ones. A triplet is chosen as 3 but written as 2, giving 1024 / 2 =
    // 512; four in a dotted beat are written as 6, giving 1536 / 6 = 256 though the attacks lie
    // 384 apart.
    int written;
    std::vector<int32_t> snapped;
};

TEST_F(QuantiseTest, SubdivisionsChosenAndWrittenAcrossTheModes) {
    // Thirds of 1024 are cut to whole numbers, hence 682. In the last case seven attacks share
    // four steps and do not simply take the nearest: 300 lands on 512 though 256 is closer, 450,
    // 600 and 750 all end on 768, and 900 goes over to the next beat at 1024.
    const SubdivisionCase cases[] = {
        {"triplet, mixed rhythms", 2, QUARTER, {0, 341, 683}, 3, 2, {0, 341, 682}},
        {"triplet, doubling", 1, QUARTER, {0, 341, 683}, 4, 4, {0, 256, 768}},
        {"dotted beat in thirds", 1, DOTTED_QUARTER, {0, 512, 1024}, 3, 3, {0, 512, 1024}},
        {"dotted beat in sixths",
         1,
         DOTTED_QUARTER,
         {0, 256, 512, 768, 1024, 1280},
         6,
         6,
         {0, 256, 512, 768, 1024, 1280}},
        {"four in a dotted beat", 2, DOTTED_QUARTER, {0, 384, 768, 1152}, 4, 6, {0, 384, 768, 1152}},
        {"one attack", 2, QUARTER, {10}, 1, 1, {0}},
        {"triplet, a step per group", 3, QUARTER, {0, 341, 683}, 3, 2, {0, 341, 682}},
        {"close attacks share a step", 3, QUARTER, {0, 60, 500, 530}, 2, 2, {0, 0, 512, 512}},
        {"at most one step per resolution",
         3,
         QUARTER,
         {0, 150, 300, 450, 600, 750, 900},
         4,
         4,
         {0, 256, 512, 768, 768, 768, 1024}},
    };
    for (const SubdivisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Options and maps are global, so each case must reset them before it sets its own; a
        // reset further down would undo the setup.
        ResetAllGlobals();
        options.fqMode = c.mode;
        options.resolution = SIXTEENTH;
        options.fqTemper = 128;
        // The second beat gives the last note room to sound and an attack near the end of the
        // first beat a place to snap to.
        Beats(c.beatLength, 2);
        std::vector<Played> notes;
        for (size_t i = 0; i < c.attacks.size(); ++i) {
            // Each note lasts to the next attack: its release is never a point of its own.
            int32_t release = i + 1 < c.attacks.size() ? c.attacks[i + 1] : 2 * c.beatLength;
            notes.push_back({c.attacks[i], release, int16_t(60 + i)});
        }
        ScrbList list = Make(notes);
        QuantiseWithBeats(list, 2 * c.beatLength);
        EXPECT_EQ(int32_t(BeatMap()[0].subdivision), c.chosen);
        EXPECT_EQ(int32_t(BeatMap()[0].writtenSubdivision), c.written);
        EXPECT_EQ(int32_t(BeatMap()[0].stepLength), c.beatLength / c.written);
        for (size_t i = 0; i < c.snapped.size(); ++i)
            EXPECT_EQ(int32_t(list[int(i)].attack), c.snapped[i]) << i;
    }
}

TEST_F(QuantiseTest, AFreeBeatGetsOneStepPerResolution) {
    options.fqMode = 1;
    Beats(QUARTER, 2);
    // The attacks lie on thirds, yet the grid does not follow them: the beat gets 1024 / 256 = 4
    // even steps.
    ScrbList list = Make({{0, 341}, {341, 683}, {683, HALF}});
    AnalyseBeats(list, HALF);
    EXPECT_EQ(int32_t(BeatMap()[0].subdivision), 4);
    const int32_t positions[] = {0, SIXTEENTH, EIGHTH, EIGHTH + SIXTEENTH};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(int32_t(ChopGrid()[i].position), positions[i]);
        EXPECT_EQ(int32_t(ChopGrid()[i].step), i);
    }
}

TEST_F(QuantiseTest, TheMapOfAnotherMeasureIsDroppedForTheFixedGrid) {
    options.fqMode = 2;
    // The map is marked for measure 7 while measure 3 is quantised. It is emptied by kNoTime in
    // its first entry, and 341 then rounds to 256 on the fixed grid.
    Beats(QUARTER, 4, 7);
    ScrbList list = Make({{341, 683}});
    QuantiseEvents(list, 3, WHOLE, {4, QUARTER});
    EXPECT_EQ(int32_t(BeatMap()[0].start), kNoTime);
    EXPECT_EQ(int32_t(list[0].attack), SIXTEENTH);
}

TEST_F(QuantiseTest, ReleaseGapsCloseToTheNextAttackOrTheBeatEnd) {
    Beats(QUARTER, 4);
    // The next attack at 400 comes before the beat end, so the release moves there. In the second
    // list the next attack is 2000 away, and the release at 824 stops at the beat end, 1024.
    ScrbList near = Make({{0, 100}, {400, 500}});
    FillReleaseGaps(near, WHOLE);
    EXPECT_EQ(int32_t(near[0].release), 400);
    Beats(QUARTER, 4);
    ScrbList far = Make({{0, 824}, {2824, 2900}});
    FillReleaseGaps(far, WHOLE);
    EXPECT_EQ(int32_t(far[0].release), QUARTER);
}

} // namespace

TEST_F(QuantiseTest, SplitChordAtCutsTheNotesThatSoundPastThePointAndTiesTheirPieces) {
    // A chord on beat 1: a whole note and a half note, a grace note of no length; a quarter on beat 2.
    ScrbList list = Make({{0, WHOLE, 60}, {0, HALF, 64}, {0, 0, 67}, {QUARTER, HALF, 72}});
    list.SortByTime(0);
    EXPECT_EQ(list.SplitChordAt(0, HALF), 2);
    using Piece = std::pair<int32_t, int32_t>;
    // Only the whole note sounds past 2048. Its second piece goes where its attack belongs in
    // time, behind the quarter, and not next to the first piece.
    EXPECT_EQ(Times(list), (std::vector<Piece>{{0, HALF}, {0, HALF}, {0, 0}, {QUARTER, HALF}, {HALF, WHOLE}}));
    EXPECT_EQ(int{list[0].notationKey}, 60);
    EXPECT_TRUE(list[0].flags & ScrbFlag::kTiedToNext);
    EXPECT_FALSE(list[1].flags & ScrbFlag::kTiedToNext) << "the half note ends there";
    EXPECT_EQ(int{list[4].notationKey}, 60);
    EXPECT_TRUE(list[4].flags & ScrbFlag::kTiedFromPrevious);
    // No spare slot for the copy: the notes stay whole.
    ScrbList full = Make({{0, WHOLE, 60}, {0, WHOLE, 64}});
    // Three slots hold the two notes and the end marker, with none to spare. The return value is 2
    // here as well, so it does not tell whether anything was cut.
    full.SetSize(3);
    EXPECT_FALSE(full.OpenGap(2, 1));
    EXPECT_EQ(full.SplitChordAt(0, HALF), 2);
    EXPECT_EQ(Times(full), (std::vector<Piece>{{0, WHOLE}, {0, WHOLE}}));
}

TEST_F(QuantiseTest, OpenGapMovesTheRecordsAndTheEndMarkerUp) {
    ScrbList list = Make({{0, QUARTER, 60}, {QUARTER, HALF, 62}});
    ASSERT_TRUE(list.OpenGap(1, 2));
    ASSERT_EQ(list.EndIndex(), 4);
    EXPECT_EQ(int{list[0].notationKey}, 60);
    // The cleared slots have attack 0, not kNoTime, so the end is still found at the moved marker
    // in slot 4.
    EXPECT_EQ(int32_t{list[1].attack}, 0);
    EXPECT_EQ(uint32_t{list[1].flags}, 0u) << "the gap is cleared";
    EXPECT_EQ(int{list[3].notationKey}, 62);
    EXPECT_FALSE(list.OpenGap(9, 1)) << "past the end marker";
}

// A walk that keeps what it does not take at the front and closes the list up at its end leaves every slot as taking
// each record out on its own does: the end marker and the slots after it (a stray record in one of them too) move
// down behind the kept records, and as many cleared slots end the list as records were taken.
TEST_F(QuantiseTest, CloseUpLeavesTheListAsTakingEachRecordOutOnItsOwn) {
    const std::vector<Played> notes = {
        {0, QUARTER, 60}, {0, QUARTER, 64}, {QUARTER, HALF, 62}, {QUARTER, HALF, 67}, {HALF, HALF + QUARTER, 65}};
    const struct {
        const char* name;
        std::vector<bool> taken;
    } cases[] = {{"none", {false, false, false, false, false}},
                 {"the first", {true, false, false, false, false}},
                 {"the last", {false, false, false, false, true}},
                 {"every other", {true, false, true, false, true}},
                 {"all", {true, true, true, true, true}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScrbList oneByOne = Make(notes);
        // A stray record behind the end marker shows whether the tail moves down too: with three
        // records taken it must end in slot 97.
        oneByOne[100].notationKey = 99;
        ScrbList closed = oneByOne;
        // After a removal the next record has moved into slot i, so i stays while k goes on
        // counting the original positions that index taken.
        for (int i = 0, k = 0, end = oneByOne.EndIndex(); i < end; ++k)
            if (c.taken[static_cast<size_t>(k)])
                end = oneByOne.RemoveRecordBefore(i, end);
            else
                ++i;
        const int end = closed.EndIndex();
        int kept = 0;
        // kept never runs ahead of i, so a copy never overwrites a record that is still to be
        // read.
        for (int i = 0; i < end; ++i)
            if (!c.taken[static_cast<size_t>(i)])
                closed[kept++] = closed[i];
        closed.CloseUp(kept, end);
        ASSERT_EQ(closed.GetSize(), oneByOne.GetSize());
        // Comparing all slots byte by byte covers the moved marker, the stray record and the
        // cleared slots at the end, which EndIndex alone would not show.
        for (int i = 0; i < closed.GetSize(); ++i)
            EXPECT_EQ(std::memcmp(&closed[i], &oneByOne[i], sizeof(SCRBRECORD)), 0) << "slot " << i;
        EXPECT_EQ(closed.EndIndex(), kept);
    }
}
