// The structure checks over a small score: a staff in no staff list goes with its music while one in a list of
// special staves stays, an entry that no frame reaches goes (a frame whose chain loops still ends), a smart shape
// whose entry is gone goes, and hidden expressions are pruned only where nobody can see them.

#include "Scv/DataChecks/StructureChecks.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExpressionDrawing.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Scv/DataChecks/DataChecks.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace structure_checks_test {

constexpr int16_t kC5 = 7 * 16;

class StructureChecksTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        builder.Measures(2).Staff(1).Staff(2).Staff(3);
        for (int16_t staff = 1; staff <= 3; ++staff)
            for (int16_t m = 1; m <= 2; ++m)
                builder.Layer(staff, m, 0, {Note(HALF, {kC5}), Note(HALF, {kC5})});
    }
    static int32_t FirstEntry(int16_t staff, int16_t measure) {
        FRAMEREC frame;
        return frame.Load(GFHOLD(staff, measure).GetFrame(0), 0) ? frame.first : 0;
    }
    static size_t EntryCount() { return EntryNumbers().size(); }
    ScoreBuilder builder;
};

TEST_F(StructureChecksTest, AStaffInNoListGoesWithItsMusicAndOneInASpecialListStays) {
    // Staff 2 leaves the score's list but stays in a list of special staves; staff 3 leaves every list.
    IULIST special;
    ASSERT_TRUE(special.SetSize(1, true));
    special[0].inst = 2;
    ASSERT_TRUE(special.SaveAll(kFirstExtraIUList, false));
    for (int16_t staff : {int16_t{2}, int16_t{3}})
        ASSERT_TRUE(RemoveIUSlot(kScoreIUList, InstToSlot(kScoreIUList, staff, -1), false));

    StructureCheckResults results;
    RemoveOrphanStaves(results);
    EXPECT_EQ(results.stavesExamined, 3);
    EXPECT_EQ(results.stavesRemoved, 1);
    EXPECT_TRUE(StaffSpec::Exists(2));
    EXPECT_FALSE(StaffSpec::Exists(3));
    EXPECT_FALSE(GFHOLD::Exists(3, 1));
    EXPECT_FALSE(GFHOLD::Exists(3, 2));
    EXPECT_EQ(EntryCount(), 8u) << "the removed staff's four entries went with it";
    EXPECT_FALSE(results.IsClean());
}

TEST_F(StructureChecksTest, AnEntryNoFrameReachesGoesAndALoopingChainEnds) {
    const int32_t stray = CreateEntry();
    ASSERT_GT(stray, 0);
    // The second entry of staff 1, measure 1 leads back to the first, and the frame's last entry is not on it.
    const int32_t first = FirstEntry(1, 1);
    ENTRYREC entry;
    ASSERT_TRUE(LoadEntry(first, entry));
    ENTRYREC second;
    ASSERT_TRUE(LoadEntry(entry.next, second));
    second.next = first;
    ASSERT_TRUE(SaveEntry(second));
    FRAMEREC frame;
    const int16_t number = GFHOLD(1, 1).GetFrame(0);
    ASSERT_TRUE(frame.Load(number, 0));
    frame.last = stray + 1;
    ASSERT_TRUE(frame.Save(number, 0));

    StructureCheckResults results;
    RemoveUnreachableEntries(results);
    EXPECT_EQ(results.entriesExamined, 13);
    EXPECT_EQ(results.entriesRemoved, 1);
    EXPECT_FALSE(EntryExists(stray));
    EXPECT_EQ(EntryCount(), 12u);
}

TEST_F(StructureChecksTest, ASmartShapeWhoseEntryIsGoneGoes) {
    const auto slur = [](int32_t start, int32_t end) {
        SmartShape shape(SmartShapeType::SlurDown, 0);
        shape.flags |= SmartShapeFlag::EntryBased;
        shape.startTerm.staff = shape.endTerm.staff = 1;
        shape.startTerm.measure = 1;
        shape.endTerm.measure = 2;
        shape.startTerm.entryOrPos = start;
        shape.endTerm.entryOrPos = end;
        const int16_t id = SmartShape::GetFreeId();
        return shape.Save(id) ? id : int16_t{0};
    };
    const int16_t kept = slur(FirstEntry(1, 1), FirstEntry(1, 2));
    const int16_t broken = slur(FirstEntry(1, 1), 0x7FFF0);
    ASSERT_GT(kept, 0);
    ASSERT_GT(broken, 0);

    StructureCheckResults results;
    CheckSmartShapes(results);
    EXPECT_EQ(results.smartShapesExamined, 2);
    EXPECT_EQ(results.smartShapesRepaired, 1);
    SmartShape shape;
    EXPECT_TRUE(shape.Load(kept));
    EXPECT_FALSE(shape.Load(broken));
}

TEST_F(StructureChecksTest, ASoundScoreIsClean) {
    StructureCheckResults results;
    RunStructurePasses(results);
    EXPECT_TRUE(results.IsClean());
    EXPECT_EQ(results.stavesExamined, 3);
    EXPECT_EQ(results.frameHoldersExamined, 6);
    EXPECT_EQ(results.entriesExamined, 12);
    EXPECT_EQ(EntryCount(), 12u);
}

TEST_F(StructureChecksTest, OnlyMiscellaneousExpressionsShownInPartsAloneArePruned) {
    const int16_t misc = AddTextExpression(u"solo", CategoryType::Misc);
    const int16_t dynamic = AddTextExpression(u"p", CategoryType::Dynamics);
    ASSERT_GT(misc, 0);
    ASSERT_GT(dynamic, 0);
    constexpr uint16_t kScoreOnly = ExpressionAssignFlag::HiddenInScore;
    constexpr uint16_t kEverywhere = ExpressionAssignFlag::HiddenInScore | ExpressionAssignFlag::HiddenInParts;
    struct Case {
        int16_t definition;
        uint16_t flags;
        bool pruned;
        const char* what;
    } const cases[] = {
        {misc, kScoreOnly, true, "miscellaneous, shown only in parts"},
        {misc, 0, false, "miscellaneous, shown everywhere"},
        {misc, kEverywhere, false, "miscellaneous, hidden everywhere"},
        {dynamic, kScoreOnly, false, "a dynamic shown only in parts"},
    };
    for (const Case& c : cases) {
        ScoreExpressionRecord record;
        record.dynumber = c.definition;
        record.staffAssign = 1;
        record.flag = c.flags;
        ASSERT_GE(AppendMeasureExpression(1, record), 0) << c.what;
    }
    EXPECT_EQ(PruneExpressionAssignments(), 1);
    std::vector<std::pair<int16_t, uint16_t>> left;
    for (int i = 0; i < CountMeasureExpressions(1); ++i) {
        ScoreExpressionRecord record;
        ASSERT_TRUE(LoadMeasureExpression(1, i, record));
        left.emplace_back(record.dynumber, record.flag);
    }
    for (const Case& c : cases)
        EXPECT_EQ(std::count(left.begin(), left.end(), std::make_pair(c.definition, c.flags)), c.pruned ? 0 : 1)
            << c.what;
}

} // namespace structure_checks_test
