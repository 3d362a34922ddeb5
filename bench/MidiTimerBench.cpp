// The driver timer's accuracy: for 60 s (SCV_TIMER_SECONDS) a packet falls due every millisecond, topped up the
// way playback tops up the output queues; the slot notes how late each packet reaches it. The baseline in the same
// run is a bare thread sleeping to each millisecond on the same clock, 10 s of it, in rounds between the driver's.
// Median and 99th-percentile lateness; the driver's median at most 0.1 ms over the bare thread's.
#include "BenchTargets.h"

#include "Mensor/MidiDriver/DriverSlots.h"
#include "Mensor/MidiDriver/MidiCallbacks.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Media/MmTimer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int64_t NowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

std::atomic<int32_t> nextDue{0};
std::atomic<int64_t> clockStartMicros{0};
std::vector<int64_t> lateness;
std::atomic<size_t> received{0};
int32_t lastDue = 0;

bool Record(const MIDIPACKET& packet) {
    const int64_t now = NowMicroseconds();
    const size_t i = received.fetch_add(1);
    if (i < lateness.size())
        lateness[i] = now - (clockStartMicros + int64_t(packet.time) * 1000);
    return true;
}
bool True() {
    return true;
}
int16_t Init(bool, bool) {
    return DriverResult::kSuccess;
}
bool False() {
    return false;
}
bool Ignore(const MIDIPACKET&) {
    return true;
}
void NoSync(int16_t) {}
void NoDialog(HWND) {}

// The median lateness in milliseconds.
double Summarise(const char* name, std::vector<int64_t> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    auto at = [&](double q) { return double(values[size_t(q * double(values.size() - 1))]) / 1000.0; };
    std::printf("%-10s %8zu packets  median %.3f ms  99th percentile %.3f ms  max %.3f ms\n", name, values.size(),
                at(0.5), at(0.99), at(1.0));
    return at(0.5);
}

// A note played a tenth of a millisecond later than a bare sleeping thread would play it is not heard; the
// driver's own timing must cost no more.
constexpr double kLatenessOverBareMs = 0.1;

// Playback's part: the packets due before the driver time plus 10 ms join queue 1.
void PlacePackets() {
    const int32_t horizon = ScvTimeMIDI(false) + 10;
    while (nextDue <= horizon && nextDue <= lastDue) {
        MIDIPACKET p{};
        p.time = nextDue;
        p.virtChannel = 0;
        p.dataBytes = 2;
        p.status = 0x90;
        p.data[0] = 60;
        if (!ScvXmit(1, &p))
            break;
        ++nextDue;
    }
}
bool NoApproval(const MIDIPACKET*) {
    return false;
}
void NoMovie(int32_t, int32_t) {}
int32_t MovieTime(int32_t time) {
    return time;
}
bool NoOfflineTime(int32_t*) {
    return false;
}
int16_t NoEcho(MIDIPACKET*) {
    return 0;
}
void NoSoundFont(const char*) {}
bool NoCapture(int16_t, const MIDIPACKET&) {
    return true;
}

[[maybe_unused]] const bool hostRegistered = [] {
    RegisterMidiDriverHost({.placePacketsOnMIDIQueue = PlacePackets,
                            .approveXmit = NoApproval,
                            .startMovie = NoMovie,
                            .getTimeForMovieSync = MovieTime,
                            .getTimeForOffline = NoOfflineTime,
                            .getEchoPacket = NoEcho,
                            .setSoundFont = NoSoundFont,
                            .capturePacketForQueue = NoCapture});
    return true;
}();

// One round of the driver: a packet due every millisecond for `ms` milliseconds from a restarted clock.
bool DriverRound(int32_t ms, std::vector<int64_t>& all) {
    lastDue = ms;
    nextDue = 0;
    received = 0;
    lateness.assign(size_t(ms) + 16, 0);
    // The driver's clock starts at its restart: the due instant of time t is then start + t ms.
    if (!ScvStartMIDI(true))
        return false;
    {
        const DWORD now = timeGetTime();
        const int32_t driverNow = ScvTimeMIDI(false);
        // timeGetTime counts the same monotonic clock in whole milliseconds.
        clockStartMicros = (int64_t(now) - driverNow) * 1000;
    }
    while (received < size_t(lastDue))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ScvStopMIDI();
    all.insert(all.end(), lateness.begin(),
               lateness.begin() + std::ptrdiff_t(std::min(received.load(), lateness.size())));
    return true;
}

// One round of the baseline: a thread that sleeps to each millisecond.
void BaselineRound(int32_t ms, std::vector<int64_t>& all) {
    const int64_t start = NowMicroseconds();
    for (int32_t i = 0; i < ms; ++i) {
        const int64_t due = start + int64_t(i + 1) * 1000;
        std::this_thread::sleep_until(Clock::time_point(std::chrono::microseconds(due)));
        all.push_back(NowMicroseconds() - due);
    }
}

} // namespace

// The two sides run in alternating rounds, so that both see the machine's load alike.
int main() {
    const char* secondsText = std::getenv("SCV_TIMER_SECONDS");
    const int seconds = secondsText ? std::max(1, std::atoi(secondsText)) : 60;
    constexpr int kRounds = 6;
    const int32_t driverMs = seconds * 1000 / kRounds;
    const int32_t baselineMs = std::min(driverMs, 10000 / kRounds);

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "scv_timer_bench";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "SCVMIDI.INI") << "[SCVMIDI]\nMMESpeed=1\n";
    DriverSlot ports;
    ports.init = Init;
    ports.term = ports.start = ports.stop = ports.allNotesOff = ports.enabled = True;
    ports.transmit = Record;
    ports.sync = NoSync;
    ports.configure = NoDialog;
    SetDriverSlotOperations(kPortsSlot, &ports);
    DriverSlot quiet;
    quiet.init = Init;
    quiet.term = quiet.start = quiet.stop = quiet.allNotesOff = True;
    quiet.enabled = False;
    quiet.transmit = Ignore;
    quiet.sync = NoSync;
    quiet.configure = NoDialog;
    SetDriverSlotOperations(kPitchSlot, &quiet);
    SetDriverSlotOperations(kSynthSlot, &quiet);

    const std::u16string wide = folder.u16string();
    SetProgramFolderPath(kFolderData, 0, wide.c_str());
    if (OpenMIDIDriver(false) != DriverResult::kSuccess)
        return 1;
    ScvAllocMIDI(1, 64);
    std::vector<int64_t> driver, bare;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 1)
            BaselineRound(baselineMs, bare);
        if (!DriverRound(driverMs, driver))
            return 1;
        if (round % 2 == 0)
            BaselineRound(baselineMs, bare);
    }
    CloseMIDIDriver();
    const double driverMedian = Summarise("driver", driver);
    const double bareMedian = Summarise("baseline", bare);
    const double over = driverMedian - bareMedian;
    Target("MIDI timer: median lateness over the bare thread's", over, kLatenessOverBareMs, TargetSide::AtMost, " ms");
    return 0;
}
