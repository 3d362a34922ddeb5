// Staff-style assignments: merged where they touch, split and cut where a conflicting style is added, widened to
// whole measures for measure-level styles, moved and removed when time or measures are deleted, segments of
// constant coverage, and a style applied in the score and its linked parts.
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"

#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// Checks staff-style assignment lists mostly through what reaches the store, not through the list
// in memory. SetUp builds an eight-measure score with two staves and three styles: two set the
// staff lines and so conflict, the third sets only the clef. Save writes a list from scratch, Add
// loads the stored list, changes it and writes it back, and Stored reads it again as text for
// comparison. The deletion and segment tests instead work on lists they never save, and the last
// test compares whole score dumps around an edit transaction.
constexpr int16_t kStyleStaff = 1;
// These ids appear as literals in the expected strings ("2@3:0-4:end" is kThreeLines), so
// renumbering one means changing those strings too.
constexpr int16_t kOneLine = 1, kThreeLines = 2, kBassClef = 3;

MeasPointRange Bars(int16_t first, int32_t from, int16_t last, int32_t to) {
    return {{first, from}, {last, to}};
}

StaffStyleAssignRec Assign(int16_t style, const MeasPointRange& range) {
    StaffStyleAssignRec rec;
    rec.style = style;
    rec.range = range;
    return rec;
}

// The stored assignments of the staff as style@start-end.
std::string Stored(int16_t staff = kStyleStaff) {
    // Load reads the list of the current part, so the same call after SetCurrentPart(1, false)
    // shows the part's assignments.
    StaffStyleAssignList list;
    list.Load(staff);
    std::ostringstream out;
    for (int i = 0; i < list.GetSize(); ++i) {
        const MeasPointRange& r = list[i].range;
        out << (i ? " " : "") << list[i].style << "@" << r.start.meas << ":" << r.start.pos << "-" << r.end.meas << ":"
            << (r.end.pos == kEndOfMeasure ? std::string("end") : std::to_string(r.end.pos));
    }
    return out.str();
}

class StaffStyleAssignmentsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(8).Staff(1).Staff(2);
        StaffStyle lines;
        lines.mask1 = StyleMask1::Lines;
        lines.spec.botLines = 1;
        ASSERT_TRUE(lines.Save(kOneLine));
        // The same object is saved again under another id, so the two styles differ only in
        // botLines and claim the same group, which makes them conflict.
        lines.spec.botLines = 3;
        ASSERT_TRUE(lines.Save(kThreeLines));
        StaffStyle clef;
        clef.mask1 = StyleMask1::Clef;
        clef.spec.clefs[0] = 3;
        ASSERT_TRUE(clef.Save(kBassClef));
    }
    static void Save(std::initializer_list<StaffStyleAssignRec> records) {
        StaffStyleAssignList list;
        for (const StaffStyleAssignRec& r : records)
            list.Append(r);
        // A failed ASSERT in a helper leaves only the helper; the calling test runs on.
        ASSERT_TRUE(list.Save(kStyleStaff, false));
    }
    static bool Add(const StaffStyleAssignRec& record) {
        StaffStyleAssignList list;
        list.Load(kStyleStaff);
        bool first = true;
        // A refused assignment is not written, so the stored list stays as it was.
        const bool added = list.AddAssignment(record, first);
        if (added)
            list.Save(kStyleStaff, false);
        return added;
    }
};

TEST_F(StaffStyleAssignmentsTest, TouchingAssignmentsOfOneStyleMergeAndAnEmptyListLeavesNoRecord) {
    // Given out of order on purpose: 1:0-2:end and 3:0-4:end touch at the barline and come back as
    // one entry, sorted ahead of style 2.
    Save({Assign(kOneLine, Bars(3, 0, 4, kEndOfMeasure)), Assign(kOneLine, Bars(1, 0, 2, kEndOfMeasure)),
          Assign(kThreeLines, Bars(6, 0, 6, kEndOfMeasure))});
    EXPECT_EQ(Stored(), "1@1:0-4:end 2@6:0-6:end");
    EXPECT_TRUE(StaffSpec(kStyleStaff).flag & StaffFlag::HasStyles);
    Save({});
    EXPECT_EQ(CountOtherIncis(OtherTag::StaffStyleAssign, kStyleStaff), 0);
    EXPECT_FALSE(StaffSpec(kStyleStaff).flag & StaffFlag::HasStyles);
}

TEST_F(StaffStyleAssignmentsTest, AConflictingStyleSplitsOrCutsWhatItOverlaps) {
    Save({Assign(kOneLine, Bars(1, 0, 6, kEndOfMeasure))});
    ASSERT_TRUE(Add(Assign(kThreeLines, Bars(3, 0, 4, kEndOfMeasure))));
    EXPECT_EQ(Stored(), "1@1:0-2:end 2@3:0-4:end 1@5:0-6:end") << "split at both edges";
    // Measures 2-5 cover all of style 2 at 3-4, which disappears, and overlap both outer pieces of
    // style 1, which join into 1-6.
    ASSERT_TRUE(Add(Assign(kOneLine, Bars(2, 0, 5, kEndOfMeasure))));
    EXPECT_EQ(Stored(), "1@1:0-6:end") << "the covered one goes and the pieces merge again";
    // The start 2:1024 moves back to 2:0 and the end 3:0 moves on to the end of measure 3.
    ASSERT_TRUE(Add(Assign(kBassClef, Bars(2, 1024, 3, 0))));
    EXPECT_EQ(Stored(), "1@1:0-6:end 3@2:0-3:end") << "no conflict, and a clef takes whole measures";
    // In this state a conflicting style is refused instead of cutting the one already there.
    SetStaffStyleConflictState(1);
    EXPECT_FALSE(Add(Assign(kThreeLines, Bars(1, 0, 1, kEndOfMeasure))));
    EXPECT_EQ(Stored(), "1@1:0-6:end 3@2:0-3:end");
}

TEST_F(StaffStyleAssignmentsTest, DeletedTimeAndMeasuresMoveOrRemoveAssignments) {
    StaffStyleAssignList list;
    list.Append(Assign(kOneLine, Bars(2, 0, 2, kEndOfMeasure)));
    list.Append(Assign(kThreeLines, Bars(5, 0, 6, kEndOfMeasure)));
    // One whole note from 2:0 removes all of measure 2, and with it the first assignment; the
    // second slides from 5-6 to 4-5. The later steps build on this result.
    EXPECT_TRUE(list.DeleteTime({2, 0}, WHOLE));
    ASSERT_EQ(list.GetSize(), 1) << "the whole range deleted";
    EXPECT_TRUE(list[0].range == Bars(4, 0, 5, kEndOfMeasure));
    EXPECT_TRUE(list.DeleteMeasures({1, 0}, 1));
    EXPECT_TRUE(list[0].range == Bars(3, 0, 4, kEndOfMeasure)) << "moved earlier";
    // Measures 2 and 3 go while the range is 3-4, so its start falls inside the deletion and lands
    // on 2:0.
    EXPECT_TRUE(list.DeleteMeasures({2, 0}, 2));
    EXPECT_TRUE(list[0].range.start == (MeasPoint{2, 0})) << "a start inside the deletion clamps to it";
}

TEST_F(StaffStyleAssignmentsTest, SegmentsOfConstantCoverage) {
    StaffStyleAssignList none;
    SCVLIST<MeasPointRange> segments;
    none.GetSegments(segments);
    ASSERT_EQ(segments.GetSize(), 1);
    EXPECT_TRUE(segments[0] == Bars(1, 0, 8, kEndOfMeasure));
    StaffStyleAssignList two;
    two.Append(Assign(kOneLine, Bars(2, 0, 3, kEndOfMeasure)));
    two.Append(Assign(kBassClef, Bars(3, 0, 8, kEndOfMeasure)));
    // The segment list still holds the earlier result; the expected count of 4 relies on
    // GetSegments replacing it.
    two.GetSegments(segments);
    // Coverage changes at measures 2, 3 and 4: nothing over 1, lines over 2, lines and clef over
    // 3, clef alone over 4-8.
    ASSERT_EQ(segments.GetSize(), 4);
    EXPECT_TRUE(segments[0] == Bars(1, 0, 1, kEndOfMeasure));
    EXPECT_TRUE(segments[1] == Bars(2, 0, 2, kEndOfMeasure));
    EXPECT_TRUE(segments[2] == Bars(3, 0, 3, kEndOfMeasure)) << "both styles";
    EXPECT_TRUE(segments[3] == Bars(4, 0, 8, kEndOfMeasure));
}

TEST_F(StaffStyleAssignmentsTest, AStyleAppliedInTheScoreAndItsPartsIsUndoneAsOneAndTheLinkedPartsFollow) {
    ScoreBuilder().Parts(2);
    const std::string before = ScoreBuilder::Dump();
    bool first = true;
    ASSERT_NE(StartEditTransaction(5951), 0u);
    // A lines style keeps its position inside the measure, so 2:512 is not widened as a clef's
    // start would be.
    ASSERT_TRUE(ApplyStaffStyle(kOneLine, kStyleStaff, Bars(2, 512, 4, 0), kApplyInScoreAndParts, first, true));
    EXPECT_EQ(Stored(), "1@2:512-4:0");
    SetCurrentPart(1, false);
    EXPECT_EQ(Stored(), "1@2:512-4:0");
    SetCurrentPart(SCORE_PART_ID, false);
    // The new range starts at 4:0, exactly where the stored one ends, which is enough for a merge.
    EXPECT_TRUE(ApplyStaffStyleInParts(kOneLine, kStyleStaff, Bars(4, 0, 5, kEndOfMeasure), false));
    EXPECT_EQ(Stored(), "1@2:512-5:end") << "merged with the touching one";
    ASSERT_TRUE(EndEditTransaction(true, true));
    // Taken after the transaction closes, so both applications belong to the one step that is
    // undone and redone.
    const std::string after = ScoreBuilder::Dump();
    ExpectUndoneToStartAndRedone(before, after);
}

} // namespace
