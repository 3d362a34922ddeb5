/*
 * Runs the MIDI output and input functions against a loopback backend and a clock moved by hand,
 * so that bytes, times and callbacks can be compared exactly. The fixture installs clock and
 * backend before each of its tests and takes them out afterwards. A device opened with a callback
 * gets the address of a Calls record as its instance value; the callbacks add to that record, and
 * the tests read a copy of it at the end. The last test stands outside the fixture and asks the
 * machine's own ALSA sequencer.
 */
#include "Platform/Media/MmMidi.h"
#include "Platform/Media/AlsaSeqMidi.h"
#include "Platform/Media/LoopbackMidi.h"

#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// One callback as received. What the parameters hold depends on the message: for MOM_DONE param1
// is the header's address, for MIM_DATA param1 is the packed message and param2 the milliseconds
// since the start.
struct Call {
    UINT message;
    DWORD_PTR param1;
    DWORD_PTR param2;
};

// Every callback the devices made, in order.
struct Calls {
    // Guards calls, because callbacks also arrive on the threads that feed input or release held
    // messages.
    std::mutex lock;
    std::vector<Call> calls;
    void Add(UINT message, DWORD_PTR p1, DWORD_PTR p2) {
        std::lock_guard<std::mutex> hold(lock);
        calls.push_back({message, p1, p2});
    }
    // Returns a copy made under the lock, so a test can walk it without holding up or racing a
    // callback.
    std::vector<Call> Taken() {
        std::lock_guard<std::mutex> hold(lock);
        return calls;
    }
};

// The instance value must be the address of a Calls that outlives the open device, since closing
// makes a callback too.
void OutCallback(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2) {
    reinterpret_cast<Calls*>(instance)->Add(message, p1, p2);
}
void InCallback(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2) {
    reinterpret_cast<Calls*>(instance)->Add(message, p1, p2);
}

// Keeps the low byte of each unit, so the result is right for ASCII text only; the text must end
// in a zero.
std::string Narrow(const WCHAR* text) {
    std::string out;
    for (; *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

using Bytes = std::vector<uint8_t>;

class MmMidiTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        SetMmClock(&clock);
        SetMidiBackend(&loopback);
    }
    // Clock and backend are members of the fixture, so the pointers handed over in SetUp are
    // cleared before those members are destroyed.
    void TearDown() override {
        SetMidiBackend(nullptr);
        SetMmClock(nullptr);
        CleanStateTest::TearDown();
    }

    // Opens with the recording callback, so the record of a test using this starts with MOM_OPEN.
    // A failed open is reported but does not end the test; the caller has to check the handle
    // before relying on it.
    HMIDIOUT OpenOutput(UINT id) {
        HMIDIOUT handle = nullptr;
        EXPECT_EQ(midiOutOpen(&handle, id, reinterpret_cast<DWORD_PTR>(&OutCallback),
                              reinterpret_cast<DWORD_PTR>(&calls), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        return handle;
    }
    // Drops the times and keeps the bytes; a test that checks a time asks the loopback itself.
    std::vector<Bytes> Received(size_t output) {
        std::vector<Bytes> out;
        for (auto& message : loopback.Received(output))
            out.push_back(message.bytes);
        return out;
    }

    // The clock counts microseconds: 5'000'000 is 5000 ms.
    ManualMmClock clock{5'000'000};
    LoopbackMidi loopback;
    Calls calls;
};

TEST_F(MmMidiTest, DevicesAreListedWithUniqueShortNames) {
    loopback.AddOutput("Port");
    loopback.AddOutput("Port");
    loopback.AddOutput("A synthesizer with a name far longer than the limit");
    loopback.AddInput("Keys");
    ASSERT_EQ(midiOutGetNumDevs(), 3u);
    EXPECT_EQ(midiInGetNumDevs(), 1u);
    MIDIOUTCAPSW caps{};
    // Names hold at most 31 characters, because szPname has 32 units with the closing zero. A
    // repeated name gets a number, and the long one is cut after the "l" of "longer". MIDI_MAPPER
    // answers as well, though it is not counted among the three devices.
    const std::vector<std::pair<UINT, std::string>> expected = {
        {0, "Port"}, {1, "Port #2"}, {2, "A synthesizer with a name far l"}, {MIDI_MAPPER, kMidiMapperName}};
    for (const auto& [id, name] : expected) {
        ASSERT_EQ(midiOutGetDevCapsW(id, &caps, sizeof caps), MMSYSERR_NOERROR) << id;
        EXPECT_EQ(Narrow(caps.szPname), name);
        EXPECT_LE(Narrow(caps.szPname).size(), 31u);
    }
    EXPECT_EQ(midiOutGetDevCapsW(3, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    // A structure size one byte short is refused.
    EXPECT_EQ(midiOutGetDevCapsW(0, &caps, sizeof caps - 1), MMSYSERR_INVALPARAM);
    MIDIINCAPSW inCaps{};
    ASSERT_EQ(midiInGetDevCapsW(0, &inCaps, sizeof inCaps), MMSYSERR_NOERROR);
    EXPECT_EQ(Narrow(inCaps.szPname), "Keys");
    EXPECT_EQ(midiInGetDevCapsW(1, &inCaps, sizeof inCaps), MMSYSERR_BADDEVICEID);
}

TEST_F(MmMidiTest, ShortMessagesReachTheDeviceWithTheClockTime) {
    loopback.AddOutput("Out");
    HMIDIOUT out = OpenOutput(0);
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(loopback.IsOutputOpen(0));
    clock.Advance(7);
    // The bytes are packed lowest first: 0x00403C90 goes out as 90 3C 40. The clock stands at 5000
    // + 7, hence the time 5007 below.
    EXPECT_EQ(midiOutShortMsg(out, 0x00403C90), MMSYSERR_NOERROR);
    // The low byte 0x3E is below 0x80 and so is data; the status 0x90 of the message before is put
    // in front, giving 90 3E 40.
    EXPECT_EQ(midiOutShortMsg(out, 0x0000403E), MMSYSERR_NOERROR); // running status
    // The status decides the length: 0xC1 takes one data byte, so the upper bytes of the value are
    // not sent.
    EXPECT_EQ(midiOutShortMsg(out, 0x000005C1), MMSYSERR_NOERROR); // two bytes
    EXPECT_EQ(midiOutShortMsg(out, 0x000000F8), MMSYSERR_NOERROR); // one byte
    // 0xF0 starts a system exclusive message, which has no fixed length and cannot be packed into
    // one value. It is refused and leaves nothing in the received list.
    EXPECT_EQ(midiOutShortMsg(out, 0x000000F0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(Received(0), (std::vector<Bytes>{{0x90, 0x3C, 0x40}, {0x90, 0x3E, 0x40}, {0xC1, 0x05}, {0xF8}}));
    EXPECT_EQ(loopback.Received(0).front().time, 5007u);

    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
    EXPECT_FALSE(loopback.IsOutputOpen(0));
    auto seen = calls.Taken();
    // Short messages make no callback of their own; only opening and closing do.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, MOM_OPEN);
    EXPECT_EQ(seen[1].message, MOM_CLOSE);
    // A closed or made-up handle is refused.
    EXPECT_EQ(midiOutShortMsg(out, 0x00403C90), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(midiOutClose(reinterpret_cast<HMIDIOUT>(&calls)), MMSYSERR_INVALHANDLE);
}

TEST_F(MmMidiTest, OpeningIsRefusedForBadNumbersFlagsAndBusyDevices) {
    loopback.AddOutput("Out");
    // Starts as a non-null value, so that the null below proves a failed open clears the handle.
    HMIDIOUT handle = reinterpret_cast<HMIDIOUT>(1);
    EXPECT_EQ(midiOutOpen(&handle, 1, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(midiOutOpen(&handle, 0, 0, 0, 0x00050000), MMSYSERR_INVALFLAG);
    // A function callback without a function is refused.
    EXPECT_EQ(midiOutOpen(&handle, 0, 0, 0, CALLBACK_FUNCTION), MMSYSERR_INVALPARAM);
    // The mapper opens the only output there is, which is why opening device 0 by its number then
    // finds it allocated.
    ASSERT_EQ(midiOutOpen(&handle, MIDI_MAPPER, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    HMIDIOUT second = nullptr;
    EXPECT_EQ(midiOutOpen(&second, 0, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
    EXPECT_EQ(midiOutClose(handle), MMSYSERR_NOERROR);
    HMIDIIN input = nullptr;
    EXPECT_EQ(midiInOpen(&input, 0, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
}

TEST_F(MmMidiTest, LongMessagesAreDoneThroughTheCallback) {
    loopback.AddOutput("Out");
    HMIDIOUT out = OpenOutput(0);
    // The casts are needed where char is signed: 0xF0 and 0xF7 do not fit, and braces forbid
    // narrowing.
    char sysex[] = {char(0xF0), 0x7E, 0x7F, 0x09, 0x01, char(0xF7)};
    MIDIHDR header{};
    header.lpData = sysex;
    header.dwBufferLength = sizeof sysex;
    EXPECT_EQ(midiOutLongMsg(out, &header, sizeof header), MIDIERR_UNPREPARED);
    ASSERT_EQ(midiOutPrepareHeader(out, &header, sizeof header), MMSYSERR_NOERROR);
    // The loopback holds nothing yet, so the message is finished within the call and the header is
    // done at once.
    ASSERT_EQ(midiOutLongMsg(out, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(header.dwFlags, MHDR_PREPARED | MHDR_DONE);
    EXPECT_EQ(Received(0), (std::vector<Bytes>{{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}));

    // A device still sending holds the header: it cannot be unprepared nor the device closed.
    loopback.HoldLongMessages(0, true);
    // The same prepared header may be sent again once it is done; sending clears MHDR_DONE and
    // sets MHDR_INQUEUE.
    ASSERT_EQ(midiOutLongMsg(out, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(header.dwFlags, MHDR_PREPARED | MHDR_INQUEUE);
    EXPECT_EQ(midiOutLongMsg(out, &header, sizeof header), MIDIERR_STILLPLAYING);
    EXPECT_EQ(midiOutUnprepareHeader(out, &header, sizeof header), MIDIERR_STILLPLAYING);
    EXPECT_EQ(midiOutClose(out), MIDIERR_STILLPLAYING);
    // The release comes from another thread, as a real device's would. Joining it at once means
    // the header's flags can be read below without a race.
    std::thread([&] { loopback.ReleaseLongMessages(0); }).join();
    EXPECT_EQ(header.dwFlags, MHDR_PREPARED | MHDR_DONE);
    EXPECT_EQ(Received(0).size(), 2u);
    EXPECT_EQ(midiOutUnprepareHeader(out, &header, sizeof header), MMSYSERR_NOERROR);
    // Unpreparing takes away only MHDR_PREPARED; the done mark stays.
    EXPECT_EQ(header.dwFlags, MHDR_DONE);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);

    // Two sends were accepted, so two MOM_DONE must have come, both naming this header. The
    // refused sends add none.
    std::vector<UINT> done;
    for (const Call& call : calls.Taken())
        if (call.message == MOM_DONE) {
            done.push_back(call.message);
            EXPECT_EQ(call.param1, reinterpret_cast<DWORD_PTR>(&header));
        }
    EXPECT_EQ(done.size(), 2u);
}

TEST_F(MmMidiTest, ResettingGivesBackHeldMessagesAndEndsEveryNote) {
    loopback.AddOutput("Out");
    HMIDIOUT out = OpenOutput(0);
    loopback.HoldLongMessages(0, true);
    char sysex[] = {char(0xF0), 0x01, char(0xF7)};
    MIDIHDR header{};
    header.lpData = sysex;
    header.dwBufferLength = sizeof sysex;
    midiOutPrepareHeader(out, &header, sizeof header);
    ASSERT_EQ(midiOutLongMsg(out, &header, sizeof header), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutReset(out), MMSYSERR_NOERROR);
    EXPECT_EQ(header.dwFlags, MHDR_PREPARED | MHDR_DONE);
    // The reset sends controller 123 with value 0 on all sixteen channels, from B0 7B 00 to BF 7B
    // 00, and nothing else arrives.
    std::vector<Bytes> expected;
    for (uint8_t channel = 0; channel < 16; ++channel)
        expected.push_back({uint8_t(0xB0 | channel), 123, 0});
    EXPECT_EQ(Received(0), expected);                           // the held message was given back unsent
    EXPECT_EQ(midiOutShortMsg(out, 0x3C), MMSYSERR_INVALPARAM); // no running status after a reset
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(MmMidiTest, InputArrivesWithTheTimeSinceStartOnTheFeedingThread) {
    loopback.AddInput("Keys");
    HMIDIIN in = nullptr;
    ASSERT_EQ(midiInOpen(&in, 0, reinterpret_cast<DWORD_PTR>(&InCallback), reinterpret_cast<DWORD_PTR>(&calls),
                         CALLBACK_FUNCTION | MIDI_IO_STATUS),
              MMSYSERR_NOERROR);
    EXPECT_FALSE(loopback.Feed(0, {0x90, 60, 100})); // not started
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    // Advanced after the start, so the messages fed below carry 25 and not the clock's 5025.
    clock.Advance(25);
    std::thread feeder([&] {
        EXPECT_TRUE(loopback.Feed(0, {0x90, 60, 100}));
        EXPECT_TRUE(loopback.Feed(0, {0xC2, 7}));
        // Feed answers true because the input is started, yet no callback follows: the count below
        // has room for two data messages only.
        EXPECT_TRUE(loopback.Feed(0, {0xF0, 1, 2, 0xF7})); // system exclusive is not taken
    });
    feeder.join();
    ASSERT_EQ(midiInStop(in), MMSYSERR_NOERROR);
    EXPECT_FALSE(loopback.Feed(0, {0x80, 60, 0}));
    ASSERT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInStart(in), MMSYSERR_INVALHANDLE);

    auto seen = calls.Taken();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].message, MIM_OPEN);
    EXPECT_EQ(seen[1].message, MIM_DATA);
    // Packed lowest byte first: 0x90, then 60 as 0x3C, then 100 as 0x64.
    EXPECT_EQ(seen[1].param1, 0x00643C90u);
    EXPECT_EQ(seen[1].param2, 25u);
    EXPECT_EQ(seen[2].message, MIM_DATA);
    EXPECT_EQ(seen[2].param1, 0x000007C2u);
    EXPECT_EQ(seen[3].message, MIM_CLOSE);
}

TEST_F(MmMidiTest, ErrorTextsNameTheError) {
    WCHAR text[kMidiErrorTextMax];
    ASSERT_EQ(midiOutGetErrorTextW(MMSYSERR_BADDEVICEID, text, kMidiErrorTextMax), MMSYSERR_NOERROR);
    EXPECT_EQ(Narrow(text), "The device number is out of range.");
    ASSERT_EQ(midiInGetErrorTextW(MIDIERR_NOTREADY, text, kMidiErrorTextMax), MMSYSERR_NOERROR);
    EXPECT_EQ(Narrow(text), "The device is not ready.");
    // Four units cannot hold the text, and the call is refused.
    EXPECT_EQ(midiOutGetErrorTextW(MMSYSERR_ERROR, text, 4), MMSYSERR_INVALPARAM);
}

// The sequencer itself: only where the machine has one.
TEST(AlsaSeqMidiTest, PortsOfTheSequencerHaveUniqueShortNames) {
    AlsaSeqMidi sequencer;
    if (!sequencer.Available())
        GTEST_SKIP() << "no ALSA sequencer device (/dev/snd/seq) on this machine";
    // Outputs and inputs are checked apart, so one name may stand in both lists.
    for (const auto& names : {sequencer.OutputNames(), sequencer.InputNames()}) {
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_LE(names[i].size(), 31u);
            for (size_t j = 0; j < i; ++j)
                EXPECT_NE(names[i], names[j]);
        }
    }
    // The size of the list is the first index past its end.
    EXPECT_EQ(sequencer.OpenOutput(sequencer.OutputNames().size()), nullptr);
}

} // namespace
