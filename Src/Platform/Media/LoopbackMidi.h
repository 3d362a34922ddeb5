#pragma once
// A MIDI system of virtual devices for tests: outputs record every message they get with the time of the
// multimedia clock (timeGetTime) at which it came; inputs deliver what a test feeds them, on the feeding thread.
// An output can hold its long messages, as a device still sending them would, until the test lets them go.

#include "Platform/Media/MidiBackend.h"
#include "Platform/Win32/WinTypes.h"

#include <memory>
#include <mutex>

class LoopbackMidi : public MidiBackend {
public:
    struct Message {
        std::vector<uint8_t> bytes;
        DWORD time;
    };

    LoopbackMidi();
    ~LoopbackMidi() override;

    size_t AddOutput(const std::string& name);
    size_t AddInput(const std::string& name);

    // What the output got so far, in order.
    std::vector<Message> Received(size_t output) const;
    void HoldLongMessages(size_t output, bool hold);
    // The long messages held so far reach the output; their done calls run on the calling thread.
    void ReleaseLongMessages(size_t output);
    // Open and not closed.
    bool IsOutputOpen(size_t output) const;
    // Delivers a message to the input when it is open and started; false when nobody takes it.
    bool Feed(size_t input, const std::vector<uint8_t>& bytes);
    // A system that cannot be reached, as without a sequencer: it lists no device.
    void SetAvailable(bool available);
    bool Available() override;

    std::vector<std::string> OutputNames() override;
    std::vector<std::string> InputNames() override;
    std::unique_ptr<MidiBackendOutput> OpenOutput(size_t index) override;
    std::unique_ptr<MidiBackendInput> OpenInput(size_t index, MidiBackendInput::Deliver deliver) override;

    struct State;

private:
    std::shared_ptr<State> state;
};
