/*
 * Runs a modal dialog that edits one note-shape character at a time, addressed by a kind and a
 * 1-based entry in a NoteShapesList. NoteShapesDialogProc turns control messages into calls of
 * Show, which moves the dialog from one pair of kind and entry to another. The character field is
 * the only place a pending edit lives: it reaches the list when Show leaves the pair or when OK is
 * pressed. The entry can be chosen by number or by position, and two conversion functions map
 * between them.
 */
#include "Scv/Win/Shell/NoteShapesDialog.h"

#include "Mensor/Graf/Drvr/Layout/Entries/NoteShapes.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/ScoreDialogs/SymbolSelectDialog.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>

using namespace NoteShapesDialog;

namespace {

// The symbol selection shows the music font at its full size.
constexpr int16_t kSymbolPointSize = 24;

// Files the field's character under the pair still held in the state, so it has to run before the
// kind or entry changes. Without a list nothing is stored.
void StoreCharacter(HWND dialog, NoteShapesDialogState& state) {
    if (state.list)
        SetNoteShapeCharacter(*state.list, state.kind, state.entry, GetDlgItemChar(dialog, kCharacterField));
}

// The entry field is written by the dialog itself; its change notification then finds the entry current.
void WriteEntryField(HWND dialog, const NoteShapesDialogState& state) {
    SetDlgItemInt(dialog, kEntryField, state.entry, FALSE);
}

// Only the controls of the current mode are enabled. The number field is blank in position mode
// and is filled again from state.entry on the way back, so the entry survives the switch.
void ShowEntryControls(HWND dialog, const NoteShapesDialogState& state) {
    SetDlgItemEnabled(dialog, kEntryField, !state.byPosition);
    SetDlgItemEnabled(dialog, kEntrySpin, !state.byPosition);
    SetDlgItemEnabled(dialog, kPositionCombo, state.byPosition);
    if (state.byPosition) {
        ClearDlgItemText(dialog, kEntryField);
    } else {
        WriteEntryField(dialog, state);
        SendDlgItemMessageW(dialog, kEntrySpin, UDM_SETPOS32, 0, state.entry);
    }
}

// Storing comes first, while the state still names the old pair; after the assignments the edit
// would land under the new one. An unchanged pair is not stored, only displayed again.
void Show(HWND dialog, NoteShapesDialogState& state, int32_t kind, int entry) {
    if (kind != state.kind || entry != state.entry)
        StoreCharacter(dialog, state);
    state.kind = std::clamp<int32_t>(kind, kQuarter, kBreve);
    // With a count of 0 the upper limit is still 1, so the entry never drops below 1. The state is
    // set before the entry field is written, which keeps the resulting EN_CHANGE from calling Show
    // again.
    state.entry = static_cast<uint16_t>(std::clamp<int>(entry, 1, std::max<int>(state.count, 1)));
    SetDlgComboSelection(dialog, kKindCombo, state.kind);
    if (state.list)
        SetDlgItemChar(dialog, kCharacterField, GetNoteShapeCharacter(*state.list, state.kind, state.entry));
    if (state.byPosition) {
        SetDlgComboSelection(dialog, kPositionCombo, NoteShapePositionItemOfEntry(state.entry, state.count));
        ClearDlgItemText(dialog, kEntryField);
    } else {
        WriteEntryField(dialog, state);
        SendDlgItemMessageW(dialog, kEntrySpin, UDM_SETPOS32, 0, state.entry);
    }
}

void Open(HWND dialog, NoteShapesDialogState& state) {
    FillComboFromResource(dialog, kKindCombo, kKindList);
    FillComboFromResource(dialog, kPositionCombo, kPositionList);
    SendDlgItemMessageW(dialog, kEntrySpin, UDM_SETRANGE32, 1, std::max<int>(state.count, 1));
    // Preset to the pair passed to Show below, so that Show sees no change and does not store the
    // not yet filled character field into the list.
    state.kind = kQuarter;
    state.entry = 1;
    CheckRadioButton(dialog, kByNumber, kByPosition, state.byPosition ? kByPosition : kByNumber);
    ShowEntryControls(dialog, state);
    // In position mode Show makes this selection itself.
    if (!state.byPosition)
        SetDlgComboSelection(dialog, kPositionCombo, NoteShapePositionItemOfEntry(state.entry, state.count));
    Show(dialog, state, kQuarter, 1);
}

void EntryTyped(HWND dialog, NoteShapesDialogState& state) {
    if (state.byPosition)
        return;
    BOOL read = FALSE;
    // Read as signed, so a typed -3 arrives as a negative number and is clamped to 1.
    const int typed = static_cast<int>(GetDlgItemInt(dialog, kEntryField, &read, TRUE));
    // A field emptied on the way to another number waits for it.
    if (!read)
        return;
    const int entry = std::clamp(typed, 1, std::max<int>(state.count, 1));
    // With a count of 7, a typed 12 is rewritten as 7. The rewrite sends its own EN_CHANGE, and
    // that nested call already shows entry 7, so the comparison below then finds nothing to do.
    if (entry != typed)
        SetDlgItemInt(dialog, kEntryField, static_cast<UINT>(entry), FALSE);
    if (entry != state.entry)
        Show(dialog, state, state.kind, entry);
}

// Changes only the character field; the list gets the choice with the next store.
void ChooseSymbol(HWND dialog, NoteShapesDialogState&) {
    auto character = static_cast<int32_t>(GetDlgItemChar(dialog, kCharacterField));
    if (RunSymbolSelectDialog(dialog, character, MENSORFONT{kMusicFontNumber, kSymbolPointSize, 0}))
        SetDlgItemChar(dialog, kCharacterField, static_cast<uint32_t>(character));
}

} // namespace

// Positions run two ahead of entries and wrap around. With a count of 7, item 3 gives entry 1,
// while items 1 and 2 give -1 and 0, which become 6 and 7.
int NoteShapeEntryOfPositionItem(int item, int count) {
    const int entry = item - 2;
    return entry <= 0 ? entry + count : entry;
}

// The inverse for counts of two or more: with a count of 7, entry 5 is item 7 and entry 6 gives 8,
// which wraps to item 1.
int NoteShapePositionItemOfEntry(int entry, int count) {
    const int item = entry + 2;
    return item > count ? item - count : item;
}

// Entries count from 1 and list rows from 0. A kind other than half, whole or breve reads the
// quarter column, and the setter below falls back the same way.
uint32_t GetNoteShapeCharacter(const NoteShapesList& list, int32_t kind, int entry) {
    const int row = entry - 1;
    switch (kind) {
    case kHalf:
        return list.GetHalf(row);
    case kWhole:
        return list.GetWhole(row);
    case kBreve:
        return list.GetBreve(row);
    default:
        return list.GetQuarter(row);
    }
}

void SetNoteShapeCharacter(NoteShapesList& list, int32_t kind, int entry, uint32_t character) {
    const int row = entry - 1;
    switch (kind) {
    case kHalf:
        list.SetHalf(row, character);
        break;
    case kWhole:
        list.SetWhole(row, character);
        break;
    case kBreve:
        list.SetBreve(row, character);
        break;
    default:
        list.SetQuarter(row, character);
        break;
    }
}

int NoteShapesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* state = static_cast<NoteShapesDialogState*>(userData);
    if (!state)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        Open(dialog, *state);
        return 1;
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (!nm || nm->hdr.code != UDN_DELTAPOS || static_cast<int>(nm->hdr.idFrom) != kEntrySpin)
            return 0;
        const int next = nm->iPos + nm->iDelta;
        const bool refused = next < 1 || next > state->count;
        // A dialog procedure answers a notification through DWLP_MSGRESULT; nonzero here makes the
        // spin control keep its position. At entry 1 a step down gives 0 and is refused.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, refused ? 1 : 0);
        return 1;
    }
    case WM_VSCROLL:
        // The spin control reports its new position in the high word of wParam, once the step has
        // been accepted.
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, kEntrySpin) && LOWORD(wParam) == SB_THUMBPOSITION) {
            Show(dialog, *state, GetDlgComboSelection(dialog, kKindCombo), static_cast<int16_t>(HIWORD(wParam)));
            return 1;
        }
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        switch (id) {
        case kByNumber:
        case kByPosition:
            if (code == BN_CLICKED) {
                state->byPosition = id == kByPosition;
                ShowEntryControls(dialog, *state);
                // Show leaves the position list alone in number mode, so it has to catch up with
                // the current entry here.
                if (state->byPosition)
                    SetDlgComboSelection(dialog, kPositionCombo,
                                         NoteShapePositionItemOfEntry(state->entry, state->count));
            }
            return 1;
        case kKindCombo:
            if (code == CBN_SELCHANGE)
                Show(dialog, *state, GetDlgComboSelection(dialog, kKindCombo), state->entry);
            return 1;
        case kEntryField:
            if (code == EN_CHANGE)
                EntryTyped(dialog, *state);
            return 1;
        case kPositionCombo:
            if (code == CBN_SELCHANGE)
                Show(dialog, *state, state->kind,
                     NoteShapeEntryOfPositionItem(GetDlgComboSelection(dialog, kPositionCombo), state->count));
            return 1;
        case kSymbolButton:
            if (code == BN_CLICKED)
                ChooseSymbol(dialog, *state);
            return 1;
        case IDOK:
            // The pair on display has not been left, so its edit is still only in the field.
            StoreCharacter(dialog, *state);
            state->byPosition = IsDlgItemChecked(dialog, kByPosition) != 0;
            EndDialogBool(dialog, TRUE);
            return 1;
        case IDCANCEL:
            EndDialogBool(dialog, FALSE);
            return 1;
        default:
            return 0;
        }
    }
    default:
        return 0;
    }
}

// True after OK, false after Cancel. Characters of pairs left while the dialog was open are
// already in state.list either way.
bool RunNoteShapesDialog(HWND owner, NoteShapesDialogState& state) {
    return RunModalDialogBool(kTemplate, NoteShapesDialogProc, owner, &state, ResourceLibraryHandle);
}
