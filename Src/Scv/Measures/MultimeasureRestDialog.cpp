#include "Scv/Measures/MultimeasureRestDialog.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <cstring>

namespace {

// The rest's fields that the dialog shows, in item order.
struct RestField {
    int item;
    int16_t MultimeasureRestData::*field;
};
constexpr RestField kRestFields[] = {
    {MultimeasureRestItem::Width, &MultimeasureRestData::measureWidth},
    {MultimeasureRestItem::StartNumbering, &MultimeasureRestData::startNumbering},
    {MultimeasureRestItem::SymbolMeasures, &MultimeasureRestData::symbolMeasures},
    {MultimeasureRestItem::SpaceBetween, &MultimeasureRestData::spaceBetween},
    {MultimeasureRestItem::NumberAdjust, &MultimeasureRestData::vertNumberAdjust},
};

int MultimeasureRestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* rest = static_cast<MultimeasureRest*>(userData);
    if (!rest)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        for (const RestField& f : kRestFields)
            SetDlgItemShort(dialog, f.item, rest->*f.field);
        SetDlgItemCheckState(dialog, MultimeasureRestItem::UseSymbols,
                             (rest->flag & MultimeasureRestFlag::RestSymbols) ? CheckState::Checked
                                                                              : CheckState::Unchecked);
        return 1;
    case WM_COMMAND:
        return EndDialogOnOkOrCancel(dialog, wParam, [&] {
            for (const RestField& f : kRestFields)
                rest->*f.field = GetDlgItemShort(dialog, f.item);
            if (IsDlgItemChecked(dialog, MultimeasureRestItem::UseSymbols))
                rest->flag |= MultimeasureRestFlag::RestSymbols;
            else
                rest->flag &= static_cast<uint16_t>(~MultimeasureRestFlag::RestSymbols);
        });
    default:
        return 0;
    }
}

} // namespace

bool RunMultimeasureRestDialog(MultimeasureRest& rest, HWND parent) {
    return RunModalDialogBool(MultimeasureRestItem::kTemplate, MultimeasureRestDialogProc, parent, &rest,
                              ResourceLibraryHandle);
}

bool EditMultimeasureRestAt(int16_t measure, HWND parent) {
    MultimeasureRest rest;
    if (measure <= 0 || !rest.Load(measure))
        return false;
    const MultimeasureRest before = rest;
    if (!RunMultimeasureRestDialog(rest, parent) ||
        std::memcmp(static_cast<const MultimeasureRestData*>(&before), static_cast<const MultimeasureRestData*>(&rest),
                    sizeof(MultimeasureRestData)) == 0)
        return false;
    // A measure width below one unit would give the rest no room at all.
    if (rest.measureWidth < 1)
        rest.measureWidth = 1;
    if (StartEditTransaction(LibraryString::EditMultimeasureRestCaption) == 0)
        return false;
    if (!rest.Save(measure)) {
        CancelEditTransaction();
        return false;
    }
    // The layout follows inside the step, so that undo takes it back with the rest.
    UpdateLayoutFromShownPage();
    EndEditTransaction(true, true);
    return true;
}
