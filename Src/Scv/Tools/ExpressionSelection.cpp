#include "Scv/Tools/ExpressionSelection.h"

#include "Platform/Win32/UserInterface.h"
#include "Scv/ScoreDialogs/Selectors/ExprSelectDialog.h"
#include "Scv/Tools/ToolHost.h"

#include <algorithm>

bool ChooseExpressionDefinition(int16_t& definition, bool& isText, bool& changed, int32_t playbackValue,
                                int16_t* staffListChoice) {
    ToolHost* host = GetToolHost();
    HWND owner = host ? host->MainWindow() : nullptr;
    changed = false;
    // The dialog starts on the given definition; a new expression starts on none.
    SelectionDialogItem item;
    item.number = static_cast<uint16_t>(std::max<int16_t>(definition, 0));
    item.kind = isText ? ExprSelect::kTextKind : ExprSelect::kShapeKind;
    // OK with nothing selected chooses nothing.
    if (!RunExprSelectDialog(owner, item, &changed, true, playbackValue, staffListChoice) ||
        item.number == SelectItems::kNoItem)
        return false;
    definition = static_cast<int16_t>(item.number);
    isText = item.kind == ExprSelect::kTextKind;
    return true;
}
