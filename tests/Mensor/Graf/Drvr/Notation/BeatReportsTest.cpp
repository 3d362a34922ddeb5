// The reports of expressions and chord symbols built from their records: the staff an expression is assigned to,
// moves to another beat of the same measure or into another measure, deletion, and the measure flags that say a
// measure holds such items. A fretboard leaves both to its chord symbol.
#include "Mensor/Graf/Drvr/Notation/ReportObjects/BeatReports.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs expression, chord and fretboard reports against a small score and reads the stored records
// back to see what each call did. A test stores a record, loads it, hands it to a report's Init
// with its place, and then calls MoveToBeat or DeleteItem on the report. The checks look at the
// store and the measure flags rather than at the report. MoveToBeat answers true when the item
// went into another measure and false when it stayed in its own or, for a fretboard, did not move.
// Indices shift once an item leaves, so later steps build new reports from freshly loaded records.
class BeatReportsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // Two staves are needed for the bottom-staff assignment to resolve to staff 2, and two
        // measures give the moves a destination.
        ScoreBuilder().Measures(2).Staff(1).Staff(2);
    }
    static ScoreExpressionRecord Expression(int32_t position, int16_t staffAssign) {
        ScoreExpressionRecord record;
        record.dynumber = 5;
        record.SetPosition(position);
        record.horzMvpuOff = 12;
        record.vertOff = -7;
        record.staffAssign = staffAssign;
        record.flag = 3;
        return record;
    }
    // Lists the positions in index order, which also shows which record holds index 0 after a
    // move. The load is checked with EXPECT because ASSERT returns without a value and cannot
    // stand in a function that returns a vector.
    static std::vector<int32_t> Positions(int16_t measure) {
        std::vector<int32_t> out;
        for (int i = 0; i < CountMeasureExpressions(measure); ++i) {
            ScoreExpressionRecord record;
            EXPECT_TRUE(LoadMeasureExpression(measure, i, record));
            out.push_back(record.GetPosition());
        }
        return out;
    }
    static bool HasExpressions(int16_t measure) { return MSPEC(measure).meflag & MeasureFlag::HasExpressions; }
    static bool HasChords(int16_t measure) { return MSPEC(measure).newflag & MeasureNewFlag::HasChords; }
};

TEST_F(BeatReportsTest, AnExpressionReportIsBuiltFromItsRecord) {
    Expression_Object report;
    // The first two arguments are measure 2 and index 1; the chord report's Init further down
    // takes staff, measure and index instead.
    report.Init(2, 1, Expression(1024, kExpressionBottomStaff));
    EXPECT_EQ(report.staff, 2) << "the bottom staff";
    EXPECT_EQ(report.staffAssignment, kExpressionBottomStaff);
    EXPECT_EQ(report.attachmentStaff, kExpressionBottomStaff);
    EXPECT_EQ(report.measure, 2);
    EXPECT_EQ(report.position, 1024);
    EXPECT_EQ(report.incidentIndex, 1);
    EXPECT_EQ(report.recordValues[0], 12);
    EXPECT_EQ(report.recordValues[1], -7);
    EXPECT_EQ(report.definition, 5);
    EXPECT_EQ(report.alignment, 2);
    EXPECT_EQ(report.GetToolID(), 33011);
    const std::unique_ptr<Report_Object> copy = report.Clone();
    // The cast to a reference throws std::bad_cast if Clone yields only the base type, so the
    // derived type is checked along with the field.
    EXPECT_EQ(dynamic_cast<const Expression_Object&>(*copy).staffAssignment, kExpressionBottomStaff);
}

TEST_F(BeatReportsTest, AnExpressionMovesInItsMeasureOrIntoAnother) {
    ASSERT_GE(AppendMeasureExpression(1, Expression(0, 1)), 0);
    ASSERT_GE(AppendMeasureExpression(1, Expression(2048, 1)), 0);
    // Sets the flag explicitly, so the later checks can tell a flag kept while one expression
    // remains from one cleared with the last.
    MSPEC first(1);
    first.meflag |= MeasureFlag::HasExpressions;
    ASSERT_TRUE(first.Save());
    ScoreExpressionRecord record;
    ASSERT_TRUE(LoadMeasureExpression(1, 1, record));
    Expression_Object report;
    report.Init(1, 1, record);
    EXPECT_FALSE(report.MoveToBeat(1, 3072)) << "its own measure: only the position";
    EXPECT_EQ(Positions(1), (std::vector<int32_t>{0, 3072}));

    Expression_Object other;
    // Index 0 is the expression at position 0. Once it moves to measure 2, the one at 3072 drops
    // from index 1 to index 0, which is why the next report loads index 0 again.
    ASSERT_TRUE(LoadMeasureExpression(1, 0, record));
    other.Init(1, 0, record);
    EXPECT_TRUE(other.MoveToBeat(2, 512));
    EXPECT_EQ(Positions(1), (std::vector<int32_t>{3072}));
    EXPECT_EQ(Positions(2), (std::vector<int32_t>{512}));
    EXPECT_TRUE(HasExpressions(2));
    EXPECT_TRUE(HasExpressions(1)) << "one is left there";

    Expression_Object last;
    ASSERT_TRUE(LoadMeasureExpression(1, 0, record));
    last.Init(1, 0, record);
    last.DeleteItem();
    EXPECT_TRUE(Positions(1).empty());
    EXPECT_FALSE(HasExpressions(1)) << "the measure no longer claims expressions";
}

TEST_F(BeatReportsTest, AChordSymbolMovesOnItsStaffAndItsFretboardLeavesItToIt) {
    ChordAssign chord;
    chord.horzEdu = 1024;
    ASSERT_GE(AppendDetailIncis(DetailTag::ChordAssign, 2, 1, ChordAssign::kIncis, &chord), 0);
    Chord_Object report;
    report.Init(2, 1, 0, chord);
    EXPECT_EQ(report.GetToolID(), 33013);
    EXPECT_FALSE(report.MoveToBeat(1, 2048));
    // Stops the test if the list is empty, since the next line reads element 0.
    ASSERT_EQ(LoadStaffMeasureChords(2, 1).size(), 1u);
    EXPECT_EQ(LoadStaffMeasureChords(2, 1)[0].horzEdu, 2048);

    Fretboard_Object fretboard;
    fretboard.staff = 2, fretboard.measure = 1;
    // Measure 2 is not the fretboard's own measure, so a chord symbol would answer true to the
    // same call.
    EXPECT_FALSE(fretboard.MoveToBeat(2, 0));
    fretboard.DeleteItem();
    EXPECT_EQ(LoadStaffMeasureChords(2, 1).size(), 1u) << "the fretboard moves and deletes nothing";

    // The first report still fits: its earlier move stayed in measure 1, where the chord is the
    // sole one and keeps index 0.
    EXPECT_TRUE(report.MoveToBeat(2, 256));
    EXPECT_TRUE(LoadStaffMeasureChords(2, 1).empty());
    ASSERT_EQ(LoadStaffMeasureChords(2, 2).size(), 1u);
    EXPECT_EQ(LoadStaffMeasureChords(2, 2)[0].horzEdu, 256);
    EXPECT_TRUE(HasChords(2));
    EXPECT_FALSE(HasChords(1));

    Chord_Object moved;
    moved.Init(2, 2, 0, LoadStaffMeasureChords(2, 2)[0]);
    moved.DeleteItem();
    EXPECT_TRUE(LoadStaffMeasureChords(2, 2).empty());
    EXPECT_FALSE(HasChords(2));
}

} // namespace
