// Turning rests into notes on a staff, and finding the notes of stored entries by id, tone code, step and key.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/File/DetailAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Graf/Drvr/EntryNoteFinders.h"
#include "Mensor/Graf/Drvr/KeyInEffect.h"
#include "Mensor/Graf/Drvr/KeySigInfo.h"
#include "Mensor/Graf/Drvr/StaffSpec.h"
#include "Mensor/Graf/Drvr/ToneCode.h"

#include <gtest/gtest.h>

namespace {

class EntryNotesTest : public ScoreTest {};

constexpr uint16_t kGMajor = 1;

TEST_F(EntryNotesTest, ARestBecomesOneNoteOnTheMiddleLineOfTheStaffsClef) {
    struct Case {
        const char* what;
        uint8_t clef;
        uint16_t key;
        // Steps are counted from the key's tonic, not from middle C. B4 is 6 in C major, but in G
        // major the same B4 is two steps above G4, 6 - 4 = 2.
        int displacement;
        // The staff's fixed clef, its transposition word and whether the document shows transposition.
        uint8_t fixedClef = 0;
        uint16_t transposition = 0;
        bool transposedView = false;
    };
    constexpr uint16_t kShown = StaffTransposition::DisplayBit;
    // The fixed clef counts only when the staff's display bit and the document's transposed view
    // are both set. The last two rows each drop one of them and fall back to the treble clef's B4.
    const Case cases[] = {{"treble: B4", 0, 0, 6},
                          {"alto: C4", 1, 0, 0},
                          {"bass: D3", 3, 0, -6},
                          {"treble in G major", 0, kGMajor, 2},
                          {"fixed bass clef where transposition shows: D3", 0, 0, -6, 3, kShown, true},
                          {"fixed clef, document in concert pitch: B4", 0, 0, 6, 3, kShown, false},
                          {"fixed clef, staff not shown transposed: B4", 0, 0, 6, 3, 0, true}};
    ScoreBuilder().Measures(1).Staff(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One score serves all rows, so each row writes both clefs, the transposition word and the
        // view again; otherwise a row would inherit them from the one before.
        StaffSpec spec(1);
        spec.clefs[0] = c.clef;
        spec.clefs[1] = c.fixedClef;
        spec.transposition = c.transposition;
        ASSERT_TRUE(spec.Save(1));
        SetDisplayTransposed(c.transposedView);
        KeySigInfo key(c.key);
        TENTRY rest;
        // Without EntryFlag::Note the entry counts as a rest. The floating bit is set so that the
        // conversion can be seen to clear it.
        rest.ef = EntryFlag::Valid | EntryFlag::FloatingRest;
        rest.dura = QUARTER;
        rest.MakeNote(1, 1, 0, &key);
        EXPECT_TRUE(rest.IsNote());
        EXPECT_FALSE(rest.ef & EntryFlag::FloatingRest);
        ASSERT_EQ(rest.NoteCount(), 1);
        EXPECT_EQ(rest.notes[0].DecodeToneCode(0, nullptr), c.displacement);
        // A note entry stays as it is.
        rest.notes[0].SetToneCode(1, 0, false, nullptr);
        // Step 1 is a result no row expects, so a second conversion that wrote the pitch again
        // would show.
        rest.MakeNote(1, 1, 0, &key);
        EXPECT_EQ(rest.notes[0].DecodeToneCode(0, nullptr), 1);
    }
}

TEST_F(EntryNotesTest, ARestOnATablatureStaffBecomesANoteOnTheMiddleStringAtTheLowFret) {
    ScoreBuilder().Measures(1).Staff(1);
    StaffSpec spec(1);
    spec.flag |= StaffFlag::Tablature;
    spec.botLines = 6;
    spec.capoLowFret = 0x0102;
    ASSERT_TRUE(spec.Save(1));
    TENTRY rest;
    rest.ef = EntryFlag::Valid | EntryFlag::FloatingRest;
    // A tablature note also stores its string as a detail record under the entry number, so this
    // rest needs a real one, unlike the rests of the test above.
    rest.entnum = CreateEntry();
    ASSERT_NE(rest.entnum, 0);
    rest.MakeNote(1, 1, 0, nullptr);
    ASSERT_EQ(rest.NoteCount(), 1);
    // String 4 of the default six strings is open D3; three frets up is F3, four steps below middle C.
    int alteration = 9;
    // The alteration starts at 9 so that the check for 0 proves the decoding wrote it.
    EXPECT_EQ(rest.notes[0].DecodeToneCode(0, &alteration), -4);
    EXPECT_EQ(alteration, 0);
    EXPECT_TRUE(rest.ef & EntryFlag::NoteDetails);
    int16_t stored[5] = {};
    ASSERT_TRUE(LoadEntryDetailInci(DetailTag::StringAssign, rest.entnum, 0, stored));
    // The first word of the record is the note id and the second the string, which ties the
    // assignment to the note just made.
    EXPECT_EQ(stored[0], rest.notes[0].GetNoteID());
    EXPECT_EQ(stored[1], 4);
}

// Builds the chord with or without the Note flag, so that the same three notes can be searched
// both as a note entry and as a rest.
ENTRYREC ChordRecord(uint32_t flags) {
    TENTRY chord;
    chord.entnum = 7;
    chord.ef = flags;
    chord.ReserveNotes(3);
    const int steps[] = {0, 2, 4}; // C4 E4 G4
    for (int i = 0; i < 3; ++i) {
        chord.notes[i].SetToneCode(steps[i], 0, false, nullptr);
        // The ids run 3, 2, 1 against the order of the notes, so that a finder returning an id
        // instead of an index is caught at the outer notes.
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
    constexpr int16_t kChromatic = 2 | (1 << 8); // two steps up, raised: E to G sharp
    struct Case {
        const char* what;
        // A plain function pointer lets finders with different arguments share one loop. The
        // lambdas must therefore capture nothing and take all three parameters, even those they
        // ignore.
        int (*find)(const ENTRYREC&, const KeySigInfo&, const NotePitchContext&);
        int index;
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
             // The interval is added to the stored step before comparing: E is 2 + 2 = 4. If it
             // were ignored, G at index 2 would match instead.
             return FindNoteByStep(e, 4, k, 2, false, nullptr);
         },
         1, -1},
        {"key 64",
         [](const ENTRYREC& e, const KeySigInfo& k, const NotePitchContext&) {
             // Middle C is key 60, so the chord holds keys 60, 64 and 67, and 64 is E4.
             return FindNoteByMidiKey(e, 64, k, 0, false, nullptr);
         },
         1, -1},
        {"key 63",
         [](const ENTRYREC& e, const KeySigInfo& k, const NotePitchContext&) {
             // Key 63 lies between C4 and E4; a near miss must not match.
             return FindNoteByMidiKey(e, 63, k, 0, false, nullptr);
         },
         -1, -1},
        {"key 68 after a chromatic move",
         [](const ENTRYREC& e, const KeySigInfo& k, const NotePitchContext&) {
             // None of the stored keys is 68, so a match needs the whole move: E4 goes two steps
             // up to G4, key 67, and the raise makes it 68.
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
    ASSERT_EQ(FindNoteByStep(chord, 4, key, 0, false, &found), 2);
    // Id 1 belongs to the top note, so the note handed back is the one at the returned index 2.
    EXPECT_EQ(found.GetNoteID(), 1);
}

TEST_F(EntryNotesTest, AnEntryFindsItsCurrentNoteByStep) {
    TENTRY chord(ChordRecord(EntryFlag::Valid | EntryFlag::Note));
    NotePitchContext context;
    EXPECT_EQ(chord.FindNoteByStep(4, context), 2);
    EXPECT_EQ(chord.FindNoteByStep(3, context), -1);
    // The three notes stay in the entry; clearing the flag alone must be enough to end the search
    // with -1.
    chord.ef &= ~EntryFlag::Note;
    EXPECT_EQ(chord.FindNoteByStep(4, context), -1);
}

// A stored note entry of three notes with ids 1-3.
TENTRY StoredChord() {
    TENTRY chord;
    // The number comes from the entry store so that string assignments can be filed under it; the
    // notes themselves are set only in this object.
    chord.entnum = CreateEntry();
    chord.ef = EntryFlag::Valid | EntryFlag::Note;
    chord.ReserveNotes(3);
    for (int i = 0; i < 3; ++i) {
        chord.notes[i].SetToneCode(2 * i, 0, false, nullptr);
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
    // The order of appending matters, because two of the records name string 5. Each record has
    // five words, and those not given here are zero.
    for (const auto& record : records)
        ASSERT_GE(AppendEntryDetailInci(DetailTag::StringAssign, chord.entnum, record), 0);
    const struct {
        int string;
        // This is a place in the chord, not a note id: string 5 names note id 2, which stands at
        // index 1.
        int index;
    } cases[] = {{5, 1}, {1, 2}, {4, -1}, {0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(chord.FindNoteByTabString(c.string), c.index) << c.string;
    // The copy keeps the entry number, so its string records can still be reached; the -1 below
    // comes from the cleared flag.
    TENTRY rest = chord;
    rest.ef &= ~EntryFlag::Note;
    EXPECT_EQ(rest.FindNoteByTabString(5), -1);
}

TEST_F(EntryNotesTest, ANoteTakesThePitchOfItsStringAndFret) {
    ScoreBuilder().Measures(1).Staff(1);
    struct Case {
        const char* what;
        int16_t string;
        int16_t fret;
        int16_t value;
        int capo;
        int offset;
        bool addValueTens;
        bool changed;
        int displacement; // from middle C in C major, when changed
    };
    // The key is the open string plus fret, capo and offset, plus ten frets per value when asked.
    // Capo two and fret 1 lift E4 by three semitones to G4, step 4; value 1 lifts it by ten to D5,
    // step 8. Fret 64 on E4, key 64, gives 128, just past the highest key.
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
        // A new entry for each row keeps the string assignments of earlier rows out of the
        // searches below.
        TENTRY chord = StoredChord();
        const int16_t before = chord.notes[1].tcd;
        // Positions run parallel to the notes, so there must be room for three before the middle
        // one can be filled in.
        TablaturePosition* positions = chord.tablaturePositions.Ensure(3);
        ASSERT_NE(positions, nullptr);
        positions[1] = {c.string, c.fret, c.value, 0};
        TablatureContext context;
        context.capo = c.capo;
        context.offset = c.offset;
        EXPECT_EQ(chord.SetNoteFromTab(1, context, c.addValueTens), c.changed);
        EXPECT_EQ(chord.notes[1].GetNoteID(), 2);
        // A refused position must leave no trace: the tone code stays, the detail flag stays clear
        // and no string is assigned.
        if (!c.changed) {
            EXPECT_EQ(chord.notes[1].tcd, before);
            EXPECT_FALSE(chord.ef & EntryFlag::NoteDetails);
            EXPECT_EQ(chord.FindNoteByTabString(c.string), -1);
            continue;
        }
        int alteration = 9;
        EXPECT_EQ(chord.notes[1].DecodeToneCode(0, &alteration), c.displacement);
        EXPECT_EQ(alteration, 0);
        EXPECT_TRUE(chord.ef & EntryFlag::NoteDetails);
        // A change of pitch also records the string, so the note can be found by it afterwards.
        EXPECT_EQ(chord.FindNoteByTabString(c.string), 1);
    }
    // Without a position, or for a slot past the notes, nothing is re-pitched.
    TENTRY plain = StoredChord();
    // Slot 0 is a valid note here, so the refusal comes from the missing positions alone.
    EXPECT_FALSE(plain.SetNoteFromTab(0, TablatureContext()));
    plain.tablaturePositions.Ensure(3);
    // Now there are positions for slots 0 to 2, and slot 3 is the first one past the notes.
    EXPECT_FALSE(plain.SetNoteFromTab(3, TablatureContext()));
}

} // namespace
