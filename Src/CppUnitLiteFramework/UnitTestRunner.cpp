/*
 * Walks the registry's list, running each case against one result, and holds the flags and the
 * assertion text of a run. RunRegisteredTests does not set testsRunning itself: it has to be set
 * through SetUnitTestsRunning beforehand, or assertion texts are neither stored nor returned.
 */
#include "CppUnitLiteFramework/UnitTestRunner.h"

#include "CppUnitLiteFramework/Test.h"
#include "Platform/Win32/GlobalResets.h"

namespace {
bool runAtLaunch = false;
bool exitAfterRun = false;
bool testsRunning = false;

// Built on first use, so the text is ready even if a static constructor elsewhere asks for it.
kvLib::CharString& AssertText() {
    static kvLib::CharString text;
    return text;
}
} // namespace

void RunRegisteredTests(TestResult& result, TestCaseFrame* frame) {
    result.TestsStarted();
    for (Test* test = GetTestRegistry().head; test; test = test->GetNext()) {
        result.ClearFailureCounted();
        // Run returns nothing, so a case has passed when this count is the same afterwards.
        int32_t failuresBefore = result.GetFailureCount();
        result.CountTest();
        if (frame)
            frame->BeforeCase();
        test->Run(result);
        if (frame)
            frame->AfterCase();
        if (result.GetFailureCount() == failuresBefore)
            result.TestPassed(test->GetName());
        if (testsRunning)
            AssertText().SetLength(0);
    }
    result.WriteSummary();
}

bool AreUnitTestsRunning() {
    return testsRunning;
}

void SetUnitTestsRunning(bool running) {
    testsRunning = running;
}

const char* GetUnitTestAssertText() {
    return testsRunning ? AssertText().GetText() : nullptr;
}

void SetUnitTestAssertText(const char* text) {
    if (testsRunning)
        AssertText().Assign(text);
}

bool GetRunUnitTestsAtLaunch() {
    return runAtLaunch;
}

void SetRunUnitTestsAtLaunch(bool run) {
    runAtLaunch = run;
}

bool GetExitAfterUnitTests() {
    return exitAfterRun;
}

void SetExitAfterUnitTests(bool exit) {
    exitAfterRun = exit;
}

void ResetUnitTestState() {
    runAtLaunch = false;
    exitAfterRun = false;
    testsRunning = false;
    AssertText().SetLength(0);
}

namespace {
const GlobalReset unitTestStateReset(ResetUnitTestState);
} // namespace
