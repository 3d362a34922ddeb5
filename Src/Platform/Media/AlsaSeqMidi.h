#pragma once
// The ALSA sequencer's MIDI ports as the system's MIDI devices. Outputs are the ports the program can write to,
// inputs the ports it can read from, each in client and port order, the program's own ports left out. Opening a
// device creates a port of the program's sequencer client connected to it; one thread reads every open input.

#include "Platform/Media/MidiBackend.h"

#include <memory>

class AlsaSeqMidi : public MidiBackend {
public:
    AlsaSeqMidi();
    ~AlsaSeqMidi() override;
    AlsaSeqMidi(const AlsaSeqMidi&) = delete;
    AlsaSeqMidi& operator=(const AlsaSeqMidi&) = delete;

    // False when the sequencer device cannot be opened (no sequencer on this machine).
    bool Available() override;

    std::vector<std::string> OutputNames() override;
    std::vector<std::string> InputNames() override;
    std::unique_ptr<MidiBackendOutput> OpenOutput(size_t index) override;
    std::unique_ptr<MidiBackendInput> OpenInput(size_t index, MidiBackendInput::Deliver deliver) override;

    struct Impl;

private:
    std::shared_ptr<Impl> impl;
};
