// Chord symbols of the layouts before 2001 drawn with the old fretboard font: the fret group made for a chord whose
// diagram the document shows takes the diagrams of the chord type its old suffix record's character drew.
#include "Mensor/Graf/Drvr/Layout/Upgrade/EntryChordUpgrade.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/BuiltInFretboards.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Util/DefaultFonts.h"

#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

constexpr int16_t kOldFretboardFont = 3;
constexpr int kMajor = 0, kSuspendedFourth = 10;
// Characters of the old fretboard font: suspended fourth on A, and major on A.
constexpr int16_t kSuspendedFourthOnA = 188, kMajorOnA = 97;

class ChordSymbols2001Test : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1);
        ASSERT_TRUE(CreateFontName(kOldFretboardFont, "Marbelo"));
        ASSERT_TRUE(StoreDefaultFont(FontKind::Fretboard, {kOldFretboardFont, 36, 0}));
        // The document shows fretboards (option record 55, incident 0, word 2).
        const int16_t show[kOtherInciWords] = {0, 0, 1, 0, 0, 0};
        ASSERT_TRUE(SaveOptionIncident(OtherTag::OptionBlock41, 0, show));
    }
    // An old chord on an entry with the suffix, whose old record draws its fretboard with the character.
    static void OldChord(uint16_t entry, int16_t suffix, int16_t character) {
        EntryChordRecord chord;
        chord.suffix = suffix;
        ASSERT_TRUE(SaveDetailIncis(DetailTag::EntryChord, 0, entry, 0, EntryChordRecord::kIncis, &chord));
        const int16_t record[kOtherInciWords] = {character, 0, 0, kOldFretboardFont, 0, 0};
        ASSERT_TRUE(SaveOtherInci(OtherTag::Fretboard, static_cast<uint16_t>(suffix), 0, record));
    }
    static Fretboard BuiltIn(int type, int root) {
        Fretboard d;
        d.BuildBuiltIn(type, root);
        return d;
    }
};

TEST_F(ChordSymbols2001Test, AGroupTakesTheChordTypeOfItsOldSuffixCharacter) {
    OldChord(1, 5, kSuspendedFourthOnA);
    OldChord(2, 6, kMajorOnA);
    ConvertChordSymbols2001();
    FretItem suspended, major;
    ASSERT_TRUE(suspended.Load(5, 0, true));
    ASSERT_TRUE(major.Load(6, 0, true));
    for (int root : {0, 7}) {
        EXPECT_TRUE(suspended.Diagram(root) == BuiltIn(kSuspendedFourth, root)) << "root " << root;
        EXPECT_FALSE(suspended.Diagram(root) == BuiltIn(kMajor, root)) << "root " << root;
        EXPECT_TRUE(major.Diagram(root) == BuiltIn(kMajor, root)) << "root " << root;
    }
}

} // namespace

namespace {

TEST(BuiltInFretboards, TheTableAndTheOldFontsCharacters) {
    struct Character {
        uint8_t code;
        int type;
    };
    for (const Character c : {Character{99, 0}, {67, 1}, {141, 2}, {122, 8}, {48, 0}})
        EXPECT_EQ(LegacyFretboardType(c.code), c.type) << int{c.code};
    struct Diagram {
        int type, root;
        int16_t fretNum;
        bool aboveNut, empty;
    };
    constexpr int16_t kKept = 9;
    for (const Diagram d : {Diagram{1, 3, 3, true, false}, {0, 3, kKept, false, false}, {16, 0, kKept, false, true}}) {
        Fretboard board;
        board.fretNum = kKept;
        board.fretFlags = Fretboard::kAboveNut;
        board.AddCell(1, 2, 0, 0);
        board.BuildBuiltIn(d.type, d.root);
        EXPECT_EQ(board.fretNum, d.fretNum) << d.type << " " << d.root;
        EXPECT_EQ((board.fretFlags & Fretboard::kAboveNut) != 0, d.aboveNut) << d.type << " " << d.root;
        EXPECT_EQ(board.cells.GetSize() == 0 && board.barres.GetSize() == 0, d.empty) << d.type << " " << d.root;
        EXPECT_EQ(board.numFrets, 4);
    }
}

} // namespace
