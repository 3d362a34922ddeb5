/*
 * Fills a combo with the staves of a list and turns the chosen entry back into a staff, the slot
 * kept with each entry being the link between the two.
 */
#include "Scv/ScoreDialogs/Staves/StaffCombo.h"

#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Views/StaffNameTexts.h"
#include "Scv/Win/Mfc/DialogItems.h"

void FillStaffCombo(HWND dialog, int combo, uint16_t list, int32_t filter, int16_t selectedSlot) {
    SendDlgItemMessageW(dialog, combo, CB_RESETCONTENT, 0, 0);
    for (int slot = 1;; ++slot) {
        INSTUSED entry;
        const int16_t staff = SlotToInst(list, slot, -1, &entry);
        if (staff <= 0)
            break;
        // A staff left out still uses up its slot: if slot 2 is filtered out, the entries carry 1
        // and 3, so an entry's row is not its slot.
        if (filter != -1 && filter != (entry.IsSpecialStaff() ? 1 : 0))
            continue;
        ScvUString name;
        GetStaffNameAt(staff, 1, name, StaffNameFallback::Plain, true, true);
        AddComboEntry(dialog, combo, name, slot);
    }
    SetDlgComboSelection(dialog, combo, selectedSlot);
}

int16_t GetComboStaff(HWND dialog, int combo, uint16_t list) {
    const int chosen = GetDlgComboSelection(dialog, combo);
    return chosen > 0 ? SlotToInst(list, chosen, -1) : int16_t{0};
}
