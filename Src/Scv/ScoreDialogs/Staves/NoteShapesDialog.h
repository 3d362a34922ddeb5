#pragma once
// The note shapes dialog: the notehead character of each of four note kinds for each entry of a note-shape list,
// the entries chosen by number or by their scale position's letter name. The caller fills the list, runs the
// dialog and saves the list when it ends with OK.

#include "Mensor/Util/MensorFont.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>

class NoteShapesList;

namespace NoteShapesDialog {
inline constexpr WORD kTemplate = 231;
inline constexpr int kByNumber = 3, kByPosition = 4, kKindCombo = 6, kEntryField = 8, kEntrySpin = 9,
                     kCharacterField = 11, kSymbolButton = 12, kPositionCombo = 13;
// The string lists of the kind and position combos.
inline constexpr UINT kKindList = 1037, kPositionList = 50181;
// The note kinds, in the order of their combo.
inline constexpr int32_t kQuarter = 1, kHalf = 2, kWhole = 3, kBreve = 4;
} // namespace NoteShapesDialog

// The dialog's working state, the caller's for the dialog's lifetime.
struct NoteShapesDialogState {
    int32_t kind = 1;
    uint16_t entry = 1;
    NoteShapesList* list = nullptr;
    bool byPosition = false;
    int16_t count = 1;
    // The font the characters are chosen in (none: the music font).
    MENSORFONT font{0, 0, 0};
};

// The entry a position combo item (from 1) stands for, and the item that shows an entry.
int NoteShapeEntryOfPositionItem(int item, int count);
int NoteShapePositionItemOfEntry(int entry, int count);
// The character of a kind of an entry (from 1); an entry without one yields the list's default character.
uint32_t GetNoteShapeCharacter(const NoteShapesList& list, int32_t kind, int entry);
void SetNoteShapeCharacter(NoteShapesList& list, int32_t kind, int entry, uint32_t character);

// The dialog procedure (the state is its user data).
int NoteShapesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
// Runs the dialog over the state; true for OK (the list and the by-position mode then hold the edits).
bool RunNoteShapesDialog(HWND owner, NoteShapesDialogState& state);

// The largest number of scale steps of the document's key formats, at least 7: the entries the dialog offers.
int16_t GetNoteShapeStyleLimit();
// The staff's note shapes in the dialog, shown in the font; on OK saved as one undo step. True on OK.
bool RunNoteShapesDialog(HWND owner, int16_t staff, const MENSORFONT& font);
