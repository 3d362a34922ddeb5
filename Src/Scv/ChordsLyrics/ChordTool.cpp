/*
 * Answers the chord tool's messages, menu commands, clicks and keys, and keeps the tool's state in
 * one chordToolState. ChordToolMessage is the entry: it normalises the stored options, checks the
 * record that came with the message and passes it to the mouse, key, menu or item code. An open
 * text entry has first claim on keys and edit commands, and scrolling, undo or a click elsewhere
 * commits it before the tool goes on. The handles and the baseline window belong to the current
 * layout, so they are dropped on a scroll and brought back after the redraw.
 */
#include "Scv/ChordsLyrics/ChordTool.h"

#include "Mensor/File/Options/DefaultFretboards.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Notation/Chords/ChordDrawing.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/BeatReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/ChordsLyrics/ChordMidiInput.h"
#include "Scv/ChordsLyrics/FretInstrumentDialog.h"
#include "Scv/ChordsLyrics/FretStyleDialog.h"
#include "Scv/ChordsLyrics/FretboardDialogs.h"
#include "Scv/ChordsLyrics/LearnedChordsDialog.h"
#include "Scv/ChordsLyrics/SuffixFontsDialog.h"
#include "Scv/Tools/AttachedItemProc.h"
#include "Scv/Tools/BaseLineWindow.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/ScoreViewToolAdapter.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

namespace {

ChordToolState chordToolState;
const GlobalReset chordToolStateReset([] { chordToolState = ChordToolState{}; });

// The input mode, MIDI chord input and the shown baseline kind are kept with the program options: typing with MIDI
// input is stored as mode 1.
constexpr int kTypingWithMidiMode = 1;
// Packs two fields into one number: mode 0 with MIDI input gives 1, mode 0 without it gives 0, and
// mode 3 gives 3 whatever midiInput holds. TakeStoredChordState does the reverse.
int32_t StoredChordInputMode() {
    const ChordToolState& s = chordToolState;
    return s.inputMode == 0 && s.midiInput ? kTypingWithMidiMode : s.inputMode;
}
// The getter is bound besides the field because inputMode alone reads 0 both with and without MIDI
// input.
const GlobalReset chordToolStateBound(
    [] {
        BindProgramOption(OptionSlot::ChordInputMode, OptionEncoding::Int32, &chordToolState.inputMode);
        BindProgramOptionGetter(OptionSlot::ChordInputMode, &StoredChordInputMode);
        BindProgramOption(OptionSlot::ChordBaselineKind, OptionEncoding::Int16, &chordToolState.baselineKind);
    },
    ResetRound::StartUp);

// What the options brought: mode 1 is typing with MIDI input; an unknown mode or baseline kind the default.
void TakeStoredChordState() {
    // This runs ahead of every message, menu query and command, so the code after it can compare
    // inputMode with 0 and 2 to 4 alone. Running it again changes nothing: 1 has become 0, and 2
    // to 4 stay. A stored 7 becomes 0.
    ChordToolState& s = chordToolState;
    if (s.inputMode == kTypingWithMidiMode) {
        s.inputMode = 0;
        s.midiInput = true;
    } else if (s.inputMode != 0 && (s.inputMode < 2 || s.inputMode > 4)) {
        s.inputMode = 0;
    }
    if (s.baselineKind != BaselineType::Chord && s.baselineKind != BaselineType::Fretboard)
        s.baselineKind = BaselineType::Chord;
}

// The first and last message the procedure answers.
constexpr int kFirstChordToolMessage = 2, kLastChordToolMessage = 70;

// Gives null when the parameter is null or the record is of another type, so callers test the
// result before use. The parameter must point to a TM_DATA; the messages that carry a HitList_Item
// cannot go through here.
template <typename Record> Record* ChordToolRecord(ToolParam param) {
    return dynamic_cast<Record*>(reinterpret_cast<TM_DATA*>(param));
}

// The chord styles the three style commands choose.
constexpr uint8_t kStyleOfCommand[] = {0, 3, 1};

// Items the selection tool hands over: a drag shows their outline, an arrow key nudges, Delete removes the chord.
// The chord's symbol and its fretboard move by offsets of their own.
template <class ItemReport, int16_t ChordAssign::*XOffset, int16_t ChordAssign::*YOffset> struct ChordPartItemKind {
    using Report = ItemReport;
    static constexpr int32_t kMoveCaption = LibraryString::DragChordCaption;
    static constexpr int32_t kNudgeCaption = LibraryString::NudgeChordCaption;
    static constexpr int kContextMenu = ChordCommand::ContextMenu;
    static bool Exists(const Report& r) { return ChordExists(r.staff, r.measure, r.incidentIndex); }
    // Adds the drag to the two offsets named by the template arguments, so the same code moves the
    // symbol or the diagram and leaves the other where it is. A chord that cannot be loaded
    // returns false before an edit step is begun.
    static bool Move(const Report& r, int32_t dx, int32_t dy, int32_t caption) {
        ChordAssign chord;
        if (!chord.Load(r.staff, r.measure, r.incidentIndex))
            return false;
        return attached_items::ChangeInOneStep(caption, r.staff, r.measure, [&] {
            chord.*XOffset = attached_items::Shifted(chord.*XOffset, dx);
            chord.*YOffset = attached_items::Shifted(chord.*YOffset, dy);
            return chord.Save(r.staff, r.measure, r.incidentIndex);
        });
    }
    // The whole chord goes, also when the item is its fretboard: both kinds delete by the same
    // staff, measure and index.
    static bool Delete(const Report& r) {
        return Exists(r) && attached_items::ChangeInOneStep(LibraryString::DeleteChordCaption, r.staff, r.measure, [&] {
                   return DeleteChordAndUpdateMeasure(r.staff, r.measure, r.incidentIndex);
               });
    }
};
using ChordItemKind = ChordPartItemKind<Chord_Object, &ChordAssign::posadd, &ChordAssign::lineadd>;
using FretboardItemKind = ChordPartItemKind<Fretboard_Object, &ChordAssign::fbPosadd, &ChordAssign::fbLineadd>;

// The fretboard kind is asked only when the symbol kind has not answered, so one message is not
// carried out twice.
bool ChordItemMessage(int message, ToolParam param) {
    return attached_items::ItemProc<ChordItemKind>(message, param) ||
           attached_items::ItemProc<FretboardItemKind>(message, param);
}

// Leaving the measure: the baseline window hidden, the typed text committed, the handles gone.
void LeaveChordMeasure() {
    HideChordBaselineWindow();
    EndChordTextEntry(true, false);
    ClearChordHandles();
}

void ActivateChordTool(int mode) {
    ChordToolState& s = chordToolState;
    // The flag stays set until the matching Deactivate, and ShowChordBaselineWindow also reads it,
    // so a redraw during the delegation opens no window.
    s.temporary = mode == ToolMode::Delegation;
    // Acting on an item for the selection tool leaves that tool's handles and windows alone.
    if (s.temporary)
        return;
    ClearCurrentHandles(true);
    ShowChordBaselineWindow();
    RebuildChordHandles();
    RepaintActiveScoreView();
    s.listening = false;
}

void DeactivateChordTool(int mode) {
    // A delegated stay opened nothing, so only its flag is cleared; committing text or dropping
    // handles here would disturb the tool that is really in use.
    if (mode == ToolMode::Delegation) {
        chordToolState.temporary = false;
        return;
    }
    LeaveChordMeasure();
    chordToolState.listening = false;
    if (ToolHost* host = GetToolHost())
        host->SetViewCursor(host->ActiveScoreView(), nullptr);
    RepaintActiveScoreView();
}

} // namespace

void ToggleChordFretboards() {
    ShowChordFretboards(!GetShowFretboards());
}

namespace {

// The handles are rebuilt after the views' update, so they are placed by the new layout, and
// before the repaint that shows them.
void AfterChordOptionChange(uint32_t hint) {
    UpdateScoreViews(hint);
    Notify<PlaybackServices>().MarkMusicChanged(true);
    RebuildChordHandles();
    RepaintActiveScoreView();
}

// Ties the tool procedure, the menu state and the edit command test to the tool's command number
// during static initialisation.
struct ChordToolRegistration {
    ChordToolRegistration() {
        RegisterToolProcedure(kCmdChordTool, kCmdChordTool, &ChordToolMessage);
        RegisterToolMenuState(kCmdChordTool, &ChordMenuState);
        RegisterChordEditCommands(&ChordToolEditCommandEnabled);
    }
};
const ChordToolRegistration chordToolRegistration;

} // namespace

ChordToolState& GetChordToolState() {
    return chordToolState;
}

// The offset counts only while the window is open; otherwise the adjustment is 0.
int32_t ChordBaselineAdjustment() {
    return ChordBaseLineWindow.IsOpen() ? ChordBaseLineWindow.GetLevelOffset(BaselineLevel::System) : 0;
}

// Opens the window, or moves the open one, to the staff the tool last stood on. It does nothing
// during a delegation, without a score view or when no staff is found.
void ShowChordBaselineWindow() {
    ChordToolState& s = chordToolState;
    if (s.temporary)
        return;
    ToolHost* host = GetToolHost();
    HWND view = host ? host->ActiveScoreView() : nullptr;
    if (!view)
        return;
    // Staff 0 means no measure has been clicked yet. The search goes from the tool's own measure
    // to the current report and then to the first one, and a result still below 0 ends the
    // attempt.
    int32_t index = s.staff != 0 ? FindIMTReport(s.staff, s.measure, nullptr) : -1;
    if (index < 0)
        index = GetCurrentIMTReport(nullptr);
    if (index < 0 && CountIMTReports() > 0)
        index = 0;
    index = ResolveStaffReport(index);
    if (index < 0)
        return;
    // The fretboard baseline cannot be shown while fretboards are hidden, so the choice itself
    // falls back to the chord baseline and stays there when they come back.
    if (s.baselineKind == BaselineType::Fretboard && !GetShowFretboards())
        s.baselineKind = BaselineType::Chord;
    // An open window of the same kind is only moved. One of the other kind has to be closed and
    // opened anew, since the kind and its default baseline are given on opening.
    if (ChordBaseLineWindow.IsOpen() && ChordBaseLineWindow.GetType() == s.baselineKind) {
        ChordBaseLineWindow.MoveToReport(index, false);
        return;
    }
    ChordBaseLineWindow.Close();
    ChordBaseLineWindow.Open(view, index, s.baselineKind, 0, DefaultChordBaseline(s.baselineKind), 0);
}

void HideChordBaselineWindow() {
    ChordBaseLineWindow.Close();
}

bool ChordToolEditCommandEnabled(int commandId) {
    switch (commandId) {
    case kCmdEditCut:
    case kCmdEditCopy:
        return IsTypingChord() && ChordEntryHasSelection();
    case kCmdEditPaste:
        return IsTypingChord() && InScoreTextBox::CanPaste();
    case kCmdEditSelectAll:
        // Select All needs no open entry: outside typing, DoChordMenuCommand selects the handles
        // instead.
        return true;
    default:
        return false;
    }
}

bool ChordMenuState(int commandId, bool& enabled, int& checked) {
    TakeStoredChordState();
    const ChordToolState& s = chordToolState;
    enabled = true;
    // A value of -1 stays for items that have no check mark; check() turns it into 0 or 1 for the
    // others.
    checked = -1;
    auto check = [&checked](bool on) { checked = on ? 1 : 0; };
    switch (commandId) {
    case kCmdChordTypeIntoScore:
        check(s.inputMode == 0);
        return true;
    case kCmdChordAllowMIDIInput:
        enabled = s.inputMode == 0;
        check(s.midiInput);
        return true;
    case kCmdChordMoveChordsOnly:
    case kCmdChordModeThree:
    case kCmdChordModeFour:
        // The three commands must have consecutive numbers: the first stands for mode 2, the next
        // for 3 and the last for 4. DoChordMenuCommand uses the same sum the other way round.
        check(s.inputMode == commandId - kCmdChordMoveChordsOnly + 2);
        return true;
    case kCmdChordLetterNames:
    case kCmdChordRomanNumerals:
    case kCmdChordNashvilleNumbers:
        // The command's distance from the first style command picks the entry, so the order of
        // kStyleOfCommand must match the order of the commands: the second one stands for style 3.
        check(GetDocOptions().chordStyle == kStyleOfCommand[commandId - kCmdChordLetterNames]);
        return true;
    case kCmdChordShowFretboards:
        check(GetShowFretboards());
        return true;
    case kCmdChordPositionChordBaseline:
        check(s.baselineKind == BaselineType::Chord);
        return true;
    case kCmdChordPositionFretboardBaseline:
        enabled = GetShowFretboards();
        check(s.baselineKind == BaselineType::Fretboard);
        return true;
    case kCmdChordUseCapo:
        check(GetCapoOption());
        return true;
    case kCmdChordPlayChords:
        check(GetChordPlaybackOption());
        return true;
    default:
        // The menu's caption and its other items.
        return commandId >= 23000 && commandId <= 23999;
    }
}

bool DoChordMenuCommand(int command) {
    TakeStoredChordState();
    ChordToolState& s = chordToolState;
    // Cut, copy, paste and the like belong to the text while an entry is open. Only what the entry
    // does not take reaches the tool.
    if (IsTypingChord() && DoChordTextEditCommand(command))
        return true;
    // The typed text is committed before the command runs, so a change of mode, style or option
    // does not meet a half-typed chord.
    EndChordTextEntry(true, false);
    switch (command) {
    case kCmdEditSelectAll:
        if (SelectionHandleList* list = GetHandleList())
            list->SelectAllHandles(false);
        RepaintActiveScoreView();
        return true;
    case kCmdChordTypeIntoScore:
    case kCmdChordMoveChordsOnly:
    case kCmdChordModeThree:
    case kCmdChordModeFour:
        s.inputMode = command == kCmdChordTypeIntoScore ? 0 : command - kCmdChordMoveChordsOnly + 2;
        RebuildChordHandles();
        RepaintActiveScoreView();
        return true;
    case kCmdChordAccepted:
    case kCmdToolMakePartSpecific:
    case kCmdToolHideOrShow:
    case kCmdToolMenuOther:
        return true;
    case kCmdChordShowFretboards:
        StartEditTransaction(LibraryString::ShowFretboardsCaption);
        ToggleChordFretboards();
        EndEditTransaction(true, true);
        // Handles and window go before the views are updated, because both may belong to diagrams
        // that have just been hidden. The window is opened last and picks its baseline kind by the
        // new setting.
        ClearChordHandles();
        HideChordBaselineWindow();
        AfterChordOptionChange(ViewUpdateHint::Full);
        ShowChordBaselineWindow();
        return true;
    case kCmdChordPositionChordBaseline:
    case kCmdChordPositionFretboardBaseline:
        if (s.baselineKind == BaselineType::Chord || s.baselineKind == BaselineType::Fretboard) {
            s.baselineKind = command == kCmdChordPositionChordBaseline ? BaselineType::Chord : BaselineType::Fretboard;
            // Closing first is harmless to the choice: the kind is kept in the state, and the
            // window opens again with it.
            HideChordBaselineWindow();
            ShowChordBaselineWindow();
        }
        return true;
    case kCmdChordLetterNames:
    case kCmdChordRomanNumerals:
    case kCmdChordNashvilleNumbers: {
        const uint8_t style = kStyleOfCommand[command - kCmdChordLetterNames];
        // Choosing the current style again ends here, so it leaves no edit step and causes no new
        // layout.
        if (GetDocOptions().chordStyle == style)
            return true;
        {
            // The inner block ends the edit object's life before the views are updated, so the
            // update runs after the edit is finished.
            KeptEdit edit(LibraryString::ChordStyleCaption);
            GetDocOptions().chordStyle = style;
            SaveDocumentOptions();
        }
        AfterChordOptionChange(ViewUpdateHint::Full);
        return true;
    }
    case kCmdChordPlayChords:
        StartEditTransaction(LibraryString::ChordPlaybackCaption);
        GetDocOptions().chordT55I2W0 = !GetDocOptions().chordT55I2W0;
        SaveDocumentOptions();
        EndEditTransaction(true, true);
        Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
        return true;
    case kCmdChordAllowMIDIInput:
        // Only the switch changes here. StartMidiChordListening reads it, so it counts from the
        // next start of listening.
        s.midiInput = !s.midiInput;
        return true;
    case kCmdChordFretboardSize: {
        ToolHost* host = GetToolHost();
        // The score is laid out again only when the dialog reports a change, unlike after the
        // instrument and style dialogs below, whose result is not asked.
        if (RunFretboardScaleDialog(host ? host->MainWindow() : nullptr))
            AfterChordOptionChange(ViewUpdateHint::Full);
        return true;
    }
    case kCmdChordFretboardInstruments: {
        ToolHost* host = GetToolHost();
        int16_t instrument = GetDefaultFretInst();
        RunFretInstDialog(host ? host->MainWindow() : nullptr, instrument);
        // Deletions and trims change diagrams already drawn, also after Cancel.
        AfterChordOptionChange(ViewUpdateHint::Full);
        return true;
    }
    case kCmdChordFretboardStyles: {
        ToolHost* host = GetToolHost();
        int16_t style = GetDefaultFretStyle();
        RunFretStyleDialog(host ? host->MainWindow() : nullptr, style);
        AfterChordOptionChange(ViewUpdateHint::Full);
        return true;
    }
    case kCmdChordChangeSuffixFonts: {
        ToolHost* host = GetToolHost();
        if (RunChangeSuffixFontsDialog(host ? host->MainWindow() : nullptr))
            AfterChordOptionChange(ViewUpdateHint::Full);
        return true;
    }
    case kCmdChordLearnedChords: {
        // The window's listening takes the MIDI input over; chords are learned in the key where the tool last stood.
        StopMidiChordListening();
        KeySigInfo key;
        GetKeySigForChord(key, s.staff, s.measure, 0);
        ToolHost* host = GetToolHost();
        RunLearnedChordsDialog(host ? host->MainWindow() : nullptr, key);
        return true;
    }
    case kCmdChordUseCapo:
        SetCapoOption(!GetCapoOption(), true);
        AfterChordOptionChange(ViewUpdateHint::Full);
        return true;
    default:
        return false;
    }
}

namespace {

// Tries the targets in a fixed order: a chord handle, the open text entry, then the measure under
// the pointer. It answers true in every case, also when the click hits nothing.
bool ChordToolMouseDown(const TM_MOUSECLICK_DATA& click) {
    ChordToolState& s = chordToolState;
    s.listening = false;
    SelectionHandleList* list = GetHandleList();
    const POINT point{click.x, click.y};
    SELECTIONS* handle = list ? list->FindHandleAtPoint(point, GetCurrentReportTable().DrawOrigin(), true) : nullptr;
    if (handle && IsChordHandle(*handle)) {
        const int16_t sub = ChordHandleSubKind(*handle);
        // A double click on a symbol in typing mode opens its text for editing. On a diagram it is
        // swallowed below, and in the other modes it acts as a plain click on the handle.
        if (click.doubleClick && s.inputMode == 0 && sub != kChordDiagram) {
            list->DeselectAllHandles();
            handle->selected = true;
            RepaintActiveScoreView();
            // The handle carries the chord's place: keyLow is the staff, keyHigh the measure and
            // subKey the index in the measure.
            const int16_t staff = handle->keyLow, measure = handle->keyHigh, index = handle->subKey;
            ChordAssign chord;
            if (chord.Load(staff, measure, index)) {
                // The place is remembered so that the baseline window and the learned chords' key
                // follow the chord being edited.
                s.staff = staff, s.measure = measure;
                OpenChordTextEntry(staff, measure, chord.horzEdu, index);
            }
            return true;
        }
        if (click.doubleClick && sub == kChordDiagram)
            return true;
        EndChordTextEntry(true, false);
        ClickOnChordHandle(click, *handle);
        return true;
    }
    // This is asked before the entry is ended, so that a click inside the text goes to the text
    // and does not commit it.
    if (ClickInChordEntry(click))
        return true;
    EndChordTextEntry(true, false);
    // A click in a measure adds or edits a chord at the beat under it.
    IMTRACKER frame;
    int direction = 0;
    const int32_t report = FindIMTReportAtPoint(point, &direction, &frame);
    // A click within a frame or above it counts, since chords stand over the staff. Anything else
    // ends here with the entry already committed.
    if (report < 0 || (direction != FrameSide::Inside && direction != FrameSide::Above))
        return true;
    const auto staff = static_cast<int16_t>(frame.staff);
    // Compared before the new place is written over the old one; staff 0 always counts as another
    // place. The window is moved only when the measure or staff differs.
    const bool otherPlace = s.staff == 0 || s.staff != staff || s.measure != frame.measure;
    s.staff = staff;
    s.measure = frame.measure;
    if (otherPlace)
        ShowChordBaselineWindow();
    const int32_t position = ChordPositionAtX(staff, frame.measure, click.x);
    const bool anySelected = list && list->NextSelectedHandle(nullptr) != nullptr;
    // With something selected, the first click in typing mode just clears the selection. The next
    // click opens an entry.
    if (s.inputMode == 0 && anySelected) {
        list->DeselectAllHandles();
        RepaintActiveScoreView();
        return true;
    }
    ClearChordHandles();
    // The other modes use the click to choose the measure and clear the handles, but do not type.
    if (s.inputMode != 0)
        return true;
    s.position = position;
    // The index of a chord already at this beat goes along, so the click edits it; where the
    // search finds none, the entry starts a new one.
    OpenChordTextEntry(staff, frame.measure, position, FindChordAtPosition(staff, frame.measure, position));
    return true;
}

bool ChordToolKeyDown(const TM_KEYDOWN_DATA& key) {
    // An open entry gets the key first, so Backspace and Delete edit the text there and do not
    // reset or delete selected chords.
    if (IsTypingChord() && ChordEntryKeyDown(key))
        return true;
    // Plain characters mean nothing to the tool without an entry. Only virtual keys, which carry
    // the mark, go on.
    if (!(key.key & kVirtualKeyMark))
        return false;
    switch (key.key) {
    case kVirtualKeyMark | VK_BACK:
        ResetSelectedChordPositions();
        return true;
    case kVirtualKeyMark | VK_DELETE:
        DeleteSelectedChords();
        return true;
    default:
        break;
    }
    int32_t dx = 0, dy = 0;
    // ArrowKeyStep serves as a test for an arrow key here; the step itself is left to
    // NudgeSelectedChords, which gets the key and not dx and dy.
    if (ArrowKeyStep(key.key, dx, dy)) {
        NudgeSelectedChords(key.key);
        return true;
    }
    return false;
}

// Item messages run in typing mode; the mode before comes back after them.
class SavedChordMode {
public:
    // Construct it as a named local at the start of a case: the mode comes back on every way out,
    // early returns included, and after the return value has been worked out.
    SavedChordMode() : saved_(chordToolState.inputMode) { chordToolState.inputMode = 0; }
    ~SavedChordMode() { chordToolState.inputMode = saved_; }
    // A copy would put the mode back a second time, so copying is ruled out.
    SavedChordMode(const SavedChordMode&) = delete;
    SavedChordMode& operator=(const SavedChordMode&) = delete;

private:
    int saved_;
};

} // namespace

bool ChordToolMessage(int message, ToolParam param) {
    // Messages outside 2 to 70 are refused before any state is touched.
    if (message < kFirstChordToolMessage || message > kLastChordToolMessage)
        return false;
    TakeStoredChordState();
    ChordToolState& s = chordToolState;
    switch (message) {
    case ToolMessage::UpdateMenus:
        return true;
    case ToolMessage::OnBaselineDragStart:
        // While this is set, OnEndViewUpdate leaves handles and painting alone, so the drag is not
        // disturbed by the updates it causes.
        s.baselineDrag = true;
        return true;
    case ToolMessage::OnBaselineDragEnd:
        s.baselineDrag = false;
        return true;
    case ToolMessage::Deactivate:
        DeactivateChordTool(static_cast<int>(param));
        return true;
    case ToolMessage::Activate:
        ActivateChordTool(static_cast<int>(param));
        return true;
    case ToolMessage::OnKeyDown: {
        const auto* key = ChordToolRecord<TM_KEYDOWN_DATA>(param);
        return key && ChordToolKeyDown(*key);
    }
    case ToolMessage::OnKeyUp: {
        const auto* key = ChordToolRecord<TM_KEYDOWN_DATA>(param);
        // A key release is claimed only while typing, when the key press may have gone to the
        // entry too.
        return key && IsTypingChord();
    }
    case ToolMessage::OnAppKeyDown: {
        const auto* key = ChordToolRecord<TM_KEYDOWN_DATA>(param);
        // Escape alone is claimed ahead of the application, and only with an open entry; other
        // keys take their normal way.
        return key && key->key == kEscapeKeyCode && IsTypingChord();
    }
    case ToolMessage::OnLayerChanged:
        // The old layer's text is committed and its handles dropped before new handles are built
        // for the layer now shown.
        LeaveChordMeasure();
        s.listening = false;
        RebuildChordHandles();
        RepaintActiveScoreView();
        return true;
    case ToolMessage::OnMenuCommand: {
        const auto* menu = ChordToolRecord<TM_MENU_DATA>(param);
        return menu && DoChordMenuCommand(menu->commandId);
    }
    case ToolMessage::OnMouseDown: {
        const auto* click = ChordToolRecord<TM_MOUSECLICK_DATA>(param);
        return click && ChordToolMouseDown(*click);
    }
    case ToolMessage::OnContextMenu: {
        const auto* click = ChordToolRecord<TM_MOUSECLICK_DATA>(param);
        if (!click)
            return false;
        s.listening = false;
        EndChordTextEntry(true, false);
        return ShowChordContextMenu(click->window, POINT{click->x, click->y});
    }
    case ToolMessage::OnViewScrolled:
        // Remembered for OnEndRedraw: the baseline window is hidden now and can be placed again
        // only when the scrolled page has been drawn.
        s.scrolled = true;
        LeaveChordMeasure();
        return true;
    case ToolMessage::OnUndoCommand:
    case ToolMessage::OnRedoCommand:
        // The typed text is committed first, so it is part of the history that undo or redo then
        // works on. The answer is false because the command itself is not carried out here.
        EndChordTextEntry(true, false);
        return false;
    case ToolMessage::SelectReportedItem:
        // This change of mode is lasting, unlike SavedChordMode below: an item selected from
        // outside brings the tool into typing mode.
        if (s.inputMode >= 2)
            s.inputMode = 0;
        // The parameter is a plain hit list item and no TM_DATA record, so it is cast directly and
        // tested for null.
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param))
            SelectReportedChord(*item);
        return true;
    case ToolMessage::OnItemDragBegin:
    case ToolMessage::OnItemDrag:
    case ToolMessage::OnItemDragEnd:
    case ToolMessage::OnItemNudge:
    case ToolMessage::OnItemDelete: {
        const SavedChordMode mode;
        return ChordItemMessage(message, param);
    }
    case ToolMessage::OnItemContextMenu: {
        const SavedChordMode mode;
        auto* record = ChordToolRecord<TM_ITEM_CONTEXTMENU_DISPLAY_DATA>(param);
        // The chord must be selected before the menu is shown, since the chosen command acts on
        // the selection. The choice goes back in the record and is carried out by
        // OnItemContextCommand.
        if (!record || !SelectReportedChord(record->item))
            return false;
        record->command = ChooseChordContextCommand(record->window, POINT{record->x, record->y});
        return true;
    }
    case ToolMessage::OnItemContextCommand: {
        const SavedChordMode mode;
        const auto* record = ChordToolRecord<TM_ITEM_CONTEXTMENU_COMMAND_DATA>(param);
        // The item is selected again, because the command arrives in a message of its own and the
        // selection may have changed since the menu was shown.
        if (!record || !SelectReportedChord(record->item))
            return false;
        DoChordContextCommand(record->command);
        return true;
    }
    case ToolMessage::OnItemBackspace: {
        const SavedChordMode mode;
        if (const auto* item = reinterpret_cast<const HitList_Item*>(param))
            if (SelectReportedChord(*item))
                ResetSelectedChordPositions();
        return true;
    }
    case ToolMessage::OnTimer:
        // The parameter is the timer's number. A timer other than the listening one gets false.
        return PollMidiChord(static_cast<uintptr_t>(param));
    case ToolMessage::OnBeginRedraw:
        if (SelectionHandleList* list = GetHandleList())
            list->DropHandleBackgrounds();
        return true;
    case ToolMessage::OnEndViewUpdate:
        // The views are updated during a baseline drag too; rebuilding handles at that point is
        // put off until a later update or redraw.
        if (s.baselineDrag)
            return true;
        // During typing the selection handles stay away, so they do not lie over the open entry;
        // the repaint is still done.
        if (!IsTypingChord())
            RebuildChordHandles();
        RepaintActiveScoreView();
        return true;
    case ToolMessage::OnEndRedraw:
        // After a scroll the hidden window is opened afresh. Otherwise it follows the redraw by
        // itself, and is opened only if it could not and the chord tool is the current one.
        if (s.scrolled) {
            s.scrolled = false;
            ShowChordBaselineWindow();
        } else if (!ChordBaseLineWindow.FollowRedraw() && GetCurrentToolID() == kCmdChordTool) {
            ShowChordBaselineWindow();
        }
        RebuildChordHandles();
        return true;
    case ToolMessage::OnRightMouseDown: {
        // While typing, a right press just commits the text. Otherwise it is claimed only over a
        // handle, and without a record or a handle list it is refused.
        if (IsTypingChord()) {
            EndChordTextEntry(true, false);
            return true;
        }
        const auto* click = ChordToolRecord<TM_MOUSECLICK_DATA>(param);
        SelectionHandleList* list = GetHandleList();
        return click && list &&
               list->FindHandleAtPoint(POINT{click->x, click->y}, GetCurrentReportTable().DrawOrigin(), true);
    }
    default:
        return false;
    }
}
