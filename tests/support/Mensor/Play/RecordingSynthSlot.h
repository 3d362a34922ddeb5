#pragma once
// A software-synthesizer slot of the MIDI driver that keeps what reaches it, in place of the audio library's
// synthesizer, with the port and pitch-input slots silent and disabled: one line per channel message, "time status
// chN data..." (the driver time it was due at, "now" for one sent at once), and "all notes off" for each silencing.
// Meta and driver-control events are left out.

#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/MidiDriver/MidiPacket.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace recording_synth {

struct Log {
    std::mutex lock;
    std::vector<std::string> lines;
};
inline Log log;
// The driver's time of a message sent at once.
inline constexpr int32_t kNowTime = static_cast<int32_t>(0x80000000u);

inline int16_t Init(bool, bool) {
    return DriverResult::kSuccess;
}
inline bool Yes() {
    return true;
}
inline bool No() {
    return false;
}
inline bool Keep(const std::string& line) {
    std::lock_guard guard(log.lock);
    log.lines.push_back(line);
    return true;
}
inline bool RecordAllNotesOff() {
    return Keep("all notes off");
}
inline bool Record(const MIDIPACKET& e) {
    if (e.status == DriverStatus::kMeta || e.status == DriverStatus::kControl)
        return true;
    char cell[48];
    if (e.time == kNowTime)
        std::snprintf(cell, sizeof cell, "now %02X ch%d", e.status, e.virtChannel);
    else
        std::snprintf(cell, sizeof cell, "%d %02X ch%d", e.time, e.status, e.virtChannel);
    std::string line = cell;
    for (int i = 0; i < e.dataBytes && i < 2; ++i) {
        std::snprintf(cell, sizeof cell, " %d", e.data[i]);
        line += cell;
    }
    return Keep(line);
}
inline bool Ignore(const MIDIPACKET&) {
    return true;
}
inline void NoSync(int16_t) {}
inline void NoDialog(HWND) {}

// Empties the log and installs the slots.
inline void Install() {
    {
        std::lock_guard guard(log.lock);
        log.lines.clear();
    }
    DriverSlot quiet;
    quiet.init = Init;
    quiet.term = quiet.start = quiet.stop = quiet.allNotesOff = Yes;
    quiet.enabled = No;
    quiet.transmit = Ignore;
    quiet.sync = NoSync;
    quiet.configure = NoDialog;
    DriverSlot synth;
    synth.init = Init;
    synth.term = synth.start = synth.stop = synth.enabled = Yes;
    synth.allNotesOff = RecordAllNotesOff;
    synth.transmit = Record;
    synth.sync = NoSync;
    synth.configure = NoDialog;
    SetDriverSlotOperations(kPortsSlot, &quiet);
    SetDriverSlotOperations(kPitchSlot, &quiet);
    SetDriverSlotOperations(kSynthSlot, &synth);
}

// The driver's own slot operations again.
inline void Remove() {
    for (int slot = 0; slot < kDriverSlotCount; ++slot)
        SetDriverSlotOperations(slot, nullptr);
}

// The lines kept, each ended by a newline.
inline std::string Text() {
    std::lock_guard guard(log.lock);
    std::string text;
    for (const std::string& line : log.lines)
        text += line + "\n";
    return text;
}

inline void Clear() {
    std::lock_guard guard(log.lock);
    log.lines.clear();
}

} // namespace recording_synth
