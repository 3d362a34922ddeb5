// The self-check cases that the record database registers run and pass.

#include "CppUnitLiteFramework/Test.h"
#include "CppUnitLiteFramework/UnitTestRunner.h"
#include "support/CleanState.h"

#include <set>
#include <string>

namespace {

// Keeps a copy of each failure and still passes it on to the base class, so the outcome can be
// read once the run is over.
class CollectingResult : public TestResult {
public:
    CollectingResult() : TestResult(kvLib::CharString()) {}
    void AddFailure(const TestFailure& failure) override {
        failures.push_back(failure);
        TestResult::AddFailure(failure);
    }
    std::vector<TestFailure> failures;
};

class DatabaseSelfChecksTest : public CleanStateTest {};

TEST_F(DatabaseSelfChecksTest, TagTableChecksAreRegisteredAndPass) {
    std::set<std::string> names;
    // The registry is a linked list. The names are checked before the run because a check that
    // never got registered could not fail in it.
    for (::Test* test = GetTestRegistry().head; test; test = test->GetNext())
        names.insert(test->GetName().GetText());
    for (const char* wanted : {"CheckOldDetailTagsTest", "CheckOldOtherTagsTest",
                               "CheckUniqueOldOtherAndOldDetailTagsTest", "TestDatabaseClassMgrTest"})
        EXPECT_TRUE(names.count(wanted)) << wanted;
    CollectingResult result;
    SetUnitTestsRunning(true);
    RunRegisteredTests(result);
    SetUnitTestsRunning(false);
    // Reported after the running flag is cleared, and with a non-fatal failure, so that one run
    // lists all of them.
    for (const TestFailure& failure : result.failures)
        ADD_FAILURE() << failure.caseName.GetText() << ": " << failure.message.GetText();
}

} // namespace
