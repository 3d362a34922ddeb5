// The main frame's commands of the MIDI driver, the echo, colour display, music spacing and layout updates, the
// warnings asked again, the palettes' images after a change of look, and the setup wizard.

#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Play/ClickSettings.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "Mensor/Play/RepeatPlayOrder.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/StringResources.h"
#include "Mensor/Util/TextHelpers.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Midi/MidiEcho.h"
#include "Scv/Midi/MidiImportOptionValues.h"
#include "Scv/Midi/MidiStaffSetup.h"
#include "Scv/MidiSetup/ClickDialog.h"
#include "Scv/MidiSetup/MidiFileImportDialog.h"
#include "Scv/MidiSetup/MidiTabChannelsDialog.h"
#include "Scv/MidiSetup/PatchMenus.h"
#include "Scv/MidiSetup/QuantizeOptions.h"
#include "Scv/MidiSetup/TranscriptionOptionDialogs.h"
#include "Scv/Movie/MovieWindow.h"
#include "Scv/Options/ProgramOptionPages.h"
#include "Scv/PlugIns/InternalPlugins.h"
#include "Scv/Printing/ScanImport.h"
#include "Scv/RegionCommands/EditFilterDialog.h"
#include "Scv/ScoreManager/InstrumentListWindow.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Prefs/KeyboardShortcutDialogs.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Prefs/UpdateCheck.h"
#include "Scv/Win/Shell/DocTemplate.h"
#include "Scv/Win/Shell/MainFrm.h"
#include "Scv/Win/Shell/PlaybackMenu/PlaybackSyncDialog.h"
#include "Scv/Win/Shell/PlaybackMenu/SoundmapPriorityDialog.h"
#include "Scv/Win/Shell/ScorvoApp.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Scv/MidiSetup/PercMIDIMapEditorDlg.h"
#include "Scv/VirtualInstrumentHost/SVVSTAUSetupDialog.h"
#include "Scv/Win/Shell/PlaybackMenu/MidiDriverStartup.h"
#include "Scv/Win/Shell/PlaybackMenu/PercussionInputMapsDialog.h"
#include "Scv/Win/Shell/PlaybackMenu/VirtInstPluginListDialog.h"
#include "Scv/Win/Shell/ScoreDocuments.h"
#include "Scv/Win/Shell/ScorvoDoc.h"
#include "Scv/Win/Shell/SetupWizardCommand.h"
#include "Scv/Win/Shell/WindowAccessors.h"
#include "Scv/Wizards/AccompanimentWizardDialog.h"
#include "Scv/Wizards/RangeCheckCommand.h"
#include "Scv/Wizards/WorksheetDialogs.h"

#include <cstddef>
#include <utility>

namespace {

// The driver's code for a driver that could not be started for a reset.
constexpr int16_t kDriverNotStarted = 34;

// The MIDI paste's two choices and the other options of a MIDI file import but its track set-up mode last from run
// to run with the program's options.
const GlobalReset midiImportOptionsBound(
    [] {
        // Held by reference because the bindings take addresses inside the program's one options
        // object; a copy would be gone when this lambda returns.
        MidiImportOptions& options = GetMidiImportOptions();
        BindProgramOption(OptionSlot::MidiPasteTempoChanges, OptionEncoding::Flag, &options.importTempoChanges);
        BindProgramOption(OptionSlot::MidiPasteContinuousData, OptionEncoding::Flag, &options.importContinuousData);
        // In the order of the stored list.
        const std::pair<OptionEncoding, void*> kept[kMidiImportSettings] = {
            {OptionEncoding::Int16, &options.keyMode},
            {OptionEncoding::Int16, &options.fixedKey},
            {OptionEncoding::Int16, &options.timeMode},
            {OptionEncoding::Int16, &options.fixedTimeSignature.beats},
            {OptionEncoding::Int16, &options.fixedTimeSignature.beatDuration},
            {OptionEncoding::Flag, &options.showSetup},
            {OptionEncoding::Flag, &options.setInstruments},
            {OptionEncoding::Flag, &options.namesFromInstruments},
            {OptionEncoding::Flag, &options.importMarkers},
            {OptionEncoding::Flag, &options.percussionDetection},
            {OptionEncoding::UInt8, &options.percussionChannel},
            {OptionEncoding::Int16, &options.percussionClef},
            {OptionEncoding::Int16, &options.percussionMap}};
        // The index is the setting's place in the stored list, so moving a row would give one
        // option the stored value of another. The void pointer drops the field's type, which
        // leaves the encoding beside it as the only record of its width. A missing row would still
        // compile and bind a null pointer.
        for (int i = 0; i < kMidiImportSettings; ++i)
            BindMidiImportSetting(i, kept[static_cast<size_t>(i)].first, kept[static_cast<size_t>(i)].second);
        SetMidiImportSettingsCheck([] { CorrectMidiImportOptions(GetMidiImportOptions()); });
    },
    ResetRound::StartUp);

// The current tool hears before and after the MIDI set-up changes.
template <class Action> void MidiBracket(Action action) {
    // An action that returns early leaves only its own lambda, as OnMidiReset does when the driver
    // fails to start, so the closing notice is still sent.
    SendToCurrentTool(&ScorvoTool::OnBeforeMidiChange);
    action();
    SendToCurrentTool(&ScorvoTool::OnAfterMidiChange);
}

// The current tool steps aside (a temporary switch) while a document window exists.
template <class Action> void ToolBracket(Action action) {
    // Asked once, before the action, because the action may open the first document window or
    // close the last. The tool is then activated again exactly when it was deactivated here.
    const bool window = GetCurrentDocumentWindow() != nullptr;
    if (window)
        GetCurrentTool().DeactivateTool(ToolMode::Temporary);
    action();
    // The current tool is looked up afresh, so if the action changed tools, the new one is
    // activated and not the one put aside.
    if (window)
        GetCurrentTool().ActivateTool(ToolMode::Temporary);
}

void RedrawCurrentDocument() {
    // The null sender leaves no view out of the update.
    if (CScorvoDoc* document = GetCurrentScoreDocument())
        document->UpdateAllViews(nullptr);
}

} // namespace

void CMainFrame::OnFileOpen() {
    SCVLIST<MENSORFILE> chosen;
    // The dialog runs before the bracket, so cancelling it leaves the current tool undisturbed.
    if (!OpenFilesDialog(m_hWnd, MENSORFILE(), chosen, DialogKind::OpenScore))
        return;
    ToolBracket([&chosen] {
        // The result of an open is not looked at: a file that fails does not keep the ones after
        // it from opening.
        for (int i = 0; i < chosen.GetSize(); ++i)
            AfxGetApp()->OpenDocumentFile(chosen[i].path);
    });
}

void CMainFrame::OnNewDefaultDocument() {
    ToolBracket([] { OpenDefaultFileChecked(true); });
}

void CMainFrame::OnSetupWizard() {
    ToolBracket([] { RunNewDocumentWizard(); });
}

void CMainFrame::OnExerciseWizard() {
    ToolBracket([] { NewExerciseWithWizard(); });
}

void CMainFrame::OnTemplateWizard() {
    ToolBracket([] { NewDocumentFromTemplateWithWizard(); });
}

void CMainFrame::OnWorksheetOptions() {
    ToolBracket([] { RunWorksheetOptions(); });
}

void CMainFrame::OnGradeWorksheet() {
    // ToolBracket returns nothing, so the outcome comes back through this captured variable. The
    // colour display is tested as well because OnColorDisplay is a toggle: called with colours
    // already on, it would switch them off.
    bool graded = false;
    ToolBracket([&graded] { graded = RunGradeWorksheet(); });
    // The grade is shown in colours: the display turns to colours for it.
    if (graded && !GetColorDisplay())
        OnColorDisplay();
}

void CMainFrame::OnRecordGivenNotes() {
    ToolBracket([] { RunRecordGivenNotes(); });
}

void CMainFrame::OnClearGradingColours() {
    ToolBracket([] { RunClearGradingColours(); });
}

namespace {

// The switches in the order of their commands.
static_assert(kCmdWorksheetsShowAnswers - kCmdWorksheetsHideAnswerKey == static_cast<int>(WorksheetSwitch::Answers));
// Works by distance from the first command: kCmdWorksheetsHideAnswerKey gives switch 0, the next
// id gives 1. The command ids therefore have to stay consecutive and in the order of the
// enumeration; the assertion above checks only the Answers switch.
WorksheetSwitch SwitchOfCommand(UINT id) {
    return static_cast<WorksheetSwitch>(static_cast<int>(id) - kCmdWorksheetsHideAnswerKey);
}

} // namespace

// One handler serves the whole range of switch commands and tells them apart by the id.
void CMainFrame::OnWorksheetSwitch(UINT id) {
    ToolBracket([id] { ToggleWorksheetSwitch(SwitchOfCommand(id)); });
}

void CMainFrame::OnUpdateWorksheetSwitch(CCmdUI* ui) {
    // The tick below is set whether or not a document is open; only the enabling depends on one.
    ui->Enable(GetCurrentDocumentNumber() > 0);
    ui->SetCheck(IsWorksheetSwitchOn(SwitchOfCommand(ui->m_nID)) ? 1 : 0);
}

void CMainFrame::OnRestartMidiDriver() {
    const WaitCursorScope wait;
    // The running driver is stopped before the new start. The patch menus are invalidated whether
    // or not that start succeeds, since the result is not examined.
    StopMidiDriver();
    StartMIDIDriver(false);
    InvalidatePatchMenus();
}

namespace {

// The shared handler of commands that edit around the current tool's selection: the set-up of the first MIDI
// driver runs with the selection hidden, so that the tool keeps its place.
bool EditSelectionCommand(HWND owner, UINT id) {
    // False tells the caller that the command was not handled here and that it must run its own
    // version.
    if (id != kCmdMIDISetup)
        return false;
    // Remembered across the dialog, so that the selection is shown again exactly when it was
    // hidden.
    const bool window = GetCurrentDocumentWindow() != nullptr;
    if (window)
        SendToCurrentTool(&ScorvoTool::OnHideSelection);
    ShowMIDIDriverSetup(owner, 0);
    if (window)
        SendToCurrentTool(&ScorvoTool::OnShowSelection);
    return true;
}

} // namespace

void CMainFrame::OnMidiSetup(UINT id) {
    // One of two paths runs: kCmdMIDISetup opens the set-up with index 0 between the hide and show
    // notices, and another id opens it with index 1 while the tool is put aside. The menus are
    // invalidated after both, even when the dialog changed nothing.
    if (!EditSelectionCommand(m_hWnd, id))
        ToolBracket([this] { ShowMIDIDriverSetup(m_hWnd, 1); });
    // The devices behind the channels, and so their patch names, may have changed.
    InvalidatePatchMenus();
}

void CMainFrame::OnInstrumentList() {
    ToggleInstrumentListWindow();
}

void CMainFrame::OnUpdateInstrumentList(CCmdUI* ui) {
    ui->Enable(TRUE);
    // The pointer is null while the window has not been made; the item then stays enabled but
    // unticked.
    const UInstrumentListWindow* window = GetInstrumentListWindow();
    ui->SetCheck(window && window->IsVisible() ? 1 : 0);
}

void CMainFrame::OnMovieWindow() {
    ToggleMovieWindow();
}

void CMainFrame::OnUpdateMovieWindow(CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(IsMovieWindowVisible() ? 1 : 0);
}

void CMainFrame::OnVirtInstPlugins() {
    ToolBracket([this] { RunVirtInstPluginListDialog(m_hWnd); });
}

void CMainFrame::OnVirtInstSetup() {
    ToolBracket([this] { ShowVirtualInstrumentSetupDialog(m_hWnd); });
}

void CMainFrame::OnPercussionInputMaps() {
    ToolBracket([] { RunPercussionInputMapsDialog(); });
}

void CMainFrame::OnPercussionMIDIMaps() {
    RunPercMIDIMapEditor(this);
}

void CMainFrame::OnMidiInputFilter() {
    RunInputFilterDialog(m_hWnd);
}

void CMainFrame::OnEditFilter() {
    RunEditFilterDialog(m_hWnd);
}

void CMainFrame::OnMidiTabChannels() {
    RunMidiTabChannelsDialog(this);
}

void CMainFrame::OnSoundmapPriority() {
    ShowSoundmapPriorityDialog();
}

void CMainFrame::OnMidiReset() {
    MidiBracket([] {
        // The calls that follow need a started driver. On failure the alert is shown and they are
        // skipped, including the stop, which has no start to match.
        if (!ScvStartMIDI(true)) {
            ShowMidiDriverAlert(nullptr, kDriverNotStarted, 0);
            return;
        }
        // These two calls have to stay between the start and the stop, while the driver is still
        // running for them.
        ScvKillMIDI(false);
        ScvXmitEmpty(true);
        ScvStopMIDI();
    });
}

void CMainFrame::OnKeyboardShortcuts() {
    RunKeyboardShortcutsDialog(this);
}

void CMainFrame::OnMidiEcho() {
    MidiBracket(ToggleMidiEchoMode);
}

void CMainFrame::OnUpdateMidiEcho(CCmdUI* ui) {
    // The mode is a number and not a flag: any value but 0 shows the tick.
    ui->SetCheck(GetMidiEchoMode() != 0);
}

// The choices last until the program ends: none is kept with the preferences.
void CMainFrame::OnTrackSetupMode() {
    // Flips between 0 and kMidiDialogSetupMode. A mode above that value also goes back to 0, and a
    // lower one that is not 0 is raised and not remembered. The tick in OnUpdateTrackSetupMode
    // uses the same comparison.
    SetMidiImportTrackMode(GetMidiImportTrackMode(0) >= kMidiDialogSetupMode ? 0 : kMidiDialogSetupMode);
}

void CMainFrame::OnImportMidiFile() {
    MENSORFILE file;
    // The order of the conditions is the order of the questions: the import dialog appears only
    // once a file is chosen, and cancelling either one opens nothing.
    if (ChooseFileToOpen(m_hWnd, file, DialogKind::ImportMidiFile, 0) && RunMidiFileImportDialog(m_hWnd))
        AfxGetApp()->OpenDocumentFile(file.path);
}

void CMainFrame::OnUpdateTrackSetupMode(CCmdUI* ui) {
    ui->SetCheck(GetMidiImportTrackMode(0) >= kMidiDialogSetupMode);
}

void CMainFrame::OnLyricImport() {
    // The function returns a reference, so the assignment changes the stored option itself.
    MidiLyricImport() = !MidiLyricImport();
}

void CMainFrame::OnUpdateLyricImport(CCmdUI* ui) {
    ui->SetCheck(MidiLyricImport());
}

// An imported file's keys are analysed from its notes and each new key is put to the user, or taken from the file.
void CMainFrame::OnAskKeys() {
    // A reference, so the choice is written straight into the import options. A mode other than
    // these two becomes kAnalyseAndAsk on the first use and kFromFile on the second; the earlier
    // mode does not come back.
    int16_t& mode = GetMidiImportOptions().keyMode;
    mode = mode == MidiKeyMode::kAnalyseAndAsk ? MidiKeyMode::kFromFile : MidiKeyMode::kAnalyseAndAsk;
}

void CMainFrame::OnUpdateAskKeys(CCmdUI* ui) {
    ui->SetCheck(GetMidiImportOptions().keyMode == MidiKeyMode::kAnalyseAndAsk);
}

void CMainFrame::OnCountOff() {
    // The setter takes both modes at once, so both are read first and the recording mode is
    // written back unchanged; only the playing mode is flipped.
    bool playing = false, recording = false;
    GetCountOffModes(playing, recording);
    SetCountOffModes(!playing, recording);
}

void CMainFrame::OnUpdateCountOff(CCmdUI* ui) {
    ui->SetCheck(GetCountOff(true) > 0);
}

void CMainFrame::OnMetronomeClick() {
    bool playing = false, recording = false;
    // As with the count-off, the recording mode is read only to be handed back as it was.
    GetClickModes(playing, recording);
    SetClickModes(!playing, recording);
}

void CMainFrame::OnUpdateMetronomeClick(CCmdUI* ui) {
    ui->SetCheck(GetClickFlag(true));
}

void CMainFrame::OnClickSettings() {
    RunPlaybackDetailDialog(this);
}

void CMainFrame::OnClickMessages() {
    RunMidiMessagesDialog(m_hWnd);
}

void CMainFrame::OnPlaybackSettings() {
    playbackControls_.OpenSettings();
}

void CMainFrame::OnUpdatePlaybackSettings(CCmdUI* ui) {
    // The settings are out of reach without a document and also while the playback controls are
    // busy.
    ui->Enable(GetActiveScoreDocument() != nullptr && !playbackControls_.IsBusy());
}

void CMainFrame::OnPerformanceFlags() {
    // The handler makes its own test for a document and does not rely on the menu item being
    // disabled.
    if (GetActiveScoreDocument())
        TogglePlaybackFlagGroup();
}

void CMainFrame::OnUpdatePerformanceFlags(CCmdUI* ui) {
    PlaybackSettings settings;
    const bool document = GetActiveScoreDocument() != nullptr;
    // Without a document the settings are never loaded; the test of document in the SetCheck call
    // keeps them from being read.
    if (document)
        LoadPlaybackSettings(settings);
    ui->Enable(document);
    // The constant is a group of bits, and the tick needs the whole group. With a mask of 6, flags
    // of 2 give 2, which is not 6, so a group that is only partly on shows no tick.
    constexpr uint16_t all = PlaybackSettingFlag::kPerformance;
    ui->SetCheck(document && (settings.flags & all) == all);
}

void CMainFrame::OnPassCounting() {
    if (GetActiveScoreDocument())
        TogglePassCounting();
}

void CMainFrame::OnQuantizationSettings() {
    RunQuantizationDialog(m_hWnd);
}

void CMainFrame::OnSendPatchesAtStart() {
    if (GetActiveScoreDocument())
        SetMidiPlaybackOptionFlag(!GetMidiPlaybackOptionFlag());
}

void CMainFrame::OnUpdateSendPatchesAtStart(CCmdUI* ui) {
    // The flag is asked for only when a document is there, as the && below stops before the call
    // otherwise.
    const bool document = GetActiveScoreDocument() != nullptr;
    ui->Enable(document);
    ui->SetCheck(document && GetMidiPlaybackOptionFlag());
}

void CMainFrame::OnShareOnline() {
    CScorvoDoc* document = GetActiveScoreDocument();
    if (document) {
        // The page reads the file as it is on disk: unsaved changes are offered for saving, and No keeps them.
        bool cancelled = false;
        // Either sign ends the command: a false result or the cancelled mark, which can be set
        // even when the result is true.
        if (!document->SaveModified(cancelled, true) || cancelled)
            return;
    }
    // The address comes from the string resources as UTF-16 and is turned into UTF-8, the form in
    // which the query is added.
    std::string address = Utf16ToUtf8(LoadStringResourceText(LibraryString::ShareOnlineAddress));
    // The path is read after the save, which may have given a new document its first one. Without
    // a document, or with one that still has no path, the plain address is opened. The path is
    // escaped because a character such as & would otherwise end the query value early.
    if (document && !document->GetPathName().IsEmpty())
        address += "?file=" + UrlEscapeText(Utf16ToUtf8(document->GetPathName().Str()), true);
    OpenWithShell(address.c_str(), true);
}

void CMainFrame::OnPlaybackSync() {
    // Without a document, or when the dialog returns false, neither the controls nor the views are
    // refreshed.
    if (!GetActiveScoreDocument() || !OpenPlaybackSettingsDialog(m_hWnd))
        return;
    playbackControls_.RefreshFromDocument();
    UpdateScoreViews(0);
}

void CMainFrame::OnUpdatePassCounting(CCmdUI* ui) {
    ui->Enable(GetActiveScoreDocument() != nullptr);
    // The tick is the inverse of the option: it shows while passes are not counted.
    ui->SetCheck(!GetRepeatPassOptions().countPasses);
}

void CMainFrame::OnMidiBracketOnly() {
    // The action is empty on purpose of the bracket alone: the current tool still gets both
    // notices, one straight after the other.
    MidiBracket([] {});
}

void CMainFrame::OnToggleProgramOption434() {
    SetProgramOption434(!GetProgramOption434());
}

void CMainFrame::OnUpdateProgramOption434(CCmdUI* ui) {
    ui->Enable(GetActiveScoreDocument() != nullptr);
    ui->SetCheck(GetProgramOption434());
}

void CMainFrame::OnToolOptionFlagOn() {
    SetToolOptionFlagOn();
}

void CMainFrame::OnColorDisplay() {
    // The setting changes first, so that the redraw and the reloaded palette images both come out
    // in the new display. The palettes are refreshed even when no document is open.
    SetColorDisplay(!GetColorDisplay());
    RedrawCurrentDocument();
    RefreshPaletteImages();
}

void CMainFrame::OnUpdateColorDisplay(CCmdUI* ui) {
    ui->SetCheck(GetColorDisplay());
}

void CMainFrame::OnScanAndImport() {
    ScanAndImport(false);
}

void CMainFrame::OnScannerSettings() {
    // Shares its routine with OnScanAndImport; the flag alone tells the two commands apart.
    ScanAndImport(true);
}

void CMainFrame::OnExportInterchange() {
    ExportInterchangeScore();
}

// The chosen file becomes a new score as File > Open makes one of a MusicXML file, named after the file; the
// converter judges the file's bytes and says why it refuses one.
void CMainFrame::OnImportInterchange() {
    MENSORFILE file;
    SVScorvoApp* app = GetScorvoApp();
    // The template is tested before the chooser opens, so the user is not asked for a file that
    // nothing could take in.
    if (app && app->GetDocTemplate() && ChooseFileToOpen(m_hWnd, file, DialogKind::ImportMusicXml, 0)) {
        // Set regardless of the name or type the chooser returned, so the file is treated as an
        // interchange score from here on.
        file.fileType = FileKind::XmlBridge;
        app->GetDocTemplate()->ImportInterchangeFile(file);
    }
}

// The export needs an open document.
void CMainFrame::OnUpdateExportInterchange(CCmdUI* ui) {
    // Depends on the count of document slots and not on an active score, unlike most of the
    // playback items above.
    ui->Enable(CountDocumentSlots(true) > 0 ? TRUE : FALSE);
}

// A plug-in that is not loaded shows its not-found message.
void CMainFrame::OnMergeScores() {
    InvokeInternalPlugin(InternalPluginKind::PartsJoin, 0, 0, nullptr);
}

void CMainFrame::OnFitToInstrumentRange() {
    ToolBracket([this] { RunFitToInstrumentRange(this); });
}

void CMainFrame::OnUpdateFitToInstrumentRange(CCmdUI* ui) {
    ui->Enable(CanFitToInstrumentRange() ? TRUE : FALSE);
}

void CMainFrame::OnPracticeFileWizard() {
    ToolBracket([this] { RunAccompanimentFileWizard(this); });
}

void CMainFrame::OnUpdatePracticeFileWizard(CCmdUI* ui) {
    ui->Enable(CanRunAccompanimentFileWizard() ? TRUE : FALSE);
}

void CMainFrame::OnUpdateMergeScores(CCmdUI* ui) {
    // Greys the item while the plug-in is missing, so the not-found message is left for a command
    // that arrives by another way.
    ui->Enable(IsInternalPluginLoaded(InternalPluginKind::PartsJoin) ? TRUE : FALSE);
}

void CMainFrame::OnAutoMusicSpacing() {
    // Changes the option in place through the returned reference; the music already entered is not
    // spaced again here.
    AutoMusicSpacingOption() = !AutoMusicSpacingOption();
}

void CMainFrame::OnUpdateAutoMusicSpacing(CCmdUI* ui) {
    ui->SetCheck(AutoMusicSpacingOption());
}

// Lies outside the unnamed namespace because ScoreDocuments.h declares it for other callers.
void UpdateLayoutWithWait(bool skipRedraw) {
    // The cursor lasts as long as this object, so it covers the redraw as well as the layout.
    const WaitCursorScope wait;
    UpdateWholeLayout(LibraryString::UpdateLayoutCommandCaption);
    if (!skipRedraw)
        RedrawCurrentDocument();
}

void CMainFrame::OnAutoUpdateLayout() {
    ToolBracket([] {
        // A reference: flipping it changes the stored layout option, which
        // OnUpdateAutoUpdateLayout reads back for the tick.
        bool& automatic = GetLayoutRecalcOptions().recalcAuto;
        automatic = !automatic;
        // Turning the option on brings the layout up to date at once, so that it does not start
        // from a stale one. Turning it off, or having no document window, changes the option and
        // nothing else.
        if (automatic && GetCurrentDocumentWindow())
            UpdateLayoutWithWait(false);
    });
}

void CMainFrame::OnUpdateAutoUpdateLayout(CCmdUI* ui) {
    ui->SetCheck(GetLayoutRecalcOptions().recalcAuto);
}

void CMainFrame::OnResetWarnings() {
    ResetWarnings();
}

void CMainFrame::RefreshPaletteImages() {
    // The palettes are of different classes, and a braced list needs one element type, hence the
    // casts to their common base. The handle test skips a palette whose window does not exist, so
    // this can be called at any stage of the frame's life.
    for (SVToolBar* palette : {static_cast<SVToolBar*>(&mainPalette_), static_cast<SVToolBar*>(&simplePalette_),
                               static_cast<SVToolBar*>(&restsPalette_)})
        if (palette->m_hWnd)
            palette->ReloadImages();
}

void CMainFrame::OnShowWindow(WPARAM shown, LPARAM) {
    // The first parameter is zero when the window is being hidden, and then there is nothing to
    // reload.
    if (shown)
        RefreshPaletteImages();
}
