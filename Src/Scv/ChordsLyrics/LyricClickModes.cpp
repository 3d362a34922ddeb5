// The lyric tool's modes that place existing syllables with the mouse: click assignment (the current lyric's next
// syllables attached to the clicked notes, Ctrl for a walk along the notes), cloning (the selected measures' lyric
// dragged to other staves or measures) and shifting (the syllables from the clicked note moved one note on or back,
// or renumbered), with the shift options dialog.

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricAssignmentMoves.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/ChordsLyrics/LyricTool.h"
#include "Scv/Selection/MeasureSelection.h"
#include "Scv/Tools/BaseLineWindow.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>

namespace {

// The shift options: the direction list and the method's radio buttons.
namespace ShiftLyricsDialog {
inline constexpr WORD kTemplate = 57345;
inline constexpr UINT kDirections = 1046;
// The three method buttons need consecutive ids, because they are checked and read as the range
// kToEnd to kRenumber.
inline constexpr int kDirection = 6, kToEnd = 7, kToGap = 8, kRenumber = 9;
} // namespace ShiftLyricsDialog

// The choices last between runs of the dialog and are read by ShiftLyricsClick through
// ShiftDirectionIsForward and ShiftMethod. Direction 1 is forward, and any other value is back.
struct ShiftLyricsOptions {
    int direction = 1;
    int methodButton = ShiftLyricsDialog::kToGap;
};
ShiftLyricsOptions shiftOptions;
const GlobalReset shiftOptionsReset([] { shiftOptions = ShiftLyricsOptions{}; });

// The dialog starts from the kept options and writes them in the OK callback, so the shift mode
// works with whatever was last confirmed.
int ShiftLyricsOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    using namespace ShiftLyricsDialog;
    if (message == WM_INITDIALOG) {
        FillComboFromResource(dialog, kDirection, kDirections);
        SetDlgComboSelection(dialog, kDirection, shiftOptions.direction);
        CheckRadioButton(dialog, kToEnd, kRenumber, shiftOptions.methodButton);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    return EndDialogOnOkOrCancel(dialog, wParam, [&] {
        // A combo without a usable selection gives a value below 1, which is raised to 1, the
        // forward direction.
        shiftOptions.direction = std::max(1, GetDlgComboSelection(dialog, kDirection));
        shiftOptions.methodButton = GetCheckedRadioButton(dialog, kToEnd, kRenumber);
        if (shiftOptions.methodButton == 0)
            shiftOptions.methodButton = kToGap;
    });
}

// The staff-measure report under the point and its frame; -1 when none.
int32_t StaffMeasureAt(POINT point, IMTRACKER& frame) {
    // The direction is required by the call but not used here.
    int direction = 0;
    return FindIMTReportAtPoint(point, &direction, &frame);
}

// A click is always taken, even beside the music or where no note is found. The tool's current
// staff and measure still move to the clicked place before the entry is tested.
bool ClickAssign(const TM_MOUSECLICK_DATA& click) {
    LyricToolState& s = GetLyricToolState();
    // The remembered place may no longer be on the page. Forgetting it makes the comparison below
    // see a new place and show the baseline window again.
    if (s.staff != 0 && FindIMTReport(s.staff, s.measure, nullptr) < 0)
        s.staff = s.measure = 0;
    IMTRACKER frame;
    const int32_t report = StaffMeasureAt(POINT{click.x, click.y}, frame);
    if (report < 0)
        return true;
    const auto staff = static_cast<int16_t>(frame.staff);
    const int32_t entry = LyricEntryAtX(staff, frame.measure, click.x);
    // Compared before the state is overwritten, so the baseline window follows only when the staff
    // or the measure changes.
    if (s.staff != staff || s.measure != frame.measure)
        ShowLyricBaselineWindow(report);
    s.staff = staff;
    s.measure = frame.measure;
    if (entry == 0)
        return true;
    {
        KeptEdit edit(LibraryString::AssignLyricsCaption);
        // Read before anything is assigned, so that the shapes replaced below belong to the lyric
        // the click began with.
        const int16_t tag = CurrentLyricTag(), number = CurrentLyricNumber();
        if (click.ctrl) {
            // With Ctrl the walk may touch many notes, so the staff's lyrics are updated as a
            // whole; a plain click replaces just the shapes after and around its entry.
            AssignSyllablesFrom(s.measure, staff, GetCurrentLayer(), entry);
            UpdateLyricsAfterEdit(staff);
        } else {
            bool assigned = false;
            AssignSyllableToEntry(entry, &assigned);
            // Without a syllable assigned there are no shapes to replace.
            if (assigned) {
                ReplaceShapesAfterEntry(staff, s.measure, entry, tag, number, false, false);
                ReplaceShapesAroundEntry(staff, s.measure, entry, tag, number);
            }
        }
        // Run for both kinds of click, after the assignment, so that the selection shown matches
        // the lyric's present state.
        SelectCurrentSyllable(false, -1);
    }
    UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}

// The gesture first selects measures or drags them; cloning follows only when the selection call
// reports a drop to act on. The source is the region selected afterwards, and the target is the
// drop's staff list, slot and measure.
bool CloneLyricClick(const TM_MOUSECLICK_DATA& click) {
    MeasureSelectResult result;
    if (!SelectMeasuresAtPointCurrent(POINT{click.x, click.y}, click.shift, click.ctrl, true, result))
        return true;
    const ScvRegion region(GetCurrentRegion(false));
    int16_t firstSlot = 0, lastSlot = 0;
    // A region without a range of staves has nothing to clone, and the click ends with no undo
    // step.
    if (!region.GetSlotRange(firstSlot, lastSlot))
        return true;
    LyricCloneSource source;
    source.list = region.GetIUList();
    source.firstSlot = firstSlot;
    source.lastSlot = lastSlot;
    source.firstMeasure = region.GetStartMeas();
    source.lastMeasure = region.GetEndMeas();
    const LyricCloneTarget target{result.drop.iuList, result.drop.iuSlot, result.drop.meas};
    {
        KeptEdit edit(LibraryString::CloneLyricsCaption);
        // The last argument limits the clone to the current layer when only that layer is shown;
        // -1 stands for no such limit.
        CloneLyric(source, target, CurrentLyricTag(), CurrentLyricNumber(),
                   GetShowCurrentLayerOnly() ? GetCurrentLayer() : -1);
        UpdateLyricsAfterEdit();
    }
    UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}

bool ShiftLyricsClick(const TM_MOUSECLICK_DATA& click) {
    // Ctrl clicks are taken without shifting anything.
    if (click.ctrl)
        return true;
    const POINT point{click.x, click.y};
    // A click on a handle is not a click on a note, so it must not shift the lyric.
    if (SelectionHandleList* list = GetHandleList())
        if (list->FindHandleAtPoint(point, GetCurrentReportTable().DrawOrigin(), true))
            return true;
    IMTRACKER frame;
    if (StaffMeasureAt(point, frame) < 0)
        return true;
    LyricToolState& s = GetLyricToolState();
    s.staff = static_cast<int16_t>(frame.staff);
    s.measure = frame.measure;
    // Zero means no entry lies near the clicked x. The staff and measure are remembered all the
    // same.
    const int32_t entry = LyricEntryAtX(s.staff, s.measure, click.x);
    if (entry == 0)
        return true;
    const int16_t tag = CurrentLyricTag(), number = CurrentLyricNumber();
    const bool forward = ShiftDirectionIsForward();
    {
        KeptEdit edit(LibraryString::ShiftLyricsCaption);
        const int method = ShiftMethod();
        // Method 2 renumbers and moves no assignments. Otherwise the flag method == 1 chooses
        // moving to the end over moving to the gap, and the direction becomes a step of 1 or -1.
        if (method == 2)
            RenumberLyricFromEntry(entry, tag, number, forward);
        else
            MoveLyricAssignments(method == 1, entry, tag, number, forward ? 1 : -1);
        UpdateLyricsAfterEdit();
    }
    UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}

} // namespace

bool RunShiftLyricsOptions(HWND owner) {
    return RunModalDialogBool(ShiftLyricsDialog::kTemplate, ShiftLyricsOptionsProc, owner, nullptr,
                              ResourceLibraryHandle) != 0;
}

bool ShiftDirectionIsForward() {
    return shiftOptions.direction == 1;
}

// The radio button becomes the method number ShiftLyricsClick tests: 1 to the end, 2 renumber, 0
// to the gap, which is also the answer for any other button value.
int ShiftMethod() {
    switch (shiftOptions.methodButton) {
    case ShiftLyricsDialog::kToEnd:
        return 1;
    case ShiftLyricsDialog::kRenumber:
        return 2;
    default:
        return 0;
    }
}

// Only modes 0, 2 and 5 place syllables here; false leaves the click of another mode to the
// caller.
bool LyricClickModeMouseDown(int mode, const TM_MOUSECLICK_DATA& click) {
    switch (mode) {
    case 0:
        return ClickAssign(click);
    case 2:
        return CloneLyricClick(click);
    case 5:
        return ShiftLyricsClick(click);
    default:
        return false;
    }
}

// Without Shift the key is refused before the region is touched, so plain keys stay free for the
// caller.
bool LyricClickModeKeyDown(const TM_KEYDOWN_DATA& key) {
    return key.shift && ExtendCurrentRegionByKey(key);
}
