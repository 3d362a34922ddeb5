// Notes carried between notation styles: a pitched note put on a percussion staff becomes the percussion note its
// MIDI key plays and comes back to its pitch, and the percussion notes of a region are gathered once each.
#include "Scv/Edits/NotationStyleNotes.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionFrame.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"
#include "ScoreRegion.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Exercises the conversion of notes between notation styles, the gathering of percussion notes and
// the placing of percussion notes, on small scores that ScoreBuilder stores. A conversion test
// stores a layer, changes the staff's style with SetStyle, runs the operation over a region and
// then reads the stored result. Pitches survive a change of style only as records:
// RecordNotePitches writes them before the style changes, ChangeNotesForNotationStyles uses them,
// and ClearNotePitches removes them. The percussion tables loaded by the fixture must be there
// before any key or note type is looked up.
constexpr int kStandardStyle = 1, kPercussionStyle = 2, kTablatureStyle = 4;
constexpr int16_t kCode = 5;

// A tone code of the step above middle C.
int16_t Step(int step) {
    // A step is 16 units of tone code: Step(2) is 32, the E that the tablature test finds at MIDI
    // key 64. The low four bits stay zero.
    return static_cast<int16_t>(step * 16);
}

// The stored record is loaded first so that the staff's other settings survive the save. A failed
// assertion here leaves only this helper; the calling test runs on, already marked as failed.
void SetStyle(int16_t staff, int style) {
    StaffSpec spec;
    ASSERT_TRUE(spec.LoadRecord(staff));
    spec.SetNotationStyle(style);
    ASSERT_TRUE(spec.Save(staff));
}

// Reads the key from the stored layer 0, so it reflects the last saved state and not a frame the
// test still holds. Both indexes count from zero, and the pitch context has to be set up from the
// entry before the note is converted.
int MidiKeyOf(int16_t staff, int16_t measure, int entryIndex, int note) {
    const TGRAF graph = LoadedLayer(staff, measure, 0);
    const TENTRY& entry = graph.entries[entryIndex];
    KeySigInfo key;
    key.LoadForMeasure(staff, measure);
    NotePitchContext context;
    context.InitFromEntry(&key, entry);
    return key.NoteToMidi(entry.notes[note], context, 0, entry.entnum);
}

// A fatal failure while the tables load keeps the test body from running, so the tests can rely on
// the default map.
class NotationStyleNotesTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ASSERT_TRUE(LoadPercNoteTypes());
        ASSERT_EQ(InitPercMidiMaps(), 0);
    }
};

TEST_F(NotationStyleNotesTest, APitchedNoteBecomesThePercussionNoteOfItsKeyAndComesBack) {
    ScoreBuilder().Measures(1).Staff(1).Layer(1, 1, 0, {Note(WHOLE, {0})});
    const int midi = MidiKeyOf(1, 1, 0, 0);
    const uint16_t type = GetNoteTypeOfKeyForRef(0, midi);
    // Zero is also what a note without a code reports, so with a zero type the later comparison
    // would pass even if nothing had been converted.
    ASSERT_NE(type, 0) << "the default map plays the key";
    SCVREGION region = ScoreRegion(1, 1, 0, 1, 1, kEndOfMeasure);

    // The pitches have to be recorded while the staff still has its old style; after SetStyle the
    // same notes would be read by the rules of the new one.
    RecordNotePitches(&region);
    SetStyle(1, kPercussionStyle);
    ChangeNotesForNotationStyles(&region, 0, 0);
    ClearNotePitches(&region);
    TGRAF graph = LoadedLayer(1, 1, 0);
    // The entry number and note ID found here are used again after the way back, so the test also
    // depends on both conversions keeping the note's identity.
    const int32_t entry = graph.entries[0].entnum;
    const auto id = static_cast<int16_t>(graph.entries[0].notes[0].GetNoteID());
    EXPECT_EQ(NoteCodeRec(entry, id).noteType, type);
    EXPECT_TRUE(graph.entries[0].ef & EntryFlag::NoteDetails);
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::RenumberScratch, entry), 0) << "the pitches in transit are gone";

    RecordNotePitches(&region);
    SetStyle(1, kStandardStyle);
    ChangeNotesForNotationStyles(&region, 0, 0);
    ClearNotePitches(&region);
    graph = LoadedLayer(1, 1, 0);
    EXPECT_EQ(NoteCodeRec(entry, id).noteType, 0) << "no note code on a pitched staff";
    EXPECT_FALSE(graph.entries[0].ef & EntryFlag::NoteDetails);
    EXPECT_EQ(MidiKeyOf(1, 1, 0, 0), midi);
}

TEST_F(NotationStyleNotesTest, NotesWithoutAPitchRecordAreLeftAlone) {
    ScoreBuilder().Measures(1).Staff(1).Layer(1, 1, 0, {Note(WHOLE, {32})});
    const std::string before = DumpFrame(LoadedLayer(1, 1, 0));
    SetStyle(1, kPercussionStyle);
    SCVREGION region = ScoreRegion(1, 1, 0, 1, 1, kEndOfMeasure);
    // RecordNotePitches is deliberately not called, so the staff is percussion but the conversion
    // has no pitch to work from.
    ChangeNotesForNotationStyles(&region, 0, 0);
    EXPECT_EQ(DumpFrame(LoadedLayer(1, 1, 0)), before);
}

// Two uncoded notes on one key and a note with a code give two values, the key first; pitched staves add none.
TEST_F(NotationStyleNotesTest, ThePercussionNotesOfARegionAreGatheredOnceEach) {
    ScoreBuilder()
        .Measures(1)
        .Staff(1)
        .Staff(2)
        .Layer(1, 1, 0, {Note(QUARTER, {0}), Note(QUARTER, {0}), Note(HALF, {48})})
        .Layer(2, 1, 0, {Note(WHOLE, {16})});
    // Only staff 1 becomes percussion. Staff 2 lies inside the region too, but its tone code 16
    // must not turn up in the result.
    SetStyle(1, kPercussionStyle);
    const TGRAF graph = LoadedLayer(1, 1, 0);
    NoteCodeRec code;
    code.noteType = kCode;
    ASSERT_GE(code.SaveForNote(graph.entries[2].entnum, static_cast<int16_t>(graph.entries[2].notes[0].GetNoteID())),
              0);
    const int midi = MidiKeyOf(1, 1, 0, 0);
    SCVREGION region = ScoreRegion(1, 1, 0, 2, 1, kEndOfMeasure);
    PitchStepSet notes;
    GetPercussionNotes(&region, notes);
    std::vector<std::pair<int, int>> found;
    for (const PitchStep& p : notes)
        found.emplace_back(p.step, p.alteration);
    // An uncoded note is gathered as its MIDI key with alteration 0; a coded one has kNone as its
    // step and its note type, 5, as the alteration. The two quarters share one key and so give a
    // single value.
    EXPECT_EQ(found, (std::vector<std::pair<int, int>>{{midi, 0}, {PitchStep::kNone, kCode}}));
}

// Notes that reach a tablature staff are put on strings of its (default, six-string) instrument: one without a
// string, or on a string that cannot play it, goes on the highest string that can; a playable string stays.
TEST_F(NotationStyleNotesTest, NotesOnATablatureStaffTakeStringsThatPlayThem) {
    ScoreBuilder().Measures(1).Staff(1).Layer(
        1, 1, 0, {Note(QUARTER, {0, Step(2)}), Note(QUARTER, {0}), Note(QUARTER, {0}), Note(QUARTER, {Step(2)})});
    ASSERT_EQ(MidiKeyOf(1, 1, 0, 0), 60);
    ASSERT_EQ(MidiKeyOf(1, 1, 0, 1), 64);
    const TGRAF before = LoadedLayer(1, 1, 0);
    // String assignments are looked up by entry number and note ID, so the frame loaded before the
    // change still serves to find them afterwards.
    auto id = [&](int entry, int note) { return static_cast<int16_t>(before.entries[entry].notes[note].GetNoteID()); };
    // Strings are numbered from the highest down.
    constexpr int16_t kHighE = 1, kB = 2, kG = 3;
    ASSERT_TRUE(SaveNoteStringAssignment(before.entries[1].entnum, id(1, 0), kG));
    // The open high E string sounds key 64, four semitones above this note's 60, so the assignment
    // cannot stay.
    ASSERT_TRUE(SaveNoteStringAssignment(before.entries[2].entnum, id(2, 0), kHighE));
    SetStyle(1, kTablatureStyle);
    // The region ends at 2048, where the third entry starts; the fourth starts at 3072 and lies
    // outside it.
    SCVREGION region = ScoreRegion(1, 1, 0, 1, 1, 2 * QUARTER);
    ChangeNotesForNotationStyles(&region, 0, 0);

    const struct {
        int entry, note;
        int16_t string;
        const char* why;
    } cases[] = {{0, 0, kB, "middle C without a string: fret 1 of the B string"},
                 {0, 1, kHighE, "E above it: the open high string"},
                 {1, 0, kG, "the G string plays middle C and stays"},
                 {2, 0, kB, "the high E string cannot play middle C"},
                 {3, 0, kHighE, "past the region, yet in the frame evaluated whole"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetNoteString(before.entries[c.entry].entnum, id(c.entry, c.note)), c.string) << c.why;
}

// Percussion notes stand where the current map puts the note types they carry; a note without one, or with a type
// the map lacks, keeps its tone code.
TEST_F(NotationStyleNotesTest, PercussionNotesTakeThePlacesOfTheirTypes) {
    ScoreBuilder().Measures(1).Staff(1).Layer(1, 1, 0, {Note(QUARTER, {0}), Note(QUARTER, {0}), Note(HALF, {0})});
    SetStyle(1, kPercussionStyle);
    constexpr int16_t kKit = 1;
    PercussionNoteInfo mapped;
    mapped.noteType = kCode;
    mapped.staffPosition = 7;
    // The kit needs its entry and the staff its reference to the kit before the map is selected
    // for the staff; the count of 1 below shows that this kit became the current one.
    ASSERT_TRUE(SavePercussionMapName(kKit, ScvUString("Kit")));
    ASSERT_GE(AppendPercussionEntry(kKit, mapped), 0);
    ASSERT_TRUE(SaveDrumStaffRec(false, 1, {kKit, {}}));
    TGRAF graph = LoadedLayer(1, 1, 0);
    // The map mode outlives the frame under test, so it is noted before the selection and put back
    // on the last line.
    const bool mode = GetPercussionMapMode();
    SelectPercussionMapForStaff(1, 1, 0);
    ASSERT_EQ(GetCurrentPercussionEntryCount(), 1);
    NoteRec expected = graph.entries[0].notes[0];
    // The expected code is worked out on a copy of the note through the current map, so this has
    // to follow the selection.
    expected.SetToneCodeFromNoteType(mapped.noteType);
    ASSERT_NE(expected.tcd, graph.entries[0].notes[0].tcd) << "the map places the type away from middle C";
    constexpr uint16_t kUnknownType = 0x7FFF;
    // The first entry gets the mapped type and the second a type outside the kit; the third stays
    // without a code.
    for (const auto& [entry, type] : {std::pair{0, mapped.noteType}, std::pair{1, kUnknownType}}) {
        NoteCodeRec code;
        code.noteType = type;
        ASSERT_GE(code.SaveForNote(graph.entries[entry].entnum,
                                   static_cast<int16_t>(graph.entries[entry].notes[0].GetNoteID())),
                  0);
    }
    const int16_t plain = graph.entries[1].notes[0].tcd;

    // The frame is changed in memory and checked there without being loaded again. The return
    // value tells whether a note moved, hence false on the second run.
    EXPECT_TRUE(EvaluatePercussionFrame(graph, 0, kEndOfMeasure));
    EXPECT_EQ(graph.entries[0].notes[0].tcd, expected.tcd);
    EXPECT_EQ(graph.entries[1].notes[0].tcd, plain) << "a type the map lacks";
    EXPECT_EQ(graph.entries[2].notes[0].tcd, plain) << "no note code";
    EXPECT_FALSE(EvaluatePercussionFrame(graph, 0, kEndOfMeasure)) << "evaluated already";
    SetPercussionMapMode(mode);
}

} // namespace
