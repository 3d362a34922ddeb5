#include "support/CleanState.h"

#include "Platform/Win32/Checks.h"
#include "Platform/Win32/GlobalResets.h"

namespace {
void FailRunningTest(const char* condition, const char* file, int line) {
    ADD_FAILURE_AT(file, line) << "Check failed: " << condition;
}
} // namespace

RecordingUiService& ResetAllGlobals() {
    ResetRegisteredGlobals();
    // A state that cannot happen fails the test that reaches it.
    SetCheckFailureHandler(FailRunningTest);
    return ResetRecordingUiService();
}
