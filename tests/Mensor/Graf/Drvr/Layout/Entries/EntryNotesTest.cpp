// Turning rests into notes on a staff, and finding the notes of stored entries by id, tone code, step and key.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryNoteFinders.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class EntryNotesTest : public ScoreTest {};

// The key word for one sharp. It shifts the point displacements are counted from: B4 is 6 steps
// above C4 but only 2 above G4, so the G major case expects 2.
constexpr uint16_t kGMajorKey = 1;

TEST_F(EntryNotesTest, ARestBecomesOneNoteOnTheMiddleLineOfTheStaffsClef) {
    struct Case {
        const char* what;
        uint8_t clef;
        uint16_t key;
        int displacement;
        // The staff's fixed clef, its transposition word and whether the document shows transposition.
        uint8_t fixedClef = 0;
        uint16_t transposition = 0;
        bool transposedView = false;
    };
    // The fixed clef takes over only when the staff has this bit and the document shows
    // transposition. The last three cases switch each condition off in turn, and without either
    // one the treble clef still decides.
    constexpr uint16_t kShown = StaffTransposition::DisplayBit;
    const Case cases[] = {{"treble: B4", 0, 0, 6},
                          {"alto: C4", 1, 0, 0},
                          {"bass: D3", 3, 0, -6},
                          {"treble in G major", 0, kGMajorKey, 2},
                          {"fixed bass clef where transposition shows: D3", 0, 0, -6, 3, kShown, true},
                          {"fixed clef, document in concert pitch: B4", 0, 0, 6, 3, kShown, false},
                          {"fixed clef, staff not shown transposed: B4", 0, 0, 6, 3, 0, true}};
    ScoreBuilder().Measures(1).Staff(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StaffSpec spec(1);
        spec.clefs[0] = c.clef;
        // Slot 0 holds the staff's ordinary clef and slot 1 the fixed one, which MakeNote picks
        // between.
        spec.clefs[1] = c.fixedClef;
        spec.transposition = c.transposition;
        // The staff must be stored before MakeNote runs, since that call gets no spec and can only
        // find the clef through the saved staff.
        ASSERT_TRUE(spec.Save(1));
        SetDisplayTransposed(c.transposedView);
        KeySigInfo key(c.key);
        TENTRY rest;
        rest.ef = EntryFlag::Valid | EntryFlag::FloatingRest;
        rest.dura = QUARTER;
        EntryLayout::MakeNote(rest, 1, 1, 0, &key);
        EXPECT_TRUE(rest.IsNote());
        // The floating flag has to go along with the change, as a note takes its height from its
        // tone code.
        EXPECT_FALSE(rest.ef & EntryFlag::FloatingRest);
        ASSERT_EQ(rest.NoteCount(), 1);
        EXPECT_EQ(rest.notes[0].DecodeToneCode(0, nullptr), c.displacement);
        // A note entry stays as it is.
        rest.notes[0].SetToneCode(1, 0, false, nullptr);
        // The note was moved to step 1 beforehand, so a second conversion that ran again would
        // show up as the middle line's displacement.
        EntryLayout::MakeNote(rest, 1, 1, 0, &key);
        EXPECT_EQ(rest.notes[0].DecodeToneCode(0, nullptr), 1);
    }
}

TEST_F(EntryNotesTest, ARestOnATablatureStaffBecomesANoteOnTheMiddleStringAtTheLowFret) {
    ScoreBuilder().Measures(1).Staff(1);
    StaffSpec spec(1);
    spec.flag |= StaffFlag::Tablature;
    spec.botLines = 6;
    // The word packs two bytes, 1 and 2, which together raise the open string by three frets: D3
    // is key 50 and 50 + 3 = 53 is F3.
    spec.capoLowFret = 0x0102;
    ASSERT_TRUE(spec.Save(1));
    TENTRY rest;
    rest.ef = EntryFlag::Valid | EntryFlag::FloatingRest;
    // The chosen string is stored under the entry's number, so the rest needs a real one before it
    // is converted.
    rest.entnum = CreateEntry();
    ASSERT_NE(rest.entnum, 0);
    EntryLayout::MakeNote(rest, 1, 1, 0, nullptr);
    ASSERT_EQ(rest.NoteCount(), 1);
    // String 4 of the default six strings is open D3; three frets up is F3, four steps below middle C.
    int alteration = 9;
    EXPECT_EQ(rest.notes[0].DecodeToneCode(0, &alteration), -4);
    EXPECT_EQ(alteration, 0);
    // This flag tells readers that records exist for the entry's notes; the string written below
    // is one of them.
    EXPECT_TRUE(rest.ef & EntryFlag::NoteDetails);
    int16_t stored[5] = {};
    ASSERT_TRUE(LoadEntryDetailInci(DetailTag::StringAssign, rest.entnum, 0, stored));
    // The record names the note by its id and not by its index, so it stays attached when the
    // notes change places.
    EXPECT_EQ(stored[0], rest.notes[0].GetNoteID());
    EXPECT_EQ(stored[1], 4);
}

// Builds a stored chord whose ids run against the index, 3, 2, 1, so that a search mixing up id
// and index gives itself away: id 1 sits at index 2. Without EntryFlag::Note in the flags the same
// steps make a rest.
ENTRYREC ChordRecord(uint32_t flags) {
    TENTRY chord;
    chord.entnum = 7;
    chord.ef = flags;
    chord.ReserveNotes(3);
    const int steps[] = {0, 2, 4}; // C4 E4 G4
    for (int i = 0; i < 3; ++i) {
        chord.notes[i].SetToneCode(steps[i], 0, false, nullptr);
        chord.notes[i].SetNoteID(3 - i);
    }
    ENTRYREC record;
    chord.ToRecord(record, 0, 0);
    return record;
}

TEST_F(EntryNotesTest, TheNotesOfAStoredChordAreFoundByIdToneCodeStepAndKey) {
    const ENTRYREC chord = ChordRecord(EntryFlag::Valid | EntryFlag::Note);
    const ENTRYREC rest = ChordRecord(EntryFlag::Valid);
    KeySigInfo key(0);
    NotePitchContext context(&key, chord);
    // The low byte counts steps and the next byte the raise, giving 0x0102. From E4, key 64, two
    // steps lead to G4 at 67 and the raise to 68, the key searched for below.
    constexpr int16_t kChromatic = 2 | (1 << 8); // two steps up, raised: E to G sharp
    struct Case {
        const char* what;
        // The lambdas capture nothing and so convert to a plain function pointer, which lets
        // finders with different parameters share one table.
        int (*find)(const ENTRYREC&, const KeySigInfo&, const NotePitchContext&);
        int index;
        // The result for the same chord flagged as a rest: -1 in every case, because a finder has
        // to test the note flag before it looks at the notes.
        int inRest;
    };
    const Case cases[] = {
        {"id 2", [](const ENTRYREC& e, const KeySigInfo&, const NotePitchContext&) { return FindNoteIndexById(e, 2); },
         1, -1},
        {"id 9", [](const ENTRYREC& e, const KeySigInfo&, const NotePitchContext&) { return FindNoteIndexById(e, 9); },
         -1, -1},
        {"tone code of G",
         [](const ENTRYREC& e, const KeySigInfo&, const NotePitchContext& c) {
             return FindNoteByToneCode(e, NoteRec::PackToneCode(4, 0, false, nullptr), c, nullptr);
         },
         2, -1},
        {"step of E",
         [](const ENTRYREC& e, const KeySigInfo& k, const NotePitchContext&) {
             return FindNoteByStep(e, 2, k, 0, false, nullptr);
         },
         1, -1},
        {"step of G: E two steps up",
         [](const ENTRYREC& e, const KeySigInfo& k, const NotePitchContext&) {
             // The interval is applied to each note before comparing. E at step 2 moves to 4 and
             // matches, while G itself moves to 6 and no longer does.
             return FindNoteByStep(e, 4, k, 2, false, nullptr);
         },
         1, -1},
        {"key 64",
         [](const ENTRYREC& e, const KeySigInfo& k, const NotePitchContext&) {
             return FindNoteByMidiKey(e, 64, k, 0, false, nullptr);
         },
         1, -1},
        {"key 63",
         [](const ENTRYREC& e, const KeySigInfo& k, const NotePitchContext&) {
             // The match is exact; E at 64 is not offered as the nearest note to 63.
             return FindNoteByMidiKey(e, 63, k, 0, false, nullptr);
         },
         -1, -1},
        {"key 68 after a chromatic move",
         [](const ENTRYREC& e, const KeySigInfo& k, const NotePitchContext&) {
             return FindNoteByMidiKey(e, 68, k, kChromatic, true, nullptr);
         },
         1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.find(chord, key, context), c.index);
        EXPECT_EQ(c.find(rest, key, context), c.inRest);
    }
    NoteRec found;
    // A caller may pass a note to receive a copy of the match, or null to get only the index.
    ASSERT_EQ(FindNoteByStep(chord, 4, key, 0, false, &found), 2);
    EXPECT_EQ(found.GetNoteID(), 1);
}

TEST_F(EntryNotesTest, AStoredChordIsInPitchOrderWhenItsNotesRiseByStepThenAlteration) {
    ENTRYREC chord = ChordRecord(EntryFlag::Valid | EntryFlag::Note); // C4 E4 G4
    EXPECT_TRUE(NotesSortedByPitch(chord));
    // The record keeps its notes as raw words, so each is copied into a NoteRec, changed there and
    // copied back. Id and flags survive, as only the tone code is set.
    const auto setNote = [&](int i, int step, int alteration) {
        NoteRec note;
        std::memcpy(static_cast<void*>(&note), &chord.notes[i], sizeof note);
        note.SetToneCode(step, alteration, false, nullptr);
        std::memcpy(&chord.notes[i], &note, sizeof note);
    };
    // On the same step the alteration decides: (2, 0) before (2, -1) falls, so the chord is out of
    // order until the two are exchanged below.
    setNote(2, 2, -1); // E flat after E on the same step
    EXPECT_FALSE(NotesSortedByPitch(chord));
    setNote(1, 2, -1);
    setNote(2, 2, 0); // E flat, then E
    EXPECT_TRUE(NotesSortedByPitch(chord));
    setNote(0, 5, 0); // A above both
    EXPECT_FALSE(NotesSortedByPitch(chord));
    // A rest's notes are not looked at; notes after the first absent one are not either.
    EXPECT_TRUE(NotesSortedByPitch(ChordRecord(EntryFlag::Valid)));
    // Zero in this word marks a note as absent and ends the list. The notes are now A, nothing, E:
    // skipping the gap would compare A with E and fail, but stopping at it leaves A alone, which
    // is in order.
    chord.notes[1].words[2] = 0;
    EXPECT_TRUE(NotesSortedByPitch(chord));
}

TEST_F(EntryNotesTest, NotesDifferByPitchOrFlags) {
    NoteRec a;
    a.SetToneCode(2, 0, false, nullptr);
    a.SetNoteID(3);
    NoteRec b = a;
    EXPECT_FALSE(a.Differs(b));
    // Pitch is untouched here, so the id by itself is enough to make two notes differ.
    b.SetNoteID(4);
    EXPECT_TRUE(a.Differs(b));
    // Starting again from a copy removes the changed id, so the next difference can come only from
    // the alteration.
    b = a;
    b.SetToneCode(2, 1, false, nullptr);
    EXPECT_TRUE(a.Differs(b));
}

TEST_F(EntryNotesTest, AnEntryFindsItsCurrentNoteByStep) {
    TENTRY chord(ChordRecord(EntryFlag::Valid | EntryFlag::Note));
    NotePitchContext context;
    EXPECT_EQ(EntryLayout::FindNoteByStep(chord, 4, context), 2);
    EXPECT_EQ(EntryLayout::FindNoteByStep(chord, 3, context), -1);
    // The three notes stay in the entry; only the flag is dropped, and that alone must end the
    // search with -1.
    chord.ef &= ~EntryFlag::Note;
    EXPECT_EQ(EntryLayout::FindNoteByStep(chord, 4, context), -1);
}

// A stored note entry of three notes with ids 1-3.
TENTRY StoredChord() {
    TENTRY chord;
    // CreateEntry gives 0 when it fails. Details are stored under this number, so the tests that
    // use them check it first.
    chord.entnum = CreateEntry();
    chord.ef = EntryFlag::Valid | EntryFlag::Note;
    chord.ReserveNotes(3);
    for (int i = 0; i < 3; ++i) {
        chord.notes[i].SetToneCode(2 * i, 0, false, nullptr);
        // Ids count from 1 and follow the index, unlike those of ChordRecord: the note with id 2
        // is at index 1.
        chord.notes[i].SetNoteID(i + 1);
    }
    return chord;
}

TEST_F(EntryNotesTest, ANoteIsFoundByTheStringItsFirstAssignmentNames) {
    ScoreBuilder().Measures(1).Staff(1);
    TENTRY chord = StoredChord();
    ASSERT_NE(chord.entnum, 0);
    // Note 2 on string 5, note 3 on string 1, then note 3 on string 5 as well: the first record wins.
    const int16_t records[][5] = {{2, 5}, {3, 1}, {3, 5}};
    // Appending keeps all three records in the order given. That order matters, because string 5
    // is named twice and must lead to note 2 at index 1.
    for (const auto& record : records)
        ASSERT_GE(AppendEntryDetailInci(DetailTag::StringAssign, chord.entnum, record), 0);
    const struct {
        int string;
        int index;
    } cases[] = {{5, 1}, {1, 2}, {4, -1}, {0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(EntryLayout::FindNoteByTabString(chord, c.string), c.index) << c.string;
    TENTRY rest = chord;
    // The string records are still stored for this entry number, so the miss below comes from the
    // flag alone.
    rest.ef &= ~EntryFlag::Note;
    EXPECT_EQ(EntryLayout::FindNoteByTabString(rest, 5), -1);
}

TEST_F(EntryNotesTest, ANoteCodeIsKeptOncePerNoteAndItsOtherWordsComeBack) {
    ScoreBuilder().Measures(1).Staff(1);
    const int32_t entry = CreateEntry();
    ASSERT_NE(entry, 0);
    NoteCodeRec missing(entry, 4);
    // A failed load gives -1 but leaves the record ready for use: it carries the id asked for and
    // note type 0, so it can be filled in and saved.
    EXPECT_EQ(missing.LoadForNote(entry, 4), -1);
    EXPECT_EQ(missing.noteId, 4);
    EXPECT_EQ(missing.noteType, 0);

    NoteCodeRec code;
    code.noteType = 38;
    code.words[0] = 7;
    code.words[2] = -3;
    // The result is the incident written, and the record remembers id 2. The plain Save below
    // relies on that to find the same incident again.
    EXPECT_EQ(code.SaveForNote(entry, 2), 0);
    code.noteType = 42;
    EXPECT_EQ(code.Save(entry), 0) << "saving the same note again overwrites its incident";
    EXPECT_EQ(code.SaveForNote(entry, 5), 1) << "another note appends";
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::NoteCode, entry), 2);

    // Loading by id finds the later type 42 along with the words set before the first save; the
    // word never set comes back as 0.
    NoteCodeRec back(entry, 2);
    EXPECT_EQ(back.noteId, 2);
    EXPECT_EQ(back.noteType, 42);
    EXPECT_EQ(back.words[0], 7);
    EXPECT_EQ(back.words[1], 0);
    EXPECT_EQ(back.words[2], -3);
    EXPECT_EQ(back.LoadForNote(entry, 5), 1);
}

TEST_F(EntryNotesTest, ANoteIsFoundByTheNoteTypeOfItsNoteCode) {
    ScoreBuilder().Measures(1).Staff(1);
    TENTRY chord = StoredChord();
    ASSERT_NE(chord.entnum, 0);
    // The stored copies hold the ids the other way round.
    for (int i = 0; i < 3; ++i) {
        // Current ids run 1, 2, 3 and stored ones 3, 2, 1. Type 42 belongs to id 3, so it is at
        // index 2 in one list and 0 in the other, while id 2 is at index 1 in both.
        chord.storedNotes[i] = chord.notes[2 - i];
    }
    NoteCodeRec code;
    code.noteType = 38;
    ASSERT_GE(code.SaveForNote(chord.entnum, 2), 0);
    code.noteType = 42;
    ASSERT_GE(code.SaveForNote(chord.entnum, 3), 0);
    // A code for an id no note carries is never a match.
    code.noteType = 46;
    ASSERT_GE(code.SaveForNote(chord.entnum, 9), 0);
    const struct {
        uint16_t type;
        TENTRY::NoteCopy copy;
        int index;
    } cases[] = {{38, TENTRY::NoteCopy::Current, 1},  {42, TENTRY::NoteCopy::Current, 2},
                 {42, TENTRY::NoteCopy::Stored, 0},   {38, TENTRY::NoteCopy::Stored, 1},
                 {46, TENTRY::NoteCopy::Current, -1}, {0, TENTRY::NoteCopy::Current, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The odd start value proves that the finder writes the index on a miss too, setting it to
        // -1.
        int index = 99;
        const NoteRec* found = EntryLayout::FindNoteByNoteCode(chord, c.type, c.copy, &index);
        EXPECT_EQ(index, c.index);
        // The result points into the list that was searched and is no copy, so it lives only as
        // long as the entry does.
        const NoteRec* list = c.copy == TENTRY::NoteCopy::Stored ? chord.storedNotes : chord.notes;
        EXPECT_EQ(found, c.index < 0 ? nullptr : &list[c.index]);
    }
    TENTRY rest = chord;
    rest.ef &= ~EntryFlag::Note;
    EXPECT_EQ(EntryLayout::FindNoteByNoteCode(rest, 38), nullptr);
    TENTRY unsaved = chord;
    // Note codes are stored by entry number, so without one there is nothing to look up.
    unsaved.entnum = 0;
    EXPECT_EQ(EntryLayout::FindNoteByNoteCode(unsaved, 38), nullptr);
}

TEST_F(EntryNotesTest, TheNoteDetailCacheHoldsEachNotesCodeStringAndAlteration) {
    ScoreBuilder().Measures(1).Staff(1);
    TENTRY chord = StoredChord();
    ASSERT_NE(chord.entnum, 0);
    NoteCodeRec code;
    // Each of the three notes gets a different kind of detail: id 2 a note code, id 3 a string and
    // id 1 a size of 80 percent. A value landing in the wrong cache slot is thus visible.
    code.noteType = 38;
    ASSERT_GE(code.SaveForNote(chord.entnum, 2), 0);
    const int16_t string[5] = {3, 5};
    ASSERT_GE(SaveEntryDetailByValue(DetailTag::StringAssign, chord.entnum, 3, string), 0);
    NOTEALTER smaller(1);
    smaller.resizePercent = 80;
    ASSERT_GE(SaveNoteAlter(smaller, chord.entnum, false), 0);

    // The stored records are the same in both passes. Without the flag the cache is still made,
    // but the records are not read and each slot keeps its defaults.
    for (bool withDetails : {true, false}) {
        SCOPED_TRACE(withDetails);
        TENTRY source = chord;
        if (withDetails)
            source.ef |= EntryFlag::NoteDetails;
        TENTRY target;
        EntryLayout::FillNoteDetailCache(target, chord.entnum, source);
        const NoteDetailCache* cache = target.noteDetails.Get();
        ASSERT_NE(cache, nullptr);
        // The defaults are no code, 0x8000 where no string is assigned, and 100 percent. A
        // separate marker for the code is needed because noteCode is 0 when there is none.
        const struct {
            uint8_t hasCode;
            int16_t code, second, percent;
        } expected[] = {{0, 0, static_cast<int16_t>(0x8000), static_cast<int16_t>(withDetails ? 80 : 100)},
                        {withDetails, static_cast<int16_t>(withDetails ? 38 : 0), static_cast<int16_t>(0x8000), 100},
                        {0, 0, static_cast<int16_t>(withDetails ? 5 : 0x8000), 100}};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(cache[i].hasNoteCode, expected[i].hasCode);
            EXPECT_EQ(cache[i].noteCode, expected[i].code);
            EXPECT_EQ(cache[i].second, expected[i].second);
            EXPECT_EQ(cache[i].alteration.percent, expected[i].percent);
        }
        // Without an entry number the source's cache is copied.
        TENTRY copy;
        // With number 0 no record can be read, so the values must come from the cache filled just
        // above in target.
        EntryLayout::FillNoteDetailCache(copy, 0, target);
        ASSERT_NE(copy.noteDetails.Get(), nullptr);
        EXPECT_EQ(copy.noteDetails.Count(), target.noteDetails.Count());
        EXPECT_EQ(copy.noteDetails.Get()[2].second, cache[2].second);
        EXPECT_EQ(copy.noteDetails.Get()[0].alteration.percent, cache[0].alteration.percent);
    }
    // Neither a number nor a cache: nothing is made.
    TENTRY empty;
    EntryLayout::FillNoteDetailCache(empty, 0, TENTRY());
    EXPECT_EQ(empty.noteDetails.Get(), nullptr);
}

// The key is the open string plus fret, capo and offset, and it is then turned into a step and
// alteration. Sixth string, third fret: 40 + 3 = 43, which is G2, 10 steps below middle C.
TEST_F(EntryNotesTest, ANoteTakesThePitchOfItsStringAndFret) {
    ScoreBuilder().Measures(1).Staff(1);
    struct Case {
        const char* what;
        int16_t string;
        int16_t fret;
        int16_t value;
        int capo;
        int offset;
        // When asked for, the position's value adds ten frets for each unit: 64 + 0 + 10 = 74 is
        // D5. Otherwise the value is ignored and the open E4 remains.
        bool addValueTens;
        bool changed;
        int displacement; // from middle C in C major, when changed
    };
    const Case cases[] = {
        {"open first string: E4", 1, 0, 0, 0, 0, false, true, 2},
        {"sixth string, third fret: G2", 6, 3, 0, 0, 0, false, true, -10},
        {"capo two, first fret: G4", 1, 1, 0, 2, 0, false, true, 4},
        {"second string one fret up by the offset: C4", 2, 0, 0, 0, 1, false, true, 0},
        {"ten frets for the position's value: D5", 1, 0, 1, 0, 0, true, true, 8},
        {"the value counts only when asked: E4", 1, 0, 1, 0, 0, false, true, 2},
        {"above key 127", 1, 64, 0, 0, 0, false, false, 0},
        {"a string the instrument lacks", 7, 0, 0, 0, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TENTRY chord = StoredChord();
        const int16_t before = chord.notes[1].tcd;
        // Positions run parallel to the notes, one slot for each, so room for all three is made
        // although only slot 1 is filled.
        TablaturePosition* positions = chord.tablaturePositions.Ensure(3);
        ASSERT_NE(positions, nullptr);
        positions[1] = {c.string, c.fret, c.value, 0};
        TablatureContext context;
        context.capo = c.capo;
        context.offset = c.offset;
        EXPECT_EQ(EntryLayout::SetNoteFromTab(chord, 1, context, c.addValueTens), c.changed);
        EXPECT_EQ(chord.notes[1].GetNoteID(), 2);
        if (!c.changed) {
            // A refused position must leave no trace: the tone code, the detail flag and the
            // string records are all as before. Fret 64 on the first string is refused since 64 +
            // 64 = 128 passes the highest key, 127.
            EXPECT_EQ(chord.notes[1].tcd, before);
            EXPECT_FALSE(chord.ef & EntryFlag::NoteDetails);
            EXPECT_EQ(EntryLayout::FindNoteByTabString(chord, c.string), -1);
            continue;
        }
        int alteration = 9;
        EXPECT_EQ(chord.notes[1].DecodeToneCode(0, &alteration), c.displacement);
        EXPECT_EQ(alteration, 0);
        EXPECT_TRUE(chord.ef & EntryFlag::NoteDetails);
        // Success also stores the string for the note, under the id that the new pitch left
        // unchanged.
        EXPECT_EQ(EntryLayout::FindNoteByTabString(chord, c.string), 1);
    }
    // Without a position, or for a slot past the notes, nothing is re-pitched.
    TENTRY plain = StoredChord();
    EXPECT_FALSE(EntryLayout::SetNoteFromTab(plain, 0, TablatureContext()));
    plain.tablaturePositions.Ensure(3);
    // The slots now exist for indices 0 to 2, so index 3 is past both the notes and the positions.
    EXPECT_FALSE(EntryLayout::SetNoteFromTab(plain, 3, TablatureContext()));
}

TEST_F(EntryNotesTest, TheNotesOfARangeAreTransposedDiatonicallyOrChromatically) {
    struct Case {
        const char* what;
        int16_t interval;
        // The result does not say whether notes moved: the diatonic cases move them and still give
        // false. It is true for the chromatic moves and false when the interval is nothing.
        bool chromatic, down, result;
        // For 0x0101, one step and one raise, C goes up to D sharp, three semitones higher.
        // Downwards the step leads to B, one semitone lower, and two flats make up the rest.
        int displacement, alteration; // of the moved note, from C with no alteration
    };
    const Case cases[] = {
        {"up a third", 2, false, false, false, 2, 0},
        {"down a third", 2, false, true, false, -2, 0},
        {"up a step and a half: one step, one sharp", 0x0101, true, false, true, 1, 1},
        // Down an augmented second: three semitones below C, on B.
        {"down the same", 0x0101, true, true, true, -1, -2},
        {"up a major second: two semitones", 0x0001, true, false, true, 1, 0},
        {"nothing", 0, true, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGRAF graph = MakeGraph({Note(QUARTER), Note(QUARTER, {0, 0}), Rest(QUARTER), Note(QUARTER)});
        // All notes are set to C first, so the expected steps are the interval itself whatever
        // pitch the builder gave them. Index 2 is the rest and is left out.
        for (int i : {0, 1, 3})
            for (int n = 0; n < graph.GetEntry(i)->NoteCount(); ++n)
                graph.GetEntry(i)->notes[n].SetToneCode(0, 0, false, nullptr);
        // The range starts at the second quarter, the chord of two notes, and reaches to where the
        // rest starts. The first note lies before it and the last, at 3 * QUARTER, after it.
        EXPECT_EQ(GrafLayout::TransposeRange(graph, QUARTER, 2 * QUARTER, c.interval, c.chromatic, c.down), c.result);
        for (int n = 0; n < 2; ++n) {
            int alteration = 9;
            EXPECT_EQ(graph.GetEntry(1)->notes[n].DecodeToneCode(0, &alteration), c.displacement);
            EXPECT_EQ(alteration, c.alteration);
        }
        // Entries outside the range keep their notes.
        for (int i : {0, 3})
            EXPECT_EQ(graph.GetEntry(i)->notes[0].DecodeToneCode(0, nullptr), 0);
    }
    TGRAF all = MakeGraph({Note(QUARTER), Note(QUARTER)});
    for (int i : {0, 1})
        all.GetEntry(i)->notes[0].SetToneCode(0, 0, false, nullptr);
    // Without a range both entries move, C up three steps to F. The result is false again, since
    // the move is diatonic.
    EXPECT_FALSE(GrafLayout::TransposeAll(all, 3, false, false));
    for (int i : {0, 1})
        EXPECT_EQ(all.GetEntry(i)->notes[0].DecodeToneCode(0, nullptr), 3);
}

} // namespace
