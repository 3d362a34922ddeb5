// The lists of a staff-measure report: a report drawn again replaces the stored one in its place, each mid-measure
// clef of a measure is an item of its own, and an entry's report replaces the one of the same entry number. The
// table's running count of measures leaves out the measures not counted.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"

#include <gtest/gtest.h>

namespace {

// Reports built here share the arguments 1, 2 and -1, so two of them differ in identity only
// through midMeasure and the list index. The left edge is free to tell which version of a report a
// list holds.
Clef_Object Clef(uint8_t midMeasure, int16_t index, float left) {
    Clef_Object c(1, 2, midMeasure, -1);
    c.clefListIndex = index;
    c.bounds = EFRECT{left, 10, left + 5, 0};
    return c;
}

TEST(ReportListsTest, EachClefOfTheMeasureIsKeptAndOneDrawnAgainReplacesItsReportInPlace) {
    IMTAttachedReportLists lists;
    lists.AddOrReplaceClef(Clef(0, 0, 1));
    lists.AddOrReplaceClef(Clef(1, 1, 20));
    lists.AddOrReplaceClef(Clef(1, 2, 40));
    ASSERT_EQ(lists.clefs.size(), 3u) << "two mid-measure clefs and the one at the measure's start";
    // Flag 1 and index 1 name the clef stored second, so it is the identity and not the rectangle
    // that decides between replacing and appending.
    lists.AddOrReplaceClef(Clef(1, 1, 25));
    ASSERT_EQ(lists.clefs.size(), 3u);
    EXPECT_EQ(lists.clefs[1].bounds.left, 25) << "replaced where it stood";
    EXPECT_EQ(lists.clefs[2].bounds.left, 40);
    // The argument refers to an element of the very list being changed, so the replacement has to
    // cope with source and target being one object.
    lists.AddOrReplaceClef(lists.clefs[0]);
    EXPECT_EQ(lists.clefs.size(), 3u) << "the stored report itself changes nothing";
    // The left edge 0 fits no stored clef: the lookup goes by identity and leaves the bounds out.
    // The result points into the list itself and is not a copy.
    const Report_Object* found = lists.FindReport(Clef(1, 2, 0));
    EXPECT_EQ(found, &lists.clefs[2]);
    Key_Sig_Object key;
    key.courtesyMeasure = 3;
    EXPECT_EQ(lists.FindReport(key), nullptr);
    lists.AddOrReplaceKeySig(key);
    // The courtesy measure belongs to a key signature's identity. Changing it from 3 to 0 makes
    // the same object a second item, where an equal value would have replaced the first.
    key.courtesyMeasure = 0;
    lists.AddOrReplaceKeySig(key);
    EXPECT_EQ(lists.keySigs.size(), 2u) << "a courtesy signature and the measure's own";
    EXPECT_EQ(Key_Sig_Object().courtesyMeasure, -1);
}

TEST(ReportListsTest, RemovingAnItemNumbersTheLaterOnesOfItsKindLower) {
    IMTAttachedReportLists lists;
    lists.AddOrReplaceClef(Clef(0, 0, 1));
    lists.AddOrReplaceClef(Clef(1, 1, 20));
    lists.AddOrReplaceClef(Clef(1, 2, 40));
    // Removal matches as the lookup does, so a clef with left 0 takes out the one stored at 20.
    // The clef behind it goes from index 2 to 1, which keeps the indexes in step with the
    // measure's clef list.
    EXPECT_TRUE(lists.RemoveReport(Clef(1, 1, 0)));
    ASSERT_EQ(lists.clefs.size(), 2u);
    EXPECT_EQ(lists.clefs[1].clefListIndex, 1) << "the third clef of the measure's list is now its second";
    EXPECT_EQ(lists.clefs[1].bounds.left, 40);
    EXPECT_FALSE(lists.RemoveReport(Clef(1, 5, 0)));
    Key_Sig_Object key;
    key.courtesyMeasure = 0;
    EXPECT_FALSE(lists.RemoveReport(key));
    lists.AddOrReplaceKeySig(key);
    EXPECT_TRUE(lists.RemoveReport(key));
    EXPECT_TRUE(lists.keySigs.empty());

    MultiPointReportLists multiPoint;
    // The tuplets get start entries 10, 11 and 12 with indexes 0, 1 and 2. Once the middle one is
    // removed, the one starting at 12 must carry index 1.
    for (int16_t i = 0; i < 3; ++i)
        multiPoint.AddOrReplaceTuplet(Tuplet_Object(1, 10 + i, 12 + i, i));
    EXPECT_TRUE(multiPoint.RemoveReport(Tuplet_Object(1, 11, 13, 1)));
    ASSERT_EQ(multiPoint.tuplets.size(), 2u);
    EXPECT_EQ(multiPoint.tuplets[0].tupletIndex, 0);
    EXPECT_EQ(multiPoint.tuplets[1].tupletIndex, 1);
    EXPECT_EQ(multiPoint.tuplets[1].startEntry, 12);
}

TEST(ReportListsTest, AnEntryDrawnAgainReplacesTheReportOfItsNumber) {
    IMTREPORT frame;
    ENTREPORT a, b;
    a.entryNumber = 7, a.noteCount = 1;
    b.entryNumber = 8;
    frame.AddOrReplaceEntry(a);
    frame.AddOrReplaceEntry(b);
    // The list keeps its own copy of the report, so this change reaches it only through the next
    // call.
    a.noteCount = 2;
    frame.AddOrReplaceEntry(a);
    ASSERT_EQ(frame.entries.size(), 2u);
    EXPECT_EQ(frame.entries[0].noteCount, 2);
    EXPECT_EQ(frame.FindEntry(8), &frame.entries[1]);
    EXPECT_EQ(frame.FindEntry(9), nullptr);
    // A copy for a hit list is the staff-measure's own report, without its lists.
    const std::unique_ptr<Report_Object> copy = frame.Clone();
    // typeid on the dereferenced pointer gives the exact class of the copy. A dynamic_cast would
    // also let a derived class pass.
    EXPECT_EQ(typeid(*copy), typeid(IMTRACKER));
}

class MeasureOrdinalsTest : public ScoreTest {};

TEST_F(MeasureOrdinalsTest, AMeasureNotCountedHasNoOrdinalAndEveryOrdinalFindsItsMeasure) {
    IMTReportTable table;
    EXPECT_EQ(table.GetMeasureOrdinal(7), 7) << "before the count is made";
    EXPECT_EQ(table.FindMeasureOfOrdinal(7), 7);
    ScoreBuilder b;
    b.Measures(5).Staff(1);
    // The flag must be saved before the rebuild, which is given no measures and has to take them
    // from the stored score.
    MSPEC third(3);
    third.meflag |= MeasureFlag::NotCounted;
    ASSERT_TRUE(third.Save());
    table.RebuildMeasureOrdinals();
    // The slot number is the measure number, with slot 0 holding 0. Measure 3 gets -1 and does not
    // advance the count, so measures 4 and 5 carry 3 and 4.
    EXPECT_EQ(table.measureOrdinals, (std::vector<int16_t>{0, 1, 2, -1, 3, 4}));
    EXPECT_EQ(table.GetMeasureOrdinal(3), -1);
    // Outside the table the answer is 0, which keeps it apart from the -1 of a measure that exists
    // but is not counted.
    EXPECT_EQ(table.GetMeasureOrdinal(6), 0);
    EXPECT_EQ(table.GetMeasureOrdinal(-1), 0);
    // The way back skips measure 3: ordinal 3 finds measure 4 and ordinal 4 finds measure 5. Only
    // four measures are counted, so ordinal 5 finds none and gives 0.
    const int16_t expected[] = {0, 1, 2, 4, 5, 0};
    for (int16_t ordinal = 0; ordinal <= 5; ++ordinal)
        EXPECT_EQ(table.FindMeasureOfOrdinal(ordinal), expected[ordinal]) << "ordinal " << ordinal;
    table.ResetReports();
    EXPECT_EQ(table.GetMeasureOrdinal(4), 3) << "kept when the reports are reset";
}

} // namespace
