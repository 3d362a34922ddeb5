// Notes that hold the time: a fermata's note (an articulation that lengthens its note to twice its value) keeps its
// written length while the tempo falls to half under it, so that the next note, on every staff, starts after the
// held length; a lengthening of a few percent still only overlaps the next note, and a hold is never more than three
// times the note.
#include "Mensor/Play/HeldNotes.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Play/PlayPacket.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Play/RealTimePositions.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace held_notes {

constexpr int16_t kC4 = 0, kD4 = 0x10, kE4 = 0x20;

// A definition that sounds its notes at the percentage of their length.
void DefineLength(int16_t number, int16_t percent) {
    ArticDef definition;
    definition.flags2 = ArticDef::kChangesPlayback | ArticDef::kDurationPercent;
    definition.placement19to24[ArticDef::kDurTopNote] = definition.placement19to24[ArticDef::kDurBotNote] = percent;
    ASSERT_TRUE(definition.Save(number));
}

void Mark(int32_t entry, int16_t definition) {
    ArticAssign assign;
    assign.def = definition;
    ASSERT_GE(AppendArticulationAssign(entry, assign), 0);
}

// A measure of a quarter C4, a quarter D4 under the articulation and a half E4 on the staff; the entries.
std::vector<int32_t> ThreeNotes(int16_t staff) {
    const std::vector<int32_t> run =
        StoreEntryRun({Note(QUARTER, {kC4}), Note(QUARTER, {kD4}, EntryFlag::Articulations), Note(HALF, {kE4})});
    StoreFrame(staff, 1, 0, run);
    return run;
}

struct Captured {
    std::vector<PLAYPACKET> tempos;
    // Note-on times and the note-off times of the same keys, in order.
    std::vector<std::pair<int32_t, int32_t>> notes;
};

Captured Capture() {
    PLAYPACKET_LIST packets;
    RunRequest request;
    request.runType = RunType::kCaptureFirst;
    request.capture = &packets;
    Captured out;
    EXPECT_TRUE(RunPlayback(MusicPoint{1, 0}, 1, request));
    for (int i = 0; i < packets.GetSize(); ++i) {
        const PLAYPACKET& p = packets[i];
        if (p.kind == PlayPacketKind::PP_TEMPOCHANGE)
            out.tempos.push_back(p);
        if (p.kind != PlayPacketKind::PP_NOTEON)
            continue;
        for (int j = i + 1; j < packets.GetSize(); ++j)
            if (packets[j].kind == PlayPacketKind::PP_NOTEOFF && packets[j].value1 == p.value1 &&
                packets[j].route == p.route) {
                out.notes.emplace_back(p.time, packets[j].time);
                break;
            }
    }
    return out;
}

int32_t Ms(int16_t measure, int32_t position) {
    int32_t ms = -1;
    EXPECT_TRUE(MusicPointToRealTime(MusicPoint{measure, position}, 1, &ms, false, true));
    return ms;
}

class HeldNotesTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        GetDocOptions().playbackT53W3 = 60;
        GetDocOptions().playbackT27W1 = QUARTER;
    }
};

TEST_F(HeldNotesTest, AFermataStopsTheTimeForItsLengthAndTheNextNoteStartsAfterIt) {
    ScoreBuilder builder;
    builder.Measures(1).Staff(1);
    const std::vector<int32_t> run = ThreeNotes(1);
    DefineLength(1, 200);
    Mark(run[1], 1);
    AssignDefaultRoutes(kFirstSpecialIUList);
    const Captured c = Capture();
    ASSERT_EQ(c.notes.size(), 3u);
    EXPECT_EQ(c.notes[1].first, QUARTER);
    EXPECT_LE(c.notes[1].second, HALF) << "the held note keeps its written length";
    EXPECT_GE(c.notes[1].second, HALF - 1);
    ASSERT_EQ(c.tempos.size(), 2u);
    EXPECT_EQ(c.tempos[0].time, QUARTER);
    EXPECT_EQ(c.tempos[0].Long14(), 500) << "half the tempo";
    EXPECT_EQ(c.tempos[0].ValueMode(), PlayPacketFlag::kPerMille);
    EXPECT_EQ(c.tempos[1].time, HALF - 1) << "back before the next note";
    EXPECT_EQ(c.tempos[1].Long14(), 2000);
    // At a quarter a second: the held quarter lasts two seconds and the half note after it starts at 3 s.
    EXPECT_EQ(Ms(1, QUARTER), 1000);
    EXPECT_NEAR(Ms(1, HALF), 3000, 2);
    EXPECT_NEAR(Ms(2, 0), 5000, 2);
}

TEST_F(HeldNotesTest, FermatasOfEveryStaffAtOnceHoldTheTimeOnceAndTheLongestNoteCounts) {
    ScoreBuilder builder;
    builder.Measures(1).Staff(1).Staff(2);
    DefineLength(1, 200);
    DefineLength(2, 150);
    Mark(ThreeNotes(1)[1], 1);
    // The lower staff holds a half note from the same beat at a smaller share.
    const std::vector<int32_t> lower =
        StoreEntryRun({Note(QUARTER, {kC4}), Note(HALF, {kD4}, EntryFlag::Articulations), Note(QUARTER, {kE4})});
    StoreFrame(2, 1, 0, lower);
    Mark(lower[1], 2);
    AssignDefaultRoutes(kFirstSpecialIUList);
    const Captured c = Capture();
    ASSERT_EQ(c.tempos.size(), 2u) << "one hold for both staves";
    EXPECT_EQ(c.tempos[0].time, QUARTER);
    EXPECT_EQ(c.tempos[0].Long14(), 500);
    EXPECT_EQ(c.tempos[1].time, HALF + QUARTER - 1) << "held until the longer note ends";
    EXPECT_NEAR(Ms(1, HALF + QUARTER), 1000 + 4000, 2);
}

TEST_F(HeldNotesTest, ALittleLongerOverlapsTheNextNoteAndAHoldIsAtMostThreeTimesTheNote) {
    struct Case {
        int16_t percent;
        int32_t heldUntil; // ms of the next note at a quarter a second
        int32_t noteOff;   // the held note's end, MDUR
    } cases[] = {{110, 2000, QUARTER + QUARTER * 110 / 100},
                 {125, 2000, QUARTER + QUARTER * 125 / 100},
                 {150, 2500, HALF},
                 {300, 4000, HALF},
                 {500, 4000, HALF}};
    ScoreBuilder builder;
    builder.Measures(1).Staff(1);
    Mark(ThreeNotes(1)[1], 1);
    AssignDefaultRoutes(kFirstSpecialIUList);
    for (const Case& k : cases) {
        DefineLength(1, k.percent);
        const Captured c = Capture();
        ASSERT_EQ(c.notes.size(), 3u) << k.percent;
        EXPECT_NEAR(c.notes[1].second, k.noteOff, 1) << k.percent;
        EXPECT_NEAR(Ms(1, HALF), k.heldUntil, 2) << k.percent;
    }
}

TEST_F(HeldNotesTest, OverlappingSpansMergeWithTheLargestShare) {
    const std::vector<HeldSpan> merged =
        MergeHeldSpans({{1024, 2048, 150}, {0, 512, 200}, {1536, 3072, 200}, {3072, 4096, 300}});
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].start, 0);
    EXPECT_EQ(merged[1].start, 1024);
    EXPECT_EQ(merged[1].end, 3072);
    EXPECT_EQ(merged[1].percent, 200);
    EXPECT_EQ(merged[2].start, 3072) << "touching spans stay apart";
    EXPECT_EQ(merged[2].percent, 300);
}

} // namespace held_notes
