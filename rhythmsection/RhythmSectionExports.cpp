// The library's two exports, bound by name by its caller.

#include "rhythmsection/RhythmSectionExports.h"

#include "rhythmsection/RhythmSection.h"

#include "Platform/Mfc/WindowUiService.h"
#include "Platform/Win32/UiService.h"

extern "C" RHYTHMSECTION_EXPORT int32_t DI(const rhythm::TRhySectionRequest* request) {
    if (!request)
        return 0;
    // A caller without a user-interface service of its own gets the windowed one for the length of the call.
    WindowUiService windows;
    UiService* installed = SetUiService(&windows);
    if (installed)
        SetUiService(installed);
    try {
        rhythm::RunRequest(*request);
    } catch (...) {
        // Nothing crosses the boundary; the result is 0 whatever happened.
    }
    if (!installed)
        SetUiService(nullptr);
    return 0;
}

extern "C" RHYTHMSECTION_EXPORT int32_t GV(int32_t version) {
    return version;
}
