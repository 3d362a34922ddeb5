/*
 * Runs the program's main window: creates it with its bars and status bar, routes commands, hosts
 * the tools' menus and takes the program down in order. Commands pass through OnCmdMsg first,
 * which consults two flags, commandsOff_ and m_inPlaybackLoop, then offers the id to the debug
 * menu and the plug-ins and only then to the message map. PlaybackStateScope and the transport
 * handlers set those flags around playback. Status text, idle prompt and progress control share
 * the first status pane, so GetMessageString decides what shows there. The placement written by
 * SaveWindowState at closing is read back by OnCreate, so both must agree on its format.
 */
#include "Scv/Win/Shell/MainFrm.h"
#include "Scv/MidiSetup/MidiTabChannelsDialog.h"

#include "Scv/Mixer/MixerListener.h"

#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/FileVersionText.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Platform/Mfc/Accelerators.h"
#include "Platform/Mfc/CommandLineInfo.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/WideFormat.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/EditDialogs/LibraryCommands.h"
#include "Scv/MidiSetup/ClickDialog.h"
#include "Scv/MidiSetup/MidiFileImportDialog.h"
#include "Scv/MidiSetup/TranscriptionOptionDialogs.h"
#include "Scv/Movie/MovieWindow.h"
#include "Scv/Options/AutoSave.h"
#include "Scv/Options/ProgramOptionsDialog.h"
#include "Scv/Playback/AudioExport.h"
#include "Scv/PlugIns/Host/PlugInHostServices.h"
#include "Scv/Printing/ScanImport.h"
#include "Scv/ScoreManager/InstrumentListWindow.h"
#include "Scv/ScoreManager/ScoreManagerController.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/CommandLine.h"
#include "Scv/Win/Prefs/InterfaceStyle.h"
#include "Scv/Win/Prefs/KeyboardShortcutDialogs.h"
#include "Scv/Win/Prefs/NumberScan.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Win/Prefs/WindowPositions.h"
#include "Scv/Win/Shell/ChildFrm.h"
#include "Scv/Win/Shell/CommandStates.h"
#include "Scv/Win/Shell/DocTemplate.h"
#include "Scv/Win/Shell/LaunchWindow.h"
#include "Scv/Win/Shell/MainFrameTools.h"
#include "Scv/Win/Shell/PlaybackMenu/MidiDriverStartup.h"
#include "Scv/Win/Shell/PlaybackMenu/PercussionInputMapsDialog.h"
#include "Scv/Win/Shell/PlaybackMenu/PerformanceFileCommands.h"
#include "Scv/Win/Shell/PlaybackMenu/PlaybackSyncDialog.h"
#include "Scv/Win/Shell/PlaybackMenu/SoundmapPriorityDialog.h"
#include "Scv/Win/Shell/ScorvoApp.h"
#include "Scv/Win/Shell/ScorvoDoc.h"
#include "Scv/Win/Shell/ScorvoView.h"
#include "Scv/Win/Shell/SetupWizardCommand.h"
#include "Scv/Win/Shell/ShellExtensions.h"
#include "Scv/Win/Shell/WindowAccessors.h"
#include "Scv/Wizards/SetupWizard.h"
#include "Scv/Wizards/WorksheetDialogs.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace {

// Library code reports status through a hook rather than calling the window code; this static
// object fills the hook with ShowStatusMessage in the start-up round.
const GlobalReset libraryStatusShowerSet(
    [] { SetLibraryStatusShower([](unsigned stringId, const WCHAR* text) { ShowStatusMessage(stringId, text); }); },
    ResetRound::StartUp);

// The main title's room, and how it names the program's release.
constexpr int kTitleLength = 100;
constexpr int kVersionPlatform = 1;
constexpr int kVersionProduct = 14;
// The progress control's id in the status bar.
constexpr UINT kProgressId = 1;
// The auto-save timer of the main window, and the timer that takes the hand-offs of later starts.
constexpr UINT_PTR kHandOffTimer = 101;
constexpr UINT kHandOffMilliseconds = 200;
// The status text is at most 255 characters.
constexpr int kFrameStatusLength = 256;
// "WindowPos": flags, show command, minimized x and y, maximized x and y, normal left, top, right, bottom.
constexpr int kWindowPosNumbers = 10;
// Room for the longest text: two unsigned numbers of 10 characters, eight signed ones of 11, nine
// commas and the terminator make 118.
constexpr int kWindowPosLength = 160;
// The value of WPF_RESTORETOMAXIMIZED, since the number goes back into WINDOWPLACEMENT::flags at
// the next start.
constexpr UINT kRestoreToMaximized = 2;

// The commands that show or hide a bar, and their bars.
constexpr std::pair<UINT, UINT> kBarToggles[] = {
    {30001, kMainPaletteId},        {30002, kSimplePaletteId},
    {30003, kSmartShapesPaletteId}, {kCmdWindowFileToolbar, kFileToolbarId},
    {34029, kSimpleRestsPaletteId}, {35281, kPlaybackControlsId},
    {35294, kNavigationPaletteId}};
// The bars whose visibility the profile keeps (section "Settings"), and their visibility when it has none.
struct BarShowing {
    // The bar must be one that ShowingBar resolves: SaveWindowState uses the result without a null
    // check.
    UINT bar;
    const char16_t* key;
    // Stands in for an absent profile entry. SetInitialBarLayout keeps a bar shown only for
    // exactly 1, so a 0 here means hidden until the user shows it.
    int missing;
};
// The playback controls have no row here, as ShowingBar does not know them; their visibility is
// left to the bar state stored under "ToolBarStates".
constexpr BarShowing kBarShowing[] = {
    {kMainPaletteId, u"MainToolPalette Showing", 1},          {kSimplePaletteId, u"SimpleEntry Showing", 1},
    {kSimpleRestsPaletteId, u"SimpleEntry Rests Showing", 0}, {kNavigationPaletteId, u"Navigation Palette Showing", 1},
    {kFileToolbarId, CMainFrame::kToolbarShowing, 1},         {kSmartShapesPaletteId, u"SmartShapes Showing", 0}};
// While playback runs from the playback-control window only these pass the command filter.
constexpr UINT kTransportCommands[] = {9900, 9901, 9902, 9903, 9905, 9906, 9908};

// The menu the file toolbar's Open button drops.
constexpr UINT kOpenDropDownMenu = 159;
// Tool menus: the lyric menu has no presence flag while the lyric tool is not current, and no tool is current until
// the tool manager exists: it is always inserted.
using ToolMenuId::kWholeMenuBar;
constexpr UINT kLyricMenu = ToolMenuId::kLyric;
// The longest caption of a tool menu.
constexpr int kToolMenuCaption = 30;

// Turns a unit command into the number kept in CurrentMeasurementUnit. Points, picas and spaces
// have fixed numbers; the others count up from the MVPUs command, which gives 1, the next id 2.
// OnUpdateMeasurementUnit uses the same mapping, so the check mark follows the choice.
int UnitOfCommand(UINT id) {
    switch (id) {
    case kCmdViewMeasurementUnitsPoints:
        return 4;
    case kCmdViewMeasurementUnitsPicas:
        return 5;
    case kCmdViewMeasurementUnitsSpaces:
        return 6;
    default:
        // The subtraction is unsigned, so an id below the MVPUs command has no meaningful unit;
        // the ranges in the message map must keep such ids out, apart from the cases above.
        return static_cast<int>(id - kCmdViewMeasurementUnitsMVPUs) + 1;
    }
}

} // namespace

// Ranges of a single id are used where a shared handler needs the id as its argument, as
// OnToggleBar and OnTransport do. A new bar toggle needs a command row and an update row here as
// well as a pair in kBarToggles. Debug and plug-in commands are taken in OnCmdMsg before this map
// is searched, so they win over an equal id listed here.
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_MESSAGE(WM_COPYDATA, &CMainFrame::OnCopyData)
ON_MESSAGE(WM_CLOSE, &CMainFrame::OnCloseMessage)
ON_MESSAGE(WM_CONTEXTMENU, &CMainFrame::OnContextMenu)
ON_NOTIFY(TBN_DROPDOWN, kFileToolbarId, &CMainFrame::OnToolbarDropDown)
ON_MESSAGE(kHelpRequestMessage, &CMainFrame::OnHelpRequest)
ON_MESSAGE(WM_USER, &CMainFrame::OnDialogHelpRequest)
ON_MESSAGE(WM_HELP, &CMainFrame::OnHelp)
ON_WINDOW_MESSAGE(WM_MENUSELECT, &CMainFrame::OnMenuSelect)
ON_WINDOW_MESSAGE(WM_ACTIVATEAPP, &CMainFrame::OnActivateApp)
ON_WINDOW_MESSAGE(WM_TIMER, &CMainFrame::OnTimer)
ON_COMMAND(kCmdFileOpen, &CMainFrame::OnFileOpen)
ON_COMMAND(kCmdFileNewDefaultDocument, &CMainFrame::OnFileNew)
ON_COMMAND(kCmdFileNewDefaultDocumentAlias, &CMainFrame::OnNewDefaultDocument)
ON_COMMAND(kCmdFileExit, &CMainFrame::OnExit)
ON_COMMAND_RANGE(kCmdViewMeasurementUnitsMVPUs, kCmdViewMeasurementUnitsSpaces, &CMainFrame::OnMeasurementUnit)
ON_COMMAND_RANGE(kCmdViewMeasurementUnitsPicas, kCmdViewMeasurementUnitsPoints, &CMainFrame::OnMeasurementUnit)
ON_UPDATE_COMMAND_UI(11701, &CMainFrame::OnUpdateMeasurementUnit)
ON_UPDATE_COMMAND_UI(11702, &CMainFrame::OnUpdateMeasurementUnit)
ON_UPDATE_COMMAND_UI(11703, &CMainFrame::OnUpdateMeasurementUnit)
ON_UPDATE_COMMAND_UI(11704, &CMainFrame::OnUpdateMeasurementUnit)
ON_UPDATE_COMMAND_UI(kCmdViewMeasurementUnitsPoints, &CMainFrame::OnUpdateMeasurementUnit)
ON_UPDATE_COMMAND_UI(kCmdViewMeasurementUnitsPicas, &CMainFrame::OnUpdateMeasurementUnit)
ON_COMMAND_RANGE(30001, 30003, &CMainFrame::OnToggleBar)
ON_COMMAND_RANGE(kCmdWindowFileToolbar, kCmdWindowFileToolbar, &CMainFrame::OnToggleBar)
ON_COMMAND_RANGE(34029, 34029, &CMainFrame::OnToggleBar)
ON_COMMAND_RANGE(35281, 35281, &CMainFrame::OnToggleBar)
ON_COMMAND_RANGE(35294, 35294, &CMainFrame::OnToggleBar)
ON_UPDATE_COMMAND_UI(30001, &CMainFrame::OnUpdateToggleBar)
ON_UPDATE_COMMAND_UI(30002, &CMainFrame::OnUpdateToggleBar)
ON_UPDATE_COMMAND_UI(30003, &CMainFrame::OnUpdateToggleBar)
ON_UPDATE_COMMAND_UI(kCmdWindowFileToolbar, &CMainFrame::OnUpdateToggleBar)
ON_UPDATE_COMMAND_UI(34029, &CMainFrame::OnUpdateToggleBar)
ON_UPDATE_COMMAND_UI(35281, &CMainFrame::OnUpdateToggleBar)
ON_UPDATE_COMMAND_UI(35294, &CMainFrame::OnUpdateToggleBar)
ON_COMMAND(kCmdMIDIPlay, &CMainFrame::OnPlay)
ON_COMMAND_RANGE(kCmdMIDIGoToStart, kCmdMIDIGoToEnd, &CMainFrame::OnTransport)
ON_COMMAND_RANGE(kCmdMIDIStop, kCmdMIDIPause, &CMainFrame::OnTransport)
ON_COMMAND_RANGE(kCmdMIDIPlayStopToggle, kCmdMIDIPlayStopToggle, &CMainFrame::OnTransport)
ON_UPDATE_COMMAND_UI(kCmdMIDIPlay, &CMainFrame::OnUpdateWithDocument)
ON_COMMAND(kCmdFileExportAudio, &CMainFrame::OnExportAudio)
ON_COMMAND(kCmdFileExportPerformance, &CMainFrame::OnExportPerformance)
ON_UPDATE_COMMAND_UI(kCmdFileExportPerformance, &CMainFrame::OnUpdateWithDocument)
ON_COMMAND(kCmdMIDIPlayPerformanceFile, &CMainFrame::OnPlayPerformanceFile)
ON_UPDATE_COMMAND_UI(kCmdMIDIPlayPerformanceFile, &CMainFrame::OnUpdateWithDocument)
ON_COMMAND(kCmdFileLoadLibrary, &CMainFrame::OnLoadLibrary)
ON_UPDATE_COMMAND_UI(kCmdFileLoadLibrary, &CMainFrame::OnUpdateWithDocument)
ON_COMMAND(kCmdFileSaveLibrary, &CMainFrame::OnSaveLibrary)
ON_UPDATE_COMMAND_UI(kCmdFileSaveLibrary, &CMainFrame::OnUpdateWithDocument)
ON_UPDATE_COMMAND_UI(kCmdFileExportAudio, &CMainFrame::OnUpdateWithDocument)
ON_UPDATE_COMMAND_UI(LibraryString::OverwriteIndicator, &CMainFrame::OnUpdateOverwrite)
ON_COMMAND(53109, &CMainFrame::OnNothing)
ON_COMMAND(58531, &CMainFrame::OnNothing)
ON_COMMAND(60304, &CMainFrame::OnNothing)
ON_COMMAND_RANGE(30100, 31999, &CMainFrame::OnNothingRange)
ON_COMMAND(53132, &CMainFrame::OnRestartMidiDriver)
ON_COMMAND_RANGE(kCmdMIDISetup, kCmdMIDISetup, &CMainFrame::OnMidiSetup)
ON_COMMAND_RANGE(35289, 35289, &CMainFrame::OnMidiSetup)
ON_COMMAND(11807, &CMainFrame::OnMidiReset)
ON_COMMAND(kCmdMIDIPercussionInputMaps, &CMainFrame::OnPercussionInputMaps)
ON_COMMAND(kCmdMIDIPercussionMIDIMaps, &CMainFrame::OnPercussionMIDIMaps)
ON_COMMAND(kCmdMIDIInputFilter, &CMainFrame::OnMidiInputFilter)
ON_COMMAND(kCmdEditEditFilter, &CMainFrame::OnEditFilter)
ON_UPDATE_COMMAND_UI(kCmdEditEditFilter, &CMainFrame::OnUpdateWithDocument)
ON_COMMAND(kCmdMIDITablatureChannels, &CMainFrame::OnMidiTabChannels)
ON_COMMAND(kCmdMIDISoundmapPriority, &CMainFrame::OnSoundmapPriority)
ON_COMMAND(kCmdMIDIInstrumentList, &CMainFrame::OnInstrumentList)
ON_COMMAND(kCmdMIDIVirtualInstrumentPlugIns, &CMainFrame::OnVirtInstPlugins)
ON_COMMAND(kCmdMIDIVirtualInstrumentSetUp, &CMainFrame::OnVirtInstSetup)
ON_UPDATE_COMMAND_UI(kCmdMIDIVirtualInstrumentSetUp, &CMainFrame::OnUpdateWithDocument)
ON_UPDATE_COMMAND_UI(kCmdMIDIInstrumentList, &CMainFrame::OnUpdateInstrumentList)
ON_COMMAND(kCmdWindowMovieWindow, &CMainFrame::OnMovieWindow)
ON_UPDATE_COMMAND_UI(kCmdWindowMovieWindow, &CMainFrame::OnUpdateMovieWindow)
ON_COMMAND(11802, &CMainFrame::OnMidiEcho)
ON_COMMAND(kCmdEditKeyboardShortcuts, &CMainFrame::OnKeyboardShortcuts)
ON_UPDATE_COMMAND_UI(11802, &CMainFrame::OnUpdateMidiEcho)
ON_COMMAND(kCmdMIDIFileTrackSetup, &CMainFrame::OnTrackSetupMode)
ON_COMMAND(kCmdFileImportMIDIFile, &CMainFrame::OnImportMidiFile)
ON_UPDATE_COMMAND_UI(kCmdMIDIFileTrackSetup, &CMainFrame::OnUpdateTrackSetupMode)
ON_COMMAND(kCmdMIDIImportMIDILyrics, &CMainFrame::OnLyricImport)
ON_UPDATE_COMMAND_UI(kCmdMIDIImportMIDILyrics, &CMainFrame::OnUpdateLyricImport)
ON_COMMAND(kCmdMIDIAskMIDIFileKeys, &CMainFrame::OnAskKeys)
ON_UPDATE_COMMAND_UI(kCmdMIDIAskMIDIFileKeys, &CMainFrame::OnUpdateAskKeys)
ON_COMMAND(kCmdMIDICountOff, &CMainFrame::OnCountOff)
ON_UPDATE_COMMAND_UI(kCmdMIDICountOff, &CMainFrame::OnUpdateCountOff)
ON_COMMAND(kCmdMIDIMetronomeClick, &CMainFrame::OnMetronomeClick)
ON_UPDATE_COMMAND_UI(kCmdMIDIMetronomeClick, &CMainFrame::OnUpdateMetronomeClick)
ON_COMMAND(kCmdMIDIClickSettings, &CMainFrame::OnClickSettings)
ON_COMMAND(kCmdMIDIClickMessages, &CMainFrame::OnClickMessages)
ON_COMMAND(kCmdMIDIPlaybackSettings, &CMainFrame::OnPlaybackSettings)
ON_UPDATE_COMMAND_UI(kCmdMIDIPlaybackSettings, &CMainFrame::OnUpdatePlaybackSettings)
ON_COMMAND(kCmdMIDIPlayRecordedPerformance, &CMainFrame::OnPerformanceFlags)
ON_UPDATE_COMMAND_UI(kCmdMIDIPlayRecordedPerformance, &CMainFrame::OnUpdatePerformanceFlags)
ON_COMMAND(kCmdMIDIIgnoreRepeatPasses, &CMainFrame::OnPassCounting)
ON_UPDATE_COMMAND_UI(kCmdMIDIIgnoreRepeatPasses, &CMainFrame::OnUpdatePassCounting)
ON_COMMAND(kCmdMIDISynchronisation, &CMainFrame::OnPlaybackSync)
ON_UPDATE_COMMAND_UI(kCmdMIDISynchronisation, &CMainFrame::OnUpdateWithDocument)
ON_COMMAND(58561, &CMainFrame::OnMidiBracketOnly)
ON_COMMAND(kCmdEditingToolOption, &CMainFrame::OnToggleProgramOption434)
ON_UPDATE_COMMAND_UI(kCmdEditingToolOption, &CMainFrame::OnUpdateProgramOption434)
ON_COMMAND(kCmdToolOptionFlagOn, &CMainFrame::OnToolOptionFlagOn)
ON_COMMAND(kCmdMIDIQuantizationSettings, &CMainFrame::OnQuantizationSettings)
ON_COMMAND(kCmdMIDISendPatchesAtStart, &CMainFrame::OnSendPatchesAtStart)
ON_UPDATE_COMMAND_UI(kCmdMIDISendPatchesAtStart, &CMainFrame::OnUpdateSendPatchesAtStart)
ON_COMMAND(kCmdFileShareOnline, &CMainFrame::OnShareOnline)
ON_COMMAND(10606, &CMainFrame::OnColorDisplay)
ON_UPDATE_COMMAND_UI(10606, &CMainFrame::OnUpdateColorDisplay)
ON_COMMAND(34019, &CMainFrame::OnAutoMusicSpacing)
ON_COMMAND(kCmdDocumentAutomaticLayoutUpdate, &CMainFrame::OnAutoUpdateLayout)
ON_UPDATE_COMMAND_UI(kCmdDocumentAutomaticLayoutUpdate, &CMainFrame::OnUpdateAutoUpdateLayout)
ON_COMMAND(kCmdEditResetWarnings, &CMainFrame::OnResetWarnings)
ON_COMMAND(kCmdEditProgramOptions, &CMainFrame::OnProgramOptions)
ON_COMMAND(ProgramOptionsSheet::kViewCommand, &CMainFrame::OnProgramOptionsView)
ON_COMMAND(kCmdWindowLaunchWindow, &CMainFrame::OnLaunchWindow)
ON_COMMAND(kCmdFileNewDocumentWithSetupWizard, &CMainFrame::OnSetupWizard)
ON_COMMAND(kCmdFileNewExercise, &CMainFrame::OnExerciseWizard)
ON_COMMAND(kCmdFileNewDocumentFromTemplate, &CMainFrame::OnTemplateWizard)
ON_COMMAND(kCmdWorksheetsWorksheetOptions, &CMainFrame::OnWorksheetOptions)
ON_COMMAND(kCmdWorksheetsGradeWorksheet, &CMainFrame::OnGradeWorksheet)
ON_COMMAND(kCmdUtilitiesFitToInstrumentRange, &CMainFrame::OnFitToInstrumentRange)
ON_UPDATE_COMMAND_UI(kCmdUtilitiesFitToInstrumentRange, &CMainFrame::OnUpdateFitToInstrumentRange)
ON_COMMAND(kCmdUtilitiesPracticeFileWizard, &CMainFrame::OnPracticeFileWizard)
ON_UPDATE_COMMAND_UI(kCmdUtilitiesPracticeFileWizard, &CMainFrame::OnUpdatePracticeFileWizard)
ON_COMMAND(kCmdWorksheetsRecordGivenNotes, &CMainFrame::OnRecordGivenNotes)
ON_COMMAND(kCmdClearGradingColoursOrOptionalText, &CMainFrame::OnClearGradingColours)
ON_COMMAND_RANGE(kCmdWorksheetsHideAnswerKey, kCmdWorksheetsShowAnswers, &CMainFrame::OnWorksheetSwitch)
ON_UPDATE_COMMAND_UI(kCmdWorksheetsHideAnswerKey, &CMainFrame::OnUpdateWorksheetSwitch)
ON_UPDATE_COMMAND_UI(kCmdWorksheetsHideStudentsLayer, &CMainFrame::OnUpdateWorksheetSwitch)
ON_UPDATE_COMMAND_UI(kCmdWorksheetsHideRests, &CMainFrame::OnUpdateWorksheetSwitch)
ON_UPDATE_COMMAND_UI(kCmdWorksheetsHideClefsAndSignatures, &CMainFrame::OnUpdateWorksheetSwitch)
ON_UPDATE_COMMAND_UI(kCmdWorksheetsShowAnswers, &CMainFrame::OnUpdateWorksheetSwitch)
ON_COMMAND(kCmdHelpTipOfTheDay, &CMainFrame::OnTipOfTheDay)
ON_COMMAND(kCmdScanAndImport, &CMainFrame::OnScanAndImport)
ON_COMMAND(kCmdOpenScannedMusic, &CMainFrame::OnScannerSettings)
ON_COMMAND(kCmdFileExport, &CMainFrame::OnExportInterchange)
ON_COMMAND(kCmdFileImport, &CMainFrame::OnImportInterchange)
ON_UPDATE_COMMAND_UI(kCmdFileExport, &CMainFrame::OnUpdateExportInterchange)
ON_COMMAND(CMainFrame::kMergeScoresCommand, &CMainFrame::OnMergeScores)
ON_UPDATE_COMMAND_UI(CMainFrame::kMergeScoresCommand, &CMainFrame::OnUpdateMergeScores)
ON_UPDATE_COMMAND_UI(34019, &CMainFrame::OnUpdateAutoMusicSpacing)
ON_COMMAND_RANGE(kCmdViewPageArrangementRowsFacing, kCmdViewPageArrangementOnePage, &CMainFrame::OnProgramCommand)
ON_COMMAND_RANGE(58507, 58508, &CMainFrame::OnProgramCommand)
ON_COMMAND_RANGE(ProgramCommand::EditSelection, ProgramCommand::EditSelection, &CMainFrame::OnProgramCommand)
ON_WINDOW_MESSAGE(kProgramCommandMessage, &CMainFrame::OnProgramCommandMessage)
ON_UPDATE_COMMAND_UI(53173, &CMainFrame::OnUpdateProgramCommand)
ON_UPDATE_COMMAND_UI(53174, &CMainFrame::OnUpdateProgramCommand)
ON_UPDATE_COMMAND_UI(53175, &CMainFrame::OnUpdateProgramCommand)
ON_UPDATE_COMMAND_UI(53176, &CMainFrame::OnUpdateProgramCommand)
ON_UPDATE_COMMAND_UI(53177, &CMainFrame::OnUpdateProgramCommand)
ON_UPDATE_COMMAND_UI(53178, &CMainFrame::OnUpdateProgramCommand)
ON_UPDATE_COMMAND_UI(58507, &CMainFrame::OnUpdateProgramCommand)
ON_UPDATE_COMMAND_UI(58508, &CMainFrame::OnUpdateProgramCommand)
ON_UPDATE_COMMAND_UI(kCmdSpecialStaffDetail, &CMainFrame::OnUpdateProgramCommand)
ON_UPDATE_COMMAND_UI(kCmdSpecialStaffList, &CMainFrame::OnUpdateProgramCommand)
ON_UPDATE_COMMAND_UI(kCmdViewAddSpecialStaff, &CMainFrame::OnUpdateProgramCommand)
ON_UPDATE_COMMAND_UI(kCmdSpecialStaffToggleToo, &CMainFrame::OnUpdateProgramCommand)
ON_WINDOW_MESSAGE(WM_SHOWWINDOW, &CMainFrame::OnShowWindow)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
    // The Window menu lists the open score windows after its own items.
    m_nWindowMenuCommand = kCmdWindowNewWindow;
}
// Defined in this source file because destroying toolHost_ needs the complete MainFrameToolHost
// type, which is included here.
CMainFrame::~CMainFrame() = default;

// The class structure receives only a pointer to the name, and the window is created after this
// method returns. The text therefore lives in the member className_; a local string would be gone
// by then.
BOOL CMainFrame::PreCreateWindow(CREATESTRUCTW& cs) {
    className_.LoadString(ProgramString::MainWindowClass);
    cs.lpszClass = className_;
    return CMDIFrameWnd::PreCreateWindow(cs);
}

// Builds the frame in dependent steps: placement, bars, status bar, docking, title, then the tool
// host and the hand-off timer. A result of -1 makes the window creation fail, so each bar that
// cannot be made ends the start.
int CMainFrame::OnCreate(CREATESTRUCTW* cs) {
    // Set before the base class creates its part, so that code asking the application for its main
    // window during creation already finds this frame.
    if (CWinApp* app = AfxGetApp())
        app->m_pMainWnd = this;
    if (CMDIFrameWnd::OnCreate(cs) == -1)
        return -1;
    // Placement: the saved one when the settings say so and it reads, else maximized.
    WINDOWPLACEMENT placement{};
    // The Win32 placement calls require the structure's length to be filled in beforehand.
    placement.length = sizeof placement;
    ::GetWindowPlacement(m_hWnd, &placement);
    // The show state just read is replaced, while the normal rectangle is kept as the place to
    // restore to.
    placement.showCmd = SW_SHOWMAXIMIZED;
    // A frame made at the default place restores to the middle of the desktop, three quarters of its size.
    const RECT area = WindowCore::WorkArea();
    RECT& normal = placement.rcNormalPosition;
    // An empty normal rectangle gets an eighth of the work area as margin on each side. For an
    // area of 1600 by 800 at the origin that is 200, 100, 1400, 700, so 1200 by 600.
    if (normal.right <= normal.left || normal.bottom <= normal.top) {
        const LONG width = area.right - area.left, height = area.bottom - area.top;
        normal = RECT{area.left + width / 8, area.top + height / 8, area.right - width / 8, area.bottom - height / 8};
    }
    // A missing setting counts as 0 here but is written as 1 by CloseMainFrame. With nothing
    // stored, the first start therefore opens maximized and the next one restores the saved place.
    if (ReadSettingBool(Setting::LoadWinPos, 0)) {
        CString text = AfxGetApp()->GetProfileStringW(u"Settings", u"WindowPos");
        std::u16string numbers = text.Str();
        // SaveWindowState separates the numbers by commas; they become blanks before the scan for
        // decimal numbers.
        for (char16_t& c : numbers)
            if (c == u',')
                c = u' ';
        int32_t n[kWindowPosNumbers] = {};
        // All ten numbers must be read before any is used. A short or damaged entry leaves the
        // maximized default complete instead of mixing it with stored values.
        if (ScanDecimalNumbers(numbers.c_str(), n, kWindowPosNumbers) == kWindowPosNumbers) {
            // The numbers n[2] to n[5], the minimized and maximized positions, are stored but not
            // taken over; those fields keep what the window itself reported.
            placement.flags = static_cast<UINT>(n[0]);
            placement.showCmd = static_cast<UINT>(n[1]);
            // The normal rectangle lies on the desktop as it is now, however the stored one was.
            placement.rcNormalPosition = PlaceOnDesktop(RECT{n[6], n[7], n[8], n[9]}, WindowCore::WorkArea(), false);
        }
    }
    ::SetWindowPlacement(m_hWnd, &placement);

    // A print run never shows the frame: its tool bars are never made, and the user's bar layout stays as it was.
    barsMade_ = !IsPrintRun();
    // barsMade_ is also checked in CloseMainFrame, so a run without bars does not write their
    // state.
    if (barsMade_) {
        if (!fileToolbar_.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, kFileToolbarId))
            return -1;
        // Each id in this list needs a case in GetPalette, because the returned pointer is used
        // unchecked. The bars are made visible; SetInitialBarLayout hides the unwanted ones
        // afterwards.
        for (UINT id :
             {kMainPaletteId, kSimplePaletteId, kSimpleRestsPaletteId, kSmartShapesPaletteId, kNavigationPaletteId})
            if (!GetPalette(id)->Create(this, WS_CHILD | WS_VISIBLE | CBRS_LEFT, id))
                return -1;
        // Comes after the file toolbar, whose address it is given.
        if (!playbackControls_.Create(this, &fileToolbar_))
            return -1;
    }
    // The separator makes pane 0 the stretching text pane. GetStatusText and SetProgressRange
    // address it by that index, so it must stay first.
    const UINT panes[] = {ID_SEPARATOR, LibraryString::CapsLockIndicator, LibraryString::NumLockIndicator,
                          LibraryString::OverwriteIndicator};
    if (!statusBar_.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, kStatusBarId) ||
        !statusBar_.SetIndicators(panes, static_cast<int>(std::size(panes))))
        return -1;
    // The tool palettes and the playback-control bar are made here once they exist.
    EnableDocking(CBRS_ALIGN_ANY);
    // Docking must already be enabled: DockControlBar puts the bars into the dock bars that
    // EnableDocking makes at the frame's edges.
    if (barsMade_)
        SetInitialBarLayout();
    OnUpdateFrameTitle(TRUE);
    // The host registers itself with the tool framework in its constructor, so it has to exist
    // before the manager is enabled and tools start asking for their host.
    toolHost_ = std::make_unique<MainFrameToolHost>(*this, toolManager_);
    toolManager_.SetEnabled(true);
    ::SendMessageW(m_hWnd, WM_SETMESSAGESTRING, kIdleMessageId, 0);
    ::SetTimer(m_hWnd, kHandOffTimer, kHandOffMilliseconds, nullptr);
    return 0;
}

// Maps a bar id to its palette member. The file toolbar and the playback controls are not palettes
// and give nullptr, so a caller with an arbitrary id must check the result.
SVToolBar* CMainFrame::GetPalette(UINT barId) {
    switch (barId) {
    case kMainPaletteId:
        return &mainPalette_;
    case kSimplePaletteId:
        return &simplePalette_;
    case kSimpleRestsPaletteId:
        return &restsPalette_;
    case kSmartShapesPaletteId:
        return &smartShapesPalette_;
    case kNavigationPaletteId:
        return &navigationPalette_;
    default:
        return nullptr;
    }
}

// Docks the bars at their standard edges first, then either applies the stored visibility and
// layout or sets the standard visibility. It requires that OnCreate has made the bars.
void CMainFrame::SetInitialBarLayout() {
    DockControlBar(&fileToolbar_, AFX_IDW_DOCKBAR_TOP);
    DockControlBar(&playbackControls_, AFX_IDW_DOCKBAR_TOP);
    // The palettes dock at the left, the smart shapes' at the right.
    for (UINT id :
         {kMainPaletteId, kNavigationPaletteId, kSimplePaletteId, kSimpleRestsPaletteId, kSmartShapesPaletteId})
        DockControlBar(GetPalette(id), id == kSmartShapesPaletteId ? AFX_IDW_DOCKBAR_RIGHT : AFX_IDW_DOCKBAR_LEFT);
    // The same setting that governs the window's placement governs the bars, so both are restored
    // together or neither is.
    if (ReadSettingBool(Setting::LoadWinPos, 0)) {
        // The bars were created visible, so only those to be hidden need a call. For example,
        // without a stored "SimpleEntry Rests Showing" the value is 0 and the rests palette is
        // hidden. The stored bar state is loaded last and so has the final word.
        for (const BarShowing& showing : kBarShowing)
            if (AfxGetApp()->GetProfileIntW(u"Settings", showing.key, showing.missing) != 1)
                ShowControlBar(ShowingBar(showing.bar), FALSE, TRUE);
        LoadBarState(u"ToolBarStates");
    } else {
        // Without a stored layout the rests and smart shapes palettes start hidden, in line with
        // their 0 in kBarShowing.
        ShowControlBar(&fileToolbar_, TRUE, TRUE);
        ShowControlBar(&restsPalette_, FALSE, TRUE);
        ShowControlBar(&smartShapesPalette_, FALSE, TRUE);
    }
}

// Extends GetPalette by the file toolbar, giving one lookup for the bars in kBarShowing. Other
// ids, the playback controls among them, give nullptr.
CControlBar* CMainFrame::ShowingBar(UINT barId) {
    if (barId == kFileToolbarId)
        return &fileToolbar_;
    return GetPalette(barId);
}

// Joins the program name and its version in a limited room. A name of 100 characters or more is
// reported and refused, with the title left untouched; a name of 12 leaves 88 for the version.
bool FormatMainTitle(const CString& name, CString& title) {
    if (name.GetLength() >= kTitleLength) {
        ReportBufferOverrun(name.GetLength());
        return false;
    }
    WCHAR version[kTitleLength] = {};
    FormatVersionNameShort(kProgramReleaseVersion, version, kVersionPlatform, kVersionProduct,
                           kTitleLength - name.GetLength());
    title = name + CString(version);
    return true;
}

// Takes over the title that the framework would otherwise build from the active document. A window
// without FWS_ADDTOTITLE keeps its title, as does one for which FormatMainTitle refuses.
void CMainFrame::OnUpdateFrameTitle(BOOL) {
    if (!(::GetWindowLongW(m_hWnd, GWL_STYLE) & FWS_ADDTOTITLE))
        return;
    // Document names never appear in the main title: the program's name and its version.
    CString name, title;
    name.LoadString(LibraryString::MainWindowTitle);
    if (FormatMainTitle(name, title))
        SetWindowText(title);
}

// Chooses the status text in order of precedence: nothing while progress shows, the tool's prompt
// when idle, a plug-in's prompt for its own command, and last the base class's resource string.
void CMainFrame::GetMessageString(UINT id, CString& message) const {
    // The progress control lies over part of the text pane, so texts are blanked as long as it
    // exists.
    if (progressCtrl_) {
        message.Empty();
        return;
    }
    // An empty idleMessage_ means that no prompt has been set; the request then goes on to the
    // standard idle text.
    if (id == kIdleMessageId && !idleMessage_.IsEmpty()) {
        message = idleMessage_;
        return;
    }
    if (std::u16string prompt; Notify<PlugInHostServices>().GetPlugInPrompt(id, prompt)) {
        message = prompt.c_str();
        return;
    }
    CMDIFrameWnd::GetMessageString(id, message);
}

// Filters each command and each update request before the normal routing. Without a restriction,
// plug-in and debug commands come first, then the framework's route. In the playback loop only
// kTransportCommands get through, and with commandsOff_ set none does.
BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra) {
    const bool busy = m_inPlaybackLoop;
    if (!commandsOff_ && !busy) {
        if (OnExtensionCommand(id, code, extra))
            return TRUE;
        return CMDIFrameWnd::OnCmdMsg(id, code, extra);
    }
    // Transport commands go straight to the base class here, so plug-ins are not asked while
    // playback runs.
    if (!commandsOff_ && busy)
        for (UINT transport : kTransportCommands)
            if (id == transport)
                return CMDIFrameWnd::OnCmdMsg(id, code, extra);
    // Update requests are refused by disabling their item, which also covers toolbar buttons and
    // not only the menu.
    if (code == CN_UPDATE_COMMAND_UI && extra)
        static_cast<CCmdUI*>(extra)->Enable(FALSE);
    // The menu item is greyed directly too, because a plain command arrives without a CCmdUI
    // object that could do it.
    if (HMENU menu = ::GetMenu(m_hWnd))
        EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
    // TRUE reports the command as handled, which keeps it from travelling on to views, documents
    // or the application.
    return TRUE;
}

// Offers a command or an update request to the debug menu and then to the plug-ins. False means
// that the id belongs to neither, and OnCmdMsg goes on with the normal route; true ends the
// routing.
bool CMainFrame::OnExtensionCommand(UINT id, int code, void* extra) {
    if (code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI)
        return false;
    // From here on a non-null ui marks an update request and a null one a command to run. An
    // update request without its object is turned away below, since it would otherwise be taken
    // for a command and run it.
    auto* ui = code == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUI*>(extra) : nullptr;
    if (code == CN_UPDATE_COMMAND_UI && !ui)
        return false;
    DebugMenuServices& debug = Notify<DebugMenuServices>();
    if (debug.IsDebugCommand(id)) {
        if (ui)
            debug.DebugMenuUpdate(*ui);
        else
            debug.DebugMenuCommand(id);
        return true;
    }
    PlugInHostServices& plugins = Notify<PlugInHostServices>();
    if (ui) {
        bool enabled = false;
        // False here says that no plug-in owns the id. That differs from an owned command that is
        // disabled, which comes back as true with enabled false.
        if (!plugins.GetPlugInCommandState(id, enabled))
            return false;
        ui->Enable(enabled ? TRUE : FALSE);
        return true;
    }
    return plugins.RunPlugInCommand(id);
}

// A range of 0 ends the progress display; other values create the control on first use and set its
// range. Each change sends the idle message request, so that GetMessageString blanks or restores
// the pane text.
void CMainFrame::SetProgressRange(int32_t range) {
    progressRange_ = range;
    if (range == 0) {
        // The control must be gone before the message is sent, since GetMessageString returns an
        // empty text as long as progressCtrl_ is set.
        progressCtrl_.reset();
        ::SendMessageW(m_hWnd, WM_SETMESSAGESTRING, kIdleMessageId, 0);
        return;
    }
    if (!progressCtrl_) {
        RECT pane{};
        statusBar_.GetItemRect(0, &pane);
        // Leaves the right third of the pane: with edges 0 and 300 the control begins at 200.
        pane.left += (pane.right - pane.left) * 2 / 3;
        auto control = std::make_unique<CProgressCtrl>();
        // A failed creation only costs the display: progressCtrl_ stays null, the status texts go
        // on, and SetProgressPos does nothing.
        if (!control->Create(WS_CHILD | WS_VISIBLE, pane, &statusBar_, kProgressId))
            return;
        // Stored before the message below, so that the request for the idle text already finds the
        // control and blanks the pane.
        progressCtrl_ = std::move(control);
        ::SendMessageW(m_hWnd, WM_SETMESSAGESTRING, kIdleMessageId, 0);
    }
    progressCtrl_->SetRange32(0, range);
}

void CMainFrame::SetProgressPos(int32_t position) {
    if (progressCtrl_)
        progressCtrl_->SetPos(position);
}

// Gives 0 when no progress display is open, which a caller cannot tell from a position of 0.
int32_t CMainFrame::GetProgressPos() const {
    return progressCtrl_ ? progressCtrl_->GetPos() : 0;
}

// Sets the prompt shown when nothing else claims the status bar and requests it at once. While
// progress shows, the prompt is stored but the pane stays blank until the control is removed.
void CMainFrame::SetIdleMessage(UINT stringId) {
    CString text;
    text.LoadString(stringId);
    const std::u16string& s = text.Str();
    // Command strings hold the status text and the tool tip divided by a line break; only the part
    // before it is kept. "Enter notes\nEntry" gives "Enter notes", and a string without a break is
    // kept whole.
    idleMessage_ = CString(s.substr(0, s.find(u'\n')));
    ::SendMessageW(m_hWnd, WM_SETMESSAGESTRING, kIdleMessageId, 0);
}

CString CMainFrame::GetStatusText() const {
    return const_cast<CStatusBar&>(statusBar_).GetPaneText(0);
}

// Shows or hides the file toolbar or a palette; other ids are ignored. The last argument TRUE
// delays the new layout, so several bars can change before the frame is arranged again.
void CMainFrame::ShowBarByID(UINT barId, bool show) {
    if (barId == kFileToolbarId)
        ShowControlBar(&fileToolbar_, show, TRUE);
    else if (SVToolBar* palette = GetPalette(barId))
        ShowControlBar(palette, show, TRUE);
}

// Blocks or frees mouse and keyboard input to the file toolbar, the palettes and the score views.
// The playback controls are left out on purpose of the loop: they keep their state, so they can
// still be used while the rest is blocked.
void CMainFrame::EnableInputWindows(bool enable) {
    fileToolbar_.EnableWindow(enable);
    for (UINT id :
         {kMainPaletteId, kSimplePaletteId, kSimpleRestsPaletteId, kSmartShapesPaletteId, kNavigationPaletteId})
        if (SVToolBar* palette = GetPalette(id))
            palette->EnableWindow(enable);
    // Document windows whose active view is not a score view are passed over by the cast.
    for (CMDIChildWnd* child : Children())
        if (auto* view = dynamic_cast<CScorvoView*>(child->GetActiveView())) {
            view->EnableWindow(enable);
            view->EnableFrameBars(enable);
        }
}

// Begins one of two restrictions, which OnCmdMsg then enforces: with true nothing passes, with
// false only the transport commands do. The two flags are set as opposites, so exactly one of them
// holds.
void CMainFrame::EnterPlaybackState(bool allCommandsOff) {
    // Stops the framework from enabling and greying menu items by whether they have a handler,
    // while OnCmdMsg greys them itself.
    m_bAutoMenuEnable = FALSE;
    commandsOff_ = allCommandsOff;
    m_inPlaybackLoop = !allCommandsOff;
    EnableInputWindows(false);
}

// Resets both flags whatever they were. Nothing is counted, so where scopes are nested the inner
// one's end lifts the restriction for the outer one too.
void CMainFrame::LeavePlaybackState() {
    m_bAutoMenuEnable = TRUE;
    commandsOff_ = false;
    m_inPlaybackLoop = false;
    EnableInputWindows(true);
}

// Holds the playback state for the lifetime of an object, so that each way out of a block, an
// exception included, ends it. Without a frame window frame_ becomes null and the destructor has
// nothing to undo.
PlaybackStateScope::PlaybackStateScope(bool allCommandsOff) : frame_(GetMainFrame()) {
    if (frame_ && ::IsWindow(frame_->m_hWnd))
        frame_->EnterPlaybackState(allCommandsOff);
    else
        frame_ = nullptr;
}

PlaybackStateScope::~PlaybackStateScope() {
    // The window is checked again because it may have been destroyed while the scope lasted.
    if (frame_ && ::IsWindow(frame_->m_hWnd))
        frame_->LeavePlaybackState();
}

// Stores the bars' visibility, their docking state and the window's placement for OnCreate and
// SetInitialBarLayout. It must run while the bars still exist, thus before the base class closes
// the frame.
void CMainFrame::SaveWindowState() {
    CWinApp* app = AfxGetApp();
    // A minimized window is restored first, otherwise its show command would be stored and the
    // next start would open minimized.
    if (::IsIconic(m_hWnd))
        ::ShowWindow(m_hWnd, SW_RESTORE);
    for (const BarShowing& showing : kBarShowing)
        app->WriteProfileInt(u"Settings", showing.key, ShowingBar(showing.bar)->IsVisible() ? 1 : 0);
    SaveBarState(u"ToolBarStates");
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    // By now the bars' state is already stored; a failure here only leaves the former "WindowPos"
    // as it was.
    if (!::GetWindowPlacement(m_hWnd, &placement))
        return;
    // This is the rectangle of the restored window even while it is maximized, so both states
    // survive.
    const RECT& r = placement.rcNormalPosition;
    WCHAR text[kWindowPosLength];
    // The order must match the indexes read in OnCreate. A maximized window may give
    // "2,3,-1,-1,-1,-1,200,100,1400,700": flag 2, show command 3, and the normal rectangle from
    // the seventh number on.
    _snwprintf_s(text, kWindowPosLength, _TRUNCATE, u"%u,%u,%d,%d,%d,%d,%d,%d,%d,%d",
                 ::IsZoomed(m_hWnd) ? kRestoreToMaximized : 0u, placement.showCmd, placement.ptMinPosition.x,
                 placement.ptMinPosition.y, placement.ptMaxPosition.x, placement.ptMaxPosition.y, r.left, r.top,
                 r.right, r.bottom);
    app->WriteProfileStringW(u"Settings", u"WindowPos", text);
}

// Closes the program in two stages. Up to the last score the close can still be put off or
// cancelled; after that nothing turns back, and the services are stopped before the window goes.
// The argument forced is handed to each score's CloseDocument.
void CMainFrame::CloseMainFrame(bool forced) {
    // These settings are written before any question is asked, so they are kept even if the user
    // then cancels.
    SaveBackgroundSettings();
    SavePaperSettings();
    SVScorvoApp* app = GetScorvoApp();
    // If the shutdown mutex cannot be taken, the close is posted anew and tried again from the
    // message loop rather than waiting here. That later attempt comes through OnCloseMessage and
    // is therefore not forced.
    if (app && !app->TakeShutdownMutex()) {
        PostMessage(WM_CLOSE);
        return;
    }
    // Each score asks to be saved; a Cancel stops the close and keeps every window. Scores, not windows, are walked:
    // closing a score closes all of its windows.
    SVDocList documents;
    while (CScorvoDoc* document = documents.Next()) {
        if (!document->CloseDocument(false, forced)) {
            // The mutex is given back on a cancel, as the program goes on running.
            if (app)
                app->ReleaseShutdownMutex();
            return;
        }
    }
    if (barsMade_ && ReadSettingBool(Setting::SaveWinPos, 1))
        SaveWindowState();
    // Writes the setting explicitly, with 1 if it was missing, so that the next start finds it and
    // loads the placement.
    WriteSettingBool(Setting::LoadWinPos, ReadSettingBool(Setting::LoadWinPos, 1) ? 1 : 0);
    SaveProgramOptions(false);
    // Every plug-in window closes, and every plug-in is terminated and unloaded.
    Notify<PlugInHostServices>().UnloadPlugIns(m_hWnd);
    // The timers stop before the services below are taken down, so no tick starts an auto-save or
    // opens a handed-off file halfway through.
    StopAutoSaveTimer();
    ::KillTimer(m_hWnd, kHandOffTimer);
    StopMidiDriver();
    DestroyScoreManagerController();
    DestroyInstrumentListWindow();
    SaveMovieWindowPosition();
    ShutdownMovieSupport();
    // Comes last: the base class destroys the window, and the steps above still need its handle
    // and its members.
    CMDIFrameWnd::OnClose();
}

// Returning 0 without the default handling leaves the decision to CloseMainFrame; the default
// would destroy the window even after a cancel.
LRESULT CMainFrame::OnCloseMessage(WPARAM, LPARAM) {
    CloseMainFrame(false);
    return 0;
}

// Serves both timers of the window. The auto-save tick is told whether playback is under way,
// either through the loop flag or through the controls; hand-offs of later starts are looked for
// every 200 milliseconds.
void CMainFrame::OnTimer(WPARAM id, LPARAM) {
    if (id == kAutoSaveTimerId)
        AutoSaveTick(m_inPlaybackLoop || playbackControls_.IsBusy());
    if (id == kHandOffTimer)
        if (SVScorvoApp* app = GetScorvoApp())
            app->TakeHandOff();
}

// The macros read the coordinates as signed numbers, which matters on a screen left of the main
// one: a low word of 65336 means x = -200. During playback the message is taken without showing a
// menu.
LRESULT CMainFrame::OnContextMenu(WPARAM, LPARAM lParam) {
    if (!playbackControls_.IsBusy())
        ShowResourcePopup(kScoreViewMenu, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 0;
}

void CMainFrame::OnToolbarDropDown(NMHDR* note, LRESULT* result) {
    *result = TBDDRET_DEFAULT;
    const auto* button = reinterpret_cast<const NMTOOLBAR*>(note);
    // Only the Open button drops a menu here; other drop-down buttons end with the default result.
    if (button->iItem != static_cast<int>(kCmdFileOpen))
        return;
    // The button's rectangle is in the toolbar's own coordinates, so the point is converted with
    // the window that sent the notice. A bottom edge of 24 puts the menu at 25, just under the
    // button.
    POINT below{button->rcButton.left, button->rcButton.bottom + 1};
    ::ClientToScreen(note->hwndFrom, &below);
    ShowResourcePopup(kOpenDropDownMenu, below);
}

// Gathers the ids of related tools under one help topic: 33210 gives 33200, 33110 and 33006 both
// give 33105, and 33305 gives 33300. Ids outside these ranges are their own topic, and a negative
// one becomes 0.
int ToolHelpTopic(int topic) {
    if (topic < 0)
        return 0;
    if (topic >= 33200 && topic <= 33218)
        return 33200;
    if ((topic >= 33100 && topic <= 33128) || topic == 33006)
        return 33105;
    if (topic >= 33300 && topic <= 33317)
        return 33300;
    return topic;
}

// With wParam 0 the topic itself comes in lParam and is used unchanged. With 2 it is the last
// highlighted menu item, and with other values the current tool; both of these go through
// ToolHelpTopic. The result is 1 once help was asked for, else 0.
LRESULT CMainFrame::OnHelpRequest(WPARAM wParam, LPARAM lParam) {
    SVScorvoApp* app = GetScorvoApp();
    if (!app)
        return 0;
    int topic = static_cast<int>(lParam);
    if (wParam != 0) {
        // While the toolbars are being customized, requests for a menu item or tool are dropped.
        if (ToolbarCustomizing)
            return 0;
        // For an entry that opens a submenu, WM_MENUSELECT reports its position and not a command
        // id. Such small numbers, below 20, are turned into topic 0.
        topic = wParam == 2 ? (lastMenuItem_ < 20 ? 0 : lastMenuItem_) : toolManager_.CurrentToolID();
        topic = ToolHelpTopic(topic);
    }
    app->OpenHelpTopic(topic);
    return 1;
}

// Dialogs send their window handle in lParam, and the topic is read from the dialog's DWLP_USER
// slot. If that window no longer exists, topic 0 is opened.
LRESULT CMainFrame::OnDialogHelpRequest(WPARAM wParam, LPARAM lParam) {
    if (wParam != 0)
        return OnHelpRequest(wParam, lParam);
    const auto dialog = reinterpret_cast<HWND>(lParam);
    return OnHelpRequest(0, ::IsWindow(dialog) ? GetWindowLongPtrW(dialog, DWLP_USER) : 0);
}

LRESULT CMainFrame::OnHelp(WPARAM, LPARAM) {
    // F1 handled for a dialog already asked for the dialog's help.
    if (!HelpFromDialog && !ToolbarCustomizing)
        if (SVScorvoApp* app = GetScorvoApp())
            app->OpenHelpTopic(ToolHelpTopic(toolManager_.CurrentToolID()));
    // The mark counts for one F1 message only; left set, it would also swallow the next request
    // for help on the tool.
    HelpFromDialog = false;
    return TRUE;
}

// Splits the packed wParam into item and flags for the base class, then keeps the item for
// OnHelpRequest, which may arrive after the menu has closed.
void CMainFrame::OnMenuSelect(WPARAM wParam, LPARAM lParam) {
    CMDIFrameWnd::OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
    lastMenuItem_ = LOWORD(wParam);
}

// Passes the change of the active program on to the mixer and the tools, in both directions, and
// then has the views of the current score redrawn. Without a current score the last step falls
// away.
void CMainFrame::OnActivateApp(WPARAM active, LPARAM) {
    if (active)
        ::SetFocus(m_hWnd);
    MixerActivateApp(active != 0);
    if (active)
        ScorvoTool::AppActivate();
    else
        ScorvoTool::AppDeactivate();
    if (CScorvoDoc* document = GetCurrentScoreDocument())
        document->UpdateAllViews(nullptr);
}

// Shows the first submenu of a menu resource at a screen point. The choice is sent to this window
// as a normal command, so it passes the filter in OnCmdMsg. If the resource is missing, nothing
// appears.
void CMainFrame::ShowResourcePopup(UINT menuId, POINT screen) {
    HMENU menu = LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(menuId));
    if (HMENU popup = GetSubMenu(menu, 0))
        TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
    // TrackPopupMenu returns only after the popup has closed, so the menu can be destroyed here.
    DestroyMenu(menu);
}

// Finds the flag telling whether a tool menu is in the bar. Nullptr means the lyric menu, which
// has no flag, so callers must check when that id is possible.
bool* CMainFrame::ToolMenuPresent(UINT menuId) {
    if (menuId == kLyricMenu)
        return nullptr;
    const auto* flagged = std::find(std::begin(kFlaggedToolMenus), std::end(kFlaggedToolMenus), menuId);
    // An id that is not in kFlaggedToolMenus yields the index one past the list. That extra
    // element of toolMenus_ is shared by all such menus, so only one of them can be in the bar at
    // a time.
    return &toolMenus_[flagged - std::begin(kFlaggedToolMenus)];
}

// Computes where a menu belongs in the bar by counting the tool menus in front of it. With k = 0,
// kLead and kTools present and kWorksheets absent, afterFirst is 2, so a shared menu goes to 8;
// once that is in, kLyricShared goes to 9 and kNearEnd to 11, or 12 with kLyricShared present.
int CMainFrame::ToolMenuPosition(UINT menuId) {
    // A maximized document window puts its window menu first, an item without text: the tool menus move along.
    HMENU bar = ::GetMenu(m_hWnd);
    const int k = GetMenuItemCount(bar) > 0 && GetMenuStringW(bar, 0, nullptr, 0, MF_BYPOSITION) == 0 ? 1 : 0;
    // Dereferences the flag directly, so it may be used for flagged menus only and not for the
    // lyric menu.
    auto present = [this](UINT id) { return *ToolMenuPresent(id) ? 1 : 0; };
    const int shared = toolMenus_[std::size(kFlaggedToolMenus)] ? 1 : 0;
    using namespace ToolMenuId;
    const int afterFirst = present(kLead) + present(kTools) + present(kWorksheets);
    switch (menuId) {
    case kWholeMenuBar:
        return k;
    case kLead:
        return k + 6;
    case kTools:
        return k + 6 + present(kLead);
    case kWorksheets:
        return k + 6 + present(kLead) + present(kTools);
    case kLyricShared:
        return k + 6 + afterFirst + shared;
    case kNearEnd:
        return k + 8 + afterFirst + shared + present(kLyricShared) + present(kBeforeEnd);
    case kDebug:
        return k + 8 + afterFirst + shared + present(kLyricShared) + present(kBeforeEnd) + present(kNearEnd);
    default:
        return k + 6 + afterFirst;
    }
}

// Puts a tool menu into the bar and returns its handle. Nullptr means that it was already there or
// could not be loaded or inserted. The lyric menu has no flag, so each call inserts it again and
// the caller must pair it with RemoveToolMenu.
HMENU CMainFrame::InsertToolMenu(UINT menuId) {
    const int position = ToolMenuPosition(menuId);
    bool* present = ToolMenuPresent(menuId);
    if (present && *present)
        return nullptr;
    HMENU menu = LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(static_cast<WORD>(menuId)));
    if (!menu)
        return nullptr;
    WCHAR caption[kToolMenuCaption + 1] = {};
    // The first item of the resource only carries the caption. It is read and then deleted, and
    // the remaining items form the popup that hangs under that caption in the bar.
    GetMenuStringW(menu, 0, caption, kToolMenuCaption + 1, MF_BYPOSITION);
    DeleteMenu(menu, 0, MF_BYPOSITION);
    HMENU bar = ::GetMenu(m_hWnd);
    if (!bar || !InsertMenuW(bar, static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP,
                             reinterpret_cast<UINT_PTR>(menu), caption)) {
        // Until the insertion succeeds, the loaded menu belongs to this method and must be
        // destroyed here; afterwards the menu bar owns it.
        DestroyMenu(menu);
        return nullptr;
    }
    // Set only after success, since ToolMenuPosition relies on the flags matching what is really
    // in the bar.
    if (present)
        *present = true;
    ::DrawMenuBar(m_hWnd);
    return menu;
}

// Takes a menu out by its computed position, so the other menus must stand as they are flagged. A
// menu's position does not depend on its own flag, which may therefore be cleared beforehand.
void CMainFrame::RemoveToolMenu(UINT menuId) {
    bool* present = ToolMenuPresent(menuId);
    if (present && !*present)
        return;
    if (present)
        *present = false;
    // The whole bar is detached from the window before it is destroyed, so the window never holds
    // a dead handle.
    if (menuId == kWholeMenuBar) {
        HMENU bar = ::GetMenu(m_hWnd);
        ::SetMenu(m_hWnd, nullptr);
        DestroyMenu(bar);
        return;
    }
    // DeleteMenu also destroys the popup, so the handle returned by InsertToolMenu is invalid from
    // here on.
    DeleteMenu(::GetMenu(m_hWnd), static_cast<UINT>(ToolMenuPosition(menuId)), MF_BYPOSITION);
    ::DrawMenuBar(m_hWnd);
}

// Receives the command line of a later start. The window is restored from its minimized state even
// if the data turns out to be empty, so the second start at least brings the program into view.
LRESULT CMainFrame::OnCopyData(WPARAM, LPARAM lParam) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (::IsIconic(m_hWnd))
        ::ShowWindow(m_hWnd, SW_RESTORE);
    if (!data || !data->lpData || data->cbData < 2)
        return 0;
    // The size is in bytes and the text in 16-bit units: 10 bytes give 5 characters, and an odd
    // last byte is dropped. The memory is valid only while this message is handled, so the text is
    // used before returning.
    OpenCommandLine(std::u16string_view(static_cast<const char16_t*>(data->lpData), data->cbData / 2));
    return 1;
}

// Opens the files named in a command line from outside. Terminating zeros are cut off first, since
// the sender may count them in the length.
void CMainFrame::OpenCommandLine(std::u16string_view text) {
    while (!text.empty() && text.back() == 0)
        text.remove_suffix(1);
    // The main window is disabled while a modal dialog is open; a request arriving then is dropped
    // rather than opening a score beneath the dialog.
    if (text.empty() || !::IsWindowEnabled(m_hWnd))
        return;
    SVCommandLineInfo info;
    ParseCommandLineText(info, text);
    // Another process may not print here: printing writes files in this process's name.
    if (info.printAndClose) {
        ShowStatusText("A second start asked to print; refused.");
        return;
    }
    if (SVScorvoApp* app = GetScorvoApp())
        app->OpenFilesOf(info);
}

// ---------------------------------------------------------------------------------------------------------------
// Commands of the whole program

void CMainFrame::OnProgramOptions() {
    RunProgramOptions(ProgramOptionsOpener::MainFrame);
}

void CMainFrame::OnProgramOptionsView() {
    RunProgramOptions(ProgramOptionsOpener::ScoreView);
}

void CMainFrame::OnLaunchWindow() {
    ShowLaunchWindow();
}

void CMainFrame::OnTipOfTheDay() {
    RunTipOfTheDay();
}

// New runs the Setup Wizard or opens the default document, as the New options page says.
void CMainFrame::OnFileNew() {
    if (IsProgramOptionOn(OptionSlot::NewRunsSetupWizard))
        OnSetupWizard();
    else
        OnNewDefaultDocument();
}

void CMainFrame::OnExit() {
    // Posted, not called, so that the menu command finishes before the frame is taken down. It
    // then follows the same path as the window's close button.
    PostMessage(WM_CLOSE);
}

void CMainFrame::OnMeasurementUnit(UINT id) {
    // The unit is set first, because the scroll ranges and the current tool are then told to work
    // from the new value.
    CurrentMeasurementUnit = UnitOfCommand(id);
    RecalcCurrentScrollRanges();
    SendToCurrentTool(&ScorvoTool::OnMeasurementUnitChanged);
}

void CMainFrame::OnUpdateMeasurementUnit(CCmdUI* ui) {
    ui->SetCheck(CurrentMeasurementUnit == UnitOfCommand(ui->m_nID));
}

// Looks up the bar that a toggle command stands for. The playback controls are handled here
// because ShowingBar does not know them; a command without a pair gives nullptr, which both
// callers check.
CControlBar* CMainFrame::BarOfToggle(UINT command) {
    for (const auto& [toggle, bar] : kBarToggles)
        if (toggle == command)
            return bar == kPlaybackControlsId ? &playbackControls_ : ShowingBar(bar);
    return nullptr;
}

// Unlike ShowBarByID, this lays the frame out at once, as the user changes a single bar and
// expects to see it.
void CMainFrame::OnToggleBar(UINT id) {
    if (CControlBar* bar = BarOfToggle(id))
        ShowControlBar(bar, !bar->IsVisible(), FALSE);
}

void CMainFrame::OnUpdateToggleBar(CCmdUI* ui) {
    const CControlBar* bar = BarOfToggle(ui->m_nID);
    ui->SetCheck(bar && bar->IsVisible());
}

// The loop flag is set for the duration of the call, so that OnCmdMsg lets only transport commands
// through if messages are handled meanwhile. The focus then returns to the frame.
void CMainFrame::OnPlay() {
    m_inPlaybackLoop = true;
    playbackControls_.Play();
    m_inPlaybackLoop = false;
    ::SetFocus(m_hWnd);
}

void CMainFrame::OnLoadLibrary() {
    // New definitions are drawn only once assigned: the views stay as they are.
    if (LoadLibraryCommand(m_hWnd))
        GetScoreManagerController()->NotifyLibraryChanged();
}

void CMainFrame::OnSaveLibrary() {
    SaveLibraryFile(m_hWnd, 0);
}

void CMainFrame::OnExportAudio() {
    ExportAudio();
}

void CMainFrame::OnExportPerformance() {
    ExportPerformanceFile();
}

void CMainFrame::OnPlayPerformanceFile() {
    PlayPerformanceFile();
}

// Passes the transport commands on to the playback controls. Pause runs under the same loop flag
// as OnPlay, while the jumps and Stop need no filter.
void CMainFrame::OnTransport(UINT id) {
    switch (id) {
    case kCmdMIDIGoToStart:
        playbackControls_.GoToStart();
        break;
    case kCmdMIDIGoToEnd:
        playbackControls_.GoToEnd();
        break;
    case kCmdMIDIStop:
        playbackControls_.Stop();
        break;
    case kCmdMIDIPause:
        m_inPlaybackLoop = true;
        playbackControls_.Pause();
        m_inPlaybackLoop = false;
        break;
    case kCmdMIDIRecord: {
        // A take with the real-time entry tool, from the controls' start measure on the selected staff.
        if (playbackControls_.IsBusy())
            playbackControls_.Stop();
        // GetStartPosition also delivers a pass, but the take needs only the measure.
        MeasurePos start;
        int16_t pass = 1;
        playbackControls_.GetStartPosition(start, pass);
        // The selection as it stands before the tool change, which may take it away.
        const SCVREGION selection = GetCurrentRegion(false);
        // The tool is made current before the take starts, and it receives the selection copied
        // above, not the one that may remain after the change.
        toolManager_.SelectTool(kCmdKeyflowTool);
        GetToolTable().m_TapscribeTool.StartFromControls(start.measure, selection);
        break;
    }
    // Starting goes through OnPlay rather than directly to the controls, which brings the loop
    // flag and the return of the focus with it.
    case kCmdMIDIPlayStopToggle:
        if (playbackControls_.IsBusy())
            playbackControls_.Stop();
        else
            OnPlay();
        break;
    default:
        break;
    }
}

void CMainFrame::OnProgramCommand(UINT id) {
    HandleProgramCommand(id);
}

// The same handler, reached by a window message with the command id in wParam. This way does not
// lead through OnCmdMsg, so the command filter has no say in it.
void CMainFrame::OnProgramCommandMessage(WPARAM id, LPARAM) {
    HandleProgramCommand(static_cast<UINT>(id));
}

void CMainFrame::OnUpdateProgramCommand(CCmdUI* ui) {
    UpdateCommandUI(*ui, ui->m_nID);
}

void CMainFrame::OnUpdateWithDocument(CCmdUI* ui) {
    ui->Enable(GetActiveScoreDocument() != nullptr);
}

// The indicator pane is kept permanently in its disabled state, so its text is never shown as
// switched on.
void CMainFrame::OnUpdateOverwrite(CCmdUI* ui) {
    ui->Enable(FALSE);
}

// Makes another document window the current one and returns the former one, so a caller can switch
// back: going from A to B returns A, and calling again with A undoes it. Switching to the window
// that is already current changes nothing.
HWND SwitchDocumentWindow(HWND window) {
    HWND previous = GetCurrentDocumentWindow();
    if (window == previous)
        return previous;
    // The old view gives up its place before the new one takes it, so two views are not current at
    // once.
    if (CScorvoView* view = GetScoreViewOfWindow(previous))
        view->ReleaseCurrentWindow();
    // Null or a window without a score view leaves no current document window, rather than keeping
    // the released one.
    if (CScorvoView* view = GetScoreViewOfWindow(window))
        view->MakeCurrentWindow();
    else
        SetCurrentDocumentWindow(nullptr);
    return previous;
}
