// The built-in self-checks of the expression tool on the test document: its baseline windows closed, and the keys it
// consumes without a selected expression (Delete does nothing and asks for no update; Tab is not its key).

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Graf/Drvr/Notation/SelectionHandles.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Dynamics/ExpressionBaselines.h"
#include "Scv/Dynamics/ExpressionTool.h"
#include "Scv/Tools/BaseLineWindow.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"

namespace {
constexpr int kExpressionToolId = 33011;
} // namespace

// Opened over the staff-measure it remembers and closed again, neither window stays open; the active kind is kept.
SCV_TEST(CloseActiveBaseline, Scorvo) {
    SelectToolByID(kExpressionToolId);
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
    SelectToolByID(kExpressionToolId);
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
