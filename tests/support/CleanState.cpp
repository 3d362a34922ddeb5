#include "support/CleanState.h"

#include "Platform/Win32/GlobalResets.h"

RecordingUiService& ResetAllGlobals() {
    ResetRegisteredGlobals();
    return ResetRecordingUiService();
}
