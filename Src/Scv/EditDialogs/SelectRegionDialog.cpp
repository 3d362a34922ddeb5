/*
 * Turns a score region into an editable record, lets the user change its staves, measures and
 * positions in a modal dialog, and turns the record back into a region. The dialog procedure keeps
 * the record current as controls change, and OK orders and checks it before the dialog may close.
 * A position is held either in beats or in MDUR, with a flag for each end, so a position and its
 * flag must change together. Starts name the first beat or MDUR included and ends the last one
 * included, which is why the end conversions add and subtract 1. Beat arithmetic goes through the
 * time signature of the staff in the given slot and measure. A smaller dialog for choosing one
 * staff follows the same pattern.
 */
#include "Scv/EditDialogs/SelectRegionDialog.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/ScoreDialogs/Staves/StaffCombo.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Views/ViewLists.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>

namespace {

// Returns false and leaves out untouched when the slot holds no staff; each caller then supplies
// its own fallback.
bool StaffTimeSigOf(uint16_t list, int16_t slot, int16_t measure, TimeSig& out) {
    const int16_t staff = SlotToInst(list, slot, -1);
    if (staff <= 0)
        return false;
    out = GetStaffTimeSig(staff, measure);
    return true;
}

// At least 1 even when no measures are counted, so ReadMeasure cannot return 0.
int16_t LastMeasure() {
    return static_cast<int16_t>(std::max(MSPEC::CountMeasures(), 1));
}

// The measure typed into an edit: 0 (or empty) becomes the last measure, and no measure lies beyond it.
int16_t ReadMeasure(HWND dialog, int id) {
    const int16_t typed = GetDlgItemShort(dialog, id);
    const int16_t last = LastMeasure();
    return typed <= 0 ? last : std::min(typed, last);
}

// Selects the whole text after setting it, so that typing replaces the number.
void ShowPosition(HWND dialog, int id, int32_t value) {
    SetDlgItemLong(dialog, id, value);
    SelectDlgItemText(dialog, id, 0, -1);
}

// Switching a position off blanks the edit but not the record, so checking the box again brings
// the old value back.
void EnablePosition(HWND dialog, int unit, int edit, bool on, int32_t value) {
    SetDlgItemEnabled(dialog, unit, on);
    SetDlgItemEnabled(dialog, edit, on);
    if (on)
        SetDlgItemLong(dialog, edit, value);
    else
        SetDlgItemTextW(dialog, edit, u"");
}

void OpenSelectRegionDialog(HWND dialog, SelectRegionRecord& r) {
    using namespace SelectRegionDialog;
    FillComboFromResource(dialog, kStartUnit, kUnitList);
    FillComboFromResource(dialog, kEndUnit, kUnitList);
    if (r.startSlot < 1)
        r.startSlot = r.endSlot = 1;
    // A record without a start measure becomes measure 1 from its first MDUR to its end; the end
    // is reset too, whatever it held.
    if (r.startMeasure < 1) {
        r.startMeasure = r.endMeasure = 1;
        r.startPosition = 0;
        r.endPosition = kEndOfMeasure;
    }
    if (r.startMeasure != 0)
        SetDlgItemShort(dialog, kStartMeasure, r.startMeasure);
    FillStaffCombo(dialog, kStartStaff, r.startList, 0, r.startSlot);
    if (r.endMeasure != 0)
        SetDlgItemShort(dialog, kEndMeasure, r.endMeasure);
    FillStaffCombo(dialog, kEndStaff, r.startList, 0, r.endSlot);
    SetDlgComboSelection(dialog, kStartUnit, r.startInBeats ? kBeatsEntry : kMdurEntry);
    SetDlgComboSelection(dialog, kEndUnit, r.endInBeats ? kBeatsEntry : kMdurEntry);
    // With whole measures only, the position controls are disabled and no position is shown.
    // Accepting with the check boxes clear then stores 0 and kEndOfMeasure.
    if (!r.positionsAllowed) {
        for (int id : {kStartPositionCheck, kStartUnit, kStartPosition, kEndPositionCheck, kEndUnit, kEndPosition})
            DisableDlgItem(dialog, id);
        return;
    }
    // The start of a measure is 1 in beats but 0 in MDUR. A start there needs no explicit
    // position, so its box stays clear.
    const bool startOfMeasure = r.startInBeats ? r.startPosition == 1 : r.startPosition == 0;
    SetDlgItemCheckState(dialog, kStartPositionCheck, startOfMeasure ? 0 : 1);
    EnablePosition(dialog, kStartUnit, kStartPosition, !startOfMeasure, r.startPosition);
    const SCVMUSICPOINT end{static_cast<int16_t>(r.endList), r.endSlot, r.endMeasure, 0};
    // An end in beats names the last beat included, so in a measure of four beats 4 means the
    // whole measure.
    const bool endOfMeasure = r.endInBeats ? r.endPosition == CountBeatsAtPoint(end) : r.endPosition == kEndOfMeasure;
    SetDlgItemCheckState(dialog, kEndPositionCheck, endOfMeasure ? 0 : 1);
    EnablePosition(dialog, kEndUnit, kEndPosition, !endOfMeasure, r.endPosition);
}

void SwitchStartUnit(HWND dialog, SelectRegionRecord& r) {
    using namespace SelectRegionDialog;
    const bool beats = GetDlgComboSelection(dialog, kStartUnit) == kBeatsEntry;
    // Converts only on a real change of unit; converting again would read a beat number as MDUR or
    // the reverse. The value comes from the record, which the position edit updates when it loses
    // focus.
    if (beats != (r.startInBeats != 0))
        r.startPosition =
            beats ? MeasurePositionToBeat(r.startList, r.startSlot, nullptr, r.startPosition, r.startMeasure)
                  : BeatToMeasurePosition(static_cast<int16_t>(r.startPosition), r.startList, r.startSlot,
                                          r.startMeasure);
    r.startInBeats = beats ? 1 : 0;
    ShowPosition(dialog, kStartPosition, r.startPosition);
}

void SwitchEndUnit(HWND dialog, SelectRegionRecord& r) {
    using namespace SelectRegionDialog;
    const bool beats = GetDlgComboSelection(dialog, kEndUnit) == kBeatsEntry;
    // The end is inclusive, so both directions go through the start of the following beat. With
    // four beats of 1024 MDUR, end beat 2 becomes the start of beat 3 less 1, 2048 - 1 = 2047;
    // back again, 2047 + 1 is the start of beat 3, and 3 - 1 gives 2. The last beat and
    // kEndOfMeasure are mapped to each other directly.
    if (beats != (r.endInBeats != 0)) {
        const SCVMUSICPOINT end{static_cast<int16_t>(r.endList), r.endSlot, r.endMeasure, 0};
        const int16_t n = CountBeatsAtPoint(end);
        if (!beats)
            r.endPosition = r.endPosition < n ? BeatToMeasurePosition(static_cast<int16_t>(r.endPosition + 1),
                                                                      r.endList, r.endSlot, r.endMeasure) -
                                                    1
                                              : kEndOfMeasure;
        else
            r.endPosition =
                r.endPosition == kEndOfMeasure
                    ? n
                    : MeasurePositionToBeat(r.endList, r.endSlot, nullptr, r.endPosition + 1, r.endMeasure) - 1;
    }
    r.endInBeats = beats ? 1 : 0;
    ShowPosition(dialog, kEndPosition, r.endPosition);
}

// False, storing nothing, when a measure or staff cannot be resolved.
bool AcceptSelectRegionDialog(HWND dialog, SelectRegionRecord& r) {
    using namespace SelectRegionDialog;
    int16_t m1 = ReadMeasure(dialog, kStartMeasure);
    int16_t m2 = ReadMeasure(dialog, kEndMeasure);
    // Measures and slots are put in order independently: start measure 5 in slot 1 with end
    // measure 2 in slot 3 gives measures 2 to 5, slots 1 to 3. The positions stay with their own
    // ends.
    if (m1 > m2)
        std::swap(m1, m2);
    const int16_t staffA = GetComboStaff(dialog, kStartStaff, r.startList);
    // The end staff is looked up in startList as well; the code that fills the record gives both
    // lists the same value, and that must remain so.
    const int16_t staffB = GetComboStaff(dialog, kEndStaff, r.startList);
    int slotA = staffA > 0 ? InstToSlot(r.startList, staffA, -1) : 0;
    int slotB = staffB > 0 ? InstToSlot(r.startList, staffB, -1) : 0;
    if (m1 == 0 || m2 == 0 || slotA == 0 || slotB == 0)
        return false;
    if (slotA > slotB)
        std::swap(slotA, slotB);
    r.startMeasure = m1;
    r.startSlot = static_cast<int16_t>(slotA);
    // A clear box overrides whatever position the record still holds. The unit is reset with it,
    // because 0 marks the start of the measure in MDUR, not in beats.
    if (!IsDlgItemChecked(dialog, kStartPositionCheck)) {
        r.startPosition = 0;
        r.startInBeats = 0;
    }
    r.endMeasure = m2;
    r.endSlot = static_cast<int16_t>(slotB);
    if (!IsDlgItemChecked(dialog, kEndPositionCheck)) {
        r.endPosition = kEndOfMeasure;
        r.endInBeats = 0;
    }
    // A start after the end moves to the end; a start and an end in different units are compared in MDUR.
    if (m1 == m2 && slotA == slotB) {
        // In equal units the numbers compare directly. Equal beats are valid, since start 3 and
        // end 3 select beat 3 alone; start 4 with end 2 becomes beat 2 alone.
        if (r.startInBeats == r.endInBeats) {
            if (r.endPosition < r.startPosition)
                r.startPosition = r.endPosition;
        } else {
            SCVREGION region;
            SelectRegionRecordToRegion(r, region);
            if (region.end.duraPos < region.start.duraPos) {
                // The value taken over is in MDUR, so the beat flag must be cleared with it. With
                // beats of 1024, a start at beat 3 (2048) and an end at 1000 MDUR give a start of
                // 1000, which would otherwise be read as a beat number.
                r.startPosition = region.end.duraPos;
                r.startInBeats = 0;
            }
        }
    }
    return true;
}

int SelectRegionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    using namespace SelectRegionDialog;
    auto* r = static_cast<SelectRegionRecord*>(userData);
    if (!r)
        return 0;
    if (message == WM_INITDIALOG) {
        OpenSelectRegionDialog(dialog, *r);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    switch (id) {
    case kStartStaff:
    case kEndStaff:
        if (code == CBN_SELCHANGE) {
            // The slot is stored at once because unit changes look up the time signature through
            // it; 0 stands for no staff.
            const int16_t staff = GetComboStaff(dialog, id, r->startList);
            const auto slot = static_cast<int16_t>(staff > 0 ? InstToSlot(r->startList, staff, -1) : 0);
            (id == kStartStaff ? r->startSlot : r->endSlot) = slot;
        }
        return 1;
    case kStartMeasure:
    case kEndMeasure:
        // Stores the measure after limiting it to the score, so that later beat conversions use an
        // existing measure number.
        if (code == EN_KILLFOCUS)
            (id == kStartMeasure ? r->startMeasure : r->endMeasure) = ReadMeasure(dialog, id);
        return 1;
    case kStartPositionCheck:
    case kEndPositionCheck: {
        const bool start = id == kStartPositionCheck;
        EnablePosition(dialog, start ? kStartUnit : kEndUnit, start ? kStartPosition : kEndPosition,
                       IsDlgItemChecked(dialog, id) != 0, start ? r->startPosition : r->endPosition);
        return 1;
    }
    case kStartPosition:
    case kEndPosition:
        if (code == EN_KILLFOCUS)
            (id == kStartPosition ? r->startPosition : r->endPosition) = GetDlgItemLong(dialog, id);
        return 1;
    case kStartUnit:
        if (code == CBN_SELCHANGE)
            SwitchStartUnit(dialog, *r);
        return 1;
    case kEndUnit:
        if (code == CBN_SELCHANGE)
            SwitchEndUnit(dialog, *r);
        return 1;
    case IDOK:
        // When a measure or staff does not resolve, the dialog stays open with its entries.
        if (AcceptSelectRegionDialog(dialog, *r))
            EndDialogBool(dialog, TRUE);
        return 1;
    case IDCANCEL:
        // Edits already made to the record are not undone here; the callers discard the record
        // when the dialog returns false.
        EndDialogBool(dialog, FALSE);
        return 1;
    default:
        return 0;
    }
}

// Holds a staff number, not a slot; the dialog procedure converts to a slot for filling the combo
// and reads a staff number back.
struct ChooseStaffRecord {
    uint16_t list = 0;
    int32_t filter = -1;
    int16_t staff = 0;
};

int ChooseStaffDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* r = static_cast<ChooseStaffRecord*>(userData);
    if (!r)
        return 0;
    if (message == WM_INITDIALOG) {
        FillStaffCombo(dialog, ChooseStaffDialog::kStaff, r->list, r->filter,
                       static_cast<int16_t>(InstToSlot(r->list, r->staff, -1)));
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    return EndDialogOnOkOrCancel(dialog, wParam,
                                 [&] { r->staff = GetComboStaff(dialog, ChooseStaffDialog::kStaff, r->list); });
}

} // namespace

// Ignores the point's duraPos. The result is 0 when the slot has no staff, which callers must tell
// apart from a real count.
int16_t CountBeatsAtPoint(const SCVMUSICPOINT& point) {
    TimeSig ts;
    return StaffTimeSigOf(static_cast<uint16_t>(point.iuList), point.iuSlot, point.meas, ts) ? ts.CountBeats()
                                                                                             : int16_t{0};
}

int32_t BeatToMeasurePosition(int16_t beat, uint16_t list, int16_t slot, int16_t measure) {
    TimeSig ts;
    if (!StaffTimeSigOf(list, slot, measure, ts))
        return 0;
    // The clamp admits one beat past the last, which yields the measure's full duration and lets
    // end conversions ask for the beat after the end. With four beats of 1024, beat 3 gives 2048,
    // beat 5 gives 4096, and so does beat 9; beat 0 gives 0.
    return ts.GetBeatsDuration(std::clamp<int>(beat - 1, 0, ts.CountBeats()));
}

// Returns a 1-based beat, or 1 without a staff. In that case exact is not written, so callers set
// it to false first.
int16_t MeasurePositionToBeat(uint16_t list, int16_t slot, bool* exact, int32_t position, int16_t measure) {
    TimeSig ts;
    if (!StaffTimeSigOf(list, slot, measure, ts))
        return 1;
    const int32_t p = std::min(position, ts.GetMeasureDuration());
    const int16_t k = ts.GetBeatAtPosition(p);
    // Exact means that the position is where the beat begins: with beats of 1024, 2048 is exact,
    // while 1500 falls inside beat 2 and is not.
    if (exact)
        *exact = ts.GetBeatsDuration(k) == p;
    return static_cast<int16_t>(k + 1);
}

// Gives the end of a measure one single form: in a measure of 4096 MDUR, 4095 and anything above
// become kEndOfMeasure. Without a staff the point is left alone.
void NormaliseEndPosition(SCVMUSICPOINT& point) {
    TimeSig ts;
    if (StaffTimeSigOf(static_cast<uint16_t>(point.iuList), point.iuSlot, point.meas, ts) &&
        point.duraPos >= ts.GetMeasureDuration() - 1)
        point.duraPos = kEndOfMeasure;
}

SelectRegionRecord RegionToSelectRegionRecord(const SCVREGION& region) {
    SelectRegionRecord r;
    const bool empty = IsMensorRegionEmpty(region);
    // Both ends take the list of the region's start.
    r.startList = r.endList = static_cast<uint16_t>(region.start.iuList);
    r.startSlot = region.start.iuSlot != 0 ? region.start.iuSlot : int16_t{1};
    r.startMeasure = region.start.meas != 0 ? region.start.meas : int16_t{1};
    if (empty) {
        r.startPosition = 1;
        r.startInBeats = 1;
    } else {
        bool exact = false;
        const int16_t beat =
            MeasurePositionToBeat(r.startList, r.startSlot, &exact, region.start.duraPos, r.startMeasure);
        // Shows beats only where nothing is lost: with beats of 1024, 2048 becomes beat 3, while
        // 1500 stays in MDUR.
        r.startPosition = exact ? beat : region.start.duraPos;
        r.startInBeats = exact ? 1 : 0;
    }
    r.endSlot = region.end.iuSlot != 0 ? region.end.iuSlot : int16_t{1};
    r.endMeasure = region.end.meas != 0 ? region.end.meas : int16_t{1};
    r.endPosition = empty ? kEndOfMeasure : region.end.duraPos;
    if (r.endPosition == kEndOfMeasure) {
        // A full measure is shown as its last beat; if no beats can be counted, the position stays
        // kEndOfMeasure.
        const int16_t n = CountBeatsAtPoint({static_cast<int16_t>(r.endList), r.endSlot, r.endMeasure, 0});
        if (n > 0) {
            r.endPosition = n;
            r.endInBeats = 1;
        }
    } else {
        bool exact = false;
        // Looks at the MDUR after the inclusive end: 2047 + 1 starts beat 3, so the end is beat 2.
        // An end inside a beat keeps its MDUR value.
        const int16_t beat = MeasurePositionToBeat(r.endList, r.endSlot, &exact, r.endPosition + 1, r.endMeasure) - 1;
        if (exact) {
            r.endPosition = beat;
            r.endInBeats = 1;
        }
    }
    return r;
}

void SelectRegionRecordToRegion(const SelectRegionRecord& r, SCVREGION& region) {
    SCVMUSICPOINT start{static_cast<int16_t>(r.startList), r.startSlot, r.startMeasure, 0};
    start.duraPos = r.startInBeats ? BeatToMeasurePosition(static_cast<int16_t>(r.startPosition), r.startList,
                                                           r.startSlot, r.startMeasure)
                                   : r.startPosition;
    // A start on or after the last MDUR of its measure also becomes kEndOfMeasure, so both ends
    // compare in the same form.
    NormaliseEndPosition(start);
    SCVMUSICPOINT end{static_cast<int16_t>(r.startList), r.endSlot, r.endMeasure, r.endPosition};
    if (r.endInBeats) {
        TimeSig ts;
        // The end of beat n is the duration of n beats less 1: with four beats of 1024, beat 4
        // gives 4095, which the normalising step then turns into kEndOfMeasure. Larger beat
        // numbers are clamped to the last beat.
        end.duraPos = StaffTimeSigOf(r.startList, r.endSlot, r.endMeasure, ts)
                          ? ts.GetBeatsDuration(std::clamp<int>(r.endPosition, 0, ts.CountBeats())) - 1
                          : -1;
    }
    NormaliseEndPosition(end);
    region.start = start;
    region.end = end;
}

namespace {

bool RunSelectRegionRecord(SelectRegionRecord& record, bool wholeMeasuresOnly) {
    record.positionsAllowed = wholeMeasuresOnly ? 0 : 1;
    return RunModalDialogBool(SelectRegionDialog::kTemplate, SelectRegionDialogProc, nullptr, &record,
                              ResourceLibraryHandle);
}

} // namespace

// The region is both input and output, and stays unchanged on cancel or when the dialog fails to
// run.
bool RunSelectRegionDialog(SCVREGION* region, bool wholeMeasuresOnly) {
    if (!region)
        return false;
    SelectRegionRecord record = RegionToSelectRegionRecord(*region);
    if (!RunSelectRegionRecord(record, wholeMeasuresOnly))
        return false;
    SelectRegionRecordToRegion(record, *region);
    return true;
}

// The staff passed in is preselected and is overwritten only when the dialog returns true.
bool RunChooseStaffDialog(HWND parent, uint16_t list, int32_t filter, int16_t* staff) {
    if (!staff)
        return false;
    ChooseStaffRecord record{list, filter, *staff};
    if (!RunModalDialogBool(ChooseStaffDialog::kTemplate, ChooseStaffDialogProc, parent, &record,
                            ResourceLibraryHandle))
        return false;
    *staff = record.staff;
    return true;
}

bool SelectRegionFromDialog() {
    const SCVREGION current = GetCurrentRegion(false);
    SelectRegionRecord record = RegionToSelectRegionRecord(current);
    // An empty region opens on the staves of the view.
    if (IsMensorRegionEmpty(current))
        record.startList = record.endList = static_cast<uint16_t>(GetViewModeList());
    if (!RunSelectRegionRecord(record, false))
        return false;
    // The current region is replaced before the views are updated, and neither happens on cancel.
    SCVREGION region;
    SelectRegionRecordToRegion(record, region);
    SetCurrentRegion(region, -1);
    UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}
