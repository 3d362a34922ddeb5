// Chord recognition: the root, the alternate bass and the suffix found for a set of pitches, and the suffix composed
// from the degrees when none of the library fits.
#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSpelling.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Notation/Chords/ChordRecognition.h"
#include "Mensor/Graf/Drvr/Notation/Chords/DefaultChordLibrary.h"

#include <string>
#include <vector>

namespace {

// Names sets of MIDI pitches as chords and checks the text, and reads back suffixes built from
// degrees one element at a time. Each test starts from a one-measure score with the default chord
// library, which recognition needs for its suffixes. Named runs recognition and turns its result
// into text, while Elements flattens a stored suffix into a string that can be compared.
class ChordRecognitionTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        ScoreBuilder b;
        b.Measures(1).Staff(1);
        CreateDefaultChordLibrary();
    }
    // The chord text the pitches are named by in C major.
    static std::string Named(std::vector<int16_t> pitches, bool* changed = nullptr) {
        // The whole array is passed on, zeros after the pitches, so a set must hold at least one
        // pitch and at most kChordPitchListSize.
        int16_t list[kChordPitchListSize] = {};
        std::copy(pitches.begin(), pitches.end(), list);
        ChordAssign chord;
        const KeySigInfo key(0);
        // Taken from the vector, since the zero padding in the list would otherwise be the
        // minimum.
        const int lowest = *std::min_element(pitches.begin(), pitches.end());
        if (!AnalyzeChordNotes(lowest, list, kChordPitchListSize, &chord, nullptr, key, false, changed))
            return "(none)";
        char text[64] = {};
        chord.ToText(text, sizeof text, false, key);
        return text;
    }
    static std::string Elements(int16_t suffix) {
        std::string out;
        ChordSuffix e;
        for (int k = 0; LoadSuffixElement(e, suffix, k); ++k) {
            if (!out.empty())
                out += ' ';
            // Prefixes join their character without a space, so a flat-prefixed number 5 reads
            // "b5".
            if (e.flags & ChordSuffix::kFlatPrefix)
                out += 'b';
            if (e.flags & ChordSuffix::kSharpPrefix)
                out += '#';
            // A number element holds the value itself, 7 giving "7"; other elements hold a
            // character code.
            out += (e.flags & ChordSuffix::kNumber) ? std::to_string(e.Character())
                                                    : std::string(1, static_cast<char>(e.Character()));
        }
        return out;
    }
};

TEST_F(ChordRecognitionTest, TheRootIsFoundInAnyVoicingAndALowerNoteIsTheBass) {
    EXPECT_EQ(Named({60, 64, 67}), "C");
    EXPECT_EQ(Named({48, 67, 76}), "C");
    // E (64) is lowest but the root is C, hence the slash.
    EXPECT_EQ(Named({64, 67, 72}), "C/E");
    EXPECT_EQ(Named({57, 60, 64}), "Am");
}

TEST_F(ChordRecognitionTest, TheSuffixIsTheOneWhosePlaybackNotesThePitchesMatch) {
    EXPECT_EQ(Named({55, 59, 62, 65}), "G7");
    EXPECT_EQ(Named({57, 60, 64, 67}), "Am7");
    EXPECT_EQ(Named({55, 60, 62, 65}), "G7sus4");
    // Starts true so that the check proves the call cleared it.
    bool changed = true;
    Named({60, 61, 62}, &changed);
    EXPECT_FALSE(changed) << "no suffix fits and none may be made";
}

TEST_F(ChordRecognitionTest, PitchesAreSpelledInTheKey) {
    int alteration = 9;
    EXPECT_EQ(SpellPitchInKey(67, KeySigInfo(0), alteration), 4);
    EXPECT_EQ(alteration, 0);
    EXPECT_EQ(SpellPitchInKey(70, KeySigInfo(0), alteration), 6) << "B flat in C major";
    EXPECT_EQ(alteration, -1);
    EXPECT_EQ(SpellPitchInKey(62, KeySigInfo(2), alteration), 0) << "D is the tonic of D major";
    // Step 2 of D major is F sharp (66), so 65 is that step with alteration -1.
    EXPECT_EQ(SpellPitchInKey(65, KeySigInfo(2), alteration), 2) << "F natural in D major: the F sharp step lowered";
    EXPECT_EQ(alteration, -1);
}

TEST_F(ChordRecognitionTest, NewSuffixesAreComposedFromTheDegrees) {
    // Zero leaves a degree out; the first four slots act as third, fifth, seventh and ninth.
    constexpr uint16_t N = 2048, F = 1024, S = 512;
    auto make = [](ChordDegrees d) { return Elements(CreateSuffixFromDegrees(d, nullptr, 0)); };
    // The 7 comes from the last slot: a natural sixth sounds as a diminished seventh.
    EXPECT_EQ(make({{F, F, 0, 0, 0, N}}), "d i m 7");
    EXPECT_EQ(make({{N, S, 0, 0, 0, 0}}), "a u g");
    EXPECT_EQ(make({{N, N, F, N, 0, 0}}), "9");
    EXPECT_EQ(make({{N, N, N, N, 0, 0}}), "M 9");
    EXPECT_EQ(make({{N, N, N, 0, 0, 0}}), "M 7");
    EXPECT_EQ(make({{N, N, F, 0, 0, 0}}), "7");
    // A ninth without a seventh reads like one with a flat seventh; only a natural seventh adds
    // the M.
    EXPECT_EQ(make({{N, N, 0, N, 0, 0}}), "9");
    EXPECT_EQ(make({{S, N, F, 0, 0, 0}}), "s u s 7");
    EXPECT_EQ(make({{F, F, F, 0, 0, 0}}), "m 7 b5");
}

} // namespace
