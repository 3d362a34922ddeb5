/*
 * Keeps one program-wide filter and tests incoming packets against it. Hear and SetController
 * change the settings that Drops reads. Drops and Hear compare only the high four bits of the
 * status, so a setting holds for all sixteen channels alike.
 */
#include "Scv/Midi/MidiInputFilter.h"

#include "Mensor/Play/PlaybackState.h"
#include "Platform/Win32/GlobalResets.h"

namespace {

constexpr uint8_t kKindMask = 0xF0;
constexpr int kControllerNumbers = 128;

MidiInputFilter filter;
const GlobalReset filterReset([] { filter = MidiInputFilter{}; });

} // namespace

bool MidiInputFilter::IsListed(int number) const {
    // Skipping empty slots keeps the number 255 from matching the empty mark.
    for (uint8_t n : controllers)
        if (n != kEmpty && n == number)
            return true;
    return false;
}

void MidiInputFilter::SetController(int slot, int number) {
    if (slot >= 0 && slot < kSlots)
        controllers[slot] = number >= 0 && number < kControllerNumbers ? static_cast<uint8_t>(number) : kEmpty;
}

bool MidiInputFilter::Drops(const MIDIPACKET& packet) const {
    switch (packet.status & kKindMask) {
    case DriverStatus::kNoteOff:
    case DriverStatus::kNoteOn:
        return FiltersNotes();
    case DriverStatus::kController:
        // Listed numbers count only in mode 2; in mode 0 they stay stored but controllers pass.
        return controllerMode == kAllControllers || (controllerMode == kListedControllers && IsListed(packet.data[0]));
    case kProgramChange:
        return programChanges != 0;
    case DriverStatus::kPitchBend:
        return pitchBends != 0;
    default:
        return false;
    }
}

void MidiInputFilter::Hear(const MIDIPACKET& packet) {
    switch (packet.status & kKindMask) {
    case DriverStatus::kNoteOff:
    case DriverStatus::kNoteOn:
        SetNotes(true);
        return;
    case kProgramChange:
        programChanges = 1;
        return;
    case DriverStatus::kPitchBend:
        pitchBends = 1;
        return;
    case DriverStatus::kController:
        break;
    default:
        return;
    }
    // Comes before the list check, so that a number still listed from earlier takes effect again
    // without using a second slot.
    if (controllerMode == kNoControllers)
        controllerMode = kListedControllers;
    if (controllerMode == kAllControllers || IsListed(packet.data[0]))
        return;
    for (int i = 0; i < kSlots; ++i)
        if (controllers[i] == kEmpty) {
            SetController(i, packet.data[0]);
            return;
        }
    // With 1, 7, 10 and 64 listed, hearing 11 ends here; the four slots keep their numbers.
    controllerMode = kAllControllers;
}

MidiInputFilter& GetMidiInputFilter() {
    return filter;
}
