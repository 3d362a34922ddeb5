#pragma once
// The host around the driver in its tests: a recording host registered for the driver's callbacks, a recording slot
// that stands in for the MIDI ports, a manual clock and a settings folder of its own.

#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Platform/Media/MmTimer.h"

#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

struct SentPacket {
    MIDIPACKET packet;
    DWORD at; // timeGetTime when the slot got it
};

struct DriverHostRecord {
    std::mutex mutex;
    std::vector<SentPacket> sent;
    std::atomic<bool> approve{false};
    std::atomic<int> approvals{0};
    std::atomic<int> placements{0};
    std::atomic<int> movieStarts{0};
    std::atomic<int> echoChannel{-1};    // the echo's virtual channel, -1 unchanged
    std::atomic<int> instrumentSlot{-1}; // the channel slot the virtual instruments take, -1 none
    std::atomic<int> toInstruments{0};
    std::function<void(const MIDIPACKET&)> onTransmit;

    std::vector<SentPacket> Sent() {
        std::lock_guard lock(mutex);
        return sent;
    }
};

DriverHostRecord& HostRecord();
void ResetHostRecord();
// Installs the recording slot as slot 0 and empty slots 1 and 2.
void InstallRecordingSlots();

class MidiDriverTest : public CleanStateTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the driver's settings file in the settings folder.
    void WriteSettings(const std::string& text);
    static MIDIPACKET Note(uint8_t status, uint8_t key, uint8_t velocity, int32_t time = 0, int16_t channel = 0);

    ScratchFolder folder;
    ManualMmClock clock{10'000'000};
};
