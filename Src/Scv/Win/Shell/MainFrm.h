#pragma once
// The program's main window: the MDI frame with its toolbar, status bar and progress control, its first
// placement and the bars' visibility kept from one run to the next, the command filter of the playback state,
// the command line of a second start, and the close sequence that ends the program.

#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/AfxBars.h"
#include "Platform/Mfc/AfxFrame.h"
#include "Scv/Tools/ToolManager.h"
#include "Scv/Win/Shell/Bars/Toolbars.h"
#include "Scv/Win/Shell/PlaybackMenu/PlaybackControls.h"

#include <cstdint>
#include <iterator>
#include <memory>

// Control-bar ids of the main frame.
inline constexpr UINT kFileToolbarId = 59392;
inline constexpr UINT kStatusBarId = 59393;
inline constexpr UINT kPlaybackControlsId = 59432;
// The tool palettes: main, Simple Entry, its rests, smart shapes, navigation.
inline constexpr UINT kMainPaletteId = 59442;
inline constexpr UINT kSimplePaletteId = 59440;
inline constexpr UINT kSimpleRestsPaletteId = 59441;
inline constexpr UINT kSmartShapesPaletteId = 59439;
inline constexpr UINT kNavigationPaletteId = 59434;
// The idle message id of the status bar (the framework's).
inline constexpr UINT kIdleMessageId = AFX_IDS_IDLEMESSAGE;

class MainFrameToolHost;

// The menu ids of the tool menus that the main frame places by rules of their own, named by where they go in the
// menu bar: the whole menu bar; the menus after the sixth one (the lead menu, the tools' menu, the worksheets);
// the lyric menu and the menu whose flag it shares while the lyric tool is current; the menus near the end (the
// one before the last pair, the first of that pair, the debug menu last).
namespace ToolMenuId {
inline constexpr UINT kWholeMenuBar = 10000, kLead = 9000, kTools = 58569, kWorksheets = kCmdWorksheetsMenu;
inline constexpr UINT kLyric = 18500, kLyricShared = 25500, kBeforeEnd = 65155, kNearEnd = 13000,
                      kDebug = kCmdDebugMenu;
} // namespace ToolMenuId

class CMainFrame : public CMDIFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    void SetProgressRange(int32_t range);
    int32_t GetProgressRange() const { return progressRange_; }
    void SetProgressPos(int32_t position);
    int32_t GetProgressPos() const;
    void SetIdleMessage(UINT stringId);
    const CString& GetIdleMessage() const { return idleMessage_; }
    CString GetStatusText() const;
    void ShowBarByID(UINT barId, bool show);
    void EnterPlaybackState(bool allCommandsOff);
    void LeavePlaybackState();
    bool IsCommandsOff() const { return commandsOff_; }
    // The close sequence; forced closes every score without asking.
    void CloseMainFrame(bool forced);
    // The command line of another start of the program (the hand-off of the single-instance channel).
    void OpenCommandLine(std::u16string_view text);
    CStatusBar& StatusBar() { return statusBar_; }
    CToolBar& FileToolbar() { return fileToolbar_; }
    SVToolBar* GetPalette(UINT barId);
    SVPlaybackControls& PlaybackControls() { return playbackControls_; }
    SVScvToolManager& ToolManager() { return toolManager_; }
    // A tool's menu (its resource's first item is the caption) put into the menu bar at its place, once; the popup
    // inserted, or null when it was there already or does not load. RemoveToolMenu takes it out again.
    HMENU InsertToolMenu(UINT menuId);
    void RemoveToolMenu(UINT menuId);
    // The main, Simple Entry and rests palettes build their images again.
    void RefreshPaletteImages();
    // The profile keys of the bars' visibility (section "Settings").
    static constexpr const char16_t* kToolbarShowing = u"Toolbar Showing";
    // The score-merging built-in plug-in's command.
    static constexpr UINT kMergeScoresCommand = 53147;

    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra) override;
    // The commands of the debug menu and of the plug-ins' items, which the parts above the shell answer.
    bool OnExtensionCommand(UINT id, int code, void* extra);
    void GetMessageString(UINT id, CString& message) const override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;

    DECLARE_MESSAGE_MAP()

protected:
    int OnCreate(CREATESTRUCTW* cs) override;

private:
    void SetInitialBarLayout();
    // The file toolbar, the palettes and every score view (with its frame's bars) taking input or not.
    void EnableInputWindows(bool enable);
    // The file toolbar or the palette of the id.
    CControlBar* ShowingBar(UINT barId);
    void SaveWindowState();
    LRESULT OnCopyData(WPARAM wParam, LPARAM lParam);
    LRESULT OnCloseMessage(WPARAM, LPARAM);
    void OnTimer(WPARAM id, LPARAM);
    LRESULT OnContextMenu(WPARAM, LPARAM lParam);
    void OnToolbarDropDown(NMHDR* note, LRESULT* result);
    // Context help: message 32000 (wParam 0: the topic in lParam; 2: the menu item last selected; otherwise the
    // current tool), WM_USER (a dialog's topic) and WM_HELP (the current tool's topic).
    LRESULT OnHelpRequest(WPARAM wParam, LPARAM lParam);
    LRESULT OnDialogHelpRequest(WPARAM wParam, LPARAM lParam);
    LRESULT OnHelp(WPARAM, LPARAM);
    void OnMenuSelect(WPARAM wParam, LPARAM lParam);
    // The program becomes active or inactive: the main window takes the focus, the current tool hears it and the
    // current document's views are drawn again.
    void OnActivateApp(WPARAM active, LPARAM);
    // Shows the first popup of a menu resource at a screen point; its command comes to this frame.
    void ShowResourcePopup(UINT menuId, POINT screen);
    // The tool menus with a presence flag of their own; the others share one.
    static constexpr UINT kFlaggedToolMenus[] = {ToolMenuId::kWholeMenuBar, ToolMenuId::kLead,       ToolMenuId::kTools,
                                                 ToolMenuId::kWorksheets,   ToolMenuId::kNearEnd,    ToolMenuId::kDebug,
                                                 ToolMenuId::kBeforeEnd,    ToolMenuId::kLyricShared};
    // Whether the tool menu of the id is in the menu bar; null for a menu that is inserted without a flag.
    bool* ToolMenuPresent(UINT menuId);
    int ToolMenuPosition(UINT menuId);

    // The commands of the whole program.
    void OnFileOpen();
    void OnFileNew();
    void OnNewDefaultDocument();
    void OnProgramOptions();
    void OnProgramOptionsView();
    void OnLaunchWindow();
    void OnSetupWizard();
    void OnExerciseWizard();
    void OnTemplateWizard();
    void OnWorksheetOptions();
    void OnGradeWorksheet();
    void OnFitToInstrumentRange();
    void OnUpdateFitToInstrumentRange(CCmdUI* ui);
    void OnPracticeFileWizard();
    void OnUpdatePracticeFileWizard(CCmdUI* ui);
    void OnRecordGivenNotes();
    void OnClearGradingColours();
    void OnWorksheetSwitch(UINT id);
    void OnUpdateWorksheetSwitch(CCmdUI* ui);
    void OnTipOfTheDay();
    void OnExit();
    void OnMeasurementUnit(UINT id);
    void OnUpdateMeasurementUnit(CCmdUI* ui);
    void OnToggleBar(UINT id);
    void OnUpdateToggleBar(CCmdUI* ui);
    CControlBar* BarOfToggle(UINT command);
    void OnPlay();
    void OnExportAudio();
    void OnExportPerformance();
    void OnPlayPerformanceFile();
    void OnLoadLibrary();
    void OnSaveLibrary();
    void OnTransport(UINT id);
    void OnUpdateWithDocument(CCmdUI* ui);
    // The page-arrangement and special-staff commands' states, and the commands claimed here (CommandStates.h).
    void OnProgramCommand(UINT id);
    void OnProgramCommandMessage(WPARAM id, LPARAM);
    void OnUpdateProgramCommand(CCmdUI* ui);
    void OnUpdateOverwrite(CCmdUI* ui);
    void OnNothing() {}
    void OnNothingRange(UINT) {}
    // The MIDI driver, the echo, colour display and music spacing (ProgramCommands.cpp).
    void OnRestartMidiDriver();
    void OnMidiSetup(UINT id);
    void OnPercussionInputMaps();
    void OnPercussionMIDIMaps();
    void OnMidiInputFilter();
    // Edit > Edit Filter: what pastes take of the clip.
    void OnEditFilter();
    void OnMidiTabChannels();
    void OnSoundmapPriority();
    void OnInstrumentList();
    void OnUpdateInstrumentList(CCmdUI* ui);
    void OnMovieWindow();
    void OnUpdateMovieWindow(CCmdUI* ui);
    void OnVirtInstPlugins();
    void OnVirtInstSetup();
    void OnMidiReset();
    void OnMidiEcho();
    void OnKeyboardShortcuts();
    void OnUpdateMidiEcho(CCmdUI* ui);
    // MIDI > MIDI File Track Setup: a MIDI file opened later shows the track set-up dialog; MIDI > Import MIDI
    // Lyrics: its lyric events become verse texts. Both last until the program ends.
    void OnTrackSetupMode();
    // File > Import MIDI File: the file, then the import options, then the file opens with them.
    void OnImportMidiFile();
    void OnUpdateTrackSetupMode(CCmdUI* ui);
    void OnLyricImport();
    void OnAskKeys();
    void OnUpdateAskKeys(CCmdUI* ui);
    void OnUpdateLyricImport(CCmdUI* ui);
    // The count-off and the metronome click of the playback controls' runs.
    void OnCountOff();
    void OnUpdateCountOff(CCmdUI* ui);
    void OnMetronomeClick();
    void OnUpdateMetronomeClick(CCmdUI* ui);
    // The click sounds and the count-off length in their dialog.
    void OnClickSettings();
    void OnClickMessages();
    // The playback settings of the playback controls, the recorded performance switched as one, and pass counting.
    void OnPlaybackSettings();
    void OnUpdatePlaybackSettings(CCmdUI* ui);
    void OnPerformanceFlags();
    void OnUpdatePerformanceFlags(CCmdUI* ui);
    void OnPassCounting();
    void OnUpdatePassCounting(CCmdUI* ui);
    // The synchronisation and tap options (its command is the dialog's).
    void OnPlaybackSync();
    void OnMidiBracketOnly();
    void OnToggleProgramOption434();
    void OnUpdateProgramOption434(CCmdUI* ui);
    void OnToolOptionFlagOn();
    // The quantisation settings of MIDI file imports and real-time transcription.
    void OnQuantizationSettings();
    // Whether a run first sends every channel its patch (the score's playback settings, undoable).
    void OnSendPatchesAtStart();
    void OnUpdateSendPatchesAtStart(CCmdUI* ui);
    // The sharing page in the web browser, with the active score's file (offered for saving first).
    void OnShareOnline();
    void OnColorDisplay();
    void OnUpdateColorDisplay(CCmdUI* ui);
    void OnAutoMusicSpacing();
    void OnScanAndImport();
    void OnScannerSettings();
    void OnExportInterchange();
    void OnImportInterchange();
    void OnUpdateExportInterchange(CCmdUI* ui);
    void OnMergeScores();
    void OnUpdateMergeScores(CCmdUI* ui);
    void OnUpdateAutoMusicSpacing(CCmdUI* ui);
    // The automatic layout update on and off; switched on, the open score is laid out at once.
    void OnAutoUpdateLayout();
    void OnUpdateAutoUpdateLayout(CCmdUI* ui);
    // Every warning and question the user turned off asks again.
    void OnResetWarnings();
    void OnShowWindow(WPARAM shown, LPARAM);

    CString className_;
    CString idleMessage_;
    int32_t progressRange_ = 0;
    bool commandsOff_ = false;
    bool m_inPlaybackLoop = false;
    bool closePending_ = false;
    bool barsMade_ = true;
    // The menu item last passed to WM_MENUSELECT.
    int32_t lastMenuItem_ = 0;
    bool toolMenus_[std::size(kFlaggedToolMenus) + 1] = {};
    CStatusBar statusBar_;
    SVFileMenuToolbar fileToolbar_;
    SVMainToolPalette mainPalette_;
    SVSimpleToolPalette simplePalette_;
    SVSimpleRestsToolPalette restsPalette_;
    SVSmartShapesPalette smartShapesPalette_;
    SVNavigationToolPalette navigationPalette_;
    SVPlaybackControls playbackControls_;
    std::unique_ptr<CProgressCtrl> progressCtrl_;
    SVScvToolManager toolManager_;
    std::unique_ptr<MainFrameToolHost> toolHost_;
};

// The main frame's playback state for the length of a run: with the transport commands (the playback-control bar's
// play) or with every command off (playback started from the score).
class PlaybackStateScope {
public:
    explicit PlaybackStateScope(bool allCommandsOff);
    ~PlaybackStateScope();
    PlaybackStateScope(const PlaybackStateScope&) = delete;
    PlaybackStateScope& operator=(const PlaybackStateScope&) = delete;

private:
    CMainFrame* frame_;
};

// The main title: the program's name and its version. A name that leaves no room in the 100 units of the title is
// reported as an overrun and nothing is made of it (false); the program goes on.
bool FormatMainTitle(const CString& name, CString& title);

// The help topic of a tool: one topic for each palette's tools; negative topics are 0.
int ToolHelpTopic(int topic);

// Makes a document window current and returns the one that was current (null when none).
HWND SwitchDocumentWindow(HWND window);
