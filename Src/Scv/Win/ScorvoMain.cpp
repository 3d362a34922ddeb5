// The program: the application comes up (or hands its command line to the one that runs), runs its message loop
// and ends with its exit code. "--version" alone prints the version and ends before anything starts.

#include "Platform/Mfc/WindowUiService.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Win/Shell/ScorvoApp.h"

#include <cstdio>
#include <cstring>

namespace {

// A state that cannot happen is reported on the standard error; the program goes on with its spare answer.
void ReportCheck(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "scorvo: check failed: %s at %s:%d\n", condition, file, line);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("scorvo 17.0.4.3\n");
        return 0;
    }
    // The start-up round: the program's string tables, its resource library and the subsystems' registrations.
    ResetRegisteredGlobals();
    SetCheckFailureHandler(ReportCheck);
    WindowUiService ui;
    SetUiService(&ui);
    int code = 0;
    {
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
