/*
 * Holds one flag, false at start and after its reset callback, and hands out a reference.
 */
#include "Mensor/File/Options/TextPlacementOptions.h"

#include "Platform/Win32/GlobalResets.h"

namespace {

bool newTextAttachesToMeasure = false;
const GlobalReset newTextAttachesToMeasureReset([] { newTextAttachesToMeasure = false; });

} // namespace

bool& NewTextAttachesToMeasure() {
    return newTextAttachesToMeasure;
}
