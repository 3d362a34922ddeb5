// Rebarring a frame with the transcription's duration splitter: tied notes and runs of rests combined and written
// again as the beats call for, tuplets of rests collapsed, voice 2 rebarred on its own, empty layers emptied.
#include "Mensor/Edit/Entr/DurationSplitter.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Edit/Entr/TupletDef.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Every test here works on this one staff and measure, so a layer stored by one step is the layer
// the next step loads.
constexpr int16_t kRebarStaff = 1;
constexpr int16_t kRebarMeasure = 1;

// The beat is a duration in the same units as the entries, where QUARTER is 1024. Six-eight is
// therefore passed as two beats of DOTTED_QUARTER (2 × 1536 = 3072), and the cuts fall at 1536
// rather than at each eighth.
TimeSig MeterOf(int16_t beats, int16_t beat) {
    TimeSig ts;
    ts.beats = beats;
    ts.beatDuration = beat;
    return ts;
}

// Marks one end of a tie. A full tie takes two calls, with TiedNext on the first entry and
// TiedPrevious on the second.
EntrySpec Tied(EntrySpec spec, uint32_t ties) {
    return WithNoteFlags(spec, ties);
}

// One word an entry: its position, n (note) or r (rest), its notated duration, ~ when tied to the next entry and
// v2 in voice 2.
std::string Rhythm(const TGRAF& graph) {
    // A graph without entries gives an empty string, which is how an emptied layer shows in the
    // expectations. Position and notated duration can disagree inside a tuplet: "1024:r512
    // 1365:n512" advances 341 while the entry is still written as 512.
    std::ostringstream out;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        const TENTRY& e = graph.entries[i];
        out << (i ? " " : "") << e.elldur << ":" << (e.IsNote() ? "n" : "r") << e.dura;
        // IsNote comes first so that notes[0] is not read on a rest. A chord is judged by its
        // first note alone.
        if (e.IsNote() && (e.notes[0].flags & NoteFlag::TiedNext))
            out << "~";
        // Both voices count positions from the start of the measure, so without this mark "0:n4096
        // 0:n2048v2" would look like two entries of one voice.
        if (e.IsVoice2())
            out << "v2";
    }
    return out.str();
}

class RebarFrameTest : public ScoreTest {
protected:
    // Stores the entries as layer 1 of the staff and measure, loads, rebars and saves it; the rhythm of the graph
    // loaded again.
    static std::string Rebar(const std::vector<EntrySpec>& entries, const TimeSig& ts = MeterOf(4, QUARTER),
                             bool combineRests = true) {
        StoreLayer(kRebarStaff, kRebarMeasure, 0, entries);
        return RebarStored(ts, combineRests);
    }
    // Rebars whatever the layer already holds. Tests that attach records to stored entries call
    // this directly, because Rebar would store the entries anew.
    static std::string RebarStored(const TimeSig& ts, bool combineRests = true) {
        // The holder filled by LoadFrame is handed to SaveFrame, so it has to outlive the
        // rebarring in between.
        GFHOLD holder;
        TGRAF graph;
        const int16_t frame = graph.LoadFrame(kRebarStaff, kRebarMeasure, 0, false, &holder, false, false, nullptr);
        graph.RebarFrame(true, frame, ts, true, true, false, nullptr, kRebarStaff, kRebarMeasure, 0, kEndOfMeasure,
                         combineRests, false);
        // Taken before the save, so the comparison below sets the rebarred graph against what a
        // fresh load reads back.
        const std::string rebarred = Rhythm(graph);
        graph.SaveFrame(kRebarStaff, kRebarMeasure, 0, &holder, TGRAF::kCheckTies, false, false, 1);
        const std::string reloaded = Rhythm(LoadedLayer(kRebarStaff, kRebarMeasure, 0));
        EXPECT_EQ(reloaded, rebarred) << "the saved frame holds what the graph held";
        return rebarred;
    }
};

TEST_F(RebarFrameTest, TiedNotesAndRestsAreWrittenAgainByTheBeats) {
    struct Case {
        const char* name;
        TimeSig ts;
        std::vector<EntrySpec> entries;
        const char* expected;
    };
    const TimeSig common = MeterOf(4, QUARTER), threeFour = MeterOf(3, QUARTER), sixEight = MeterOf(2, DOTTED_QUARTER);
    // Differs from a plain quarter in its articulation flag, so the case using it shows that this
    // flag alone keeps tied notes apart.
    const EntrySpec articulated = Note(QUARTER, {0}, EntryFlag::Articulations);
    // The sums can be followed by hand. In six-eight a half note of 2048 from 0 crosses the beat
    // at 1536 and becomes 1536 tied to 512. The tied 3072 + 512 starting at 512 is split the other
    // way round: 512 reaches the beat at 1024, and 3072 fills the measure to 4096.
    const Case cases[] = {
        {"two tied quarters of one pitch: a half note",
         common,
         {Tied(Note(QUARTER), NoteFlag::TiedNext), Tied(Note(QUARTER), NoteFlag::TiedPrevious), Rest(HALF)},
         "0:n2048 2048:r2048"},
        {"the second with articulations: they stay apart",
         common,
         {Tied(Note(QUARTER), NoteFlag::TiedNext), Tied(articulated, NoteFlag::TiedPrevious), Rest(HALF)},
         "0:n1024~ 1024:n1024 2048:r2048"},
        {"tied quarters of two pitches stay apart",
         common,
         {Tied(Note(QUARTER, {0}), NoteFlag::TiedNext), Note(QUARTER, {1}), Rest(HALF)},
         "0:n1024~ 1024:n1024 2048:r2048"},
        {"a dotted half tied to an eighth from the second eighth: an eighth to the beat, then a dotted half",
         common,
         {Rest(EIGHTH), Tied(Note(DOTTED_HALF), NoteFlag::TiedNext), Tied(Note(EIGHTH), NoteFlag::TiedPrevious)},
         "0:r512 512:n512~ 1024:n3072"},
        {"a whole note after a quarter rest in four-four: tied across the middle",
         common,
         {Rest(QUARTER), Note(DOTTED_HALF)},
         "0:r1024 1024:n3072"},
        {"quarter rests run together: half rests by halves of the measure",
         common,
         {Note(QUARTER), Rest(QUARTER), Rest(QUARTER), Rest(QUARTER)},
         "0:n1024 1024:r1024 2048:r2048"},
        {"three-four: a half note from the second beat stays",
         threeFour,
         {Note(QUARTER), Tied(Note(QUARTER), NoteFlag::TiedNext), Tied(Note(QUARTER), NoteFlag::TiedPrevious)},
         "0:n1024 1024:n2048"},
        {"six-eight: three tied eighths make a dotted quarter",
         sixEight,
         {Tied(Note(EIGHTH), NoteFlag::TiedNext), Tied(Note(EIGHTH), NoteFlag::TiedNext | NoteFlag::TiedPrevious),
          Tied(Note(EIGHTH), NoteFlag::TiedPrevious), Rest(DOTTED_QUARTER)},
         "0:n1536 1536:r1536"},
        {"six-eight: a half note from the start is cut at the beat",
         sixEight,
         {Note(HALF), Rest(QUARTER)},
         "0:n1536~ 1536:n512 2048:r1024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs once more for every case, in addition to the call gtest makes before the test body.
        SetUp();
        EXPECT_EQ(Rebar(c.entries, c.ts), c.expected);
    }
}

// A C sharp whose notehead record asks for its respelling reads as a D flat in the key: tied to a D flat on a pitched
// staff it is one pitch and joins it; on a percussion staff the two are two instruments, whatever the key reads.
TEST_F(RebarFrameTest, OnAPercussionStaffTiedNotesJoinOnlyOnTheSameStoredNote) {
    // Step 0 raised by one and step 1 lowered by one: two different stored codes for the same
    // sounding pitch.
    const int16_t cSharp = NoteRec::PackToneCode(0, 1, false, nullptr);
    const int16_t dFlat = NoteRec::PackToneCode(1, -1, false, nullptr);
    for (const bool percussion : {false, true}) {
        SCOPED_TRACE(percussion ? "percussion" : "pitched");
        StaffSpec spec;
        spec.SetNotationStyle(percussion ? 2 : 1);
        ASSERT_TRUE(spec.Save(kRebarStaff));
        StoreLayer(kRebarStaff, kRebarMeasure, 0,
                   {Tied(Note(QUARTER, {cSharp}, EntryFlag::NoteDetails), NoteFlag::TiedNext),
                    Tied(Note(QUARTER, {dFlat}), NoteFlag::TiedPrevious), Rest(HALF)});
        // The alteration is saved under a note ID and an entry number, so the layer is stored
        // first and loaded back to learn both.
        const TGRAF stored = LoadedLayer(kRebarStaff, kRebarMeasure, 0);
        NOTEALTER respell(static_cast<int16_t>(stored.entries[0].notes[0].GetNoteID()));
        respell.flag = kNoteAlterRespell;
        ASSERT_GE(SaveNoteAlter(respell, stored.entries[0].entnum, true), 0);
        EXPECT_EQ(RebarStored(MeterOf(4, QUARTER)),
                  percussion ? "0:n1024~ 1024:n1024 2048:r2048" : "0:n2048 2048:r2048");
    }
}

TEST_F(RebarFrameTest, TupletsOfPlainRestsCollapse) {
    // Three eighths in the time of two take 2 × 512 = 1024, as much as the single quarter rest
    // that replaces them. When the triplet stays, its thirds fall at 1365 and 1707, rounded from
    // 1024 + 341.3 and 1024 + 682.7.
    TupletDef triplet;
    triplet.tupNum = 3;
    triplet.tupSymDur = EIGHTH;
    triplet.refNum = 2;
    triplet.refDur = EIGHTH;
    struct Case {
        const char* name;
        bool noteInside;
        const char* expected;
    };
    const Case cases[] = {
        {"three eighth rests in a triplet: one quarter rest", false, "0:n1024 1024:r1024 2048:r2048"},
        {"a note inside: the triplet stays", true, "0:n1024 1024:r512 1365:n512 1707:r512 2048:r2048"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The entries are stored before their frame because the tuplet definition needs an entry
        // number: run[1], the entry carrying TupletStart.
        std::vector<int32_t> run =
            StoreEntryRun({Note(QUARTER), Rest(EIGHTH, EntryFlag::TupletStart),
                           c.noteInside ? Note(EIGHTH) : Rest(EIGHTH), Rest(EIGHTH), Rest(HALF)});
        ASSERT_TRUE(triplet.Save(run[1], 0));
        StoreFrame(kRebarStaff, kRebarMeasure, 0, run);
        EXPECT_EQ(RebarStored(MeterOf(4, QUARTER)), c.expected);
    }
}

TEST_F(RebarFrameTest, VoiceTwoIsRebarredOnItsOwn) {
    // The tied quarters join into 1024 + 1024 = 2048 in voice 2, while the whole note of voice 1
    // keeps its place and length.
    EXPECT_EQ(Rebar({Note(WHOLE, {0}, EntryFlag::Voice2Launch),
                     Tied(Note(QUARTER, {-4}, EntryFlag::Voice2), NoteFlag::TiedNext),
                     Tied(Note(QUARTER, {-4}, EntryFlag::Voice2), NoteFlag::TiedPrevious),
                     Note(HALF, {-5}, EntryFlag::Voice2)}),
              "0:n4096 0:n2048v2 2048:n2048v2");
}

TEST_F(RebarFrameTest, EmptyVoicesAndLayersOfRestsGo) {
    EntrySpec filler = Rest(WHOLE, EntryFlag::Voice2 | EntryFlag::FloatingRest);
    filler.xflags = ExtraFlag::FillerA | ExtraFlag::FillerB;
    // Combining rests is off here, so the filler rest goes without that option.
    EXPECT_EQ(Rebar({Note(WHOLE, {0}, EntryFlag::Voice2Launch), filler}, MeterOf(4, QUARTER), false), "0:n4096");
    SetUp();
    EXPECT_EQ(Rebar({Note(WHOLE, {0}, EntryFlag::Voice2Launch), Rest(HALF, EntryFlag::Voice2),
                     Rest(HALF, EntryFlag::Voice2)}),
              "0:n4096");
    SetUp();
    // The rests fill the measure (2048 + 1024 + 1024 = 4096) and no note remains, so the layer
    // ends up with no entries instead of one whole rest.
    EXPECT_EQ(Rebar({Rest(HALF), Rest(QUARTER), Rest(QUARTER)}), "");
    SetUp();
    EXPECT_EQ(Rebar({Rest(HALF), Rest(QUARTER), Rest(QUARTER)}, MeterOf(4, QUARTER), false),
              "0:r2048 2048:r1024 3072:r1024")
        << "rests that may not be combined stay";
}

} // namespace
