// Files before 2009b25: the note expressions of the entries become measure assignments at the entries' positions,
// in the score and, with their own offsets, in the linked parts; their definitions take the note alignment as their
// measure alignment, a copy of it where measure assignments use the definition as it was.

#include "Mensor/Graf/Drvr/Layout/Upgrade/NoteExpressionUpgrade.h"

#include "Mensor/File/Records/ExprDefCopies.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Upgrade/UpgradeExpressions.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr int16_t kText = static_cast<int16_t>(0x8000);

// What a test compares of an assignment: definition, position, horizontal offset, staff, flag word, grace index.
using Assigned = std::array<int32_t, 6>;

std::vector<Assigned> AssignmentsOf(int16_t measure, uint16_t part) {
    SetCurrentPart(part, false);
    std::vector<Assigned> out;
    ScoreExpressionRecord a;
    for (int i = 0; LoadMeasureExpression(measure, i, a); ++i)
        out.push_back({a.dynumber, a.GetPosition(), a.horzMvpuOff, a.staffAssign, a.flag, a.graceNoteIndex});
    SetCurrentPart(SCORE_PART_ID, false);
    return out;
}

// A text definition whose note group (words 9, 10, 11 and 14) holds the values given, the measure group the
// defaults.
void PutTextDef(uint16_t number, int16_t align, int16_t first, int16_t second, int16_t vertical) {
    const int16_t w[kExprDefWords] = {0, 0, 0, 0, 0, 0, 3, 0, 0, align, first, second, 2, 7, vertical, 0, 0};
    SaveOtherWords(OtherTag::TextExprDef, number, w, kExprDefWords);
}

std::array<int16_t, 5> MeasureGroupAndCategory(int16_t tag, uint16_t number) {
    int16_t w[kExprDefWords];
    LoadOtherWords(tag, number, w, kExprDefWords);
    return {w[6], w[7], w[8], w[12], w[13]};
}

} // namespace

TEST_F(ScoreTest, NoteExpressionsBecomeMeasureAssignments) {
    EntrySpec grace = Note(EIGHTH, {0}, EntryFlag::Grace), marked = Note(QUARTER, {2});
    grace.xflags = marked.xflags = ExtraFlag::Details1059;
    ScoreBuilder b;
    b.Measures(2).Staff(1).Parts(1).Layer(
        1, 1, 1, {Note(QUARTER), Note(EIGHTH, {0}, EntryFlag::Grace), grace, marked, Note(HALF)});
    const TGRAF graph = LoadedLayer(1, 1, 1);
    const int32_t onGrace = graph.GetEntry(2)->entnum, onNote = graph.GetEntry(3)->entnum;
    auto c1 = [](int32_t e) { return static_cast<uint16_t>(static_cast<uint32_t>(e) >> 16); };
    auto c2 = [](int32_t e) { return static_cast<uint16_t>(e & 0xFFFF); };
    PutTextDef(3, 2, 5, 6, 3);
    PutTextDef(4, 5, 0, 0, 8);
    // Definition 4 is used by a measure assignment of measure 2 already; shape definition 2 is named by none.
    ScoreExpressionRecord used{};
    used.dynumber = 4;
    used.staffAssign = 1;
    ASSERT_EQ(AppendMeasureExpression(2, used), 0);
    const int16_t shape[kExprDefWords] = {7, 0, 0, 0, 0, 0, 3, 0, 0, 1, 0, 0, 2, 7, 3, 0, 0};
    SaveOtherWords(OtherTag::ShapeExprDef, 2, shape, kExprDefWords);
    // The grace note's expression is hidden; the note's shape expression plays at its offset and passes bits 4-5;
    // the linked part moves the note's text expression.
    b.Detail(DetailTag::NoteExpression, c1(onGrace), c2(onGrace), 0, {3, 24, 0, 0, kText | 0x0001})
        .Detail(DetailTag::NoteExpression, c1(onNote), c2(onNote), 0, {4, -10, 5, 0, kText})
        .Detail(DetailTag::NoteExpression, c1(onNote), c2(onNote), 1, {2, 0, 0, 0, 0x0130})
        .Part(1)
        .DetailMask(DetailTag::NoteExpression, c1(onNote), c2(onNote), 0, {0, -1, 0, 0, 0})
        .Detail(DetailTag::NoteExpression, c1(onNote), c2(onNote), 0, {4, 48, 5, 0, kText})
        .Part(SCORE_PART_ID);
    ASSERT_TRUE(b.ok);

    ConvertNoteExpressions();

    // Layer 2: flag bits 0-2 hold 2; 0x200 the playback start at the position, 0x400 at the offset.
    const std::vector<Assigned> score = {{3, QUARTER, 24, 1, 0x4000 | 0x0200 | 2, 2},
                                         {5, QUARTER, -10, 1, 0x0200 | 2, 0},
                                         {2, QUARTER, 0, 1, 0x2000 | 0x0400 | 0x0030 | 2, 0}};
    EXPECT_EQ(AssignmentsOf(1, SCORE_PART_ID), score);
    std::vector<Assigned> part = score;
    part[1][2] = 48;
    EXPECT_EQ(AssignmentsOf(1, 1), part);
    EXPECT_EQ(AssignmentsOf(2, SCORE_PART_ID), (std::vector<Assigned>{{4, 0, 0, 1, 0, 0}}));
    // Converted in place (3 and the shape definition 2), or as a copy (5 of 4, which keeps its alignment).
    constexpr int16_t k6969 = kConvertedNoteExprCategory;
    EXPECT_EQ(MeasureGroupAndCategory(OtherTag::TextExprDef, 3), (std::array<int16_t, 5>{10, 5, 6, 4, k6969}));
    EXPECT_EQ(MeasureGroupAndCategory(OtherTag::TextExprDef, 5), (std::array<int16_t, 5>{14, 0, 0, 9, k6969}));
    EXPECT_EQ(MeasureGroupAndCategory(OtherTag::TextExprDef, 4), (std::array<int16_t, 5>{3, 0, 0, 2, 7}));
    EXPECT_EQ(MeasureGroupAndCategory(OtherTag::ShapeExprDef, 2), (std::array<int16_t, 5>{13, 0, 0, 4, k6969}));
    for (int32_t e : {onGrace, onNote}) {
        EXPECT_EQ(CountDetailIncis(DetailTag::NoteExpression, c1(e), c2(e)), 0) << e;
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(e, record));
        EXPECT_EQ(record.wordC & ExtraFlag::Details1059, 0) << e;
    }
}
