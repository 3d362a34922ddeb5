// Notes carried between notation styles: a pitched note put on a percussion staff becomes the percussion note its
// MIDI key plays and comes back to its pitch, and the percussion notes of a region are gathered once each.
#include "Scv/Edits/NotationStyleNotes.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "ScoreRegion.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int kStandard = 1, kPercussion = 2;
constexpr int16_t kCode = 5;

void SetStyle(int16_t staff, int style) {
    StaffSpec spec;
    ASSERT_TRUE(spec.LoadRecord(staff));
    spec.SetNotationStyle(style);
    ASSERT_TRUE(spec.Save(staff));
}

int MidiKeyOf(int16_t staff, int16_t measure, int entryIndex, int note) {
    const TGRAF graph = LoadedLayer(staff, measure, 0);
    const TENTRY& entry = graph.entries[entryIndex];
    KeySigInfo key;
    key.LoadForMeasure(staff, measure);
    NotePitchContext context;
    context.InitFromEntry(&key, entry);
    return key.NoteToMidi(entry.notes[note], context, 0, entry.entnum);
}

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
    ASSERT_NE(type, 0) << "the default map plays the key";
    SCVREGION region = ScoreRegion(1, 1, 0, 1, 1, kEndOfMeasure);

    RecordNotePitches(&region);
    SetStyle(1, kPercussion);
    ChangeNotesForNotationStyles(&region, 0, 0);
    ClearNotePitches(&region);
    TGRAF graph = LoadedLayer(1, 1, 0);
    const int32_t entry = graph.entries[0].entnum;
    const auto id = static_cast<int16_t>(graph.entries[0].notes[0].GetNoteID());
    EXPECT_EQ(NoteCodeRec(entry, id).noteType, type);
    EXPECT_TRUE(graph.entries[0].ef & EntryFlag::NoteDetails);
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::RenumberScratch, entry), 0) << "the pitches in transit are gone";

    RecordNotePitches(&region);
    SetStyle(1, kStandard);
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
    SetStyle(1, kPercussion);
    SCVREGION region = ScoreRegion(1, 1, 0, 1, 1, kEndOfMeasure);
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
    SetStyle(1, kPercussion);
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
    EXPECT_EQ(found, (std::vector<std::pair<int, int>>{{midi, 0}, {PitchStep::kNone, kCode}}));
}

} // namespace
