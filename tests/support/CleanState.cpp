/*
 * Each reset clears the registered globals first, then runs the set-ups in the order they were
 * registered, so what they put in place outlasts the clearing.
 */
#include "support/CleanState.h"

#include "Platform/Win32/Checks.h"
#include "Platform/Win32/GlobalResets.h"

#include <vector>

namespace {
std::vector<void (*)()>& SetUpsAfterReset() {
    // Built on first use, so static AfterEveryReset objects in other files can register before
    // main.
    static std::vector<void (*)()> setUps;
    return setUps;
}

// Marks the test failed without ending it; control returns to the caller.
void FailRunningTest(const char* condition, const char* file, int line) {
    ADD_FAILURE_AT(file, line) << "Check failed: " << condition;
}
} // namespace

AfterEveryReset::AfterEveryReset(void (*setUp)()) {
    SetUpsAfterReset().push_back(setUp);
}

RecordingUiService& ResetAllGlobals() {
    ResetRegisteredGlobals();
    for (void (*setUp)() : SetUpsAfterReset())
        setUp();
    // A state that cannot happen fails the test that reaches it.
    SetCheckFailureHandler(FailRunningTest);
    return ResetRecordingUiService();
}
