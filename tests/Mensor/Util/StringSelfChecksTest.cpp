// The string self-check cases are registered under their names and pass on their own.

#include "CppUnitLiteFramework/Test.h"
#include "CppUnitLiteFramework/TestResult.h"
#include "support/CleanState.h"

#include <cstring>

class StringSelfChecksTest : public CleanStateTest {};

// A cursor named found leaves the walk at the first registry entry whose name matches, so a second
// entry of that name would not be run.
TEST_F(StringSelfChecksTest, UnicodeCasesAreRegisteredAndPass) {
    for (const char* caseName : {"ScvUStringExperimentsTest", "TestUnicodeStringSplitTest"}) {
        ::Test* found = nullptr;
        for (::Test* test = GetTestRegistry().head; test && !found; test = test->GetNext())
            if (std::strcmp(test->GetName().GetText(), caseName) == 0)
                found = test;
        // An unknown name has to end the case here, because found is dereferenced below.
        ASSERT_NE(found, nullptr) << caseName;
        TestResult result{kvLib::CharString()};
        found->Run(result);
        // A fresh TestResult for each name keeps the failure counts apart.
        EXPECT_EQ(result.GetFailureCount(), 0) << caseName;
    }
}
