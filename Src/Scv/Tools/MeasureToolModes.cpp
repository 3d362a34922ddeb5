#include "Scv/Tools/MeasureToolModes.h"

#include "Platform/Win32/GlobalResets.h"

#include <utility>

namespace {

int32_t mirrorMode = MirrorMode::Copy;
int32_t midiClickMode = MIDIClickMode::Select;
const GlobalReset modesReset([] {
    mirrorMode = MirrorMode::Copy;
    midiClickMode = MIDIClickMode::Select;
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
