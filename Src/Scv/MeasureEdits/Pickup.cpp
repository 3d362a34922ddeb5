/*
 * Sets the length of the pickup in measure 1 and brings what depends on it into line.
 * SetPickupValue does the work: it stores the value, refits the frames, moves the first
 * measure-number region, saves the options and respaces when the stored value differs.
 * RunPickupDialog wraps that in one undoable edit and then refreshes the views. Both dialogs run
 * on the same procedure and get their answer through the dialog result, where 0 means Cancel, so
 * choosing no pickup needs a result of its own.
 */
#include "Scv/MeasureEdits/Pickup.h"

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <utility>

namespace {

constexpr int16_t kPickupMeasure = 1;
constexpr int16_t kMeasureAfterPickup = 2;
constexpr int16_t kKeepTies = 3;
constexpr int kBeatStaffMode = 1;
// Drops a start incident that begins the frame's record: the later incidents move down.
void DropStartIncident(int16_t frame) {
    FRAMEREC first;
    if (first.Load(frame, 0) && first.IsStart())
        DeleteOtherInci(OtherTag::Frame, static_cast<uint16_t>(frame), 0);
}

// The first measure-number region starts at the first whole measure. Time-code regions are loaded too: the whole
// list is written back.
void MoveFirstMeasureNumberRegion(bool hasPickup) {
    // The list may be empty; then there is no region to move and nothing is saved.
    MeasNumbRegionListEditor regions(0, true);
    MeasNumbRegion first;
    if (regions.Count() == 0 || !regions.GetRegion(0, first))
        return;
    first.startMeas = hasPickup ? kMeasureAfterPickup : kPickupMeasure;
    regions.SetRegion(0, first);
    regions.Save();
}

// The pickup dialog and the duration dialog share their buttons: the pickup dialog offers only values shorter than
// its measure and refuses a longer one.
struct DurationDialogData {
    DurationRadioGroup group;
    bool pickup = false;
    // Exclusive upper bound for the chosen duration, used only when pickup is set.
    int32_t limit = 0;
    int32_t duration = 0;
};

int DurationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* data = static_cast<DurationDialogData*>(userData);
    if (!data)
        return 0;
    if (message == WM_INITDIALOG) {
        using namespace DurationDialog;
        data->group.Init(dialog, 0, kBase, kFirstPlain, kLastPlain, kFirstDotted, kLastDotted, true);
        // The buttons are limited after Init has set up the group and before the current duration
        // is checked.
        if (data->pickup)
            data->group.EnableBelow(data->limit);
        data->group.SetDuration(data->duration);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case DurationDialog::kNoPickupButton:
        data->group.CheckButton(0);
        return 1;
    case IDOK: {
        const int32_t chosen = data->group.GetDuration();
        // The duration dialog returns the choice as it is. The pickup dialog needs it below the
        // limit: with a limit of 4096, 3072 is accepted and 4096 brings the alert, which leaves
        // the dialog open for another choice. A choice of 0 goes out as kNoPickupResult, since a
        // plain 0 would read as Cancel.
        if (!data->pickup)
            EndDialogWithResult(dialog, chosen);
        else if (chosen < data->limit)
            EndDialogWithResult(dialog, chosen != 0 ? chosen : DurationDialog::kNoPickupResult);
        else
            AlertBox(dialog, MB_ICONSTOP, LibraryString::PickupTooLongAlert);
        return 1;
    }
    case IDCANCEL:
        EndDialogWithResult(dialog, 0);
        return 1;
    default:
        return 0;
    }
}

} // namespace

void RefitPickupFrames(bool noPickup) {
    uint16_t saved = GetCurrentPartId();
    // The frames are refitted with part 0 current, whichever part the caller was in; that part is
    // put back at the end.
    SetCurrentPart(0, false);
    IULIST staves(kFirstSpecialIUList);
    // A slot with staff 0 ends the list.
    for (int slot = 0; slot < staves.GetSize() && staves[slot].inst != 0; ++slot) {
        if (staves[slot].IsSpecialStaff() || staves[slot].inst == kPlaceholderStaff)
            continue;
        int16_t staff = staves[slot].inst;
        for (int layer = 0; layer < kLayerCount; ++layer) {
            GFHOLD holder;
            // The holder is loaded anew for each layer, so it reflects what saving the layer
            // before may have changed. Mirrors are passed over, and their frames stay as they are.
            if (!holder.Load(staff, kPickupMeasure) || holder.IsMirror())
                continue;
            if (noPickup) {
                DropStartIncident(holder.GetFrame(layer));
                continue;
            }
            TGRAF graph;
            // Saving the loaded frame is what trims it: dropBeyondPickup works from the pickup
            // value, so that value must be stored before this runs.
            if (graph.LoadFrame(staff, kPickupMeasure, layer) != 0)
                graph.SaveFrame(staff, kPickupMeasure, layer,
                                {.tieCheck = kKeepTies, .dropBeyondPickup = true, .beatStaffMode = kBeatStaffMode});
        }
    }
    SetCurrentPart(saved, false);
}

void SetPickupValue(int32_t value) {
    int16_t old = GetPickupValueRaw();
    SetPickupValueRaw(value);
    // The stored value is read back because the setter clamps: -1 is kept as 0, and the steps
    // below must then treat it as no pickup.
    int16_t stored = GetPickupValueRaw();
    RefitPickupFrames(stored == 0);
    MoveFirstMeasureNumberRegion(stored > 0);
    SaveDocumentOptions();
    // The refit and the region move run even when the value is unchanged; only the respacing is
    // skipped.
    if (stored == old)
        return;
    SpaceMeasuresInAllParts(kPickupMeasure, kPickupMeasure, 0);
}

bool RunPickupDialog(HWND parent) {
    const int16_t current = GetPickupValueRaw();
    DurationDialogData data;
    data.pickup = true;
    data.limit = PickupMeasureLength();
    data.duration = current;
    const int result =
        RunModalDialog(DurationDialog::kPickupTemplate, DurationDialogProc, parent, &data, ResourceLibraryHandle);
    // Cancel and a dialog that fails to run leave the pickup alone. kNoPickupResult is let through
    // here and becomes 0 below.
    if (result == 0 || (result < 0 && result != DurationDialog::kNoPickupResult))
        return current != 0;
    const int32_t value = result == DurationDialog::kNoPickupResult ? 0 : result;
    if (value == current)
        return current != 0;
    SaveDocumentOptions();
    {
        KeptEdit edit(value != 0 ? LibraryString::SetPickupCaption : LibraryString::RemovePickupCaption);
        SetPickupValue(value);
        // This is a reference to the option itself, so it has to be put back; it is switched on so
        // that measure 1 is respaced whatever the user's setting.
        bool& autoSpacing = AutoMusicSpacingOption();
        const bool wasOn = autoSpacing;
        autoSpacing = true;
        RespaceMeasure(kPickupMeasure);
        autoSpacing = wasOn;
    }
    UpdateScoreViews(ViewUpdateHint::Full);
    NotifyScoreManagerOfChange();
    return GetPickupValueRaw() != 0;
}

int32_t RunDurationDialog(HWND parent, int32_t duration) {
    DurationDialogData data;
    data.duration = duration;
    // pickup stays false, so no button is limited and OK accepts any duration.
    return RunModalDialog(DurationDialog::kDurationTemplate, DurationDialogProc, parent, &data, ResourceLibraryHandle);
}

SCV_TEST(GetSetPickupValue, Scorvo) {
    // The test runs on the document's own pickup, which is put back at the end. The pair with -1
    // checks the clamp to 0.
    const int16_t saved = GetPickupValueRaw();
    for (auto [value, stored] : {std::pair<int32_t, int16_t>{0, 0}, {HALF, HALF}, {-1, 0}}) {
        SetPickupValue(value);
        CHECK(GetPickupValueRaw() == stored);
    }
    SetPickupValue(saved);
}
