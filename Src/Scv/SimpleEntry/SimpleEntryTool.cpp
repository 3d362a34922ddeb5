/*
 * Handles the messages sent to Simple Entry and shows its two overlays, the caret and the preview
 * note at the mouse. SimpleEntryToolProc tells the playback side first, then OnMessage passes the
 * message to the handlers for activation, keys, mouse, undo, layers and redraws. An overlay is
 * refreshed by measuring its rectangle, keeping it in overlays and invalidating it;
 * PaintSimpleEntryOverlays draws it when the view repaints. The handlers share overlays, pending
 * and procState, whose busy flags make keys and the MIDI timer stand back while other input is
 * being handled.
 */
#include "Scv/SimpleEntry/SimpleEntryTool.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Entries/TieToggle.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EngineGeometry.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/MensorErrors.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/DoubleClick.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntryClick.h"
#include "Scv/SimpleEntry/SimpleEntryCommands.h"
#include "Scv/SimpleEntry/SimpleEntryEdits.h"
#include "Scv/SimpleEntry/SimpleEntryMenu.h"
#include "Scv/SimpleEntry/SimpleEntryMouse.h"
#include "Scv/SimpleEntry/SimpleEntryPendingNote.h"
#include "Scv/SimpleEntry/SimpleEntryPitch.h"
#include "Scv/SimpleEntry/SimpleEntrySelection.h"
#include "Scv/SimpleEntry/SimpleMidiInput.h"
#include "Scv/Tools/InPlaceRedraw.h"
#include "Scv/Tools/MeasureInView.h"
#include "Scv/Tools/ScoreViewToolAdapter.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolManager.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Tools/ViewInput.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

#include <algorithm>
#include <cmath>

namespace {

SimpleEntryOverlays overlays;
// The staff-measure of the current selection, 0 for none, and the selection remembered before it.
// Other files change it through GetPendingSimpleEntry.
PendingSimpleEntry pending;
// The zoom of the view when the caret was last brought into it.
int16_t shownZoom = 0;
const GlobalReset overlaysReset([] {
    overlays = SimpleEntryOverlays();
    pending = PendingSimpleEntry();
    shownZoom = 0;
});

constexpr COLORREF kCaretColour = RGBColor(0, 96, 255);
constexpr COLORREF kPreviewColour = RGBColor(128, 128, 128);
// The cursors off the music and over a staff-measure.
constexpr UINT kArrowCursor = 1, kMeasureCursor = 121;
// Pixels from the caret's bar to the centre of its pending note.
constexpr int32_t kCaretNoteGap = 12;

// hideCount counts nested suspensions, so the overlays come back only when each
// SuspendSimpleCaretDrawing has had its ResumeSimpleCaretDrawing.
bool Shown() {
    const SimpleEntryState& state = GetSimpleEntryState();
    return state.active && state.hideCount == 0;
}

// The caret is drawn only while caret entry is on, the tool shows its overlays and the caret is neither disabled nor
// hidden.
bool CaretShown() {
    const SimpleEntryState& state = GetSimpleEntryState();
    return GetSimpleEntryOptions().caret && Shown() && state.caretEnabled && !state.caretHidden;
}

// The view's area of the overlay painted again (its old and new places).
void Invalidate(const RECT& area) {
    // An empty rectangle is passed over, so callers can hand in a cleared overlay without testing
    // it first.
    ToolHost* host = GetToolHost();
    if (host && host->ActiveScoreView() && area.right > area.left && area.bottom > area.top)
        InvalidateRect(host->ActiveScoreView(), &area, FALSE);
}

// Page y (1/64 MVPU at the report's scale, report units) of a line given in half spaces below the top line.
int32_t LineY(const IMTRACKER& report, int32_t steps) {
    const StaffSpec spec(static_cast<int16_t>(report.staff), MeasPoint{report.measure, 0});
    const double step = spec.GetStepSize() * report.vScale / 100.0;
    return static_cast<int32_t>(std::lround(report.topLine * report.vScale / 100.0 * kHiResPerMVPU - steps * step));
}

// The caret's window rectangle: from above the staff-measure to below it, at the caret position's entry (or after
// the last one).
RECT CaretRect(const IMTREPORT& report) {
    const SimpleEntryState& state = GetSimpleEntryState();
    const EHRECT frame = report.GetHiResRect();
    // The left edge stands when no entry has bounds. After that x trails the right edge of each
    // entry passed, so a caret beyond the last entry ends up just after it. The loop relies on the
    // entries being in order of position.
    int32_t x = frame.left;
    for (const ENTREPORT& entry : report.entries) {
        if (!entry.HasBounds())
            continue;
        const EHRECT drawn = entry.GetHiResRect();
        if (entry.elapsedPosition >= state.caretPosition) {
            x = drawn.left;
            break;
        }
        x = drawn.right;
    }
    // The bar spans at least the frame and reaches six half spaces to either side of the caret's
    // line. Since page y rises upward, max picks the higher top and min the lower bottom.
    const int32_t top = std::max(frame.top, LineY(report, kMiddleLineSteps + state.caretLine - 6));
    const int32_t bottom = std::min(frame.bottom, LineY(report, kMiddleLineSteps + state.caretLine + 6));
    RECT r = ReportRectToWindow(EHRECT{x, top, x, bottom});
    // The converted rectangle has no width of its own, so the bar is built here: with x at 100 it
    // covers pixels 97 to 99. The 20 pixels above and below are window pixels and do not grow with
    // the zoom.
    r.left -= 3;
    r.right = r.left + 2;
    r.top -= 20;
    r.bottom += 20;
    return r;
}

// On a percussion staff the map's note type nearest the line (half spaces below the top line) becomes the one a note
// takes, and its line the preview's; the line stays when the map has none.
int32_t SnapToPercussionType(const IMTRACKER& report, const StaffSpec& spec, int32_t steps) {
    KeySigInfo key;
    key.LoadForMeasure(static_cast<int16_t>(report.staff), report.measure);
    // The mode is kept and set again after the search, so choosing this staff's map has no lasting
    // effect on it.
    const bool mode = GetPercussionMapMode();
    SelectPercussionMap(spec);
    int32_t best = steps;
    uint16_t type = 0;
    for (int i = 0; i < GetCurrentPercussionEntryCount(); ++i) {
        PercussionNoteInfo info;
        if (!GetCurrentPercEntry(i, info))
            continue;
        const int32_t at = PercussionTypeSteps(key, spec, info);
        if (type == 0 || std::abs(at - steps) < std::abs(best - steps)) {
            best = at;
            type = info.noteType;
        }
    }
    SetPercussionMapMode(mode);
    if (type != 0)
        GetSimpleEntryState().percussionNoteType = type;
    return best;
}

// The caret (its bar, the pending note beside it and the percussion note type's name) drawn, or only measured
// without a device context; the window rectangle it covers.
RECT PaintCaret(GdiDC* dc, const IMTREPORT& report) {
    // Measuring and drawing go through the same steps, so the rectangle RefreshCaret invalidates
    // matches what the repaint draws. A change to one must hold for both.
    const SimpleEntryState& state = GetSimpleEntryState();
    RECT area = CaretRect(report);
    if (dc)
        dc->FillRect(area.left, area.top, area.right, area.bottom, kCaretColour);
    const PendingNotePlace place{area.right + kCaretNoteGap, kMiddleLineSteps + state.caretLine, false, false};
    const RECT note =
        GetSimpleEntryPalette().HasPendingNote() ? DrawPendingNote(dc, report, place, kCaretColour) : RECT{};
    // Only the window y of the caret's line is wanted; the rectangle one unit wide serves to
    // convert it.
    const int32_t y = ReportRectToWindow(EHRECT{0, LineY(report, place.steps), 1, LineY(report, place.steps)}).top;
    // The label starts to the right of whichever reaches further, the bar or the note; without a
    // note the bar decides.
    const RECT label = DrawCaretPercussionLabel(dc, report, std::max(note.right, area.right), y, kCaretColour);
    UnionRects(&area, area, note);
    UnionRects(&area, area, label);
    return area;
}

// The preview drawn, or only measured without a device context; the window rectangle it covers.
RECT PaintPreview(GdiDC* dc, const IMTRACKER& report) {
    // The place comes from overlays, so previewX, previewSteps and itemUnderMouse have to be set
    // before this is called.
    const PendingNotePlace place{overlays.previewX, overlays.previewSteps, true, overlays.itemUnderMouse};
    return DrawPendingNote(dc, report, place, kPreviewColour);
}

// The old rectangle is invalidated before it is forgotten, then the new one is measured and
// invalidated too. When the caret is not shown, or its staff-measure has no report, the rectangle
// stays empty and only the old place is repainted.
void RefreshCaret() {
    Invalidate(overlays.caret);
    overlays.caret = RECT{};
    const SimpleEntryState& state = GetSimpleEntryState();
    if (!CaretShown())
        return;
    const int32_t at = FindIMTReport(state.caretStaff, state.caretMeasure, nullptr);
    if (const IMTREPORT* report = at >= 0 ? GetIMTReportAt(at) : nullptr) {
        overlays.caret = PaintCaret(nullptr, *report);
        Invalidate(overlays.caret);
    }
}

// The preview drawn anew where it stands (the palette or the percussion note type changed what it shows).
void RefreshPreview() {
    const IMTREPORT* report = GetIMTReportAt(overlays.previewReport);
    if (!report)
        return;
    Invalidate(overlays.preview);
    overlays.preview = PaintPreview(nullptr, *report);
    Invalidate(overlays.preview);
}

void ErasePreview() {
    Invalidate(overlays.preview);
    overlays.preview = RECT{};
    // With -1 here the next mouse move over a measure finds a different index and builds a new
    // preview, even at the same point.
    overlays.previewReport = -1;
}

// The view's client area, empty without a view.
RECT ViewArea() {
    RECT area{};
    if (ToolHost* host = GetToolHost(); host && host->ActiveScoreView())
        GetClientRect(host->ActiveScoreView(), &area);
    return area;
}

// Edges may coincide, so a rectangle that fills the view exactly counts as inside.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Rectangles that merely touch along an edge do not overlap.
bool Overlaps(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A caret whose staff-measure the view does not wholly show goes to the first staff-measure the view shows
// (position 0), and the pending entry is reset; the caret stays where it is when the view shows none.
void EnsureCaretVisible() {
    SimpleEntryState& state = GetSimpleEntryState();
    const RECT area = ViewArea();
    const IMTREPORT* caret = GetIMTReportAt(FindIMTReport(state.caretStaff, state.caretMeasure, nullptr));
    if (caret && Inside(ReportRectToWindow(caret->GetHiResRect()), area))
        return;
    for (int32_t i = 0; i < CountIMTReports(); ++i) {
        const IMTREPORT* shown = GetIMTReportAt(i);
        // A partly shown staff-measure is good enough to receive the caret, though the caret's own
        // had to be wholly inside to keep it. Reports of staff 0 are passed over.
        if (!shown || shown->staff == 0 || !Overlaps(ReportRectToWindow(shown->GetHiResRect()), area))
            continue;
        state.MoveCaret(static_cast<int16_t>(std::max<int32_t>(shown->staff, 1)), std::max<int16_t>(shown->measure, 1),
                        0);
        // Without remembering, this clears the remembered selection and the pending staff-measure
        // as well; nothing is redrawn here, as the callers refresh the caret themselves.
        ResetPendingEntry(false, false);
        return;
    }
}

// The caret keys while the key table binds no command to them: Up and Down move the caret line, a digit names a
// tablature string.
bool RunCaretLineKey(const TM_KEYDOWN_DATA& record) {
    SimpleEntryState& state = GetSimpleEntryState();
    if (!GetSimpleEntryOptions().caret)
        return false;
    if (record.key == (kVirtualKeyMark | VK_UP) || record.key == (kVirtualKeyMark | VK_DOWN)) {
        // Caret lines count downward, like the half spaces below the top line, so Up steps by -1.
        state.StepCaretLine(record.key == (kVirtualKeyMark | VK_UP) ? -1 : 1);
    } else if (record.key >= '1' && record.key <= '9' &&
               StaffSpec(state.caretStaff, MeasPoint{state.caretMeasure, state.caretPosition}).IsTablature()) {
        state.SetCaretLine(record.key - '0');
    } else {
        return false;
    }
    RefreshCaret();
    RefreshPreview();
    return true;
}

// What has to last from one message to the next: the busy flags, the suspension, the redraw
// nesting, and marks that one message leaves for a later one, such as skipCaretOnActivate.
SimpleEntryProcState procState;
const GlobalReset procStateReset([] { procState = SimpleEntryProcState(); });

// The score view's timer of the MIDI poll, every 50 ms.
constexpr UINT_PTR kSimpleEntryTimer = 10;
constexpr UINT kSimpleEntryTimerPeriod = 50;
constexpr int kEscapeKey = kEscapeKeyCode;
// The keypad's Clear key (5 without Num Lock).
constexpr int32_t kClearKey = 12;

HWND ScoreView() {
    ToolHost* host = GetToolHost();
    return host ? host->ActiveScoreView() : nullptr;
}

void Activate(int mode) {
    SimpleEntryState& state = GetSimpleEntryState();
    if (ToolHost* host = GetToolHost())
        shownZoom = host->CurrentZoom();
    // The caret starts again: no hover item, its backgrounds freed, enabled.
    state.active = true;
    // Suspensions still open are dropped here; ResumeSimpleCaretDrawing stops at 0, so a late
    // resume does no harm to the count.
    state.hideCount = 0;
    state.caretEnabled = true;
    if (GetSimpleEntryOptions().caret) {
        // In another view mode the caret's measure is brought into view; otherwise the caret goes into the view.
        if (procState.viewModeChanged) {
            procState.viewModeChanged = false;
            ScrollReportIntoView(FindIMTReport(state.caretStaff, state.caretMeasure, nullptr), nullptr);
        } else {
            EnsureCaretVisible();
        }
        state.ValidateCaret();
        // A temporary or delegated activation leaves a hidden caret hidden, and so does one that
        // follows an item click.
        if (mode != ToolMode::Delegation && !procState.skipCaretOnActivate && mode != ToolMode::Temporary)
            state.caretHidden = false;
        RouteSimpleMidiThru();
    }
    // Deactivate leaves the timer and the MIDI input running while the tool is suspended, so they
    // are not started a second time on the way back.
    if (!procState.suspended) {
        if (HWND view = ScoreView(); view && SetTimer(view, kSimpleEntryTimer, kSimpleEntryTimerPeriod, nullptr) == 0)
            ReportMensorError(MensorError::TimerFailed, static_cast<intptr_t>(0));
        if (GetSimpleEntryOptions().midiInput)
            GetSimpleMidiInput().Start();
    }
    // A full activation starts with no open redraw and uses up the mark of an item click; a
    // temporary one leaves both as they are.
    if (mode != ToolMode::Temporary && !procState.suspended) {
        procState.redrawNesting = 0;
        procState.skipCaretOnActivate = false;
    }
    RefreshCaret();
}

// After a redraw at another zoom the caret is brought back into the view.
void OnEndRedraw() {
    ToolHost* host = GetToolHost();
    if (!host || !GetSimpleEntryState().active || host->CurrentZoom() == shownZoom || !GetSimpleEntryOptions().caret)
        return;
    // Noted before the caret is moved, so further redraws at this zoom return early and do not
    // move it again.
    shownZoom = host->CurrentZoom();
    EnsureCaretVisible();
    RefreshCaret();
}

void Deactivate(int mode) {
    ErasePreview();
    Invalidate(overlays.caret);
    overlays.caret = RECT{};
    if (ToolHost* host = GetToolHost())
        if (HWND view = host->ActiveScoreView())
            host->SetViewCursor(view, host->LoadProgramCursor(kArrowCursor));
    if (!procState.suspended) {
        GetSimpleMidiInput().Stop();
        if (HWND view = ScoreView())
            KillTimer(view, kSimpleEntryTimer);
    }
    // Leaving for good fills up the measure and lets go of the selection. A temporary or suspended
    // leave only switches the overlays off, so the tool can go on where it was.
    if (mode != ToolMode::Temporary && !procState.suspended) {
        GetSimpleEntryState().active = false;
        CurrentSimpleArticulation() = 0;
        const PendingSimpleEntry left = pending;
        FillLeftMeasure(left.measure, left.staff, true);
        // Remembering the selection needs the pending staff and measure, so they may be set to 0
        // only after this call.
        ResetPendingEntry(true, true);
        ResetSimpleSelection();
        pending.staff = pending.measure = 0;
    } else {
        GetSimpleEntryState().active = false;
    }
}

void OnMouseMove(POINT point) {
    // Space scrolls the view; Ctrl selects, without a note to preview.
    if (QueryKeyState(KeyStateKind::Space))
        return;
    const bool hidden = GetSimpleEntryState().hideCount > 0 || QueryKeyState(KeyStateKind::Ctrl);
    const bool over = !hidden && UpdateSimpleEntryPreview(point);
    // Off the music UpdateSimpleEntryPreview erases the preview itself; only the hidden case,
    // where it is not called, is left to do here.
    if (hidden)
        ErasePreview();
    if (ToolHost* host = GetToolHost())
        if (HWND view = host->ActiveScoreView())
            host->SetViewCursor(view, host->LoadProgramCursor(over ? kMeasureCursor : kArrowCursor));
}

// Whether the key is Simple Entry's (message 17).
bool IsSimpleKey(const TM_KEYDOWN_DATA& record) {
    if (record.key == kEscapeKey) {
        const SimpleEntryState& state = GetSimpleEntryState();
        return (GetSimpleEntryOptions().caret && state.active && !state.caretHidden) || GetNoteSelection().entry != 0;
    }
    return LookupSimpleShortcut(record) != 0;
}

// The keyboard route of message 14.
bool OnKeyDown(const TM_KEYDOWN_DATA& record) {
    if (procState.mouseBusy || procState.timerBusy || !(record.key & kVirtualKeyMark))
        return true;
    // Makes OnTimer skip the MIDI poll until the key is done. No branch below may return early, or
    // the flag would stay set and polling would stop.
    procState.keyBusy = true;
    bool answer = false;
    if (record.key == kEscapeKey) {
        answer = RunSimpleNavigation(kSimpleEscapeCommand);
        // Escape goes to the navigation first and reaches the selection only when that declines.
        // The state is saved after the edit, so what is kept is the selection as Escape left it.
        if (!answer && GetNoteSelection().entry != 0) {
            EditSimpleSelection(kSimpleEscapeCommand, 1);
            SaveSimpleEntryState(kSimpleStateBefore);
        }
        ClearSimpleFretDoubleClick();
    } else if (const int32_t command = LookupSimpleShortcut(record)) {
        // Repeats are counted only while they follow one another; any other command starts the
        // count again.
        if (command != kSimpleRepeatCommand)
            procState.repeatCount = 0;
        answer = RunSimpleCommand(command);
    } else {
        answer = RunCaretLineKey(record);
    }
    procState.keyBusy = false;
    // Playback hears of the key only after it was handled and keyBusy is off again, unlike the
    // messages in TellPlayer, which it hears first.
    OnEntryToolPlayerMessage(ToolMessage::OnKeyDown, 0);
    return answer;
}

// Key-up (message 15): the keypad digits pressed with a moving key do not stay down.
bool OnKeyUp(const TM_KEYDOWN_DATA& record) {
    const int32_t key = record.key & ~kVirtualKeyMark;
    // Without Num Lock the keypad digits arrive as the codes from Page Up to Down (33 to 40) or as
    // Clear (12). The code does not say whether a digit was recorded as down, so all ten are
    // released.
    if (key == kClearKey || (key >= VK_PRIOR && key <= VK_DOWN)) {
        for (int digit = VK_NUMPAD0; digit <= VK_NUMPAD0 + 9; ++digit)
            WindowCore::SetKeyDown(digit, false);
        return true;
    }
    // OnMouseMove leaves the overlays alone while Space is held, so the caret is brought up to
    // date when the key is let go.
    if (key == VK_SPACE) {
        RefreshCaret();
        return true;
    }
    return false;
}

} // namespace

const SimpleEntryOverlays& GetSimpleEntryOverlays() {
    return overlays;
}

PendingSimpleEntry& GetPendingSimpleEntry() {
    return pending;
}

// Answers whether the point is over a staff-measure, which OnMouseMove turns into the cursor. Also
// true when the preview is left as it was.
bool UpdateSimpleEntryPreview(POINT point) {
    const int32_t index = Shown() ? FindMeasureAtPoint(point) : -1;
    if (index < 0) {
        ErasePreview();
        return false;
    }
    const IMTRACKER report = *GetIMTReportAt(index);
    // The kind of staff decides how the mouse's line is adjusted: on tablature it is rounded to an
    // even number of half spaces, so 3 becomes 2 * lround(1.5) = 4, while a staff that is neither
    // tablature nor percussion keeps it.
    const StaffSpec spec(static_cast<int16_t>(report.staff), MeasPoint{report.measure, 0});
    // Half spaces below the top line.
    int32_t steps = -StaffPositionAtWindowY(&report, spec, report.topLine, point.y);
    // Tablature notes stand on the lines, the strings; percussion notes where the map puts a note type.
    if (spec.IsTablature())
        steps = 2 * static_cast<int32_t>(std::lround(steps / 2.0));
    else if (spec.IsPercussion()) {
        // Kept for comparison, because SnapToPercussionType changes the shared note type as a side
        // effect.
        const uint16_t type = GetSimpleEntryState().percussionNoteType;
        steps = SnapToPercussionType(report, spec, steps);
        // The caret shows the current type too.
        if (GetSimpleEntryState().percussionNoteType != type)
            RefreshCaret();
    }
    // Small moves on the same line cost no repaint: with the preview at x 100, a move to 101
    // changes nothing and one to 102 builds it anew. previewX is not updated on this path, so slow
    // drift still adds up to a redraw.
    if (index == overlays.previewReport && steps == overlays.previewSteps && std::abs(point.x - overlays.previewX) < 2)
        return true;
    ErasePreview();
    overlays.previewReport = index;
    overlays.previewSteps = steps;
    const IMTREPORT* drawn = GetIMTReportAt(index);
    overlays.itemUnderMouse = false;
    if (drawn)
        for (const ENTREPORT& entry : drawn->entries) {
            // Only the horizontal extent is compared, so an entry counts as under the mouse at any
            // height. The preview is told of it through itemUnderMouse.
            const RECT r = ReportRectToWindow(entry.GetHiResRect());
            overlays.itemUnderMouse = overlays.itemUnderMouse || (point.x >= r.left && point.x <= r.right);
        }
    overlays.previewX = point.x;
    overlays.preview = PaintPreview(nullptr, report);
    Invalidate(overlays.preview);
    return true;
}

// Finds the reports afresh at each repaint and neither stores rectangles nor invalidates, so
// painting does not set off another repaint.
void PaintSimpleEntryOverlays(GdiDC& memory) {
    if (!Shown())
        return;
    const SimpleEntryState& state = GetSimpleEntryState();
    const int32_t at = CaretShown() ? FindIMTReport(state.caretStaff, state.caretMeasure, nullptr) : -1;
    if (const IMTREPORT* report = at >= 0 ? GetIMTReportAt(at) : nullptr)
        PaintCaret(&memory, *report);
    if (const IMTREPORT* report = GetIMTReportAt(overlays.previewReport))
        PaintPreview(&memory, *report);
}

namespace {
// The score view paints it in its place among the tools' marks.
const OverlayPainterRegistration simpleEntryMarksPainted(&PaintSimpleEntryOverlays, OverlayPlace::SimpleEntryMarks);
} // namespace

// With remember, a selection that has an entry and a place becomes the remembered one; without
// such a selection the earlier remembered one stays. Without remember, both the remembered
// selection and the pending staff-measure are cleared. The return value is the remembered staff
// after the change.
int16_t ResetPendingEntry(bool redraw, bool remember) {
    NoteSelection& selection = GetNoteSelection();
    if (remember && selection.entry != 0 && pending.staff != 0 && pending.measure != 0)
        pending.remembered =
            PendingSimpleEntry::Remembered{pending.staff, pending.measure, selection.entry, selection.mask};
    else if (!remember)
        pending.remembered = PendingSimpleEntry::Remembered{};
    // Read before the selection is cleared, so the redraw still names the measure the selection
    // stood in.
    const int16_t staff = pending.staff, measure = pending.measure;
    if (ClearSimpleEntrySelection() && redraw && staff != 0 && measure != 0)
        RedrawMeasureInPlace(measure);
    if (!remember)
        pending.staff = pending.measure = 0;
    return pending.remembered.staff;
}

// The palette's state as the tool framework asks it.
const SimpleEntryPaletteStateRegistration paletteStateRegistration({
    [](int toolId, bool switched) { SelectSimpleTool(toolId, false, switched, true, true); },
    [](int toolId) { return IsSimpleToolChecked(toolId); },
});

void SelectSimpleTool(int32_t subTool, bool reset, bool skipIfChosen, bool detectDoubleClick, bool force) {
    SimpleEntryPalette& palette = GetSimpleEntryPalette();
    // The tick count and the double-click time let Pick recognise a second click on a tool. When
    // it answers false, the caret and the preview are left alone.
    if (!palette.Pick(subTool, reset, skipIfChosen, detectDoubleClick, force, GetTickCount(), GetDoubleClickTime()))
        return;
    // Hidden before the refresh below, which then only erases the caret from its old place.
    if (subTool == kCmdSimpleEraserTool)
        GetSimpleEntryState().caretHidden = true;
    // While the tool is inactive only the palette changes, as neither overlay is shown.
    if (GetSimpleEntryState().active) {
        RefreshCaret();
        RefreshPreview();
    }
}

bool IsSimpleToolChecked(int32_t subTool) {
    return GetSimpleEntryPalette().IsChecked(subTool);
}

SimpleEntryProcState& GetSimpleEntryProcState() {
    return procState;
}

void SuspendSimpleCaretDrawing(bool arrowCursor) {
    SimpleEntryState& state = GetSimpleEntryState();
    // Tests the count before raising it, so only the outermost suspension erases the preview.
    if (state.hideCount++ == 0)
        ErasePreview();
    if (ToolHost* host = GetToolHost(); arrowCursor && host && host->ActiveScoreView())
        host->SetViewCursor(host->ActiveScoreView(), host->LoadProgramCursor(kArrowCursor));
}

void ResumeSimpleCaretDrawing() {
    SimpleEntryState& state = GetSimpleEntryState();
    // Held at 0, because Activate may have reset the count between a suspension and its resume.
    state.hideCount = static_cast<int16_t>(std::max(state.hideCount - 1, 0));
    if (state.hideCount == 0)
        RefreshCaret();
}

void RedrawSimpleCaret() {
    RefreshCaret();
}

// The caret's rectangle is invalidated but kept until RefreshCaret replaces it; the preview is
// forgotten and comes back with the next mouse move.
void FreeSimpleCaretBackgrounds() {
    Invalidate(overlays.caret);
    ErasePreview();
}

namespace {

// The parameter has to be 0 or the address of a TM_DATA. The dynamic_cast looks at the record's
// real type, so a record of another kind gives null and the caller answers false.
template <typename Record> const Record* RecordOf(ToolParam param) {
    return param ? dynamic_cast<const Record*>(reinterpret_cast<TM_DATA*>(param)) : nullptr;
}

// The playback side hears of activation, deactivation and MIDI changes before the message is handled.
void TellPlayer(int message, ToolParam param) {
    switch (message) {
    case ToolMessage::OnAppActivate:
    case ToolMessage::Activate:
    case ToolMessage::OnAfterMidiChange:
    case ToolMessage::OnAppDeactivate:
    case ToolMessage::Deactivate:
    case ToolMessage::OnBeforeMidiChange:
        OnEntryToolPlayerMessage(message, static_cast<int>(param));
        break;
    // Key presses, command messages and mouse clicks are not told here: their handlers tell
    // playback once the input has been dealt with.
    default:
        break;
    }
}

// Several cases do their work and still answer false, for instance those that note a suspension or
// a zoom change, so false does not mean that nothing happened.
bool OnMessage(int message, ToolParam param) {
    SimpleEntryState& state = GetSimpleEntryState();
    switch (message) {
    case ToolMessage::OnAppActivate:
        if (GetSimpleEntryOptions().midiInput)
            GetSimpleMidiInput().Start();
        return false;
    case ToolMessage::OnAppDeactivate:
        GetSimpleMidiInput().Stop();
        return false;
    case ToolMessage::UpdateMenus:
        SimpleEntryUpdateMenus(reinterpret_cast<HWND>(param));
        return true;
    case ToolMessage::OnSuspend:
    case ToolMessage::OnResume:
        // Read by Activate and Deactivate, which then leave the MIDI input and the timer as they
        // are.
        procState.suspended = message == ToolMessage::OnSuspend;
        return false;
    case ToolMessage::OnViewModeChange:
        // Used up by the next activation with the caret on, which scrolls to the caret's measure
        // instead of moving the caret into the view.
        procState.viewModeChanged = true;
        return false;
    case ToolMessage::Activate:
        Activate(static_cast<int>(param));
        return true;
    case ToolMessage::Deactivate:
        Deactivate(static_cast<int>(param));
        return true;
    case ToolMessage::OnKeyDown:
        if (const auto* record = RecordOf<TM_KEYDOWN_DATA>(param))
            return OnKeyDown(*record);
        return false;
    case ToolMessage::OnKeyUp:
        if (const auto* record = RecordOf<TM_KEYDOWN_DATA>(param))
            return OnKeyUp(*record);
        return false;
    // The parameter is a command already, so no shortcut is looked up.
    case ToolMessage::Message16: {
        const bool answer = RunSimpleCommand(static_cast<int32_t>(param));
        OnEntryToolPlayerMessage(message, 0);
        return answer;
    }
    case ToolMessage::OnAppKeyDown:
        if (const auto* record = RecordOf<TM_KEYDOWN_DATA>(param))
            return IsSimpleKey(*record);
        return false;
    case ToolMessage::OnLayerChanging:
        // This suspension stays open until OnLayerChanged resumes it, so the two messages have to
        // come as a pair. The measure is filled here, ahead of the change.
        SuspendSimpleCaretDrawing(false);
        FillLeftMeasure(pending.measure, pending.staff, true);
        return true;
    case ToolMessage::OnLayerChanged:
        // With the caret on, the selection is matched to the new layer. Otherwise it is remembered
        // and cleared together with its staff-measure.
        if (GetSimpleEntryOptions().caret && state.active) {
            ResyncSimpleSelectionAfterLayerChange(static_cast<int16_t>(param));
        } else {
            ResetPendingEntry(true, true);
            pending.staff = pending.measure = 0;
        }
        RouteSimpleMidiThru();
        ResumeSimpleCaretDrawing();
        return true;
    case ToolMessage::OnMenuCommand: {
        const auto* record = RecordOf<TM_MENU_DATA>(param);
        if (!record)
            return false;
        SuspendSimpleCaretDrawing(false);
        const bool answer = SimpleEntryMenuCommand(record->commandId);
        ResumeSimpleCaretDrawing();
        return answer;
    }
    case ToolMessage::OnMouseDown: {
        const auto* record = RecordOf<TM_MOUSECLICK_DATA>(param);
        if (!record)
            return false;
        SimpleClickRecord click;
        click.duration = GetSimpleEntryPalette().GetDuration(true);
        // Should SimpleMouseDown let messages through while it follows the mouse, keys and the
        // MIDI poll are turned away until it returns.
        procState.mouseBusy = true;
        const bool answer = SimpleMouseDown(click, *record);
        procState.mouseBusy = false;
        ClearSimpleFretDoubleClick();
        OnEntryToolPlayerMessage(message, 0);
        return answer;
    }
    case ToolMessage::OnContextMenu:
        if (const auto* record = RecordOf<TM_MOUSECLICK_DATA>(param))
            return SimpleContextMenu(*record);
        return false;
    case ToolMessage::OnToolButtonClick:
    case ToolMessage::OnBeginViewUpdate:
        return true;
    case ToolMessage::OnRedoCommand:
    case ToolMessage::OnUndoCommand:
        // The parameter may be 0; RestoreSimpleEntryState then takes the current step for undo or
        // the next one for redo.
        return RestoreSimpleEntryState(message == ToolMessage::OnRedoCommand,
                                       reinterpret_cast<const DocUndoInfo*>(param));
    case ToolMessage::OnViewScrolled:
        FreeSimpleCaretBackgrounds();
        return false;
    case ToolMessage::OnSelectAll: {
        SuspendSimpleCaretDrawing(false);
        const bool answer = RunSimpleCommand(kSimpleSelectAllCommand);
        ResumeSimpleCaretDrawing();
        return answer;
    }
    case ToolMessage::OnItemClick:
        // The Activate that follows leaves the caret's hidden state alone, and clears this mark
        // unless it is temporary or suspended.
        procState.skipCaretOnActivate = true;
        return false;
    case ToolMessage::SelectReportedItem:
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param))
            return SelectReportedSimpleEntry(*item);
        return false;
    case ToolMessage::OnEndViewUpdate:
        // While a redraw is still open the caret is not refreshed.
        if (procState.redrawNesting > 0)
            return false;
        DrawSimpleSelectionPitchLabel();
        RefreshCaret();
        return true;
    case ToolMessage::OnMouseMove:
        if (const auto* point = reinterpret_cast<const POINT*>(param))
            OnMouseMove(*point);
        return true;
    case ToolMessage::OnTimer:
        // The parameter is the timer's id, so ticks of other timers are declined. A tick that
        // falls into a key press or click is skipped, and the next one comes about 50 ms later.
        if (static_cast<UINT_PTR>(param) != kSimpleEntryTimer || procState.keyBusy || procState.mouseBusy)
            return false;
        procState.timerBusy = true;
        PollSimpleEntryMidi();
        procState.timerBusy = false;
        return true;
    case ToolMessage::OnBeginRedraw:
        // Only the outermost redraw invalidates the overlays; nested ones just raise the count.
        if (procState.redrawNesting++ == 0)
            FreeSimpleCaretBackgrounds();
        return false;
    case ToolMessage::OnEndRedraw:
        // Held at 0, since Activate can reset the count between the begin and the end of a redraw.
        procState.redrawNesting = std::max(procState.redrawNesting - 1, 0);
        OnEndRedraw();
        if (procState.zoomChanged)
            RouteSimpleMidiThru();
        procState.zoomChanged = false;
        return false;
    case ToolMessage::OnZoomChanged:
        procState.zoomChanged = true;
        return false;
    case ToolMessage::OnModifierKey:
        RefreshCaret();
        return false;
    case ToolMessage::OnRightMouseDown:
        if (const auto* record = RecordOf<TM_MOUSECLICK_DATA>(param))
            return SimpleRightMouseDown(*record);
        return false;
    case ToolMessage::PreTranslateMessage:
        // A mouse message for another window means the mouse is no longer over the score view,
        // whose own moves would otherwise erase the preview.
        if (const auto* msg = reinterpret_cast<const MSG*>(param);
            msg && msg->hwnd != ScoreView() && msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST)
            ErasePreview();
        return false;
    default:
        return false;
    }
}

} // namespace

bool SimpleEntryTool::IsEditCommandEnabled(int commandId) {
    // Edit > Clear of the selected entry.
    return commandId == kCmdEditSelectAll && GetNoteSelection().entry != 0;
}

bool SimpleEntryToolProc(int message, ToolParam param) {
    TellPlayer(message, param);
    return OnMessage(message, param);
}

namespace {
// The tool manager sends the tool's messages here.
const ToolProcedureRegistration simpleEntryToolProc(kCmdSimpleEntryTool, kCmdSimpleEntryTool, &SimpleEntryToolProc);
// Covers the ids from the eraser to the 128th rest. The main tool and the sub-tools share one
// procedure, and with it the same selection, caret and procState.
const ToolProcedureRegistration simpleEntryToolProcSubTools(kCmdSimpleEraserTool, kCmdSimple128thRestTool,
                                                            &SimpleEntryToolProc);
} // namespace

// Simple Entry and each of its sub-tools, installed in their rows of the tool table at start-up.
const ToolRegistration<SimpleEntryTool> simpleEntryToolRegistration(kCmdSimpleEntryTool, kCmdSimpleEntryTool);
// Has to span the same ids as the procedure registration above, so that each row of the tool table
// has a procedure behind it.
const ToolRegistration<SimpleEntryTool> simpleEntrySubToolsRegistration(kCmdSimpleEraserTool, kCmdSimple128thRestTool);
