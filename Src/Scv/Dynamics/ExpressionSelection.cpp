/*
 * Runs the expression selection dialog for a single choice and copies its answer into the caller's
 * variables. definition and isText are written only once the dialog has confirmed; changed is
 * cleared first and its address goes to the dialog, so it can be set even when no choice comes
 * back.
 */
#include "Scv/Dynamics/ExpressionSelection.h"

#include "Platform/Win32/UiService.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/ScoreDialogs/ExprSelectDialog.h"
#include "Scv/Tools/ToolHost.h"

// The selection dialog belongs to the dialogs of the score; a build without it says so instead of choosing.
bool RunExprSelectDialog(HWND owner, SelectionDialogItem& item, bool* edited, bool singleSelection,
                         int32_t designerArgument, int16_t* staffListChoice) __attribute__((weak));

bool ChooseExpressionDefinition(int16_t& definition, bool& isText, bool& changed, int16_t* staffListChoice) {
    ToolHost* host = GetToolHost();
    HWND owner = host ? host->MainWindow() : nullptr;
    changed = false;
    // A weak function has a null address when nothing defines it, so it is tested before the call.
    if (&RunExprSelectDialog == nullptr) {
        GetUiService().MessageBox(owner, u"The expression selection dialog is not available.", u"Expressions", MB_OK);
        return false;
    }
    SelectionDialogItem item;
    item.number = 0;
    item.kind = isText ? ExprSelect::kTextKind : ExprSelect::kShapeKind;
    if (!RunExprSelectDialog(owner, item, &changed, true, 0, staffListChoice))
        return false;
    definition = static_cast<int16_t>(item.number);
    isText = item.kind == ExprSelect::kTextKind;
    return true;
}
