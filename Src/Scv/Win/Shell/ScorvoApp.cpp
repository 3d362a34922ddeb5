#include "Scv/Win/Shell/ScorvoApp.h"
#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordSpelling.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LocaleValues.h"
#include "Scv/Options/AutoSave.h"
#include "Scv/Options/ProgramOptionPages.h"
#include "Scv/ScoreDialogs/Selectors/LibrarySelectDialogs.h"
#include "Scv/ScoreDialogs/SmartShapes/SmartLineStyleEditor.h"
#include "Scv/VirtualInstrumentHost/Lv2InstrumentHost.h"
#include "Scv/VirtualInstrumentHost/SVVSTAUSetupDialog.h"
#include "Scv/VirtualInstrumentHost/VirtInstPluginManager.h"
#include "Scv/Win/Shell/LaunchWindow.h"

#include "CppUnitLiteFramework/UnitTestRunner.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercMidiMaps.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercNoteTypes.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Output/FontAnnotation.h"
#include "Mensor/Play/EngineQueues.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Media/MidiBackend.h"
#include "Platform/Mfc/CommandLineInfo.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowUiService.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/InstanceChannel.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/WideFormat.h"
#include "Scv/ChordsLyrics/LyricTool.h"
#include "Scv/Clipboard/MusicClipboard.h"
#include "Scv/Instruments/InstrumentDatabase.h"
#include "Scv/Instruments/InstrumentPopup.h"
#include "Scv/Measures/MeasureWindows.h"
#include "Scv/Measures/PositionDialogs.h"
#include "Scv/MidiSetup/PercussionMenus.h"
#include "Scv/Mixer/MixerDlg.h"
#include "Scv/Mixer/MixerListener.h"
#include "Scv/PlaybackModel/RouteHandlers.h"
#include "Scv/PlugIns/Host/PlugInHostServices.h"
#include "Scv/Printing/PrintDialogs.h"
#include "Scv/Printing/Printing.h"
#include "Scv/Printing/ScanImport.h"
#include "Scv/ScoreManager/InstrumentListWindow.h"
#include "Scv/ScoreManager/ScoreManagerController.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/CommandLine.h"
#include "Scv/Win/Prefs/Folders.h"
#include "Scv/Win/Prefs/FontInstallation.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Prefs/Settings.h"
#include "Scv/Win/Prefs/SettingsFiles.h"
#include "Scv/Win/Prefs/ShortcutTables.h"
#include "Scv/Win/Prefs/StartupUpkeep.h"
#include "Scv/Win/Prefs/UpdateCheck.h"
#include "Scv/Win/Prefs/UserFolders.h"
#include "Scv/Win/Shell/Bars/Rulers.h"
#include "Scv/Win/Shell/DocTemplate.h"
#include "Scv/Win/Shell/MainFrm.h"
#include "Scv/Win/Shell/PlaybackMenu/MidiDriverStartup.h"
#include "Scv/Win/Shell/PlaybackMenu/RouteHostAdapter.h"
#include "Scv/Win/Shell/PlaybackMenu/SoundmapPriorityDialog.h"
#include "Scv/Win/Shell/ScoreDocuments.h"
#include "Scv/Win/Shell/ScorvoDoc.h"
#include "Scv/Win/Shell/ShellExtensions.h"
#include "Scv/Win/Shell/UndoHooks.h"
#include "Scv/Win/Shell/WarningDialogs.h"
#include "Scv/Win/Shell/WindowAccessors.h"
#include "Scv/Wizards/WorksheetDialogs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

SVScorvoApp* theScorvoApp = nullptr;

// The font kind of the music font test (a symbol font).
constexpr uint16_t kMusicFontKind = 8194;
constexpr char kMusicFont[] = "Cadenzo";
constexpr char16_t kRegistryRoot[] = u"Cantorel";
constexpr char16_t kProfileName[] = u"ScorvoLyrette2012";

std::string Utf8Of(std::u16string_view text) {
    std::string utf8;
    WideToMultiByteText(CP_UTF8, 0, text, utf8);
    return utf8;
}

std::u16string WideOf(std::string_view utf8) {
    std::u16string wide;
    MultiByteToWideText(CP_UTF8, 0, utf8, wide);
    return wide;
}

// The framework's print set-up and the program's page set-up.
constexpr UINT kFramePageSetupCommand = ID_FILE_PRINT_SETUP;

} // namespace

SVScorvoApp* GetScorvoApp() {
    return theScorvoApp;
}

bool IsPrintRun() {
    return theScorvoApp && theScorvoApp->CommandLine().printAndClose;
}

BEGIN_MESSAGE_MAP(SVScorvoApp, CWinApp)
ON_COMMAND(57600, &SVScorvoApp::OnFileNew)
ON_COMMAND(11905, &SVScorvoApp::OnAppAbout)
ON_COMMAND(kFramePageSetupCommand, &SVScorvoApp::OnFilePrintSetup)
ON_COMMAND(kCmdFilePageSetup, &SVScorvoApp::OnFilePrintSetup)
ON_COMMAND(65150, &SVScorvoApp::OnNothing)
ON_COMMAND(65140, &SVScorvoApp::OnNothing)
ON_COMMAND(65141, &SVScorvoApp::OnNothing)
ON_COMMAND_RANGE(11904, 11904, &SVScorvoApp::OnHelpTopicCommand)
ON_COMMAND_RANGE(11906, 11906, &SVScorvoApp::OnHelpTopicCommand)
ON_COMMAND_RANGE(11908, 11908, &SVScorvoApp::OnHelpTopicCommand)
ON_COMMAND_RANGE(11910, 11910, &SVScorvoApp::OnHelpTopicCommand)
ON_COMMAND_RANGE(34035, 34036, &SVScorvoApp::OnHelpTopicCommand)
ON_COMMAND_RANGE(35444, 35444, &SVScorvoApp::OnHelpTopicCommand)
ON_COMMAND_RANGE(58536, 58536, &SVScorvoApp::OnHelpTopicCommand)
ON_COMMAND_RANGE(53133, 53135, &SVScorvoApp::OnHelpTopicCommand)
ON_COMMAND_RANGE(53119, 53120, &SVScorvoApp::OnHelpTopicCommand)
ON_COMMAND(58537, &SVScorvoApp::OnHelpStartPage)
ON_COMMAND(58538, &SVScorvoApp::OnHelpStartPage)
ON_COMMAND_RANGE(kCmdHelpUserManualPDF, kCmdHelpUserManualPDF, &SVScorvoApp::OnDocumentationPdf)
ON_COMMAND_RANGE(kCmdHelpQuickStartPDF, kCmdHelpQuickStartPDF, &SVScorvoApp::OnDocumentationPdf)
ON_COMMAND(11916, &SVScorvoApp::OnReadMe)
ON_COMMAND(34031, &SVScorvoApp::OnWebAddress)
ON_COMMAND(35368, &SVScorvoApp::OnWebAddress)
ON_COMMAND(kCmdHelpCheckForUpdates, &SVScorvoApp::OnCheckForUpdates)
END_MESSAGE_MAP()

void SVScorvoApp::OnFilePrintSetup() {
    PageSetupDialog();
}

SVScorvoApp::SVScorvoApp() : commandLine_(std::make_unique<SVCommandLineInfo>()) {
    theScorvoApp = this;
}

SVScorvoApp::~SVScorvoApp() {
    if (theScorvoApp == this)
        theScorvoApp = nullptr;
}

void SVScorvoApp::SetArguments(int argc, const char* const* argv) {
    arguments_.assign(argv, argv + argc);
    commandText_.clear();
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandText_ += u' ';
        // A file named relative to this process's folder is handed over by its full path: the running copy works
        // in a folder of its own.
        std::string argument = argv[i];
        if (!argument.empty() && argument[0] != '-' && argument[0] != '/') {
            std::error_code error;
            const std::filesystem::path full = std::filesystem::absolute(argument, error);
            if (!error)
                argument = full.string();
        }
        const std::u16string word = WideOf(argument);
        const bool quote = word.find(u' ') != std::u16string::npos;
        commandText_ += quote ? u"\"" + word + u"\"" : word;
    }
}

BOOL SVScorvoApp::InitApplication() {
    std::vector<const char*> argv;
    for (const std::string& a : arguments_)
        argv.push_back(a.c_str());
    ParseCommandLineArguments(*commandLine_, static_cast<int>(argv.size()), argv.data());
    // Without a display only a print run has anything to do: any other start would wait unseen for ever.
    if (!commandLine_->printAndClose && !EnvironmentNamesDisplay()) {
        std::fprintf(stderr, "%s\n", Utf8Of(CachedStringResource(ProgramString::NoDisplayLine)).c_str());
        exitCode_ = ExitCode::NoDisplay;
        return FALSE;
    }
    WCHAR iniName[MAX_PATH] = {};
    if (commandLine_->iniPathGiven)
        std::char_traits<char16_t>::copy(iniName, commandLine_->iniPath, MAX_PATH);
    else
        LoadStringResource(ProgramString::SettingsFileName, iniName, MAX_PATH);
    if (!InitSettingsFiles(iniName, commandLine_->iniPathGiven)) {
        exitCode_ = ExitCode::StartFailed;
        return FALSE;
    }
    // One process per settings file: a later start hands its command line to the first and ends. A print run
    // neither hands over nor takes hand-offs: it prints on its own and goes.
    if (!commandLine_->printAndClose) {
        bool another = false;
        channel_ = InstanceChannel::Listen(SettingsFilePath, another);
        if (another && InstanceChannel::Send(SettingsFilePath, commandText_)) {
            exitCode_ = ExitCode::HandedOver;
            return FALSE;
        }
    }
    if (!ResourceLibraryHandle && LoadResourceLibrary() != 0) {
        exitCode_ = ExitCode::StartFailed;
        return FALSE;
    }
    AfxSetResourceHandle(ResourceLibraryHandle);
    CDialog::SetTemplateModule(ResourceLibraryHandle);
    RegisterWindowClasses();
    return TRUE;
}

void SVScorvoApp::RegisterWindowClasses() {
    // The main frame's class; the other subsystems register their own window classes with their windows.
    static WCHAR className[40] = {};
    LoadStringResource(ProgramString::MainWindowClass, className, 40);
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = className;
    WNDCLASSW existing{};
    if (!GetClassInfoW(nullptr, className, &existing) && !RegisterClassW(&wc))
        AlertBox(nullptr, MB_OK | MB_ICONERROR, 0, u"Failed to register main window class!");
    RegisterRulerClass(nullptr);
    RegisterMeasureWindowClasses(nullptr);
}

BOOL SVScorvoApp::InitInstance() {
    // Before anything writes the settings file: a write would take away the damage to tell of.
    CheckSettingsFile();
    SetRegistryKey(kRegistryRoot);
    m_strAppName = kProfileName;
    InitProgramFolders();
    // The locale's region code 3 (country 49) is the region whose note names the mode stands for.
    SetNoteNameMode(LocaleRegionCode(false) == kRegionNoteNames ? kRegionNoteNames : 0);
    // A MusicXML file to open: its converter's VM starts beside the rest of the start.
    if (!commandLine_->skipFiles)
        for (int32_t i = 0; i < commandLine_->files.GetSize(); ++i) {
            MENSORFILE file(commandLine_->files[i].path);
            if (IsInterchangeScore(file)) {
                Notify<PlugInHostServices>().StartInterchangeConverterEarly();
                break;
            }
        }
    InitUserDataFolders();
    // Without clip files Copy and Paste stay unavailable; the program runs on.
    CreateClipFileNames();
    LoadStdProfileSettings(static_cast<UINT>(ReadSettingInt(Setting::MaxPrevFiles, kDefaultRecentFiles)));
    const WaitCursorScope wait;

    InitDefaultPrinter();
    SetPrintDialogRunner(RunPrintScoreDialog);
    SetPrintConfirmation(ConfirmConcertPitchPrinting);

    docTemplate_ = new SVScvMultiDocTemplate;
    AddDocTemplate(docTemplate_);

    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(ProgramString::MainFrameTitle, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        if (!frame->m_hWnd)
            delete frame;
        exitCode_ = ExitCode::StartFailed;
        return FALSE;
    }
    m_pMainWnd = frame;
    // A print run shows no window: it prints its scores and ends, and what is never shown is never made or painted.
    const bool shown = !commandLine_->printAndClose;
    if (shown)
        ShowSplashOrAbout(frame->m_hWnd, SplashAction::ShowSplash);
    // A print run is unattended: it keeps the open command another program holds rather than ask.
    StartupUpkeep(!shown);
    // An unattended print run asks nothing and fetches nothing; the data-version stamp is refreshed either way.
    if (shown)
        RunUpdateCheck(0, false);
    else
        RefreshDataVersion();
    if (!SetUpEngineAndDrawing()) {
        exitCode_ = ExitCode::StartFailed;
        return FALSE;
    }
    if (!m_pMainWnd || !::IsWindow(frame->m_hWnd)) {
        exitCode_ = ExitCode::StartFailed;
        return FALSE;
    }
    if (shown) {
        WINDOWPLACEMENT placement{};
        ::GetWindowPlacement(frame->m_hWnd, &placement);
        ::ShowWindow(frame->m_hWnd, placement.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOW);
        ::UpdateWindow(frame->m_hWnd);
    }

    char musicFont[33] = {};
    if (LoadStringResourceA(ProgramString::DefaultMusicFace, musicFont, sizeof musicFont)[0] == 0)
        std::snprintf(musicFont, sizeof musicFont, "%s", kMusicFont);
    if (!IsFontInstalled(musicFont, kMusicFontKind))
        AlertBox(nullptr, MB_OK | MB_ICONINFORMATION, LibraryString::MusicFontMissingAlert);

    ShowSplashOrAbout(frame->m_hWnd, SplashAction::CloseSplash);
    InstallDialogLayerServices();
    LateSetUp(*frame);
    SetActiveFrameQuery([]() -> HWND {
        CFrameWnd* active = GetActiveChildFrame();
        return active ? active->m_hWnd : nullptr;
    });
    if (!CreateMixerModel())
        AlertBox(nullptr, MB_OK | MB_ICONERROR, LibraryString::MixerModelFailedAlert);
    // The tool of the previous run becomes the active tool.
    GetCurrentTool().ActivateTool(ToolMode::Normal);
    // The self-checks the command line or the debug options ask for; with the switch that ends after them, the
    // program ends here with their outcome.
    bool passed = true;
    if (Notify<DebugMenuServices>().RunSelfChecksAtLaunch(passed) && GetExitAfterUnitTests()) {
        exitCode_ = passed ? ExitCode::Ok : ExitCode::SelfChecksFailed;
        return FALSE;
    }
    OpenCommandLineFiles();
    WriteSettingInt(Setting::Init, 1);
    frame->RefreshPaletteImages();
    if (commandLine_->printAndClose && m_pMainWnd)
        m_pMainWnd->PostMessage(WM_CLOSE);
    // The timing run of the command line: the message loop starts with the debug menu's insert and delete timing.
    if (IsAutomatedTiming() && m_pMainWnd)
        m_pMainWnd->PostMessage(WM_COMMAND, kCmdDebugInsertDeleteTiming);
    return TRUE;
}

bool SVScorvoApp::SetUpEngineAndDrawing() {
    StartEngineQueues();
    ResetDocumentRecordList();
    // Only an unattended print run starts with automatic saving off, whatever the options say.
    LoadProgramOptions(commandLine_->printAndClose);
    ApplyViewOptions();
    CreateSymbolFontListIfMissing();
    GetFontAnnotations().LoadAll();
    // Without the percussion note types no percussion staff could be drawn or played: the start ends here.
    if (!LoadPercNoteTypes())
        return false;
    BuildPercNoteTypeMenu(PercGroupNodes());
    InitPercMidiMaps();
    RebuildPercMIDIMapMenus();
    // A print run takes no keys and shows no menu, so it reads no shortcut table.
    if (!commandLine_->printAndClose)
        LoadCurrentShortcutTable();
    InstallEditTransactionHooks();
    RegisterInstrumentServices();
    RegisterDatabaseRouteSounds();
    RegisterRouteHostServices();
    RegisterInstrumentCellServices();
    RegisterWorksheetsOptionsPage();
    SetChordSuffixPicker(PickChordSuffix);
    SetLineStyleTextPositionEditor(EditTextPosition);
    if (!CheckInstrumentDatabase(nullptr))
        return false;
    ApplySavedSoundmapPriorities();
    return true;
}

void SVScorvoApp::LateSetUp(CMainFrame& frame) {
    const bool firstRun = ReadSettingInt(Setting::Init, 0) == 0;
    InstallMessageFilterHook();
    // The instrument list and Score Manager windows exist from here on, hidden until the user shows them; a print
    // run shows no window and makes none.
    if (!commandLine_->printAndClose) {
        CreateInstrumentListWindow();
        GetScoreManagerController();
    }
    if (IsWorksheetsMenuOn())
        frame.InsertToolMenu(kCmdWorksheetsMenu);
    if (TavikOption)
        if (HMENU debug = frame.InsertToolMenu(kCmdDebugMenu))
            Notify<DebugMenuServices>().DebugMenuInserted(debug);
    // Without the system's MIDI the start said so already; the set-up would only say it again.
    if (commandLine_->startMidiDriver && StartMIDIDriver(true) && firstRun && CurrentMidiBackend().Available())
        ShowMIDIDriverSetup(frame.m_hWnd, 0);
    Notify<PlugInHostServices>().LoadPlugIns(frame.m_hWnd, commandLine_->scanPlugIns);
    if (GetProgramOptionSlot(OptionSlot::AutoSave) != 0)
        StartAutoSaveTimer();
}

namespace {

// Answers as a run without windows does, each question with its default, and keeps the messages instead of showing
// them.
class MessageKeepingUi : public WindowlessUiService {
public:
    std::vector<std::u16string> messages;

    int MessageBox(HWND, std::u16string_view text, std::u16string_view, UINT type) override {
        messages.emplace_back(text);
        return DefaultMessageBoxButton(type);
    }
    // A progress window that is not shown and never cancelled.
    HWND OpenProgressWindow(HWND, std::u16string_view, std::u16string_view) override {
        return reinterpret_cast<HWND>(this);
    }
};

// Runs an open with the messages kept instead of shown; each message as one line.
template <class Open> bool OpenKeepingMessages(Open open, std::vector<std::u16string>& messages) {
    MessageKeepingUi keeping;
    UiService* previous = SetUiService(&keeping);
    const bool opened = open();
    SetUiService(previous);
    messages = std::move(keeping.messages);
    for (std::u16string& message : messages)
        for (char16_t& c : message)
            if (c == u'\r' || c == u'\n')
                c = u' ';
    return opened;
}

// The engine's text for a file of a kind that cannot be opened, for an open that failed without saying why.
std::u16string UnknownKindText(const std::u16string& path) {
    WCHAR format[kEngineErrorTextLength + 1] = {};
    MensorErrorText(MensorError::UnknownKind, format, kEngineErrorTextLength + 1);
    WCHAR text[kEngineErrorTextLength + MAX_PATH];
    _snwprintf_s(text, std::size(text), _TRUNCATE, format, path.c_str());
    return text;
}

} // namespace

void SVScorvoApp::OpenCommandLineFiles() {
    if (commandLine_->skipFiles)
        return;
    if (!commandLine_->printAndClose) {
        // The bars show the commands' states before an open's message or the start action's window disables the
        // frame.
        OnIdle(0);
        OpenFilesOf(*commandLine_);
        // Each q of the command line asks for files in an Open dialog; without any file the start action runs.
        for (int32_t i = 0; i < commandLine_->openDialogs; ++i)
            if (m_pMainWnd)
                m_pMainWnd->SendMessage(WM_COMMAND, kCmdFileOpen);
        if (commandLine_->files.GetSize() == 0 && commandLine_->unmatched.GetSize() == 0 &&
            commandLine_->openDialogs == 0)
            RunStartAction();
        return;
    }
    // A print run is unattended: the first file that cannot be opened is named with the reason on one line, and the
    // run stops there; the program ends with the code once its main window has closed.
    auto print = [this](const WCHAR* path, bool matched) {
        CDocument* document = nullptr;
        std::vector<std::u16string> messages;
        OpenKeepingMessages([&] { return (document = OpenNamedFile(path, matched)) != nullptr; }, messages);
        if (!document) {
            std::fprintf(stderr, "scorvo: %s\n",
                         Utf8Of(messages.empty() ? UnknownKindText(path) : messages.back()).c_str());
            printFailure_ = ExitCode::FileFailed;
            return false;
        }
        // What the open changed or left out (a damaged part, a value taken as another) is said before the pages.
        for (const std::u16string& message : messages)
            std::fprintf(stderr, "scorvo: %s: %s\n", Utf8Of(path).c_str(), Utf8Of(message).c_str());
        const std::string pdf = PrintDocumentToPdf(document, path);
        if (pdf.empty()) {
            std::fprintf(stderr, "scorvo: %s: the score could not be printed\n", Utf8Of(path).c_str());
            printFailure_ = ExitCode::FileFailed;
        } else {
            std::printf("%s\n", pdf.c_str());
            std::fflush(stdout);
        }
        if (auto* score = dynamic_cast<CScorvoDoc*>(document))
            score->CloseDocument(true, true);
        return true;
    };
    if (commandLine_->unmatched.GetSize() > 0) {
        print(commandLine_->unmatched[0].path, false);
        return;
    }
    for (int32_t i = 0; i < commandLine_->files.GetSize(); ++i)
        if (!print(commandLine_->files[i].path, true))
            return;
}

CDocument* SVScorvoApp::OpenNamedFile(const WCHAR* path, bool matched) {
    if (matched)
        return OpenDocumentFile(path);
    // A name that matched no file: a folder is named as one, anything else was not found.
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        const MENSORFILE folder(path);
        ReportMensorError(MensorError::IsFolder, &folder);
    } else {
        ReportMensorError(MensorError::FileNotFound, path);
    }
    return nullptr;
}

void SVScorvoApp::OpenFilesOf(const SVCommandLineInfo& info) {
    for (int32_t i = 0; i < info.unmatched.GetSize(); ++i)
        OpenNamedFile(info.unmatched[i].path, false);
    for (int32_t i = 0; i < info.files.GetSize(); ++i)
        OpenNamedFile(info.files[i].path, true);
}

std::string PrintDocumentToPdf(CDocument* document, std::u16string_view importedFrom) {
    auto* score = dynamic_cast<CScorvoDoc*>(document);
    if (!score)
        return {};
    const DocumentScope scope(score->GetDocumentKey(), DocumentScope::End::PreviousIfAny);
    // Beside the score's file, else in the temporary folder.
    std::string own = Utf8Of(score->GetPathName().Str());
    std::filesystem::path pdf(own.empty() ? Utf8Of(importedFrom) : own);
    pdf.replace_extension(".pdf");
    bool ok = PrintScorePagesToPdf(pdf.string());
    if (!ok) {
        std::error_code error;
        pdf = std::filesystem::temp_directory_path(error) / pdf.filename();
        ok = !error && PrintScorePagesToPdf(pdf.string());
    }
    return ok ? pdf.string() : std::string();
}

bool SVScorvoApp::TakeHandOff() {
    // A hand-off is taken at once, so that the later start has its answer and ends; while a modal dialog or alert is
    // up, its files wait and are opened, or refused aloud, once the dialog has gone.
    std::u16string text;
    const bool received = channel_ && channel_->Receive(text);
    if (received)
        handOffs_.push_back(std::move(text));
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (!frame || handOffs_.empty() || !::IsWindowEnabled(frame->m_hWnd))
        return received;
    std::u16string next = std::move(handOffs_.front());
    handOffs_.pop_front();
    next.push_back(0);
    COPYDATASTRUCT data{0, static_cast<DWORD>(next.size() * sizeof(char16_t)), next.data()};
    ::SendMessageW(frame->m_hWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    return true;
}

bool SVScorvoApp::TakeShutdownMutex() {
    // A closing process stops taking hand-offs: a start from now on becomes the first process itself.
    shuttingDown_ = true;
    channel_.reset();
    return true;
}

bool SVScorvoApp::ReleaseShutdownMutex() {
    if (!shuttingDown_)
        return false;
    shuttingDown_ = false;
    bool another = false;
    channel_ = InstanceChannel::Listen(SettingsFilePath, another);
    return true;
}

BOOL SVScorvoApp::OnIdle(long count) {
    if (suspendIdle)
        return FALSE;
    return CWinApp::OnIdle(count);
}

int SVScorvoApp::ExitInstance() {
    DestroyLyricWindow();
    DestroyMixerModel();
    DestroySetupDialog();
    DestroyVirtualInstrumentHost();
    DestroyPluginManager();
    SetActiveFrameQuery(nullptr);
    Notify<PlugInHostServices>().UnloadBuiltInPlugIns();
    GetDialogLayerServices() = DialogLayerServices();
    RemoveMessageFilterHook();
    channel_.reset();
    UnregisterRulerClass(nullptr);
    StopEngineQueues();
    ShutDownDocumentRecordList();
    DeleteClipFiles();
    return printFailure_ != ExitCode::Ok ? printFailure_ : exitCode_;
}

void SVScorvoApp::OnFileNew() {
    CWinApp::OnFileNew();
}

void SVScorvoApp::OnAppAbout() {
    ShowSplashOrAbout(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, SplashAction::About);
}

// The records' packing is fixed when they are compiled; registered with an empty body.
SCV_TEST(TestPragmaAlign, Scorvo) {}
