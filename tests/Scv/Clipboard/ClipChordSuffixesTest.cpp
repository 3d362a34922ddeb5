// Chord symbols copied into another document bring their suffix and its fretboards, once: the pasted chords name
// the suffix under this document's number and the diagram they showed; a second paste, and a paste into the same
// document, add nothing.
#include "Scv/Clipboard/MusicClipboard.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Staves/FretInst.h"
#include "ScoreRegion.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace clip_chord_suffixes_test {

constexpr int16_t kStaff = 1;

ChordSuffix Element(char character, int16_t x) {
    ChordSuffix element;
    element.SetCharacter(character);
    element.size = 12;
    element.xOffset = x;
    return element;
}

int CountSuffixes() {
    int count = 0;
    for (int16_t id = 0; NextSuffixID(id);)
        ++count;
    return count;
}

class ClipChordSuffixesTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        Build(4);
        ASSERT_TRUE(CreateClipFileNames());
    }
    void TearDown() override {
        DeleteClipFiles();
        ScoreTest::TearDown();
    }
    static void Build(int16_t measures) {
        ScoreBuilder b;
        b.Measures(measures).Staff(kStaff);
    }
    // Suffix n "text" with one fretboard item, its diagram of root C a dot on string 2 at the fret.
    static void AddSuffixWithFretboard(int16_t suffix, const char* text, int fret) {
        for (int k = 0; text[k]; ++k)
            ASSERT_GE(AppendSuffixElement(Element(text[k], static_cast<int16_t>(10 * k)), suffix), 0);
        FretItem item;
        item.SetName(u"Shape");
        item.Diagram(3).AddCell(2, fret, 0, SVFretCell::kDot);
        ASSERT_TRUE(item.SaveAs(suffix, -1, true));
    }
    // The fret of the dot of root C of the chord's item; -1 without one.
    static int ChordDot(const ChordAssign& chord) {
        FretItem item;
        if (!item.Load(static_cast<int16_t>(chord.GetFretGroupID()), static_cast<int16_t>(chord.FretboardIndex()),
                       true))
            return -1;
        const Fretboard& diagram = item.Diagram(3);
        return diagram.cells.GetSize() > 0 ? diagram.cells[0].Fret() : -1;
    }
    static void CopyMeasure(int16_t measure) {
        CopySelectionToClip(ScoreRegion(1, measure, 0, 1, measure, kEndOfMeasure), false, 0, kClipboardSlot);
    }
    static void PasteAt(int16_t measure) {
        SCVREGION region = ScoreRegion(1, measure, 0, 1, measure, kEndOfMeasure);
        PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
    }
    static void OpenOtherScore() {
        const int16_t other = CreateDocumentSlot();
        ASSERT_GT(other, 0);
        ASSERT_EQ(GetCurrentDocumentNumber(), other);
        Build(4);
    }
};

TEST_F(ClipChordSuffixesTest, AnotherDocumentGetsTheSuffixAndTheDiagramOnce) {
    AddSuffixWithFretboard(1, "m7", 3);
    ChordAssign chord;
    chord.suffix = 1;
    chord.horzEdu = 0;
    ASSERT_GE(chord.Add(kStaff, 1), 0);
    CopyMeasure(1);

    OpenOtherScore();
    // This document has another suffix under number 1, and the same "m7" with another diagram under 2.
    AddSuffixWithFretboard(1, "sus", 5);
    AddSuffixWithFretboard(2, "m7", 7);
    PasteAt(2);
    ASSERT_EQ(CountChords(kStaff, 2), 1);
    const ChordAssign pasted = LoadStaffMeasureChords(kStaff, 2)[0];
    EXPECT_EQ(pasted.suffix, 2) << "folded into the equal suffix of this document";
    EXPECT_EQ(CountFretGroupItems(2), 2) << "the diagram the chord showed joined the group";
    EXPECT_EQ(ChordDot(pasted), 3);
    EXPECT_EQ(CountSuffixes(), 2);

    PasteAt(3);
    const ChordAssign again = LoadStaffMeasureChords(kStaff, 3)[0];
    EXPECT_EQ(again.suffix, 2);
    EXPECT_EQ(again.FretboardIndex(), pasted.FretboardIndex());
    EXPECT_EQ(CountFretGroupItems(2), 2) << "nothing added the second time";
    EXPECT_EQ(CountSuffixes(), 2);
}

TEST_F(ClipChordSuffixesTest, APasteInTheSameDocumentAddsNothing) {
    AddSuffixWithFretboard(1, "m7", 3);
    ChordAssign chord;
    chord.suffix = 1;
    ASSERT_GE(chord.Add(kStaff, 1), 0);
    ChordAssign plain;
    plain.horzEdu = 512;
    ASSERT_GE(plain.Add(kStaff, 1), 0);
    CopyMeasure(1);
    PasteAt(3);
    const std::vector<ChordAssign> chords = LoadStaffMeasureChords(kStaff, 3);
    ASSERT_EQ(chords.size(), 2u);
    EXPECT_EQ(chords[0].suffix, 1);
    EXPECT_EQ(chords[1].suffix, 0);
    EXPECT_EQ(CountSuffixes(), 1);
    EXPECT_EQ(CountFretGroupItems(1), 1);
    EXPECT_EQ(ChordDot(chords[0]), 3);
}

} // namespace clip_chord_suffixes_test
