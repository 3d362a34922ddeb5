#pragma once
// Runs one self-check case the program registers, by its name, as the debug menu runs it.

#include "CppUnitLiteFramework/Test.h"
#include "CppUnitLiteFramework/TestFailure.h"
#include "CppUnitLiteFramework/TestResult.h"
#include "CppUnitLiteFramework/UnitTestRunner.h"

#include <gtest/gtest.h>
#include <string>

// Each failure of the case becomes a failure of the test; a case that is not registered too.
inline void ExpectSelfCheckPasses(const std::string& name) {
    struct Collecting : TestResult {
        Collecting() : TestResult(kvLib::CharString()) {}
        void AddFailure(const TestFailure& failure) override {
            ADD_FAILURE() << failure.caseName.GetText() << ": " << failure.message.GetText();
            TestResult::AddFailure(failure);
        }
    } result;
    for (::Test* test = GetTestRegistry().head; test; test = test->GetNext())
        if (name == test->GetName().GetText()) {
            SetUnitTestsRunning(true);
            test->Run(result);
            SetUnitTestsRunning(false);
            return;
        }
    ADD_FAILURE() << "no self-check " << name;
}
