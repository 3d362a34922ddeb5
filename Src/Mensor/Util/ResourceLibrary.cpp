/*
 * Loads the resource library into one shared handle, at start-up through a reset hook, and reports
 * a failed load by name.
 */
#include "Mensor/Util/ResourceLibrary.h"

#include "Mensor/Util/Alerts.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Modules.h"

HINSTANCE ResourceLibraryHandle = nullptr;

namespace {
// The running program has its resource library loaded.
const GlobalReset resourceLibraryLoaded([] { LoadResourceLibrary(); }, ResetRound::StartUp);
} // namespace

int LoadResourceLibrary(LPCWSTR name) {
    // The handle decides, not the name: a second call keeps the library already loaded, even for
    // another name.
    if (ResourceLibraryHandle)
        return 0;
    ResourceLibraryHandle = LoadLibraryW(name);
    if (ResourceLibraryHandle)
        return 0;
    ReportMensorError(MensorError::ResourceLibraryMissing, name);
    return MensorError::ResourceLibraryMissing;
}

void FreeResourceLibrary() {
    if (ResourceLibraryHandle)
        FreeLibrary(ResourceLibraryHandle);
    ResourceLibraryHandle = nullptr;
}
