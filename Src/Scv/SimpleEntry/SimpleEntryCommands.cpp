/*
 * Tries a command against a fixed chain of handlers and stops at the first that returns true.
 * RunSimpleCommandSteps walks the chain, and RunSimpleCommand then drops a waiting fret digit
 * unless the selection edit was the taker. The handlers share the caret state, the note selection
 * and the palette, so the same id can act on a selected entry or on the palette.
 */
#include "Scv/SimpleEntry/SimpleEntryCommands.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryCaretEntry.h"
#include "Scv/SimpleEntry/SimpleEntryEdits.h"
#include "Scv/SimpleEntry/SimpleEntrySelection.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"

namespace {

// The navigation commands of the selection.
constexpr int32_t kFirstNavigationCommand = 10060, kLastNavigationCommand = 10067;
// The commands that open the clef, time-signature and key-signature dialogs and the articulation chooser.
constexpr int32_t kSimpleDialogCommands[] = {10078, 10079, 10080, 10086};

bool HasSimpleSelection() {
    return GetNoteSelection().entry != 0;
}

bool IsDialogCommand(int32_t command) {
    for (int32_t c : kSimpleDialogCommands)
        if (c == command)
            return true;
    return false;
}

} // namespace

void SwapSimpleNoteRest() {
    SimpleEntryPalette& palette = GetSimpleEntryPalette();
    if (palette.Has(SimpleEntryPalette::kDurations))
        palette.ToggleNoteRest();
    RedrawSimpleCaret();
}

namespace {

bool RunSimpleCommandSteps(int32_t command, bool& selectionEdit) {
    const SimpleEntryState& caret = GetSimpleEntryState();
    if (GetSimpleEntryOptions().caret && caret.active && IsCaretCommand(command) && RunCaretCommand(command))
        return true;
    if (command >= kFirstNavigationCommand && command <= kLastNavigationCommand && RunSimpleNavigation(command))
        return true;
    // EditSimpleSelection also needs a non-empty note mask and a known place, so it can still
    // decline here and let the command travel on.
    if (HasSimpleSelection() && EditSimpleSelection(command, 1)) {
        selectionEdit = true;
        return true;
    }
    if (IsDialogCommand(command) && RunSimpleDialogCommand(command))
        return true;
    // With an entry selected, 10044 was already taken above as a note and rest switch of that
    // entry, while 10045 is no selection edit and goes on to the palette pick.
    if ((command == kSimpleNoteRestCommand || command == kSimpleNoteRestPickCommand) && !HasSimpleSelection()) {
        SwapSimpleNoteRest();
        return true;
    }
    if (const int32_t subTool = SimpleCommandToTool(command)) {
        SelectSimpleTool(subTool, false, false, true, true);
        return true;
    }
    return false;
}

} // namespace

bool RunSimpleCommand(int32_t command) {
    // Only a fret digit that the selection took may wait for its second digit.
    bool selectionEdit = false;
    const bool handled = RunSimpleCommandSteps(command, selectionEdit);
    if (!selectionEdit)
        ClearSimpleFretDoubleClick();
    return handled;
}
