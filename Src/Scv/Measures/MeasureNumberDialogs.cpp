/*
 * Runs the two modal dialogs that edit one measure-number region and writes a confirmed edit to
 * the document as one step. Each dialog procedure reaches the caller's region through a StyleState
 * pointer, fills its items from it on WM_INITDIALOG and writes to it only in the callback given to
 * EndDialogOnOkOrCancel. The time form has no fields of its own: it reuses two of the style bits
 * and adds a precision kept in flag2. EditMeasureNumberRegionOfSelection gives a dialog a copy of
 * the region and puts that copy back into the list only after confirmation.
 */
#include "Scv/Measures/MeasureNumberDialogs.h"

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/ScoreDialogs/Selectors/SymbolSelectDialog.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>

namespace {

// The bits the style dialog owns. They are cleared together before the boxes are read, so every
// other bit of flag survives.
constexpr uint16_t kStyleBits =
    MeasNumbRegion::kCountsFromOne | MeasNumbRegion::kLetterSequence | MeasNumbRegion::kRepeatedSymbols;
// The precision fills bits 8 to 11 of flag2: 0x0200 reads as 2.
constexpr uint16_t kPrecisionMask = 0x0F00;
constexpr int kPrecisionShift = 8;
constexpr int kThousandths = 3, kTimeCode = 4;

struct StyleState {
    MeasNumbRegion* region = nullptr;
};

void SetBox(HWND dialog, int id, bool on) {
    SetDlgItemCheckState(dialog, id, on ? CheckState::Checked : CheckState::Unchecked);
}

int StyleDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* state = static_cast<StyleState*>(userData);
    if (!state || !state->region)
        return 0;
    MeasNumbRegion& region = *state->region;
    namespace Item = MeasNumbStyleItem;
    switch (message) {
    case WM_INITDIALOG:
        // The cast to 16 bits keeps a negative base from being sign-extended into a huge unsigned
        // number.
        SetDlgItemUnsigned(dialog, Item::Base, static_cast<uint16_t>(region.base));
        // The symbol is one code point stored in two 16-bit halves: high 0x0001 and low 0xD11E
        // show as 0x1D11E.
        SetDlgItemChar(dialog, Item::FirstSymbol, uint32_t(region.startCharHi) << 16 | region.startCharLo);
        SetBox(dialog, Item::CountsFromOne, region.flag & MeasNumbRegion::kCountsFromOne);
        SetBox(dialog, Item::Letters, region.flag & MeasNumbRegion::kLetterSequence);
        SetBox(dialog, Item::Repeated, region.flag & MeasNumbRegion::kRepeatedSymbols);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case Item::ChooseSymbol: {
            const uint32_t shown = GetDlgItemChar(dialog, Item::FirstSymbol);
            int32_t chosen = static_cast<int32_t>(shown);
            // The choice goes into the dialog item alone; the region takes it over when the dialog
            // is confirmed.
            if (RunSymbolSelectDialog(dialog, chosen, GetRegionNumberFont(region)) &&
                static_cast<uint32_t>(chosen) != shown)
                SetDlgItemChar(dialog, Item::FirstSymbol, static_cast<uint32_t>(chosen));
            return 1;
        }
        default:
            return EndDialogOnOkOrCancel(dialog, wParam, [&] {
                region.base = static_cast<int16_t>(GetDlgItemUnsigned(dialog, Item::Base));
                const uint32_t symbol = GetDlgItemChar(dialog, Item::FirstSymbol);
                region.startCharLo = static_cast<uint16_t>(symbol & 0xFFFF);
                region.startCharHi = static_cast<uint16_t>(symbol >> 16);
                region.flag &= static_cast<uint16_t>(~kStyleBits);
                if (IsDlgItemChecked(dialog, Item::CountsFromOne))
                    region.flag |= MeasNumbRegion::kCountsFromOne;
                if (IsDlgItemChecked(dialog, Item::Letters))
                    region.flag |= MeasNumbRegion::kLetterSequence;
                if (IsDlgItemChecked(dialog, Item::Repeated))
                    region.flag |= MeasNumbRegion::kRepeatedSymbols;
            });
        }
    default:
        return 0;
    }
}

int TimeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* state = static_cast<StyleState*>(userData);
    if (!state || !state->region)
        return 0;
    MeasNumbRegion& region = *state->region;
    namespace Item = MeasNumbTimeItem;
    switch (message) {
    case WM_INITDIALOG: {
        FillComboFromResource(dialog, Item::Form, Item::kFormList);
        // Combo entries count from 1 and forms from 0, so the time code, form 4, selects entry 5.
        bool hours = false;
        const int form = GetRegionTimeDisplay(region, hours);
        SetBox(dialog, Item::Hours, hours);
        SetDlgComboSelection(dialog, Item::Form, form + 1);
        return 1;
    }
    case WM_COMMAND:
        return EndDialogOnOkOrCancel(dialog, wParam, [&] {
            const bool hours = IsDlgItemChecked(dialog, Item::Hours) != 0;
            // A selection below 1 would give a negative form, so it is raised to form 0.
            const int form = std::clamp(GetDlgComboSelection(dialog, Item::Form) - 1, 0, kTimeCode);
            SetRegionTimeDisplay(region, form, hours);
        });
    default:
        return 0;
    }
}

} // namespace

// The bits that mean letters and repeated symbols in the style dialog mean time code and hours
// here. The time code wins over the precision, and a stored precision above 3 reads as 3: flag2
// 0x0700 gives 7, then 3.
int GetRegionTimeDisplay(const MeasNumbRegion& region, bool& hours) {
    hours = (region.flag & MeasNumbRegion::kRepeatedSymbols) != 0;
    if (region.flag & MeasNumbRegion::kLetterSequence)
        return kTimeCode;
    return std::min((region.flag2 & kPrecisionMask) >> kPrecisionShift, kThousandths);
}

void SetRegionTimeDisplay(MeasNumbRegion& region, int form, bool hours) {
    if (hours)
        region.flag |= MeasNumbRegion::kRepeatedSymbols;
    else
        region.flag &= static_cast<uint16_t>(~MeasNumbRegion::kRepeatedSymbols);
    if (form == kTimeCode) {
        region.flag |= MeasNumbRegion::kLetterSequence;
        return;
    }
    region.flag &= static_cast<uint16_t>(~MeasNumbRegion::kLetterSequence);
    // Only the precision bits are replaced: form 2 turns flag2 0x1305 into 0x1205.
    region.flag2 =
        static_cast<uint16_t>((region.flag2 & ~kPrecisionMask) | ((form << kPrecisionShift) & kPrecisionMask));
}

MENSORFONT GetRegionNumberFont(const MeasNumbRegion& region) {
    return region.GetData().startFont;
}

bool RunMeasNumbStyleDialog(MeasNumbRegion& region, HWND parent) {
    StyleState state{&region};
    return RunModalDialogBool(MeasNumbStyleItem::kTemplate, StyleDialogProc, parent, &state, ResourceLibraryHandle);
}

bool RunMeasNumbTimeDialog(MeasNumbRegion& region, HWND parent) {
    StyleState state{&region};
    return RunModalDialogBool(MeasNumbTimeItem::kTemplate, TimeDialogProc, parent, &state, ResourceLibraryHandle);
}

bool EditMeasureNumberRegionOfSelection(HWND parent, bool timeForm) {
    const int16_t measure = IsCurrentRegionEmpty() ? int16_t{1} : GetCurrentRegion(false).start.meas;
    MeasNumbRegionListEditor regions(measure, true);
    for (int i = 0; i < regions.Count(); ++i) {
        // The first region in list order that covers the measure is edited, and the loop never
        // goes on to another after it.
        MeasNumbRegion region;
        if (!regions.GetRegion(i, region) || !region.Covers(measure))
            continue;
        const bool confirmed =
            timeForm ? RunMeasNumbTimeDialog(region, parent) : RunMeasNumbStyleDialog(region, parent);
        if (!confirmed)
            return false;
        // Started after the dialog has closed, so a cancelled dialog leaves no undo step. If it
        // returns 0, the edited copy is dropped.
        if (StartEditTransaction(LibraryString::MeasureNumberStyleCaption) == 0)
            return false;
        // SetRegion changes the editor's list and Save writes that list out, so this order
        // matters, and both belong inside the transaction.
        regions.SetRegion(i, region);
        regions.Save();
        EndEditTransaction(true, true);
        UpdateScoreViews(ViewUpdateHint::Full);
        return true;
    }
    return false;
}
