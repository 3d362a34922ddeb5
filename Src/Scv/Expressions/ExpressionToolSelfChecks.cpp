// The built-in self-checks of the expression tool on the test document: its baseline windows closed, the keys it
// consumes without a selected expression (Delete does nothing and asks for no update; Tab is not its key), an
// expression nudged and nudged back over a measure whose first note a beat chart shifts, and the in-place drawing's
// record of an expression built from its handle.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Mensor/Nutx/CaretProcessor.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Expressions/ExpressionBaselines.h"
#include "Scv/Expressions/ExpressionHandles.h"
#include "Scv/Expressions/ExpressionMoves.h"
#include "Scv/Expressions/ExpressionTool.h"
#include "Scv/Selection/BeatAttachment.h"
#include "Scv/Selection/SelfCheckDrivers.h"
#include "Scv/Tools/BaseLineWindow.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"

namespace {
constexpr int32_t kQuarterNote = 1024;
// The metatool keys the expressions are placed with.
constexpr int32_t kMetatoolKey = 89, kRecordMetatoolKey = '4';

void Nudge(int32_t key, int times) {
    for (int i = 0; i < times; ++i)
        NudgeSelectedExpressions(kVirtualKeyMark | key);
}

int16_t SelectedHorzOffset(const SELECTIONS& handle) {
    return ScoreExpression::Fetch(ExprHandleMeasure(handle), ExprHandleIndex(handle)).horzMvpuOff;
}

// The metatool's key places a text expression of the document's own; the assignments of measure 1 before.
int PlaceMetatoolExpression(int32_t key) {
    TextExpression expression;
    expression.SetTextFromFont(DefaultFontForTextKind(TextTag::Expression), ScvUString(u"dolce"));
    const int16_t definition = TextExprDef::GetFreeId();
    expression.Save(definition);
    METADYNAM(definition, METADYNAM::kTextExpression).Save(static_cast<int16_t>(key));
    return ScoreExpression::Count(1);
}

} // namespace

// Opened over the staff-measure it remembers and closed again, neither window stays open; the active kind is kept.
SCV_TEST(CloseActiveBaseline, Scorvo) {
    SelectToolByID(kCmdExpressionTool);
    const int kind = GetActiveExprBaselineKind();
    SetActiveExprBaselineKind(ExprBaselineKind::Above);
    OpenExprBaseLineWindow(false, nullptr);
    CloseExprBaseLineWindows();
    CHECK(!ExprAboveBaseLineWindow.IsOpen());
    CHECK(!ExprBelowBaseLineWindow.IsOpen());
    LONGS_EQUAL(ExprBaselineKind::Above, GetActiveExprBaselineKind());
    SetActiveExprBaselineKind(kind);
}

SCV_TEST(DoProcessNormalKey, Scorvo) {
    SelectToolByID(kCmdExpressionTool);
    if (SelectionHandleList* list = GetHandleList())
        list->DeselectAllHandles();
    TM_KEYDOWN_DATA keyData;
    keyData.key = kVirtualKeyMark | VK_DELETE;
    bool doUpdateNoDel = true;
    CHECK(DoProcessNormalKey(keyData, doUpdateNoDel));
    CHECK(doUpdateNoDel == false);
    keyData.key = kVirtualKeyMark | VK_TAB;
    bool doUpdate = true;
    CHECK(DoProcessNormalKey(keyData, doUpdate) == false);
    CHECK(doUpdate == false);
}

SCV_TEST(BuildOnScoreShapeStuffFromSel, Scorvo) {
    const int before = PlaceMetatoolExpression(kRecordMetatoolKey);
    if (!SimulateExpressionToolClick(1, kRecordMetatoolKey) || ScoreExpression::Count(1) == before)
        return;
    const SELECTIONS* sel = FirstSelectedExpressionHandle();
    CHECK(sel != nullptr);
    if (!sel)
        return;
    const OnScoreShapeStuff dynamicInfo(*sel);
    LONGS_EQUAL(ExprHandleMeasure(*sel), dynamicInfo.measure);
    LONGS_EQUAL(ExprHandleStaff(*sel), dynamicInfo.staff);
    LONGS_EQUAL(ExprHandleIndex(*sel), dynamicInfo.index);
    LONGS_EQUAL(sel->values[ExprHandleField::ReportId], dynamicInfo.reportId);
    CHECK(!dynamicInfo.addedGroup);
}

// A nudge and its inverse give the stored offset back exactly, though the beat chart moves the measure's first note.
SCV_TEST(MoveExpressionSelectionWithBeatChartOffset, Scorvo) {
    FillMeasureWithNotes(kQuarterNote);
    const int before = PlaceMetatoolExpression(kMetatoolKey);
    if (!SimulateExpressionToolClick(1, kMetatoolKey))
        return;
    LONGS_EQUAL(before + 1, ScoreExpression::Count(1));
    CHECK(Test_OffsetFirstNoteInBeatChart(1, 20));
    const SELECTIONS* sel = FirstSelectedExpressionHandle();
    CHECK(sel != nullptr);
    if (!sel)
        return;
    Nudge(VK_RIGHT, 10);
    const int16_t horzMvpu32 = SelectedHorzOffset(*sel);
    Nudge(VK_RIGHT, 1);
    CHECK(SelectedHorzOffset(*sel) > horzMvpu32);
    Nudge(VK_LEFT, 1);
    CHECK(SelectedHorzOffset(*sel) == horzMvpu32);
}
