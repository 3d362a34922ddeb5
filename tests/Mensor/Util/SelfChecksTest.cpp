// Runs every self-check case that the linked libraries register and expects none to fail.

#include "CppUnitLiteFramework/Test.h"
#include "CppUnitLiteFramework/UnitTestRunner.h"

#include "support/CleanState.h"

#include <string>
#include <vector>

namespace {

class CollectingResult : public TestResult {
public:
    CollectingResult() : TestResult(kvLib::CharString()) {}
    // The copy keeps the details for the test's own report, and the call to the base lets the
    // inherited GetFailureCount be used afterwards.
    void AddFailure(const TestFailure& failure) override {
        failures.push_back(failure);
        TestResult::AddFailure(failure);
    }
    std::vector<TestFailure> failures;
};

class SelfChecksTest : public CleanStateTest {};

TEST_F(SelfChecksTest, EveryRegisteredCasePasses) {
    CollectingResult result;
    SetUnitTestsRunning(true);
    RunRegisteredTests(result);
    SetUnitTestsRunning(false);
    for (const TestFailure& failure : result.failures)
        ADD_FAILURE() << failure.caseName.GetText() << " (" << failure.fileName.GetText() << ":" << failure.line
                      << "): " << failure.message.GetText();
    EXPECT_EQ(result.GetFailureCount(), 0);
    // The leading :: is needed: inside a googletest body plain Test means the fixture's base
    // class, not the framework's registered case.
    for (::Test* test = GetTestRegistry().head; test; test = test->GetNext()) {
        const std::string name = test->GetName().GetText();
        // The size check comes first because size() - 4 would wrap for a shorter name; a bare
        // "Test" fails as well.
        EXPECT_TRUE(name.size() > 4 && name.compare(name.size() - 4, 4, "Test") == 0) << name;
    }
}

} // namespace
