// The program: the application comes up (or hands its command line to the one that runs), runs its message loop
// and ends with its exit code. "--version" alone prints the version and ends before anything starts; "--help" alone
// prints how the program is started; "--install-desktop" alone tells the desktop of the program and of the document
// types it opens (a desktop entry and a MIME package in the user's data folder), prints the two files' paths and ends.

#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/WindowUiService.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/KnownFolders.h"
#include "Scv/Win/Prefs/StartupUpkeep.h"
#include "Scv/Win/Shell/PlaybackMenu/MidiDriverStartup.h"
#include "Scv/Win/Shell/ScorvoApp.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kUsageLength = 1024;

// A state that cannot happen is reported on the standard error; the program goes on with its spare answer.
void ReportCheck(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "scorvo: check failed: %s at %s:%d\n", condition, file, line);
}

std::string Utf8Of(const std::u16string& text) {
    std::string utf8;
    WideToMultiByteText(CP_UTF8, 0, text, utf8);
    return utf8;
}

int InstallDesktop() {
    if (!ResourceLibraryHandle && LoadResourceLibrary() != 0)
        return 1;
    if (!InstallDesktopFiles(GetProgramFilePath())) {
        std::fprintf(stderr, "%s: %s, %s\n",
                     Utf8Of(CachedStringResource(ProgramString::DesktopFilesNotWritten)).c_str(),
                     Utf8Of(GetDesktopEntryPath()).c_str(), Utf8Of(GetMimePackagePath()).c_str());
        return 1;
    }
    std::printf("%s\n%s\n", Utf8Of(GetDesktopEntryPath()).c_str(), Utf8Of(GetMimePackagePath()).c_str());
    return 0;
}

int PrintUsage() {
    if (!ResourceLibraryHandle && LoadResourceLibrary() != 0)
        return 1;
    // Longer than the cached texts' buffer.
    WCHAR usage[kUsageLength];
    std::printf("%s\n", Utf8Of(LoadStringResource(ProgramString::UsageText, usage, kUsageLength)).c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        // The version the about box shows.
        std::printf("scorvo %s\n", Utf8Of(ProgramVersionText()).c_str());
        return 0;
    }
    // The start-up round: the program's string tables, its resource library and the subsystems' registrations.
    ResetRegisteredGlobals();
    SetCheckFailureHandler(ReportCheck);
    WindowUiService ui;
    SetUiService(&ui);
    int code = 0;
    if (argc == 2 && std::strcmp(argv[1], "--install-desktop") == 0) {
        code = InstallDesktop();
    } else if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        code = PrintUsage();
    } else {
        SVScorvoApp app;
        app.SetArguments(argc, argv);
        if (!app.InitApplication())
            code = app.ExitCodeValue();
        else if (!app.InitInstance())
            code = app.ExitInstance();
        else
            code = app.Run();
    }
    SetUiService(nullptr);
    return code;
}
