// Fretboard diagrams edited in memory: the per-string reading, the notes a diagram sounds, transposition, trimming
// and the roots of an item filled from the entered ones.
#include "Mensor/Graf/Drvr/Layout/Chords/BuiltInFretboards.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

class FretboardEditingTest : public ScoreTest {};

// Root indices count semitones up from A, so C is 3 and kRootC + 2 is D.
constexpr int kMajorSuffix = 0, kRootC = 3;

TEST_F(FretboardEditingTest, AnEmptyDiagramReadsNothingOnEveryString) {
    Fretboard d;
    const FretStringReading r = d.ResolveStrings(6);
    EXPECT_EQ(r.strings, std::vector<int16_t>(6, kFretStringEmpty));
    EXPECT_EQ(r.openCount, 0);
    // With no cell to measure from, both margins fall back to the full number of rows.
    EXPECT_EQ(r.below, d.numFrets);
    EXPECT_EQ(r.above, d.numFrets);
}

TEST_F(FretboardEditingTest, TheCMajorShapeReadsAndSoundsItsStrings) {
    Fretboard d;
    d.BuildBuiltIn(kMajorSuffix, kRootC);
    const FretStringReading r = d.ResolveStrings(6);
    // Index 0 is string 1, the highest. The margins below count free rows: the dots reach row 3 of
    // 4, which leaves 1 below, and row 1 is in use, which leaves 0 above.
    EXPECT_EQ(r.strings, (std::vector<int16_t>{kFretStringOpen, 1, kFretStringOpen, 2, 3, kFretStringEmpty}));
    EXPECT_EQ(r.openCount, 2);
    EXPECT_EQ(r.below, 1);
    EXPECT_EQ(r.above, 0);
    FretInst guitar;
    int16_t notes[8] = {};
    ASSERT_EQ(d.GetMidiNotes(notes, 8, guitar, 0), 5);
    // The lowest sounding string comes first and the empty sixth gives no note: 45 + 3 = 48, 50 +
    // 2 = 52, open 55, 59 + 1 = 60, open 64.
    EXPECT_EQ(std::vector<int16_t>(notes, notes + 5), (std::vector<int16_t>{48, 52, 55, 60, 64}));
}

TEST_F(FretboardEditingTest, TransposingCMajorUpATonePutsTheOpenStringsUnderABarre) {
    Fretboard d;
    d.BuildBuiltIn(kMajorSuffix, kRootC);
    d.fretFlags |= Fretboard::kEntered;
    FretInst guitar;
    ASSERT_TRUE(d.Transpose(2, guitar));
    EXPECT_EQ(d.fretNum, 2);
    EXPECT_FALSE(d.StartsAtNut());
    EXPECT_FALSE(d.fretFlags & Fretboard::kEntered) << "a transposed diagram counts as generated";
    const FretStringReading r = d.ResolveStrings(6);
    // Row 1 now stands for fret 2, so the open strings land in row 1 and the dots of rows 1, 2 and
    // 3 move to rows 2, 3 and 4.
    EXPECT_EQ(r.strings, (std::vector<int16_t>{1, 2, 1, 3, 4, kFretStringEmpty}));
    ASSERT_EQ(d.barres.GetSize(), 1);
    // A barre counts its rows from 0 while the reading counts from 1, so 0 here is the row read as
    // 1 above.
    EXPECT_EQ(d.barres[0].barreFret, 0);
    EXPECT_EQ(d.barres[0].LowerString(), 1);
    EXPECT_EQ(d.barres[0].HigherString(), 3);
}

TEST_F(FretboardEditingTest, AnOctaveUpWithOneFreeFretLeavesTheDiagramAtTheNut) {
    Fretboard d;
    d.BuildBuiltIn(kMajorSuffix, kRootC);
    FretInst guitar;
    ASSERT_TRUE(d.Transpose(12, guitar));
    EXPECT_EQ(d.fretNum, 1);
    EXPECT_TRUE(d.StartsAtNut());
}

TEST_F(FretboardEditingTest, TrimmingDropsTheStringsAndFretsAnInstrumentLacks) {
    Fretboard d;
    d.BuildBuiltIn(kMajorSuffix, kRootC);
    // Twenty frets are more than the shape needs, so only the limit of four strings cuts anything
    // here.
    d.Trim(4, 20);
    const FretStringReading r = d.ResolveStrings(6);
    EXPECT_EQ(r.strings[4], kFretStringEmpty) << "string 5 is gone";
    EXPECT_EQ(r.strings[3], 2);
}

TEST_F(FretboardEditingTest, MissingRootsAreFilledFromTheNearestEnteredOne) {
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    FretItem item;
    Fretboard& c = item.Diagram(kRootC);
    c.BuildBuiltIn(kMajorSuffix, kRootC);
    item.SetRootEdited(kRootC, true);
    item.FillMissingRoots();
    // D major comes from C up two semitones.
    const FretStringReading d = item.Diagram(kRootC + 2).ResolveStrings(6);
    EXPECT_EQ(item.Diagram(kRootC + 2).fretNum, 2);
    EXPECT_EQ(d.strings[4], 4);
    EXPECT_TRUE(item.IsRootEdited(kRootC));
    // A filled root stays unmarked, which is how ClearGeneratedRoots tells it from an entered one
    // and empties it alone.
    EXPECT_FALSE(item.IsRootEdited(kRootC + 2));
    item.ClearGeneratedRoots();
    EXPECT_EQ(item.Diagram(kRootC + 2).cells.GetSize(), 0);
    EXPECT_GT(item.Diagram(kRootC).cells.GetSize(), 0);
}

} // namespace
