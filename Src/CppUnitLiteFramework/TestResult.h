#pragma once
// The collector of one self-check run. Failures go to section "Results" of the results file, one entry
// "Test <n>" per failed case (n = its run position), and the run ends with the entry "Summary".

#include "CppUnitLiteFramework/TestFailure.h"
#include "CppUnitLiteFramework/TestString.h"
#include "Tutorio/CharString.h"
#include "Tutorio/kvINIFile.h"

#include <cstdint>

class TestResult {
public:
    // Reads the existing results file; an empty path keeps the results in memory only.
    explicit TestResult(const kvLib::CharString& resultsPath);
    TestResult(const TestResult&) = delete;
    TestResult& operator=(const TestResult&) = delete;
    // Writes pending changes of the results file back.
    virtual ~TestResult();

    // Removes the results of the previous run.
    virtual void TestsStarted();
    // Writes the failure line; a case with several failed checks counts once.
    virtual void AddFailure(const TestFailure& failure);
    virtual void TestPassed(const TestString& caseName);
    virtual void WriteLine(const TestString& text);
    virtual int32_t GetFailureCount() const;
    virtual void CountTest();
    virtual void WriteSummary();

    int32_t GetTestCount() const { return testCount; }
    // Called before each case, so that its first failed check counts it.
    void ClearFailureCounted() { failureCounted = false; }
    const kvLib::kvINIFile& GetResultsFile() const { return resultsFile; }

protected:
    int32_t testCount = 0;
    int32_t failureCount = 0;
    bool failureCounted = false;
    kvLib::kvINIFile resultsFile;
    kvLib::CharString resultsPath;
};
