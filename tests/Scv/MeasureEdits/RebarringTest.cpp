// Rebarring music of four-four measures into three-four, six-eight and five-eight: every note keeps its onset and
// its duration (tied pieces counted as one), tuplets stay whole and voice 2 stays voice 2.
#include "Scv/MeasureEdits/Rebarring.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The measure count before rebarring only. A rebar can add measures, so the loops over the score
// ask MSPEC::CountMeasures() instead.
constexpr int16_t kRebarMeasures = 4;

EntrySpec TiedOn(EntrySpec spec, uint32_t ties) {
    return WithNoteFlags(spec, ties);
}

// A sounding note: voice, tone code, onset from the start of the piece and duration, tied pieces joined.
using Sounding = std::tuple<int, int16_t, int32_t, int32_t>;

// Walks layer 1 measure by measure and joins a piece to the open tie of its voice and pitch when
// it starts exactly where that note ends so far. The half on 48 in measure 2 starts at 4096 + 2048
// = 6144 and ends at 8192, where measure 3's quarter begins, so both become one row of 3072.
std::vector<Sounding> SoundingNotes(int16_t staff) {
    std::vector<Sounding> notes;
    // The open tie of each voice and pitch: index into notes.
    std::map<std::pair<int, int16_t>, size_t> open;
    int32_t offset = 0;
    for (int16_t m = 1; m <= MSPEC::CountMeasures(); ++m) {
        const TGRAF graph = LoadedLayer(staff, m, 0);
        for (int i = 0; i < graph.GetEntryCount(); ++i) {
            const TENTRY& e = graph.entries[i];
            if (!e.IsValid() || !e.IsNote())
                continue;
            const int voice = e.IsVoice2() ? 2 : 1;
            for (int n = 0; n < e.numNotes; ++n) {
                const auto key = std::make_pair(voice, e.notes[n].tcd);
                // Elapsed time within the measure plus the measure's start gives a position that
                // can be compared across meters.
                const int32_t onset = offset + e.elldur;
                auto tied = open.find(key);
                if (tied != open.end() &&
                    std::get<2>(notes[tied->second]) + std::get<3>(notes[tied->second]) == onset) {
                    std::get<3>(notes[tied->second]) += e.actdur;
                } else {
                    notes.emplace_back(voice, e.notes[n].tcd, onset, e.actdur);
                    // emplace leaves an existing key alone, so the next line must overwrite the
                    // index of a tie that found no continuation.
                    tied = open.emplace(key, notes.size() - 1).first;
                    tied->second = notes.size() - 1;
                }
                // Without a tie onward the key is dropped, so a repeated pitch that follows
                // directly gets its own row.
                if (!(e.notes[n].flags & NoteFlag::TiedNext))
                    open.erase(key);
            }
        }
        // Advances by the meter's length, not by the sum of the entries, so a layer that is short
        // or empty does not pull later onsets forward.
        offset += MSPEC(m).GetMeasureDuration(true);
    }
    // Voice 2 entries stand between those of voice 1, and where they fall depends on the barlines;
    // sorting removes that difference. It has to wait until the loop is done, because the open
    // ties hold indexes into the unsorted list.
    std::sort(notes.begin(), notes.end(), [](const Sounding& a, const Sounding& b) {
        return std::tie(std::get<2>(a), std::get<0>(a), std::get<1>(a)) <
               std::tie(std::get<2>(b), std::get<0>(b), std::get<1>(b));
    });
    return notes;
}

// One row per note, so a failed comparison shows which note moved. The first test searches for a
// literal row, so the wording here must match it.
std::string SoundingTable(const std::vector<Sounding>& notes) {
    std::ostringstream out;
    for (const Sounding& s : notes)
        out << "v" << std::get<0>(s) << " tone " << std::get<1>(s) << " at " << std::get<2>(s) << " for "
            << std::get<3>(s) << "\n";
    return out.str();
}

RebarSwitches NotesRegrouped() {
    RebarSwitches switches;
    switches.regroupNotes = true;
    return switches;
}

class RebarringTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // The half tied into measure 3 gives the music a tie over a barline before any rebarring.
        ScoreBuilder()
            .Measures(kRebarMeasures)
            .Staff(1)
            .Layer(1, 2, 0,
                   {Note(DOTTED_QUARTER, {16}), Note(EIGHTH, {32}), TiedOn(Note(HALF, {48}), NoteFlag::TiedNext)})
            .Layer(1, 3, 0, {TiedOn(Note(QUARTER, {48}), NoteFlag::TiedPrevious), Rest(QUARTER), Note(HALF, {64})})
            .Layer(1, 4, 0, {Note(WHOLE, {80})});
        // Measure 1: a triplet of eighths on the first beat, then a quarter and a half; voice 2 under it holds
        // two half notes.
        std::vector<int32_t> run =
            StoreEntryRun({Note(EIGHTH, {0}, EntryFlag::TupletStart | EntryFlag::Voice2Launch),
                           Note(HALF, {-16}, EntryFlag::Voice2), Note(HALF, {-32}, EntryFlag::Voice2),
                           Note(EIGHTH, {16}), Note(EIGHTH, {32}), Note(QUARTER, {48}), Note(HALF, {64})});
        // Three eighths in the time of two take 1024, so voice 1 fills the measure with 1024 +
        // 1024 + 2048 = 4096. The definition belongs to run[0], the entry flagged as the tuplet's
        // start.
        TupletDef triplet;
        triplet.tupNum = 3;
        triplet.tupSymDur = EIGHTH;
        triplet.refNum = 2;
        triplet.refDur = EIGHTH;
        ASSERT_TRUE(triplet.Save(run[0], 0));
        StoreFrame(1, 1, 0, run);
    }
    // Changes the time signatures alone; the entries stay in their old measures until RebarRegion
    // pours them.
    static void ChangeMeter(int16_t beats, int16_t beat) {
        TimeSig ts;
        ts.Set(beats, beat, false, false);
        for (int16_t m = 1; m <= MSPEC::CountMeasures(); ++m) {
            MSPEC spec(m);
            spec.SetTimeSig(ts);
            ASSERT_TRUE(spec.Save());
        }
    }
};

TEST_F(RebarringTest, EveryNoteKeepsItsOnsetAndDurationInEveryNewMeter) {
    const std::string before = SoundingTable(SoundingNotes(1));
    // Proves that the table sees voice 2 at all, since otherwise its loss could go unnoticed on
    // both sides of the comparison.
    ASSERT_NE(before.find("v2 tone -16 at 0 for 2048"), std::string::npos) << before;
    struct Case {
        const char* name;
        int16_t beats, beat;
        int16_t lastMeasure;
    };
    // The music lasts 4 * 4096 = 16384. Measures of 3072 (three quarters or two dotted quarters)
    // need six, measures of 2560 need seven.
    const Case cases[] = {
        {"three-four", 3, QUARTER, 6}, {"six-eight", 2, DOTTED_QUARTER, 6}, {"five-eight", 5, EIGHTH, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the four-four score anew, so no case starts from the measures the previous one
        // left.
        SetUp();
        ChangeMeter(c.beats, c.beat);
        SCVREGION region{};
        region.start = {kScoreIUList, 1, 1, 0};
        region.end = {kScoreIUList, 1, kRebarMeasures, kEndOfMeasure};
        ASSERT_TRUE(RebarRegion(region, 0, NotesRegrouped()));
        // RebarRegion moves the region's end to the last measure it filled, beyond the four passed
        // in.
        EXPECT_EQ(region.end.meas, c.lastMeasure);
        EXPECT_EQ(SoundingTable(SoundingNotes(1)), before);
        const TGRAF first = LoadedLayer(1, 1, 0);
        ASSERT_GT(first.GetEntryCount(), 0);
        EXPECT_TRUE(first.entries[0].HasTuplets()) << "the triplet stays whole in the first measure";
        EXPECT_EQ(first.GetTupletCount(), 1);
    }
}

TEST_F(RebarringTest, ARebarIsOneUndoStep) {
    const std::string before = ScoreBuilder::Dump();
    // Opened before the meter change, so that the new time signatures and the moved music are
    // undone together.
    ASSERT_NE(StartEditTransaction(4100), 0u);
    ChangeMeter(3, QUARTER);
    SCVREGION region{};
    region.start = {kScoreIUList, 1, 1, 0};
    region.end = {kScoreIUList, 1, kRebarMeasures, kEndOfMeasure};
    ASSERT_TRUE(RebarRegion(region, 0, NotesRegrouped()));
    ASSERT_TRUE(EndEditTransaction(true, true));
    const std::string after = ScoreBuilder::Dump();
    ExpectUndoneToStartAndRedone(before, after);
}

} // namespace
