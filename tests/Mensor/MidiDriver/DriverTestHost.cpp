/*
 * Stands in for everything the MIDI driver talks to, so a test can see what the driver sent and
 * decide how its host answers. Packets reach the record through the slot operations, while the
 * driver's questions to its host arrive through the registered callbacks; both sides work on one
 * shared record. The fixture installs the manual clock, resets the driver, then the record, and
 * installs the slots again for each test.
 */
#include "DriverTestHost.h"

#include "Mensor/MidiDriver/MidiCallbacks.h"
#include "Mensor/Util/ProgramFolders.h"

namespace {

// Never deleted, so references from HostRecord stay valid until the process ends.
DriverHostRecord* record = new DriverHostRecord;

bool SlotTrue() {
    return true;
}
int16_t SlotInit(bool, bool) {
    return DriverResult::kSuccess;
}
bool RecordTransmit(const MIDIPACKET& packet) {
    // The callback runs before the mutex is taken, so it may block or queue more packets while
    // another thread calls Sent(). The packet is listed after the callback returns.
    DriverHostRecord& r = HostRecord();
    if (r.onTransmit)
        r.onTransmit(packet);
    std::lock_guard lock(r.mutex);
    r.sent.push_back({packet, timeGetTime()});
    return true;
}
bool SlotFalse() {
    return false;
}
bool IgnoreTransmit(const MIDIPACKET&) {
    return true;
}
void NoSync(int16_t) {}
void NoDialog(HWND) {}

// The driver's host: counts what the driver asks and answers as the test set it.
void PlacePackets() {
    ++HostRecord().placements;
}
bool Approve(const MIDIPACKET*) {
    ++HostRecord().approvals;
    return HostRecord().approve;
}
void StartMovie(int32_t, int32_t) {
    ++HostRecord().movieStarts;
}
int32_t MovieTime(int32_t time) {
    return time;
}
bool NoOfflineTime(int32_t*) {
    return false;
}
int16_t Echo(MIDIPACKET* packet) {
    int channel = HostRecord().echoChannel;
    if (channel >= 0)
        packet->virtChannel = static_cast<int16_t>(channel);
    return 0;
}
void NoSoundFont(const char*) {}
bool Instruments(const MIDIPACKET& packet) {
    const int slot = HostRecord().instrumentSlot;
    // Sixteen channels make a slot: 17 / 16 and 31 / 16 give slot 1, while 2 / 16 gives slot 0.
    if (slot < 0 || packet.virtChannel / 16 != slot)
        return false;
    ++HostRecord().toInstruments;
    return true;
}
bool NoCapture(int16_t, const MIDIPACKET&) {
    return true;
}

[[maybe_unused]] const bool hostRegistered = [] {
    RegisterMidiDriverHost({.placePacketsOnMIDIQueue = PlacePackets,
                            .approveXmit = Approve,
                            .startMovie = StartMovie,
                            .getTimeForMovieSync = MovieTime,
                            .getTimeForOffline = NoOfflineTime,
                            .getEchoPacket = Echo,
                            .setSoundFont = NoSoundFont,
                            .capturePacketForQueue = NoCapture,
                            .sendToInstruments = Instruments});
    return true;
}();

} // namespace

DriverHostRecord& HostRecord() {
    return *record;
}

void ResetHostRecord() {
    // The lock covers the list, but RecordTransmit reads onTransmit without it, so reset when no
    // packet is being sent.
    std::lock_guard lock(record->mutex);
    record->sent.clear();
    record->approve = false;
    record->approvals = record->placements = record->movieStarts = 0;
    record->echoChannel = -1;
    record->instrumentSlot = -1;
    record->toInstruments = 0;
    record->onTransmit = nullptr;
}

void InstallRecordingSlots() {
    DriverSlot ports;
    ports.init = SlotInit;
    ports.term = ports.start = ports.stop = ports.allNotesOff = ports.enabled = SlotTrue;
    ports.transmit = RecordTransmit;
    ports.sync = NoSync;
    ports.configure = NoDialog;
    ports.forwardsSync = true;
    SetDriverSlotOperations(kPortsSlot, &ports);
    DriverSlot quiet;
    quiet.init = SlotInit;
    quiet.term = quiet.start = quiet.stop = quiet.allNotesOff = SlotTrue;
    quiet.transmit = IgnoreTransmit;
    quiet.sync = NoSync;
    quiet.configure = NoDialog;
    quiet.enabled = SlotFalse;
    SetDriverSlotOperations(kPitchSlot, &quiet);
    SetDriverSlotOperations(kSynthSlot, &quiet);
}

void MidiDriverTest::SetUp() {
    CleanStateTest::SetUp();
    // The clock goes in before the first driver reset and comes out after the last, so both resets
    // run on it.
    SetMmClock(&clock);
    ResetMidiDriverForTesting();
    ResetHostRecord();
    InstallRecordingSlots();
    SetProgramFolderPath(kFolderData, 0, reinterpret_cast<const WCHAR*>(folder.Path().u16string().c_str()));
}

void MidiDriverTest::TearDown() {
    ResetMidiDriverForTesting();
    ResetHostRecord();
    SetMmClock(nullptr);
    CleanStateTest::TearDown();
}

// Call this before OpenMIDIDriver, as the tests do, so that the settings are there when the driver
// opens.
void MidiDriverTest::WriteSettings(const std::string& text) {
    folder.Write("SCVMIDI.INI", text);
}

MIDIPACKET MidiDriverTest::Note(uint8_t status, uint8_t key, uint8_t velocity, int32_t time, int16_t channel) {
    MIDIPACKET p{};
    p.time = time;
    p.virtChannel = channel;
    p.dataBytes = 2;
    p.status = status;
    p.data[0] = key;
    p.data[1] = velocity;
    return p;
}
