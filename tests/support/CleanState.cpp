#include "support/CleanState.h"

#include "CppUnitLiteFramework/UnitTestRunner.h"
#include "Mensor/File/DatabaseGlobals.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/Heap.h"
#include "audio/SonarelLog.h"

RecordingUiService& ResetAllGlobals() {
    ResetDatabaseGlobals();
    SetUiService(nullptr);
    HeapFailNextAllocations(0);
    ResetBufferOverrunLatch();
    ResetProgramFolders();
    ResetSonarelGlobals();
    ResetUnitTestState();
    return ResetRecordingUiService();
}
