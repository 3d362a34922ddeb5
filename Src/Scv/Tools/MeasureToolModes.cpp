/*
 * Holds the current click mode of each of the two tools; a setter swaps in the new mode and
 * returns the old one, so a caller can put it back, and a global reset restores both defaults.
 */
#include "Scv/Tools/MeasureToolModes.h"

#include "Mensor/Util/CommandIds.h"
#include "Platform/Win32/GlobalResets.h"

#include <utility>

namespace {

int32_t mirrorMode = kCmdMirrorCopyDraggedMeasures;
int32_t midiClickMode = kCmdMIDIToolSelectMeasures;
const GlobalReset modesReset([] {
    mirrorMode = kCmdMirrorCopyDraggedMeasures;
    midiClickMode = kCmdMIDIToolSelectMeasures;
});

} // namespace

int32_t GetMirrorMode() {
    return mirrorMode;
}

int32_t SetMirrorMode(int32_t mode) {
    return std::exchange(mirrorMode, mode);
}

int32_t GetMIDIClickMode() {
    return midiClickMode;
}

int32_t SetMIDIClickMode(int32_t mode) {
    return std::exchange(midiClickMode, mode);
}
