/*
 * Enables groups of dialog items and reads measure numbers as plain indexes, checked against the
 * document's measure count.
 */
#include "Scv/ScoreDialogs/MeasureRangeFields.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"

void EnableDlgItems(HWND dialog, std::initializer_list<int> items, bool on) {
    for (int item : items)
        EnableWindow(GetDlgItem(dialog, item), on ? TRUE : FALSE);
}

// Returns false in every case, so a reader can report the error and fail in one statement.
bool MeasureFieldInError(HWND dialog, int item) {
    HWND field = GetDlgItem(dialog, item);
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 0, -1);
    MessageBeep(0);
    return false;
}

bool ReadMeasureField(HWND dialog, int item, int16_t& measure, bool zeroIsLast) {
    BOOL ok = FALSE;
    const int count = MSPEC::CountMeasures();
    const UINT value = GetDlgItemInt(dialog, item, &ok, FALSE);
    // With 120 measures and zeroIsLast, 0 and 500 both give 120; without it both are errors.
    // Unreadable text is always an error and leaves measure unchanged.
    if (ok && zeroIsLast && (value == 0 || value > static_cast<UINT>(count))) {
        measure = static_cast<int16_t>(count);
        return true;
    }
    if (!ok || value < 1 || value > static_cast<UINT>(count))
        return MeasureFieldInError(dialog, item);
    measure = static_cast<int16_t>(value);
    return true;
}
