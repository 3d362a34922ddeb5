/*
 * Turns mouse input on the score into Simple Entry edits. A mouse-down finds the staff-measure
 * under the point, moves the pending place there, runs the click inside one undoable edit, follows
 * a vertical drag, and only then respaces, moves the caret and redraws. A right mouse-down takes
 * the same path but only selects, and leaves its point behind so that the context menu can check
 * that it belongs to that press. Menu items are tried as an edit of the selection first and as a
 * tool or dialog command second. Caret drawing is suspended and resumed in pairs, so each early
 * exit has to keep them balanced.
 */
#include "Scv/SimpleEntry/SimpleEntryMouse.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Util/CommandIds.h"
#include "Scv/SimpleEntry/SimpleEntryContextItems.h"

#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/EngineGeometry.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/MeasureEdits/Rebarring.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryClick.h"
#include "Scv/SimpleEntry/SimpleEntryCommands.h"
#include "Scv/SimpleEntry/SimpleEntryEdits.h"
#include "Scv/SimpleEntry/SimpleEntrySelection.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/Tools/InPlaceRedraw.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Tools/ViewInput.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The point of the last right mouse-down (none: 0, 0); a context menu far from it does not appear.
POINT rightDownPoint{};
const GlobalReset rightDownReset([] { rightDownPoint = POINT{}; });

// How far (pixels, either direction) a context menu may stand from the right mouse-down that asked for it.
constexpr int32_t kContextMenuReach = 9;
// Page units (MVPU) right of a selected entry's place where a menu asked for from the keyboard stands.
constexpr int32_t kKeyboardMenuOffset = 48;
// The commands of the context menu's items.
constexpr int32_t kSimpleHideCommand = 10053, kSimpleDeleteCommand = 10033, kSimpleArticulationCommand = 10085,
                  kSimpleClefCommand = 10078, kSimpleTimeSigCommand = 10079, kSimpleKeySigCommand = 10080,
                  kSimpleExpressionCommand = 10087;

bool HasSelection() {
    return GetNoteSelection().entry != 0;
}

// Whether the edit step now open recorded changes.
bool OpenStepRecordedChanges() {
    // With no open step, or no document, nothing counts as recorded, so this must be asked before
    // the transaction is closed.
    const uint32_t step = GetOpenUndoTransactionNumber();
    eDocRec* doc = eDocList::GetCurrentDocRec(false);
    return doc && step != 0 && !doc->undoList.IsStepEmpty(step);
}

// Closes the edit of a Simple Entry step: the state after it is saved when it changed something.
void EndSimpleEdit() {
    // The state is saved while the step is still open, because the test looks at the open step.
    if (OpenStepRecordedChanges())
        SaveSimpleEntryState(kSimpleStateAfter);
    EndEditTransaction(false, true);
}

// The selection cleared, remembered as the previous one, and its measure drawn again.
void ClearSelectionRemembered() {
    ResetPendingEntry(true, true);
}

// Window pixels of one diatonic step of the staff-measure (a whole line on tablature, where notes stand on
// strings).
double DragStepPixels(const IMTRACKER& report) {
    const StaffSpec spec(static_cast<int16_t>(report.staff), MeasPoint{report.measure, 0});
    // A missing or zero scale is read as 100 percent.
    const double scale = report.vScale > 0 ? report.vScale / 100.0 : 1.0;
    const auto top = static_cast<int32_t>(report.topLine * kHiResPerMVPU * scale);
    // The staff's top line and a point one step below it are both converted to window pixels, and
    // their distance is the step at the present zoom.
    const auto below = static_cast<int32_t>(top - spec.GetStepSize() * scale);
    const int32_t pixels =
        std::abs(ReportRectToWindow(EHRECT{0, top, 1, top}).top - ReportRectToWindow(EHRECT{0, below, 1, below}).top);
    // At small zooms the two points can fall on the same pixel. The minimum of 1 keeps
    // OnSimpleDragMove from dividing by zero.
    const double step = std::max(pixels, 1);
    return spec.IsTablature() ? 2 * step : step;
}

// The drag after a click: every whole step the mouse moved up or down from where it went down raises or lowers
// the selected notes by the difference.
struct SimpleDrag {
    // The window height at which the button went down; every move is measured from here, not from
    // the last position, so rounding does not add up.
    int32_t startY = 0;
    double step = 1;
    // Steps already given to the selection, negative when it was lowered.
    int32_t applied = 0;
};

bool OnSimpleDragMove(HWND, POINT&, POINT current, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const RECT&,
                      void* data, int16_t) {
    SimpleDrag& drag = *static_cast<SimpleDrag*>(data);
    // Window y grows downwards, so moving up gives a positive count, cut toward zero. With a start
    // of 200 and a step of 5, y 188 gives 12 / 5 = 2; back at y 203 the count is 0.
    const auto steps = static_cast<int32_t>((drag.startY - current.y) / drag.step);
    if (steps != drag.applied && HasSelection()) {
        // Only the difference is applied: after 2 steps up, a return to 0 sends -2.
        EditSimpleSelection(kSimpleRaiseCommand, steps - drag.applied);
        drag.applied = steps;
    }
    return true;
}

bool ClickKeepsSelection(const IMTRACKER& report) {
    const SimpleEntryOptions& options = GetSimpleEntryOptions();
    // Tablature and standard staves have a setting each, and the staff kind is taken from the
    // clicked measure.
    const StaffSpec spec(static_cast<int16_t>(report.staff), MeasPoint{report.measure, 0});
    return spec.IsTablature() ? options.tabClickKeepsSelection : options.clickKeepsSelection;
}

} // namespace

// Runs a whole click from hit test to redraw. Selection, pending place and caret are shared state
// that the steps change in turn, so their order matters: the old measure is filled before the
// pending place moves, and the respacing comes before the edit is closed.
bool SimpleMouseDown(const SimpleClickRecord& record, const TM_MOUSECLICK_DATA& mouse) {
    SimpleEntryProcState& proc = GetSimpleEntryProcState();
    proc.repeatCount = 0;
    SaveSimpleEntryState(kSimpleStateBefore);
    // Ctrl and the right button make the click additive. The key is also asked for directly, so
    // either source is enough.
    const bool additive = mouse.ctrl || QueryKeyState(KeyStateKind::Ctrl) || record.rightButton;
    IMTRACKER report;
    // A click outside every staff-measure only clears the selection. It leaves before caret
    // drawing is suspended, so no resume is due.
    if (!FindSimpleClickReport(POINT{mouse.x, mouse.y}, report)) {
        ClearSelectionRemembered();
        return false;
    }
    SuspendSimpleCaretDrawing(true);
    PendingSimpleEntry& pending = GetPendingSimpleEntry();
    const auto staff = static_cast<int16_t>(report.staff);
    const int16_t measure = report.measure;
    // Kept because pending refers to shared state that is overwritten below, while the caret's
    // move at the end still compares with it.
    const int16_t measureBefore = pending.measure;
    int16_t result = 0;
    // Only a click that changes staff or measure leaves something behind. A click elsewhere in the
    // same measure keeps the selection and fills nothing.
    if (staff != pending.staff || measure != pending.measure) {
        if (!additive)
            result = FillLeftMeasure(pending.measure, pending.staff, false);
        ClearSelectionRemembered();
        pending.staff = staff;
        pending.measure = measure;
        GetNoteSelection().caretPosition = 0;
    }
    // The fill above has already closed its own edit, so filling the old measure and the click
    // itself are separate edits.
    StartEditTransaction(LibraryString::SimpleEntryEditCaption, false, kCmdSimpleEntryTool, nullptr, nullptr);
    bool& autoSpacing = AutoMusicSpacingOption();
    const bool spacingBefore = autoSpacing;
    // Automatic spacing is off while the click and every drag step edit the music. It must be put
    // back on the way out, and the measure is respaced once below instead.
    autoSpacing = false;

    const SimpleEntryPalette& palette = GetSimpleEntryPalette();
    // Shift without Ctrl while the tuplet tool is chosen starts no drag, and neither does the
    // right button.
    const bool drag = !record.rightButton && !(mouse.shift && palette.Has(SimpleEntryPalette::kTuplet) && !mouse.ctrl);
    // Settled before the click runs; the selection itself is cleared only after the drag, which
    // needs it.
    const bool clearAfter =
        !mouse.ctrl && !record.rightButton && !GetSimpleEntryOptions().caret && !ClickKeepsSelection(report);

    SimpleEntryClick click;
    click.point = POINT{mouse.x, mouse.y};
    click.duration = record.duration;
    click.ctrl = mouse.ctrl;
    click.shift = mouse.shift;
    click.selectOnly = record.rightButton;
    RunSimpleClick(report, click, additive);

    // While this stays true the click neither respaces nor counts as a plain entry. An additive
    // click starts that way, and a drag that really moved notes turns it off.
    bool counted = additive;
    // The drag follows the button while it is held.
    if (drag && GetKeyState(VK_LBUTTON) < 0 && HasSelection()) {
        SimpleDrag moves{mouse.y, DragStepPixels(report), 0};
        TrackMouseDrag(mouse.window, POINT{mouse.x, mouse.y}, OnSimpleDragMove, &moves, TrackAxis::Free);
        if (HasSelection() && moves.applied != 0)
            counted = false;
    }
    if (clearAfter)
        ClearSelectionRemembered();
    autoSpacing = spacingBefore;
    // Music the click left as it was keeps its spacing.
    int16_t respaced = 0;
    // Asked while the step is still open. A click that changed nothing, such as a plain selection,
    // leaves the spacing alone.
    const bool respace = !counted && OpenStepRecordedChanges();
    if (respace) {
        // The lyrics' hyphens and word extensions follow the entries the click changed.
        UpdateLyricsAfterEdit(staff);
        respaced = RespaceMeasuresInAllParts(measure, measure, staff);
    }

    FreeSimpleCaretBackgrounds();
    SimpleEntryState& caret = GetSimpleEntryState();
    // A click that is not additive, or that left a selection, takes the caret along. A right click
    // that selected nothing leaves it where it was.
    if (!counted || HasSelection()) {
        SimpleEntryOptions& options = GetSimpleEntryOptions();
        const bool follow = options.caretFollow;
        // Following is switched off for this one move and the user's setting put back straight
        // after.
        options.caretFollow = false;
        caret.MoveCaret(staff, measure, GetNoteSelection().caretPosition);
        options.caretFollow = follow;
    } else if (mouse.ctrl) {
        // A Ctrl click that ended with no selection moves the caret only when it went to another
        // measure, and then to position 0.
        if (measure != measureBefore)
            caret.MoveCaret(staff, measure, 0);
        caret.caretHidden = false;
    }
    Notify<PlaybackServices>().MarkMusicChanged(false);
    ToolHost* host = GetToolHost();
    if (host)
        host->UpdateScoreViews(ViewUpdateHint::OtherWindows);
    // The respacing measures the measure by drawing it: what the view shows of it is drawn again.
    if ((respaced | result) & 1)
        UpdateLayoutFromShownPage();
    else if (respace)
        RedrawMeasureInPlace(measure);
    // The edit is closed after the lyrics and the spacing, so both belong to the same undo step as
    // the click.
    EndSimpleEdit();
    ResumeSimpleCaretDrawing();
    return true;
}

bool SimpleRightMouseDown(const TM_MOUSECLICK_DATA& mouse) {
    // Stored before the click is processed, because SimpleContextMenu compares its own point with
    // this one.
    rightDownPoint = POINT{mouse.x, mouse.y};
    SimpleClickRecord click;
    click.rightButton = true;
    SimpleEntryProcState& proc = GetSimpleEntryProcState();
    proc.mouseBusy = true;
    // The suspension encloses the one inside SimpleMouseDown, so the caret stays away until this
    // outer pair ends.
    SuspendSimpleCaretDrawing(true);
    SimpleMouseDown(click, mouse);
    ResumeSimpleCaretDrawing();
    proc.mouseBusy = false;
    return HasSelection();
}

bool SimpleContextMenu(const TM_MOUSECLICK_DATA& mouse) {
    SimpleEntryProcState& proc = GetSimpleEntryProcState();
    proc.mouseBusy = true;
    SuspendSimpleCaretDrawing(true);
    POINT point{mouse.x, mouse.y};
    RECT client{};
    if (mouse.window)
        GetClientRect(mouse.window, &client);
    bool show = false;
    // A point outside the client area is treated like a request from the keyboard, since it says
    // nothing about the selection.
    if (mouse.keyboardMenu || !PtInRect(&client, point)) {
        // Asked for from the keyboard: the menu stands at the selected entry.
        const PendingSimpleEntry& pending = GetPendingSimpleEntry();
        // Each lookup may come back empty, for instance when the entry's measure is not among the
        // drawn ones. Then no menu appears.
        const IMTREPORT* report = HasSelection() && pending.staff != 0 && pending.measure != 0
                                      ? GetIMTReportAt(FindIMTReport(pending.staff, pending.measure, nullptr))
                                      : nullptr;
        const ENTREPORT* entry = report ? report->FindEntry(GetNoteSelection().entry) : nullptr;
        if (entry) {
            const RECT frame = ReportRectToWindow(report->GetHiResRect());
            const EHRECT drawn = entry->GetHiResRect();
            // The offset shrinks with the horizontal scale: at 100 percent it is 48 page units, at
            // 50 percent 24.
            const auto x =
                static_cast<int32_t>(drawn.left + kKeyboardMenuOffset * kHiResPerMVPU * report->hScale / 100);
            // The menu is kept inside the window. The inner maximum guarantees an upper bound not
            // below the lower one, which std::clamp requires even when the client area is empty.
            point.x = std::clamp(ReportRectToWindow(EHRECT{x, drawn.top, x, drawn.top}).left, client.left,
                                 std::max(client.left, client.right - 1));
            point.y = std::clamp(frame.top, client.top, std::max(client.top, client.bottom - 1));
            show = true;
        }
    } else {
        // A distance of 9 pixels in both directions still belongs to the press; 10 in either one
        // does not.
        show = std::abs(point.x - rightDownPoint.x) <= kContextMenuReach &&
               std::abs(point.y - rightDownPoint.y) <= kContextMenuReach;
    }
    // The press is used up, so a later menu cannot be matched against it.
    rightDownPoint = POINT{};
    bool ran = false;
    if (show && HasSelection()) {
        const PendingSimpleEntry& at = GetPendingSimpleEntry();
        const int32_t command =
            TrackContextSubmenu(mouse.window, point, kSimpleContextMenu, kNoMenuCommand, [&at](HMENU popup) {
                PrepareSimpleContextMenu(popup, at.staff, at.measure, GetSimpleEntryState().percussionNoteType);
            });
        if (command != kNoMenuCommand) {
            RunSimpleContextCommand(command);
            ran = true;
        }
    }
    ResumeSimpleCaretDrawing();
    proc.mouseBusy = false;
    return ran;
}

void RunSimpleContextCommand(int32_t menuId) {
    int32_t command = 0;
    switch (menuId) {
    case kCmdSimpleEntryHideOrShow:
        command = kSimpleHideCommand;
        break;
    case kCmdSimpleEntryChangeToRestOrNote:
        command = kSimpleNoteRestCommand;
        break;
    case kCmdSimpleEntryDelete:
        command = kSimpleDeleteCommand;
        break;
    case kCmdSimpleEntryAddArticulation:
        command = kSimpleArticulationCommand;
        break;
    case kCmdSimpleEntryClef:
        command = kSimpleClefCommand;
        break;
    case kCmdSimpleEntryKeySignature:
        command = kSimpleKeySigCommand;
        break;
    case kCmdSimpleEntryTimeSignature:
        command = kSimpleTimeSigCommand;
        break;
    case kCmdSimpleEntryAddExpression:
        command = kSimpleExpressionCommand;
        break;
    default:
        // Ids that belong neither to a named item nor to the percussion range do nothing.
        if (menuId < kSimpleMenuFirstPercussionType || menuId > kSimpleMenuLastPercussionType)
            return;
        // The id carries the type in its low 16 bits, counted from 0: 0x10000 gives 1 and 0x1FFFE
        // gives 0xFFFF. It is stored first because the command itself does not carry it.
        GetSimpleEntryState().percussionNoteType = static_cast<uint16_t>((menuId & 0xFFFF) + 1);
        command = kCmdArticulationDelete;
        break;
    }
    // The selection gets the command first. Without one, or when the edit refuses, the same
    // command swaps note and rest, opens its dialog or chooses its tool.
    if (!HasSelection() || !EditSimpleSelection(command, 1)) {
        SaveSimpleEntryState(kSimpleStateBefore);
        if (command == kSimpleNoteRestCommand)
            SwapSimpleNoteRest();
        else if (command == kSimpleClefCommand || command == kSimpleKeySigCommand || command == kSimpleTimeSigCommand)
            RunSimpleDialogCommand(command);
        else if (const int32_t subTool = SimpleCommandToTool(command))
            SelectSimpleTool(subTool, false, false, true, true);
    }
    ClearSimpleFretDoubleClick();
}

// Works as an edit of its own, so SimpleMouseDown calls it before opening the click's edit.
// Measure or staff 0 means no place was left and gives 0.
int16_t FillLeftMeasure(int16_t measure, int16_t staff, bool fullRefresh) {
    if (!GetSimpleEntryOptions().fillWithRests || measure == 0 || staff == 0)
        return 0;
    SaveSimpleEntryState(kSimpleStateBefore);
    StartEditTransaction(LibraryString::SimpleFillRestsCaption, false, kCmdSimpleEntryTool, nullptr, nullptr);
    int16_t result = 0;
    if (FillLastMeasure(staff, measure, true)) {
        result = RespaceMeasuresInAllParts(measure, measure, staff);
        // The lowest bit of the result means that the page layout has to be updated; otherwise
        // redrawing the one staff-measure is enough.
        if (result & 1) {
            UpdateLayoutFromShownPage();
            // With fullRefresh the other windows are not updated here.
            if (ToolHost* host = GetToolHost(); host && !fullRefresh)
                host->UpdateScoreViews(ViewUpdateHint::OtherWindows);
        } else {
            RedrawStaffMeasureInPlace(measure, staff);
        }
        // The measure changed even where its spacing did not.
        result = static_cast<int16_t>(result | 2);
    }
    // Reached whether or not rests were added, since the edit was opened in both cases.
    EndSimpleEdit();
    return result;
}
