/*
 * Builds the record of one failed check, its message either taken over as given or composed from
 * an expected and an actual text.
 */
#include "CppUnitLiteFramework/TestFailure.h"

#include <cstdio>
#include <vector>

TestFailure::TestFailure(const TestString& caseNameValue, const TestString& fileNameValue, int32_t lineValue,
                         const TestString& condition)
    : message(condition), caseName(caseNameValue), fileName(fileNameValue), line(lineValue) {}

TestFailure::TestFailure(const TestString& caseNameValue, const TestString& fileNameValue, int32_t lineValue,
                         const TestString& expected, const TestString& actual)
    : caseName(caseNameValue), fileName(fileNameValue), line(lineValue) {
    // "expected " and " but was: " take 19 bytes, the NUL the twentieth.
    std::vector<char> text(static_cast<size_t>(expected.GetLength()) + static_cast<size_t>(actual.GetLength()) + 20);
    // For "4" and "7" the buffer has 1 + 1 + 20 = 22 bytes: 21 characters of message and the NUL.
    std::snprintf(text.data(), text.size(), "%s%s%s%s", "expected ", expected.GetText(),
                  " but was: ", actual.GetText());
    message = TestString(text.data());
}
