// An assignment of the one-incident layout before 2009 becomes one of the current layout for one staff: its older
// per-staff position folded in, its offset a position when the definition follows the notes, and its visibility in
// the score and the parts from the two switches and, for a staff that asks for it, the show-staff list.

#include "Mensor/Graf/Drvr/Layout/Upgrade/MeasureExpressionPre2k9.h"

#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Definition, position, horizontal offset, vertical offset, staff, flag word.
using Made = std::array<int32_t, 6>;

Made MadeAt(int16_t measure, int index) {
    ScoreExpressionRecord a;
    if (!LoadMeasureExpression(measure, index, a))
        return {};
    return {a.dynumber, a.GetPosition(), a.horzMvpuOff, a.vertOff, a.staffAssign, a.flag};
}

// Text definitions 3 (placed by the notes: horizontal mode 3) and 4 (mode 1).
void PutDefinitions() {
    for (int16_t n : {3, 4}) {
        const int16_t mode = n == 3 ? 3 : 1;
        const int16_t w[kExprDefWords] = {0, 0, 0, 0, 0, 0, mode, 0, 0, 1, 0, 0, 2, 7, 3, 0, 0};
        SaveOtherWords(OtherTag::TextExprDef, static_cast<uint16_t>(n), w, kExprDefWords);
    }
}

constexpr int kAppend = kAppendPre2k9Expression;

} // namespace

TEST_F(ScoreTest, OlderMeasureExpressionsBecomeAssignmentsOfOneStaff) {
    ScoreBuilder b;
    // Measure 2 of staff 1 holds five quarters in 4/4: note-aligned offsets there grow by 5/4.
    b.Measures(2)
        .Staff(1)
        .Staff(2)
        .Layer(1, 1, 0, {Note(WHOLE)})
        .Layer(1, 2, 0, {Note(QUARTER), Note(QUARTER), Note(QUARTER), Note(QUARTER), Note(QUARTER)});
    // The per-staff position of staff 1 for key 2: offsets 30 and -5, hidden.
    b.Other(OtherTag::SeparatesDynamic, 1, 0, {1, 2, 30, -5, 0, 1});
    ASSERT_TRUE(b.ok);
    PutDefinitions();

    // Placed by the measure: the offset stays an offset; older bits 11 and 12 and the mode 1 bit go, 0x100 comes.
    const int16_t byMeasure[6] = {4, 100, -20, 0, 0, 0x1201};
    EXPECT_EQ(ConvertMeasureExpressionPre2k9(byMeasure, 1, 1, kAppend, true, true, nullptr), 0);
    EXPECT_EQ(MadeAt(1, 0), (Made{4, 0, 100, -20, 1, 0x0101}));
    // Placed by the notes, with the per-staff position: the offset becomes a position; mode 2 stays.
    const int16_t separate[6] = {3, 512, 10, 2, 0, 0x0C00};
    EXPECT_EQ(ConvertMeasureExpressionPre2k9(separate, 1, 1, kAppend, true, true, nullptr), 1);
    EXPECT_EQ(MadeAt(1, 1), (Made{3, 542, 0, 5, 1, 0x4000 | 0x0500}));
    // A negative offset stays an offset; in the longer measure the position grows.
    const int16_t before[6] = {3, -40, 0, 0, 0, 0};
    EXPECT_EQ(ConvertMeasureExpressionPre2k9(before, 1, 2, kAppend, true, true, nullptr), 0);
    EXPECT_EQ(MadeAt(2, 0), (Made{3, 0, -40, 0, 1, 0x0100}));
    const int16_t later[6] = {3, 400, 0, 0, 0, 0};
    EXPECT_EQ(ConvertMeasureExpressionPre2k9(later, 1, 2, kAppend, true, true, nullptr), 1);
    EXPECT_EQ(MadeAt(2, 1), (Made{3, 500, 0, 0, 1, 0x0100}));
    // Over an existing index: the index written.
    EXPECT_EQ(ConvertMeasureExpressionPre2k9(byMeasure, 2, 1, 0, true, true, nullptr), 0);
    EXPECT_EQ(MadeAt(1, 0), (Made{4, 0, 100, -20, 2, 0x0101}));
    // A negative index appends as well.
    EXPECT_EQ(ConvertMeasureExpressionPre2k9(byMeasure, 2, 1, -1, true, true, nullptr), 2);
}

TEST_F(ScoreTest, OlderMeasureExpressionsAreShownWhereTheSwitchesAndTheListSay) {
    ScoreBuilder b;
    b.Measures(1).Staff(1).Staff(2);
    ASSERT_TRUE(b.ok);
    PutDefinitions();
    StaffSpec listed(2);
    listed.instflag |= 0x0800;
    ASSERT_TRUE(listed.Save(2));
    const int16_t old[6] = {4, 0, 0, 0, 0, 0};
    // Score only, parts only, neither.
    EXPECT_EQ(ConvertMeasureExpressionPre2k9(old, 1, 1, kAppend, true, false, nullptr), 0);
    EXPECT_EQ(MadeAt(1, 0)[5], 0x0100 | 0x0800);
    EXPECT_EQ(ConvertMeasureExpressionPre2k9(old, 1, 1, kAppend, false, true, nullptr), 1);
    EXPECT_EQ(MadeAt(1, 1)[5], 0x0100 | 0x1000);
    EXPECT_EQ(ConvertMeasureExpressionPre2k9(old, 1, 1, kAppend, false, false, nullptr), -1);
    // Staff 2 follows the list: none, nothing; in the parts' second list, both; in the score's only, the score.
    EXPECT_EQ(ConvertMeasureExpressionPre2k9(old, 2, 1, kAppend, true, true, nullptr), -1);
    ShowStaffList parts(SL_TYPE_REPEAT_PRE2K9), score(SL_TYPE_REPEAT_PRE2K9);
    parts.AppendToList(OtherTag::RepeatStaffList4, 2);
    score.AppendToList(OtherTag::RepeatStaffList3, 2);
    EXPECT_EQ(ConvertMeasureExpressionPre2k9(old, 2, 1, kAppend, true, true, &parts), 2);
    EXPECT_EQ(MadeAt(1, 2)[5], 0x0100);
    EXPECT_EQ(ConvertMeasureExpressionPre2k9(old, 2, 1, kAppend, true, true, &score), 3);
    EXPECT_EQ(MadeAt(1, 3)[5], 0x0100 | 0x0800);
    EXPECT_EQ(CountMeasureExpressions(1), 4);
}
