// The expressive playback's articulation recognition and its ornaments: marking codes and note facts by font,
// the figures planned for marked notes, their notes laid out in time and the neighbour notes they use.

#include "Scv/PlugIns/VivenzaPlayback/ScoreRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Articulations.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ContinuousEvents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Ornaments.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/SpanList.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/PreferenceSets.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/Techniques.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/VzpSettings.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace vzp;

// Some names match by their beginning (BurinetText Bold, BurinetFontExtra2), while Nimbrel has to
// match in full, or Nimbrel Text would not be generic. Case counts, and an empty or unknown name
// falls back to the generic kind.
TEST(Articulations, FontKindsByName) {
    const struct {
        const char* name;
        int kind;
    } cases[] = {{"Cadenzo", FontKind::kCadenzo},
                 {"Bopface", FontKind::kBopface},
                 {"NimbrelExtra", FontKind::kNimbrelExtra},
                 {"Nimbrel", FontKind::kNimbrel},
                 {"Articulations", FontKind::kArticulationsFont},
                 {"BurinetFontSet", FontKind::kBurinetFontSet},
                 {"BurinetText Bold", FontKind::kBurinetText},
                 {"BurinetFontExtra2", FontKind::kBurinetFontExtra},
                 {"Nimbrel Text", FontKind::kGeneric},
                 {"cadenzo", FontKind::kGeneric},
                 {"", FontKind::kGeneric}};
    for (const auto& c : cases)
        EXPECT_EQ(FontKindOf(c.name), c.kind) << c.name;
}

// Signatures are compared exactly: 4883380 is known and 4883380.5 is not. For an unknown shape the
// call returns false and leaves both outputs at the zeros they were given.
TEST(Articulations, ShapesAreKnownByTheirSignatures) {
    const struct {
        double signature;
        bool known;
        uint8_t character;
        int kind;
    } cases[] = {
        {2446832, true, 79, FontKind::kNimbrelExtra},
        {3955766, true, 79, FontKind::kNimbrelExtra},
        {4955027, true, 60, FontKind::kBurinetFontExtra},
        {4802857, true, 44, FontKind::kBurinetFontExtra},
        {4883380, true, 46, FontKind::kBurinetFontExtra},
        {4883380.5, false, 0, 0},
        {0, false, 0, 0},
    };
    for (const auto& c : cases) {
        uint8_t character = 0;
        int kind = 0;
        EXPECT_EQ(ShapeArticulation(c.signature, character, kind), c.known) << c.signature;
        EXPECT_EQ(character, c.character) << c.signature;
        EXPECT_EQ(kind, c.kind) << c.signature;
    }
    EXPECT_EQ(ShapeSignature(0), 0) << "no shape";
}

TEST(Articulations, CodesAndFlagsOfTheCharacters) {
    const struct {
        int kind;
        uint8_t ch;
        // The point size decides whether a fermata counts: at 17 no flag is set, at 18 it is. The
        // offset matters for the placement of some characters, as for character 150, whose pass
        // flag changes when it stands at -31.
        int16_t size, offset;
        // Characters with a shared meaning get a common code, while others keep their own number
        // joined with a mark for their font family, such as 0xC00 or 0x900. A code of -1 leaves no
        // marking code, and the effect is then carried by the flags alone.
        int16_t code;
        uint32_t noteFlags, passFlags;
    } cases[] = {
        {FontKind::kGeneric, 85, 17, 0, 85, 0, 0},        // a small fermata: no flag
        {FontKind::kGeneric, 85, 18, 0, 85, 0x800, 0},    // a fermata
        {FontKind::kGeneric, 217, 24, 0, 217, 0, 0},      // a trill keeps its character
        {FontKind::kGeneric, 43, 24, 0, 43, 0x4000, 0},   // '+' without baroque ornaments
        {FontKind::kGeneric, 83, 24, 0, 83, 0x100000, 0}, // a strong accent
        {FontKind::kCadenzo, 102, 24, 0, 102, 0, 0},      // the font's 'f' stays as it is
        {FontKind::kCadenzo, 85, 24, 0, 85, 0x800, 0},    // its fermata as any font's
        // The default music font read by its own table: its tremolo strokes, inverted mordent and second "pp"
        // stand elsewhere than in the other fonts; its inverted turn, "m" and down-bow are none of those fonts'.
        {FontKind::kCadenzo, 58, 24, 0, 33, 0, 0},              // one tremolo stroke
        {FontKind::kCadenzo, 59, 24, 0, 64, 0, 0},              // two strokes
        {FontKind::kCadenzo, 60, 24, 0, 190, 0, 0},             // three strokes
        {FontKind::kCadenzo, 64, 24, 0, 0xC00 | 64, 0, 0},      // an inverted turn is no tremolo
        {FontKind::kCadenzo, 72, 24, 0, 109, 0, 0},             // the inverted mordent
        {FontKind::kCadenzo, 109, 24, 0, 0xC00 | 109, 0, 0},    // "m" is no mordent
        {FontKind::kCadenzo, 80, 24, 0, 185, 0, 0},             // "pp"
        {FontKind::kCadenzo, 179, 24, 0, 0xC00 | 179, 0, 0},    // a down-bow rolls nothing
        {FontKind::kCadenzo, 220, 24, 0, 220, 0x4000, 0},       // a double sharp over a note
        {FontKind::kNimbrelExtra, 133, 24, 0, 110, 0, 0},       // mapped to the common code
        {FontKind::kNimbrelExtra, 50, 24, 0, 0x100 | 50, 0, 0}, // an unmapped character keeps its family
        {FontKind::kNimbrel, 68, 24, 0, 217, 0, 0},             // the family's trill
        {FontKind::kBopface, 150, 24, 0, -1, 0, 0x40000000},    // code 1942
        {FontKind::kBopface, 150, 24, -31, -1, 0, 0x8000},      // placed far below: 1929
        {FontKind::kBopface, 148, 24, 0, -1, 0x1000000, 0},     // code 1940: a shake
        {FontKind::kBopface, 60, 24, 0, 60, 0, 0},              // not in the table
        {FontKind::kArticulationsFont, 66, 24, 0, 0xB00 | 66, 0, 0x40000000},
        {FontKind::kArticulationsFont, 67, 24, 0, 67, 0, 0}, // the family mark dropped
        {FontKind::kBurinetText, 72, 24, 0, 0x900 | 72, 0, 0x4},
        {FontKind::kBurinetFontExtra, 44, 24, 0, 0xA00 | 44, 0x800000, 0x20},
    };
    for (const auto& c : cases) {
        ArticulationFacts facts;
        facts.kind = c.kind;
        facts.character = c.ch;
        facts.pointSize = c.size;
        // RecognizeArticulation writes its flags into the note it is given, so each row needs a
        // fresh one for the comparison to see that row's flags alone.
        PerfNote note;
        // The character is cast to int for the failure message, since a uint8_t would be printed
        // as a letter or a control character.
        EXPECT_EQ(RecognizeArticulation(facts, c.offset, note, false, 0, true), c.code) << c.kind << " " << int(c.ch);
        EXPECT_EQ(note.noteFlags, c.noteFlags) << c.kind << " " << int(c.ch);
        EXPECT_EQ(note.passFlags, c.passFlags) << c.kind << " " << int(c.ch);
    }
}

// A baroque '+' is read from the direction of the melody: key 60 after 62 comes from above and
// gets the upper mordent, while 60 after 60 gets the lower one. In both cases the 0x4000 flag that
// a '+' sets without baroque ornaments stays off.
TEST(Articulations, BaroquePlusAndPlaybackEffects) {
    ArticulationFacts plus;
    plus.character = '+';
    PerfNote note;
    note.midiKey = 60;
    EXPECT_EQ(RecognizeArticulation(plus, 0, note, true, 62, true), MarkCode::kUpperMordent)
        << "below the chord before";
    EXPECT_EQ(RecognizeArticulation(plus, 0, note, true, 60, true), MarkCode::kLowerMordent) << "at it";
    EXPECT_EQ(note.noteFlags, 0u);

    ArticulationFacts shorter;
    shorter.character = '.';
    // These definition flags let the articulation change length and velocity. At 50 percent length
    // with an unchanged velocity of 100 the note is marked as shortened; with 120 and 130 it gets
    // the other pass flag instead.
    shorter.flags = 0x40 | 0x20;
    shorter.durationPercent = 50;
    shorter.velocityPercent = 100;
    PerfNote staccato;
    RecognizeArticulation(shorter, 0, staccato, false, 0, true);
    EXPECT_EQ(staccato.lengthPercent, 50);
    EXPECT_EQ(staccato.passFlags, 0x100000u);
    shorter.durationPercent = 120;
    shorter.velocityPercent = 130;
    // Adding 0x08 turns the velocity percentage into a reduction, which is stored as a negative
    // number: 130 becomes -130.
    shorter.flags |= 0x08;
    PerfNote longer;
    RecognizeArticulation(shorter, 0, longer, false, 0, true);
    EXPECT_EQ(longer.lengthPercent, 120);
    EXPECT_EQ(longer.passFlags, 0x200000u) << "a louder articulation, not a shorter one";
    EXPECT_EQ(longer.articVelocityPercent, -130) << "the definition reduces";

    // The roll follows from top and bottom values that differ. The last argument of
    // RecognizeArticulation decides whether score rolls are taken over: with true both pass flags
    // are set, with false the note stays untouched.
    ArticulationFacts rolled;
    rolled.character = 'g';
    rolled.topValue = 10;
    rolled.bottomValue = 30;
    PerfNote chord;
    RecognizeArticulation(rolled, 0, chord, false, 0, true);
    EXPECT_EQ(chord.passFlags, 0x8u | 0x400000u) << "rolled upwards, spread";
    PerfNote kept;
    RecognizeArticulation(rolled, 0, kept, false, 0, false);
    EXPECT_EQ(kept.passFlags, 0u) << "the preference list keeps the score's rolls";
}

// The planning rates are 0.6 of the preferences: 1300 gives 780 for trills and 1200 gives 720 for
// tremolos. The 0x10 option scales the trill rate by key, so key 48 gets 0.9 of 780 = 702, but it
// does not touch the timpani's rate.
TEST(Ornaments, RatesAndKeySignatures) {
    PreferenceBlock prefs;
    prefs.trillMinSpeed = 1300;
    prefs.tremoloMinSpeed = 1200;
    const OrnamentRates rates = RatesOf(prefs);
    EXPECT_EQ(rates.trill, 780);
    EXPECT_EQ(rates.slow, 639);
    EXPECT_EQ(rates.tremolo, 720);
    UniversalInstrumentProperty flute;
    flute.familyWord = Family::kSustaining | Family::kWind;
    PerfNote low;
    low.midiKey = 48;
    EXPECT_EQ(TrillRateForNote(low, flute, rates, 0x10), 702) << "humanized: 0.9 of the rate at key 48";
    EXPECT_EQ(TrillRateForNote(low, flute, rates, 0), 780);
    UniversalInstrumentProperty timpani;
    timpani.familyWord = Family::kTimpani;
    EXPECT_EQ(TrillRateForNote(low, timpani, rates, 0x10), 720) << "drums roll at the tremolo rate";

    // Steps count from the key's tonic, not from C. Sharps are plain numbers and flats are taken
    // from 256, so 255 is one flat. Step 6 in key 1 is the F sharp of G major, hence 1, and step 3
    // in key 255 is the B flat of F major, hence -1.
    const struct {
        int step;
        int16_t key;
        int alteration;
    } keys[] = {{6, 1, 1}, {2, 1, 0}, {3, 255, -1}, {0, 255, 0}, {0, 2, 0},
                {2, 2, 1}, {6, 0, 0}, {6, 254, 0},  {3, 254, -1}};
    for (const auto& k : keys) {
        EXPECT_EQ(KeySigAlteration(k.step, k.key), k.alteration) << k.step << " in " << k.key;
        // The negated form gives what has to be added to undo the key signature, and 0 when its
        // last argument says there is nothing to undo.
        EXPECT_EQ(NegatedKeySigAlteration(k.step, k.key, false), -k.alteration) << k.step << " in " << k.key;
        EXPECT_EQ(NegatedKeySigAlteration(k.step, k.key, true), 0);
    }
}

// The wanted length of 128 only sets how many notes fit: 2048 / 128 = 16. Before a note one step
// up the count is made odd, 17, so that the trill ends on its main note, and each note then gets
// 2048 / 17 = 120. The rounding loss goes to the last note, which lasts 128.
TEST(Ornaments, TrillsEndOnTheNoteAndMaySpeedUp) {
    OrnamentPlan trill;
    trill.kind = OrnamentKind::kPattern | OrnamentKind::kTrill | OrnamentKind::kGenerate;
    trill.pattern = "OPOPO";
    trill.noteLength = 128;
    trill.accelerate = false;
    PerfNote half;
    half.position = 1024;
    half.duration = 2048;
    std::vector<OrnamentNote> notes = LayOutOrnament(trill, half, true, 1, 0, 0);
    ASSERT_EQ(notes.size(), 17u) << "an odd count that ends on the note before its upper neighbour";
    EXPECT_EQ(notes[0].position, 1024);
    EXPECT_EQ(notes[1].duration, 120);
    EXPECT_EQ(notes[16].position, 1024 + 16 * 120);
    EXPECT_EQ(notes[16].duration, 2048 - 16 * 120) << "the last note lasts the rest";
    std::string letters;
    // The letters name the pitch of each note, O for the written note and P for its upper
    // neighbour. The five-letter pattern is carried on until the count is filled.
    for (const OrnamentNote& n : notes)
        letters += n.letter;
    EXPECT_EQ(letters, "OPOPOPOPOPOPOPOPO");
    EXPECT_EQ(LayOutOrnament(trill, half, true, 2, 0, 0).size(), 16u) << "an even count before a note further away";
    EXPECT_EQ(LayOutOrnament(trill, half, false, 0, 0, 0).size(), 17u) << "before a rest";

    // The first four notes get shorter by 16 each and take 168 + 152 + 136 + 120 = 576 together.
    // The other 1472 are shared by 13 notes at 113, and the last takes the remainder, 1472 - 12 *
    // 113 = 116.
    trill.accelerate = true;
    notes = LayOutOrnament(trill, half, true, 1, 0, 0);
    ASSERT_EQ(notes.size(), 17u);
    const int32_t expected[] = {168, 152, 136, 120, 113};
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(notes[k].duration, expected[k]) << k;
    EXPECT_EQ(notes[15].duration, 113);
    EXPECT_EQ(notes[16].duration, 116);
    EXPECT_EQ(notes[16].position + notes[16].duration, 1024 + 2048) << "it ends with the note";
    // Two notes of a written ending take the place of two trill notes, so the count drops from 17
    // to 15 and stays odd.
    EXPECT_EQ(LayOutOrnament(trill, half, true, 1, 2, 0).size(), 15u) << "room for a written ending";
}

TEST(Ornaments, PatternsTurnsAndTremolosInTime) {
    PerfNote dotted;
    dotted.duration = 768;
    OrnamentPlan turn;
    turn.kind = OrnamentKind::kPattern | OrnamentKind::kTurn | OrnamentKind::kGenerate;
    turn.pattern = "OPONO";
    turn.noteLength = 60;
    // The first note is held until the three short ones can end at two thirds of the dotted note:
    // 512 - 180 = 332. The final O then starts at 512 and sounds for the last third, 256.
    turn.firstLength = 2 * 768 / 3 - 3 * 60;
    const std::vector<OrnamentNote> notes = LayOutOrnament(turn, dotted, false, 0, 0, 0);
    ASSERT_EQ(notes.size(), 5u);
    const int32_t starts[] = {0, 332, 392, 452, 512}, lengths[] = {332, 60, 60, 60, 256};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(notes[k].position, starts[k]) << k;
        EXPECT_EQ(notes[k].duration, lengths[k]) << k;
    }

    // With firstLength at 0 and kAtEnd set, the layout works out the held note itself: four notes
    // of 60 close the quarter, which leaves 784 for the first.
    turn.firstLength = 0;
    turn.kind |= OrnamentKind::kAtEnd;
    PerfNote quarter;
    quarter.duration = 1024;
    const std::vector<OrnamentNote> atEnd = LayOutOrnament(turn, quarter, false, 0, 0, 0);
    ASSERT_EQ(atEnd.size(), 5u);
    EXPECT_EQ(atEnd[0].duration, 1024 - 4 * 60) << "the note is held, the turn closes it";
    EXPECT_EQ(atEnd[4].position + atEnd[4].duration, 1024);

    OrnamentPlan mordent;
    mordent.kind = OrnamentKind::kPattern | OrnamentKind::kGenerate;
    mordent.pattern = "ONO";
    // Without kAtEnd the figure starts at once and its last note takes the remaining time: two
    // notes of 100, then 1024 - 200 = 824.
    mordent.noteLength = 100;
    const std::vector<OrnamentNote> three = LayOutOrnament(mordent, quarter, false, 0, 0, 0);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[2].position, 200);
    EXPECT_EQ(three[2].duration, 824);
    EXPECT_EQ(three[1].letter, 'N');

    OrnamentPlan tremolo;
    tremolo.kind = OrnamentKind::kTremolo | OrnamentKind::kGenerate;
    tremolo.count = 16;
    tremolo.noteLength = 128;
    PerfNote half;
    half.duration = 2048;
    const std::vector<OrnamentNote> strokes = LayOutOrnament(tremolo, half, false, 0, 0, 0);
    ASSERT_EQ(strokes.size(), 16u);
    EXPECT_EQ(strokes[15].position, 15 * 128);
    EXPECT_EQ(strokes[15].duration, 128);

    OrnamentPlan none = mordent;
    none.kind = OrnamentKind::kPattern;
    EXPECT_TRUE(LayOutOrnament(none, quarter, false, 0, 0, 0).empty()) << "a plan not to be generated";
    // kGenerate is put back before the length is set to 0, so it is the zero length alone that
    // yields no notes here.
    none.kind |= OrnamentKind::kGenerate;
    none.noteLength = 0;
    EXPECT_TRUE(LayOutOrnament(none, quarter, false, 0, 0, 0).empty());
}

// The results are semitones to add to the key signature's neighbours, not keys. A mark over E
// turns upperKey 65 into 65 + 1 = 66, and in G a natural turns 66 into 65 with -1.
TEST(Ornaments, NeighbourNotesFromMarksContextAndKey) {
    OrnamentPlan upper;
    upper.kind = OrnamentKind::kPattern;
    OrnamentPlan lower = upper;
    lower.lowerMark = true;
    OrnamentPlan turn = upper;
    turn.kind |= OrnamentKind::kTurn;
    const struct {
        const OrnamentPlan* plan;
        // kNoMark has to differ from 0, because a mark of 0 is a natural sign and does change the
        // neighbour when the key has a sharp there. up and lo are the expected shifts.
        int main, mainAlt, upperKey, lowerKey, keyUpper, keyLower, mark, nearUpper, nearLower;
        int up, lo;
        const char* what;
    } cases[] = {
        {&upper, 64, 0, 65, 62, 0, 0, kNoMark, kNoMark, kNoMark, 0, 0, "E in C: the key's F"},
        {&upper, 64, 0, 65, 62, 0, 0, 1, kNoMark, kNoMark, 1, 0, "a sharp over the mark: F sharp"},
        {&upper, 64, 0, 65, 62, 0, 0, kNoMark, 1, kNoMark, 1, 0, "an F sharp nearby"},
        {&lower, 64, 0, 65, 62, 0, 0, 1, kNoMark, kNoMark, 0, 1, "a sharp names the lower note"},
        {&upper, 64, 0, 66, 62, 1, 0, 0, kNoMark, kNoMark, -1, 0, "a natural in G: the upper F natural"},
        {&upper, 65, 0, 67, 64, 0, 0, kNoMark, 1, kNoMark, 0, 0, "no augmented second above F"},
        {&lower, 64, 0, 65, 60, 0, 0, kNoMark, kNoMark, kNoMark, 0, 2, "no third below"},
        {&turn, 62, 0, 64, 60, 0, 0, kNoMark, kNoMark, kNoMark, 0, 1, "a turn on D: C sharp below"},
        {&turn, 64, 0, 65, 62, 0, 0, kNoMark, kNoMark, kNoMark, 0, 0, "a turn on E: F and D"},
    };
    // Shifts that would make too wide an interval are refused or corrected. Over F, an
    // F-to-G-sharp step of 3 semitones is dropped, so up stays 0; below E, a lower key of 60 lies
    // 4 away and is raised by 2 to 62.
    for (const auto& c : cases) {
        const Neighbours n = ResolveNeighbours(*c.plan, c.main, c.mainAlt, c.upperKey, c.lowerKey, c.keyUpper,
                                               c.keyLower, c.mark, c.nearUpper, c.nearLower);
        EXPECT_EQ(n.upper, c.up) << c.what;
        EXPECT_EQ(n.lower, c.lo) << c.what;
    }
}

// Notes are numbered from 1, index 0 being a blank record, so the two slots hold notes 1 to 2 and
// 3 to 4. Five notes inserted at 3 extend slot 1 to note 7 and push slot 2 to 8 and 9, for a count
// of 1 + 4 + 5 = 10.
TEST(Ornaments, InsertedNotesMoveTheRangesAndFigures) {
    PerformanceScore score;
    score.ResetScore(1);
    score.region = RunRegion{0, 1, 2, 1, 1};
    score.SetRange(1, 2, 1);
    for (int16_t slot = 1; slot <= 2; ++slot) {
        MeasureCell cell;
        cell.slot = slot;
        cell.measure = 1;
        // The range is worked out before the two notes are appended, so the loop below must add
        // exactly two notes for the cell to be right.
        cell.layers[0].firstNote = score.NoteCount();
        cell.layers[0].lastNote = score.NoteCount() + 1;
        score.StoreCell(cell);
        for (int k = 0; k < 2; ++k) {
            PerfNote note;
            note.slot = slot;
            note.midiKey = static_cast<int16_t>(60 + 10 * slot + k);
            score.AppendNote(note);
        }
    }
    // Like the notes, the figures have a blank first record, so this one is figures[1]. It covers
    // notes 3 and 4, and both ends move by 5.
    score.figures.push_back(FigureRecord{1, 0, 0, 1, 1, 2, 3, 4});
    score.InsertNotes(3, 5);
    EXPECT_EQ(score.NoteCount(), 10);
    EXPECT_EQ(score.GetCell(1, 1).layers[0].firstNote, 1);
    EXPECT_EQ(score.GetCell(1, 1).layers[0].lastNote, 7) << "the notes after the staff's last belong to it";
    EXPECT_EQ(score.GetCell(2, 1).layers[0].firstNote, 8);
    EXPECT_EQ(score.GetCell(2, 1).layers[0].lastNote, 9);
    EXPECT_EQ(score.GetNote(8).midiKey, 80);
    EXPECT_EQ(score.GetNote(8).index, 8);
    EXPECT_EQ(score.figures[1].startNote, 8);
    EXPECT_EQ(score.figures[1].endNote, 9);
    // Place 0 is the blank record and cannot take insertions, and an insertion of 0 notes changes
    // nothing wherever it is asked for.
    score.InsertNotes(0, 3);
    score.InsertNotes(11, 0);
    EXPECT_EQ(score.NoteCount(), 10) << "no place and no notes: nothing";
}

// Entries inserted after note 1 move on the places of the later entries of its layer only.
TEST(Ornaments, InsertedEntriesMoveTheLaterEntriesOfTheirLayer) {
    PerformanceScore score;
    score.ResetScore(1);
    score.SetRange(1, 2, 1);
    // Notes 2 and 3 are the later entries of note 1's layer and go from 1 and 2 to 3 and 4. Note 4
    // lies in another layer and note 5 in another slot, so both keep their places.
    const struct {
        int16_t slot, layer, entryIndex, after;
    } notes[] = {{1, 0, 0, 0}, {1, 0, 1, 3}, {1, 0, 2, 4}, {1, 1, 0, 0}, {2, 0, 3, 3}};
    for (const auto& n : notes) {
        PerfNote note;
        note.slot = n.slot;
        note.measure = 1;
        note.layer = n.layer;
        note.entryIndex = n.entryIndex;
        score.AppendNote(note);
    }
    score.AddToEntryIndex(1, 2, 1);
    for (int32_t i = 1; i <= 5; ++i)
        EXPECT_EQ(score.GetNote(i).entryIndex, notes[i - 1].after) << "note " << i;
    score.AddToEntryIndex(9, 2, 0);
    EXPECT_EQ(score.GetNote(2).entryIndex, 3) << "a note past the end moves nothing";
}

TEST(Ornaments, InsertedEntriesAreNumberedFromTheEntryAfterTheWrittenOne) {
    // Three generated entries at places 4, 5 and 6 (the written one at 3), of two notes, one and one: numbered from
    // the base less one on by their places.
    PerformanceScore score;
    score.ResetScore(1);
    for (const int16_t place : {3, 4, 4, 5, 6}) {
        PerfNote note;
        note.entryIndex = place;
        note.entryNumber = 77;
        score.AppendNote(note);
    }
    // Each number is the base less one plus the distance from the first place: place 4 gives 41 -
    // 1 = 40, place 6 gives 42. The two notes at place 4 are one entry and share 40, and note 1
    // before the start keeps 77.
    score.RenumberEntries(2, 4, 41);
    std::vector<int32_t> numbers;
    for (int32_t i = 1; i < score.NoteCount(); ++i)
        numbers.push_back(score.GetNote(i).entryNumber);
    EXPECT_EQ(numbers, (std::vector<int32_t>{77, 40, 40, 41, 42}));
    for (const int32_t start : {0, 9}) {
        score.RenumberEntries(start, 2, 100);
        EXPECT_EQ(score.GetNote(1).entryNumber, 77) << start << ": no note there";
    }
}

TEST(Ornaments, ItemsHoldingNoteIndicesMoveWithInsertedNotes) {
    // Notes inserted at index 10: an item whose points are note indices moves the points from there on; an item
    // whose points are positions (its shape's flag cleared when it was read) keeps them.
    PerformanceScore score;
    score.ResetScore(1);
    const struct {
        uint32_t shapeFlags;
        int32_t position, endPosition, movedPosition, movedEnd;
    } items[] = {
        {kEntryPlaced, 8, 12, 8, 15},
        {kEntryPlaced | 0x1, 10, 11, 13, 14},
        {0, 10, 2048, 10, 2048},
    };
    // ResetScore may leave records in the span list, so the appended items are found relative to
    // its size at this point.
    const size_t base = score.spans.size();
    for (const auto& c : items) {
        ScoreItem item;
        item.shapeFlags = c.shapeFlags;
        item.position = c.position;
        item.endPosition = c.endPosition;
        score.spans.push_back(item);
    }
    // The limit itself is included: an index of exactly 10 moves to 13, while 8 stays. Each end
    // moves on its own, so the first item stretches from 8 to 12 into 8 to 15. Without
    // kEntryPlaced neither end moves.
    ShiftSpanPositions(score, 10, 3);
    for (size_t k = 0; k < std::size(items); ++k) {
        EXPECT_EQ(score.spans[base + k].position, items[k].movedPosition) << k;
        EXPECT_EQ(score.spans[base + k].endPosition, items[k].movedEnd) << k;
    }
}

// The span list is read by copies; a number outside the items gives the blank record.
TEST(Ornaments, SpanItemsAreCopiedOrBlank) {
    PerformanceScore score;
    score.ResetScore(1);
    ScoreItem item;
    item.code = 7;
    item.measure = 3;
    score.spans.push_back(item);
    ASSERT_EQ(score.SpanCount(), static_cast<int32_t>(score.spans.size()));
    const int32_t last = score.SpanCount() - 1;
    ScoreItem copy;
    score.CopySpanItem(copy, last);
    EXPECT_EQ(copy.code, 7);
    EXPECT_EQ(copy.measure, 3);
    // The copy still holds code 7 and measure 3 from the valid call, so a bad number has to
    // overwrite it with record 0 and not just return. Number 0 is that blank record itself.
    for (const int32_t outside : {0, last + 1, -1}) {
        score.CopySpanItem(copy, outside);
        EXPECT_EQ(copy.code, score.spans[0].code) << outside;
        EXPECT_EQ(copy.measure, score.spans[0].measure) << outside;
    }
}

// One slot of `family` with two half notes of staff steps `first` and `second`; the first carries the flags.
void TwoHalves(PerformanceScore& score, uint32_t family, int16_t first, int16_t second, uint32_t noteFlags,
               uint32_t passFlags) {
    // The reset makes note numbering start from 1 again, so one score can be filled many times in
    // a test, and an index taken after one filling fits the next.
    score.ResetScore(1);
    score.region = RunRegion{0, 1, 1, 1, 1};
    score.SetRange(1, 1, 1);
    MeasureCell cell;
    cell.slot = 1;
    cell.measure = 1;
    cell.measureDuration = 4096;
    cell.instrument.familyWord = family;
    cell.layers[0].firstNote = score.NoteCount();
    cell.layers[0].lastNote = score.NoteCount() + 1;
    score.StoreCell(cell);
    for (int k = 0; k < 2; ++k) {
        PerfNote note;
        note.slot = 1;
        note.measure = 1;
        note.position = k * 2048;
        note.duration = note.notatedDuration = 2048;
        note.entryFlags = EntryBit::kValid | EntryBit::kNote;
        note.noteFlags = NoteFlag::kSounds | (k == 0 ? noteFlags : 0);
        note.passFlags = k == 0 ? passFlags : 0;
        note.notePitch0 = k == 0 ? first : second;
        // Both notes get the same key whatever their staff steps are, so a result that changes
        // with `second` comes from the written steps and not from the keys.
        note.midiKey = 72;
        score.AppendNote(note);
    }
    // Both settings are assigned, not added to, so each filling starts with the ornament option
    // alone and mood 0.
    score.settings.interpretFlags = Interpret::kOrnaments;
    score.settings.mood = 0;
}

TEST(Ornaments, ShakesAndTheJazzTurn) {
    constexpr uint32_t kShake = 0x1000000, kJazzTurn = 0x4000000, kFlute = 0x703, kGuitar = 0x201F, kSnare = 0x803C;
    // The third figure is the tremolo rate in strokes a minute. It is what the unmeasured strokes
    // in these tests are worked out from.
    const OrnamentRates rates{200, 100, 300};
    PerformanceScore score;
    TwoHalves(score, kFlute, 7, 8, kShake, 0);
    const int32_t first = score.GetCell(1, 1).layers[0].firstNote;
    score.prefSet.block.playbackOptions = PlaybackOption::kShakeBends;
    EXPECT_FALSE(PlanOrnament(score, first, 120, rates).kind & OrnamentKind::kGenerate)
        << "a wind's shake as pitch-bend variations is a pitch curve, not drawn here";
    score.prefSet.block.playbackOptions = 0;
    // Once the bend option is cleared, the same note is planned as a figure. Q stands for the
    // pitch a minor third above, where an ordinary trill has P for the neighbour note.
    OrnamentPlan plan = PlanOrnament(score, first, 120, rates);
    EXPECT_EQ(plan.pattern, "OQOQO") << "a shake to the minor third above";
    EXPECT_TRUE(plan.kind & OrnamentKind::kGenerate);
    EXPECT_TRUE(plan.kind & OrnamentKind::kTrill);
    EXPECT_FALSE(plan.accelerate);
    TwoHalves(score, kGuitar, 7, 8, kShake, 0);
    EXPECT_FALSE(PlanOrnament(score, first, 120, rates).kind & OrnamentKind::kGenerate)
        << "a guitar's shake is a pitch curve, not drawn here";
    TwoHalves(score, kSnare, 7, 8, kShake, 0);
    plan = PlanOrnament(score, first, 120, rates);
    EXPECT_TRUE(plan.kind & OrnamentKind::kTremolo) << "a drum's shake is a roll";
    EXPECT_TRUE(plan.kind & OrnamentKind::kUnmeasured);

    // The jazz turn by the step of the next note.
    const struct {
        int16_t next;
        const char* pattern;
    } turns[] = {{8, "OPONO"}, {6, "OPO"}, {9, "OP"}, {5, "OP"}, {7, ""}, {10, ""}};
    for (const auto& t : turns) {
        TwoHalves(score, kFlute, 7, t.next, 0, kJazzTurn);
        plan = PlanOrnament(score, first, 120, rates);
        EXPECT_EQ(plan.pattern, t.pattern) << "next step " << t.next;
        EXPECT_EQ((plan.kind & OrnamentKind::kAtEnd) != 0, *t.pattern != 0) << "next step " << t.next;
    }
}

// One slot of `family`: `graces` grace notes of `graceKeys` before a quarter of key 38 at the measure's start.
void GracesBeforeQuarter(PerformanceScore& score, uint32_t family, std::initializer_list<int16_t> graceKeys) {
    score.ResetScore(1);
    score.region = RunRegion{0, 1, 1, 1, 1};
    score.SetRange(1, 1, 1);
    MeasureCell cell;
    cell.slot = 1;
    cell.measure = 1;
    cell.measureDuration = 4096;
    cell.instrument.familyWord = family;
    cell.layers[0].firstNote = score.NoteCount();
    // The quarter follows the grace notes, so the last index is the first plus the number of
    // graces and needs no subtraction of one.
    cell.layers[0].lastNote = score.NoteCount() + static_cast<int32_t>(graceKeys.size());
    score.StoreCell(cell);
    const auto add = [&](int16_t key, bool grace) {
        PerfNote note;
        note.slot = 1;
        note.measure = 1;
        // Grace notes take no time in the score, and their position stays at its default like the
        // quarter's. Their order in the note list is what puts them before it.
        note.duration = note.notatedDuration = grace ? 0 : 1024;
        note.entryFlags = EntryBit::kValid | EntryBit::kNote | (grace ? EntryBit::kGrace : 0);
        note.noteFlags = NoteFlag::kSounds;
        note.chordSize = 1;
        note.midiKey = key;
        score.AppendNote(note);
    };
    for (const int16_t key : graceKeys)
        add(key, true);
    add(38, false);
    score.settings.interpretFlags = Interpret::kOrnaments;
    score.settings.mood = 0;
}

// At 120 eighths a minute a second holds 1024 MDUR, and 300 strokes a minute are 5 a second, so a
// stroke gets 1024 / 5 = 204. A flam takes 0.8 of that, 163. The plan is refused, with an empty
// pattern and length 0, for more than three graces, mixed keys or an instrument that is not
// percussion.
TEST(Ornaments, FlamsDragsAndRuffsOnPercussion) {
    constexpr uint32_t kSnare = 0x803C, kFlute = 0x703;
    const OrnamentRates rates{200, 100, 300};
    PerformanceScore score;
    const struct {
        uint32_t family;
        std::initializer_list<int16_t> graces;
        const char* pattern;
        int32_t noteLength;
        const char* what;
    } cases[] = {
        // 120 eighths a minute at a rate of 300: 204 MDUR a stroke, a flam's 0.8 of it.
        {kSnare, {38}, "OO", 163, "a flam"},
        {kSnare, {38, 38}, "OOO", 204, "a drag"},
        {kSnare, {38, 38, 38}, "OOOO", 204, "a ruff"},
        {kSnare, {38, 38, 38, 38}, "", 0, "four grace notes are no ruff"},
        {kSnare, {38, 40}, "", 0, "grace notes of two keys"},
        {kFlute, {38}, "", 0, "not on a percussion staff"},
    };
    for (const auto& c : cases) {
        GracesBeforeQuarter(score, c.family, c.graces);
        const int32_t first = score.GetCell(1, 1).layers[0].firstNote;
        int32_t main = 0;
        const OrnamentPlan plan = PlanPercussionGraces(score, first, 120, rates, main);
        EXPECT_EQ(plan.pattern, c.pattern) << c.what;
        EXPECT_EQ(plan.noteLength, c.noteLength) << c.what;
        // The main note's index is checked just for planned figures. With two graces it is first +
        // 2, the quarter after them.
        if (*c.pattern) {
            EXPECT_EQ(main, first + static_cast<int32_t>(c.graces.size())) << c.what;
            EXPECT_EQ(plan.graceCount, static_cast<int32_t>(c.graces.size())) << c.what;
        }
    }

    // Long strokes take at most two thirds of the note together.
    GracesBeforeQuarter(score, kSnare, {38, 38, 38});
    const int32_t first = score.GetCell(1, 1).layers[0].firstNote;
    int32_t main = 0;
    // At 1000 eighths a minute a stroke would last 1706, longer than the quarter itself. Two
    // thirds of 1024 shared by the three grace strokes give 2048 / 9 = 227 each.
    EXPECT_EQ(PlanPercussionGraces(score, first, 1000, rates, main).noteLength, 2 * 1024 / 9);

    // Every stroke lasts the stroke's length, the note's one too.
    GracesBeforeQuarter(score, kSnare, {38, 38});
    // The plan has to be made first, because it sets main, and main picks the note that the
    // strokes are laid out over.
    const OrnamentPlan drag = PlanPercussionGraces(score, first, 120, rates, main);
    const std::vector<OrnamentNote> strokes = LayOutOrnament(drag, score.GetNote(main), false, 0, 0, 0);
    ASSERT_EQ(strokes.size(), 3u);
    for (size_t k = 0; k < strokes.size(); ++k) {
        EXPECT_EQ(strokes[k].position, static_cast<int32_t>(k) * 204) << k;
        // Unlike a mordent or a trill, the figure does not stretch its last note: three strokes
        // end at 612 of the quarter's 1024.
        EXPECT_EQ(strokes[k].duration, 204) << k;
    }
}

TEST(Ornaments, TwoNoteTremolosAlternateTheChords) {
    constexpr uint32_t kFlute = 0x703, kTupletStart = 0x80000;
    const OrnamentRates rates{200, 100, 300};
    PerformanceScore score;
    int32_t first = 0;
    // Two written notes of `value` under a tuplet that makes each last `length`.
    const auto pair = [&](int32_t value, int32_t length) {
        TwoHalves(score, kFlute, 7, 9, 0, 0);
        first = score.GetCell(1, 1).layers[0].firstNote;
        for (int32_t k = first; k <= first + 1; ++k) {
            PerfNote& note = score.NoteAt(k);
            note.notatedDuration = value;
            note.duration = length;
            note.position = (k - first) * length;
        }
        score.NoteAt(first).entryFlags |= kTupletStart;
    };
    // The strokes are counted over both notes together: two halves are 4096, and strokes of 512
    // give 8, while two dotted quarters of 1536 are 3072 and give 6. The second note thus adds
    // time to the figure of the first.
    const struct {
        int32_t value, length, noteLength, count;
        bool unmeasured;
        const char* what;
    } cases[] = {
        {512, 2048, 512, 8, false, "eighths over two halves: eight measured strokes"},
        {768, 1536, 512, 6, false, "dotted eighths over dotted quarters: triplet strokes"},
        {384, 1024, 172, 11, false, "dotted sixteenths over quarters: shorter still"},
        // 120 eighths a minute at 300 strokes: 204 MDUR, made even over 4096: 20 strokes of 204.
        {128, 2048, 204, 20, true, "thirty-seconds: unmeasured quick strokes"},
    };
    for (const auto& c : cases) {
        pair(c.value, c.length);
        const OrnamentPlan plan = PlanOrnament(score, first, 120, rates);
        EXPECT_TRUE(plan.kind & OrnamentKind::kTwoNoteTremolo) << c.what;
        EXPECT_EQ(plan.noteLength, c.noteLength) << c.what;
        EXPECT_EQ(plan.count, c.count) << c.what;
        EXPECT_EQ((plan.kind & OrnamentKind::kUnmeasured) != 0, c.unmeasured) << c.what;
    }

    pair(512, 2048);
    const OrnamentPlan plan = PlanOrnament(score, first, 120, rates);
    // The layout gets just the first note, which lasts 2048, yet the strokes run to 4096, because
    // it follows the plan's count and stroke length.
    const std::vector<OrnamentNote> strokes = LayOutOrnament(plan, score.GetNote(first), true, 2, 0, 0);
    ASSERT_EQ(strokes.size(), 8u);
    EXPECT_EQ(strokes[7].position, 7 * 512) << "the strokes fill both notes' time";
    EXPECT_EQ(strokes[7].duration, 512);

    // The pair is restored before each refusal, so one broken condition at a time has to stop the
    // figure: unequal written values, a second note in another measure, or no tuplet start.
    pair(512, 2048);
    score.NoteAt(first + 1).notatedDuration = 1024;
    EXPECT_FALSE(PlanOrnament(score, first, 120, rates).kind & OrnamentKind::kGenerate) << "two values";
    pair(512, 2048);
    score.NoteAt(first + 1).measure = 2;
    EXPECT_FALSE(PlanOrnament(score, first, 120, rates).kind & OrnamentKind::kGenerate) << "across the barline";
    pair(512, 2048);
    score.NoteAt(first).entryFlags &= ~kTupletStart;
    EXPECT_FALSE(PlanOrnament(score, first, 120, rates).kind & OrnamentKind::kGenerate) << "no tuplet";
}

// One slot of `family`: a chord of `chord` notes of written value `value` marked with `code`, and a half note after it.
void MarkedChord(PerformanceScore& score, uint32_t family, int16_t chord, int32_t value, int16_t code) {
    score.ResetScore(1);
    score.region = RunRegion{0, 1, 1, 1, 1};
    score.SetRange(1, 1, 1);
    MeasureCell cell;
    cell.slot = 1;
    cell.measure = 1;
    cell.measureDuration = 4096;
    cell.instrument.familyWord = family;
    cell.layers[0].firstNote = score.NoteCount();
    // The chord's notes take the first indices and the half note comes directly after them, so its
    // index is the first one plus `chord`.
    cell.layers[0].lastNote = score.NoteCount() + chord;
    score.StoreCell(cell);
    for (int16_t k = 0; k <= chord; ++k) {
        const bool marked = k < chord;
        PerfNote note;
        note.slot = 1;
        note.measure = 1;
        // All the chord's notes share position 0 and the following note starts when they end. Only
        // the chord carries the marking code; the note after it stays unmarked.
        note.position = marked ? 0 : value;
        note.duration = note.notatedDuration = marked ? value : 2048;
        note.entryFlags = EntryBit::kValid | EntryBit::kNote;
        note.noteFlags = NoteFlag::kSounds;
        note.chordSize = marked ? chord : int16_t{1};
        note.chordIndex = marked ? k : int16_t{0};
        note.midiKey = static_cast<int16_t>(72 + 4 * k);
        if (marked)
            note.markCodes[0] = code;
        score.AppendNote(note);
    }
    score.settings.interpretFlags = Interpret::kOrnaments;
    score.settings.mood = 0;
}

TEST(Ornaments, MalletsAlternateTheTwoNotesOfAChord) {
    constexpr uint32_t kMarimba = Family::kPitchedPercussion | 0x33, kFlute = 0x703;
    // A stroke lasts 175 MDUR at 350 a minute, since 1024 * 60 / 350 = 175. The unmeasured row
    // depends on that: 2048 / 175 gives 11 strokes, raised to 12 so that each of the two notes is
    // struck six times, and 2048 / 12 = 170.
    const OrnamentRates rates{200, 100, 350};
    PerformanceScore score;
    const struct {
        uint32_t family;
        int16_t chord;
        int32_t value;
        int16_t code;
        bool exact;
        uint16_t kind;
        int32_t count, noteLength;
        const char* what;
    } cases[] = {
        {kMarimba, 2, 2048, MarkCode::kTremolo3, true, OrnamentKind::kChordTremolo, 16, 128, "three strokes on a half"},
        {kMarimba, 2, 512, MarkCode::kTremolo2, true, OrnamentKind::kChordTremolo, 2, 256, "two on an eighth"},
        {kMarimba, 2, 256, MarkCode::kTremolo1, true, OrnamentKind::kChordTremolo, 0, 0, "one on a sixteenth: none"},
        {kMarimba, 2, 512, MarkCode::kTremolo1, true, OrnamentKind::kTremolo, 2, 256, "one on an eighth: repeated"},
        {kMarimba, 2, 384, MarkCode::kTremolo3, true, OrnamentKind::kTremolo, 8, 48, "a dotted sixteenth: repeated"},
        {kMarimba, 1, 2048, MarkCode::kTremolo3, true, OrnamentKind::kTremolo, 16, 128, "a single note: repeated"},
        {kFlute, 2, 2048, MarkCode::kTremolo3, true, OrnamentKind::kTremolo, 16, 128, "not a mallet: repeated"},
        // 120 eighths a minute at 350 strokes: 175 MDUR, 11 strokes over the half, made even: 12 of 170.
        {kMarimba, 2, 2048, MarkCode::kTremolo3, false, OrnamentKind::kChordTremolo, 12, 170, "unmeasured, even"},
    };
    for (const auto& c : cases) {
        MarkedChord(score, c.family, c.chord, c.value, c.code);
        // The option is written on each row, since MarkedChord does not set it. With exact
        // tremolos the strokes fill the value precisely: 16 of 128 make the half, 8 of 48 make the
        // dotted sixteenth of 384.
        score.settings.optionFlags = c.exact ? Option::kExactTremolos : 0;
        const int32_t first = score.GetCell(1, 1).layers[0].firstNote;
        const OrnamentPlan plan = PlanOrnament(score, first, 120, rates);
        EXPECT_EQ(plan.count, c.count) << c.what;
        EXPECT_EQ(plan.noteLength, c.noteLength) << c.what;
        // A count of 0 means there is nothing to play, so such a row says nothing about the kind.
        if (c.count > 0) {
            EXPECT_EQ(plan.kind & (OrnamentKind::kChordTremolo | OrnamentKind::kTremolo), c.kind) << c.what;
            EXPECT_TRUE(plan.kind & OrnamentKind::kGenerate) << c.what;
        }
    }

    // Tied on, the strokes go on over the tied note, counted for its value.
    MarkedChord(score, kMarimba, 2, 2048, MarkCode::kTremolo3);
    const int32_t first = score.GetCell(1, 1).layers[0].firstNote;
    // Index first + 2 is the note after the two-note chord. Written as a quarter, it has half the
    // value of the tied-from note and needs one stroke fewer for the same speed, so three strokes
    // become two.
    score.NoteAt(first).noteFlags |= NoteFlag::kTiedForward;
    score.NoteAt(first + 2).notatedDuration = 1024;
    // The returned plan is ignored here. Planning also writes the converted code into the tied
    // note, so it must run before that note is planned itself.
    PlanOrnament(score, first, 120, rates);
    EXPECT_EQ(score.GetNote(first + 2).markCodes[0], MarkCode::kTremolo2);
}

// Halving the value takes one stroke off and doubling it adds one, so that the strokes keep their
// speed: three on 1024 become one on 256. A value that is not a power of two apart is rounded, as
// 1536 to 512 drops a single stroke. Codes other than tremolos are copied unchanged.
TEST(Ornaments, TremoloStrokesCountedAgainForATiedNote) {
    const struct {
        int16_t code;
        int32_t from, to;
        int16_t result;
    } cases[] = {
        {MarkCode::kTremolo2, 1024, 512, MarkCode::kTremolo1},  {MarkCode::kTremolo2, 1024, 2048, MarkCode::kTremolo3},
        {MarkCode::kTremolo2, 1024, 1024, MarkCode::kTremolo2}, {MarkCode::kTremolo1, 1024, 2048, MarkCode::kTremolo2},
        {MarkCode::kTremolo1, 1024, 4096, MarkCode::kTremolo3}, {MarkCode::kTremolo3, 1024, 512, MarkCode::kTremolo2},
        {MarkCode::kTremolo3, 1024, 256, MarkCode::kTremolo1},  {MarkCode::kTremolo2, 1536, 512, MarkCode::kTremolo1},
        {MarkCode::kTrill, 1024, 512, MarkCode::kTrill},
    };
    for (const auto& c : cases) {
        PerfNote from, to;
        from.notatedDuration = c.from;
        from.markCodes[0] = c.code;
        from.markCodes[1] = MarkCode::kUpperMordent;
        to.notatedDuration = c.to;
        // This leftover code must be gone afterwards: the list is replaced as a whole by that of
        // the tied-from note, its empty places included.
        to.markCodes[2] = 5;
        ConvertTremoloCodes(from, to);
        EXPECT_EQ(to.markCodes[0], c.result) << c.code << " from " << c.from << " to " << c.to;
        EXPECT_EQ(to.markCodes[1], MarkCode::kUpperMordent);
        EXPECT_EQ(to.markCodes[2], 0) << "every code is the tied-from note's";
    }
}

// The expected strings list events as position:kind=value. For a note from 1024 to 3072, the first
// set comes 32 before its start, at 992, and the second 64 before its end, at 3008. No event
// appears for another device, a missing option or a pairing of instrument, key and figure that has
// none.
TEST(Ornaments, SampleLibrariesRollAndTrillByControllers) {
    constexpr uint32_t kTimpani = Family::kTimpani, kDrums = Family::kUnpitchedPercussion | 0x3C,
                       kFlute = Family::kSustaining | Family::kWind | 3,
                       kViolin = Family::kSustaining | Family::kBowedStrings | 1;
    constexpr uint16_t kBoth = PlaybackOption::kRollControllers | PlaybackOption::kTrillControllers;
    OrnamentPlan trill, tremolo;
    trill.kind = OrnamentKind::kPattern | OrnamentKind::kTrill | OrnamentKind::kGenerate;
    tremolo.kind = OrnamentKind::kTremolo | OrnamentKind::kGenerate;
    const struct {
        uint32_t family;
        const char* device;
        int16_t key;
        uint16_t options;
        // The plan is held by reference, so trill and tremolo must outlive the table; being locals
        // declared before it, they do.
        const OrnamentPlan& plan;
        const char* events;
    } cases[] = {
        {kTimpani, "bellacore", 48, kBoth, tremolo, "992:18=105 992:19=20 3008:18=10 3008:19=10 "},
        {kDrums, "bellacore", 36, kBoth, tremolo, "992:18=45 992:19=24 3008:18=10 3008:19=10 "},
        {kDrums, "bellacore", 59, kBoth, tremolo, "992:18=23 992:19=28 3008:18=10 3008:19=10 "},
        {kDrums, "bellacore", 38, kBoth, tremolo, ""},
        {kFlute, "bellacore", 72, kBoth, trill, "992:17=110 3008:17=64 "},
        {kViolin, "bellacore", 72, kBoth, tremolo, "992:19=40 3008:19=5 "},
        {kFlute, "bellacore", 72, kBoth, tremolo, ""},
        {kFlute, "bellacore", 72, PlaybackOption::kRollControllers, trill, ""},
        {kTimpani, "bellacore", 48, PlaybackOption::kTrillControllers, tremolo, ""},
        {kFlute, "softsynth", 72, kBoth, trill, ""},
    };
    for (const auto& c : cases) {
        // A score for each row keeps its event list free of events from the rows before.
        PerformanceScore score;
        MarkedChord(score, c.family, 1, 2048, 0);
        score.prefSet.block.playbackOptions = c.options;
        UniversalInstrumentProperty instrument;
        instrument.familyWord = c.family;
        instrument.deviceName = c.device;
        PerfNote note = score.GetNote(score.GetCell(1, 1).layers[0].firstNote);
        // The note is a copy moved away from the start of the score, which leaves room for events
        // that come ahead of it. The note in the score stays at 0.
        note.position = 1024;
        note.midiKey = c.key;
        AddLibraryControllers(score, note, c.plan, instrument);
        std::string events;
        for (int32_t k = 0; k < ContinuousEventCount(score); ++k) {
            const PerfEvent& e = *ContinuousEventInOrder(score, k);
            events += std::to_string(e.position) + ":" + std::to_string(e.kind) + "=" + std::to_string(e.value) + " ";
        }
        EXPECT_EQ(events, c.events) << std::hex << c.family << std::dec << " " << c.device << " key " << c.key;
    }
}

TEST(Ornaments, RollsSwellAndEbbAroundTheirLevel) {
    constexpr uint32_t kMarimba = Family::kPitchedPercussion | 0x33, kTimpani = Family::kTimpani;
    // Each call seeds a new score with the same number, so two rolls differ by their arguments and
    // not by the random draws. HumanizeRoll fills in the shifts of the entries it is given, and
    // the attack is entry 0.
    const auto roll = [](int16_t level, uint32_t family, size_t strokes, uint16_t options) {
        PerformanceScore score;
        score.SeedRandom(7);
        score.prefSet.block.playbackOptions = options;
        std::vector<GeneratedEntry> entries(strokes);
        HumanizeRoll(score, level, false, family, 0, entries);
        return entries;
    };
    for (const int16_t level : {20, 64, 110}) {
        const std::vector<GeneratedEntry> entries = roll(level, kMarimba, 24, 0);
        EXPECT_EQ(entries[0].velocityShift, 0) << "the attack keeps its own, level " << level;
        EXPECT_EQ(entries[0].startShift, 0) << level;
        // The limits start at the wrong ends, so the first stroke looked at replaces both. Their
        // type matches velocityShift because std::min and std::max need two arguments of one type.
        int16_t least = 127, most = -127;
        // Entry 0 is skipped: its shift of 0 would hide whether the waves as such stay above or
        // below the level.
        for (size_t k = 1; k < entries.size(); ++k) {
            least = std::min(least, entries[k].velocityShift);
            most = std::max(most, entries[k].velocityShift);
            EXPECT_GE(entries[k].startShift, 0) << level << " stroke " << k;
            EXPECT_LT(entries[k].startShift, 30) << level << " stroke " << k;
        }
        EXPECT_GE(most - least, 8) << "the velocities move in waves, level " << level;
        EXPECT_LE(most - least, 60) << level;
        // Where the waves lie depends on the level: for 20 they stay at or above it, for 64 they
        // cross it, and for 110 they stay at or below it.
        if (level < 30) {
            EXPECT_GE(least, 0) << "a very soft roll never falls below its level";
        } else if (level == 64) {
            EXPECT_LT(least, 0) << "a middle roll's waves fall below its level";
            EXPECT_GT(most, 0) << "and rise above it";
        } else {
            EXPECT_LE(most, 0) << "a very loud roll stays under its level";
        }
    }
    // The timpani's waves are shallower.
    const auto span = [](const std::vector<GeneratedEntry>& entries) {
        int16_t least = 127, most = -127;
        for (size_t k = 1; k < entries.size(); ++k) {
            least = std::min(least, entries[k].velocityShift);
            most = std::max(most, entries[k].velocityShift);
        }
        return most - least;
    };
    // Both rolls have the same level, stroke count and seed, so the family alone accounts for the
    // smaller span.
    EXPECT_LT(span(roll(110, kTimpani, 24, 0)), span(roll(110, kMarimba, 24, 0)));
    // A short roll: every stroke after the attack a little softer; exact timing keeps the strokes on time.
    for (const GeneratedEntry& e : roll(64, kMarimba, 4, PlaybackOption::kExactTiming)) {
        EXPECT_LE(e.velocityShift, 0);
        EXPECT_GE(e.velocityShift, -10);
        EXPECT_EQ(e.startShift, 0);
    }
}

TEST(Ornaments, SampledAndTriggeredStringTremolos) {
    constexpr uint32_t kViolin = 0x115B, kFlute = 0x703;
    // Technique kinds of the strings' list: the sampled tremolo (code 113) and the triggered one (115); the winds'
    // sampled tremolo (117).
    constexpr int16_t kStringTremolo = 11, kTriggeredTremolo = 26, kWindTremolo = 4;
    const OrnamentRates rates{200, 100, 350};
    // The preference set stores techniques as packed byte records, so a row builds one by filling
    // a new record and writing it out with WriteTechnique.
    const auto technique = [](int16_t instrumentClass, int16_t kind) {
        TechniqueRecord r = NewTechnique();
        r.instrumentClass = instrumentClass;
        r.technique = kind;
        return WriteTechnique(r);
    };
    const struct {
        uint32_t family;
        std::vector<std::array<uint8_t, kTechniqueBytes>> techniques;
        bool sampled, triggered;
        int32_t noteLength;
        const char* what;
    } cases[] = {
        // 120 eighths a minute at 350 strokes: 175 MDUR, 11 over the half note (186 each); at 6/7 of the rate
        // (300): 204, 10 of them.
        {kViolin, {}, false, false, 186, "no tremolo technique: quick strokes"},
        {kViolin, {technique(InstrumentClass::kViolin, kStringTremolo)}, true, false, 0, "the sampled tremolo plays"},
        {kViolin,
         {technique(InstrumentClass::kViolin, kStringTremolo), technique(InstrumentClass::kViolin, kTriggeredTremolo)},
         false,
         true,
         204,
         "triggered: strokes a little slower"},
        {kFlute, {technique(InstrumentClass::kFlute, kWindTremolo)}, true, false, 0, "a wind's sampled tremolo"},
    };
    PerformanceScore score;
    // A sampled tremolo plans no strokes: the length is 0, kGenerate is off and the note itself
    // keeps sounding with an extra flag. When the triggered technique is there too, it wins and
    // strokes are generated again, at 350 * 6 / 7 = 300 a minute.
    for (const auto& c : cases) {
        MarkedChord(score, c.family, 1, 2048, MarkCode::kTremolo3);
        // The whole list is assigned, the empty one too, so no technique from the row before can
        // decide this one.
        score.prefSet.techniques = c.techniques;
        const int32_t first = score.GetCell(1, 1).layers[0].firstNote;
        const OrnamentPlan plan = PlanOrnament(score, first, 120, rates);
        EXPECT_EQ((plan.kind & OrnamentKind::kGenerate) != 0, !c.sampled) << c.what;
        EXPECT_EQ((score.GetNote(first).noteFlags & 0x8000000u) != 0, c.sampled) << c.what;
        EXPECT_TRUE(score.GetNote(first).noteFlags & NoteFlag::kSounds) << c.what;
        EXPECT_EQ(plan.triggeredStrings, c.triggered) << c.what;
        EXPECT_EQ(plan.noteLength, c.noteLength) << c.what;
    }
}

// PlaySampledFigure reports whether a sample can take over the figure and, if so, writes the
// technique's code into the note's first marking place. When it returns false that place stays 0
// and the figure is left to be played out in notes.
TEST(Ornaments, SampledRollsAndTrillsPlayTheFigure) {
    constexpr uint32_t kSnare = 0x803C, kFlute = 0x703;
    // Technique kinds: the percussion's sampled roll (code 800), the winds' sampled trills (123, 124).
    constexpr int16_t kRollKind = 2, kHalfTrillKind = 5, kWholeTrillKind = 6;
    OrnamentPlan roll, trill;
    roll.kind = OrnamentKind::kTremolo | OrnamentKind::kUnmeasured | OrnamentKind::kGenerate;
    trill.kind = OrnamentKind::kPattern | OrnamentKind::kTrill | OrnamentKind::kGenerate;
    trill.pattern = "OPOPO";
    const struct {
        uint32_t family;
        int16_t instrumentClass, kind, chord;
        const OrnamentPlan& plan;
        // The distance from the written key to the trill's upper note in semitones: 1 needs the
        // half-tone technique and 2 the whole-tone one, and neither stands in for the other. Rolls
        // use 0.
        int upper;
        int16_t code;
        const char* what;
    } cases[] = {
        {kSnare, InstrumentClass::kUnpitchedPercussion, kRollKind, 1, roll, 0, MarkCode::kSampledRoll, "a drum roll"},
        {Family::kTimpani, InstrumentClass::kTimpani, kRollKind, 1, roll, 0, MarkCode::kSampledRoll, "a timpani roll"},
        {kSnare, InstrumentClass::kUnpitchedPercussion, 0, 1, roll, 0, 0, "no roll technique: strokes"},
        {kFlute, InstrumentClass::kFlute, kHalfTrillKind, 1, trill, 1, MarkCode::kSampledHalfToneTrill, "half tone"},
        {kFlute, InstrumentClass::kFlute, kHalfTrillKind, 1, trill, 2, 0, "a whole tone without its technique"},
        {kFlute, InstrumentClass::kFlute, kWholeTrillKind, 1, trill, 2, MarkCode::kSampledWholeToneTrill, "whole"},
        {kFlute, InstrumentClass::kFlute, kHalfTrillKind, 2, trill, 1, 0, "a trill on a chord is played out"},
    };
    PerformanceScore score;
    for (const auto& c : cases) {
        MarkedChord(score, c.family, c.chord, 2048, 0);
        score.prefSet.techniques.clear();
        // A kind of 0 adds no technique, and with the list just cleared the lookup then finds
        // none.
        if (c.kind != 0) {
            TechniqueRecord r = NewTechnique();
            r.instrumentClass = c.instrumentClass;
            r.technique = c.kind;
            score.prefSet.techniques.push_back(WriteTechnique(r));
        }
        const int32_t first = score.GetCell(1, 1).layers[0].firstNote;
        const int upperKey = score.GetNote(first).midiKey + c.upper;
        EXPECT_EQ(PlaySampledFigure(score, first, c.plan, upperKey), c.code != 0) << c.what;
        EXPECT_EQ(score.GetNote(first).markCodes[0], c.code) << c.what;
    }
}

} // namespace
