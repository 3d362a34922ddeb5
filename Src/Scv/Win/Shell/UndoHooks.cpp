/*
 * Connects the edit transactions to the program by handing over three callbacks in one
 * EditTransactionHooks. A step reaches the tool with its id, while the other two refresh scroll
 * ranges and show text.
 */
#include "Scv/Win/Shell/UndoHooks.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Win/Shell/WindowAccessors.h"

namespace {

void StepApplied(int32_t toolId, const DocUndoInfo& step, bool redo) {
    if (toolId == 0)
        return;
    ScorvoTool& tool = GetToolTable().GetTool(toolId);
    // The tool gets a pointer to this local copy, valid only during the call.
    DocUndoInfo copy = step;
    if (tool.CanReceiveMessages(false, false)) {
        if (redo)
            tool.OnRedoApplied(&copy);
        else
            tool.OnUndoApplied(&copy);
    }
}

void RefreshFrame() {
    RecalcCurrentScrollRanges();
}

void ShowStatus(const WCHAR* text) {
    // The caption is the text itself: a percent sign in it stays.
    ShowStatusMessageW(u"%s", text);
}

} // namespace

void InstallEditTransactionHooks() {
    EditTransactionHooks hooks;
    hooks.stepApplied = StepApplied;
    hooks.refreshFrame = RefreshFrame;
    hooks.showStatus = ShowStatus;
    SetEditTransactionHooks(hooks);
}
