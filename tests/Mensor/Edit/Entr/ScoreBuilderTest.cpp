// The shared score builder writes a score as a file load does: its records stand in the stores, and the undo
// history records none of them.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"

namespace {

TEST_F(ScoreTest, TheBuilderRecordsNoUndoSteps) {
    const eDocRec* doc = eDocList::GetCurrentDocRec(true);
    ASSERT_NE(doc, nullptr);
    const int32_t empty = doc->undoList.GetBytesInUse();
    ScoreBuilder score;
    score.Measures(4);
    for (int16_t staff = 1; staff <= 2; ++staff)
        for (int16_t measure = 1; measure <= 4; ++measure)
            score.Layer(staff, measure, 0, {Note(HALF, {0, 2}), Rest(QUARTER), Note(QUARTER, {-3})})
                .Layer(staff, measure, 1, {Note(WHOLE, {7})});
    StoreLayer(3, 1, 0, {Note(WHOLE, {1})});
    EXPECT_EQ(MSPEC::CountMeasures(), 4);
    EXPECT_NE(DumpEntryRecords().find("holder 2/4"), std::string::npos);
    EXPECT_EQ(doc->undoList.GetSize(), 0);
    EXPECT_EQ(doc->undoList.GetBytesInUse(), empty);
}

} // namespace
