/*
 * Checks the project's own small test framework from inside gtest. Two global cases, one passing
 * and one failing, are registered at start-up, and the tests run them through TestResult objects
 * and compare the counts and the text of the results file. The shared state is the global
 * registry, a linked list whose head is the case registered last. Tests that need other cases set
 * that list aside for their scope and build local cases, whose constructors and destructors link
 * and unlink them. Registration order matters throughout, because a run goes backwards through it.
 */
#include "CppUnitLiteFramework/TestHarness.h"
#include "CppUnitLiteFramework/UnitTestRunner.h"

#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {
// Written by the failing case while it runs, so it may be read only after a run; it saves the
// expected text from holding a fixed line number.
int failingCheckLine = 0;
}

// Registered in this order, so the run takes the failing case first.
SCV_TEST(passing, Frame) {
    CHECK(1 + 1 == 2);
    LONGS_EQUAL(4, 2 * 2);
}

// Two checks fail here on purpose: the case goes on after the first, yet it counts as one failed
// case, and the second message is the one left in the results file.
SCV_TEST(failing, Frame) {
    CHECK(1 > 2);
    // Must stay directly above the check it measures, since it stores the number of the next line.
    failingCheckLine = __LINE__ + 1;
    LONGS_EQUAL(5, 6);
}

namespace {

class SelfCheckFrameworkTest : public CleanStateTest {
protected:
    kvLib::CharString ResultsPath() const { return kvLib::CharString(folder.File("UnitTestResults.txt").c_str()); }
    // Builds the tail of a results entry as the framework writes it: message, case name, file name
    // without folders, line. The case name is fixed, so this serves the global failing case alone.
    std::string FailureLine(const char* message, int line) const {
        return std::string(message) + ", failingTest, SelfCheckFrameworkTest.cpp, line " + std::to_string(line);
    }
    ScratchFolder folder;
};

// Runs only the cases made inside its scope: the registry is set aside and put back afterwards.
class IsolatedRegistry {
public:
    // Declare this before the local cases of a test. They are then destroyed first, while the list
    // is still theirs, and the old head is put back last; a case made earlier would be set aside
    // with the global ones.
    IsolatedRegistry() : saved(GetTestRegistry().head) { GetTestRegistry().head = nullptr; }
    ~IsolatedRegistry() { GetTestRegistry().head = saved; }

private:
    ::Test* saved;
};

// A case whose body is a lambda. The base constructor registers it, so making one is enough to
// have it run. Bodies that use CHECK or LONGS_EQUAL name their parameters result_ and name,
// because the macros look for those names.
class LocalCase : public Test {
public:
    LocalCase(const char* caseName, std::function<void(TestResult&, const TestString&)> bodyValue)
        : Test(TestString(caseName)), body(std::move(bodyValue)) {}
    void Run(TestResult& result) override { body(result, name); }

private:
    std::function<void(TestResult&, const TestString&)> body;
};

// Collects the names of passed cases in run order; the counting of cases and failures stays with
// the base class.
class RecordingResult : public TestResult {
public:
    RecordingResult() : TestResult(kvLib::CharString()) {}
    void TestPassed(const TestString& caseName) override { passed.emplace_back(caseName.GetText()); }
    std::vector<std::string> passed;
};

// Relies on the two cases above being the only ones registered in the whole test program. ::Test
// is written out because the plain name would find gtest's class inside a test body.
TEST_F(SelfCheckFrameworkTest, CasesRunInTheReverseOfTheirRegistration) {
    ::Test* head = GetTestRegistry().head;
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(head->GetName().GetText(), "failingTest");
    ASSERT_NE(head->GetNext(), nullptr);
    EXPECT_STREQ(head->GetNext()->GetName().GetText(), "passingTest");
    EXPECT_EQ(head->GetNext()->GetNext(), nullptr);
}

TEST_F(SelfCheckFrameworkTest, FailuresAndSummaryGoToTheResultsFile) {
    // The old file shows three things: a foreign section survives, [results] is found despite its
    // small letter, and its old entry is dropped.
    folder.Write("UnitTestResults.txt", "[Other]\nkept=1\n[results]\nTest 7=old\n");
    {
        RecordingResult probe;
        RunRegisteredTests(probe);
        EXPECT_EQ(probe.passed, std::vector<std::string>{"passingTest"});
        EXPECT_EQ(probe.GetFailureCount(), 1) << "two failed checks, one failed case";
        EXPECT_EQ(probe.GetTestCount(), 2);
    }
    {
        TestResult result(ResultsPath());
        RunRegisteredTests(result);
    }
    // The first failure of the case made the entry (trimmed), the second replaced its value as given.
    EXPECT_EQ(folder.Read("UnitTestResults.txt"),
              "[Other]\nkept=1\n[Results]\nTest 1= FAIL: " + FailureLine("expected 5 but was: 6", failingCheckLine) +
                  "\nSummary=1 failure.\n\n1 out of 2 tests passed.\n");
}

// With no failure there are no numbered entries, just the section and the summary.
TEST_F(SelfCheckFrameworkTest, ARunWithoutFailuresLeavesTwoLines) {
    IsolatedRegistry isolated;
    LocalCase first("firstTest", [](TestResult& result_, const TestString& name) { CHECK(true); });
    LocalCase second("secondTest", [](TestResult& result_, const TestString& name) { LONGS_EQUAL(-1, -1); });
    {
        TestResult result(ResultsPath());
        RunRegisteredTests(result);
        EXPECT_EQ(result.GetFailureCount(), 0);
    }
    EXPECT_EQ(folder.Read("UnitTestResults.txt"), "[Results]\nSummary=Congratulations!  All 2 tests passed.\n");
}

// The run takes c, b, a, so they are tests 1, 2 and 3. The number counts cases run, not failures:
// c passes and leaves a gap, and the first entry is Test 2.
TEST_F(SelfCheckFrameworkTest, TwoFailedCasesArePlural) {
    IsolatedRegistry isolated;
    LocalCase a("aTest", [](TestResult& result_, const TestString& name) { CHECK(false); });
    LocalCase b("bTest", [](TestResult& result_, const TestString& name) { LONGS_EQUAL(1, 2); });
    LocalCase c("cTest", [](TestResult&, const TestString&) {});
    {
        TestResult result(ResultsPath());
        RunRegisteredTests(result);
    }
    const std::string text = folder.Read("UnitTestResults.txt");
    // Stops before the line number, which would change with edits above it.
    EXPECT_NE(text.find("Test 2=FAIL: expected 1 but was: 2, bTest, SelfCheckFrameworkTest.cpp, line "),
              std::string::npos);
    EXPECT_NE(text.find("Test 3=FAIL: false, aTest, "), std::string::npos);
    EXPECT_NE(text.find("Summary=2 failures.\n\n1 out of 3 tests passed.\n"), std::string::npos);
}

// The newest case is the head, so gone stands before kept until its scope ends; its destructor
// must then link the head back to kept.
TEST_F(SelfCheckFrameworkTest, ADestroyedCaseLeavesTheRegistry) {
    IsolatedRegistry isolated;
    LocalCase kept("keptTest", [](TestResult&, const TestString&) {});
    {
        LocalCase gone("goneTest", [](TestResult&, const TestString&) {});
        EXPECT_EQ(GetTestRegistry().head, &gone);
    }
    EXPECT_EQ(GetTestRegistry().head, &kept);
    EXPECT_EQ(kept.GetNext(), nullptr);
}

// Outside a run the text is not stored and reads as null; within one it is a string that starts
// empty for the next case. setsTest is registered last and so runs first, which is what lets
// readsTest notice text left behind.
TEST_F(SelfCheckFrameworkTest, TheAssertionTextLivesForOneCaseOfARun) {
    SetUnitTestAssertText("ignored");
    EXPECT_EQ(GetUnitTestAssertText(), nullptr) << "no run in progress";

    IsolatedRegistry isolated;
    LocalCase reads("readsTest", [](TestResult& result_, const TestString& name) {
        CHECK(std::string(GetUnitTestAssertText()).empty());
    });
    LocalCase sets("setsTest", [](TestResult& result_, const TestString& name) {
        SetUnitTestAssertText("assertion failed");
        CHECK(std::string(GetUnitTestAssertText()) == "assertion failed");
    });
    // Has to be on before the run, or the text set by setsTest would be ignored; it is switched
    // off again for later tests.
    SetUnitTestsRunning(true);
    RecordingResult result;
    RunRegisteredTests(result);
    SetUnitTestsRunning(false);
    EXPECT_EQ(result.GetFailureCount(), 0);
    EXPECT_EQ(result.passed, (std::vector<std::string>{"setsTest", "readsTest"}));
}

TEST_F(SelfCheckFrameworkTest, TestStringsAndFailureMessages) {
    // Written as a subtraction because 2147483648 does not fit an int; the smallest int has no
    // positive counterpart, which a conversion by negating would trip over.
    EXPECT_STREQ(TestString(-2147483647 - 1).GetText(), "-2147483648");
    EXPECT_STREQ(TestString(static_cast<const char*>(nullptr)).GetText(), "");
    EXPECT_EQ(TestString("abc").GetLength(), 3);
    EXPECT_STREQ(TestString("/src/a/b.cpp").GetFileNamePart().GetText(), "b.cpp");
    EXPECT_STREQ(TestString("C:\\src\\b.cpp").GetFileNamePart().GetText(), "C:\\src\\b.cpp") << "only / separates";
    // A copy owns its text: assigning to the source afterwards leaves "one" in the copy.
    TestString copy("one");
    TestString other(copy);
    copy = TestString("two");
    EXPECT_STREQ(other.GetText(), "one");

    // With two values the failure composes the "expected ... but was" message; with one text, as
    // below, it keeps the condition as it is.
    const TestFailure equal(TestString("xTest"), TestString("f.cpp"), 12, TestString(123456789),
                            TestString(-123456789));
    EXPECT_STREQ(equal.message.GetText(), "expected 123456789 but was: -123456789");
    EXPECT_STREQ(equal.caseName.GetText(), "xTest");
    EXPECT_EQ(equal.line, 12);
    const TestFailure condition(TestString("xTest"), TestString("f.cpp"), 3, TestString("!a.IsB()"));
    EXPECT_STREQ(condition.message.GetText(), "!a.IsB()");
}

// Sets both flags before the reset, so that the reset is seen to clear them.
TEST_F(SelfCheckFrameworkTest, StartUpFlags) {
    EXPECT_FALSE(GetRunUnitTestsAtLaunch());
    SetRunUnitTestsAtLaunch(true);
    SetExitAfterUnitTests(true);
    EXPECT_TRUE(GetRunUnitTestsAtLaunch());
    EXPECT_TRUE(GetExitAfterUnitTests());
    ResetAllGlobals();
    EXPECT_FALSE(GetRunUnitTestsAtLaunch());
    EXPECT_FALSE(GetExitAfterUnitTests());
    EXPECT_FALSE(AreUnitTestsRunning());
}

} // namespace
