#include "support/CleanState.h"

#include "CppUnitLiteFramework/UnitTestRunner.h"
#include "Mensor/File/DatabaseGlobals.h"
#include "Mensor/Graf/Drvr/DrawingNotify.h"
#include "Mensor/Graf/Drvr/MeasureSpec.h"
#include "Mensor/Nutx/TextEngineRegistration.h"
#include "Mensor/Play/PlaybackNotify.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/Checks.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/Heap.h"
#include "Scv/Win/Scv1/ProgramStrings.h"
#include "audio/SonarelLog.h"

namespace {
void FailRunningTest(const char* condition, const char* file, int line) {
    ADD_FAILURE_AT(file, line) << "Check failed: " << condition;
}
} // namespace

RecordingUiService& ResetAllGlobals() {
    ResetDatabaseGlobals();
    SetUiService(nullptr);
    HeapFailNextAllocations(0);
    ResetBufferOverrunLatch();
    ResetProgramFolders();
    ResetSonarelGlobals();
    ResetUnitTestState();
    SetCursor(nullptr);
    // A state that cannot happen fails the test that reaches it.
    SetCheckFailureHandler(FailRunningTest);
    // The running program's state: its own string table installed, the resource library loaded and the
    // subsystems above the database registered with it.
    InstallProgramStrings();
    LoadResourceLibrary();
    RegisterLayoutServices();
    RegisterDrawingServices();
    RegisterPlaybackServices();
    RegisterTextEngineServices();
    return ResetRecordingUiService();
}
