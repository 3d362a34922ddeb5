/*
 * Runs the modal dialog that edits the repeat options on a copy of the current document's option
 * block and stores them only when something changed. One table pairs each numeric control with its
 * option, and filling, reading, comparing and storing all walk it, so the four steps cover the
 * same distances; the two check boxes and the staff list are handled beside it. The copy is taken
 * before the dialog opens and the edit is opened after it closes, so a cancelled or unchanged
 * dialog opens no edit.
 */
#include "Scv/Measures/RepeatOptionsDialog.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr WORD kRepeatOptionsTemplate = 5065;

// The distances of the dialog (MVPU, the line width 1/64 MVPU), each with its field.
struct RepeatOptionField {
    int id;
    int16_t DOCOPTIONBLOCK::*option;
};
constexpr RepeatOptionField kRepeatOptionFields[] = {
    {10, &DOCOPTIONBLOCK::RepeatBracketYOffset}, {11, &DOCOPTIONBLOCK::RepeatHookOffset},
    {12, &DOCOPTIONBLOCK::RepeatLineWidth},      {13, &DOCOPTIONBLOCK::RepeatLeftInset},
    {14, &DOCOPTIONBLOCK::RepeatRightInset},     {15, &DOCOPTIONBLOCK::EndingRightHookOffset},
    {16, &DOCOPTIONBLOCK::EndingTextXOffset},    {17, &DOCOPTIONBLOCK::EndingTextYOffset},
};
constexpr int kRepeatOptionNumberPeriod = 20, kRepeatOptionTopStaffOnly = 21;

struct RepeatOptionsDialogState {
    DOCOPTIONBLOCK options;
    bool failed = false;

    void Init(HWND dialog) {
        for (const RepeatOptionField& f : kRepeatOptionFields)
            SetDlgItemInt(dialog, f.id, static_cast<UINT>(options.*f.option), TRUE);
        CheckDlgButton(dialog, kRepeatOptionNumberPeriod, options.EndingNumberPeriod ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kRepeatOptionTopStaffOnly, options.repeatTopStaffOnly ? BST_CHECKED : BST_UNCHECKED);
    }
    // A field that holds no number keeps the dialog open with the focus on it.
    bool Read(HWND dialog) {
        // Everything is read into a local copy first, so a bad field halfway down leaves the
        // options as they were.
        DOCOPTIONBLOCK read = options;
        for (const RepeatOptionField& f : kRepeatOptionFields) {
            BOOL ok = FALSE;
            const auto value = static_cast<int32_t>(GetDlgItemInt(dialog, f.id, &ok, TRUE));
            if (!ok) {
                SetFocus(GetDlgItem(dialog, f.id));
                return false;
            }
            // The options are 16 bits wide: 40000 typed in is stored as 32767, where a bare cast
            // would wrap it to -25536.
            read.*f.option = static_cast<int16_t>(std::clamp(value, -32768, 32767));
        }
        read.EndingNumberPeriod = IsDlgButtonChecked(dialog, kRepeatOptionNumberPeriod) == BST_CHECKED;
        const bool topOnly = IsDlgButtonChecked(dialog, kRepeatOptionTopStaffOnly) == BST_CHECKED;
        // The staff list is dropped only when the box was switched; OK with the box untouched
        // keeps a list the document already has.
        if (topOnly != read.repeatTopStaffOnly) {
            read.repeatTopStaffOnly = topOnly;
            read.repeatStaffList = 0;
        }
        options = read;
        return true;
    }
    int Command(HWND, int, int) { return 0; }
};

// Compares just what the dialog can change; the rest of the option block plays no part.
bool SameRepeatOptions(const DOCOPTIONBLOCK& a, const DOCOPTIONBLOCK& b) {
    for (const RepeatOptionField& f : kRepeatOptionFields)
        if (a.*f.option != b.*f.option)
            return false;
    return a.EndingNumberPeriod == b.EndingNumberPeriod && a.repeatTopStaffOnly == b.repeatTopStaffOnly &&
           a.repeatStaffList == b.repeatStaffList;
}

} // namespace

bool RunRepeatOptionsDialog(HWND owner) {
    RepeatOptionsDialogState dialog;
    dialog.options = GetDocOptions();
    if (RunModalDialog(kRepeatOptionsTemplate, RecordDialogCallback<RepeatOptionsDialogState>, owner, &dialog,
                       ResourceLibraryHandle) != IDOK ||
        SameRepeatOptions(dialog.options, GetDocOptions()))
        return false;
    KeptEdit edit(LibraryString::RepeatOptionsCaption);
    // The options are copied one by one rather than as a whole block, so the document's other
    // options keep their present values.
    DOCOPTIONBLOCK& o = GetDocOptions();
    for (const RepeatOptionField& f : kRepeatOptionFields)
        o.*f.option = dialog.options.*f.option;
    o.EndingNumberPeriod = dialog.options.EndingNumberPeriod;
    o.repeatTopStaffOnly = dialog.options.repeatTopStaffOnly;
    o.repeatStaffList = dialog.options.repeatStaffList;
    SaveDocumentOptions();
    return true;
}
