/*
 * Turns a false condition or two differing integers into a TestFailure handed to the result; a
 * check that holds records nothing, and neither function ends the running case.
 */
#include "CppUnitLiteFramework/TestHarness.h"

void CheckCondition(TestResult& result, bool condition, const char* conditionText, const TestString& caseName,
                    const char* file, int32_t line) {
    if (!condition)
        result.AddFailure(TestFailure(caseName, TestString(file), line, TestString(conditionText)));
}

void CheckIntegersEqual(TestResult& result, int32_t expected, int32_t actual, const TestString& caseName,
                        const char* file, int32_t line) {
    if (expected != actual)
        result.AddFailure(TestFailure(caseName, TestString(file), line, TestString(expected), TestString(actual)));
}
