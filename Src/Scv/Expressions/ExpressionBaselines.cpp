/*
 * Two namespace-level values drive everything here: the active kind and the index of the report
 * the window stands over. Opening corrects that index against the current report table, resolves
 * it to a staff and hands it to the window of the active kind. Refreshing only moves a window that
 * is already open. Closing finds its window through the active kind, so the kind must still be set
 * when a close is asked for.
 */
#include "Scv/Expressions/ExpressionBaselines.h"

#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Expressions/ExpressionHandles.h"
#include "Scv/Tools/BaseLineWindow.h"
#include "Scv/Tools/ToolHost.h"

namespace {

// A missing score-wide record counts 0, as the drawing of expressions reads it.
constexpr int32_t kMissingScoreBaseline = 0;

int activeKind = ExprBaselineKind::None;
int32_t baselineReport = 0;
const GlobalReset exprBaselineReset([] {
    activeKind = ExprBaselineKind::None;
    baselineReport = 0;
});

BaseLineWindow& WindowOfKind(int kind) {
    return kind == ExprBaselineKind::Below ? ExprBelowBaseLineWindow : ExprAboveBaseLineWindow;
}

int16_t BaselineTypeOfKind(int kind) {
    return kind == ExprBaselineKind::Below ? BaselineType::ExpressionBelow : BaselineType::ExpressionAbove;
}

HWND ScoreView() {
    ToolHost* host = GetToolHost();
    return host ? host->ActiveScoreView() : nullptr;
}

bool IsKnownKind(int kind) {
    return kind == ExprBaselineKind::Above || kind == ExprBaselineKind::Below;
}

// The remembered report, back to the first when it lies beyond the table, then the single staff it stands for.
int32_t ChooseBaselineReport() {
    // The table can have shrunk since the index was stored: with index 7 and 5 reports the choice
    // restarts at 0.
    if (baselineReport < 0 || baselineReport >= CountIMTReports())
        baselineReport = 0;
    const int32_t resolved = ResolveStaffReport(baselineReport);
    // A negative answer is passed on but not stored, so the remembered index stays usable for the
    // next attempt.
    if (resolved >= 0)
        baselineReport = resolved;
    return resolved;
}

void OpenWindow(int kind, int32_t carried) {
    HWND view = ScoreView();
    if (!view)
        return;
    const int32_t report = ChooseBaselineReport();
    if (report >= 0)
        WindowOfKind(kind).Open(view, report, BaselineTypeOfKind(kind), 0, kMissingScoreBaseline, carried);
}

} // namespace

int GetActiveExprBaselineKind() {
    return IsKnownKind(activeKind) ? activeKind : ExprBaselineKind::None;
}

void SetActiveExprBaselineKind(int kind) {
    activeKind = IsKnownKind(kind) ? kind : ExprBaselineKind::None;
}

void OpenExprBaseLineWindow(bool reopen, const POINT* point) {
    const int kind = GetActiveExprBaselineKind();
    if (IsExpressionToolDelegated() || kind == ExprBaselineKind::None || CountIMTReports() == 0)
        return;
    BaseLineWindow& window = WindowOfKind(kind);
    // The value is read before the window is opened again, because Open takes it as the starting
    // value; without reopen it starts at 0.
    const int32_t carried = reopen ? window.GetExtraOffset() : 0;
    if (point) {
        const int32_t current = GetCurrentIMTReport(nullptr);
        // Without a current report the remembered one stays in use, so a point outside the staves
        // does not lose it.
        if (current >= 0)
            baselineReport = current;
    }
    OpenWindow(kind, carried);
}

void RefreshExprBaseLineWindow(bool force) {
    const int kind = GetActiveExprBaselineKind();
    if (kind == ExprBaselineKind::None || baselineReport < 0 || baselineReport >= CountIMTReports())
        return;
    BaseLineWindow& window = WindowOfKind(kind);
    if (window.IsOpen())
        window.MoveToReport(baselineReport, force);
}

void CloseExprBaseLineWindows() {
    const int kind = GetActiveExprBaselineKind();
    if (kind != ExprBaselineKind::None)
        WindowOfKind(kind).Close();
}

void ToggleExprBaseLineWindow(int kind) {
    if (!IsKnownKind(kind))
        return;
    const bool wasActive = GetActiveExprBaselineKind() == kind;
    // The close must come before activeKind changes, since it picks the window by the old kind.
    // Switching from Above to Below thus closes the Above window first.
    CloseExprBaseLineWindows();
    if (wasActive) {
        activeKind = ExprBaselineKind::None;
        return;
    }
    // The kind is stored even when no report is drawn, so a later OpenExprBaseLineWindow can show
    // the window.
    activeKind = kind;
    if (CountIMTReports() > 0)
        OpenWindow(kind, 0);
}

int32_t GetExprBaselineValue(int kind) {
    return IsKnownKind(kind) ? WindowOfKind(kind).GetExtraOffset() : 0;
}
