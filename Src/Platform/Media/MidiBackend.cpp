/*
 * Chooses between the installed MIDI system and an ALSA one built on first need, and gives
 * stateless helpers for device names and message lengths.
 */
#include "Platform/Media/MidiBackend.h"

#include "Platform/Media/AlsaSeqMidi.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<MidiBackend*> installedBackend{nullptr};

// Cuts at a character boundary of UTF-8 text.
std::string CutName(const std::string& name, size_t limit) {
    if (name.size() <= limit)
        return name;
    size_t end = limit;
    // A byte 10xxxxxx continues a character, so the cut moves back to its first byte: with limit
    // 31, a two-byte character at 30 and 31 gives 30.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0u) == 0x80u)
        --end;
    return name.substr(0, end);
}
} // namespace

MidiBackend& CurrentMidiBackend() {
    if (MidiBackend* backend = installedBackend.load())
        return *backend;
    static AlsaSeqMidi alsa;
    return alsa;
}

void SetMidiBackend(MidiBackend* backend) {
    installedBackend = backend;
}

std::vector<std::string> UniqueMidiDeviceNames(const std::vector<std::string>& names) {
    std::vector<std::string> unique;
    for (const std::string& name : names) {
        std::string candidate = CutName(name, kMidiDeviceNameMax);
        // The suffix takes its room from the name, so the limit holds; a third "Synth" tries
        // "Synth", then "Synth #2", and settles on "Synth #3".
        for (int n = 2; std::find(unique.begin(), unique.end(), candidate) != unique.end(); ++n) {
            std::string suffix = " #" + std::to_string(n);
            candidate = CutName(name, kMidiDeviceNameMax - suffix.size()) + suffix;
        }
        unique.push_back(candidate);
    }
    return unique;
}

size_t MidiMessageLength(uint8_t status) {
    switch (status & 0xF0u) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0:
        return 3;
    case 0xC0:
    case 0xD0:
        return 2;
    case 0xF0:
        switch (status) {
        case 0xF1:
        case 0xF3:
            return 2;
        case 0xF2:
            return 3;
        case 0xF0:
        case 0xF4:
        case 0xF5:
        case 0xF7:
        case 0xF9:
        case 0xFD:
            return 0;
        // What is left is the tune request and the single-byte real-time statuses, such as the
        // clock 0xF8.
        default:
            return 1;
        }
    default:
        return 0;
    }
}
