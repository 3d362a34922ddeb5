/*
 * Runs the lyric tool as a state machine over six modes, numbered 0 to 5, held in one shared state
 * record. Tool messages arrive at LyricToolMessage, which routes keys and clicks by mode and hands
 * menu commands to DoLyricMenuCommand. A mode change leaves the old mode, stores the new number
 * and enters it, in that order, because both halves read the stored mode. Entering shows either
 * the baseline window or the syllable handles, and redraw messages bring them up to date
 * afterwards. Typed text is ended or committed before steps that depend on the document being
 * current.
 */
#include "Scv/ChordsLyrics/LyricTool.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricsModel.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/ChordsLyrics/InScoreTextBox.h"
#include "Scv/ChordsLyrics/LyricSwitches.h"
#include "Scv/ChordsLyrics/LyricsExport.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Text/TextMenus.h"
#include "Scv/Tools/AttachedItems.h"
#include "Scv/Tools/BaseLineWindow.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>

namespace {

LyricToolState lyricToolState;
// The reset assigns a fresh value in place, so references handed out by GetLyricToolState stay
// valid and a new field is reset through its own initializer.
const GlobalReset lyricToolStateReset([] { lyricToolState = LyricToolState{}; });

// The parameter must be zero or the address of a TM_DATA, since the first cast is unchecked. The
// dynamic cast then gives null for zero or for a record of another type, which is why callers test
// the result before using it.
template <typename Record> Record* LyricToolRecord(ToolParam param) {
    return dynamic_cast<Record*>(reinterpret_cast<TM_DATA*>(param));
}

// Each row pairs a mode number with its menu command. It is searched in both directions:
// ModeOfCommand goes from command to mode, and SwitchToShiftLyrics from mode back to command.
constexpr int kLyricModeCommands[][2] = {{0, kCmdLyricsClickAssignment},    {1, kCmdLyricsTypeIntoScore},
                                         {2, kCmdLyricsCloneLyrics},        {3, kCmdLyricsAdjustSyllables},
                                         {4, kCmdLyricsEditWordExtensions}, {5, kCmdLyricsShiftLyrics}};
constexpr int kHighestLyricNumber = 4095;

// Modes 3 and 4 show handles on the syllables; modes 0 and 1 the lyric's baseline window.
bool HasLyricHandles(int mode) {
    return mode == 3 || mode == 4;
}
bool ShowsLyricBaseline(int mode) {
    return mode == 0 || mode == 1;
}
// Together with mode 1 for typing and modes 3 and 4 for handles, this covers all six modes. The
// key and mouse dispatch relies on that split: whatever is neither typing nor placing is treated
// as a handle mode.
bool PlacesWithMouse(int mode) {
    return mode == 0 || mode == 2 || mode == 5;
}

int ModeOfCommand(int command) {
    for (const auto& row : kLyricModeCommands)
        if (row[1] == command)
            return row[0];
    // A command without a row counts as typing into the score, so callers should pass only
    // commands from the table.
    return 1;
}

// The lyric choice dialog: verse, chorus or section (shown, the current lyric's) and the number.
namespace LyricChoiceDialog {
inline constexpr WORD kTemplate = 192;
inline constexpr int kVerse = 5, kChorus = 6, kSection = 7, kNumber = 9;
} // namespace LyricChoiceDialog
// The lyric preferences: the two settings of shifting lyrics.
namespace LyricPreferencesDialog {
inline constexpr WORD kTemplate = 50186;
inline constexpr int kShiftOnDelete = 3, kShiftOnInsert = 4;
} // namespace LyricPreferencesDialog

int LyricChoiceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    using namespace LyricChoiceDialog;
    // The caller's number serves as both input and output: it fills the edit field at the start
    // and receives the clamped entry at the end, so it must outlive the dialog. Without it every
    // message is left unhandled.
    auto* number = static_cast<int16_t*>(data);
    if (!number)
        return 0;
    if (message == WM_INITDIALOG) {
        const int16_t tag = CurrentLyricTag();
        // A tag that is neither chorus nor section selects the verse button.
        const int radio = tag == DetailTag::ChorusLyricAssign    ? kChorus
                          : tag == DetailTag::SectionLyricAssign ? kSection
                                                                 : kVerse;
        CheckRadioButton(dialog, kVerse, kSection, radio);
        SetDlgItemShort(dialog, kNumber, *number);
        SetFocus(GetDlgItem(dialog, kNumber));
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    // The entry is forced into 1 to 4095 before it reaches the caller: 0 becomes 1 and 5000
    // becomes 4095.
    return EndDialogOnOkOrCancel(dialog, wParam, [&] {
        *number = std::clamp<int16_t>(GetDlgItemShort(dialog, kNumber), 1, kHighestLyricNumber);
    });
}

int LyricPreferencesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*) {
    using namespace LyricPreferencesDialog;
    if (message == WM_INITDIALOG) {
        SetDlgItemCheckState(dialog, kShiftOnDelete, GetShiftLyricsOnDelete() ? 1 : 0);
        SetDlgItemCheckState(dialog, kShiftOnInsert, GetShiftLyricsOnInsert() ? 1 : 0);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    // The settings are written only inside this callback, so ticking a box changes nothing until
    // the callback runs.
    return EndDialogOnOkOrCancel(dialog, wParam, [&] {
        SetShiftLyricsOnDelete(IsDlgItemChecked(dialog, kShiftOnDelete) != 0);
        SetShiftLyricsOnInsert(IsDlgItemChecked(dialog, kShiftOnInsert) != 0);
    });
}

HWND LyricDialogParent() {
    ToolHost* host = GetToolHost();
    return host ? host->MainWindow() : nullptr;
}

// Picks a frame in three steps: the one showing the remembered staff and measure, then the current
// frame, then the first in the table. With no frames at all it returns without touching the
// window.
void PlaceLyricBaselineWindow() {
    LyricToolState& s = lyricToolState;
    if (s.quiet)
        return;
    // Staff 0 means that no place is remembered yet, so the search is skipped and -1 sends the
    // choice on to the fallbacks.
    int32_t index = s.staff != 0 ? FindIMTReport(s.staff, s.measure, nullptr) : -1;
    if (index < 0)
        index = GetCurrentIMTReport(nullptr);
    if (index < 0 && CountIMTReports() > 0)
        index = 0;
    if (index < 0)
        return;
    IMTRACKER frame;
    // Only an unset place is filled in. With staff 0, no current frame and three frames in the
    // table, index 0 is used and its staff and measure are remembered. A remembered place that is
    // merely not on view is kept, although another frame is used for now.
    if (s.staff == 0 && GetIMTReport(index, &frame)) {
        s.staff = static_cast<int16_t>(frame.staff);
        s.measure = frame.measure;
    }
    ShowLyricBaselineWindow(index);
}

// Sets up the display for the mode already stored in the state, so the caller must assign the mode
// first. Modes 2 and 5 also take the handle branch, since only modes 0 and 1 use the baseline
// window.
void EnterLyricMode(int kind) {
    LyricToolState& s = lyricToolState;
    // Acting on a syllable for the selection tool leaves that tool's handles and windows alone.
    if (kind == ToolMode::Delegation)
        return;
    // Cloning works on the selected measures; every other mode lets go of them.
    if (s.mode != 2)
        ClearCurrentRegion();
    if (ShowsLyricBaseline(s.mode))
        PlaceLyricBaselineWindow();
    else
        RebuildLyricHandles();
    if (s.mode == 4 && kind != ToolMode::Temporary && !s.quiet)
        RepaintActiveScoreView();
    // Click assignment takes its syllables from the lyric window.
    if (s.mode == 0 && !s.quiet) {
        if (kind == ToolMode::Temporary)
            ShowLyricWindowForTool(true);
        else
            ShowLyricWindow();
    }
    RefreshLyricWindow();
}

// Undoes what the stored mode put on screen. It must run while the old mode is still stored, or
// the highlight test for mode 2 would look at the wrong one.
void LeaveLyricMode(int kind) {
    if (kind == ToolMode::Delegation)
        return;
    if (ToolHost* host = GetToolHost())
        host->SetViewCursor(host->ActiveScoreView(), nullptr);
    // Typing ends before the baseline window is hidden and the lyric window is dealt with, so the
    // later steps don't act during an open typing session.
    EndTyping();
    ClearLyricHandles();
    HideLyricBaselineWindow();
    if (lyricToolState.mode == 2)
        EraseCurrentRegionHighlight();
    // The window belongs to the tool: another tool hides it (its text written back).
    if (kind != ToolMode::Temporary)
        HideLyricWindow();
    else
        CommitLyricWindowText(true);
}

// Choosing the mode already in force does nothing, so typing state and handles aren't torn down
// and rebuilt.
void SwitchLyricMode(int command) {
    LyricToolState& s = lyricToolState;
    const int mode = ModeOfCommand(command);
    if (mode == s.mode)
        return;
    // Passing Temporary marks a change inside the tool: the lyric window is not hidden, only its
    // text is committed. The matching kind on entry still lets the new mode set up its display,
    // which Delegation would skip.
    LeaveLyricMode(ToolMode::Temporary);
    // The stored mode is still the old one here, so the syllable goes back to 1 only on leaving
    // typing mode.
    if (s.mode == 1)
        SetCurrentSyllable(1);
    s.mode = mode;
    EnterLyricMode(ToolMode::Temporary);
}

// Shifting asks for its options; cancelled on the way in, the tool goes back to the mode it came from.
void SwitchToShiftLyrics() {
    // The earlier mode has to be read before the switch overwrites it. If the options are
    // cancelled after coming from mode 3, the table gives the command for adjusting syllables and
    // the tool returns there. Coming from mode 5 there is nothing to go back to, so shifting stays
    // active.
    const int previous = lyricToolState.mode;
    SwitchLyricMode(kCmdLyricsShiftLyrics);
    if (!RunShiftLyricsOptions(LyricDialogParent()) && previous != 5)
        for (const auto& row : kLyricModeCommands)
            if (row[0] == previous)
                SwitchLyricMode(row[1]);
}

// A document option toggled as one undoable step: the options saved before and after the change.
void ToggleLyricOption(bool& option, int32_t caption) {
    {
        // The option must be a reference into the document options, or the two saves around the
        // change would not record it. The inner block closes the edit before the views are
        // updated.
        KeptEdit edit(caption);
        SaveDocumentOptions();
        option = !option;
        SaveDocumentOptions();
    }
    UpdateScoreViews(ViewUpdateHint::Full);
}

void ToggleSmartLyricShapes() {
    DOCOPTIONBLOCK& o = GetDocOptions();
    KeptEdit edit(LibraryString::LyricShapesCaption);
    o.smartWordExtensions = !o.smartWordExtensions;
    o.smartHyphens = !o.smartHyphens;
    // The edit is still open here, so lyric changes made by this update belong to the same step as
    // the two toggled options.
    UpdateLyricsAfterEdit();
    UpdateScoreViews(ViewUpdateHint::Full);
}

// Replaces the number of the current lyric and moves the baseline window to match. If cancelled,
// it leaves lyric, window and typing as they were.
void ChooseCurrentLyric() {
    int16_t number = CurrentLyricNumber();
    const int16_t tag = CurrentLyricTag();
    // Noted before the dialog opens, so typing can resume on the same entry under the chosen
    // number. This works because DoLyricMenuCommand doesn't end typing for this one command.
    const bool typing = IsTypingLyrics();
    if (!RunModalDialogBool(LyricChoiceDialog::kTemplate, LyricChoiceProc, LyricDialogParent(), &number,
                            ResourceLibraryHandle))
        return;
    LyricToolState& s = lyricToolState;
    SetCurrentLyric(number, tag);
    PlaceLyricBaselineWindow();
    if (typing && s.entry != 0)
        BeginTypingAt(s.staff, s.measure, s.entry);
}

// Offers the command to the text being typed first, then to the lyric window, then to the text
// styles, and only after that treats it as a tool command. The order matters for shared commands
// such as Select All, which must reach the text in use before the handles. The result tells
// whether the command was taken.
bool DoLyricMenuCommand(int command) {
    LyricToolState& s = lyricToolState;
    if (IsTypingLyrics() && DoLyricTextEditCommand(command))
        return true;
    if (LyricWindowTextCommand(command))
        return true;
    if (IsTextStyleCommand(static_cast<UINT>(command)))
        return LyricTextStyleCommand(command);
    // The remaining commands change the mode, options or syllables, so open typing is closed
    // first. Choosing the lyric is exempt because it picks typing up again itself.
    if (command != kCmdLyricsSpecifyCurrentLyric)
        EndTyping();
    DOCOPTIONBLOCK& o = GetDocOptions();
    switch (command) {
    case kCmdLyricsTypeIntoScore:
    case kCmdLyricsAdjustSyllables:
    case kCmdLyricsEditWordExtensions:
    case kCmdLyricsClickAssignment:
    case kCmdLyricsCloneLyrics:
        SwitchLyricMode(command);
        return true;
    case kCmdLyricsShiftLyrics:
        SwitchToShiftLyrics();
        return true;
    case kCmdLyricsSpecifyCurrentLyric:
        ChooseCurrentLyric();
        RefreshLyricWindow();
        return true;
    case kCmdLyricsEditLyrics:
        ShowLyricWindow();
        return true;
    case kCmdLyricsSmartHyphensAndWordExtensions:
        ToggleSmartLyricShapes();
        return true;
    case kCmdLyricsAlignIgnoringPunctuation:
        ToggleLyricOption(o.alignIgnoresPunctuation, LibraryString::LyricPunctuationCaption);
        return true;
    case kCmdLyricsVerseOption:
        ToggleLyricOption(o.verseOption, LibraryString::LyricKindOptionCaption);
        return true;
    case kCmdLyricsChorusOption:
        ToggleLyricOption(o.chorusOption, LibraryString::LyricKindOptionCaption);
        return true;
    case kCmdLyricsSectionOption:
        ToggleLyricOption(o.sectionOption, LibraryString::LyricKindOptionCaption);
        return true;
    case kCmdLyricsExportLyrics:
        RunLyricsExportDialog();
        return true;
    case kCmdLyricsLyricPreferences:
        RunModalDialogBool(LyricPreferencesDialog::kTemplate, LyricPreferencesProc, LyricDialogParent(), nullptr,
                           ResourceLibraryHandle);
        return true;
    // Reached only when neither typed text nor the lyric window took the command. It counts as
    // handled even in modes without handles.
    case kCmdEditSelectAll:
        if (s.mode == 3 || s.mode == 4)
            SelectAllLyricHandles();
        return true;
    case kCmdLyricsAlignmentDefault:
    case kCmdLyricsAlignmentLeft:
    case kCmdLyricsAlignmentCenter:
    case kCmdLyricsAlignmentRight:
        // The value is the distance from the Default id, so the four ids must stay consecutive and
        // in order: Default gives 0 and the id two above it gives 2.
        SetSelectedLyricAlignment(command - kCmdLyricsAlignmentDefault);
        return true;
    case kCmdLyricsJustificationDefault:
        SetSelectedLyricJustification(0);
        return true;
    case kCmdLyricsJustificationLeft:
    case kCmdLyricsJustificationCenter:
    case kCmdLyricsJustificationRight:
        // Default has an id outside this run and is passed as 0 above, so the run is shifted by
        // one and Left gives 1.
        SetSelectedLyricJustification(command - kCmdLyricsJustificationLeft + 1);
        return true;
    case kCmdLyricsNoEffect53113:
    case kCmdLyricsNoEffect53122:
    case kCmdToolMakePartSpecific:
    case kCmdToolMenuOther:
    case kCmdLyricsNoEffect58548:
        return true;
    default:
        return DoLyricContextCommand(command);
    }
}

// The constructor does the registering, and the constant below runs it during static
// initialization, so nothing has to call it explicitly.
struct LyricToolRegistration {
    LyricToolRegistration() {
        RegisterToolProcedure(kCmdLyricTool, kCmdLyricTool, &LyricToolMessage);
        RegisterToolMenuState(kCmdLyricTool, &LyricMenuState);
        RegisterLyricEditCommands(&LyricToolEditCommandEnabled);
    }
};
const LyricToolRegistration lyricToolRegistration;

} // namespace

// Does nothing in modes 2 to 5, which don't use the baseline window.
void FollowCurrentLyricBaseline() {
    if (ShowsLyricBaseline(lyricToolState.mode))
        PlaceLyricBaselineWindow();
}

// Hands out the live state rather than a copy, so a change made through the reference affects the
// next message at once.
LyricToolState& GetLyricToolState() {
    return lyricToolState;
}

int16_t CurrentLyricAssignTag() {
    return CurrentLyricTag();
}

int16_t CurrentLyricTextNumber() {
    return CurrentLyricNumber();
}

// Returns a copy that doesn't depend on the loaded string. An absent text, a failed load and a
// null buffer all give an empty string.
std::u16string LoadLyricCaretText(int16_t textTag, int16_t number, bool* exists) {
    ScvUString text;
    const bool found = TextExists(static_cast<uint16_t>(textTag), static_cast<uint16_t>(number)) &&
                       LoadTextUString(static_cast<uint16_t>(textTag), static_cast<uint16_t>(number), text);
    // Reports only whether the record is there, so a caller can tell a missing text from one that
    // is present but empty or failed to load. Callers that don't care may pass null.
    if (exists)
        *exists = TextExists(static_cast<uint16_t>(textTag), static_cast<uint16_t>(number));
    return found && text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

bool LyricToolEditCommandEnabled(int commandId) {
    const int mode = lyricToolState.mode;
    // The lyric window's answer is final when it claims the command, even if that answer is
    // disabled. The mode rules below apply only when it doesn't.
    if (bool enabled = false; LyricWindowTextCommandEnabled(commandId, enabled))
        return enabled;
    switch (commandId) {
    case kCmdEditCut:
    case kCmdEditCopy:
        return mode == 1 && LyricTypingHasSelection();
    case kCmdEditPaste:
        return mode == 1 && IsTypingLyrics() && InScoreTextBox::CanPaste();
    case kCmdEditSelectAll:
        return (mode == 1 && IsTypingLyrics()) || mode == 3 || mode == 4;
    default:
        return false;
    }
}

// The result tells whether the command is known here, while the two references carry its state. It
// starts as enabled with a check value of -1, meaning no check state was set; 0 and 1 stand for
// unchecked and checked.
bool LyricMenuState(int commandId, bool& enabled, int& checked) {
    const LyricToolState& s = lyricToolState;
    const DOCOPTIONBLOCK& o = GetDocOptions();
    enabled = true;
    checked = -1;
    auto check = [&checked](bool on) { checked = on ? 1 : 0; };
    // The typed syllable is asked first, and the general style state is consulted only if that
    // declines.
    if (IsTextStyleCommand(static_cast<UINT>(commandId)))
        return TypedSyllableStyleItemState(commandId, enabled, checked) ||
               LyricTextStyleItemState(commandId, enabled, checked);
    int alignment = -1, justification = -1;
    switch (commandId) {
    case kCmdLyricsTypeIntoScore:
    case kCmdLyricsAdjustSyllables:
    case kCmdLyricsEditWordExtensions:
    case kCmdLyricsClickAssignment:
    case kCmdLyricsCloneLyrics:
    case kCmdLyricsShiftLyrics:
        check(ModeOfCommand(commandId) == s.mode);
        return true;
    case kCmdLyricsSmartHyphensAndWordExtensions:
        check(o.smartWordExtensions || o.smartHyphens);
        return true;
    case kCmdLyricsAlignIgnoringPunctuation:
        check(o.alignIgnoresPunctuation);
        return true;
    case kCmdLyricsVerseOption:
        check(o.verseOption);
        return true;
    case kCmdLyricsChorusOption:
        check(o.chorusOption);
        return true;
    case kCmdLyricsSectionOption:
        check(o.sectionOption);
        return true;
    case kCmdLyricsAlignmentDefault:
    case kCmdLyricsAlignmentLeft:
    case kCmdLyricsAlignmentCenter:
    case kCmdLyricsAlignmentRight:
        SelectedLyricPlacement(alignment, justification);
        // These items work only in mode 3, and a value of -2 disables them. The check uses the
        // same offset as the command itself: alignment 2 checks the item two above Default.
        enabled = s.mode == 3 && alignment != -2;
        check(alignment == commandId - kCmdLyricsAlignmentDefault);
        return true;
    case kCmdLyricsJustificationDefault:
    case kCmdLyricsJustificationLeft:
    case kCmdLyricsJustificationCenter:
    case kCmdLyricsJustificationRight:
        SelectedLyricPlacement(alignment, justification);
        enabled = s.mode == 3 && justification != -2;
        // Mirrors the numbering in DoLyricMenuCommand, with Default as 0 and Left as 1. Both
        // places must change together, or the menu would check a different item from the one
        // applied.
        check(justification ==
              (commandId == kCmdLyricsJustificationDefault ? 0 : commandId - kCmdLyricsJustificationLeft + 1));
        return true;
    default:
        return (commandId >= 18000 && commandId <= 18999) ||
               (commandId >= kCmdLyricsChorusOption && commandId <= 53113) || commandId == kCmdLyricsExportLyrics;
    }
}

// The meaning of the parameter depends on the message: an activation kind, a pointer to a TM_DATA
// record, or a pointer to a HitList_Item. Each case must use the matching cast. The result is true
// when the message was handled here.
bool LyricToolMessage(int message, ToolParam param) {
    LyricToolState& s = lyricToolState;
    switch (message) {
    case ToolMessage::UpdateMenus:
        return true;
    case ToolMessage::Activate:
        // The flag outlasts this message: until the next activation it also keeps OnEndRedraw from
        // placing the baseline window on its own.
        s.quiet = static_cast<int>(param) == ToolMode::Delegation;
        EnterLyricMode(static_cast<int>(param));
        return true;
    case ToolMessage::Deactivate:
        LeaveLyricMode(static_cast<int>(param));
        return true;
    case ToolMessage::OnKeyDown: {
        const auto* key = LyricToolRecord<TM_KEYDOWN_DATA>(param);
        if (!key)
            return false;
        if (s.mode == 1)
            return LyricTypingKeyDown(*key);
        if (PlacesWithMouse(s.mode))
            return LyricClickModeKeyDown(*key);
        return LyricHandlesKeyDown(*key);
    }
    case ToolMessage::OnKeyUp: {
        const auto* key = LyricToolRecord<TM_KEYDOWN_DATA>(param);
        int32_t dx = 0, dy = 0;
        // ArrowKeyStep serves only as the test for an arrow key; the step it yields isn't used.
        // Clearing the flag before the full update means one release triggers one update, however
        // many nudges came before it.
        if (key && HasLyricHandles(s.mode) && s.nudgePending && ArrowKeyStep(key->key, dx, dy)) {
            s.nudgePending = false;
            UpdateScoreViews(ViewUpdateHint::Full);
            return true;
        }
        // Other key releases are claimed only during typing.
        return key && IsTypingLyrics();
    }
    case ToolMessage::OnAppKeyDown:
        return false;
    case ToolMessage::OnLayerChanging:
        EndTyping();
        return true;
    case ToolMessage::OnLayerChanged:
        if (HasLyricHandles(s.mode))
            RebuildLyricHandles();
        return true;
    case ToolMessage::OnMenuCommand: {
        const auto* menu = LyricToolRecord<TM_MENU_DATA>(param);
        return menu && DoLyricMenuCommand(menu->commandId);
    }
    case ToolMessage::OnMouseDown: {
        const auto* click = LyricToolRecord<TM_MOUSECLICK_DATA>(param);
        if (!click)
            return false;
        // What was typed in the lyric window is in the document before the click acts on the score.
        CommitLyricWindowText(true);
        if (s.mode == 1)
            return LyricTypingMouseDown(*click);
        if (PlacesWithMouse(s.mode))
            return LyricClickModeMouseDown(s.mode, *click);
        return LyricHandlesMouseDown(*click);
    }
    case ToolMessage::OnContextMenu: {
        const auto* click = LyricToolRecord<TM_MOUSECLICK_DATA>(param);
        if (!click || !HasLyricHandles(s.mode))
            return false;
        const int32_t command = ChooseLyricContextCommand(click->window, POINT{click->x, click->y});
        // Closing the menu without a choice leaves the message unhandled.
        return command != kNoMenuCommand && DoLyricContextCommand(command);
    }
    case ToolMessage::SelectReportedItem:
        // The parameter is a plain item here, not a tool record, so LyricToolRecord can't check it
        // and only null is caught.
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param))
            SelectReportedLyric(*item);
        return true;
    case ToolMessage::OnItemDragBegin:
    case ToolMessage::OnItemDrag:
    case ToolMessage::OnItemDragEnd:
    case ToolMessage::OnItemNudge:
    case ToolMessage::OnItemDelete:
    case ToolMessage::OnItemContextMenu:
    case ToolMessage::OnItemContextCommand:
        return LyricItemProc(message, param);
    case ToolMessage::OnItemBackspace:
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param))
            if (SelectReportedLyric(*item))
                ResetSelectedSyllables();
        return true;
    case ToolMessage::OnZoomChanging:
        EndTyping();
        return true;
    case ToolMessage::OnUndoCommand:
    case ToolMessage::OnRedoCommand:
        // Pending text goes into the document before the undo or redo takes place. Returning false
        // leaves the command itself to the caller.
        EndTyping();
        CommitLyricWindowText(true);
        return false;
    case ToolMessage::OnViewScrolled:
        // Scrolling makes on-screen positions stale. Cleared handles come back through OnEndRedraw
        // in the modes that don't use the baseline.
        if (s.mode == 1) {
            EndTyping();
        } else {
            ClearLyricHandles();
        }
        return true;
    case ToolMessage::OnBeginRedraw:
        if (SelectionHandleList* list = GetHandleList())
            list->DropHandleBackgrounds();
        return true;
    case ToolMessage::OnEndViewUpdate:
        if (HasLyricHandles(s.mode))
            RebuildLyricHandles();
        RepaintActiveScoreView();
        return true;
    case ToolMessage::OnEndRedraw:
        if (ShowsLyricBaseline(s.mode)) {
            // A new window is placed only if the existing one can't follow the redraw, and only
            // while this tool is current and not acting for another.
            if (!LyricBaseLineWindow.FollowRedraw() && GetCurrentToolID() == kCmdLyricTool && !s.quiet)
                PlaceLyricBaselineWindow();
        } else {
            RebuildLyricHandles();
        }
        return true;
    case ToolMessage::OnRightMouseDown: {
        const auto* click = LyricToolRecord<TM_MOUSECLICK_DATA>(param);
        SelectionHandleList* list = GetHandleList();
        // Claims the press only when it hits a handle in mode 3 or 4. Nothing is opened here; the
        // menu comes with OnContextMenu.
        return click && HasLyricHandles(s.mode) && list &&
               list->FindHandleAtPoint(POINT{click->x, click->y}, GetCurrentReportTable().DrawOrigin(), true);
    }
    default:
        return false;
    }
}
