// Chord suffixes as records: elements two incidents each, ids numbered from 1 with gaps reused, deletion and
// swapping that keep every chord on the suffix it showed, comparison and the plain text typed chords match.
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Suffixes are built element by element, with chords placed on them, and then read back as plain
// text, so that a renumbering shows as a letter following its id. Char and Number make single
// elements with font 1 and size 12 unless told otherwise. Deleting and swapping change the ids of
// suffixes and the references in chords together; the tests therefore compare the list of ids and
// the chords' texts after each. The others cover flags, equality, text and fonts.
ChordSuffix Char(char c, int16_t x = 0, int16_t font = 1) {
    ChordSuffix e;
    e.SetCharacter(static_cast<unsigned char>(c));
    e.xOffset = x;
    e.font = font;
    e.size = 12;
    return e;
}

// Starts from Char for the font and size, then stores the value itself, not its digit. The number
// flag is what makes it read as 7 rather than as character code 7.
ChordSuffix Number(int n, uint16_t prefix = 0) {
    ChordSuffix e = Char(0);
    e.SetCharacter(n);
    e.flags = static_cast<uint16_t>(ChordSuffix::kNumber | prefix);
    return e;
}

class ChordSuffixesTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        builder.Measures(1).Staff(1);
    }
    // A suffix of one element whose character names it, and a chord on it.
    static void SuffixWithChord(int16_t id, char name) {
        AppendSuffixElement(Char(name), id);
        ChordAssign chord;
        chord.suffix = id;
        chord.Add(1, 1);
    }
    static std::string Text(int16_t id) {
        char text[64];
        SuffixPlainText(id, text, sizeof text);
        return text;
    }
    // The text of the suffix each chord shows, in chord order.
    static std::string ChordTexts() {
        std::string out;
        for (const ChordAssign& c : LoadStaffMeasureChords(1, 1))
            out += Text(c.suffix) + " ";
        return out;
    }
    ScoreBuilder builder;
};

TEST_F(ChordSuffixesTest, ElementsAreTwoIncidentsAndIdsReuseGaps) {
    EXPECT_EQ(NewSuffixID(), 1);
    EXPECT_EQ(AppendSuffixElement(Char('m'), 1), 0);
    EXPECT_EQ(AppendSuffixElement(Number(7), 1), 1);
    // Two elements of two incidents each make four.
    EXPECT_EQ(CountOtherIncis(OtherTag::ChordSuffix, 1), 4);
    AppendSuffixElement(Char('x'), 3);
    // The lowest free id is 2, in the gap. SuffixIDAboveLast skips gaps and gives 4.
    EXPECT_EQ(NewSuffixID(), 2);
    EXPECT_EQ(LastSuffixID(), 3);
    EXPECT_EQ(SuffixIDAboveLast(), 4);
    // Id 0 lies before the first suffix. The walk advances the id and the element number together
    // and restarts k at 0 for suffix 3.
    int16_t id = 0;
    int k = 0;
    std::string walk;
    while (NextSuffixElement(id, k))
        walk += std::to_string(id) + "." + std::to_string(k) + " ";
    EXPECT_EQ(walk, "1.0 1.1 3.0 ");
    ChordSuffix e;
    EXPECT_FALSE(LoadSuffixElement(e, 1, 2));
    EXPECT_TRUE(e.IsEmpty());
}

TEST_F(ChordSuffixesTest, DeletingASuffixMovesTheLaterOnesAndTheirChordsDown) {
    SuffixWithChord(1, 'a');
    SuffixWithChord(2, 'b');
    SuffixWithChord(3, 'c');
    SuffixWithChord(5, 'e');
    // Later ids drop by one, so 3 becomes 2 and 5 becomes 4. The gap between them is moved, not
    // closed.
    DeleteSuffix(2);
    std::string ids;
    // NextSuffixID advances id in the loop condition, so the loop has no step of its own.
    for (int16_t id = 0; NextSuffixID(id);)
        ids += std::to_string(id) + Text(id) + " ";
    EXPECT_EQ(ids, "1a 2c 4e ");
    // The chord that used the deleted suffix keeps its number, which now names the next suffix.
    EXPECT_EQ(ChordTexts(), "a c c e ");
}

TEST_F(ChordSuffixesTest, SwappingExchangesSuffixesAndKeepsWhatEveryChordShows) {
    SuffixWithChord(1, 'a');
    SuffixWithChord(3, 'c');
    SuffixWithChord(4, 'd');
    SwapSuffixes(1, 3);
    std::string ids;
    for (int16_t id = 0; NextSuffixID(id);)
        ids += std::to_string(id) + Text(id) + " ";
    // The swap leaves the ids without a gap: a ends on 2 rather than 3, and d drops from 4 to 3.
    // The chords are renumbered to match.
    EXPECT_EQ(ids, "1c 2a 3d ");
    EXPECT_EQ(ChordTexts(), "a c d ");
}

// The chords of a document style used for a new score show and play their suffixes again; their other flags stay.
TEST_F(ChordSuffixesTest, TheSuffixFlagsOfEveryChordAreResetAndTheOtherFlagsKept) {
    ChordAssign hidden;
    hidden.showPlay = static_cast<uint16_t>(hidden.showPlay & ~(ChordAssign::kShowSuffix | ChordAssign::kPlayChord));
    // This third flag is the control: it is not a suffix flag, so the reset must leave it cleared.
    hidden.showPlay &= static_cast<uint16_t>(~ChordAssign::kShowRoot);
    hidden.Add(1, 1);
    ChordAssign plain;
    plain.Add(1, 1);
    // The result tells whether any chord changed, so a second call returns false.
    EXPECT_TRUE(ResetChordSuffixFlags());
    const std::vector<ChordAssign> chords = LoadStaffMeasureChords(1, 1);
    ASSERT_EQ(chords.size(), 2u);
    EXPECT_EQ(chords[0].showPlay, ChordAssign().showPlay & ~ChordAssign::kShowRoot) << "the root stays hidden";
    EXPECT_EQ(chords[1].showPlay, ChordAssign().showPlay);
    EXPECT_FALSE(ResetChordSuffixFlags()) << "nothing left to change";
}

TEST_F(ChordSuffixesTest, EqualSuffixesHaveTheSameElementsAndPlaybackNotes) {
    ChordSuffix a = Char('m');
    ChordSuffix b = a;
    // A difference in the reserved bytes must not make two suffixes unequal.
    b.reserved[2] = 7;
    AppendSuffixElement(a, 1);
    AppendSuffixElement(b, 2);
    EXPECT_TRUE(SuffixesEqual(1, 2));
    const int16_t notes[] = {3, 7};
    // With notes on one suffix alone the two differ, though their elements match.
    SaveSuffixPlaybackNotes(1, notes, 2);
    EXPECT_FALSE(SuffixesEqual(1, 2));
    SaveSuffixPlaybackNotes(2, notes, 2);
    EXPECT_TRUE(SuffixesEqual(1, 2));
    int16_t back[8] = {};
    EXPECT_EQ(LoadSuffixPlaybackNotes(2, back, 8), 2);
    EXPECT_EQ(back[1], 7);
    AppendSuffixElement(Number(9), 2);
    // Suffix 2 now has one element more. Both orders are tried so that a comparison stopping at
    // the shorter suffix would be caught.
    EXPECT_FALSE(SuffixesEqual(1, 2));
    EXPECT_FALSE(SuffixesEqual(2, 1));
}

TEST_F(ChordSuffixesTest, ThePlainTextHasPrefixesNumbersAndCharacters) {
    // The prefixes are written with the document's own music characters, so these are set to make
    // the expected text known.
    GetMusicCharacters()[symChordFlat] = 'b';
    GetMusicCharacters()[symChordSharp] = '#';
    AppendSuffixElement(Number(7), 1);
    AppendSuffixElement(Char('s'), 1);
    AppendSuffixElement(Char('u'), 1);
    AppendSuffixElement(Char('s'), 1);
    AppendSuffixElement(Number(4), 1);
    EXPECT_EQ(Text(1), "7sus4");
    AppendSuffixElement(Number(9, ChordSuffix::kFlatPrefix), 2);
    // The sharp comes before the plus when both prefixes are set, giving "#+5".
    AppendSuffixElement(Number(5, ChordSuffix::kSharpPrefix | ChordSuffix::kPlusPrefix), 2);
    EXPECT_EQ(Text(2), "b9#+5");
    char small[3];
    // Three bytes hold two characters and the terminator. The result counts what was written, 2,
    // not the full length of 5.
    EXPECT_EQ(SuffixPlainText(1, small, sizeof small), 2);
    EXPECT_STREQ(small, "7s");
}

TEST_F(ChordSuffixesTest, TheFontMaintenanceChangesOnlyTheElementsOfTheFont) {
    AppendSuffixElement(Char('a', 0, 1), 1);
    AppendSuffixElement(Char('b', 0, 2), 1);
    AppendSuffixElement(Char('c', 0, 1), 1);
    EXPECT_TRUE(IsFontNumberUsed(2));
    // The document-wide font replacement must reach suffix records, yet leave the neighbouring
    // elements on font 1.
    EXPECT_TRUE(ReplaceFontNumberInRecords(2, 4));
    ChordSuffix e;
    ASSERT_TRUE(LoadSuffixElement(e, 1, 1));
    EXPECT_EQ(e.font, 4);
    ASSERT_TRUE(LoadSuffixElement(e, 1, 2));
    EXPECT_EQ(e.font, 1);
    EXPECT_EQ(CountSuffixElements(1), 3);
}

} // namespace
