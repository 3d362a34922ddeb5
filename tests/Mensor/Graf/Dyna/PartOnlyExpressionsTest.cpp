// Without linked parts, the miscellaneous expressions shown only in parts are deleted; everything else stays.
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// The parts bit stays clear, so an assignment with this value is left out of the score but still
// shows in linked parts.
constexpr uint16_t kPartsOnly = ScoreExpressionFlag::HiddenInScore;
// Both bits together also serve as the mask in Flags, which must cover each bit that the expected
// values use.
constexpr uint16_t kHiddenEverywhere = ScoreExpressionFlag::HiddenInScore | ScoreExpressionFlag::HiddenInParts;

class PartOnlyExpressions : public ScoreTest {
protected:
    // In measure 1: a part-only misc text twice around one shown in the score, a part-only dynamic and one hidden
    // everywhere; in measure 2 a part-only misc text.
    void Assign() {
        const int16_t misc = AddTextExpression(u"solo", CategoryType::Misc);
        const int16_t dynamic = AddTextExpression(u"p", CategoryType::Dynamics);
        // The order here is the order Flags reads back, because assignments are fetched by index
        // within their measure. The two removable entries of measure 1 stand on either side of one
        // that stays, so indexes shift while the measure is being worked through.
        for (const auto& [measure, definition, flags] :
             std::vector<std::tuple<int16_t, int16_t, uint16_t>>{{1, misc, kPartsOnly},
                                                                 {1, misc, 0},
                                                                 {1, misc, kPartsOnly},
                                                                 {1, dynamic, kPartsOnly},
                                                                 {1, misc, kHiddenEverywhere},
                                                                 {2, misc, kPartsOnly}}) {
            MeasureExpressionSpec spec;
            spec.measure = measure;
            spec.definition = definition;
            spec.flags = flags;
            AssignMeasureExpression(spec);
        }
    }
    static std::vector<uint16_t> Flags(int16_t measure) {
        std::vector<uint16_t> out;
        // Other bits of the flag word are masked off, so the comparison depends on the two
        // visibility bits alone.
        for (int i = 0; i < ScoreExpression::Count(measure); ++i)
            out.push_back(ScoreExpression::Fetch(measure, i).flag & kHiddenEverywhere);
        return out;
    }
};

} // namespace

TEST_F(PartOnlyExpressions, WithoutPartsTheMiscellaneousOnesShownOnlyInPartsGo) {
    ScoreBuilder().Measures(2).Staff(1);
    Assign();
    // The first and third assignments of measure 1 and the single one of measure 2 go, which makes
    // 3. The dynamic stays because of its category, and the fifth entry stays because it is hidden
    // in the parts as well.
    EXPECT_EQ(RemovePartOnlyExpressions(), 3);
    // The survivors close up to indexes 0 to 2 and keep their order.
    EXPECT_EQ(Flags(1), (std::vector<uint16_t>{0, kPartsOnly, kHiddenEverywhere}));
    EXPECT_TRUE(Flags(2).empty());
    // A measure that loses its last assignment must also stop reporting that it has expressions.
    EXPECT_FALSE(ScoreExpression::Exists(2));
}

TEST_F(PartOnlyExpressions, WithLinkedPartsNothingGoes) {
    // The linked part is the one difference from the setup above; the assignments are the same
    // six.
    ScoreBuilder().Measures(2).Staff(1).Parts(1);
    Assign();
    EXPECT_EQ(RemovePartOnlyExpressions(), 0);
    EXPECT_EQ(Flags(1).size(), 5u);
    EXPECT_EQ(Flags(2).size(), 1u);
}
