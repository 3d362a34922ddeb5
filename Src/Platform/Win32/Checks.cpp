/*
 * Keeps one process-wide handler in an atomic, so one thread may swap it while another reports a
 * failed check.
 */
#include "Platform/Win32/Checks.h"

#include "Platform/Win32/UserInterface.h"

#include <atomic>
#include <string>

namespace {
std::atomic<CheckFailureHandler> handler{nullptr};
} // namespace

CheckFailureHandler SetCheckFailureHandler(CheckFailureHandler next) {
    return handler.exchange(next);
}

bool ReportFailedCheck(const char* condition, const char* file, int line) {
    std::string text = std::string("Check failed: ") + condition + " at " + file + ":" + std::to_string(line) + "\n";
    OutputDebugStringA(text.c_str());
    // One load serves both test and call, so a concurrent swap to null cannot fall between them.
    if (CheckFailureHandler report = handler.load())
        report(condition, file, line);
    return false;
}
