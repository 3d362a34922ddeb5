#pragma once
// Runs the registered self-check cases and keeps the run's global state.

#include "CppUnitLiteFramework/TestResult.h"

// What a run does around each case: the program's run brackets every case in an edit that it cancels afterwards, so
// that nothing a case changes in the run's document reaches the next.
class TestCaseFrame {
public:
    virtual ~TestCaseFrame() = default;
    virtual void BeforeCase() {}
    virtual void AfterCase() {}
};

// Runs every case of the registry from its head, counting each, and ends with the summary.
void RunRegisteredTests(TestResult& result, TestCaseFrame* frame = nullptr);

// True while a run is in progress; other code consults it to leave out window and dialog updates.
bool AreUnitTestsRunning();
void SetUnitTestsRunning(bool running);
// The message of the last failed assertion of the current case; null when no run is in progress.
const char* GetUnitTestAssertText();
// Stores the text (null empties it); nothing happens when no run is in progress.
void SetUnitTestAssertText(const char* text);
bool GetRunUnitTestsAtLaunch();
void SetRunUnitTestsAtLaunch(bool run);
bool GetExitAfterUnitTests();
void SetExitAfterUnitTests(bool exit);

// Test hook: every flag cleared and the assertion text emptied.
void ResetUnitTestState();
