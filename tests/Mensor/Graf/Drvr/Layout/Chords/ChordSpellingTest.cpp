// Chords spelled and parsed: degrees of the key turned into note names with the capo and the respell option, typed
// chord text parsed into root, suffix, fretboard and bass, and the plain text of a chord given back.
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSpelling.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/TranspositionPresets.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Chord text is parsed into degrees relative to a key and spelled back, so most checks are round
// trips or comparisons of degree and alteration. The fixture stores a small suffix library for the
// parser to match and replaces the suffix picker with a stub. Later tests spell notes through the
// respell option, the capo and staff transpositions, and the last one needs no document. In these
// key words the low byte is a signed count of sharps: 0x01 is one sharp, 0xFF is -1, one flat.
constexpr uint16_t kCMajor = 0x0000, kFMajor = 0x00FF, kGMajor = 0x0001;

// Stores one element per character. A digit is stored as its value with the number flag, so
// "7sus4" becomes number 7, the characters s, u, s and number 4.
void AddSuffix(int16_t id, const char* text) {
    for (const char* p = text; *p; ++p) {
        ChordSuffix e;
        if (*p >= '0' && *p <= '9') {
            e.SetCharacter(*p - '0');
            e.flags = ChordSuffix::kNumber;
        } else {
            e.SetCharacter(static_cast<unsigned char>(*p));
        }
        e.font = 1;
        AppendSuffixElement(e, id);
    }
}

bool pickerAsked = false;
// Stands in for the user's choice: suffix 2 is "m7" in the fixture, and the flag tells whether the
// parser asked at all.
bool PickSuffixTwo(HWND, int16_t& suffix) {
    pickerAsked = true;
    suffix = 2;
    return true;
}

// The suffix ids 1 to 4 given in SetUp are used by number in the tests, so their order matters.
class ChordSpellingTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1);
        AddSuffix(1, "m");
        AddSuffix(2, "m7");
        AddSuffix(3, "7sus4");
        AddSuffix(4, "7");
        pickerAsked = false;
        // The picker is shared beyond one test, so the previous one is kept and put back in
        // TearDown.
        before = SetChordSuffixPicker(PickSuffixTwo);
    }
    void TearDown() override {
        SetChordSuffixPicker(before);
        ScoreTest::TearDown();
    }
    // The text parsed in the key and written back.
    static std::string RoundTrip(const char* text, uint16_t keyWord = kCMajor, int* result = nullptr) {
        // One key serves both directions, so a difference in the text comes from parsing or
        // writing, not from the key.
        const KeySigInfo key(keyWord);
        ChordAssign chord;
        const int r = chord.ParseText(nullptr, text, key, nullptr, nullptr, false);
        if (result)
            *result = r;
        char out[64];
        chord.ToText(out, sizeof out, true, key);
        return out;
    }
    ChordSuffixPicker before = nullptr;
};

TEST_F(ChordSpellingTest, TypedChordsComeBackAsTheyWereTyped) {
    // The three bass separators /, _ and | must each survive, as must the letter case of N.C.
    for (const char* text : {"C", "Am7", "F/A", "G7sus4", "Ebm", "F#7", "Bb_D", "D|F#", "N.C.", "n.c."})
        EXPECT_EQ(RoundTrip(text), text);
    int result = 0;
    // An unmatched suffix is dropped while the root is kept; blank text is no error and gives an
    // empty chord text.
    EXPECT_EQ(RoundTrip("Cmaj9", kCMajor, &result), "C");
    EXPECT_EQ(result, 2) << "a suffix the library does not hold";
    EXPECT_EQ(RoundTrip("  ", kCMajor, &result), "");
    EXPECT_EQ(result, 0);
}

TEST_F(ChordSpellingTest, RootsAreStoredAgainstTheKeySignature) {
    const KeySigInfo f(kFMajor);
    ChordAssign chord;
    chord.ParseText(nullptr, "Bb", f, nullptr, nullptr, false);
    // Degrees count from 0, so B flat is 3 in F. The signature already lowers it, hence alteration
    // 0, and a plain B is 1 above.
    EXPECT_EQ(ReadChordNote(chord.showPlay).degree, 3);
    EXPECT_EQ(ReadChordNote(chord.showPlay).alteration, 0);
    chord.ParseText(nullptr, "B", f, nullptr, nullptr, false);
    EXPECT_EQ(ReadChordNote(chord.showPlay).alteration, 1);
    EXPECT_EQ(RoundTrip("B", kFMajor), "B");
    EXPECT_EQ(RoundTrip("Bb", kFMajor), "Bb");
    const KeySigInfo g(kGMajor);
    chord.ParseText(nullptr, "F", g, nullptr, nullptr, false);
    // The signature of G raises F, so a plain F is stored as the seventh degree lowered by 1.
    EXPECT_EQ(ReadChordNote(chord.showPlay).alteration, -1);
    chord.ParseText(nullptr, "F#", g, nullptr, nullptr, false);
    EXPECT_EQ(ReadChordNote(chord.showPlay).alteration, 0);
    // The degree follows the key: the same chord reads a tone higher in D.
    ChordAssign am;
    am.ParseText(nullptr, "Am7/E", KeySigInfo(kCMajor), nullptr, nullptr, false);
    char text[32];
    // Root degree 5 and bass degree 2 are A and E in C, but B and F sharp in D. The chord itself
    // is not changed.
    am.ToText(text, sizeof text, true, KeySigInfo(0x0002));
    EXPECT_STREQ(text, "Bm7/F#");
}

TEST_F(ChordSpellingTest, SuffixNumbersFretboardsAndThePicker) {
    // A number after the colon names a suffix id directly; 0 asks the picker instead.
    EXPECT_EQ(RoundTrip("C:3"), "C7sus4");
    EXPECT_FALSE(pickerAsked);
    EXPECT_EQ(RoundTrip("C:0"), "Cm7");
    EXPECT_TRUE(pickerAsked);
    int result = 0;
    EXPECT_EQ(RoundTrip("C:99", kCMajor, &result), "C");
    // Code 1 reports a suffix id that does not exist, as against 2 for suffix text without a
    // match. The root is kept in both cases.
    EXPECT_EQ(result, 1);

    // The second fretboard of the chord's group, or its last one.
    for (int16_t n = 0; n < 2; ++n) {
        FretItem item;
        // Group 4 belongs to suffix 4, "7", so the G7 chords below find items 0 and 1.
        item.SaveAs(4, n, false);
    }
    ChordAssign chord;
    chord.ParseText(nullptr, "G7:f2", KeySigInfo(kCMajor), nullptr, nullptr, false);
    EXPECT_EQ(chord.suffix, 4);
    // Typed fretboard numbers count from 1 and stored indexes from 0: f2 gives 1, and f9 is held
    // to the last item, also 1.
    EXPECT_EQ(chord.FretboardIndex(), 1);
    EXPECT_TRUE(chord.showPlay & ChordAssign::kShowFretboard);
    chord.ParseText(nullptr, "G7:f9", KeySigInfo(kCMajor), nullptr, nullptr, false);
    EXPECT_EQ(chord.FretboardIndex(), 1);
    // The same chord object still has the fretboard flag from G7, so the parser must clear it when
    // the group is empty.
    chord.ParseText(nullptr, "Gm:f1", KeySigInfo(kCMajor), nullptr, nullptr, false);
    EXPECT_FALSE(chord.showPlay & ChordAssign::kShowFretboard) << "the group of m has no fretboard";

    int start = 0, end = 0;
    // The offsets mark the unmatched "xyz" as 1 up to but not including 4. The bass after it is
    // still read.
    EXPECT_EQ(chord.ParseText(nullptr, "Dxyz/F", KeySigInfo(kCMajor), &start, &end, false), 2);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 4);
    EXPECT_TRUE(chord.altBass & ChordAssign::kShowBass);
}

TEST_F(ChordSpellingTest, BothFormsOfAPresetTranspositionSpellChordsInOneKey) {
    MSPEC first(1);
    first.key = 5;
    // The key must be saved first, because the lambda below looks it up in the document.
    ASSERT_TRUE(first.Save());
    SetDisplayTransposed(true);
    // Each call overwrites the staff's transposition and then asks for the chord key at the start
    // of measure 1. The check inside is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    const auto chordKey = [](uint16_t word) {
        StaffSpec spec(1);
        spec.transposition = word;
        EXPECT_TRUE(spec.Save(1));
        KeySigInfo key;
        GetKeySigForChord(key, 1, 1, 0);
        return key.GetKeyWord();
    };
    for (int preset : {2, 3, 9}) {
        uint16_t chromatic = 0, diatonic = 0;
        int16_t clef = 3;
        ASSERT_TRUE(MakeChromaticTransposition(preset, chromatic, clef));
        ASSERT_TRUE(MakeDiatonicTransposition(preset, diatonic, clef));
        EXPECT_EQ(chordKey(diatonic), chordKey(chromatic)) << "preset " << preset;
    }
    // A transposition by key signature that is no preset keeps its own key: up a step with three more sharps.
    const uint16_t other = static_cast<uint16_t>((1 << 6) | 3);
    // Guards the premise: if this word were a preset, the next check would not test the other
    // case.
    ASSERT_EQ(GetTranspositionPresetNumber(other), kOtherTransposition);
    EXPECT_NE(chordKey(other), chordKey(0));
}

TEST_F(ChordSpellingTest, TheRespellOptionAndTheCapoChangeTheWrittenName) {
    const KeySigInfo c(kCMajor);
    ChordAssign chord;
    chord.showPlay = WriteChordNote(chord.showPlay, 3, -1); // F flat
    char text[32];
    // With simple spelling on, F flat takes the name of the same pitch without an accidental. With
    // it off, the stored degree and alteration are written as they are.
    ASSERT_TRUE(SpellChordNote(chord, false, text, sizeof text, false, c));
    EXPECT_STREQ(text, "E");
    GetDocOptions().useSimpleChordSpelling = false;
    ASSERT_TRUE(SpellChordNote(chord, false, text, sizeof text, false, c));
    EXPECT_STREQ(text, "Fb");
    GetDocOptions().useSimpleChordSpelling = true;
    // A tie goes the key's way: A sharp in F is B flat.
    int degree = 2, alteration = 1;
    // The third degree of F is A. Raised, it sounds as the fourth degree, which the signature
    // already flattens, so the result is degree 3 without alteration.
    RespellChordNote(KeySigInfo(kFMajor), degree, alteration);
    EXPECT_EQ(degree, 3);
    EXPECT_EQ(alteration, 0);

    chord.showPlay = WriteChordNote(chord.showPlay, 4, 0); // G
    chord.SetCapoOn(true);
    chord.SetCapoFret(5);
    // The capo lowers the written chord by its fret: five semitones below G is D. The next-to-last
    // argument asks for this.
    ASSERT_TRUE(SpellChordNote(chord, false, text, sizeof text, true, c));
    EXPECT_STREQ(text, "D");
    ChordNote e{2, 0, false};
    EXPECT_EQ(ApplyCapo(c, e, 1).alteration, -1) << "a capo of 1 on E gives E flat";
    EXPECT_EQ(ApplyCapo(c, e, 2).degree, 1) << "a capo of 2 gives D";
    // The same call succeeded with 32 bytes. A size of 11 is refused even though "D" would fit, so
    // callers must pass a larger buffer.
    EXPECT_FALSE(SpellChordNote(chord, false, text, 11, true, c));
}

TEST(ChordNames, LettersNumeralsAndSyllables) {
    // Letter indexes start at C, so A and B come last, as 5 and 6.
    EXPECT_EQ(LetterIndexFromChar('c'), 0);
    EXPECT_EQ(LetterIndexFromChar('A'), 5);
    EXPECT_EQ(LetterIndexFromChar('H'), 5);
    EXPECT_EQ(LetterChar(5), 'A');
    EXPECT_EQ(LetterChar(6), 'B');
    EXPECT_EQ(RomanNumeral(4, false), "IV");
    EXPECT_EQ(RomanNumeral(7, true), "vii");
    EXPECT_EQ(RomanNumeral(14, false), "");
    EXPECT_STREQ(MovableDoSyllable(2, 1), "Fa");
    EXPECT_STREQ(MovableDoSyllable(6, -1), "Te");
    EXPECT_STREQ(MovableDoSyllable(9, 0), "???");
    char name[16];
    EXPECT_TRUE(WriteNoteName('E', -2, name, sizeof name, true));
    EXPECT_STREQ(name, "ebb");
    // Eleven signs, the letter and the terminator would fit in 16 bytes, so the alteration itself
    // is refused. The buffer still receives the bare letter.
    EXPECT_FALSE(WriteNoteName('E', 11, name, sizeof name, false));
    EXPECT_STREQ(name, "E");
}

} // namespace
