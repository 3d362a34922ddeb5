/*
 * Keeps the table of driver slots (ports, pitch input, synthesizer), each a set of function
 * pointers with its state, and the settings they share: the settings path, the MME speed and the
 * pitch-input switch. The table fills itself on first use; a slot's operations can be replaced and
 * later restored. The exported functions report version and path, and configure a slot by stopping
 * it, showing its dialog and starting it again.
 */
#include "DriverSlots.h"

#include "Mensor/MidiDriver/DriverMessages.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/MidiDriver/MidiInPorts.h"
#include "Mensor/MidiDriver/MidiPorts.h"
#include "Mensor/MidiDriver/PitchSlot.h"
#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/PathHelper.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#ifdef SCV_MIDI_MODULE
#include "Platform/Win32/CodePages.h"
#else
#include "Mensor/Util/Alerts.h"
#endif

namespace {

constexpr WCHAR kSettingsName[] = u"SCVMIDI";
constexpr WCHAR kSettingsExtension[] = u".INI";
constexpr WCHAR kSettingsSection[] = u"SCVMIDI";
constexpr int16_t kDefaultMMESpeed = 4;
constexpr int kLongestFolder = 259;

WCHAR settingsPath[kMidiSettingsPathSize] = u"SCVMIDI.INI";
// Atomics let these settings be read and changed from different threads without a lock.
std::atomic<int16_t> mmeSpeed{kDefaultMMESpeed};
std::atomic<bool> usePitchInput{false};

void CopyWouldNotFit() {
#ifdef SCV_MIDI_MODULE
    OnCopyWouldNotFit();
#else
    ReportBufferOverrun(0);
#endif
}

// Appends when the whole piece fits the buffer (with its terminator); otherwise reports it and appends nothing.
void AppendPiece(std::u16string& path, std::u16string_view piece) {
    // The extra 1 is the terminator, which the string's size does not count.
    if (path.size() + piece.size() + 1 > kMidiSettingsPathSize) {
        CopyWouldNotFit();
        return;
    }
    path += piece;
}

bool PortsTrue() {
    return true;
}
bool NoTransmit(const MIDIPACKET&) {
    return true;
}
// Any mode other than MIDI clock turns the slave state off.
void PortsSync(int16_t mode) {
    SetMidiSyncSlave(mode == SyncMode::kMidiClock);
}

void NoSync(int16_t) {}

// Sets the operations and forwardsSync only; present and running keep their values. Every index
// other than ports and pitch gets the synthesizer's operations.
void SetOwnOperations(int slot, DriverSlot& s) {
    switch (slot) {
    case kPortsSlot:
        s.init = PortsInit;
        s.term = PortsTerm;
        s.start = PortsStart;
        s.stop = PortsStop;
        s.allNotesOff = PortsAllNotesOff;
        s.enabled = PortsTrue;
        s.transmit = PortsTransmit;
        s.sync = PortsSync;
        s.configure = OpenMIDISetupDialog;
        s.forwardsSync = true;
        break;
    case kPitchSlot:
        s.init = PitchInit;
        s.term = PitchTerm;
        s.start = PitchStart;
        s.stop = PitchStop;
        s.allNotesOff = PortsTrue;
        s.transmit = NoTransmit;
        s.sync = NoSync;
        s.configure = OpenPitchInputDialog;
        s.enabled = PitchEnabled;
        s.forwardsSync = false;
        break;
    default:
        s.init = SynthInit;
        s.term = SynthTerm;
        s.start = SynthStart;
        s.stop = PortsTrue;
        s.transmit = SynthTransmit;
        s.sync = NoSync;
        s.configure = OpenSoftSynthDialog;
        s.allNotesOff = SynthAllNotesOff;
        s.enabled = SynthExists;
        s.forwardsSync = false;
        break;
    }
}

DriverSlot* Slots() {
    static DriverSlot slots[kDriverSlotCount];
    // The initializer runs once, on the first call, even with several threads. It must use the
    // array directly, since GetDriverSlot would re-enter this initialization.
    static bool made = [] {
        for (int s = 0; s < kDriverSlotCount; ++s)
            SetOwnOperations(s, slots[s]);
        return true;
    }();
    (void)made;
    return slots;
}

} // namespace

// The index is not checked here; it must lie from 0 to kDriverSlotCount - 1.
DriverSlot& GetDriverSlot(int slot) {
    return Slots()[slot];
}

// Null puts the slot's own operations back. Otherwise the pointers are copied, so the passed
// object need not outlive the call, and the slot's present and running stay untouched.
void SetDriverSlotOperations(int slot, const DriverSlot* operations) {
    DriverSlot& s = GetDriverSlot(slot);
    if (!operations) {
        SetOwnOperations(slot, s);
        return;
    }
    s.init = operations->init;
    s.term = operations->term;
    s.start = operations->start;
    s.stop = operations->stop;
    s.transmit = operations->transmit;
    s.sync = operations->sync;
    s.configure = operations->configure;
    s.allNotesOff = operations->allNotesOff;
    s.enabled = operations->enabled;
    s.forwardsSync = operations->forwardsSync;
}

MidiOutputReach QueryMidiOutputReach() {
    DriverSlot& ports = GetDriverSlot(kPortsSlot);
    // The ports are asked first, so a reachable device wins even when the synthesizer is available
    // too.
    if (ports.present && ports.enabled && ports.enabled() && OutputPortsReachADevice())
        return MidiOutputReach::kDevice;
    DriverSlot& synth = GetDriverSlot(kSynthSlot);
    // Whenever no port reaches a device, the ports give the synthesizer their channels.
    if (synth.present && synth.enabled && synth.enabled())
        return MidiOutputReach::kSynthesizer;
    return MidiOutputReach::kNothing;
}

const WCHAR* MidiSettingsPath() {
    return settingsPath;
}

int16_t MMESpeed() {
    return mmeSpeed;
}

bool GetUsePitchInput() {
    return usePitchInput;
}

void SetUsePitchInput(bool on) {
    usePitchInput = on;
}

void ReadMidiDriverSettings(const DriverText* folderText) {
#ifdef SCV_MIDI_MODULE
    std::u16string folder = folderText ? AnsiToWide(folderText) : std::u16string();
#else
    std::u16string folder = folderText ? std::u16string(folderText) : std::u16string();
#endif
    std::u16string path;
    if (folder.size() > kLongestFolder)
        CopyWouldNotFit();
    else
        path = folder;
    AppendPiece(path, u"/");
    AppendPiece(path, kSettingsName);
    AppendPiece(path, kSettingsExtension);
    std::copy(path.begin(), path.end(), settingsPath);
    settingsPath[path.size()] = 0;
    // Read only after settingsPath is complete, because the value comes from that file; a missing
    // entry gives 4.
    const int speed =
        static_cast<int>(GetPrivateProfileIntW(kSettingsSection, u"MMESpeed", kDefaultMMESpeed, settingsPath));
    // The clamp precedes the narrowing to 16 bits: 0 becomes 1, and 40000 becomes 32767 instead of
    // a negative speed.
    mmeSpeed = static_cast<int16_t>(std::clamp(speed, 1, INT16_MAX));
}

void EnsureMidiSettingsFolder() {
    std::string folder;
    if (!PathToUtf8(settingsPath, folder))
        return;
    std::error_code error;
    // The error_code form reports failure without throwing, and the result is ignored; a folder
    // that already exists is no error.
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), error);
}

void ResetDriverSlots() {
    std::u16string name = std::u16string(kSettingsName) + kSettingsExtension;
    std::copy(name.begin(), name.end(), settingsPath);
    settingsPath[name.size()] = 0;
    mmeSpeed = kDefaultMMESpeed;
    usePitchInput = false;
    ResetPitchSlot();
    // Undoes replacements made through SetDriverSlotOperations.
    for (int s = 0; s < kDriverSlotCount; ++s)
        SetOwnOperations(s, GetDriverSlot(s));
    ResetMidiPorts();
    ResetSoftSynthSlot();
}

extern "C" {

uint32_t ScvMIDIDriverVersion(DriverText* buffer, int size) {
    constexpr size_t kLongestName = 29;
    const std::u16string_view name(kMidiDriverName);
    // The name is copied whole or not at all: a name of 10 characters needs a size of at least 11.
    // The version is returned in either case.
    if (buffer && size > 0 && name.size() < size_t(size) && name.size() <= kLongestName) {
        std::copy(name.begin(), name.end(), buffer);
        buffer[name.size()] = 0;
    }
    return kMidiDriverVersion;
}

void ScvGetMIDIIniFilePath(WCHAR* buffer, int size) {
    if (!buffer || size <= 0)
        return;
    // Unlike the name above, a long path is cut to fit: with size 8, "SCVMIDI.INI" gives "SCVMIDI"
    // and a terminator.
    const size_t n = std::min<size_t>(std::char_traits<WCHAR>::length(settingsPath), size_t(size) - 1);
    std::copy(settingsPath, settingsPath + n, buffer);
    buffer[n] = 0;
}

void ScvConfigMIDIDriver(HWND parent, int16_t slot) {
    if (slot < 0 || slot >= kDriverSlotCount)
        return;
    DriverSlot& s = GetDriverSlot(slot);
    // Noted before the stop, because running may change by the time the restart is decided.
    const bool wasRunning = s.running;
    if (wasRunning && s.stop)
        s.stop();
    const bool flag = usePitchInput;
    // The switch is held on only around the start, so pitch input can run for its dialog even when
    // the user has it off. The real value returns before the dialog opens, so a choice made there
    // is not overwritten.
    usePitchInput = true;
    DriverSlot& pitch = GetDriverSlot(kPitchSlot);
    if (slot == kPitchSlot && pitch.present && pitch.start)
        pitch.start();
    usePitchInput = flag;
    if (s.configure)
        s.configure(parent);
    // Ends the run started for the dialog, before deciding whether pitch input should go on
    // running.
    if (slot == kPitchSlot && pitch.present && pitch.stop)
        pitch.stop();
    if (slot == kPitchSlot) {
        // The switch just set takes effect at once while the driver runs.
        bool started = false;
        ScvMIDIStatus(&started, nullptr);
        // The chain stops at the first false term, so start is called only when the driver has
        // started, the switch is on and the slot is present; running then records whether it
        // succeeded.
        s.running = started && usePitchInput && s.present && s.start && s.start();
        return;
    }
    if (wasRunning && s.start)
        s.start();
}

// Applies changed pitch-input settings without a dialog; other slots are ignored.
void ScvConfigMIDIDriverSilent(intptr_t, int16_t slot) {
    if (slot != kPitchSlot)
        return;
    // Only a change of the switch acts: off to on starts the slot and keeps the result in running,
    // on to off stops it if it was running. An unchanged switch leaves a running slot undisturbed.
    const bool before = usePitchInput;
    ReadPitchInputSettings();
    DriverSlot& pitch = GetDriverSlot(kPitchSlot);
    if (usePitchInput != before) {
        if (usePitchInput && pitch.start)
            pitch.running = pitch.start();
        else if (!usePitchInput && pitch.stop && pitch.running) {
            pitch.stop();
            pitch.running = false;
        }
    }
}

} // extern "C"
