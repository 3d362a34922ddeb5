/*
 * Holds a single function pointer, so installing a hook replaces the former one; a caller can keep
 * the returned pointer and reinstall it later.
 */
#include "Mensor/Output/DrawingObserver.h"

#include "Platform/Win32/GlobalResets.h"

namespace {

DrawingObserverHook installed = nullptr;

const GlobalReset resetHook([] { installed = nullptr; });

} // namespace

DrawingObserverHook SetDrawingObserverHook(DrawingObserverHook hook) {
    DrawingObserverHook previous = installed;
    installed = hook;
    return previous;
}

DrawingObserverHook GetDrawingObserverHook() {
    return installed;
}

void NotifyDrawingObserver(int32_t code, int16_t system, int16_t staff, int16_t measure) {
    // The hook's context argument is passed as 0 here.
    if (installed)
        installed(code, 0, system, staff, measure);
}
