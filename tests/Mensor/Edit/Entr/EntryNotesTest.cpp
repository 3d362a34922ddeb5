// Note ids, note order, note deletion with its details, and the kinds of details an entry carries.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/EntryDetailKinds.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

// Exercises entries at two levels: chords that Chord builds in memory, without a stored entry
// behind them, and chords loaded from an entry that StoreEntryRun has put into a one-measure
// score. The first kind covers ids, sorting, selection and changes between note, grace and rest.
// The second covers what has to reach the store as well, such as assigned ids, note details and
// respell requests. A note is addressed by index or by id: sorting and deleting change its index,
// while its id stays with it and ties stored details to it.
class EntryNotesTest : public ScoreTest {};

// Keeps the tones in the order given and assigns no ids, so a test can pass an unsorted chord or
// preset single ids. A tone has its step above the low four bits and its alteration within them:
// 32 is step 2 unaltered, 0x11 is step 1 raised.
TENTRY Chord(std::initializer_list<int16_t> tones) {
    TENTRY entry;
    entry.ef = EntryFlag::Valid | EntryFlag::Note;
    entry.ReserveNotes(static_cast<int>(tones.size()));
    int i = 0;
    for (int16_t tone : tones)
        entry.notes[i++].tcd = tone;
    return entry;
}

// Id 2 is taken beforehand by the middle note, so the first note gets 1 and the last one skips to
// 3. The result tells whether an id was given, hence false on the second call.
TEST_F(EntryNotesTest, NotesWithoutIdsTakeTheLowestFreeOnesAndRestSlotsTake31) {
    TENTRY chord = Chord({0, 32, 64});
    chord.notes[1].SetNoteID(2);
    EXPECT_TRUE(chord.AssignNoteIds(false));
    EXPECT_EQ(chord.notes[0].GetNoteID(), 1);
    EXPECT_EQ(chord.notes[1].GetNoteID(), 2);
    EXPECT_EQ(chord.notes[2].GetNoteID(), 3);
    EXPECT_FALSE(chord.AssignNoteIds(false));
    EXPECT_EQ(chord.FindNoteIndexById(3), 2);
    EXPECT_EQ(chord.FindNoteIndexById(4), -1);

    TENTRY full = Chord({0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176});
    full.AssignNoteIds(false);
    // One bit per id: twelve notes with the distinct ids 1 to 12 set bits 1 to 12, which is
    // 0x1FFE. A duplicate would leave a bit clear, and an id of 0 would set bit 0.
    uint32_t ids = 0;
    for (int i = 0; i < kMaxEntryNotes; ++i)
        ids |= 1u << full.notes[i].GetNoteID();
    EXPECT_EQ(ids, 0x1FFEu);

    TENTRY rest = Chord({0});
    // Without the Note flag the entry counts as a rest but still has its one slot.
    rest.ef = EntryFlag::Valid;
    EXPECT_TRUE(rest.AssignNoteIds(false));
    EXPECT_EQ(rest.notes[0].GetNoteID(), kSlotWithoutId);
    EXPECT_FALSE(rest.AssignNoteIds(false));
    // Made a note, the slot that took none gets an id.
    rest.ef |= EntryFlag::Note;
    EXPECT_TRUE(rest.AssignNoteIds(false));
    EXPECT_EQ(rest.notes[0].GetNoteID(), 1);
}

TEST_F(EntryNotesTest, StoringIdsWritesThemIntoTheStoredEntry) {
    ScoreBuilder().Measures(1);
    std::vector<int32_t> run = StoreEntryRun({Note(QUARTER, {5, 7})});
    ENTRYREC record;
    LoadEntry(run[0], record);
    for (ENTRYNOTE& note : record.notes)
        note.words[1] = 0;
    SaveEntry(record);
    TENTRY entry(record);
    entry.AssignNoteIds(true);
    // The copy in record was made before the ids were assigned, so the entry must be loaded again
    // to see what AssignNoteIds(true) stored.
    LoadEntry(run[0], record);
    NoteRec stored;
    std::memcpy(static_cast<void*>(&stored), &record.notes[1], sizeof stored);
    EXPECT_EQ(stored.GetNoteID(), 2);
}

// The ids 1, 2, 3 go to the tones 64, 0, 32; sorted, the chord reads 0, 32, 64 with ids 2, 3, 1.
// Whatever was set for index 0 must therefore be found at index 2 and no longer at index 0.
TEST_F(EntryNotesTest, SortingAChordMovesItsStoredNotesMasksAndOriginsAlong) {
    TENTRY chord = Chord({64, 0, 32});
    chord.AssignNoteIds(false);
    for (int i = 0; i < 3; ++i)
        chord.storedNotes[i] = chord.notes[i];
    chord.SetRespelled(0, true);
    chord.SetNoteOrigin(0, 9, 77);
    EXPECT_TRUE(chord.SortNotes());
    EXPECT_EQ(chord.notes[0].tcd, 0);
    EXPECT_EQ(chord.notes[2].tcd, 64);
    EXPECT_EQ(chord.storedNotes[2].tcd, 64);
    EXPECT_EQ(chord.notes[2].GetNoteID(), 1);
    EXPECT_TRUE(chord.IsNoteRespelled(2, false));
    EXPECT_FALSE(chord.IsNoteRespelled(0, false));
    int16_t id = 0;
    int32_t entry = 0;
    ASSERT_TRUE(chord.GetNoteOrigin(2, id, entry));
    EXPECT_EQ(entry, 77);
    EXPECT_FALSE(chord.SortNotes());
    // Alterations order notes on one step: a flat below the natural below the sharp.
    TENTRY seconds = Chord({0x11, 0x10, 0x19});
    seconds.SortNotes();
    EXPECT_EQ(seconds.notes[0].tcd, 0x19);
    EXPECT_EQ(seconds.notes[2].tcd, 0x11);
}

TEST_F(EntryNotesTest, DeletingANoteTakesItsDetailsAndClearsKindsLeftEmpty) {
    ScoreBuilder().Measures(1);
    // The entry is stored with the NoteDetails flag already set, so finding it clear at the end
    // shows that DeleteNote removed it.
    std::vector<int32_t> run = StoreEntryRun({Note(QUARTER, {0, 32, 64}, EntryFlag::NoteDetails)});
    ENTRYREC record;
    LoadEntry(run[0], record);
    TENTRY chord(record);
    chord.AssignNoteIds(false);
    chord.SetRespelled(2, true);
    // The first word is the id of the note the detail belongs to, here the middle note. Ten words
    // fill two incidents of five.
    std::array<int16_t, 10> alteration{2, 100};
    ASSERT_TRUE(SaveEntryDetailIncis(DetailTag::NoteAlter, run[0], 0, 2, alteration.data()));
    EXPECT_TRUE(EntryHasDetailOfKind(kKindNoteDetails, run[0]));
    chord.SelectNote(2, true);
    // The last note moves from index 2 to 1, and its respelled and selected marks must move with
    // it. The deleted note owned the entry's one note detail, so the kind is left empty and its
    // flag goes too.
    chord.DeleteNote(1, true, true);
    EXPECT_EQ(chord.numNotes, 2);
    EXPECT_EQ(chord.notes[1].tcd, 64);
    EXPECT_TRUE(chord.IsNoteRespelled(1, false));
    EXPECT_TRUE(chord.IsNoteSelected(1));
    EXPECT_FALSE(chord.IsNoteSelected(2));
    EXPECT_FALSE(EntryHasDetailOfKind(kKindNoteDetails, run[0]));
    EXPECT_EQ(chord.ef & EntryFlag::NoteDetails, 0u);
    EXPECT_FALSE(chord.notes[2].IsPresent());
}

// The selection belongs to one entry at a time, told apart by entnum, which is why both chords
// need distinct numbers.
TEST_F(EntryNotesTest, SelectingAnotherEntryDropsTheFormerSelection) {
    TENTRY a = Chord({0, 16}), b = Chord({32});
    a.entnum = 1;
    b.entnum = 2;
    a.elldur = 0;
    a.actdur = QUARTER;
    a.SelectAllNotes(true);
    EXPECT_TRUE(a.AreAllNotesSelected());
    // The caret stands at the end of the selected entry: position 0 plus a length of QUARTER.
    EXPECT_EQ(GetNoteSelection().caretPosition, QUARTER);
    b.SelectNote(0, true);
    EXPECT_EQ(a.CountSelectedNotes(), 0);
    EXPECT_EQ(b.CountSelectedNotes(), 1);
    b.SelectEntry(true);
    EXPECT_TRUE(b.IsEntrySelected());
    EXPECT_FALSE(a.IsEntrySelected());
}

TEST_F(EntryNotesTest, RowsSharingAnEntryBitAreTestedApart) {
    ScoreBuilder().Measures(1);
    int32_t entry = CreateEntry();
    ASSERT_TRUE(SaveEntryDetailInci(DetailTag::DotOffset, entry, 0, std::array<int16_t, 5>{1}.data()));
    EXPECT_TRUE(EntryHasDetailOfKind(kKindDotOffsets, entry));
    EXPECT_FALSE(EntryHasDetailOfKind(kKindTieAlterations, entry));
    uint32_t dots = EntryDetailKinds[kKindDotOffsets].entryMask;
    uint32_t ties = EntryDetailKinds[kKindTieAlterations].entryMask;
    // Both kinds share one bit in the entry's flags, so the bit alone cannot tell which is
    // present; EntryHasDetailOfKind has to tell them apart by the stored details.
    EXPECT_EQ(dots, ties);
    uint8_t selected[kEntryDetailKindRows + 1] = {};
    selected[kKindTuplets] = 1;
    EXPECT_TRUE(IsDetailTagSelected(selected, DetailTag::TupletDef));
    EXPECT_FALSE(IsDetailTagSelected(selected, DetailTag::DotOffset));
    // Just the tuplet row is switched on, yet the frame holder tag counts as selected, unlike the
    // dot offset tag, whose own row is off.
    EXPECT_TRUE(IsDetailTagSelected(selected, DetailTag::FrameHolder));
}

// ToggleGrace steps through three states: plain to grace with the stem up, grace to slashed grace,
// and back to plain. The original position of 5 is 0 after the round.
TEST_F(EntryNotesTest, KindChangesOfEntries) {
    TENTRY eighth = Chord({0});
    eighth.dura = EIGHTH;
    eighth.orgposi = 5;
    eighth.ToggleGrace();
    EXPECT_TRUE(eighth.IsGrace());
    EXPECT_TRUE(eighth.ef & EntryFlag::StemUp);
    eighth.ToggleGrace();
    EXPECT_TRUE(eighth.xef & ExtraFlag::SlashedGrace);
    eighth.ToggleGrace();
    EXPECT_FALSE(eighth.IsGrace());
    EXPECT_EQ(eighth.orgposi, 0);

    TENTRY launch = Chord({0, 16});
    launch.ef |= EntryFlag::Voice2Launch;
    launch.MakeRest();
    // A voice 2 launch keeps one slot, marked as having no id, whereas a plain entry gives up its
    // notes and becomes a floating rest.
    EXPECT_EQ(launch.numNotes, 1);
    EXPECT_EQ(launch.notes[0].GetNoteID(), kSlotWithoutId);
    TENTRY plain = Chord({0});
    plain.MakeRest();
    EXPECT_EQ(plain.numNotes, 0);
    EXPECT_TRUE(plain.ef & EntryFlag::FloatingRest);
}

} // namespace

namespace {

class RespellTest : public ScoreTest {
protected:
    // A quarter of two notes stored as the one entry of a measure, loaded with its note ids.
    TENTRY StoredChord() {
        ScoreBuilder().Measures(1);
        run = StoreEntryRun({Note(QUARTER, {0, 32})});
        ENTRYREC record;
        LoadEntry(run[0], record);
        TENTRY chord(record);
        chord.AssignNoteIds(false);
        return chord;
    }

    // Entry numbers from StoreEntryRun, empty until StoredChord has run; run[0] is the key for
    // looking up the chord's stored details.
    std::vector<int32_t> run;
};

// With true, a toggle changes the stored request together with the mask, the note mark and the
// detail flag; the second toggle takes the request back and clears the flag with it. With false no
// detail is stored. The result 1 is the index of the note with that id, and -1 means that no note
// has it.
TEST_F(RespellTest, TogglingTheStoredRequestKeepsTheMasksAndTheDetailFlag) {
    TENTRY chord = StoredChord();
    int id = chord.notes[1].GetNoteID();
    EXPECT_EQ(chord.ToggleNoteRespell(id, true), 1);
    EXPECT_TRUE(chord.IsNoteRespelled(1, true));
    EXPECT_TRUE(chord.IsNoteRespelled(1, false));
    EXPECT_TRUE(chord.HasNoteMark(1));
    EXPECT_TRUE(chord.ef & EntryFlag::NoteDetails);
    EXPECT_EQ(chord.ToggleNoteRespell(id, true), 1);
    EXPECT_FALSE(chord.IsNoteRespelled(1, false));
    EXPECT_FALSE(EntryHasDetailOfKind(kKindNoteDetails, run[0]));
    EXPECT_EQ(chord.ef & EntryFlag::NoteDetails, 0u);
    // Only the mask.
    EXPECT_EQ(chord.ToggleNoteRespell(id, false), 1);
    EXPECT_TRUE(chord.IsNoteRespelled(1, false));
    EXPECT_FALSE(EntryHasDetailOfKind(kKindNoteDetails, run[0]));
    EXPECT_EQ(chord.ToggleNoteRespell(99, true), -1);
}

TEST_F(RespellTest, ClearingTakesTheRequestBackInEveryPart) {
    TENTRY chord = StoredChord();
    for (uint16_t part : {uint16_t(1), uint16_t(0)}) {
        SetCurrentPart(part, false);
        for (int i = 0; i < 2; ++i)
            chord.ToggleNoteRespell(chord.notes[i].GetNoteID(), true);
    }
    // Clearing starts from part 1 but has to reach part 0 as well, and must leave part 1 current
    // when it is done.
    SetCurrentPart(1, false);
    ASSERT_TRUE(chord.IsNoteRespelled(0, true));
    chord.ClearRespellAllNotes();
    EXPECT_EQ(GetCurrentPartId(), 1);
    EXPECT_FALSE(chord.IsNote());
    // Clearing leaves the entry without its Note flag, so the flag is set again to run the checks
    // below on a note entry.
    chord.ef |= EntryFlag::Note;
    for (uint16_t part : {uint16_t(0), uint16_t(1)}) {
        SetCurrentPart(part, false);
        EXPECT_FALSE(chord.IsNoteRespelled(0, true)) << part;
        EXPECT_FALSE(chord.IsNoteRespelled(1, true)) << part;
    }
    SetCurrentPart(0, false);
}

TEST_F(EntryNotesTest, NotesAreSortedByPitchOnlyWhenOutOfOrder) {
    const struct {
        std::vector<int16_t> tones;
        bool changed;
    } cases[] = {{{0, 32, 64}, false}, {{64, 0, 32}, true}, {{16, 16, 0}, true}, {{}, false}};
    // The third case holds two equal tones: they count as ordered between themselves, and the
    // change comes from the 0 moving to the front.
    for (const auto& c : cases) {
        TENTRY chord = Chord({});
        for (size_t i = 0; i < c.tones.size(); ++i)
            chord.notes[i].tcd = c.tones[i];
        const int n = static_cast<int>(c.tones.size());
        EXPECT_EQ(SortNotesByPitch(chord.notes, n), c.changed) << n;
        for (int i = 1; i < n; ++i)
            EXPECT_LE(CompareNotePitch(chord.notes[i - 1], chord.notes[i]), 0);
    }
    EXPECT_FALSE(SortNotesByPitch(nullptr, 3));
}

TEST_F(EntryNotesTest, ANoteTakesTheIdOfItsStoredNote) {
    ScoreBuilder().Measures(1);
    std::vector<int32_t> run = StoreEntryRun({Note(QUARTER, {5, 7, 9})});
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(run[0], record));
    for (int i = 0; i < 3; ++i) {
        NoteRec plain;
        std::memcpy(static_cast<void*>(&plain), &record.notes[i], sizeof plain);
        plain.SetNoteID(kNoNoteId);
        std::memcpy(&record.notes[i], &plain, sizeof plain);
    }
    ASSERT_TRUE(SaveEntry(record));
    NoteRec wanted;
    std::memcpy(static_cast<void*>(&wanted), &record.notes[1], sizeof wanted);
    // Differs from the stored note in its tone alone, which is enough for no match, so it gets no
    // id.
    NoteRec other = wanted;
    other.tcd = 3;
    EXPECT_FALSE(AssignNoteIdToStoredNote(run[0], other));
    EXPECT_EQ(other.GetNoteID(), kNoNoteId);
    ASSERT_TRUE(AssignNoteIdToStoredNote(run[0], wanted));
    EXPECT_EQ(wanted.GetNoteID(), 2);
    // The stored entry keeps the ids it was given.
    ASSERT_TRUE(LoadEntry(run[0], record));
    // Asking for the middle note numbers its neighbours too, giving 1, 2, 3 in the store.
    for (int i = 0; i < 3; ++i) {
        NoteRec stored;
        std::memcpy(static_cast<void*>(&stored), &record.notes[i], sizeof stored);
        EXPECT_EQ(stored.GetNoteID(), i + 1);
    }
    EXPECT_FALSE(AssignNoteIdToStoredNote(0, wanted));
}

} // namespace
