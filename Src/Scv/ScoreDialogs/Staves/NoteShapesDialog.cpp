/*
 * Edits the characters kept for four note kinds, one character for each numbered entry, in a
 * dialog over a list loaded for one staff. The state record carries the current kind, the entry
 * and the way entries are chosen from message to message, and Show is the one step that moves to
 * another kind or entry. The character field belongs to the current pair, so it is written back to
 * the list before that pair changes. The list is saved under the staff only after OK.
 */
#include "Scv/ScoreDialogs/Staves/NoteShapesDialog.h"

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/NoteShapes.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFont.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>

namespace nsd = NoteShapesDialog;

namespace {

// The symbol selection shows the music font at its full size.
constexpr int16_t kSymbolPointSize = 24;

// Writes to the kind and entry in the state, so it must run while those still name the character
// in the field.
void StoreCharacter(HWND dialog, NoteShapesDialogState& state) {
    if (state.list)
        SetNoteShapeCharacter(*state.list, state.kind, state.entry, GetDlgItemChar(dialog, nsd::kCharacterField));
}

// The entry field is written by the dialog itself; its change notification then finds the entry current.
void WriteEntryField(HWND dialog, const NoteShapesDialogState& state) {
    SetDlgItemInt(dialog, nsd::kEntryField, state.entry, FALSE);
}

void ShowEntryControls(HWND dialog, const NoteShapesDialogState& state) {
    SetDlgItemEnabled(dialog, nsd::kEntryField, !state.byPosition);
    SetDlgItemEnabled(dialog, nsd::kEntrySpin, !state.byPosition);
    SetDlgItemEnabled(dialog, nsd::kPositionCombo, state.byPosition);
    if (state.byPosition) {
        // Emptying the field sends a change note, which EntryTyped ignores because byPosition is
        // already set by then.
        ClearDlgItemText(dialog, nsd::kEntryField);
    } else {
        WriteEntryField(dialog, state);
        SendDlgItemMessageW(dialog, nsd::kEntrySpin, UDM_SETPOS32, 0, state.entry);
    }
}

void Show(HWND dialog, NoteShapesDialogState& state, int32_t kind, int entry) {
    // The field is stored under the old pair before the state moves. When the pair stays the same
    // nothing is stored, and the field is refilled from the list.
    if (kind != state.kind || entry != state.entry)
        StoreCharacter(dialog, state);
    state.kind = std::clamp<int32_t>(kind, nsd::kQuarter, nsd::kBreve);
    // The upper bound is at least 1, since std::clamp needs ordered bounds and a count of 0 would
    // break that. The entry is set before the field is written, so that the field's change note
    // finds it current.
    state.entry = static_cast<uint16_t>(std::clamp<int>(entry, 1, std::max<int>(state.count, 1)));
    SetDlgComboSelection(dialog, nsd::kKindCombo, state.kind);
    if (state.list)
        SetDlgItemChar(dialog, nsd::kCharacterField, GetNoteShapeCharacter(*state.list, state.kind, state.entry));
    if (state.byPosition) {
        SetDlgComboSelection(dialog, nsd::kPositionCombo, NoteShapePositionItemOfEntry(state.entry, state.count));
        ClearDlgItemText(dialog, nsd::kEntryField);
    } else {
        WriteEntryField(dialog, state);
        SendDlgItemMessageW(dialog, nsd::kEntrySpin, UDM_SETPOS32, 0, state.entry);
    }
}

void Open(HWND dialog, NoteShapesDialogState& state) {
    FillComboFromResource(dialog, nsd::kKindCombo, nsd::kKindList);
    FillComboFromResource(dialog, nsd::kPositionCombo, nsd::kPositionList);
    SendDlgItemMessageW(dialog, nsd::kEntrySpin, UDM_SETRANGE32, 1, std::max<int>(state.count, 1));
    // Set to the same pair that Show is given below. Otherwise Show would take the call for a move
    // and store the still unfilled character field into the list.
    state.kind = nsd::kQuarter;
    state.entry = 1;
    CheckRadioButton(dialog, nsd::kByNumber, nsd::kByPosition, state.byPosition ? nsd::kByPosition : nsd::kByNumber);
    ShowEntryControls(dialog, state);
    if (!state.byPosition)
        SetDlgComboSelection(dialog, nsd::kPositionCombo, NoteShapePositionItemOfEntry(state.entry, state.count));
    Show(dialog, state, nsd::kQuarter, 1);
}

void EntryTyped(HWND dialog, NoteShapesDialogState& state) {
    if (state.byPosition)
        return;
    BOOL read = FALSE;
    // Read as signed, so a typed -3 arrives as -3 and is raised to 1.
    const int typed = static_cast<int>(GetDlgItemInt(dialog, nsd::kEntryField, &read, TRUE));
    // A field emptied on the way to another number waits for it.
    if (!read)
        return;
    const int entry = std::clamp(typed, 1, std::max<int>(state.count, 1));
    // Writing the field back sends EN_CHANGE and runs this function again inside the call. With a
    // count of 7, typing 12 writes 7; the inner run shows entry 7, and the outer one then finds it
    // current and does nothing more.
    if (entry != typed)
        SetDlgItemInt(dialog, nsd::kEntryField, static_cast<UINT>(entry), FALSE);
    if (entry != state.entry)
        Show(dialog, state, state.kind, entry);
}

// Only the field receives the chosen character; it enters the list at the next change of kind or
// entry, or when the dialog closes with OK. A font size of 0 or less stands for no font given, and
// the music font is used.
void ChooseSymbol(HWND dialog, NoteShapesDialogState& state) {
    auto character = static_cast<int32_t>(GetDlgItemChar(dialog, nsd::kCharacterField));
    const MENSORFONT font = state.font.size > 0 ? MENSORFONT{state.font.font, kSymbolPointSize, state.font.efx}
                                                : MENSORFONT{kMusicFontNumber, kSymbolPointSize, 0};
    if (RunSymbolSelectDialog(dialog, character, font))
        SetDlgItemChar(dialog, nsd::kCharacterField, static_cast<uint32_t>(character));
}

} // namespace

// The position list starts two places ahead of the entries and wraps around: with a count of 7,
// items 0, 1 and 2 give entries 5, 6 and 7, and item 3 gives entry 1.
int NoteShapeEntryOfPositionItem(int item, int count) {
    const int entry = item - 2;
    return entry <= 0 ? entry + count : entry;
}

int NoteShapePositionItemOfEntry(int entry, int count) {
    const int item = entry + 2;
    return item > count ? item - count : item;
}

uint32_t GetNoteShapeCharacter(const NoteShapesList& list, int32_t kind, int entry) {
    // Entries count from 1 and the list's rows from 0. A kind other than half, whole or breve is
    // read as a quarter, and SetNoteShapeCharacter falls back the same way.
    const int row = entry - 1;
    switch (kind) {
    case nsd::kHalf:
        return list.GetHalf(row);
    case nsd::kWhole:
        return list.GetWhole(row);
    case nsd::kBreve:
        return list.GetBreve(row);
    default:
        return list.GetQuarter(row);
    }
}

void SetNoteShapeCharacter(NoteShapesList& list, int32_t kind, int entry, uint32_t character) {
    const int row = entry - 1;
    switch (kind) {
    case nsd::kHalf:
        list.SetHalf(row, character);
        break;
    case nsd::kWhole:
        list.SetWhole(row, character);
        break;
    case nsd::kBreve:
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
    case WM_NOTIFY:
        return LimitSpinStep(dialog, lParam, nsd::kEntrySpin, 1, state->count) ? 1 : 0;
    case WM_VSCROLL:
        if (IsSpinThumbPosition(dialog, nsd::kEntrySpin, wParam, lParam)) {
            // The thumb's position comes in the high word of wParam and is read as a signed 16-bit
            // number; Show clamps it to the entries.
            Show(dialog, *state, GetDlgComboSelection(dialog, nsd::kKindCombo), static_cast<int16_t>(HIWORD(wParam)));
            return 1;
        }
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        switch (id) {
        case nsd::kByNumber:
        case nsd::kByPosition:
            if (code == BN_CLICKED) {
                // The mode is switched before the controls are, because ShowEntryControls and the
                // change notes it sets off both read it.
                state->byPosition = id == nsd::kByPosition;
                ShowEntryControls(dialog, *state);
                if (state->byPosition)
                    SetDlgComboSelection(dialog, nsd::kPositionCombo,
                                         NoteShapePositionItemOfEntry(state->entry, state->count));
            }
            return 1;
        case nsd::kKindCombo:
            if (code == CBN_SELCHANGE)
                Show(dialog, *state, GetDlgComboSelection(dialog, nsd::kKindCombo), state->entry);
            return 1;
        case nsd::kEntryField:
            if (code == EN_CHANGE)
                EntryTyped(dialog, *state);
            return 1;
        case nsd::kPositionCombo:
            if (code == CBN_SELCHANGE)
                Show(dialog, *state, state->kind,
                     NoteShapeEntryOfPositionItem(GetDlgComboSelection(dialog, nsd::kPositionCombo), state->count));
            return 1;
        case nsd::kSymbolButton:
            if (code == BN_CLICKED)
                ChooseSymbol(dialog, *state);
            return 1;
        default:
            return EndDialogOnOkOrCancel(dialog, wParam, [&] {
                // The character in the field may not have reached the list yet, as neither typing
                // in the field nor choosing a symbol stores it.
                StoreCharacter(dialog, *state);
                state->byPosition = IsDlgItemChecked(dialog, nsd::kByPosition) != 0;
            });
        }
    }
    default:
        return 0;
    }
}

// Moving between entries writes to the caller's list at once, so the list can hold changes even
// when this returns false.
bool RunNoteShapesDialog(HWND owner, NoteShapesDialogState& state) {
    return RunModalDialogBool(nsd::kTemplate, NoteShapesDialogProc, owner, &state, ResourceLibraryHandle);
}

int16_t GetNoteShapeStyleLimit() {
    return static_cast<int16_t>(GetMaxScaleTones());
}

bool RunNoteShapesDialog(HWND owner, int16_t staff, const MENSORFONT& font) {
    // A local list, so the changes of a cancelled dialog vanish with it.
    NoteShapesList list;
    list.Load(DetailTag::ShapeNotes, static_cast<uint16_t>(staff));
    NoteShapesDialogState state;
    state.list = &list;
    state.count = GetNoteShapeStyleLimit();
    state.font = font;
    if (!RunNoteShapesDialog(owner, state))
        return false;
    // Made only after OK, so a cancelled dialog starts no edit, and kept in scope while the list
    // is saved.
    KeptEdit edit(LibraryString::NoteShapesCaption);
    list.Save(DetailTag::ShapeNotes, static_cast<uint16_t>(staff));
    return true;
}
