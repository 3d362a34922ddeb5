// Pitches as notes keep them: tone codes read in a key, key numbers and back, the key in effect for a staff and
// measure, and which notes of a measure show an accidental.

#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/AccidentalFlags.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/KeySigDraw.h"
#include "Mensor/Util/ScvString.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Packs the key format into the high byte and the signed count into the low one: positive counts
// are sharps, negative ones flats. Two flats in format 0 give 0x00FE, three sharps in format 1
// give 0x0103.
uint16_t KeyOf(int format, int count) {
    return static_cast<uint16_t>((format << 8) | (count & 0xFF));
}

// The displacement counts scale steps from the tonic, the alteration is relative to the key. In C
// major (0, 1) is C sharp.
int16_t PitchTone(int displacement, int alteration) {
    return NoteRec::PackToneCode(displacement, alteration, false, nullptr);
}

// Builds a note in memory only, always marked as present; it has no entry and no stored details.
NoteRec NoteOf(int displacement, int alteration, uint32_t flags = 0) {
    NoteRec n;
    n.SetToneCode(displacement, alteration, false, nullptr);
    n.flags = NoteFlag::Present | flags;
    return n;
}

class PitchTest : public ScoreTest {};

} // namespace

TEST_F(PitchTest, ToneCodesPackTheDisplacementAboveTheAlteration) {
    // The displacement sits above the low four bits, bit 3 is the sign of the alteration and the
    // low three bits its size. So (2, -2) is 0x20 + 8 + 2 = 0x2A, and (-1, -1) is 0xFFF0 + 8 + 1 =
    // 0xFFF9. An alteration of 9 keeps 9 & 7 = 1.
    struct Case {
        int displacement, alteration;
        uint16_t code;
    } cases[] = {
        {-1, -1, 0xFFF9}, {3, 2, 0x0032},  {0, 0, 0x0000}, {7, 0, 0x0070},
        {-7, 1, 0xFF91},  {2, -2, 0x002A}, {1, 9, 0x0011}, // beyond seven only the low three bits of the size stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.displacement) + " " + std::to_string(c.alteration));
        NoteRec note;
        EXPECT_EQ(static_cast<uint16_t>(note.SetToneCode(c.displacement, c.alteration, false, nullptr)), c.code);
        EXPECT_EQ(note.GetToneCode(), static_cast<int16_t>(c.code));
        // The start value 99 lies outside what can be decoded, so a result left unwritten would be
        // noticed.
        int a = 99;
        int d = note.DecodeToneCode(0, &a);
        EXPECT_EQ(d, c.displacement);
        // A size beyond seven is cut when packed and cannot come back, but the displacement must
        // survive it.
        if (c.alteration >= -7 && c.alteration <= 7) {
            EXPECT_EQ(a, c.alteration);
        }
    }
}

TEST_F(PitchTest, KeyNumbersOfStepsAndStepsOfKeyNumbers) {
    // Displacement 0 is the tonic, and 60 is middle C. One sharp puts the tonic G on 67 and the
    // step below it on 66, F sharp; the note's own flat takes that to 65. With seven sharps the
    // tonic is 61, and six steps up is B sharp, 72. Format 1 is minor, so no accidentals give A,
    // 69.
    struct Case {
        uint16_t key;
        int displacement, alteration, keyNumber;
    } toKey[] = {
        {0, 0, 0, 60},
        {0, 7, 0, 72},
        {0, -1, 0, 59},
        {KeyOf(0, 1), 0, 0, 67},
        {KeyOf(0, 1), -1, 0, 66},
        {KeyOf(0, 1), -1, -1, 65},
        {KeyOf(0, 7), 6, 0, 72},
        {KeyOf(0, -7), -1, 0, 58},
        {KeyOf(0, -7), 0, 0, 59},
        {KeyOf(1, 0), 0, 0, 69},
        {KeyOf(0, -1), 3, 0, 70},
        {0, 0, 1, 61},
    };
    for (const Case& c : toKey) {
        SCOPED_TRACE("key " + std::to_string(c.key) + " d " + std::to_string(c.displacement));
        KeySigInfo key(c.key);
        EXPECT_EQ(key.KeyNumberOf(c.displacement, c.alteration), c.keyNumber);
    }
    // A number between two scale steps has two readings, and the table fixes the one returned. In
    // C 61 is the tonic raised; in G 65 is F sharp lowered, not E raised; in F 71 is B flat
    // raised. With seven flats 71 is the tonic an octave up, as C flat is 59.
    struct Back {
        uint16_t key;
        int keyNumber, displacement, alteration;
    } fromKey[] = {
        {0, 60, 0, 0},
        {0, 61, 0, 1},
        {0, 72, 7, 0},
        {0, 59, -1, 0},
        {KeyOf(0, 1), 66, -1, 0},
        {KeyOf(0, 1), 65, -1, -1},
        {KeyOf(0, 7), 72, 6, 0},
        {KeyOf(0, -7), 71, 7, 0},
        {KeyOf(0, -7), 59, 0, 0},
        {KeyOf(0, -1), 71, 3, 1},
        {KeyOf(0, -1), 70, 3, 0},
    };
    for (const Back& c : fromKey) {
        SCOPED_TRACE("key " + std::to_string(c.key) + " number " + std::to_string(c.keyNumber));
        KeySigInfo key(c.key);
        int a = 99;
        EXPECT_EQ(key.StepOfKeyNumber(c.keyNumber, &a), c.displacement);
        EXPECT_EQ(a, c.alteration);
    }
}

TEST_F(PitchTest, TheSignaturesAlterationsAndANotesTotalAlteration) {
    // The steps asked for below count letters from C whatever the tonic is, while the
    // displacements of notes count from the tonic. In D major F is step 3 but displacement 2.
    KeySigInfo d(KeyOf(0, 2)), bFlat(KeyOf(0, -2));
    EXPECT_EQ(d.GetKeyAlterationOnStep(3), 1); // F sharp
    EXPECT_EQ(d.GetKeyAlterationOnStep(0), 1); // C sharp
    EXPECT_EQ(d.GetKeyAlterationOnStep(4), 0); // G
    EXPECT_EQ(bFlat.GetKeyAlterationOnStep(6), -1);
    NotePitchContext plain;
    // The context holds a pointer to the key, so the key has to outlive it.
    plain.key = &d;
    // In D major (tonic D) displacement 2 is F: the key's sharp plus the note's own flat leave it natural.
    EXPECT_EQ(d.GetNoteTotalAlteration(NoteOf(2, -1), plain), 0);
    EXPECT_EQ(d.GetNoteTotalAlteration(NoteOf(2, 0), plain), 1);
    EXPECT_EQ(d.GetNoteTotalAlteration(NoteOf(1, 0), plain), 0);
    // The tonic D lies two divisions above C.
    EXPECT_EQ(d.GetDivisionOfDisplacement(0), 2);
}

TEST_F(PitchTest, KeyWordsFoldAndTranspose) {
    // A count beyond seven is exchanged for its equivalent, twelve away: 8 - 12 = -4, whose low
    // byte is 252, and -9 + 12 = 3. Seven itself stays.
    EXPECT_EQ(NormalizeKeyWord(8), 252);
    EXPECT_EQ(NormalizeKeyWord(7), 7);
    EXPECT_EQ(NormalizeKeyWord(KeyOf(0, -9)), KeyOf(0, 3));
    EXPECT_EQ(NormalizeKeyWord(0x4001), 0x4001);
    // Five sharps and three more make eight, which the last argument folds to four flats or leaves
    // alone.
    EXPECT_EQ(TransposeKeyWord(0, 5, 3, true), 252);
    EXPECT_EQ(TransposeKeyWord(0, 5, 3, false), 8);
    EXPECT_EQ(TransposeKeyWord(0, 3, 3, true), 6) << "six sharps against six flats: the sharps stay";
    // The added count is a field of six bits with a sign: 62 - 64 = -2.
    EXPECT_EQ(TransposeKeyWord(0, 0, 62, false), KeyOf(0, -2)) << "a field of 32 and more counts down";
    EXPECT_EQ(TransposeKeyWord(0x4005, 3, true), 0x4005) << "a key without a count is never transposed";
    int count = 0;
    EXPECT_EQ(SplitKeyWord(KeyOf(1, -3), &count), 1);
    EXPECT_EQ(count, -3);
    // For a key without a count the checked form returns the whole word as the format and sets the
    // count to 0.
    EXPECT_EQ(SplitKeyWordChecked(0x4002, &count), 0x4002);
    EXPECT_EQ(count, 0);
}

TEST_F(PitchTest, TheKeyInEffectForAStaffAndMeasure) {
    ScoreBuilder().Measures(2).Staff(1);
    MSPEC spec(2);
    spec.key = KeyOf(0, 4); // E major
    ASSERT_TRUE(spec.Save());
    // The staff's own key is stored for measure 2 from the start, so the cases differ only in
    // whether it is used: that takes both the staff's independence flag and the mark that the
    // floats hold a key.
    FLOATS floats;
    floats.key = KeyOf(0, -3);
    ASSERT_TRUE(floats.Save(1, 2));
    // In 0x0042 the low six bits add 2 sharps and the bits above them give 1 step up. Four sharps
    // become six, and only while the display is transposed. A staff that ignores keys gives 0 even
    // then.
    struct Case {
        const char* what;
        uint16_t flag, instflag, transposition;
        bool displayTransposed, floatsHoldKey;
        uint16_t key;
        int interval;
    } cases[] = {
        {"the measure's key", 0, 0, 0, false, false, KeyOf(0, 4), 0},
        {"a staff that ignores keys", KeyStaffFlag::IgnoresKeys, 0, 0x0042, true, false, 0, 0},
        {"a staff that shows no key", 0, KeyStaffFlag::ShowsNoKey, 0, false, false, 0, 0},
        {"an own key not marked as held", 0, IndependentFlag::Key, 0, false, false, KeyOf(0, 4), 0},
        {"the staff's own key", 0, IndependentFlag::Key, 0, false, true, KeyOf(0, -3), 0},
        {"a transposing staff in concert pitch", 0, 0, 0x0042, false, false, KeyOf(0, 4), 0},
        // Two sharps more and one step up: E major shows as F sharp major, displacements unchanged.
        {"a transposing staff transposed", 0, 0, 0x0042, true, false, KeyOf(0, 6), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StaffSpec staff(1);
        staff.flag = c.flag;
        staff.instflag = c.instflag;
        staff.transposition = c.transposition;
        ASSERT_TRUE(staff.Save(1));
        floats.flag = c.floatsHoldKey ? FloatsFlag::OwnKey : 0;
        ASSERT_TRUE(floats.Save(1, 2));
        SetDisplayTransposed(c.displayTransposed);
        // Both start at 99, so the zeros expected below must have been written by the call.
        int interval = 99, chromatic = 99;
        EXPECT_EQ(GetKeyInEffect(1, 2, true, &interval, nullptr, nullptr, &chromatic), c.key);
        EXPECT_EQ(interval, c.interval);
        EXPECT_EQ(chromatic, 0);
        // Loading a KeySigInfo has to find the same key as the direct lookup.
        KeySigInfo key;
        EXPECT_EQ(key.LoadForMeasure(1, 2, true), c.key);
        EXPECT_EQ(key.GetKeyWord(), c.key);
    }
    // The display setting is shared, so it is switched off again for what runs next.
    SetDisplayTransposed(false);
}

TEST_F(PitchTest, AChromaticTranspositionKeepsTheKeyAndGivesItsInterval) {
    ScoreBuilder().Measures(1).Staff(1);
    StaffSpec staff(1);
    // The four bits 0xF stand for -1 step and the byte 0xFE for -2 divisions.
    staff.transposition = TranspositionWord::Chromatic | (0x0F << 8) | 0xFE; // a step down, two divisions down
    ASSERT_TRUE(staff.Save(1));
    SetDisplayTransposed(true);
    int interval = 0, chromatic = 0;
    // The key stays C major, since a chromatic transposition moves the notes and not the
    // signature. The interval packs both parts: the step above the low byte, and the divisions in
    // it as the unsigned 0xFE.
    EXPECT_EQ(GetKeyInEffect(1, 1, true, &interval, nullptr, nullptr, &chromatic), 0);
    EXPECT_EQ(chromatic, 1);
    EXPECT_EQ(interval, -1 * 256 + 0xFE);
    SetDisplayTransposed(false);
}

TEST_F(PitchTest, ANoteAskingForRespellingIsRespelledOnlyOutsideAPlainContext) {
    ScoreBuilder b;
    b.Measures(1).Staff(1).Layer(1, 1, 0, {Note(QUARTER, {PitchTone(0, 1)}, EntryFlag::NoteDetails)});
    TGRAF graph = LoadedLayer(1, 1, 0);
    const TENTRY& entry = *graph.GetEntry(0);
    // The alteration record is found by the entry number and the id of the note, so both must come
    // from the stored entry and not from the spec it was built from.
    NOTEALTER alter(static_cast<int16_t>(entry.notes[0].GetNoteID()));
    alter.flag = kNoteAlterRespell;
    SaveNoteAlter(alter, entry.entnum, false);
    const KeySigInfo& c = GetCMajorKeySigInfo();
    int a = 0;
    // The two contexts differ in their flags: the plain one reads the tone code as stored, the
    // other one looks at the respelling record. Step and alteration change together, as C sharp
    // and D flat are the same key number.
    EXPECT_EQ(GetToneCodeStep(entry.notes[0], NotePitchContext(&c, true, entry.entnum), &a), 0);
    EXPECT_EQ(a, 1) << "read as stored: C sharp";
    EXPECT_EQ(GetToneCodeStep(entry.notes[0], NotePitchContext(&c, false, true, entry.entnum), &a), 1);
    EXPECT_EQ(a, -1) << "respelled: D flat";
    EXPECT_EQ(GetEffectiveToneCode(entry.notes[0], NotePitchContext(&c, false, true, entry.entnum)), PitchTone(1, -1));
    // Each pair sounds alike before and after. E becomes F flat and F becomes E sharp, across the
    // half step between them; D flat becomes C sharp and G sharp becomes A flat. B becomes the C
    // flat of the next octave, so its displacement goes from 6 to 7.
    struct Case {
        int d, a, respelledD, respelledA;
    } cases[] = {{2, 0, 3, -1}, {3, 0, 2, 1}, {1, -1, 0, 1}, {4, 1, 5, -1}, {6, 0, 7, -1}};
    for (const Case& k : cases) {
        int alteration = 0;
        int d = RespellNoteEnharmonically(NoteOf(k.d, k.a), c).DecodeToneCode(0, &alteration);
        EXPECT_EQ(d, k.respelledD) << k.d << " " << k.a;
        EXPECT_EQ(alteration, k.respelledA) << k.d << " " << k.a;
    }
}

namespace {

// One entry per note, in G major unless said otherwise; which notes show an accidental after the update.
std::string ShownAfterUpdate(const std::vector<NoteRec>& notes, uint16_t keyWord, bool keepShown = false) {
    // The specs take only the tone codes; the flags of the notes are added to the finished graph,
    // where the update reads them.
    std::vector<EntrySpec> specs;
    for (size_t i = 0; i < notes.size(); ++i)
        specs.push_back(Note(QUARTER, {notes[i].tcd}));
    TGRAF graph = MakeGraph(specs);
    for (size_t i = 0; i < notes.size(); ++i)
        graph.GetEntry(static_cast<int>(i))->notes[0].flags |= notes[i].flags;
    KeySigInfo key(keyWord);
    // The key is handed in, so staff and measure can be 0 and no score has to be stored.
    GrafLayout::UpdateAccidentalFlags(graph, 0, 0, keepShown, &key, true);
    std::string shown;
    for (size_t i = 0; i < notes.size(); ++i)
        shown += (graph.GetEntry(static_cast<int>(i))->notes[0].flags & NoteFlag::AccidentalShown) ? '1' : '0';
    // One character per note in the order given: 1 where an accidental shows, 0 where none does.
    return shown;
}

} // namespace

// Each note is compared with what its step last carried, or with the key if nothing was carried
// yet, and shows an accidental when the two differ.
TEST_F(PitchTest, AccidentalsCarryThroughTheMeasureAndAreCancelled) {
    const uint16_t g = KeyOf(0, 1);
    // Displacements from G: -1 is F (sharp in the key), 0 G, 2 B.
    struct Case {
        const char* what;
        uint16_t key;
        // In the first case F sharp agrees with the key (0), F natural differs (1) and its repeat
        // agrees with what is carried (0); F sharp differs from the carried natural (1) and its
        // repeat agrees again (0).
        std::vector<NoteRec> notes;
        // Displacements 0 and 7 are both G but are followed apart, so each sharp shows once and
        // the return to 0 finds its own still in force. The B flat after a tied one shows its
        // accidental, as does the one after a frozen hidden one; in the frozen case a third is
        // then covered.
        const char* shown;
        // Passed on to the update. With it set, unaltered notes keep the mark they came with;
        // without it the same mark is cleared, unless the note is frozen or asks for a courtesy
        // accidental.
        bool keepShown;
    } cases[] = {
        {"the key's own F sharp shows nothing; F natural shows, repeats carry; the F sharp back cancels",
         g,
         {NoteOf(-1, 0), NoteOf(-1, -1), NoteOf(-1, -1), NoteOf(-1, 0), NoteOf(-1, 0)},
         "01010",
         false},
        {"an altered note in another octave is a step of its own",
         g,
         {NoteOf(0, 1), NoteOf(7, 1), NoteOf(0, 1)},
         "110",
         false},
        {"a courtesy accidental always shows", g, {NoteOf(0, 0, NoteFlag::AccidentalAlways)}, "1", false},
        {"a note tied from the one before shows none, but the step still carries",
         g,
         {NoteOf(2, -1, NoteFlag::TiedPrevious), NoteOf(2, -1)},
         "01",
         false},
        {"a frozen hidden accidental lets the next equal one show",
         g,
         {NoteOf(2, -1, NoteFlag::AccidentalFrozen), NoteOf(2, -1), NoteOf(2, -1)},
         "010",
         false},
        {"a frozen shown accidental stays shown",
         g,
         {NoteOf(0, 0, NoteFlag::AccidentalFrozen | NoteFlag::AccidentalShown)},
         "1",
         false},
        {"with keep-shown a natural note keeps the accidental it showed",
         0,
         {NoteOf(0, 0, NoteFlag::AccidentalShown), NoteOf(1, 0, NoteFlag::AccidentalShown)},
         "11",
         true},
        {"without keep-shown it loses it", 0, {NoteOf(0, 0, NoteFlag::AccidentalShown)}, "0", false},
        {"double sharp, sharp, natural on one step all show",
         0,
         {NoteOf(3, 2), NoteOf(3, 1), NoteOf(3, 0)},
         "111",
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownAfterUpdate(c.notes, c.key, c.keepShown), c.shown) << c.what;
}

TEST_F(PitchTest, TheNextMeasureStartsWithoutTheAccidentalsOfTheLast) {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    b.Layer(1, 1, 0, {Note(HALF, {PitchTone(3, 1)}), Note(HALF, {PitchTone(3, 1)})});
    b.Layer(1, 2, 0, {Note(WHOLE, {PitchTone(3, 1)})});
    for (int16_t m = 1; m <= 2; ++m) {
        TGRAF graph = LoadedLayer(1, m, 0);
        // Here no key is passed; the staff and the measure are given instead. Each call starts
        // with nothing carried, so the first F sharp of measure 2 shows although measure 1 ended
        // with one.
        GrafLayout::UpdateAccidentalFlags(graph, 1, m, false, nullptr, true);
        EXPECT_TRUE(graph.GetEntry(0)->notes[0].flags & NoteFlag::AccidentalShown) << "measure " << m;
        // Only measure 1 has a second entry.
        if (m == 1) {
            EXPECT_FALSE(graph.GetEntry(1)->notes[0].flags & NoteFlag::AccidentalShown);
        }
    }
}

TEST_F(PitchTest, MoreAlteredStepsThanTheTableHoldsAreNotTracked) {
    std::vector<NoteRec> notes;
    // Every note takes a step of its own, so each needs a slot. Once all slots are used, the two
    // notes left over find none and are expected to show no accidental, though they are altered.
    for (int i = 0; i < kAccidentalStepSlots + 2; ++i)
        notes.push_back(NoteOf(i - 70, 1));
    std::string shown = ShownAfterUpdate(notes, 0);
    EXPECT_EQ(shown, std::string(kAccidentalStepSlots, '1') + "00");
}

TEST_F(PitchTest, NotesOnNeighbouringStepsAreMarkedInRuns) {
    // The steps rise from note to note. Neighbours pair up as first and second; in 0, 1, 2 the
    // middle note belongs to both pairs and carries both marks, while the outer ones carry none.
    // Two notes on the same step count as neighbours too. In 0, 2, 3, 5, 6 the gaps split the
    // notes into two separate pairs.
    struct Case {
        std::vector<int> steps;
        std::vector<uint32_t> marks;
    } cases[] = {
        {{0, 1, 2}, {0, NoteFlag::SecondFirst | NoteFlag::SecondSecond, 0}},
        {{0, 1}, {NoteFlag::SecondFirst, NoteFlag::SecondSecond}},
        {{0, 0}, {NoteFlag::SecondFirst, NoteFlag::SecondSecond}},
        {{0, 2, 4}, {0, 0, 0}},
        {{0, 2, 3, 5, 6},
         {0, NoteFlag::SecondFirst, NoteFlag::SecondSecond, NoteFlag::SecondFirst, NoteFlag::SecondSecond}},
    };
    // The notes go in with both marks already set, so the zeros in the table prove that old marks
    // are cleared and not merely left out.
    constexpr uint32_t kMarks = NoteFlag::SecondFirst | NoteFlag::SecondSecond;
    for (const Case& c : cases) {
        std::vector<NoteRec> notes;
        for (int s : c.steps)
            notes.push_back(NoteOf(s, 0, kMarks));
        MarkAdjacentStepNotes(notes.data(), static_cast<int>(notes.size()), NotePitchContext());
        for (size_t i = 0; i < notes.size(); ++i)
            EXPECT_EQ(notes[i].flags & kMarks, c.marks[i]) << "run of " << c.steps.size() << " note " << i;
    }
}

TEST_F(PitchTest, AClefIndexFromARecordOutsideTheTablePlacesKeyAccidentalsAsTheTrebleClef) {
    KeySigInfo d(KeyOf(0, 2));
    // Index 0 is the treble clef. Values just above the table, below zero and far beyond it must
    // all give the positions of index 0.
    for (int16_t damaged : {int16_t{18}, int16_t{-1}, int16_t{300}}) {
        EXPECT_EQ(KeyAccidentalPosition(d, 1, damaged), KeyAccidentalPosition(d, 1, 0)) << damaged;
        EXPECT_EQ(KeyAccidentalPosition(d, 2, damaged), KeyAccidentalPosition(d, 2, 0)) << damaged;
    }
    // Accidentals are numbered from 1. Positions count down from the top line, which is 0, with
    // lines two apart: F sharp is on the top line in treble and at -2 in bass.
    EXPECT_EQ(KeyAccidentalPosition(d, 1, 0), 0) << "F sharp on the top line of the treble staff";
    EXPECT_EQ(KeyAccidentalPosition(d, 1, 3), -2) << "and on the second line from the top of the bass staff";
    EXPECT_EQ(KeyAccidentalPosition(d, 9, 0), 0) << "an accidental past the key's entries";
}

TEST_F(PitchTest, KeysAreNamedByTheirTonicAndMode) {
    // Form 0 spells tonic and mode out. Form 1 is short, with # and b as signs, m for minor and
    // nothing for major.
    struct Case {
        uint16_t key;
        int form;
        const char* name;
    } cases[] = {
        {KeyOf(0, 0), 0, "C Major"},       {KeyOf(1, 3), 0, "F Sharp Minor"},
        {KeyOf(1, 3), 1, "F#m"},           {KeyOf(0, -2), 0, "B Flat Major"},
        {KeyOf(0, -2), 1, "Bb"},           {KeyOf(0, -3), 0, "E Flat Major"},
        {KeyOf(1, 0), 0, "A Minor"},       {KeyOf(0, 6), 1, "F#"},
        {KeyOf(0, -7), 0, "C Flat Major"},
    };
    for (const Case& c : cases) {
        KeySigInfo key(c.key);
        ScvString text;
        EXPECT_TRUE(key.GetKeyName(text, c.form)) << c.name;
        EXPECT_STREQ(text.GetText(), c.name);
    }
}

TEST_F(PitchTest, AStaffsOwnSignaturesFollowItsSpec) {
    ScoreBuilder().Measures(3, 3, QUARTER).Staff(1);
    MSPEC spec(2);
    spec.key = KeyOf(0, 2);
    ASSERT_TRUE(spec.Save());
    // Measure 3 gets a key of its own before the sync, so the test can tell a filled record from
    // one that was already there.
    FLOATS kept;
    kept.key = KeyOf(0, -4);
    kept.flag = FloatsFlag::OwnKey;
    ASSERT_TRUE(kept.Save(1, 3));
    StaffSpec staff(1);
    staff.instflag = IndependentFlag::Key | IndependentFlag::Time;
    ASSERT_TRUE(staff.Save(1));
    // The range may run past the last measure: the score has 3 and the call asks for 10.
    SyncIndependentSignatures(1, 1, 10);
    FLOATS floats;
    ASSERT_TRUE(floats.Load(1, 2));
    EXPECT_EQ(floats.key, KeyOf(0, 2)) << "filled from the measure";
    // The beats come from the score's time signature of three quarters.
    EXPECT_EQ(floats.GetTimeSig().beats, 3);
    EXPECT_TRUE(floats.flag & FloatsFlag::OwnKey);
    EXPECT_TRUE(floats.flag & FloatsFlag::OwnTime);
    ASSERT_TRUE(floats.Load(1, 3));
    EXPECT_EQ(floats.key, KeyOf(0, -4)) << "a key the staff already holds stays";
    // Once the staff is no longer independent, the next sync removes its records, even the key of
    // measure 3 that was kept before.
    staff.instflag = 0;
    ASSERT_TRUE(staff.Save(1));
    SyncIndependentSignatures(1, 1, 3);
    for (int16_t m = 1; m <= 3; ++m)
        EXPECT_FALSE(FLOATS::Exists(1, m)) << m;
}

// Damaged key records: sizes beyond the tables, a tonic far off the scale, steps and amounts of any value.
TEST_F(PitchTest, ADamagedKeyFormatStillEvaluatesWithinItsTables) {
    constexpr uint16_t kFormat = 5;
    // The rows pair counts that are zero, negative or too large with tonics, steps and amounts up
    // to the ends of the 16-bit range.
    struct Case {
        int16_t semiTones, scaleTones, tonic, step, amount;
    } cases[] = {
        {500, -3, 0, 0, 1},   {1, 96, 3, 95, 2},        {96, 1, -32768, 32767, -32768},
        {0, 0, 32767, -1, 7}, {12, 7, 9, 20000, 32767}, {-1, 97, 1, 6, -1},
    };
    for (const Case& c : cases) {
        ScoreBuilder b;
        b.Other(OtherTag::KeyFormat, kFormat, 0, {c.semiTones, c.scaleTones})
            .Other(OtherTag::ToneCenterSharp, kFormat, 0, {c.tonic, c.tonic, c.tonic, c.tonic, c.tonic, c.tonic})
            .Other(OtherTag::AcciOrderSharp, kFormat, 0, {c.step, c.step, c.step, c.step, c.step, c.step})
            .Other(OtherTag::AcciAmountSharp, kFormat, 0, {c.amount, c.amount, c.amount, c.amount, c.amount, c.amount});
        KeySigInfo key(KeyOf(kFormat, 3));
        // At least one division is kept even for a stored count of 0 or -1, so that dividing by it
        // stays possible.
        EXPECT_GE(key.GetChromaticDivisions(), 1);
        EXPECT_LE(key.GetChromaticDivisions(), kMaxChromaticDivisions);
        EXPECT_LE(key.GetAccidentalCount(), key.GetScaleSteps());
        // What the values are is left open. Going to a key number and back has only to finish,
        // with the damaged tonic and amounts in the way.
        int a = 0;
        int d = key.StepOfKeyNumber(key.KeyNumberOf(2, 1), &a);
        (void)d;
        // The loop begins at 0 and ends one past the last accidental to reach both ends of the
        // key's entries, and the clef index leaves its table as well once i * 7 grows.
        for (int i = 0; i <= key.GetAccidentalCount() + 1; ++i)
            KeyAccidentalPosition(key, i, static_cast<int16_t>(i * 7));
        ScvString name;
        key.GetKeyName(name, 0);
        EXPECT_EQ(NormalizeKeyWord(KeyOf(kFormat, 3)) >> 8, kFormat) << "the format stays";
    }
}

// The readers of a key format's records: the record's values where the format has one, else the built-in tables.
TEST_F(PitchTest, KeyFormatReadersGiveTheRecordsOrTheBuiltInTables) {
    constexpr uint16_t kFormat = 5, kSmallFormat = 6;
    // Asked before a format is stored, as afterwards the result is the largest scale among the
    // formats: 11, not the 5 of the smaller one.
    EXPECT_EQ(GetMaxScaleTones(), 7) << "no key format of its own";
    ScoreBuilder b;
    b.Other(OtherTag::KeyFormat, kFormat, 0, {17, 11})
        .Other(OtherTag::KeyFormat, kSmallFormat, 0, {12, 5})
        .Other(OtherTag::ToneCenterFlat, kFormat, 0, {9, 8, 7, 6, 5, 4})
        .Other(OtherTag::AcciOrderFlat, kFormat, 0, {10, 1, 9, 2, 8, 3})
        .Other(OtherTag::AcciAmountFlat, kFormat, 0, {-1, -2, -1, -2, -1, -2});
    EXPECT_EQ(GetMaxScaleTones(), 11);

    struct Case {
        const char* what;
        uint16_t format;
        int count;
        bool stored;
        std::vector<int16_t> values;
    };
    // Entry 0 is the tonic without accidentals and entry n the one with n, hence one more than the
    // count. The returned flag tells a stored record from the built-in table.
    auto tonics = [](uint16_t format, int count) {
        std::vector<int16_t> t(static_cast<size_t>(std::abs(count)) + 1);
        const bool stored = GetKeyToneCenterTable(format, count, std::abs(count), t.data());
        return std::pair{stored, t};
    };
    // Letters count from C. Each sharp raises the tonic by four steps and each flat by three,
    // within seven: 0, 4, 8 - 7 = 1, 5, 2 for sharps, and 0, 3, 6, 9 - 7 = 2 for flats. Stored
    // tonics are chosen by sign, so a format with flat tonics only still falls back for sharps.
    for (const Case& c : {
             Case{"major sharp tonics: C G D A E", 0, 4, false, {0, 4, 1, 5, 2}},
             Case{"major flat tonics: C F Bb Eb", 0, -3, false, {0, 3, 6, 2}},
             Case{"minor sharp tonics: A E B", 1, 2, false, {5, 2, 6}},
             Case{"the format's flat tonics", kFormat, -3, true, {9, 8, 7, 6}},
             Case{"the format has no sharp tonics: the major ones", kFormat, 2, false, {0, 4, 1}},
         }) {
        SCOPED_TRACE(c.what);
        const auto [stored, got] = tonics(c.format, c.count);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(got, c.values);
    }

    // Entries count from 1, so the array has an unused first place.
    auto order = [](uint16_t format, int sign, int steps) {
        std::vector<KeyAcciEntry> e(static_cast<size_t>(steps) + 1);
        const bool stored = LoadAcciOrder(sign, e.data(), format, steps);
        std::vector<int16_t> s;
        for (int i = 1; i <= steps; ++i)
            s.push_back(e[static_cast<size_t>(i)].step);
        return std::pair{stored, s};
    };
    // In these cases the count serves only as the sign that chooses between sharps and flats. The
    // record holds six steps and seven are asked for, so the last one stays 0.
    for (const Case& c : {
             Case{"sharps: F C G D A E B", 0, 1, false, {3, 0, 4, 1, 5, 2, 6}},
             Case{"flats: B E A D G C F", 0, -1, false, {6, 2, 5, 1, 4, 0, 3}},
             Case{"the format's flat order, read as far as it goes", kFormat, -1, true, {10, 1, 9, 2, 8, 3, 0}},
         }) {
        SCOPED_TRACE(c.what);
        const auto [stored, got] = order(c.format, c.count, 7);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(got, c.values);
    }

    auto amounts = [](uint16_t format, int count, bool carriesCount, int steps) {
        std::vector<KeyAcciEntry> e(static_cast<size_t>(steps) + 1);
        const bool stored = LoadAcciAmounts(count, format, carriesCount, steps, e.data());
        std::vector<int16_t> a;
        for (int i = 1; i <= steps; ++i)
            a.push_back(e[static_cast<size_t>(i)].alteration);
        return std::pair{stored, a};
    };
    struct AmountCase {
        const char* what;
        uint16_t format;
        int count;
        bool carriesCount, stored;
        std::vector<int16_t> values;
    };
    // The count is dealt out over the seven steps: nine flats give every step one and the first
    // two a second. In the stored format eight gives the first step a share of 2 and the others 1,
    // so its amounts -1, -2, -1 become -2, -2, -1; the sign comes from the record. Without a count
    // the amounts are not multiplied.
    for (const AmountCase& c : {
             AmountCase{"three sharps", 0, 3, true, false, {1, 1, 1, 0, 0, 0, 0}},
             AmountCase{"nine flats: two doubled", 0, -9, true, false, {-2, -2, -1, -1, -1, -1, -1}},
             AmountCase{"the format's amounts times the share of the count",
                        kFormat,
                        -8,
                        true,
                        true,
                        {-2, -2, -1, -2, -1, -2, 0}},
             AmountCase{"a key without a count takes the amounts as they stand",
                        kFormat,
                        -1,
                        false,
                        true,
                        {-1, -2, -1, -2, -1, -2, 0}},
             AmountCase{"a key without a count or amounts: one each", 0, 0, false, false, {1, 1, 1, 1, 1, 1, 1}},
         }) {
        SCOPED_TRACE(c.what);
        const auto [stored, got] = amounts(c.format, c.count, c.carriesCount, 7);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(got, c.values);
    }

    // Room for 17 divisions is offered, but the C-major map used instead has twelve, so the places
    // after them are still 0.
    int32_t map[17] = {};
    EXPECT_FALSE(LoadKeyMap(kFormat, 17, map)) << "the format has no step map";
    EXPECT_EQ(map[0], KeySigInfo(0).GetStepMap()[0]) << "the C-major map";
    EXPECT_EQ(map[16], 0) << "beyond its twelve divisions nothing";
}
