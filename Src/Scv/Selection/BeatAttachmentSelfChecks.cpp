// The built-in self-checks of beat positions on the test document, each in an edit that is rolled back: a
// staff-measure report steps to its neighbour measure only within its system, and the first note's beat-chart offset
// reads back as set.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Selection/BeatAttachment.h"
#include "Scv/Selection/SelfCheckDrivers.h"

namespace {
// How far left or right of a measure the checks point.
constexpr int32_t kBeyondMeasure = 20;
constexpr int32_t kQuarterNote = 1024;
} // namespace

SCV_TEST(CheckHorzBounds, Scorvo) {
    IMTRACKER report;
    if (FindIMTReport(1, 2, &report) < 0)
        return;
    const RolledBackEdit rolledBack(LibraryString::ChangeCaption);
    CheckHorzBounds(report, report.left);
    LONGS_EQUAL(2, report.measure);
    CheckHorzBounds(report, report.left - kBeyondMeasure);
    LONGS_EQUAL(1, report.measure);
    CheckHorzBounds(report, report.left - kBeyondMeasure);
    LONGS_EQUAL(1, report.measure);
    CheckHorzBounds(report, report.left + report.width + kBeyondMeasure);
    LONGS_EQUAL(2, report.measure);
}

// Measure 1 of staff 1 is given four quarter notes by Simple Entry first.
SCV_TEST(GetBeatChartOffset, Scorvo) {
    if (MSPEC::CountMeasures() == 0)
        return;
    const RolledBackEdit rolledBack(LibraryString::ChangeCaption);
    TGRAF before, after;
    before.LoadLayer(1, 1, 0);
    FillMeasureWithNotes(kQuarterNote);
    after.LoadLayer(1, 1, 0);
    LONGS_EQUAL(before.GetEntryCount() + 4, after.GetEntryCount());
    CHECK(Test_OffsetFirstNoteInBeatChart(1, 20));
    LONGS_EQUAL(20, GetBeatChartOffset(1));
}
