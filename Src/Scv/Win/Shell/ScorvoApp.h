#pragma once
// The application: how the program comes up (single instance, resource library, window classes, folders and
// settings, the document template, the main frame, the engine's set-up, the files of the command line) and goes
// down; its message loop is the framework's, with idle work suspended while the flag says so.

#include "Platform/Mfc/AfxFrame.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class CMainFrame;
class InstanceChannel;
class SVCommandLineInfo;
class SVScvMultiDocTemplate;

// The exit codes of the program.
namespace ExitCode {
inline constexpr int Ok = 0;
inline constexpr int StartFailed = 1;
inline constexpr int FileFailed = 2;
inline constexpr int HandedOver = 0;
// No display, and nothing asked for that runs without one.
inline constexpr int NoDisplay = 2;
// The self-checks run by the start-up switch that ends after them, and at least one failed.
inline constexpr int SelfChecksFailed = 3;
} // namespace ExitCode

class SVScorvoApp : public CWinApp {
public:
    SVScorvoApp();
    ~SVScorvoApp() override;

    // The command line as the process got it (UTF-8, the program's name first).
    void SetArguments(int argc, const char* const* argv);
    // Single instance, resource library and window classes; false ends start-up (exitCode tells how).
    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(long count) override;
    // The keys of the score view go to the current tool and the shortcut table before their dispatch; then the
    // tool's own pre-translation, the modeless dialogs and the framework's (AppMessages.cpp).
    BOOL PreTranslateMessage(MSG* msg) override;

    SVScvMultiDocTemplate* GetDocTemplate() const { return docTemplate_; }
    const SVCommandLineInfo& CommandLine() const { return *commandLine_; }
    // The exit code of a start that ended in InitApplication.
    int ExitCodeValue() const { return exitCode_; }
    void SetExitCode(int code) { exitCode_ = code; }
    // Takes the hand-off of a later start from the single-instance channel and opens its files; while a modal dialog
    // disables the main window the files wait for it. False when nothing was taken or opened.
    bool TakeHandOff();
    // Opens the files of a command line: a name that matched no file, and a file that cannot be opened, are each
    // reported with the file's name and the reason; the others open.
    void OpenFilesOf(const SVCommandLineInfo& info);
    // The suspend-idle flag: while set the message loop does no idle processing.
    bool suspendIdle = false;

    // The shut-down lock of the close sequence: true when this process may close.
    bool TakeShutdownMutex();
    bool ReleaseShutdownMutex();
    // Opens the help file at the topic; alert 8237 when it cannot be opened.
    void OpenHelpTopic(int topic);
    // The note-name mode of the run: kRegionNoteNames in a user locale that names notes that way (set at start),
    // else 0; any other mode given is 0.
    static constexpr int kRegionNoteNames = 3;
    void SetNoteNameMode(int mode) { noteNameMode_ = mode == kRegionNoteNames ? kRegionNoteNames : 0; }
    int GetNoteNameMode() const { return noteNameMode_; }

    DECLARE_MESSAGE_MAP()

private:
    // The files of this start's command line: opened, or with the print switch printed and closed.
    void OpenCommandLineFiles();
    // Opens a file of the command line; a name that matched no file is reported as a folder or as not found.
    CDocument* OpenNamedFile(const WCHAR* path, bool matched);
    // What the dialog layer asks of the application: help, the current tool and the active score window.
    static void InstallDialogLayerServices();
    // A key of the score view taken by the current tool or the shortcut table; true when taken.
    static bool OfferScoreViewKey(const MSG& msg);
    bool SetUpEngineAndDrawing();
    // The message hook, the debug menu when asked for, and the MIDI driver (its set-up shown on the first run).
    void LateSetUp(CMainFrame& frame);
    void RegisterWindowClasses();
    void OnFileNew();
    void OnAppAbout();
    void OnFilePrintSetup();
    void OnNothing() {}
    // The help commands (HelpCommands.cpp).
    void OnHelpTopicCommand(UINT id);
    void OnHelpStartPage();
    void OnDocumentationPdf(UINT id);
    void OnReadMe();
    void OnWebAddress();
    // The update check on request: always made, its result shown.
    void OnCheckForUpdates();

    std::vector<std::string> arguments_;
    std::u16string commandText_;
    std::unique_ptr<SVCommandLineInfo> commandLine_;
    std::unique_ptr<InstanceChannel> channel_;
    // Hand-offs taken while a modal dialog was up, in the order they came.
    std::deque<std::u16string> handOffs_;
    SVScvMultiDocTemplate* docTemplate_ = nullptr;
    bool shuttingDown_ = false;
    // A print run that could not open or print a file ends with this code: the message loop's quit carries 0.
    int printFailure_ = ExitCode::Ok;
    // The last key-down was taken before its dispatch: the character it makes is swallowed.
    bool keyConsumed_ = false;
    int noteNameMode_ = 0;
};

SVScorvoApp* GetScorvoApp();
// Whether this run only prints the files of its command line: it shows no window, so it makes none it can spare.
bool IsPrintRun();
// Prints the open document of the active window into a PDF beside its file (the print switch), or beside the file
// it was imported from when it has none of its own; its path, empty when it could not be printed.
std::string PrintDocumentToPdf(CDocument* document, std::u16string_view importedFrom = {});
