/*
 * Lets the user choose how chords are spread over staves, and carries out that edit on the current
 * region. The choices persist in the shared StaffDistributionSettings: OpenDistributeDialog loads
 * the controls from them and AcceptDistributeDialog writes them back on OK. A
 * DistributeDialogState owned by the running function travels through the dialog procedure as its
 * user data and brings back the destination when one was asked for. DistributeChordsCommand then
 * works measure by measure and layer by layer inside one edit transaction, which is cancelled if
 * the progress display reports a stop.
 */
#include "Scv/RegionCommands/DistributeToStavesDialog.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/FrameLayers.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Edits/MassEditState.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Edits/StaffDistribution.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Views/StaffNameTexts.h"
#include "Scv/Views/ViewLists.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr int kTableDigits = kMostDistributionStaves;
// Given as the spin control's lower end with 0 as the upper. The reversed range makes the up arrow
// lower the position, which moves up the staff list.
constexpr int kSpinLowest = 32767;
constexpr int kAllLayersMask = 0x000F;

// Must outlive the modal dialog, whose procedure holds a pointer to it. The destination is filled
// in only on OK, and only when withDestination is set.
struct DistributeDialogState {
    bool withDestination = false;
    DlgPopupControl staves;
    DistributeDestination destination;
};

// One character per entry, so entries must be 0 to 9 to come back unchanged through ReadTable.
std::u16string TableText(const int16_t* table) {
    std::u16string text;
    for (int i = 0; i < kTableDigits; ++i)
        text += static_cast<char16_t>(table[i] + u'0');
    return text;
}

// Each character typed sets its entry to (code - '0') mod 10; entries past the text keep their values.
void ReadTable(HWND dialog, int id, int16_t* table) {
    WCHAR typed[kTableDigits + 1] = {};
    GetDlgItemTextW(dialog, id, typed, kTableDigits + 1);
    // Adding 10 keeps the remainder from going negative: '7' gives 7, while a space (32 - 48 =
    // -16, remainder -6) gives 4.
    for (int i = 0; i < kTableDigits && typed[i] != 0; ++i)
        table[i] = static_cast<int16_t>(((static_cast<int>(typed[i]) - '0') % 10 + 10) % 10);
}

void EnableDestinationStaff(HWND dialog, bool on) {
    SetDlgItemEnabled(dialog, DistributeDialog::kStaffPopup, on);
    SetDlgItemEnabled(dialog, DistributeDialog::kStaffSpin, on);
}

void OpenDistributeDialog(HWND dialog, DistributeDialogState& state) {
    const StaffDistributionSettings& s = GetStaffDistributionSettings();
    state.staves.Bind(dialog, DistributeDialog::kStaffPopup);
    const auto list = static_cast<uint16_t>(GetViewModeList());
    IULIST staves(list);
    int selected = 0;
    for (int slot = 1; slot <= staves.GetSize(); ++slot) {
        // Slots without a positive staff number are skipped, so a popup position can be lower than
        // its slot. The position returned by AddItem is therefore the one remembered.
        const int16_t staff = staves.GetEntry(slot, kIUPlainStaff);
        if (staff <= 0)
            continue;
        ScvUString name;
        GetStaffNameAt(staff, 1, name, StaffNameFallback::Plain, true, true);
        const int position = state.staves.AddItem(name, staff);
        if (staff == s.destinationStaff)
            selected = position;
    }
    // Falls back to the first staff when the stored destination is not in the current view's list.
    state.staves.SetSelection(selected > 0 ? selected : 1);
    SetDlgItemInt(dialog, DistributeDialog::kStaffCount, static_cast<UINT>(s.staffCount), TRUE);
    SetDlgItemTextW(dialog, DistributeDialog::kExtraTable, TableText(s.extraNoteStaves).c_str());
    SetDlgItemTextW(dialog, DistributeDialog::kClefTable, TableText(s.clefs).c_str());
    SetDlgItemCheckState(dialog, DistributeDialog::kSetClefs, s.setClefs ? 1 : 0);
    if (!state.withDestination) {
        for (int id : {DistributeDialog::kNewStaves, DistributeDialog::kExistingStaff, DistributeDialog::kStaffPopup,
                       DistributeDialog::kStaffSpin})
            DisableDlgItem(dialog, id);
    } else {
        CheckRadioButton(dialog, DistributeDialog::kNewStaves, DistributeDialog::kExistingStaff,
                         s.destinationKind == 2 ? DistributeDialog::kExistingStaff : DistributeDialog::kNewStaves);
        EnableDestinationStaff(dialog, s.destinationKind == 2);
    }
    CheckRadioButton(dialog, DistributeDialog::kFromTop, DistributeDialog::kFromBottom,
                     s.direction == 1 ? DistributeDialog::kFromBottom : DistributeDialog::kFromTop);
    // The clamp keeps the button inside the four modes: a stored 7 checks the fourth.
    CheckRadioButton(dialog, DistributeDialog::kFirstMode, DistributeDialog::kLastMode,
                     DistributeDialog::kFirstMode + std::clamp<int32_t>(s.extraNoteMode, 0, 3));
    SetDlgItemCheckState(dialog, DistributeDialog::kOnePerStaff, s.oneNotePerStaff ? 1 : 0);
    SendDlgItemMessageW(dialog, DistributeDialog::kStaffSpin, UDM_SETRANGE32, kSpinLowest, 0);
    // Spin positions start at 0 and popup positions at 1, so the third staff is position 2. The
    // lower bound covers a popup with no selection.
    SendDlgItemMessageW(dialog, DistributeDialog::kStaffSpin, UDM_SETPOS32, 0,
                        std::max(state.staves.GetSelection() - 1, 0));
}

// False, with the range message, when the staff count lies outside 0 to 8.
bool AcceptDistributeDialog(HWND dialog, DistributeDialogState& state) {
    BOOL read = FALSE;
    // Read as signed, so that -1 arrives as a negative number and is refused. Nothing is stored
    // before this check, so a refused count leaves every setting as it was.
    const int count = static_cast<int>(GetDlgItemInt(dialog, DistributeDialog::kStaffCount, &read, TRUE));
    if (!read || count < 0 || count > kMostDistributionStaves) {
        AlertBox(dialog, MB_OK | MB_ICONEXCLAMATION, LibraryString::RangeErrorAlert,
                 CachedStringResource(LibraryString::DistributeStaffCountField).c_str(), 0, kMostDistributionStaves);
        return false;
    }
    StaffDistributionSettings& s = GetStaffDistributionSettings();
    s.staffCount = static_cast<int16_t>(count);
    ReadTable(dialog, DistributeDialog::kExtraTable, s.extraNoteStaves);
    ReadTable(dialog, DistributeDialog::kClefTable, s.clefs);
    s.setClefs = IsDlgItemChecked(dialog, DistributeDialog::kSetClefs) ? 1 : 0;
    if (state.withDestination) {
        s.destinationKind = IsDlgItemChecked(dialog, DistributeDialog::kExistingStaff) ? 2 : 1;
        // Without a staff selected, the earlier destination staff stays.
        if (const long staff = state.staves.GetSelectedValue(); staff > 0)
            s.destinationStaff = static_cast<int16_t>(staff);
        // Taken after the settings are updated, so the caller gets the values just accepted.
        state.destination = {s.destinationKind, s.destinationStaff, s.staffCount};
    }
    s.direction = IsDlgItemChecked(dialog, DistributeDialog::kFromTop) ? 0 : 1;
    for (int id = DistributeDialog::kFirstMode; id <= DistributeDialog::kLastMode; ++id)
        if (IsDlgItemChecked(dialog, id))
            s.extraNoteMode = id - DistributeDialog::kFirstMode;
    s.oneNotePerStaff = IsDlgItemChecked(dialog, DistributeDialog::kOnePerStaff) ? 1 : 0;
    return true;
}

int RunDistributeDialogState(HWND owner, DistributeDialogState& state) {
    return RunModalDialogBool(DistributeDialog::kTemplate, DistributeDialogProc, owner, &state, ResourceLibraryHandle);
}

} // namespace

int DistributeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* state = static_cast<DistributeDialogState*>(userData);
    if (!state)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        OpenDistributeDialog(dialog, *state);
        return 1;
    case WM_NOTIFY:
        // The control's own range keeps the lower end.
        return LimitSpinStep(dialog, lParam, DistributeDialog::kStaffSpin, std::numeric_limits<int>::min(),
                             state->staves.GetCount() - 1)
                   ? 1
                   : 0;
    case WM_VSCROLL:
        if (IsSpinThumbPosition(dialog, DistributeDialog::kStaffSpin, wParam, lParam)) {
            // The signed conversion makes 0xFFFF read as -1, which the range test rejects.
            const int position = static_cast<int16_t>(HIWORD(wParam));
            if (position >= 0 && position < state->staves.GetCount())
                state->staves.SetSelection(position + 1);
            // Sent even when the position was rejected, which puts the spin back on the popup's
            // current staff.
            SendDlgItemMessageW(dialog, DistributeDialog::kStaffSpin, UDM_SETPOS32, 0,
                                state->staves.GetSelection() - 1);
            return 1;
        }
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        switch (id) {
        case DistributeDialog::kNewStaves:
        case DistributeDialog::kExistingStaff:
            if (code == BN_CLICKED)
                EnableDestinationStaff(dialog, id == DistributeDialog::kExistingStaff);
            return 1;
        case DistributeDialog::kStaffPopup:
            if (code == CBN_SELCHANGE)
                SendDlgItemMessageW(dialog, DistributeDialog::kStaffSpin, UDM_SETPOS32, 0,
                                    state->staves.GetSelection() - 1);
            return 1;
        case IDOK:
            // A refused staff count leaves the dialog open for correction.
            if (AcceptDistributeDialog(dialog, *state))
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

bool RunDistributeDialog(HWND owner) {
    DistributeDialogState state;
    return RunDistributeDialogState(owner, state);
}

bool RunDistributeDialogWithDestination(HWND owner, DistributeDestination& out) {
    DistributeDialogState state;
    state.withDestination = true;
    // On Cancel the caller's destination is not touched.
    if (!RunDistributeDialogState(owner, state))
        return false;
    out = state.destination;
    return true;
}

bool DistributeChordsCommand(HWND owner) {
    if (GetCurrentPartId() != SCORE_PART_ID)
        return false;
    SCVREGION region = GetCurrentRegion(false);
    // The region is checked before the dialog opens, and the transaction starts only after OK, so
    // neither an unsuitable region nor Cancel leaves one open.
    if (!IsValidEditRegion(region) || !RunDistributeDialog(owner))
        return false;
    StartEditTransaction(LibraryString::DistributeChordsCaption);
    MassEditState progress;
    progress.Begin(&region, 0);
    bool stopped = false;
    const SCVMUSICPOINT first = region.start;
    for (int16_t measure = region.start.meas; measure <= region.end.meas && !stopped; ++measure) {
        // Cuts the region down to one measure. For a region from the middle of measure 3 to the
        // middle of measure 5, measure 3 runs from the region's start to its end, measure 4 is
        // whole, and measure 5 runs from 0 to the region's end.
        SCVREGION one = region;
        one.start.meas = one.end.meas = measure;
        if (measure != region.start.meas)
            one.start.duraPos = 0;
        if (measure != region.end.meas)
            one.end.duraPos = kEndOfMeasure;
        // Collects the layers used on any staff of the region in this measure, so a layer is
        // skipped only when none of them uses it.
        uint16_t used = 0;
        for (int slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot)
            if (const int16_t staff = SlotToInst(static_cast<uint16_t>(region.start.iuList), slot, kIUPlainStaff);
                staff > 0)
                used = static_cast<uint16_t>(used | GetFrameLayerMask(staff, measure, 0));
        // Marks the first layer in use, not layer 0: with layers 1 and 2 used, layer 1 is passed
        // true and layer 2 false.
        bool firstLayer = true;
        for (int layer = 0; layer < kLayerCount; ++layer) {
            if (!(used & (1u << layer) & kAllLayersMask))
                continue;
            DistributeMeasureToStaves(one, {first.iuList, first.iuSlot, measure, 0}, layer, firstLayer);
            firstLayer = false;
        }
        // Asked after the measure is finished, so a stop takes effect between measures, never
        // between the layers of one.
        stopped = !progress.Step(0, region.end.iuSlot - region.start.iuSlot + 1, measure, 0, -1);
    }
    progress.End(!stopped);
    if (stopped)
        CancelEditTransaction();
    else
        EndEditTransaction(true, true);
    // Runs after a cancelled transaction as well, because measures may already have been changed
    // before the stop.
    UpdateScoreViews(ViewUpdateHint::Full);
    return !stopped;
}
