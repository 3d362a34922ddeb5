// The MIDI tool's edits of a region's performance data: key velocities and note times kept as offsets per note
// (records dropped when they come back to nothing), tempo changes in position order, continuous data of one kind,
// ramps of smooth changes, and what a capture run of the playback then sends.
#include "Scv/Edits/MidiToolFunctions.h"

#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/NotePerformance.h"
#include "Mensor/Play/PlayPacket.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Util/CommandIds.h"
#include "Scv/Edits/MidiEditSpecs.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace MidiEditOperation;

// Applies MIDI tool edits to a small score and checks the stored note offsets, tempo changes and
// continuous data, and in one test the packets that playback captures. A test takes a region of
// whole measures on one staff slot from Measures and an edit from Spec, sets the few fields it
// cares about, and passes both to ApplyMidiToolFunction or ClearMidiToolData. Results are read
// back from the stores, with Offsets and TempoPositions giving them in a form that compares at a
// glance. Edits within a test build on each other, so their order matters.
SCVREGION Measures(int16_t first, int16_t last, int16_t slot = 1) {
    SCVREGION region{};
    region.start = {kScoreIUList, slot, first, 0};
    region.end = {kScoreIUList, slot, last, kEndOfMeasure};
    return region;
}

MIDIEDITSPEC Spec(int32_t view, int16_t operation, int16_t status = 0, int16_t controller = 0) {
    MIDIEDITSPEC spec;
    // Filling comes first and gives the spec its starting values for the view; view and operation
    // are set afterwards, so they hold whatever the filling wrote.
    FillMidiEditSpec(view, spec, status, controller);
    spec.view = view;
    spec.operation = operation;
    return spec;
}

// Each note's {start, stop, velocity} offsets of the layer, "-" for a note without a record; entries apart by "|".
std::string Offsets(int16_t staff, int16_t measure) {
    const TGRAF graph = LoadedLayer(staff, measure, 0);
    std::ostringstream out;
    for (int e = 0; e < graph.GetEntryCount(); ++e) {
        const TENTRY& entry = graph.entries[e];
        // A star marks an entry that carries the Details1060 flag. "*- 0/0/9" is thus a flagged
        // chord whose first note has no record and whose second has a velocity offset of 9.
        out << (e ? " | " : "") << ((entry.ef & EntryFlag::Details1060) ? "*" : "");
        for (int n = 0; n < entry.numNotes; ++n) {
            PERFDATA r;
            out << (n ? " " : "");
            // Records are found by entry number and note ID, not by the note's index in the chord.
            // A negative result means there is none.
            if (r.Load(entry.entnum, static_cast<int16_t>(entry.notes[n].GetNoteID())) < 0)
                out << "-";
            else
                out << r.startOffset << "/" << r.stopOffset << "/" << r.velocityOffset;
        }
    }
    return out.str();
}

class MidiToolFunctionsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // Measure 2 has a chord, a quarter and a half, so most edits are checked there. The whole
        // note on staff 2 shows whether an edit strays to another staff.
        ScoreBuilder()
            .Measures(3)
            .Staff(1)
            .Staff(2)
            .Layer(1, 1, 0, {Note(HALF), Note(HALF)})
            .Layer(1, 2, 0, {Note(QUARTER, {0, 4}), Note(QUARTER), Note(HALF)})
            .Layer(1, 3, 0, {Note(WHOLE)})
            .Layer(2, 2, 0, {Note(WHOLE)});
    }
};

TEST_F(MidiToolFunctionsTest, KeyVelocityOperationsChangeTheNotesOfTheRegionOnly) {
    const int16_t base = GetBaseKeyVelocity();
    MIDIEDITSPEC scale = Spec(kCmdMIDIToolKeyVelocities, kScale);
    // Percentages are in hundredths, so 15000 is 150 percent. The record keeps only the difference
    // from the base velocity: with a base of 64 the result would be 96, stored as 32.
    scale.percent = 15000;
    EXPECT_TRUE(ApplyMidiToolFunction(Measures(2, 2), scale));
    const int16_t scaled = static_cast<int16_t>(base * 3 / 2 - base);
    const std::string v = "0/0/" + std::to_string(scaled);
    EXPECT_EQ(Offsets(1, 2), "*" + v + " " + v + " | *" + v + " | *" + v) << "every note of a chord";
    EXPECT_EQ(Offsets(1, 1), "- | -");
    EXPECT_EQ(Offsets(2, 2), "-") << "the other staff is outside the region";

    struct Case {
        int16_t operation, value1, value2;
        int16_t expected;
    } cases[] = {
        {kAdd, 10, 0, static_cast<int16_t>(scaled + 10)},
        {kLimit, -20, 20, 20},
        {kSetTo, 5, 0, 5},
    };
    // Each case works on the result of the one before: 10 is added to the scaled offset, the sum
    // is cut to the limit of 20, and Set to then replaces it with 5.
    for (const Case& c : cases) {
        MIDIEDITSPEC spec = Spec(kCmdMIDIToolKeyVelocities, c.operation);
        spec.value1 = c.value1;
        spec.value2 = c.value2;
        EXPECT_TRUE(ApplyMidiToolFunction(Measures(2, 2), spec));
        const std::string w = "0/0/" + std::to_string(c.expected);
        EXPECT_EQ(Offsets(1, 2), "*" + w + " " + w + " | *" + w + " | *" + w) << c.operation;
    }

    // Back to the base velocity: the records go, and the entries lose their flag.
    MIDIEDITSPEC none = Spec(kCmdMIDIToolKeyVelocities, kSetTo);
    EXPECT_TRUE(ApplyMidiToolFunction(Measures(2, 2), none));
    EXPECT_EQ(Offsets(1, 2), "- - | - | -");
}

TEST_F(MidiToolFunctionsTest, NoteTimesChangeSmoothlyAcrossTheRegionAndClearBack) {
    // Start times from 0 to 120 over measures 1-2 (8 quarters): each note by where it starts in the region.
    MIDIEDITSPEC ramp = Spec(kCmdMIDIToolNoteDurations, kChangeSmoothly);
    ramp.value1 = 0;
    ramp.value2 = 128;
    // From 0 to 128 over eight quarters is 16 for each quarter. The second half note starts at
    // quarter 2 and gets 32; measure 2 starts at quarter 4, so its entries get 64, 80 and 96. The
    // very first note gets 0 and therefore no record.
    ramp.spanLength = 8 * QUARTER;
    EXPECT_TRUE(ApplyMidiToolFunction(Measures(1, 2), ramp));
    EXPECT_EQ(Offsets(1, 1), "- | *32/0/0");
    EXPECT_EQ(Offsets(1, 2), "*64/0/0 64/0/0 | *80/0/0 | *96/0/0");

    // Scale keeps the starts and moves the stops: the played lengths of measure 1's half notes (2048, and 2048 - 32
    // for the later one) halved.
    MIDIEDITSPEC scale = Spec(kCmdMIDIToolNoteDurations, kScale);
    scale.target = MidiNoteTarget::kStart | MidiNoteTarget::kStop;
    // 5000 is 50 percent. The first note's length goes from 2048 to 1024, a stop offset of -1024.
    // The second starts 32 late and is 2016 long; half of that is 1008, so it stops at 32 + 1008 =
    // 1040, which is 1008 before its written end.
    scale.percent = 5000;
    EXPECT_TRUE(ApplyMidiToolFunction(Measures(1, 1), scale));
    EXPECT_EQ(Offsets(1, 1), "*0/-1024/0 | *32/-1008/0");

    MIDIEDITSPEC clear = Spec(kCmdMIDIToolNoteDurations, kSetTo);
    // Stop times are added to the target the spec already has, so both offsets go back to 0 and
    // the records are dropped.
    clear.target |= MidiNoteTarget::kStop;
    EXPECT_TRUE(ClearMidiToolData(Measures(1, 2), clear));
    EXPECT_EQ(Offsets(1, 1), "- | -");
    EXPECT_EQ(Offsets(1, 2), "- - | - | -");
}

TEST_F(MidiToolFunctionsTest, EditsHeldToListedNotesLeaveTheOthersAlone) {
    // Measure 2: a chord (notes 1 and 2 of its first entry), then a quarter and a half. Only the chord's upper note
    // and the half are listed.
    const TGRAF graph = LoadedLayer(1, 2, 0);
    const TENTRY& chord = graph.entries[0];
    const TENTRY& half = graph.entries[2];
    MidiEditLimits limits;
    // With notesOnly a note must be in the list as well as in the region; the edit below covers
    // measures 1 to 3 and still changes just two notes.
    limits.notesOnly = true;
    limits.notes = {{chord.entnum, static_cast<int16_t>(chord.notes[1].GetNoteID())},
                    {half.entnum, static_cast<int16_t>(half.notes[0].GetNoteID())}};
    MIDIEDITSPEC add = Spec(kCmdMIDIToolKeyVelocities, kAdd);
    add.value1 = 9;
    EXPECT_TRUE(ApplyMidiToolFunction(Measures(1, 3), add, &limits));
    // The chord's entry is flagged although only one of its notes has a record.
    EXPECT_EQ(Offsets(1, 2), "*- 0/0/9 | - | *0/0/9");
    EXPECT_EQ(Offsets(1, 1), "- | -");
    EXPECT_EQ(Offsets(1, 3), "-");

    // A smooth change measured from the first listed note: the chord at 0, the half note (two quarters later) at
    // the end of a two-quarter span.
    MIDIEDITSPEC ramp = Spec(kCmdMIDIToolNoteDurations, kChangeSmoothly);
    ramp.value1 = 10;
    ramp.value2 = 50;
    // The ramp runs from 10 to 50 over two quarters. The chord at its start gets 10 and the half
    // note at its end 50; the quarter between them is not listed and gets nothing. The velocity
    // offsets of 9 stay in the same records.
    ramp.spanLength = 2 * QUARTER;
    limits.originGiven = true;
    limits.origin = 0;
    EXPECT_TRUE(ApplyMidiToolFunction(Measures(2, 2), ramp, &limits));
    EXPECT_EQ(Offsets(1, 2), "*- 10/0/9 | - | *50/0/9");

    MIDIEDITSPEC clear = Spec(kCmdMIDIToolKeyVelocities, kSetTo);
    // Drops the half note from the list, leaving the chord's upper note.
    limits.notes.pop_back();
    // Only the velocity is cleared. The record stays, because its start offset of 10 is still
    // something to keep.
    EXPECT_TRUE(ClearMidiToolData(Measures(2, 2), clear, &limits));
    EXPECT_EQ(Offsets(1, 2), "*- 10/0/0 | - | *50/0/9") << "only the listed note's velocity";
}

TEST_F(MidiToolFunctionsTest, BeatPositionsAreClassifiedByTheirBeat) {
    TimeSig common;
    TimeSig six;
    // Two beats of a dotted quarter, 1536 units each. Such a beat divides in three, so 512 and
    // 1024 are subdivisions and its middle, 768, is nothing; the plain beat of 1024 divides in
    // two, at 512.
    six.Set(2, DOTTED_QUARTER, false, false);
    struct Case {
        const TimeSig* sig;
        int32_t position;
        int16_t expected;
    } cases[] = {
        {&common, 0, MidiNoteTarget::kDownbeat},      {&common, 1024, MidiNoteTarget::kOnBeat},
        {&common, 512, MidiNoteTarget::kSubdivision}, {&common, 256, 0},
        {&six, 1536, MidiNoteTarget::kOnBeat},        {&six, 512, MidiNoteTarget::kSubdivision},
        {&six, 1024, MidiNoteTarget::kSubdivision},   {&six, 768, 0},
    };
    TimeSig doubleDotted;
    // The beat is 1024 + 512 + 256 = 1792 units long, which is seven sixteenths, hence seven
    // subdivisions.
    doubleDotted.Set(2, QUARTER + EIGHTH + SIXTEENTH, false, false);
    EXPECT_EQ(BeatSubdivisions(common, 0), 2);
    EXPECT_EQ(BeatSubdivisions(six, 1), 3);
    EXPECT_EQ(BeatSubdivisions(doubleDotted, 0), 7);
    for (const Case& c : cases) {
        // Filled in by the call with the length of the beat; it starts at 0 so that a value left
        // unset would show.
        int32_t beat = 0;
        EXPECT_EQ(ClassifyBeatPosition(*c.sig, c.position, beat), c.expected) << c.position;
        EXPECT_EQ(beat, c.sig->beatDuration) << c.position;
    }
    // By beat position adds the amount of each note's start: the downbeat +10, the other beats +20.
    MIDIEDITSPEC feel = Spec(kCmdMIDIToolKeyVelocities, kByBeatPosition);
    feel.value1 = 10;
    feel.value2 = 20;
    // Both kinds of beat are added to the target. The chord at 0 is on the downbeat and gets 10;
    // the entries at quarters 1 and 2 are on beats and get 20.
    feel.target |= MidiNoteTarget::kDownbeat | MidiNoteTarget::kOnBeat;
    EXPECT_TRUE(ApplyMidiToolFunction(Measures(2, 2), feel));
    EXPECT_EQ(Offsets(1, 2), "*0/0/10 0/0/10 | *0/0/20 | *0/0/20");
}

TEST_F(MidiToolFunctionsTest, TempoChangesStayInPositionOrder) {
    const TimeSig sig;
    // Tempos are given in hundredths, so 9000 is 90 beats a minute, and are stored as a rate that
    // the time signature converts both ways.
    const auto change = [&](int32_t position, int32_t hundredths) {
        TempoChangeRecord r;
        r.position = position;
        r.tempo = sig.TempoToRate(hundredths);
        r.resolution = static_cast<int16_t>(ScvResoMIDI());
        return r;
    };
    // The result is the index at which the change was stored. The change at 0 pushes the one at
    // 2048 up, 1024 goes between them at index 1, and the second change at 1024 takes the place of
    // the first, so three are left.
    EXPECT_EQ(InsertTempoDef(change(2048, 9000), 2), 0);
    EXPECT_EQ(InsertTempoDef(change(0, 12000), 2), 0) << "before the later one";
    EXPECT_EQ(InsertTempoDef(change(1024, 6000), 2), 1);
    EXPECT_EQ(InsertTempoDef(change(1024, 7000), 2), 1) << "replaces the change at the same position";
    std::vector<std::pair<int32_t, int32_t>> stored;
    for (int i = 0; i < CountOtherIncis(OtherTag::TempoChange, 2); ++i) {
        TempoChangeRecord r;
        ASSERT_TRUE(LoadOtherInci(OtherTag::TempoChange, 2, static_cast<int16_t>(i), &r));
        stored.emplace_back(r.position, sig.RateToTempo(r.tempo));
    }
    EXPECT_EQ(stored, (std::vector<std::pair<int32_t, int32_t>>{{0, 12000}, {1024, 7000}, {2048, 9000}}));

    // Scale halves every tempo of the region; Set to puts one change at the region's start.
    MIDIEDITSPEC scale = Spec(kCmdMIDIToolTempo, kScale);
    // Half of the first change's 12000 is 6000.
    scale.percent = 5000;
    EXPECT_TRUE(ApplyMidiToolFunction(Measures(2, 2), scale));
    TempoChangeRecord first;
    ASSERT_TRUE(LoadOtherInci(OtherTag::TempoChange, 2, 0, &first));
    EXPECT_EQ(sig.RateToTempo(first.tempo), 6000);
    MIDIEDITSPEC set = Spec(kCmdMIDIToolTempo, kSetTo);
    // For tempo edits, Set to takes its value from tempo1, not from value1.
    set.tempo1 = 10000;
    EXPECT_TRUE(ApplyMidiToolFunction(Measures(3, 3), set));
    ASSERT_EQ(CountOtherIncis(OtherTag::TempoChange, 3), 1);
    ASSERT_TRUE(LoadOtherInci(OtherTag::TempoChange, 3, 0, &first));
    EXPECT_EQ(first.position, 0);
    EXPECT_EQ(sig.RateToTempo(first.tempo), 10000);
}

// The positions of the measure's tempo changes.
std::vector<int32_t> TempoPositions(int16_t measure) {
    std::vector<int32_t> positions;
    // Positions come out in stored order and are not sorted, so a comparison also checks the
    // order.
    for (int i = 0; i < CountOtherIncis(OtherTag::TempoChange, static_cast<uint16_t>(measure)); ++i) {
        TempoChangeRecord r;
        if (LoadOtherInci(OtherTag::TempoChange, static_cast<uint16_t>(measure), static_cast<int16_t>(i), &r))
            positions.push_back(r.position);
    }
    return positions;
}

TEST_F(MidiToolFunctionsTest, TempoChangesAreAppendedOverwrittenAndDeletedByIncident) {
    TempoChangeRecord change;
    change.position = HALF;
    change.tempo = 500;
    // Appending goes by the order of the calls: HALF is stored at 0 and QUARTER after it at 1,
    // although it is earlier in the measure. InsertTempoDef, by contrast, goes by position.
    EXPECT_EQ(SaveTempoChange(change, 2, kAppendTempoChange), 0) << "the first change of the measure";
    change.position = QUARTER;
    EXPECT_EQ(SaveTempoChange(change, 2, kAppendTempoChange), 1);
    change.tempo = 700;
    // Passing an index replaces that record whole. Index 0 now has position QUARTER and tempo 700,
    // while index 1 still has QUARTER and 500.
    EXPECT_EQ(SaveTempoChange(change, 2, 0), 0) << "overwritten";
    EXPECT_EQ(CountTempoChanges(2), 2);
    TempoChangeRecord loaded;
    ASSERT_TRUE(LoadTempoChange(loaded, 2, 0));
    EXPECT_EQ(loaded.position, QUARTER);
    EXPECT_EQ(loaded.tempo, 700);
    // With the 700 gone, the change with tempo 500 moves from index 1 to 0, and nothing is left at
    // 1.
    EXPECT_TRUE(DeleteTempoChange(2, 0));
    ASSERT_TRUE(LoadTempoChange(loaded, 2, 0));
    EXPECT_EQ(loaded.tempo, 500) << "the later change moved down";
    EXPECT_FALSE(LoadTempoChange(loaded, 2, 1));
    EXPECT_EQ(loaded.position, 0) << "a missing change loads as a cleared record";
    EXPECT_FALSE(DeleteTempoChange(2, 1));
}

TEST_F(MidiToolFunctionsTest, SetToWritesAtEveryMeasureOfARegionButOnlyWhereATimeSpanStarts) {
    SCVREGION region = Measures(1, 3);
    // The region begins inside measure 1, so the change there is written at QUARTER; the measures
    // after it get theirs at 0.
    region.start.duraPos = QUARTER;
    region.end.duraPos = HALF;
    MIDIEDITSPEC set = Spec(kCmdMIDIToolTempo, kSetTo);
    set.tempo1 = 9000;
    ASSERT_TRUE(ApplyMidiToolFunction(region, set));
    EXPECT_EQ(TempoPositions(1), std::vector<int32_t>{QUARTER});
    EXPECT_EQ(TempoPositions(2), std::vector<int32_t>{0});
    EXPECT_EQ(TempoPositions(3), std::vector<int32_t>{0});

    // A time span of the MIDI window over the same music: the earlier changes go, one is written at its start.
    MidiEditLimits span;
    // Setting originGiven is enough to have the region taken as one time span. The changes at the
    // start of measures 2 and 3 lie inside it and are removed, and nothing new is written there.
    span.originGiven = true;
    ASSERT_TRUE(ApplyMidiToolFunction(region, set, &span));
    EXPECT_EQ(TempoPositions(1), std::vector<int32_t>{QUARTER});
    EXPECT_TRUE(TempoPositions(2).empty());
    EXPECT_TRUE(TempoPositions(3).empty());

    // Continuous data follows the same rule: one event in the measure where the span starts and
    // none in the next.
    MIDIEDITSPEC level = Spec(kCmdMIDIToolContinuousData, kSetTo, MidiContinuousKind::kController, 7);
    level.value1 = 90;
    ASSERT_TRUE(ApplyMidiToolFunction(region, level, &span));
    EXPECT_EQ(CountDetailIncis(DetailTag::MidiExpression, 1, 1), 1);
    EXPECT_EQ(CountDetailIncis(DetailTag::MidiExpression, 1, 2), 0);
}

TEST_F(MidiToolFunctionsTest, TempoChangesInARegionGoByMeasureAndPosition) {
    const TimeSig sig;
    for (int16_t measure = 1; measure <= 3; ++measure)
        for (int32_t position : {0, HALF, HALF + QUARTER}) {
            TempoChangeRecord r;
            r.position = position;
            r.tempo = sig.TempoToRate(12000);
            ASSERT_GE(InsertTempoDef(r, measure), 0);
        }
    SCVREGION region = Measures(1, 3);
    region.start.duraPos = QUARTER;
    region.end.duraPos = HALF;
    // Measure 1 keeps only the change at 0, before the region's start. Measure 2 loses all three,
    // and measure 3 loses those at 0 and HALF. The result tells whether anything was deleted.
    EXPECT_TRUE(DeleteTempoDefsInRegion(region));
    EXPECT_EQ(TempoPositions(1), std::vector<int32_t>{0});
    EXPECT_TRUE(TempoPositions(2).empty());
    EXPECT_EQ(TempoPositions(3), std::vector<int32_t>{HALF + QUARTER}) << "the region's end position is inside it";
    EXPECT_FALSE(DeleteTempoDefsInRegion(region)) << "nothing left to delete";
    EXPECT_TRUE(DeleteAllTempoChanges());
    EXPECT_TRUE(TempoPositions(1).empty());
    EXPECT_TRUE(TempoPositions(3).empty());
    EXPECT_FALSE(DeleteAllTempoChanges());
}

// Counts what playback is told.
class TellingPlayback : public PlaybackServices {
public:
    // The arguments are ignored; the tests need only the number of calls.
    void InvalidatePlaybackData(bool, bool) override { ++told; }
    int told = 0;
};

TEST_F(MidiToolFunctionsTest, AMeasureCopyGivesTheTargetTheSourcesTempoChangesAndTellsPlayback) {
    TempoChangeRecord r;
    for (const auto& [measure, position] : {std::pair<int16_t, int32_t>{1, 0}, {1, HALF}, {2, QUARTER}}) {
        r.position = position;
        ASSERT_GE(InsertTempoDef(r, measure), 0);
    }
    TellingPlayback playback;
    // Registered after the changes are inserted, so that only the copies are counted. The object
    // is local, which is why the previous service is put back at the end.
    PlaybackServices* previous = RegisterSubsystem<PlaybackServices>(&playback);
    EXPECT_TRUE(CopyTempoChanges(1, 2));
    EXPECT_EQ(TempoPositions(2), (std::vector<int32_t>{0, HALF})) << "the target's own change gave way";
    EXPECT_EQ(TempoPositions(1), (std::vector<int32_t>{0, HALF}));
    EXPECT_EQ(playback.told, 1);
    // Measure 3 has no tempo changes, so nothing is copied and the result is false. The target is
    // emptied all the same, and playback is told because of that.
    EXPECT_FALSE(CopyTempoChanges(3, 2));
    EXPECT_TRUE(TempoPositions(2).empty());
    EXPECT_EQ(playback.told, 2);
    // Source and target are both empty now, so there is no change to tell playback about.
    EXPECT_FALSE(CopyTempoChanges(3, 2));
    EXPECT_EQ(playback.told, 2) << "nothing changed";
    RegisterSubsystem<PlaybackServices>(previous);
}

TEST_F(MidiToolFunctionsTest, TheTempoInForceIsTheDocumentsUntilAChangeReachesThePoint) {
    // These two options give the document's tempo, 96 quarters a minute, which reads as 9600 in
    // hundredths until the first change in measure 2.
    GetDocOptions().playbackT53W3 = 96;
    GetDocOptions().playbackT27W1 = QUARTER;
    for (const auto& [measure, position, hundredths] :
         {std::tuple<int16_t, int32_t, int32_t>{2, 0, 9000}, {3, HALF, 15000}}) {
        MIDIEDITSPEC set = Spec(kCmdMIDIToolTempo, kSetTo);
        set.tempo1 = hundredths;
        SCVREGION region = Measures(measure, measure);
        // Moves the start of the region, which is where Set to writes the change.
        region.start.duraPos = position;
        ASSERT_TRUE(ApplyMidiToolFunction(region, set));
    }
    // A change holds on through later measures until the next one: 9000 from measure 2 still
    // counts at QUARTER of measure 3, and 15000 takes over exactly at HALF. Measure 4 is beyond
    // the score's three and gives 0.
    const struct {
        int16_t measure;
        int32_t position;
        int32_t hundredths;
    } cases[] = {{1, 0, 9600},     {1, 3 * QUARTER, 9600},  {2, 0, 9000}, {3, QUARTER, 9000},
                 {3, HALF, 15000}, {3, 3 * QUARTER, 15000}, {4, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TempoInForceHundredths(c.measure, c.position), c.hundredths) << c.measure << "/" << c.position;
}

TEST_F(MidiToolFunctionsTest, ContinuousDataOfOneKindIsEditedAndRamped) {
    // Controller 7 at 0 and 2048 and a controller 10 at 1024, on staff 1, measure 2.
    for (const MidiExprs datum : {MidiExprs{0, 176, 7, 100}, MidiExprs{2048, 176, 7, 20}, MidiExprs{1024, 176, 10, 5}})
        ASSERT_TRUE(InsertMidiExpression(datum, 1, 2));
    MIDIEDITSPEC subtract = Spec(kCmdMIDIToolContinuousData, kAdd, MidiContinuousKind::kController, 7);
    // Subtracting is adding a negative value: 100 becomes 50, while 20 would become -30 and is
    // held at 0.
    subtract.value1 = -50;
    EXPECT_TRUE(ApplyMidiToolFunction(Measures(2, 2), subtract));
    // Position and value of each event follow one another in a single list, so one comparison
    // covers both.
    std::vector<int> values;
    for (int i = 0; i < CountDetailIncis(DetailTag::MidiExpression, 1, 2); ++i) {
        MidiExprs datum;
        ASSERT_TRUE(LoadDetailInci(DetailTag::MidiExpression, 1, 2, static_cast<int16_t>(i), &datum));
        values.push_back(datum.position);
        values.push_back(datum.data2);
    }
    EXPECT_EQ(values, (std::vector<int>{0, 50, 1024, 5, 2048, 0})) << "never below 0; controller 10 untouched";

    // A ramp from 0 to 100 in steps of 25 over measure 3 writes an event at its start and four more.
    MIDIEDITSPEC ramp = Spec(kCmdMIDIToolContinuousData, kChangeSmoothly, MidiContinuousKind::kController, 7);
    ramp.value2 = 100;
    ramp.value3 = 25;
    // Four steps of 25 over a whole note of 4096 units lie 1024 apart. The value 100 falls on
    // 4096, where the next measure begins, so measure 3 stores the events from 0 to 75.
    ramp.spanLength = WHOLE;
    // A ramp in value steps keeps its progress in the spec, so it must be started before the edit
    // is applied. The note ramps in the tests above need no such call.
    StartMidiEditRamp(ramp);
    EXPECT_TRUE(ApplyMidiToolFunction(Measures(3, 3), ramp));
    values.clear();
    for (int i = 0; i < CountDetailIncis(DetailTag::MidiExpression, 1, 3); ++i) {
        MidiExprs datum;
        ASSERT_TRUE(LoadDetailInci(DetailTag::MidiExpression, 1, 3, static_cast<int16_t>(i), &datum));
        values.push_back(datum.position);
        values.push_back(datum.data2);
    }
    EXPECT_EQ(values, (std::vector<int>{0, 0, 1024, 25, 2048, 50, 3072, 75})) << "the last point is the next measure's";
}

TEST_F(MidiToolFunctionsTest, ARampOfValueStepsReachesItsLastValue) {
    MIDIEDITSPEC ramp = Spec(kCmdMIDIToolContinuousData, kChangeSmoothly, MidiContinuousKind::kController, 7);
    ramp.value2 = 100;
    ramp.value3 = 25;
    // Four steps over 960 units put the points 240 apart.
    ramp.spanLength = 960;
    StartMidiEditRamp(ramp);
    std::vector<int32_t> points;
    // Each call moves the ramp on by one step and returns the position of that step; kEndOfMeasure
    // means there are no more. The starting point at 0 is not among them.
    for (int32_t p = NextRampPoint(ramp, 2000, 0); p != kEndOfMeasure; p = NextRampPoint(ramp, 2000, 0))
        points.push_back(p);
    EXPECT_EQ(points, (std::vector<int32_t>{240, 480, 720, 960}));
    EXPECT_EQ(ramp.rampValue, 100);
    // Downwards with a step given as positive, and a step of 0.
    MIDIEDITSPEC down = Spec(kCmdMIDIToolContinuousData, kChangeSmoothly, MidiContinuousKind::kController, 7);
    down.value1 = 100;
    down.value2 = 0;
    down.value3 = 0;
    // A step of 0 would never reach the end, so it becomes one unit in the direction of the ramp:
    // from 100 to 0 that is -1, taken 100 times.
    StartMidiEditRamp(down);
    EXPECT_EQ(down.value3, -1);
    EXPECT_EQ(down.rampSteps, 100);
}

TEST_F(MidiToolFunctionsTest, PlaybackSendsTheEditedVelocities) {
    AssignDefaultRoutes(kFirstSpecialIUList);
    MIDIEDITSPEC add = Spec(kCmdMIDIToolKeyVelocities, kAdd);
    add.value1 = 30;
    ASSERT_TRUE(ApplyMidiToolFunction(Measures(2, 2), add));
    PLAYPACKET_LIST captured;
    RunRequest request;
    request.runType = RunType::kCaptureFirst;
    request.capture = &captured;
    ASSERT_TRUE(RunPlayback(MusicPoint{1, 0}, 1, request));
    // Keeps time and value2 of the note-ons with staff index 0, which leaves out the whole note on
    // the score's second staff. Here value2 is the offset and not the full velocity. Measure 2
    // starts at 4096, and its chord gives two packets at that time.
    std::vector<std::pair<int32_t, int16_t>> noteOns;
    for (int i = 0; i < captured.GetSize(); ++i)
        if (captured[i].kind == PlayPacketKind::PP_NOTEON && captured[i].staff == 0)
            noteOns.emplace_back(captured[i].time, captured[i].value2);
    EXPECT_EQ(noteOns, (std::vector<std::pair<int32_t, int16_t>>{
                           {0, 0}, {2048, 0}, {4096, 30}, {4096, 30}, {5120, 30}, {6144, 30}, {8192, 0}}));
    // Without the recorded velocities of the playback settings the offsets do not play.
    request.recordedVelocities = false;
    // A second list keeps the packets of the first run out of the count.
    PLAYPACKET_LIST plain;
    request.capture = &plain;
    ASSERT_TRUE(RunPlayback(MusicPoint{1, 0}, 1, request));
    int velocityOffsets = 0;
    for (int i = 0; i < plain.GetSize(); ++i)
        velocityOffsets += plain[i].kind == PlayPacketKind::PP_NOTEON && plain[i].value2 != 0 ? 1 : 0;
    EXPECT_EQ(velocityOffsets, 0);
}

TEST_F(MidiToolFunctionsTest, EditsAreCaptionedByViewAndOperation) {
    EXPECT_EQ(MidiEditCaption(kCmdMIDIToolKeyVelocities, kScale), 5143);
    EXPECT_EQ(MidiEditCaption(kCmdMIDIToolTempo, kSetTo), 57503);
    // A pair of view and operation that has no caption gives 0, and for the tempo view with
    // kRandomize BeginMidiEditUndo returns false.
    EXPECT_EQ(MidiEditCaption(kCmdMIDIToolTempo, kByBeatPosition), 0) << "no step for tempo by beat";
    EXPECT_EQ(MidiEditCaption(kCmdMIDIToolContinuousData, kClearCaption), 5163);
    EXPECT_FALSE(BeginMidiEditUndo(kCmdMIDIToolTempo, Spec(kCmdMIDIToolTempo, kRandomize)));
    // The tempo line and special slots take tempo edits only.
    EXPECT_TRUE(MidiEditSpecAppliesTo(Spec(kCmdMIDIToolKeyVelocities, kAdd), 1, false));
    EXPECT_FALSE(MidiEditSpecAppliesTo(Spec(kCmdMIDIToolKeyVelocities, kAdd), 0x7FFF, false));
    EXPECT_TRUE(MidiEditSpecAppliesTo(Spec(kCmdMIDIToolTempo, kAdd), 0x7FFF, true));
}

} // namespace
