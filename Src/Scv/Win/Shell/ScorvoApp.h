#pragma once
// The application: how the program comes up (single instance, resource library, window classes, folders and
// settings, the document template, the main frame, the engine's set-up, the files of the command line) and goes
// down; its message loop is the framework's, with idle work suspended while the flag says so.

#include "Platform/Mfc/AfxFrame.h"

#include <cstdint>
#include <memory>
#include <string>

class InstanceChannel;
class SVCommandLineInfo;
class SVScvMultiDocTemplate;

// The exit codes of the program.
namespace ExitCode {
inline constexpr int Ok = 0;
inline constexpr int StartFailed = 1;
inline constexpr int FileFailed = 2;
inline constexpr int HandedOver = 0;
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

    SVScvMultiDocTemplate* GetDocTemplate() const { return docTemplate_; }
    const SVCommandLineInfo& CommandLine() const { return *commandLine_; }
    // The exit code the process ends with.
    int ExitCodeValue() const { return exitCode_; }
    void SetExitCode(int code) { exitCode_ = code; }
    // The hand-off of a later start, taken from the single-instance channel; false when none waited.
    bool TakeHandOff();
    // The suspend-idle flag: while set the message loop does no idle processing.
    bool suspendIdle = false;

    // The shut-down lock of the close sequence: true when this process may close.
    bool TakeShutdownMutex();
    bool ReleaseShutdownMutex();
    // The help topic; without a help file, a message that names the topic.
    void OpenHelpTopic(int topic);

    DECLARE_MESSAGE_MAP()

private:
    bool OpenCommandLineFiles();
    bool SetUpEngineAndDrawing();
    void RegisterWindowClasses();
    void OnFileNew();
    void OnAppAbout();
    void OnFilePrintSetup();
    void OnNothing() {}

    std::vector<std::string> arguments_;
    std::u16string commandText_;
    std::unique_ptr<SVCommandLineInfo> commandLine_;
    std::unique_ptr<InstanceChannel> channel_;
    SVScvMultiDocTemplate* docTemplate_ = nullptr;
    bool shuttingDown_ = false;
};

SVScorvoApp* GetScorvoApp();
// Prints the open document of the active window into a PDF beside its file (the print switch); its path, empty when
// it could not be printed.
std::string PrintDocumentToPdf(CDocument* document);
