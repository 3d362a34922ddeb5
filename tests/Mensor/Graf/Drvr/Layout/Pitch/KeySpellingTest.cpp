// Notes in chromatic form (key numbers with spelling requests) spelled as tone codes of a key, and the key model
// they are spelled in.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Pitch/KeyWords.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kShowAccidental = 0x00200000;
constexpr uint32_t kUp = 0x00C00000;   // neighbour above: the note becomes a lowered step
constexpr uint32_t kDown = 0x00800000; // neighbour below: the note becomes a raised step
constexpr uint32_t kAboveAlone = 0x00400000;

int16_t Tone(int displacement, int alteration) {
    int size = alteration < 0 ? -alteration : alteration;
    return static_cast<int16_t>((displacement << 4) | (alteration < 0 ? 0x8 : 0) | size);
}

NoteRec Spell(const KeySigInfo& key, int16_t keyNumber, uint32_t flags = 0) {
    NoteRec in{keyNumber, flags};
    NoteRec out;
    EXPECT_EQ(SpellChromatic(in, key, &out), &out);
    return out;
}

// The tonic of each key, by letter (C = 0) and alteration, independent of the key tables.
struct Tonic {
    int count;
    int majorLetter, majorAlteration;
    int minorLetter, minorAlteration;
};
constexpr Tonic kTonics[] = {
    {-7, 0, -1, 5, -1}, {-6, 4, -1, 2, -1}, {-5, 1, -1, 6, -1}, {-4, 5, -1, 3, 0}, {-3, 2, -1, 0, 0},
    {-2, 6, -1, 4, 0},  {-1, 3, 0, 1, 0},   {0, 0, 0, 5, 0},    {1, 4, 0, 2, 0},   {2, 1, 0, 6, 0},
    {3, 5, 0, 3, 1},    {4, 2, 0, 0, 1},    {5, 6, 0, 4, 1},    {6, 3, 1, 1, 1},   {7, 0, 1, 5, 1},
};
constexpr int kNaturalPitch[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMajorDegrees[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinorDegrees[7] = {0, 2, 3, 5, 7, 8, 10};

class KeySpellingTest : public ScoreTest {};

// Every degree of every major and minor key, and the chromatic notes beside it spelled from it.
TEST_F(KeySpellingTest, EveryMajorAndMinorKeySpellsItsDegreesAndTheirAlterations) {
    for (const Tonic& t : kTonics)
        for (int minor = 0; minor <= 1; ++minor) {
            KeySigInfo key(KeyWord(minor, t.count));
            int letter = minor ? t.minorLetter : t.majorLetter;
            int alteration = minor ? t.minorAlteration : t.majorAlteration;
            const int* degrees = minor ? kMinorDegrees : kMajorDegrees;
            ASSERT_EQ(key.GetTonalCentre(), letter) << t.count << (minor ? " minor" : " major");
            for (int octave = -1; octave <= 1; ++octave)
                for (int k = 0; k < 7; ++k) {
                    int pitch = 60 + kNaturalPitch[letter] + alteration + degrees[k] + 12 * octave;
                    int displacement = k + 7 * octave;
                    SCOPED_TRACE(std::to_string(t.count) + (minor ? " minor" : " major") + " degree " +
                                 std::to_string(k) + " octave " + std::to_string(octave));
                    EXPECT_EQ(Spell(key, static_cast<int16_t>(pitch)).tcd, Tone(displacement, 0));
                    EXPECT_EQ(Spell(key, static_cast<int16_t>(pitch + 1), kDown).tcd, Tone(displacement, 1));
                    EXPECT_EQ(Spell(key, static_cast<int16_t>(pitch - 1), kUp).tcd, Tone(displacement, -1));
                }
        }
}

TEST_F(KeySpellingTest, TheWorkedValuesOfCAndGMajor) {
    KeySigInfo c(0), g(KeyWord(0, 1));
    struct Case {
        const KeySigInfo* key;
        int16_t keyNumber;
        uint32_t flags;
        int16_t tone;
    } cases[] = {
        {&c, 60, 0, 0},
        {&c, 72, 0, 112},
        {&c, 48, 0, Tone(-7, 0)},
        {&c, 60, kUp, Tone(1, -2)},   // moved although C is a scale step
        {&c, 60, kDown, Tone(-1, 1)}, // B of the octave below
        {&c, 61, 0, 0},               // off the scale without a request
        {&c, 61, kAboveAlone, 0},     // bit 22 alone asks for nothing
        {&g, 67, 0, 0},
        {&g, 66, 0, Tone(-1, 0)}, // the key's F sharp needs no alteration
        {&g, 65, kDown, static_cast<int16_t>(0xFFE1)},
        {&g, 65, kUp, static_cast<int16_t>(0xFFF9)},
        {&g, 61, 0, Tone(-4, 0)}, // off the scale: displacement minus the tonic
    };
    for (const Case& k : cases)
        EXPECT_EQ(Spell(*k.key, k.keyNumber, k.flags).tcd, k.tone) << k.keyNumber << " flags " << k.flags;
}

TEST_F(KeySpellingTest, FlagsKeepTheHighHalfAndTurnTheAccidentalRequestIntoTheShownBit) {
    KeySigInfo c(0);
    struct Case {
        uint32_t in, out;
    } cases[] = {
        {0x0000FFFF, 0},
        {kShowAccidental, NoteFlag::AccidentalShown},
        {kShowAccidental | kUp | 0x001F0000 | 0x80000000 | 0x1234, 0x001F0000 | 0x80000000 | NoteFlag::AccidentalShown},
        {0xF21F0000, 0xF21F0000},
        {kDown | 0x40000000, 0x40000000},
    };
    for (const Case& k : cases)
        EXPECT_EQ(static_cast<uint32_t>(Spell(c, 62, k.in).flags), k.out) << std::hex << k.in;
}

TEST_F(KeySpellingTest, ThePercussionMapModeIsRestored) {
    KeySigInfo c(0);
    SetPercussionMapMode(true);
    const NoteRec underMap = Spell(c, 64);
    EXPECT_TRUE(GetPercussionMapMode());
    SetPercussionMapMode(false);
    EXPECT_EQ(Spell(c, 64).tcd, underMap.tcd) << "spelling never reads through the percussion map";
    EXPECT_FALSE(GetPercussionMapMode());
}

// A custom format of 24 divisions (quarter tones) whose alteration unit is two per division.
TEST_F(KeySpellingTest, ACustomKeyCountsItsOwnDivisionsAndAlterationUnits) {
    constexpr uint16_t kFormat = 0x4001;
    int16_t format[6] = {24, 7};
    ASSERT_TRUE(SaveOtherInci(OtherTag::KeyFormat, kFormat, 0, format));
    int16_t attributes[6] = {0, 0, 0, 2};
    ASSERT_TRUE(SaveOtherInci(OtherTag::KeySigAttrib, kFormat, 0, attributes));
    std::array<int32_t, 24> map{};
    const int positions[7] = {0, 4, 8, 10, 14, 18, 22};
    for (int s = 0; s < 7; ++s)
        map[static_cast<size_t>(positions[s])] = static_cast<int32_t>(KeyMapWord::Step | static_cast<uint32_t>(s));
    ASSERT_TRUE(SaveOtherIncis(OtherTag::KeyMap, kFormat, 0, 8, map.data()));

    KeySigInfo key(kFormat);
    EXPECT_FALSE(key.IsBuiltIn());
    EXPECT_EQ(key.GetChromaticDivisions(), 24);
    EXPECT_EQ(Spell(key, 64).tcd, Tone(1, 0));
    EXPECT_EQ(Spell(key, 65, kUp).tcd, Tone(2, -6));
    EXPECT_EQ(Spell(key, 65, kDown).tcd, Tone(1, 2));
    EXPECT_EQ(Spell(key, 84).tcd, Tone(7, 0));
}

// The spelled tone code against the Part's steps over the key's diatonic value: every key number from the lowest
// to the highest, every request, in the built-in keys, in built-in keys under document attributes of their own
// (and a copy of one) or another middle C, and in a key of 24 divisions.
TEST_F(KeySpellingTest, SpelledToneCodesFollowTheDiatonicValueOfEveryKeyNumber) {
    std::vector<KeySigInfo> keys;
    for (int format = 0; format <= 1; ++format)
        for (int count = -7; count <= 7; ++count)
            keys.emplace_back(KeyWord(format, count));
    const int16_t major[6] = {3, 48, 0, 2};
    ASSERT_TRUE(SaveOtherInci(OtherTag::KeySigAttrib, kMajorKeyFormat, 0, major));
    for (int count : {-3, 0, 5})
        keys.emplace_back(KeyWord(kMajorKeyFormat, count));
    const KeySigInfo copied = keys.back();
    keys.push_back(copied);
    // Another middle C alone keeps the key's shared cells, read from another origin.
    const int16_t minor[6] = {0, 50};
    ASSERT_TRUE(SaveOtherInci(OtherTag::KeySigAttrib, kMinorKeyFormat, 0, minor));
    for (int count : {-2, 4})
        keys.emplace_back(KeyWord(kMinorKeyFormat, count));
    const KeySigInfo minorCopy = keys.back();
    keys.push_back(minorCopy);
    constexpr uint16_t kFormat = 0x4003;
    const int16_t format[6] = {24, 7};
    ASSERT_TRUE(SaveOtherInci(OtherTag::KeyFormat, kFormat, 0, format));
    std::array<int32_t, 24> map{};
    const int positions[7] = {0, 4, 8, 10, 14, 18, 22};
    for (int step = 0; step < 7; ++step)
        map[static_cast<size_t>(positions[step])] =
            static_cast<int32_t>(KeyMapWord::Step | static_cast<uint32_t>(step));
    ASSERT_TRUE(SaveOtherIncis(OtherTag::KeyMap, kFormat, 0, 8, map.data()));
    keys.emplace_back(kFormat);
    EXPECT_EQ(keys[32].GetAttributes().harmRefer, 3);
    EXPECT_EQ(keys[36].GetAttributes().middleCKey, 50);

    std::vector<int> keyNumbers = {INT16_MIN, INT16_MIN + 1, INT16_MAX - 1, INT16_MAX};
    for (int n = -200; n <= 300; ++n)
        keyNumbers.push_back(n);
    for (const KeySigInfo& key : keys)
        for (int keyNumber : keyNumbers)
            for (uint32_t request : {0u, kAboveAlone, kDown, kUp}) {
                const NoteRec note{static_cast<int16_t>(keyNumber), request};
                int moved = 0;
                const int16_t diatonic = key.DiatonicFromChromatic(note, &moved);
                const auto displacement =
                    static_cast<int16_t>(diatonic - key.GetAttributes().harmRefer - key.GetTonalCentre());
                int tone = static_cast<uint16_t>(displacement) << 4;
                if (moved > 0)
                    tone |= ((request & kAboveAlone) ? 0x8 : 0) | ((moved * key.GetAttributes().aGoToKey) & 0x7);
                ASSERT_EQ(Spell(key, note.tcd, request).tcd, static_cast<int16_t>(tone))
                    << "key " << std::hex << key.GetKeyWord() << std::dec << " number " << keyNumber << " request "
                    << std::hex << request;
            }
}

TEST_F(KeySpellingTest, ADamagedCustomKeyWithoutScaleStepsGivesTheNeutralAnswerPromptly) {
    constexpr uint16_t kFormat = 0x4002;
    std::array<int32_t, 12> empty{};
    ASSERT_TRUE(SaveOtherIncis(OtherTag::KeyMap, kFormat, 0, 4, empty.data()));
    KeySigInfo key(kFormat);
    for (uint32_t request : {0u, kUp, kDown}) {
        NoteRec note{61, request};
        EXPECT_EQ(key.DiatonicFromChromatic(note), 0);
        EXPECT_EQ(Spell(key, 61, request).tcd, Tone(-key.GetTonalCentre(), 0)) << request;
    }
}

TEST_F(KeySpellingTest, TheKeyModelOfTheStandardKeys) {
    const int32_t cMajor[12] = {INT32_MIN,     0, INT32_MIN | 1, 0, INT32_MIN | 2, INT32_MIN | 3, 0,
                                INT32_MIN | 4, 0, INT32_MIN | 5, 0, INT32_MIN | 6};
    const int32_t gMajor[12] = {INT32_MIN,     0, INT32_MIN | 1, 0, INT32_MIN | 2, 0x04000000, INT32_MIN | 3,
                                INT32_MIN | 4, 0, INT32_MIN | 5, 0, INT32_MIN | 6};
    KeySigInfo c(0), aMinor(0x0100), g(1), cSharp(7), cFlat(0x00F9);
    EXPECT_TRUE(std::equal(cMajor, cMajor + 12, c.GetStepMap()));
    EXPECT_TRUE(std::equal(cMajor, cMajor + 12, aMinor.GetStepMap()));
    EXPECT_EQ(aMinor.GetTonalCentre(), 5);
    EXPECT_TRUE(std::equal(gMajor, gMajor + 12, g.GetStepMap()));
    EXPECT_EQ(static_cast<uint32_t>(cSharp.GetStepMap()[0]), 0xC0000006u);
    EXPECT_EQ(cSharp.GetAccidentalCount(), 7);
    EXPECT_EQ(static_cast<uint32_t>(cFlat.GetStepMap()[11]), 0xA0000000u);
    EXPECT_EQ(static_cast<uint32_t>(KeySigInfo(0x00FF).GetStepMap()[11]), 0x08000000u);
    EXPECT_TRUE(c.IsBuiltIn());
    EXPECT_EQ(g.GetDivisionWord(5), 0x04000000u) << "a division's word";
    EXPECT_EQ(g.GetDivisionWord(11), static_cast<uint32_t>(INT32_MIN | 6));
    EXPECT_EQ(g.GetDivisionWord(12), 0u) << "past the key's divisions";
    EXPECT_EQ(g.GetDivisionWord(-1), 0u);
}

TEST_F(KeySpellingTest, NineSharpsAndNineFlatsTakeDoubleAccidentalsOnTheirFirstTwoSteps) {
    struct Case {
        uint16_t word;
        int16_t steps[7];
        int16_t amounts[7];
    } cases[] = {
        {0x0009, {3, 0, 4, 1, 5, 2, 6}, {2, 2, 1, 1, 1, 1, 1}},
        {0x00F7, {6, 2, 5, 1, 4, 0, 3}, {-2, -2, -1, -1, -1, -1, -1}},
    };
    for (const Case& k : cases) {
        KeySigInfo key(k.word);
        EXPECT_FALSE(key.IsBuiltIn());
        EXPECT_EQ(key.GetAccidentalCount(), 7);
        for (int i = 1; i <= 7; ++i) {
            ASSERT_NE(key.GetAccidental(i), nullptr);
            EXPECT_EQ(key.GetAccidental(i)->step, k.steps[i - 1]) << std::hex << k.word << " accidental " << i;
            EXPECT_EQ(key.GetAccidental(i)->alteration, k.amounts[i - 1]) << std::hex << k.word << " accidental " << i;
        }
    }
    // F double sharp is the step F without an alteration in nine sharps.
    EXPECT_EQ(Spell(KeySigInfo(0x0009), 67).tcd, Tone(3 - KeySigInfo(0x0009).GetTonalCentre(), 0));
}

TEST_F(KeySpellingTest, AZeroKeyFormatTakesTwelveDivisionsAndSevenSteps) {
    int16_t zeros[6] = {};
    ASSERT_TRUE(SaveOtherInci(OtherTag::KeyFormat, 5, 0, zeros));
    KeySigInfo key(KeyWord(5, 2));
    EXPECT_EQ(key.GetChromaticDivisions(), 12);
    EXPECT_EQ(key.GetScaleSteps(), 7);
    EXPECT_EQ(key.GetAccidentalCount(), 2);
    KeySigInfo d(KeyWord(0, 2));
    EXPECT_TRUE(std::equal(d.GetStepMap(), d.GetStepMap() + 12, key.GetStepMap()));
}

TEST_F(KeySpellingTest, SetKeyKeepsTheTablesOfAnUnchangedKeyAndCopiesOwnTablesDeeply) {
    KeySigInfo key(0x0009);
    const int32_t* map = key.GetStepMap();
    EXPECT_EQ(key.SetKey(0x0009, false), 0x0009);
    EXPECT_EQ(key.GetStepMap(), map);
    KeySigInfo copy(key);
    EXPECT_NE(copy.GetStepMap(), key.GetStepMap());
    EXPECT_TRUE(copy.Equals(key));
    KeySigInfo builtIn(3), other(3);
    EXPECT_EQ(builtIn.GetStepMap(), other.GetStepMap());
    EXPECT_EQ(copy.SetKey(3, false), 0x0009);
    EXPECT_TRUE(copy.Equals(builtIn));
    EXPECT_TRUE(copy.Differs(key));
}

TEST_F(KeySpellingTest, AFrameIsSpelledUpToItsFirstInvalidEntryAndAlwaysFinished) {
    KeySigInfo c(0);
    TGRAF graph = MakeGraph({Note(QUARTER, {60, 62, 64}), Note(QUARTER, {65, 67}), Note(QUARTER, {72})});
    graph.GetEntry(1)->ef &= ~EntryFlag::Valid;
    // Key numbers in the order of their pitches (the graph sorted them as tone codes).
    TENTRY& chord = *graph.GetEntry(0);
    for (int i = 0; i < 3; ++i)
        chord.notes[i].tcd = static_cast<int16_t>(60 + 2 * i);
    chord.notes[0].flags |= kShowAccidental;
    GrafLayout::SpellChromaticNotes(graph, c);
    const TENTRY& first = *graph.GetEntry(0);
    EXPECT_EQ(first.notes[0].tcd, Tone(0, 0));
    EXPECT_EQ(first.notes[1].tcd, Tone(1, 0));
    EXPECT_EQ(first.notes[2].tcd, Tone(2, 0));
    EXPECT_TRUE(first.notes[0].flags & NoteFlag::AccidentalShown);
    // Not spelled, yet finished: ids and adjacent-step marks of the key numbers as they stand.
    const TENTRY& second = *graph.GetEntry(1);
    EXPECT_EQ(second.notes[0].tcd, 65);
    EXPECT_EQ(second.notes[1].tcd, 67);
    for (const TENTRY* e : {&first, &second})
        for (int i = 0; i < e->numNotes; ++i)
            EXPECT_EQ(e->notes[i].GetNoteID(), i + 1);
    EXPECT_EQ(graph.GetEntry(2)->notes[0].tcd, 72);
    // C D E: a run of three marks the middle note with both bits.
    constexpr uint32_t kMarks = NoteFlag::SecondFirst | NoteFlag::SecondSecond;
    EXPECT_EQ(first.notes[0].flags & kMarks, 0u);
    EXPECT_EQ(first.notes[1].flags & kMarks, kMarks);
    EXPECT_EQ(first.notes[2].flags & kMarks, 0u);
}

TEST_F(KeySpellingTest, SpelledNotesAreSortedByPitchAndNotesOnOneStepAreMarked) {
    KeySigInfo g(1);
    TGRAF graph = MakeGraph({Note(QUARTER, {60, 67}), Note(QUARTER, {66, 67}), Note(QUARTER, {})});
    TENTRY& fifth = *graph.GetEntry(0);
    std::swap(fifth.notes[0].tcd, fifth.notes[1].tcd);
    fifth.notes[0].SetNoteID(2);
    fifth.notes[1].SetNoteID(2);
    TENTRY& unison = *graph.GetEntry(1);
    unison.notes[0].flags |= kUp; // G flat: the step above the key's F sharp, lowered
    GrafLayout::SpellChromaticNotes(graph, g);
    EXPECT_EQ(fifth.notes[0].tcd, Tone(-4, 0));
    EXPECT_EQ(fifth.notes[1].tcd, Tone(0, 0));
    // Duplicate ids give way to unique ones.
    EXPECT_NE(fifth.notes[0].GetNoteID(), fifth.notes[1].GetNoteID());
    EXPECT_EQ(unison.notes[0].tcd, Tone(0, -1));
    EXPECT_EQ(unison.notes[1].tcd, Tone(0, 0));
    // A unison counts as a run of two; notes a fifth apart are not marked.
    EXPECT_EQ(unison.notes[0].flags & NoteFlag::SecondFirst, NoteFlag::SecondFirst);
    EXPECT_EQ(unison.notes[1].flags & NoteFlag::SecondSecond, NoteFlag::SecondSecond);
    EXPECT_EQ(fifth.notes[0].flags & (NoteFlag::SecondFirst | NoteFlag::SecondSecond), 0u);
    EXPECT_EQ(graph.GetEntry(2)->numNotes, 0);
}

TEST_F(KeySpellingTest, AFrameOfOnlyItsEndMarkerIsStillFinished) {
    TGRAF graph;
    ASSERT_EQ(graph.GetEntryCount(), 0);
    GrafLayout::SpellChromaticNotes(graph, GetCMajorKeySigInfo());
    EXPECT_EQ(graph.GetEntryCount(), 0);
    EXPECT_EQ(graph.entries.GetSize(), 1);
    EXPECT_EQ(graph.entries[0].numNotes, 0);
}

} // namespace

namespace {

// A stored entry may ask for its accidentals to be worked out again (an edit left them so): loading the frame does
// it, in the key in effect, and the entry comes without the request.
TEST_F(KeySpellingTest, ALoadWorksOutTheAccidentalsThatAStoredEntryAsksFor) {
    ScoreBuilder score;
    score.Measures(2);
    const int16_t cSharp = Tone(0, 1), d = Tone(1, 0);
    StoreLayer(1, 1, 0,
               {Note(QUARTER, {cSharp}), Note(QUARTER, {cSharp}), Note(QUARTER, {d}), Note(QUARTER, {Tone(0, 0)})});
    StoreLayer(1, 2, 0, {Note(WHOLE, {cSharp})});
    // The first layer's first entry asks; the second layer's never asked, so its stored flags stand.
    ENTRYREC first;
    ASSERT_TRUE(LoadEntry(GetNextEntryNumber(0), first));
    first.wordC = static_cast<int16_t>(first.wordC | ExtraFlag::RecomputeAccidentals);
    ASSERT_TRUE(SaveEntry(first));

    TGRAF asked = LoadedLayer(1, 1, 0);
    ASSERT_EQ(asked.GetEntryCount(), 4);
    auto shown = [&](int entry) { return (asked.GetEntry(entry)->notes[0].flags & NoteFlag::AccidentalShown) != 0; };
    EXPECT_TRUE(shown(0));  // C sharp
    EXPECT_FALSE(shown(1)); // again in the measure
    EXPECT_FALSE(shown(2)); // D, on the scale
    EXPECT_TRUE(shown(3));  // C natural after the C sharp
    EXPECT_EQ(asked.GetEntry(0)->xef & ExtraFlag::RecomputeAccidentals, 0);

    TGRAF unasked = LoadedLayer(1, 2, 0);
    EXPECT_EQ(unasked.GetEntry(0)->notes[0].flags & NoteFlag::AccidentalShown, 0u);
}

} // namespace
