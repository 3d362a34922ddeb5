/*
 * Exercises SCV_CHECK, which yields the truth of its condition and reports a failure to the
 * handler set, or to the debug output when the handler is null. The handler is process-wide state:
 * a test that replaces it keeps the one returned by SetCheckFailureHandler and puts it back.
 */
#include "Platform/Win32/Checks.h"
#include "support/CleanState.h"

#include <gtest/gtest-spi.h>

#include <string>

namespace {

class ChecksTest : public CleanStateTest {};

// A spare answer of a state that cannot happen.
int Spare(int index, int count) {
    // The check is used as a condition, so a failure is reported and the function still returns:
    // Spare(3, 3) gives -1.
    if (!SCV_CHECK(index < count))
        return -1;
    return index;
}

TEST_F(ChecksTest, AHoldingCheckIsTrueAndSaysNothing) {
    EXPECT_TRUE(SCV_CHECK(1 + 1 == 2));
    EXPECT_EQ(Spare(2, 3), 2);
    EXPECT_TRUE(ui->debugOutput.empty());
}

TEST_F(ChecksTest, AFailingCheckLogsItsConditionAndTheCallerGoesOnWithItsSpare) {
    // With the handler of the test build in place, the failing check below would fail this test.
    CheckFailureHandler handler = SetCheckFailureHandler(nullptr);
    EXPECT_EQ(Spare(3, 3), -1);
    SetCheckFailureHandler(handler);
    ASSERT_EQ(ui->debugOutput.size(), 1u);
    const std::u16string& line = ui->debugOutput[0];
    // A search backwards from position 0 can match only at the start, so this asks for a prefix.
    EXPECT_EQ(line.rfind(u"Check failed: index < count at ", 0), 0u);
    EXPECT_NE(line.find(u"ChecksTest.cpp:"), std::u16string::npos);
}

TEST_F(ChecksTest, AFailingCheckHandsItsPlaceToTheHandler) {
    // Static, because a lambda that becomes a plain function pointer can't capture a local.
    static std::string seen;
    seen.clear();
    CheckFailureHandler previous = SetCheckFailureHandler([](const char* condition, const char* file, int line) {
        seen = std::string(condition) + "|" + file + "|" + std::to_string(line);
    });
    // The check has to stay on the very next line, or the expected number is wrong.
    int line = __LINE__ + 1;
    EXPECT_FALSE(SCV_CHECK(seen.size() > 1000));
    SetCheckFailureHandler(previous);
    EXPECT_EQ(seen, "seen.size() > 1000|" __FILE__ "|" + std::to_string(line));
}

// The test build's handler: a failing check fails the running test.
TEST_F(ChecksTest, AFailingCheckFailsTheRunningTest) {
    EXPECT_NONFATAL_FAILURE(Spare(5, 3), "Check failed: index < count");
}

} // namespace
