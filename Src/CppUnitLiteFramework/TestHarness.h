#pragma once
// Writing self-check cases:
//
//     SCV_TEST(legaldur, Scorvo) { CHECK(x > 0); LONGS_EQUAL(4, n); }
//
// defines the class ScorvolegaldurTest and its one global object, registered as "legaldurTest". A failed check
// records its failure and the case goes on with its next statement.

#include "CppUnitLiteFramework/Test.h"
#include "CppUnitLiteFramework/TestResult.h"

#include <cstdint>

// Records a failure whose message is the condition's source text when the condition is false.
void CheckCondition(TestResult& result, bool condition, const char* conditionText, const TestString& caseName,
                    const char* file, int32_t line);
// Records "expected <expected> but was: <actual>" when the two 32-bit values differ.
void CheckIntegersEqual(TestResult& result, int32_t expected, int32_t actual, const TestString& caseName,
                        const char* file, int32_t line);

#define SCV_TEST(testName, testGroup)                                                                                  \
    class testGroup##testName##Test : public Test {                                                                    \
    public:                                                                                                            \
        testGroup##testName##Test() : Test(TestString(#testName "Test")) {}                                            \
        void Run(TestResult& result_) override;                                                                        \
    } testGroup##testName##Instance;                                                                                   \
    void testGroup##testName##Test::Run([[maybe_unused]] TestResult& result_)

#define CHECK(condition) CheckCondition(result_, (condition), #condition, name, __FILE__, __LINE__)
#define LONGS_EQUAL(expected, actual)                                                                                  \
    CheckIntegersEqual(result_, static_cast<int32_t>(expected), static_cast<int32_t>(actual), name, __FILE__, __LINE__)
