/*
 * Runs a modal dialog that edits a private copy of a time signature and, if the caller passes one,
 * a measure range, and writes both back only on OK. The working copy sits in a state struct on
 * RunTimeSignatureDialog's stack; its address goes to the dialog procedure and to the preview
 * window as user data, from which StateOf recovers it. A scroll reaches OnScroll, which either
 * turns a composite half into a plain value or sends a private message to the preview, whose
 * callback steps the value, moves the bar and repaints. A step that changes the meter also resets
 * the abbreviation bit from the document options. The stepping, position and range functions touch
 * no window.
 */
#include "Scv/ScoreDialogs/Staves/TimeSigDialog.h"

#include "Mensor/Edit/Entr/CompositeMeter.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/ScoreDialogs/MeasureRangeFields.h"
#include "Scv/Views/PreviewPaint.h"
#include "Scv/Views/SignaturePreview.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>

namespace {

constexpr int kMaxBeats = 100;
// Six plain units from 128 to 4096, each twice the one before, and the five dotted units between
// them. BeatUnitOfPosition relies on the limits being five doublings apart: 4096 >> 5 is 128.
constexpr int kUnitPositions = 11;
constexpr int32_t kShortestUnit = 128;
constexpr int32_t kLongestUnit = 4096;
constexpr int kCaptionLength = 32;
// The preview's private messages: a scroll code and position for the beats (the unit).
constexpr UINT kStepBeatsMessage = 32007;
constexpr UINT kStepUnitMessage = 32008;
constexpr int kPreviewZoom = 100;

// Set once a dialog has closed, by OK or by cancel alike, and put back to false by the reset
// below.
bool dialogHasRun = false;
const GlobalReset timeSigDialogReset([] { dialogHasRun = false; });

// The dialog works on this alone, so a cancel leaves the caller's values as they were. It must
// outlive the dialog and its preview, which both hold its address.
struct TimeSigDialogState {
    WCHAR caption[kCaptionLength + 1] = {};
    TimeSig timeSig;
    SCVREGION range{};
    bool hasRange = false;
    bool hasDisplay = false;
};

// A power of two has a single bit set, so 512 is plain, while 768 (512 + 256) leaves 512 after the
// mask and counts as dotted.
bool IsPlainUnit(int32_t unit) {
    return unit > 0 && (unit & (unit - 1)) == 0;
}

// Gives up the composite half of the bar: its records go, the first plain value stays.
void DropCompositeBeats(TimeSig& ts) {
    // The meter is loaded before the records are deleted, because the value that stays behind is
    // read from them.
    CompositeMeter meter;
    const bool loaded = meter.Load(ts);
    // The copy carries the flag of the beats half alone, so that the deletion leaves the records
    // of a composite unit in place.
    TimeSig half = ts;
    half.flags = TimeSig::kCompositeBeats;
    half.DeleteCompositeRecords();
    ts.flags &= static_cast<uint16_t>(~TimeSig::kCompositeBeats);
    // The first value loses its fraction and is kept within 1 to 100; if the records could not be
    // loaded or are empty, the default number of beats steps in.
    ts.beats = static_cast<int16_t>(loaded && meter.upperCount > 0 ? std::clamp(meter.upper[0].Whole(), 1, kMaxBeats)
                                                                   : TimeSig::kPlainBeats);
}

// Mirrors DropCompositeBeats for the lower half: load first, delete through a copy flagged for
// this half only, then clear the flag and store a plain duration.
void DropCompositeUnit(TimeSig& ts) {
    CompositeMeter meter;
    const bool loaded = meter.Load(ts);
    TimeSig half = ts;
    half.flags = TimeSig::kCompositeBeat;
    half.DeleteCompositeRecords();
    ts.flags &= static_cast<uint16_t>(~TimeSig::kCompositeBeat);
    const int32_t first = loaded && meter.lowerCount > 0 ? meter.lower[0].value : TimeSig::kPlainBeat;
    // The clamp keeps the unit on the scroll bar's scale, and the result fits 16 bits: a first
    // value of 64 becomes 128.
    ts.beatDuration = static_cast<int16_t>(std::clamp<int32_t>(first, kShortestUnit, kLongestUnit));
}

// Needed for messages that arrive without user data. Null when the dialog has no preview item, in
// which case the dialog procedure leaves the message unhandled.
TimeSigDialogState* StateOf(HWND dialog) {
    HWND preview = GetDlgItem(dialog, TimeSigDialogId::kPreview);
    return preview ? static_cast<TimeSigDialogState*>(GetDispWindowUserData(preview)) : nullptr;
}

// UpdateWindow makes the preview paint at once instead of waiting for the message queue to run
// dry, so it keeps up while a thumb is dragged.
void RepaintPreview(HWND dialog) {
    if (HWND preview = GetDlgItem(dialog, TimeSigDialogId::kPreview)) {
        InvalidateRect(preview, nullptr, TRUE);
        UpdateWindow(preview);
    }
}

// Must run after each change of meter, since only two beats of HALF or four of QUARTER have an
// abbreviation. For other meters the box is greyed and shown unchecked, whatever the flag holds.
void ShowAbbreviation(HWND dialog, const TimeSig& ts) {
    const bool can = CanAbbreviate(ts);
    EnableWindow(GetDlgItem(dialog, TimeSigDialogId::kAbbreviate), can ? TRUE : FALSE);
    CheckDlgButton(dialog, TimeSigDialogId::kAbbreviate,
                   can && (ts.flags & TimeSig::kAbbreviated) ? BST_CHECKED : BST_UNCHECKED);
}

// The fields of the chosen range kind on, the others off.
void EnableRangeChoice(HWND dialog, int choice) {
    EnableDlgItems(dialog, {TimeSigDialogId::kThroughFirst, TimeSigDialogId::kThroughLast},
                   choice == TimeSigDialogId::kThrough);
    EnableDlgItems(dialog, {TimeSigDialogId::kToEndFirst}, choice == TimeSigDialogId::kToEnd);
    EnableDlgItems(dialog, {TimeSigDialogId::kToNextChangeFirst}, choice == TimeSigDialogId::kToNextChange);
}

void PaintPreview(HWND window, const TimeSig& ts) {
    PaintPreviewWindow(window, kPreviewZoom, [&](const RECT& client) {
        DrawSignaturePreview(client, PreviewPart::StaffLines | PreviewPart::TimeSignature | PreviewPart::MeasureNotes,
                             0, nullptr, &ts, kPreviewZoom);
    });
}

// Also serves the private step messages, so wParam and lParam carry a scroll code and position
// there. The return value is 1 for a handled message and 0 for the rest.
int TimeSigPreviewCallback(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* state = static_cast<TimeSigDialogState*>(userData);
    if (!state)
        return 0;
    const int code = static_cast<int>(wParam), position = static_cast<int>(lParam);
    HWND dialog = GetParent(window);
    switch (message) {
    case WM_PAINT:
        PaintPreview(window, state->timeSig);
        return 1;
    case kStepBeatsMessage:
        // A step that changes nothing, such as one below a single beat, skips both the bar and the
        // repaint.
        if (StepBeats(state->timeSig, code, position)) {
            SendDlgItemMessageW(dialog, TimeSigDialogId::kBeatsBar, SBM_SETPOS,
                                static_cast<WPARAM>(state->timeSig.beats), TRUE);
            RepaintPreview(dialog);
        }
        return 1;
    case kStepUnitMessage:
        if (StepBeatUnit(code, state->timeSig, position)) {
            // The bar counts positions, not durations, so the new unit is converted back: 768 puts
            // the thumb at 6.
            SendDlgItemMessageW(dialog, TimeSigDialogId::kUnitBar, SBM_SETPOS,
                                static_cast<WPARAM>(BeatUnitPosition(state->timeSig.beatDuration)), TRUE);
            RepaintPreview(dialog);
        }
        return 1;
    default:
        return 0;
    }
}

// Fills the controls from the state. The preview has to be replaced here, since later messages may
// depend on StateOf finding the state through it.
void InitTimeSigDialog(HWND dialog, TimeSigDialogState& state) {
    if (state.caption[0] != 0)
        SetDlgItemTextW(dialog, TimeSigDialogId::kCaption, state.caption);
    // The abbreviation can be chosen only when the caller passed a displayed signature; otherwise
    // the check box is removed altogether.
    if (!state.hasDisplay)
        DestroyWindow(GetDlgItem(dialog, TimeSigDialogId::kAbbreviate));
    ReplaceDlgItemWithDispWindow(&dialog, TimeSigDialogId::kPreview, TimeSigPreviewCallback, &state);
    const TimeSig& ts = state.timeSig;
    SendDlgItemMessageW(dialog, TimeSigDialogId::kBeatsBar, SBM_SETRANGE, 1, kMaxBeats);
    // A composite half has no single number to show, so its bar rests at 1 until a scroll turns
    // the half into a plain value.
    SendDlgItemMessageW(dialog, TimeSigDialogId::kBeatsBar, SBM_SETPOS,
                        static_cast<WPARAM>((ts.flags & TimeSig::kCompositeBeats) ? 1 : ts.beats), TRUE);
    SendDlgItemMessageW(dialog, TimeSigDialogId::kUnitBar, SBM_SETRANGE, 1, kUnitPositions);
    SendDlgItemMessageW(
        dialog, TimeSigDialogId::kUnitBar, SBM_SETPOS,
        static_cast<WPARAM>((ts.flags & TimeSig::kCompositeBeat) ? 1 : BeatUnitPosition(ts.beatDuration)), TRUE);
    ShowAbbreviation(dialog, ts);
    // Without a range, the radio buttons and their fields are disabled, and OK skips ReadRange on
    // the same flag.
    if (!state.hasRange) {
        EnableDlgItems(dialog,
                       {TimeSigDialogId::kThrough, TimeSigDialogId::kThroughFirst, TimeSigDialogId::kThroughLast,
                        TimeSigDialogId::kToEnd, TimeSigDialogId::kToEndFirst, TimeSigDialogId::kToNextChange,
                        TimeSigDialogId::kToNextChangeFirst},
                       false);
        return;
    }
    const auto first = static_cast<UINT>(state.range.start.meas), last = static_cast<UINT>(state.range.end.meas);
    SetDlgItemInt(dialog, TimeSigDialogId::kThroughFirst, first, FALSE);
    SetDlgItemInt(dialog, TimeSigDialogId::kThroughLast, last, FALSE);
    SetDlgItemInt(dialog, TimeSigDialogId::kToEndFirst, first, FALSE);
    SetDlgItemInt(dialog, TimeSigDialogId::kToNextChangeFirst, first, FALSE);
    // A range within one measure starts on the choice that runs to the next change; a longer one
    // starts on its explicit first and last measures.
    const int choice = first == last ? TimeSigDialogId::kToNextChange : TimeSigDialogId::kThrough;
    CheckRadioButton(dialog, TimeSigDialogId::kThrough, TimeSigDialogId::kToNextChange, choice);
    EnableRangeChoice(dialog, choice);
}

// The range of the chosen kind into the state; false keeps the dialog open.
bool ReadRange(HWND dialog, TimeSigDialogState& state) {
    // Each branch reads its fields before it writes, so a rejected field leaves the stored range
    // untouched.
    SCVREGION& range = state.range;
    int16_t first = 0, last = 0;
    if (IsDlgButtonChecked(dialog, TimeSigDialogId::kThrough) == BST_CHECKED) {
        if (!ReadMeasureField(dialog, TimeSigDialogId::kThroughFirst, first) ||
            !ReadMeasureField(dialog, TimeSigDialogId::kThroughLast, last))
            return false;
        // An equal first and last is accepted as a range of one measure; only a reversed pair is
        // reported, on the last field.
        if (last < first)
            return MeasureFieldInError(dialog, TimeSigDialogId::kThroughLast);
        range.start.meas = first;
        range.end.meas = last;
    } else if (IsDlgButtonChecked(dialog, TimeSigDialogId::kToEnd) == BST_CHECKED) {
        if (!ReadMeasureField(dialog, TimeSigDialogId::kToEndFirst, first))
            return false;
        range.start.meas = first;
        range.end.meas = static_cast<int16_t>(MSPEC::CountMeasures());
    } else {
        if (!ReadMeasureField(dialog, TimeSigDialogId::kToNextChangeFirst, first))
            return false;
        range.start.meas = first;
        ExtendToNextTimeSigChange(range);
    }
    // The measures are settled by now, and the positions widen the range to whole measures, from
    // the start of the first to the end of the last.
    range.start.duraPos = GetMeasureStartPos(range.start.meas);
    range.end.duraPos = kEndOfMeasure;
    return true;
}

// The bar's handle tells beats from unit; a scroll from some other control is ignored.
void OnScroll(HWND dialog, TimeSigDialogState& state, HWND bar, int code, int position) {
    HWND preview = GetDlgItem(dialog, TimeSigDialogId::kPreview);
    TimeSig& ts = state.timeSig;
    if (bar == GetDlgItem(dialog, TimeSigDialogId::kBeatsBar)) {
        // The first scroll on a composite half only converts it, whatever the scroll code;
        // stepping begins with the next one. For example, an upper half whose first value is 3
        // becomes 3 beats, not 2 or 4.
        if (ts.flags & TimeSig::kCompositeBeats) {
            DropCompositeBeats(ts);
            SendDlgItemMessageW(dialog, TimeSigDialogId::kBeatsBar, SBM_SETPOS, static_cast<WPARAM>(ts.beats), TRUE);
            RepaintPreview(dialog);
        } else {
            // SendMessageW returns after the preview callback has run, so the meter is already up
            // to date when ShowAbbreviation reads it below.
            SendMessageW(preview, kStepBeatsMessage, static_cast<WPARAM>(code), position);
        }
    } else if (bar == GetDlgItem(dialog, TimeSigDialogId::kUnitBar)) {
        if (ts.flags & TimeSig::kCompositeBeat) {
            DropCompositeUnit(ts);
            SendDlgItemMessageW(dialog, TimeSigDialogId::kUnitBar, SBM_SETPOS,
                                static_cast<WPARAM>(BeatUnitPosition(ts.beatDuration)), TRUE);
            RepaintPreview(dialog);
        } else {
            SendMessageW(preview, kStepUnitMessage, static_cast<WPARAM>(code), position);
        }
    } else {
        return;
    }
    ShowAbbreviation(dialog, ts);
}

int TimeSigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* state = static_cast<TimeSigDialogState*>(userData);
    if (!state)
        state = StateOf(dialog);
    if (!state)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        InitTimeSigDialog(dialog, *state);
        return 1;
    case WM_HSCROLL:
        // The thumb position travels in the high 16 bits of wParam, which is ample for bars that
        // end at 100 and 11.
        OnScroll(dialog, *state, reinterpret_cast<HWND>(lParam), LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
        return 1;
    case WM_COMMAND:
        break;
    default:
        return 0;
    }
    switch (const int id = LOWORD(wParam)) {
    case TimeSigDialogId::kThrough:
    case TimeSigDialogId::kToEnd:
    case TimeSigDialogId::kToNextChange:
        EnableRangeChoice(dialog, id);
        return 1;
    case TimeSigDialogId::kAbbreviate:
        // The box changes the bit directly and so can depart from the document option; the next
        // step that changes the meter sets the bit from the option again.
        if (CanAbbreviate(state->timeSig) && IsDlgButtonChecked(dialog, TimeSigDialogId::kAbbreviate) == BST_CHECKED)
            state->timeSig.flags |= TimeSig::kAbbreviated;
        else
            state->timeSig.flags &= static_cast<uint16_t>(~TimeSig::kAbbreviated);
        RepaintPreview(dialog);
        return 1;
    case IDOK:
        // With a field in error the message counts as handled but the dialog stays open.
        if (state->hasRange && !ReadRange(dialog, *state))
            return 1;
        EndDialogBool(dialog, TRUE);
        return 1;
    case IDCANCEL:
        EndDialogBool(dialog, FALSE);
        return 1;
    default:
        return 0;
    }
}

// A composite signature is never a match, even if its plain fields happen to hold the same
// numbers.
bool IsPlainMeter(const TimeSig& ts, int16_t beats, int16_t unit) {
    return !ts.UsesCompositeRecords() && ts.beats == beats && ts.beatDuration == unit;
}

} // namespace

int32_t BeatUnitOfPosition(int position) {
    // Positions outside the bar take the nearest end: 0 is read as 1 and 20 as 11.
    const int p = std::clamp(position, 1, kUnitPositions);
    // Position 11 shifts by 0 and gives 4096, position 1 shifts by 5 and gives 128. An even
    // position shares the shift of the odd one below it and adds half: 5 and 6 both start from
    // 512, and 6 ends at 768.
    int32_t unit = kLongestUnit >> ((12 - p) / 2);
    if (p % 2 == 0)
        unit += unit / 2;
    return std::clamp(unit, kShortestUnit, kLongestUnit);
}

// Finds the longest plain unit that is not above the given one, then moves up one place if the
// unit lies before the next plain one. 768 passes 512 at position 5 and is below 1024, so it gets
// 6. A unit under 128 stays at position 1.
int BeatUnitPosition(int32_t unit) {
    int position = 1;
    for (int p = 1; p <= kUnitPositions; p += 2)
        if (BeatUnitOfPosition(p) <= unit)
            position = p;
    const int32_t plain = BeatUnitOfPosition(position);
    if (unit > plain && position < kUnitPositions && unit < BeatUnitOfPosition(position + 2))
        ++position;
    return position;
}

bool StepBeats(TimeSig& ts, int code, int position) {
    int beats = ts.beats;
    switch (code) {
    case 0:
    case 2:
        --beats;
        break;
    case 1:
    case 3:
        ++beats;
        break;
    case 4:
    case 5:
        beats = position;
        break;
    default:
        return false;
    }
    // At 100 beats a step up gives 101, which is clamped back to 100 and reported as no change.
    beats = std::clamp(beats, 1, kMaxBeats);
    if (beats == ts.beats)
        return false;
    ts.beats = static_cast<int16_t>(beats);
    AutoAbbreviate(ts);
    return true;
}

bool StepBeatUnit(int code, TimeSig& ts, int position) {
    int32_t unit = ts.beatDuration;
    switch (code) {
    case 0:
    case 2:
        if (unit <= kShortestUnit)
            return false;
        // Steps through plain and dotted units in turn: 1024 * 3 / 4 is the dotted 768, and 768 *
        // 2 / 3 is the plain 512. The test above ends the descent at 128.
        unit = IsPlainUnit(unit) ? unit * 3 / 4 : unit * 2 / 3;
        break;
    case 1:
    case 3:
        if (unit > kLongestUnit - 1)
            return false;
        // The way back up: 512 * 3 / 2 is 768, and 768 * 4 / 3 is 1024. The last step is from 3072
        // to 4096, as the test above stops there.
        unit = IsPlainUnit(unit) ? unit * 3 / 2 : unit * 4 / 3;
        break;
    case 4:
    case 5:
        unit = BeatUnitOfPosition(position);
        break;
    default:
        return false;
    }
    if (unit == ts.beatDuration)
        return false;
    ts.beatDuration = static_cast<int16_t>(unit);
    AutoAbbreviate(ts);
    return true;
}

// Overwrites the bit in both directions, so a meter that has no abbreviation also loses a bit left
// from the previous one.
void AutoAbbreviate(TimeSig& ts) {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    if ((IsPlainMeter(ts, 2, HALF) && o.abbreviateCutTime) || (IsPlainMeter(ts, 4, QUARTER) && o.abbreviateCommonTime))
        ts.flags |= TimeSig::kAbbreviated;
    else
        ts.flags &= static_cast<uint16_t>(~TimeSig::kAbbreviated);
}

bool CanAbbreviate(const TimeSig& ts) {
    return IsPlainMeter(ts, 2, HALF) || IsPlainMeter(ts, 4, QUARTER);
}

// Meters without an abbreviation have no option to differ from and answer false.
bool AbbreviationDiffersFromOption(const TimeSig& ts) {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const bool shown = (ts.flags & TimeSig::kAbbreviated) != 0;
    if (IsPlainMeter(ts, 2, HALF))
        return shown != o.abbreviateCutTime;
    if (IsPlainMeter(ts, 4, QUARTER))
        return shown != o.abbreviateCommonTime;
    return false;
}

void ExtendToNextTimeSigChange(SCVREGION& range) {
    const int16_t last = static_cast<int16_t>(MSPEC::CountMeasures());
    // The last measure is the answer unless the loop finds a change, which also covers a start in
    // the last measure.
    range.end.meas = last;
    const MSPEC first(range.start.meas);
    // Each measure is compared with the first, not with its neighbour. A measure that begins or
    // stops showing a separate displayed signature counts as a change too. With a start at 5 and
    // the first difference at 9, the range ends at 8.
    const bool showsDisplay = (first.newflag & MeasureNewFlag::ShowsDisplayTimeSig) != 0;
    for (int16_t m = static_cast<int16_t>(range.start.meas + 1); m <= last; ++m) {
        const MSPEC spec(m);
        const bool differs = spec.GetTimeSig().Differs(first.GetTimeSig()) ||
                             ((spec.newflag & MeasureNewFlag::ShowsDisplayTimeSig) != 0) != showsDisplay ||
                             (showsDisplay && spec.GetDisplayTimeSig().Differs(first.GetDisplayTimeSig()));
        if (differs) {
            range.end.meas = static_cast<int16_t>(m - 1);
            return;
        }
    }
}

bool RunTimeSignatureDialog(HWND owner, int captionId, TimeSig* timeSig, TimeSig* displayed, SCVREGION* range) {
    if (!timeSig)
        return false;
    WORD templateId = TimeSigDialogId::kDialog;
    TimeSigDialogState state;
    // The alternate caption selects a template and loads no text, and 0 loads none either; in both
    // cases the template's own caption control is left alone.
    if (captionId == TimeSigDialogId::kAlternateCaption)
        templateId = TimeSigDialogId::kAlternateDialog;
    else if (captionId != 0)
        LoadStringW(ResourceLibraryHandle, static_cast<UINT>(captionId), state.caption, kCaptionLength + 1);
    // Opened before the records are duplicated and kept until the function returns, so that it
    // spans the record changes of the whole dialog.
    KeptEdit edit(LibraryString::ChangeTimeSignatureCaption);
    state.hasDisplay = displayed != nullptr;
    // The copy gets composite records of its own, which the dialog may delete without touching
    // those of the caller's signature.
    state.timeSig.DuplicateCompositeRecords(displayed ? *displayed : *timeSig);
    if (range) {
        state.range = *range;
        state.hasRange = true;
    }
    const bool ok = RunModalDialogBool(templateId, TimeSigDialogProc, owner, &state, ResourceLibraryHandle);
    if (ok) {
        *timeSig = state.timeSig;
        if (displayed) {
            *displayed = state.timeSig;
            // The user's choice of abbreviation belongs to the displayed signature alone; the
            // actual one goes back to the document option. If the option abbreviates four quarters
            // and the user clears the box, the displayed bit stays clear and this flip sets the
            // other.
            const bool cut = IsPlainMeter(*timeSig, 2, HALF), common = IsPlainMeter(*timeSig, 4, QUARTER);
            if ((cut || common) && AbbreviationDiffersFromOption(*timeSig))
                timeSig->flags ^= TimeSig::kAbbreviated;
        }
        if (range)
            *range = state.range;
    } else {
        // After a cancel nothing refers to the duplicated records any more, so they are removed
        // here.
        state.timeSig.DeleteCompositeRecords();
    }
    dialogHasRun = true;
    return ok;
}

bool HasTimeSigDialogRun() {
    return dialogHasRun;
}
