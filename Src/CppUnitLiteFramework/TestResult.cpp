/*
 * Collects a run's outcome in the results file. TestsStarted empties the section; after that,
 * CountTest has to precede a case's failures, because the key of a failure line is built from the
 * running count. WriteSummary closes the run: it derives the passed cases from the two counters,
 * saves the file and opens it if a case failed.
 */
#include "CppUnitLiteFramework/TestResult.h"

#include "Platform/Win32/ShellOpen.h"

namespace {
// The show state of the opened results.
constexpr int kShowNormal = 1;

const kvLib::CharString& ResultsSection() {
    static const kvLib::CharString section("Results");
    return section;
}
} // namespace

TestResult::TestResult(const kvLib::CharString& path) : resultsFile(path), resultsPath(path) {}

TestResult::~TestResult() = default;

void TestResult::TestsStarted() {
    resultsFile.DeleteSection(ResultsSection());
}

void TestResult::AddFailure(const TestFailure& failure) {
    kvLib::CharString text(" FAIL: ");
    text.Append(failure.message.GetText());
    text.Append(", ");
    text.Append(failure.caseName.GetText());
    text.Append(", ");
    text.Append(failure.fileName.GetFileNamePart().GetText());
    text.Append(", line ");
    text.Append(TestString(failure.line).GetText());
    WriteLine(TestString(text.GetText()));
    // A second failed check of the same case finds the flag set, so failureCount is a number of
    // cases: 5 counted and 2 failed give 3 passed in the summary.
    if (!failureCounted) {
        ++failureCount;
        failureCounted = true;
    }
}

void TestResult::TestPassed(const TestString&) {}

void TestResult::WriteLine(const TestString& text) {
    // testCount stays the same throughout a case, so every line of the third case goes to the key
    // "Test 3".
    kvLib::CharString key("Test ");
    key.Append(TestString(testCount).GetText());
    resultsFile.SetString(ResultsSection(), key, kvLib::CharString(text.GetText()));
}

int32_t TestResult::GetFailureCount() const {
    return failureCount;
}

void TestResult::CountTest() {
    ++testCount;
}

void TestResult::WriteSummary() {
    kvLib::CharString summary;
    if (failureCount == 0)
        summary = kvLib::CharString::Format(" Congratulations!  All %ld tests passed.", static_cast<long>(testCount));
    else
        summary = kvLib::CharString::Format(" %ld %s\n\n%ld out of %ld tests passed.", static_cast<long>(failureCount),
                                            failureCount == 1 ? "failure." : "failures.",
                                            static_cast<long>(testCount - failureCount), static_cast<long>(testCount));
    resultsFile.SetString(ResultsSection(), kvLib::CharString("Summary"), summary);
    // Saved before the file is opened, so that the user sees the finished summary.
    resultsFile.Save();
    // A run with failures shows its results: the file is opened for the user.
    if (failureCount > 0 && !resultsPath.IsEmpty())
        ShellExecuteA(nullptr, nullptr, resultsPath.GetText(), nullptr, nullptr, kShowNormal);
}
