/*
 * Binds the MIDI input and output ports to system devices or synthesizer ports, and plays packets
 * on the outputs. Bindings come from defaults, the settings file or the setup dialog's record;
 * PortsInit loads them, PortsStart opens the devices behind them and PortsStop closes these again
 * while the bindings stay. Each open output keeps its own note counts, running status and one
 * system-exclusive header, which PortsTransmit and PortsAllNotesOff use through SendOnPort. Input
 * events do not pass through here: PortsStart only registers each opened input with the input port
 * table. Blocks bound to synthesizer ports are routed to the synthesizer's channel map and open no
 * device.
 */
#include "Mensor/MidiDriver/MidiPorts.h"

#include "Mensor/MidiDriver/DriverMessages.h"
#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/MidiInPorts.h"
#include "Mensor/MidiDriver/SoftSynthSlot.h"
#include "Platform/Media/MmTimer.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/UserInterface.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <vector>

namespace {

constexpr WCHAR kPortsSection[] = u"MMEDRVR";
constexpr int kDeviceNameChars = 32;
constexpr int kSysexBufferSize = 512;
constexpr int kKeys = 128;
constexpr uint8_t kMostNoteCount = 127;
constexpr uint8_t kTimeCode = 0xF1;

// The info part is the binding and outlives a stop; the other members describe the open device and
// mean something only while the handle is set.
struct OutputPort {
    MidiOutPortInfo info;
    HMIDIOUT handle = nullptr;
    uint8_t runningStatus = 0;
    // Sounding notes by channel * 128 + key, the channel counted from the port's base: key 60 on
    // channel 2 is entry 316.
    std::array<uint8_t, kMidiPortChannels * kKeys> noteCounts{};
    MIDIHDR header{};
    // The device reads from this buffer until MOM_DONE arrives, so it must neither move nor change
    // while headerBusy is set.
    std::vector<char> headerData;
    bool headerBusy = false;
    std::deque<uint8_t> sysexRing; // 2-byte length, then the bytes, of each message waiting for the header
};

struct InputPort : MidiInPortInfo {
    HMIDIIN handle = nullptr;
};

OutputPort outputPorts[kMidiOutPortCount];
InputPort inputBindings[kMidiInPortCount];
bool readSettings = false;
bool initialised = false;
// Decides whether closing an output resets it first; PortsStart resets a newly opened output in
// either case.
bool outputReset = false;
bool synthButton = false;
int synthPortCount = 0;
bool autoInputNames = true;
int16_t syncMaster = 0;
int16_t mtcSyncMaster = 0;
int32_t inLatency = 0;
void (*setupDialog)(HWND parent) = nullptr;

// Ports count from 0 in the code and from 1 in the file: port 0 with InName gives the key InName1.
// One character is added, so the scheme holds for single digits only.
std::u16string Key(const char16_t* name, int port) {
    return name + std::u16string(1, char16_t(u'1' + port));
}

std::u16string ReadString(const std::u16string& key) {
    WCHAR buffer[kMidiSettingsPathSize] = {};
    GetPrivateProfileStringW(kPortsSection, key.c_str(), u"", buffer, kMidiSettingsPathSize, MidiSettingsPath());
    return buffer;
}

int ReadInt(const std::u16string& key, int fallback) {
    return static_cast<int>(GetPrivateProfileIntW(kPortsSection, key.c_str(), fallback, MidiSettingsPath()));
}

// A base read from the file stays inside the 128 virtual channels.
int16_t ReadBase(const char16_t* name, int port) {
    // The file stores bases counted from 1: a stored 17 becomes base 16, while a stored 0 would
    // give -1 and is raised to 0.
    const int base = ReadInt(Key(name, port), kMidiPortChannels * port + 1) - 1;
    return static_cast<int16_t>(std::clamp(base, 0, kMidiHighestBase));
}

bool SameName(const std::u16string& a, const WCHAR* device) {
    return std::u16string_view(a).substr(0, kDeviceNameChars) ==
           std::u16string_view(device).substr(0, kDeviceNameChars);
}

std::u16string SynthPortName(int k) {
    return kMidiSynthPortName + std::u16string(1, char16_t(u'1' + k));
}

// The reserved names are tried before the system's devices, so a device that carries one of them
// cannot be reached by name. A name that matches nothing yields the fallback.
int32_t OutputDeviceNamed(const std::u16string& name, int32_t fallback) {
    if (name == kMidiNoDeviceName)
        return kMidiNoDevice;
    if (name == kMidiMapperPortName)
        return kMidiMapperDevice;
    for (int k = 0; k < kMidiOutPortCount; ++k)
        if (name == SynthPortName(k))
            return kMidiFirstSynthDevice + k;
    for (UINT d = 0; d < midiOutGetNumDevs(); ++d) {
        MIDIOUTCAPSW caps{};
        if (midiOutGetDevCapsW(d, &caps, sizeof caps) == MMSYSERR_NOERROR && SameName(name, caps.szPname))
            return static_cast<int32_t>(d);
    }
    return fallback;
}

bool IsSynthDevice(int32_t device) {
    return device >= kMidiFirstSynthDevice && device < kMidiFirstSynthDevice + kMidiOutPortCount;
}

// Each input device on the port of its number; the other ports have none. Channel blocks stay. The number of
// input devices.
UINT EnumerateInputPorts() {
    const UINT inputs = std::min<UINT>(midiInGetNumDevs(), kMidiInPortCount);
    for (int k = 0; k < kMidiInPortCount; ++k) {
        // The base is the one field carried over the reset; a port without a device of its number
        // ends up with the default name and device.
        const int16_t base = inputBindings[k].base;
        inputBindings[k] = InputPort{};
        inputBindings[k].base = base;
        MIDIINCAPSW caps{};
        if (UINT(k) < inputs && midiInGetDevCapsW(UINT(k), &caps, sizeof caps) == MMSYSERR_NOERROR) {
            inputBindings[k].name = std::u16string(caps.szPname).substr(0, kDeviceNameChars - 1);
            inputBindings[k].device = k;
        }
    }
    return inputs;
}

// Fills the bindings in layers: defaults first, then what the file says when settings are read at
// all. It needs synthPortCount and readSettings set beforehand, as PortsInit does.
void ReadPortSettings() {
    // Inputs: each device on the port of its number, then the ports the settings name.
    for (int k = 0; k < kMidiInPortCount; ++k)
        inputBindings[k].base = static_cast<int16_t>(kMidiPortChannels * k);
    EnumerateInputPorts();
    for (int k = 0; k < kMidiInPortCount; ++k) {
        MIDIINCAPSW caps{};
        const std::u16string stored = readSettings ? ReadString(Key(u"InName", k)) : std::u16string();
        if (stored.empty())
            continue;
        inputBindings[k].name = stored;
        inputBindings[k].base = ReadBase(u"InBase", k);
        // A stored name whose device is not found keeps the name but is bound to no device. Of
        // several devices with the same name, the first is taken.
        inputBindings[k].device = kMidiNoDevice;
        for (UINT d = 0; d < midiInGetNumDevs(); ++d)
            if (midiInGetDevCapsW(d, &caps, sizeof caps) == MMSYSERR_NOERROR && SameName(stored, caps.szPname)) {
                inputBindings[k].device = static_cast<int32_t>(d);
                break;
            }
    }
    // With automatic naming on, this puts each port back on the device of its own number, so of
    // the stored input rows only the bases last. It may also write the file, which makes reading
    // the settings more than a pure read.
    RefreshInputNames();
    for (int k = 0; k < kMidiOutPortCount; ++k) {
        MidiOutPortInfo& info = outputPorts[k].info;
        info = MidiOutPortInfo{};
        info.base = static_cast<int16_t>(kMidiPortChannels * k);
        // With synthesizer ports, each port below synthPortCount starts on the synthesizer port of
        // its number. Without them only port 0 gets a default, the mapper.
        if (k < synthPortCount) {
            info.name = SynthPortName(k);
            info.device = kMidiFirstSynthDevice + k;
        } else if (k == 0) {
            info.name = kMidiMapperPortName;
            info.device = kMidiMapperDevice;
        }
        const std::u16string stored = readSettings ? ReadString(Key(u"OutName", k)) : std::u16string();
        if (stored.empty())
            continue;
        info.name = stored;
        info.base = ReadBase(u"OutBase", k);
        // The default chosen above is the fallback, so a port whose stored device is missing keeps
        // the stored name but plays on its default device.
        info.device = OutputDeviceNamed(stored, info.device);
        info.outMatch = ReadInt(Key(u"OutMatch", k), 0) != 0;
        info.txMidiSync = ReadInt(Key(u"OutEnableTxMidiSync", k), 0) != 0;
        info.txMtc = ReadInt(Key(u"OutEnableTxMTC", k), 0) != 0;
    }
    // Without settings these values are left as they are and not set back to defaults.
    if (readSettings) {
        outputReset = ReadInt(u"MidiOutReset", 0) != 0;
        inLatency = ReadInt(u"MidiInLatency", 0);
        syncMaster = static_cast<int16_t>(std::clamp(ReadInt(u"SyncMaster", 0), 0, kMidiInPortCount - 1));
        mtcSyncMaster = static_cast<int16_t>(std::clamp(ReadInt(u"MTCSyncMaster", 0), 0, kMidiInPortCount - 1));
    }
}

void WriteString(const std::u16string& key, const std::u16string& value) {
    WritePrivateProfileStringW(kPortsSection, key.c_str(), value.c_str(), MidiSettingsPath());
}

void WriteInt(const std::u16string& key, int value) {
    const std::string digits = std::to_string(value);
    WriteString(key, std::u16string(digits.begin(), digits.end()));
}

// Writes the bindings in the form ReadPortSettings expects, bases counted from 1 again. A port
// without a name is written with an empty one, which reads back as not stored.
void WritePortSettings() {
    EnsureMidiSettingsFolder();
    ProfileWriteBatch batch(MidiSettingsPath());
    for (int k = 0; k < kMidiInPortCount; ++k) {
        WriteString(Key(u"InName", k), inputBindings[k].name);
        WriteInt(Key(u"InBase", k), inputBindings[k].base + 1);
    }
    for (int k = 0; k < kMidiOutPortCount; ++k) {
        const MidiOutPortInfo& info = outputPorts[k].info;
        WriteString(Key(u"OutName", k), info.name);
        WriteInt(Key(u"OutBase", k), info.base + 1);
        WriteInt(Key(u"OutMatch", k), info.outMatch);
        WriteInt(Key(u"OutEnableTxMidiSync", k), info.txMidiSync);
        WriteInt(Key(u"OutEnableTxMTC", k), info.txMtc);
    }
    WriteInt(u"MidiOutReset", outputReset);
    WriteInt(u"SyncMaster", syncMaster);
    WriteInt(u"MTCSyncMaster", mtcSyncMaster);
    WriteInt(u"MidiInLatency", inLatency);
}

// A device of the system that is there: the mapper stands for the first output device, when there is one.
bool DevicePresent(int32_t device) {
    const UINT count = midiOutGetNumDevs();
    return device == kMidiMapperDevice ? count > 0 : device >= 0 && UINT(device) < count;
}

bool ReachesDevice(const MidiOutPortInfo& info) {
    return !IsSynthDevice(info.device) && info.device != kMidiNoDevice && DevicePresent(info.device);
}

// The output ports bound to synthesizer ports hand their channel blocks to those ports; the synthesizer is
// wanted exactly when some port uses it. When no port reaches a device of the system either (none bound, or the
// mapper on a machine without MIDI devices), the synthesizer plays every virtual channel, so that the music
// always has somewhere to go.
void RouteSynthPorts() {
    // The map is rebuilt from nothing at each call, so a port that has left the synthesizer leaves
    // no channels behind.
    ResetSynthChannelMap();
    bool used = false, reached = false;
    for (const OutputPort& port : outputPorts) {
        if (IsSynthDevice(port.info.device)) {
            MapSynthPort(port.info.device - kMidiFirstSynthDevice, port.info.base, port.info.outMatch);
            used = true;
        }
        reached = reached || ReachesDevice(port.info);
    }
    // One port that reaches a device is enough to prevent this fallback, even if the other ports
    // are bound to nothing.
    if (!used && !reached && synthPortCount > 0) {
        for (int k = 0; k < synthPortCount; ++k)
            MapSynthPort(k, kMidiPortChannels * k, false);
        used = true;
    }
    UpdateSynthWanted(used);
}

void ShowMidiError(MMRESULT error, bool output) {
    WCHAR text[256] = {};
    if (output)
        midiOutGetErrorTextW(error, text, 256);
    else
        midiInGetErrorTextW(error, text, 256);
    ShowDriverBox(nullptr, text, kMidiMapperPortName, MB_ICONEXCLAMATION | MB_OK | MB_TASKMODAL);
}

// Expects a free header and a count no greater than the 512 bytes PortsStart gave the buffer. The
// callers send at most the six data bytes of one packet.
void SendHeader(OutputPort& port, const uint8_t* bytes, size_t count) {
    std::copy(bytes, bytes + count, port.headerData.begin());
    port.header.lpData = port.headerData.data();
    port.header.dwBufferLength = static_cast<DWORD>(count);
    port.header.dwFlags = 0;
    // Set before the send because MOM_DONE can arrive before midiOutLongMsg returns; set
    // afterwards, it would overwrite the callback's clearing and the header would stay busy for
    // good. When a call fails no MOM_DONE follows, so the mark is cleared here.
    port.headerBusy = true;
    if (midiOutPrepareHeader(port.handle, &port.header, sizeof port.header) != MMSYSERR_NOERROR ||
        midiOutLongMsg(port.handle, &port.header, sizeof port.header) != MMSYSERR_NOERROR)
        port.headerBusy = false;
}

// A finished system-exclusive message frees the header for the next one waiting.
void OutputDone(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
    // The instance is the port number that PortsStart passed to midiOutOpen.
    if (message != MOM_DONE || instance >= DWORD_PTR(kMidiOutPortCount))
        return;
    OutputPort& port = outputPorts[instance];
    midiOutUnprepareHeader(port.handle, &port.header, sizeof port.header);
    port.headerBusy = false;
    if (!port.handle || port.sysexRing.size() < 2)
        return;
    // The length is stored low byte first: 6, 0 and six bytes make one message, and all eight
    // entries leave the ring together. Messages are queued whole, so the bytes behind a length are
    // present.
    const size_t length = size_t(port.sysexRing[0]) | size_t(port.sysexRing[1]) << 8;
    port.sysexRing.erase(port.sysexRing.begin(), port.sysexRing.begin() + 2);
    std::vector<uint8_t> bytes(port.sysexRing.begin(), port.sysexRing.begin() + static_cast<ptrdiff_t>(length));
    port.sysexRing.erase(port.sysexRing.begin(), port.sysexRing.begin() + static_cast<ptrdiff_t>(length));
    SendHeader(port, bytes.data(), bytes.size());
}

// Takes the packet by value because the all-channels case rewrites its channel. A message that is
// filtered out or swallowed counts as success; false means a closed port or a device that refused
// a short message.
bool SendOnPort(OutputPort& port, MIDIPACKET packet) {
    if (!port.handle)
        return false;
    // Statuses from 0xF8 up need the port's sync option and 0xF1 its time code option.
    if ((packet.status >= DriverStatus::kClock && !port.info.txMidiSync) ||
        (packet.status == kTimeCode && !port.info.txMtc))
        return true;
    if (packet.status < DriverStatus::kSystem) {
        // A negative channel is played as one packet for each channel of the port, so note counts
        // and running status stay right per channel. The send stands before the && so that a
        // failure on one channel does not keep the others from getting theirs.
        if (packet.virtChannel < 0) {
            bool ok = true;
            for (int n = 0; n < kMidiPortChannels; ++n) {
                packet.virtChannel = static_cast<int16_t>(port.info.base + n);
                ok = SendOnPort(port, packet) && ok;
            }
            return ok;
        }
        // A channel outside the port's block would index past the note counts. PortsTransmit
        // checks the range, and PortsAllNotesOff builds its channels from the base.
        const int channel = packet.virtChannel - port.info.base;
        const uint8_t kind = packet.status & 0xF0;
        const bool noteOn = kind == DriverStatus::kNoteOn && packet.data[1] > 0;
        const bool noteOff = kind == DriverStatus::kNoteOff || (kind == DriverStatus::kNoteOn && packet.data[1] == 0);
        if (noteOn || noteOff) {
            // The counter follows the note-ons that were let through, so one dropped at 127 is not
            // counted and a note-off at 0 has nothing to end. Without outMatch, two note-ons of
            // key 60 are both sent and count to 2; the first note-off brings it to 1 and is
            // swallowed, the second reaches 0 and is sent. With outMatch both note-offs go out.
            uint8_t& count = port.noteCounts[size_t(channel * kKeys + (packet.data[0] & 0x7F))];
            if (noteOn) {
                if (count >= kMostNoteCount)
                    return true;
                ++count;
            } else {
                if (count == 0)
                    return true;
                --count;
                // Overlapping notes of one key: only the last note-off is sent.
                if (!port.info.outMatch && count > 0)
                    return true;
            }
        }
        uint8_t status = static_cast<uint8_t>(kind | channel);
        uint8_t velocity = packet.data[1];
        // A note-off takes the form that matches the port's last status, if that was a note
        // message on the same channel. After 0x93, a note-off 0x83 goes out as 0x93 with velocity
        // 0, which gives up its release velocity; after 0x83, a note-on of velocity 0 goes out as
        // 0x83. Other changes of status become the new running status.
        if (status != port.runningStatus) {
            const bool sameChannel = (port.runningStatus & 0x0F) == channel && port.runningStatus >= 0x80;
            const uint8_t running = port.runningStatus & 0xF0;
            if (sameChannel && kind == DriverStatus::kNoteOff && running == DriverStatus::kNoteOn) {
                status = port.runningStatus; // a note-on of velocity 0 keeps the running status
                velocity = 0;
            } else if (sameChannel && noteOff && kind == DriverStatus::kNoteOn && running == DriverStatus::kNoteOff) {
                status = port.runningStatus;
            } else {
                port.runningStatus = status;
            }
        }
        // Status in the lowest byte, then the two data bytes: 0x93, key 60 and velocity 100 make
        // 0x643C93.
        const DWORD message = status | DWORD(packet.data[0]) << 8 | DWORD(velocity) << 16;
        const MMRESULT result = midiOutShortMsg(port.handle, message);
        if (result != MMSYSERR_NOERROR)
            ShowMidiError(result, true);
        return result == MMSYSERR_NOERROR;
    }
    if (packet.status == DriverStatus::kSystem) {
        const size_t count = std::min<size_t>(packet.dataBytes, sizeof packet.data);
        // One header serves the port, so while the device holds it further messages wait in the
        // ring and OutputDone sends them in order. A message takes two bytes more than its data,
        // so 64 messages of six bytes fill the 512. One that does not fit is left out whole, which
        // keeps the length fields in step, and still counts as success.
        if (port.headerBusy) {
            if (port.sysexRing.size() + 2 + count <= size_t(kSysexBufferSize)) {
                port.sysexRing.push_back(static_cast<uint8_t>(count));
                port.sysexRing.push_back(static_cast<uint8_t>(count >> 8));
                port.sysexRing.insert(port.sysexRing.end(), packet.data, packet.data + count);
            }
            return true;
        }
        SendHeader(port, packet.data, count);
        return true;
    }
    const MMRESULT result =
        midiOutShortMsg(port.handle, packet.status | DWORD(packet.data[0]) << 8 | DWORD(packet.data[1]) << 16);
    if (result != MMSYSERR_NOERROR)
        ShowMidiError(result, true);
    return result == MMSYSERR_NOERROR;
}

// Clears what belongs to the open device but not the rest of the info, so that the next PortsStart
// opens the same binding. Note counts and running status stay as they are until that start resets
// them.
void CloseOutputs() {
    for (OutputPort& port : outputPorts) {
        if (!port.handle)
            continue;
        if (outputReset)
            midiOutReset(port.handle);
        if (port.headerBusy)
            midiOutUnprepareHeader(port.handle, &port.header, sizeof port.header);
        midiOutClose(port.handle);
        port.handle = nullptr;
        port.headerBusy = false;
        port.sysexRing.clear();
        port.info.open = false;
    }
}

void CloseInputs() {
    for (int k = 0; k < kMidiInPortCount; ++k) {
        if (!inputBindings[k].handle)
            continue;
        // Input is stopped before the close, and the port table entry is freed last, so that a
        // later device given the same handle value cannot match a stale entry.
        midiInStop(inputBindings[k].handle);
        midiInReset(inputBindings[k].handle);
        midiInClose(inputBindings[k].handle);
        inputBindings[k].handle = nullptr;
        SetMidiInPort(k, nullptr, 0, 0);
    }
}

} // namespace

// False means that nothing was written: automatic naming is off, or the system has no input
// device. In the second case the bindings in memory have already been emptied, while the file
// keeps its names.
bool RefreshInputNames() {
    if (!autoInputNames)
        return false;
    if (EnumerateInputPorts() == 0)
        return false;
    EnsureMidiSettingsFolder();
    ProfileWriteBatch batch(MidiSettingsPath());
    for (int k = 0; k < kMidiInPortCount; ++k) {
        WriteString(Key(u"InName", k), inputBindings[k].name);
        WriteInt(Key(u"InBase", k), inputBindings[k].base + 1);
    }
    return true;
}

int16_t PortsInit(bool fullSetup, bool withSynthButton) {
    // The bindings are loaded once until PortsTerm clears the mark. The order inside matters:
    // ReadPortSettings depends on readSettings and synthPortCount, and the routing depends on the
    // bindings it reads.
    if (!initialised) {
        initialised = true;
        readSettings = fullSetup;
        synthButton = withSynthButton;
        synthPortCount = fullSetup ? kMidiOutPortCount : 0;
        ReadPortSettings();
        if (fullSetup)
            RouteSynthPorts();
    }
    // Read from the file at every call, also when the ports were already initialised, so a changed
    // latency or sync master takes effect without a new load.
    SetMidiInLatency(
        static_cast<int32_t>(GetPrivateProfileIntW(kPortsSection, u"MidiInLatency", 0, MidiSettingsPath())));
    SetMidiSyncMaster(
        std::clamp(static_cast<int>(GetPrivateProfileIntW(kPortsSection, u"SyncMaster", 0, MidiSettingsPath())), 0,
                   kMidiInPortCount - 1));
    return DriverResult::kSuccess;
}

// Only lets the next PortsInit load the bindings again; open devices are left to PortsStop.
bool PortsTerm() {
    initialised = false;
    return true;
}

// Opens everything or nothing: the first device that fails shows its error, closes what was opened
// before it and gives false. Ports that are running are closed first, so a second call is a
// restart.
bool PortsStart() {
    CloseOutputs();
    for (int k = 0; k < kMidiOutPortCount; ++k) {
        OutputPort& port = outputPorts[k];
        // A device that is not there (the mapper without devices) has nothing to open; the synthesizer took the
        // channels when no port reaches a device.
        if (!ReachesDevice(port.info))
            continue;
        const UINT device = port.info.device == kMidiMapperDevice ? MIDI_MAPPER : UINT(port.info.device);
        MMRESULT result = midiOutOpen(&port.handle, device, reinterpret_cast<DWORD_PTR>(&OutputDone), DWORD_PTR(k),
                                      CALLBACK_FUNCTION);
        // The reset silences the device, which makes the zeroed note counts below true.
        if (result == MMSYSERR_NOERROR)
            result = midiOutReset(port.handle);
        if (result != MMSYSERR_NOERROR) {
            ShowMidiError(result, true);
            PortsStop();
            return false;
        }
        port.runningStatus = 0;
        port.noteCounts.fill(0);
        port.headerData.assign(kSysexBufferSize, 0);
        port.info.open = true;
    }
    CloseInputs();
    for (int k = 0; k < kMidiInPortCount; ++k) {
        InputPort& port = inputBindings[k];
        if (port.device < 0)
            continue;
        // MIDI_IO_STATUS lets the system also report MIM_MOREDATA, which the callback accepts.
        MMRESULT result = midiInOpen(&port.handle, UINT(port.device), reinterpret_cast<DWORD_PTR>(&MmeMidiInCallBack),
                                     0, CALLBACK_FUNCTION | MIDI_IO_STATUS);
        if (result == MMSYSERR_NOERROR)
            result = midiInReset(port.handle);
        if (result == MMSYSERR_NOERROR)
            result = midiInStart(port.handle);
        if (result != MMSYSERR_NOERROR) {
            ShowMidiError(result, false);
            PortsStop();
            return false;
        }
        // Time stamps count from midiInStart, so the clock is read right after it. A message that
        // arrives before this binding finds no port and is dropped.
        SetMidiInPort(k, port.handle, port.base, timeGetTime());
    }
    return true;
}

// Judges by the bindings and the devices present, not by open handles, so it can answer before a
// start.
bool OutputPortsReachADevice() {
    return std::any_of(std::begin(outputPorts), std::end(outputPorts),
                       [](const OutputPort& port) { return ReachesDevice(port.info); });
}

bool PortsStop() {
    CloseInputs();
    CloseOutputs();
    return true;
}

bool PortsTransmit(const MIDIPACKET& packet) {
    bool ok = true;
    for (OutputPort& port : outputPorts) {
        if (!port.handle)
            continue;
        // A port takes the channels from its base up to the end of its block, and ports whose
        // blocks overlap all play the packet. A negative channel passes to every open port. The
        // test does not look at the status, so it holds for system messages too.
        if (packet.virtChannel >= 0 &&
            (packet.virtChannel < port.info.base || packet.virtChannel >= port.info.base + kMidiPortChannels))
            continue;
        ok = SendOnPort(port, packet) && ok;
    }
    return ok;
}

// Works from the note counts, so it ends just the notes this driver started. Each round lowers one
// counter by one, which ends the loop: a count of 3 sends three note-offs with outMatch, otherwise
// one. A refused note-off ends the whole run with false.
bool PortsAllNotesOff() {
    for (OutputPort& port : outputPorts) {
        if (!port.handle)
            continue;
        for (int channel = 0; channel < kMidiPortChannels; ++channel)
            for (int key = 0; key < kKeys; ++key)
                while (port.handle && port.noteCounts[size_t(channel * kKeys + key)] > 0) {
                    MIDIPACKET off{};
                    off.status = DriverStatus::kNoteOff;
                    off.dataBytes = 2;
                    off.data[0] = static_cast<uint8_t>(key);
                    off.virtChannel = static_cast<int16_t>(port.info.base + channel);
                    if (!SendOnPort(port, off))
                        return false;
                }
    }
    return true;
}

namespace {

// The ports 0-7 that the settings file binds to a device, in order.
std::vector<int> NamedOutputPorts() {
    std::vector<int> ports;
    // The names are read from the file at each call and not from the bindings. Without settings
    // the list is empty.
    for (int k = 0; readSettings && k < kMidiOutPortCount; ++k) {
        const std::u16string name = ReadString(Key(u"OutName", k));
        if (!name.empty() && name != kMidiNoDeviceName)
            ports.push_back(k);
    }
    return ports;
}

// Cuts the text to the room before the terminator, so the field always ends in a zero.
template <size_t N> void CopyText(char16_t (&to)[N], const std::u16string& text) {
    const size_t n = std::min(text.size(), N - 1);
    std::copy(text.begin(), text.begin() + static_cast<ptrdiff_t>(n), to);
    to[n] = 0;
}

} // namespace

extern "C" {

int ScvCountMIDIDevices() {
    return static_cast<int>(NamedOutputPorts().size());
}

void ScvGetMIDIDeviceInfo(int index, MIDIDEVICEINFO* info) {
    if (!info)
        return;
    // Cleared before the index is checked, so an index out of range leaves an all-zero record and
    // not old contents.
    std::memset(static_cast<void*>(info), 0, sizeof *info);
    const std::vector<int> ports = NamedOutputPorts();
    if (index < 0 || size_t(index) >= ports.size())
        return;
    // The index counts named ports, not port numbers: with only ports 0 and 3 named, index 1 is
    // port 3.
    const int k = ports[size_t(index)];
    CopyText(info->name, ReadString(Key(u"OutName", k)));
    info->base = ReadBase(u"OutBase", k);
    info->unused = -1;
    CopyText(info->manufacturer, ReadString(Key(u"OutManufacturerName", k)));
    CopyText(info->model, ReadString(Key(u"OutModelName", k)));
}
}

void SetMidiSetupDialog(void (*run)(HWND parent)) {
    setupDialog = run;
}

void OpenMIDISetupDialog(HWND parent) {
    if (setupDialog)
        setupDialog(parent);
}

// Loads the file again first, so bindings in memory that were never written are replaced. The
// input rows are copied without their device handles.
MidiSetup ReadMidiSetup() {
    ReadPortSettings();
    MidiSetup setup;
    for (int k = 0; k < kMidiInPortCount; ++k)
        setup.inputs[size_t(k)] = inputBindings[k];
    for (int k = 0; k < kMidiOutPortCount; ++k)
        setup.outputs[size_t(k)] = outputPorts[k].info;
    setup.syncMaster = syncMaster;
    setup.outputReset = outputReset;
    setup.inLatency = inLatency;
    setup.autoInputNames = autoInputNames;
    return setup;
}

std::vector<MidiSetupDevice> MidiSetupInputDevices() {
    std::vector<MidiSetupDevice> devices;
    for (UINT d = 0; d < midiInGetNumDevs(); ++d) {
        MIDIINCAPSW caps{};
        // A device that cannot be queried is left out, so the number is stored with each entry and
        // may differ from its place in the list.
        if (midiInGetDevCapsW(d, &caps, sizeof caps) == MMSYSERR_NOERROR)
            devices.push_back({caps.szPname, static_cast<int32_t>(d)});
    }
    devices.push_back({kMidiNoDeviceName, kMidiNoDevice});
    return devices;
}

std::vector<MidiSetupDevice> MidiSetupOutputDevices() {
    std::vector<MidiSetupDevice> devices;
    for (UINT d = 0; d < midiOutGetNumDevs(); ++d) {
        MIDIOUTCAPSW caps{};
        if (midiOutGetDevCapsW(d, &caps, sizeof caps) == MMSYSERR_NOERROR)
            devices.push_back({caps.szPname, static_cast<int32_t>(d)});
    }
    devices.push_back({kMidiMapperPortName, kMidiMapperDevice});
    for (int k = 0; k < synthPortCount; ++k)
        devices.push_back({SynthPortName(k), kMidiFirstSynthDevice + k});
    devices.push_back({kMidiNoDeviceName, kMidiNoDevice});
    return devices;
}

bool MidiSetupHasSynthButton() {
    return synthButton;
}

// Gives -1 when the setup was taken, otherwise the row whose device an earlier row already uses:
// 0-7 for inputs, 8 and up for outputs, so 10 is the third output. A clash returns before the
// routing, the latency and the settings file are touched.
int ApplyMidiSetup(const MidiSetup& setup) {
    autoInputNames = setup.autoInputNames;
    for (int k = 0; k < kMidiInPortCount; ++k) {
        const MidiInPortInfo& row = setup.inputs[size_t(k)];
        InputPort& port = inputBindings[k];
        if (row.device < 0) {
            // Assigning only the base part keeps the handle, so CloseInputs can still close a
            // device that is open under the old binding.
            static_cast<MidiInPortInfo&>(port) = MidiInPortInfo{};
            continue;
        }
        for (int earlier = 0; earlier < k; ++earlier)
            if (inputBindings[earlier].device == row.device)
                return k;
        static_cast<MidiInPortInfo&>(port) = row;
    }
    syncMaster = static_cast<int16_t>(std::clamp<int>(setup.syncMaster, 0, kMidiInPortCount - 1));
    for (int k = 0; k < kMidiOutPortCount; ++k) {
        const MidiOutPortInfo& row = setup.outputs[size_t(k)];
        MidiOutPortInfo& info = outputPorts[k].info;
        if (row.device == kMidiNoDevice) {
            info = MidiOutPortInfo{};
            continue;
        }
        for (int earlier = 0; earlier < k; ++earlier)
            if (outputPorts[earlier].info.device == row.device)
                return kMidiInPortCount + k;
        // The open mark tells the state of the device, not a choice of the dialog, so it is kept
        // over the copied row. A newly chosen device is opened by the next PortsStart.
        const bool open = info.open;
        info = row;
        info.open = open;
    }
    if (readSettings)
        RouteSynthPorts();
    outputReset = setup.outputReset;
    inLatency = setup.inLatency;
    SetMidiInLatency(inLatency);
    SetMidiSyncMaster(syncMaster);
    // Comes last because it writes the stored bindings and values, not the setup passed in.
    WritePortSettings();
    return -1;
}

MidiOutPortInfo GetMidiOutPort(int port) {
    return port >= 0 && port < kMidiOutPortCount ? outputPorts[port].info : MidiOutPortInfo{};
}

void ResetMidiPorts() {
    // The handles must be closed while the records still hold them, and closing still depends on
    // outputReset, which is cleared below.
    PortsStop();
    for (OutputPort& port : outputPorts)
        port.info = MidiOutPortInfo{};
    for (InputPort& port : inputBindings)
        port = InputPort{};
    initialised = readSettings = outputReset = synthButton = false;
    synthPortCount = 0;
    autoInputNames = true;
    syncMaster = mtcSyncMaster = 0;
    inLatency = 0;
}
