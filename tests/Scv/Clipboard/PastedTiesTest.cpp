// Ties at the edges of pasted and inserted music: a tie from the music left behind into what the clip replaced, or
// out of it into the music left behind, is taken off both notes; a tie the clip brings out of its last entry is kept
// only when the next note can take it, one it brings into its first entry goes; each paste one undo step.
#include "Scv/Clipboard/MusicClipboard.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "ScoreRegion.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int16_t kStaff = 1;

EntrySpec Tied(EntrySpec spec, uint32_t ties) {
    return WithNoteFlags(spec, ties);
}

std::vector<std::string> Marks() {
    std::vector<std::string> marks;
    for (int16_t m = 1; m <= MSPEC::CountMeasures(); ++m)
        marks.push_back(TieMarks(kStaff, m));
    return marks;
}

class PastedTiesTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // A tie from measure 1 into 2, one from 2 into 3; measure 4 a whole note of its own.
        ScoreBuilder()
            .Measures(4)
            .Staff(kStaff)
            .Layer(kStaff, 1, 0, {Note(HALF, {0}), Tied(Note(HALF, {2}), NoteFlag::TiedNext)})
            .Layer(kStaff, 2, 0,
                   {Tied(Note(HALF, {2}), NoteFlag::TiedPrevious), Tied(Note(HALF, {4}), NoteFlag::TiedNext)})
            .Layer(kStaff, 3, 0, {Tied(Note(HALF, {4}), NoteFlag::TiedPrevious), Note(HALF, {6})})
            .Layer(kStaff, 4, 0, {Note(WHOLE, {9})});
        ASSERT_TRUE(CreateClipFileNames());
    }
    void TearDown() override {
        DeleteClipFiles();
        ScoreTest::TearDown();
    }
};

TEST_F(PastedTiesTest, TiesAtTheEdgesOfPastedAndInsertedMeasuresEndOnNotesThatTakeThem) {
    struct Case {
        const char* name;
        int16_t first, last; // the measures copied
        int16_t at;          // pasted over, or inserted in front of
        bool paste;
        std::vector<std::string> marks;
    };
    const Case cases[] = {
        {"over measure 1: the tie into 2 goes", 4, 4, 1, true, {"n", "n n~", "n^ n", "n"}},
        {"over measure 2: the ties into it and out of it go", 4, 4, 2, true, {"n n", "n", "n n", "n"}},
        {"a tie brought out with no note to take it goes", 1, 1, 3, true, {"n n~", "n^ n", "n n", "n"}},
        {"a tie brought out onto the same note stays", 1, 1, 1, true, {"n n~", "n^ n~", "n^ n", "n"}},
        {"a tie brought in from before the clip goes", 2, 2, 4, true, {"n n~", "n^ n~", "n^ n", "n n"}},
        {"two measures: only the outer edges change", 1, 2, 2, true, {"n n", "n n~", "n^ n", "n"}},
        {"inserted: the tie across the insertion point goes", 4, 4, 2, false, {"n n", "n", "n n~", "n^ n", "n"}},
        {"inserted with a tie the next note takes", 1, 1, 2, false, {"n n", "n n~", "n^ n~", "n^ n", "n"}},
        {"inserted at the end: nothing follows", 2, 2, 5, false, {"n n~", "n^ n~", "n^ n", "n", "n n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = ScoreBuilder::Dump();
        CopySelectionToClip(ScoreRegion(kStaff, c.first, 0, kStaff, c.last, kEndOfMeasure), false, 0, kClipboardSlot);
        SCVREGION region = ScoreRegion(kStaff, c.at, 0, kStaff, c.at, kEndOfMeasure);
        PasteFromClipSlot(region, c.paste, true, 0, kClipboardSlot);
        EXPECT_EQ(Marks(), c.marks);
        ExpectLastStepUndoneAndRedone(before, ScoreBuilder::Dump());
        UndoStep();
        ASSERT_EQ(ScoreBuilder::Dump(), before);
    }
}

TEST_F(PastedTiesTest, APartOfAMeasurePastedKeepsNoTieIntoTheMusicItReplaced) {
    CopySelectionToClip(ScoreRegion(kStaff, 3, HALF, kStaff, 3, kEndOfMeasure), false, 0, kClipboardSlot);
    SCVREGION region = ScoreRegion(kStaff, 1, HALF, kStaff, 1, kEndOfMeasure);
    PasteFromClipSlot(region, true, true, 0, kClipboardSlot);
    EXPECT_EQ(Marks(), (std::vector<std::string>{"n n", "n n~", "n^ n", "n"}));
}

TEST_F(PastedTiesTest, MeasuresInsertedForOneStaffCutTheTiesOfTheOthersAcrossThem) {
    ScoreBuilder()
        .Staff(2)
        .Layer(2, 1, 0, {Tied(Note(WHOLE, {2}), NoteFlag::TiedNext)})
        .Layer(2, 2, 0, {Tied(Note(WHOLE, {2}), NoteFlag::TiedPrevious)});
    CopySelectionToClip(ScoreRegion(kStaff, 4, 0, kStaff, 4, kEndOfMeasure), false, 0, kClipboardSlot);
    SCVREGION region = ScoreRegion(kStaff, 2, 0, kStaff, 2, kEndOfMeasure);
    PasteFromClipSlot(region, false, true, 0, kClipboardSlot);
    EXPECT_EQ(TieMarks(2, 1), "n");
    EXPECT_EQ(TieMarks(2, 2), "");
    EXPECT_EQ(TieMarks(2, 3), "n");
}

} // namespace
