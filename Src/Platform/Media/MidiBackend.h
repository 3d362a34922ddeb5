#pragma once
// The MIDI devices behind the multimedia MIDI functions: by default the ports of the ALSA sequencer; tests
// install a loopback system instead. Device names are unique within their direction, at most 31 characters,
// and keep their order while the devices stay.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr size_t kMidiDeviceNameMax = 31;

class MidiBackendOutput {
public:
    virtual ~MidiBackendOutput() = default;
    // One complete message (a channel or system message, or a whole system-exclusive message).
    virtual bool Send(const uint8_t* bytes, size_t count) = 0;
    // A long message: done is called once the device has taken it, before Send returns or later on another
    // thread; never when Send answers false.
    virtual bool SendLong(const uint8_t* bytes, size_t count, std::function<void()> done) = 0;
    // Gives back every long message still held (their done calls run before Reset returns).
    virtual void Reset() = 0;
};

class MidiBackendInput {
public:
    // Receives one complete message on the device's input thread.
    using Deliver = std::function<void(const uint8_t* bytes, size_t count)>;
    virtual ~MidiBackendInput() = default;
    virtual bool Start() = 0;
    // After Stop returns no message is delivered.
    virtual void Stop() = 0;
};

class MidiBackend {
public:
    virtual ~MidiBackend() = default;
    // False when the system itself cannot be reached (no ALSA sequencer on the machine): its lists are empty
    // for that reason, not for want of devices.
    virtual bool Available() { return true; }
    virtual std::vector<std::string> OutputNames() = 0;
    virtual std::vector<std::string> InputNames() = 0;
    // Null when the device is not there or refuses.
    virtual std::unique_ptr<MidiBackendOutput> OpenOutput(size_t index) = 0;
    virtual std::unique_ptr<MidiBackendInput> OpenInput(size_t index, MidiBackendInput::Deliver deliver) = 0;
};

// The system in use: the installed one, else the ALSA sequencer's.
MidiBackend& CurrentMidiBackend();
// Installs a system (null: the ALSA sequencer's again). Devices already open stay on the system that opened them.
void SetMidiBackend(MidiBackend* backend);

// Names made unique by a " #2", " #3"... suffix and cut to kMidiDeviceNameMax characters.
std::vector<std::string> UniqueMidiDeviceNames(const std::vector<std::string>& names);
// Bytes of a MIDI message by its status byte (0 for data bytes, system exclusive and undefined statuses).
size_t MidiMessageLength(uint8_t status);
