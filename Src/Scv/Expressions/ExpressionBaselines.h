#pragma once
// The expression tool's two baseline windows: one over the staff-measure the user works in for the baseline of
// expressions above the staff, one for those below. At most one is open; which (if any) is a program option that
// outlives the tool's activations, and the window reopens where it stood.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace ExprBaselineKind {
inline constexpr int None = 0;
inline constexpr int Above = 1;
inline constexpr int Below = 2;
} // namespace ExprBaselineKind

int GetActiveExprBaselineKind();
void SetActiveExprBaselineKind(int kind);

// The window of the active kind over the remembered report, or with a point (client pixels of the score view) over
// the current staff-measure report; with reopen the window's value is carried over. Nothing while the tool is
// delegated, without an active kind or without drawn reports.
void OpenExprBaseLineWindow(bool reopen, const POINT* point);
// The open window moved to the remembered report, when that is still drawn (forced after a scroll).
void RefreshExprBaseLineWindow(bool force);
// The window of the active kind closed; the kind stays, so that it reopens at the next activation.
void CloseExprBaseLineWindows();
// Menu commands 58522 (above) and 58523 (below): the window of the kind opened, or closed when it was the open one.
void ToggleExprBaseLineWindow(int kind);
// The value a window carries for new expressions placed above (below) the staff.
int32_t GetExprBaselineValue(int kind);
