#include "support/CleanState.h"

#include "Platform/Win32/Heap.h"

RecordingUiService& ResetAllGlobals() {
    SetUiService(nullptr);
    HeapFailNextAllocations(0);
    return ResetRecordingUiService();
}
