#pragma once
// One failed check of a self-check case.

#include "CppUnitLiteFramework/TestString.h"

#include <cstdint>

class TestFailure {
public:
    // The message is the condition's source text.
    TestFailure(const TestString& caseName, const TestString& fileName, int32_t line, const TestString& condition);
    // The message is "expected " + expected + " but was: " + actual.
    TestFailure(const TestString& caseName, const TestString& fileName, int32_t line, const TestString& expected,
                const TestString& actual);

    TestString message;
    TestString caseName;
    TestString fileName;
    int32_t line;
};
