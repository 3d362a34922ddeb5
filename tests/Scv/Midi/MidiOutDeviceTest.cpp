/*
 * Plays MIDI output into a loopback backend with two outputs and compares the bytes that arrive
 * there. The fixture installs the backend before a test opens the device, and closes the device
 * before taking the backend away. Short messages go out as packed words, long ones through
 * MIDIDEVMSG holders whose buffers may outlive them while the output still sends. The timeout test
 * swaps in a manual clock, so that the test decides when time passes. The deque tests at the end
 * need neither device nor backend: they check order, the bounds of moves, and use by two threads
 * at once.
 */
#include "Scv/Midi/MidiOutDevice.h"
#include "Scv/Midi/MidiDeque.h"

#include "Platform/Media/LoopbackMidi.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Widens char by char, which is right for ASCII only; the device names used here are all ASCII.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class MidiOutDeviceTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        SetMidiBackend(&loopback);
        loopback.AddOutput("First");
        loopback.AddOutput("Second");
    }
    void TearDown() override {
        // The device has to close while the loopback is still the backend, because closing reaches
        // the port through it. The clock is reset in every test, including those that never set
        // one.
        device.Close();
        SetMidiBackend(nullptr);
        SetMmClock(nullptr);
        CleanStateTest::TearDown();
    }
    bool OpenOwn(UINT id) { return device.Open(id, kMidiOwnCallback, kMidiOwnCallback, CALLBACK_FUNCTION) == 1; }
    // The index follows the order of the AddOutput calls: 0 is "First", 1 is "Second". The
    // loopback keeps what it has received, so a later call returns the earlier messages again.
    std::vector<Bytes> Received(size_t output) {
        std::vector<Bytes> out;
        for (auto& message : loopback.Received(output))
            out.push_back(message.bytes);
        return out;
    }

    // Members are destroyed in reverse order, so the device, declared last, goes before the
    // loopback and the clock it may use.
    LoopbackMidi loopback;
    ManualMmClock clock;
    CMidiOutDevice device;
};

TEST_F(MidiOutDeviceTest, OpensByNumberOrNameAndOnlyWithAFunctionCallback) {
    // Device 0 exists, so it is the callback kind alone that makes this open fail.
    EXPECT_EQ(device.Open(0, kMidiOwnCallback, kMidiOwnCallback, CALLBACK_NULL), 0);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.OpenByName(Wide("Nobody").c_str(), kMidiOwnCallback, kMidiOwnCallback, CALLBACK_FUNCTION), 0);

    ASSERT_EQ(device.OpenByName(Wide("Second").c_str(), kMidiOwnCallback, kMidiOwnCallback, CALLBACK_FUNCTION), 1);
    EXPECT_EQ(std::u16string(device.Name()), u"Second");
    MIDIOUTCAPSW caps{};
    device.GetCaps(&caps);
    EXPECT_EQ(std::u16string(caps.szPname), u"Second");
    EXPECT_TRUE(device.NoteOn(0, 60, 90));
    EXPECT_EQ(Received(1), (std::vector<Bytes>{{0x90, 60, 90}}));

    // The mapper's name opens device -1, which plays on the first device; a second open closes the first.
    ASSERT_EQ(device.OpenByName(Wide(kMidiMapperName).c_str(), kMidiOwnCallback, kMidiOwnCallback, CALLBACK_FUNCTION),
              1);
    EXPECT_FALSE(loopback.IsOutputOpen(1));
    EXPECT_TRUE(loopback.IsOutputOpen(0));
    EXPECT_TRUE(device.ProgramChange(3, 19));
    EXPECT_EQ(Received(0), (std::vector<Bytes>{{0xC3, 19}}));

    EXPECT_EQ(device.Close(), 1);
    EXPECT_EQ(device.Close(), 0);
    EXPECT_EQ(std::u16string(device.Name()), u"");
    EXPECT_FALSE(loopback.IsOutputOpen(0));
    // A closed device touches no port.
    EXPECT_FALSE(device.NoteOn(0, 60, 90));
    EXPECT_EQ(device.Reset(), 0);
    EXPECT_FALSE(device.CachePatches(0, nullptr, 0));
    EXPECT_EQ(device.Message(0, 0, 0), 0u);
}

TEST_F(MidiOutDeviceTest, ChannelMessagesBuildTheirBytes) {
    ASSERT_TRUE(OpenOwn(0));
    struct Case {
        std::function<bool(CMidiOutDevice&)> send;
        std::vector<Bytes> bytes;
    };
    // A channel is cut to its low four bits: 0x12 plays on channel 2. Fourteen-bit values split
    // into seven and seven. For controllers the high part goes first, and the low part goes to the
    // controller 32 above: 0x2345 gives 0x46 on 7, then 0x45 on 39. Bank 130 is 1 * 128 + 2. Pitch
    // bend sends its low part first, so the centre 8192 becomes 0x00, 0x40.
    const std::vector<Case> cases = {
        {[](auto& d) { return d.NoteOn(0x12, 0x13C, 0x1FF); }, {{0x92, 0x3C, 0xFF}}},
        {[](auto& d) { return d.PolyPressure(4, 60, 33); }, {{0xA4, 60, 33}}},
        {[](auto& d) { return d.ChannelPressure(5, 77); }, {{0xD5, 77}}},
        {[](auto& d) { return d.ControlChange(6, 7, 100); }, {{0xB6, 7, 100}}},
        {[](auto& d) { return d.ControlChange14(1, 7, 0x2345); }, {{0xB1, 7, 0x46}, {0xB1, 39, 0x45}}},
        {[](auto& d) { return d.PitchBend(2, 8192); }, {{0xE2, 0x00, 0x40}}},
        {[](auto& d) { return d.PitchBend(2, 0x3FFF); }, {{0xE2, 0x7F, 0x7F}}},
        {[](auto& d) { return d.BankSelect(9, 5); }, {{0xB9, 0, 5}}},
        {[](auto& d) { return d.BankSelect14(9, 130); }, {{0xB9, 0, 1}, {0xB9, 32, 2}}},
        {[](auto& d) { return d.SystemReset(); }, {{0xFF}}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        size_t before = Received(0).size();
        EXPECT_TRUE(cases[i].send(device)) << "case " << i;
        std::vector<Bytes> got = Received(0);
        // Messages of earlier cases are still in the list, so only the tail behind the old size
        // belongs to this one.
        EXPECT_EQ(std::vector<Bytes>(got.begin() + long(before), got.end()), cases[i].bytes) << "case " << i;
    }
}

// When the last status sent is the note-on of the same channel, a note-off goes out as a note-on
// with velocity 0, which keeps the status running but loses the release velocity 40. After any
// other note-on a true 0x8n message is sent and the 40 survives.
TEST_F(MidiOutDeviceTest, NoteOffsRunOnTheNoteOnStatusOfTheirChannel) {
    ASSERT_TRUE(OpenOwn(0));
    EXPECT_TRUE(device.NoteOn(3, 60, 90));
    EXPECT_TRUE(device.NoteOff(3, 60, 40)); // right after a note-on on its channel
    EXPECT_EQ(device.RunningStatus(), 0x93);
    EXPECT_TRUE(device.NoteOn(4, 62, 90));
    EXPECT_TRUE(device.NoteOff(3, 60, 40)); // after a note-on on another channel
    EXPECT_EQ(device.RunningStatus(), 0x83);
    EXPECT_TRUE(device.NoteOff(3, 61, 40)); // a note-off status runs on unchanged
    EXPECT_EQ(Received(0),
              (std::vector<Bytes>{{0x93, 60, 90}, {0x93, 60, 0}, {0x94, 62, 90}, {0x83, 60, 40}, {0x83, 61, 40}}));
}

TEST_F(MidiOutDeviceTest, HoldersKeepShortMessagesShortAndLongOnesInTheirOwnBuffer) {
    const uint8_t three[] = {0x90, 60, 100};
    MIDIDEVMSG shortFromBytes(three, 3);
    EXPECT_FALSE(shortFromBytes.IsLong());
    // The first byte lies lowest in the word: 0x90, then 60 (0x3C) in the second byte and 100
    // (0x64) in the third.
    EXPECT_EQ(shortFromBytes.Word(), 0x643C90);
    MIDIDEVMSG silentNoteOn(0x91, 64, 0);
    EXPECT_EQ(silentNoteOn.Word(), 0x404081); // a note-off with velocity 64
    EXPECT_EQ(silentNoteOn.TimeStamp(), MIDIDEVMSG::kNoTime);

    const uint8_t sysex[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7};
    MIDIDEVMSG owned(sysex, sizeof sysex);
    ASSERT_TRUE(owned.IsLong());
    // For a long message the word holds a marker for who owns the buffer, not MIDI bytes, so check
    // IsLong before reading it as a message.
    EXPECT_EQ(owned.Word(), MIDIDEVMSG::kLongOwned);
    EXPECT_EQ(owned.Length(), sizeof sysex);
    EXPECT_EQ(Bytes(owned.Header()->lpData, owned.Header()->lpData + 6), Bytes(sysex, sysex + 6));
    // The data lies directly behind its header in one block, so the two share one lifetime.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(owned.Header()->lpData),
              reinterpret_cast<uint8_t*>(owned.Header()) + sizeof(MIDIHDR));

    struct LengthCase {
        uint8_t status;
        DWORD length;
    };
    // The length follows from the status byte alone. It is 0 where the status fixes none: system
    // exclusive and its end, the undefined statuses, and a data byte such as 0x45.
    for (LengthCase c :
         std::vector<LengthCase>{{0x80, 3}, {0xBF, 3}, {0xC0, 2}, {0xDF, 2}, {0xE5, 3}, {0xF0, 0}, {0xF1, 2},
                                 {0xF2, 3}, {0xF3, 2}, {0xF4, 0}, {0xF6, 1}, {0xF7, 0}, {0xF8, 1}, {0xF9, 0},
                                 {0xFA, 1}, {0xFC, 1}, {0xFD, 0}, {0xFE, 1}, {0xFF, 1}, {0x45, 0}})
        EXPECT_EQ(MIDIDEVMSG(DWORD(c.status)).Length(), c.length) << int(c.status);
}

TEST_F(MidiOutDeviceTest, ReceivedInputBecomesAHolder) {
    MIDIDEVMSG holder;
    EXPECT_EQ(holder.SetFromInput(MM_MIM_DATA, 0x01643C90), 1);
    EXPECT_EQ(holder.Word(), 0x01643C90);
    // This word differs from the one before only in its top byte, and the result drops from 1 to 0
    // with it.
    EXPECT_EQ(holder.SetFromInput(MM_MIM_DATA, 0x00643C90), 0);
    char data[] = {char(0xF0), 1, 2, 3, char(0xF7)};
    MIDIHDR header{};
    header.lpData = data;
    header.dwBufferLength = 64;
    header.dwBytesRecorded = sizeof data;
    // The result is the 5 bytes recorded, not the 64 the buffer could hold.
    EXPECT_EQ(holder.SetFromInput(MM_MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(&header)), 5);
    // Received long data is held by reference: the holder points at the caller's header, which
    // must stay alive as long as the holder uses it.
    EXPECT_EQ(holder.Header(), &header);
    EXPECT_EQ(holder.Word(), MIDIDEVMSG::kLongByReference);
    EXPECT_TRUE(header.dwFlags & MHDR_DONE);
    // A long message without a header also wipes what the holder had before, leaving an empty
    // short message.
    EXPECT_EQ(holder.SetFromInput(MM_MIM_LONGDATA, 0), 0);
    EXPECT_FALSE(holder.IsLong());
    EXPECT_EQ(holder.Word(), 0);
}

TEST_F(MidiOutDeviceTest, LongMessagesAreSentWaitedForOrLeftPending) {
    ASSERT_TRUE(OpenOwn(1));
    const uint8_t sysex[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    {
        MIDIDEVMSG holder(sysex, sizeof sysex);
        EXPECT_TRUE(device.SendAndWait(holder));
        // Once the wait is over the buffer is neither prepared nor queued, so the holder can free
        // it when the block ends.
        EXPECT_EQ(holder.Header()->dwFlags & (MHDR_PREPARED | MHDR_INQUEUE), 0u);
    }
    EXPECT_EQ(Received(1), (std::vector<Bytes>{Bytes(sysex, sysex + 6)}));

    // Sent without waiting while the device still sends: the holder lets go, the buffer waits until done.
    loopback.HoldLongMessages(1, true);
    {
        MIDIDEVMSG holder(sysex, sizeof sysex);
        EXPECT_TRUE(device.Send(holder, false));
    }
    // The holder is gone by now, yet its buffer must stay allocated because the output still reads
    // from it; the counter tracks such buffers.
    EXPECT_EQ(PendingMidiLongBuffers(), 1);
    // The release runs on another thread, so the buffer is given back from a thread that did not
    // send it. The join makes sure that has happened before the count is read.
    std::thread([&] { loopback.ReleaseLongMessages(1); }).join();
    EXPECT_EQ(PendingMidiLongBuffers(), 0);
    EXPECT_EQ(Received(1).size(), 2u);
}

TEST_F(MidiOutDeviceTest, AWaitedLongMessageGivesUpAfterItsLengthAndTwoSeconds) {
    // With the manual clock the two seconds pass only when the test advances them.
    SetMmClock(&clock);
    ASSERT_TRUE(OpenOwn(0));
    loopback.HoldLongMessages(0, true);
    const uint8_t sysex[] = {0xF0, 1, 2, 3, 0xF7};
    MIDIDEVMSG holder(sysex, sizeof sysex);
    // Starting at true, sent can only end up false if SendAndWait really returned false.
    std::atomic<bool> sent{true}, returned{false};
    std::thread sender([&] {
        sent = device.SendAndWait(holder);
        returned = true;
    });
    // The sender thread changes the flags meanwhile, hence the atomic read. Advancing the clock
    // before the message is queued could move the start time along with it.
    while (!(std::atomic_ref<DWORD>(holder.Header()->dwFlags).load() & MHDR_INQUEUE))
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the sender has read its start time
    clock.Advance(2005);                                        // the limit is 5 + 2000 ms: not passed yet
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned);
    // This makes 2006 ms, the first value beyond the limit, since 2005 itself still counts as in
    // time.
    clock.Advance(1);
    sender.join();
    EXPECT_FALSE(sent);
    // The device was reset: the message came back unsent and every note ended.
    auto got = Received(0);
    // Sixteen fits one controller 123 for each MIDI channel, beginning at 0xB0. The held message
    // would have made it seventeen.
    ASSERT_EQ(got.size(), 16u);
    EXPECT_EQ(got.front(), (Bytes{0xB0, 123, 0}));
    EXPECT_EQ(holder.Header()->dwFlags & (MHDR_PREPARED | MHDR_INQUEUE), 0u);
}

// The tests read back only the stamp and the last word; the 1 and 2 are filler.
MIDIDEQUEEVENT Event(int32_t stamp, int32_t word = 0) {
    return {stamp, {1, 2, word}};
}

TEST(MidiDequeTest, KeepsEventsInOrderAndMovesThemUpToAStamp) {
    MidiDeque deque, target;
    EXPECT_EQ(deque.LastStamp(), 0);
    EXPECT_EQ(deque.LastWord(), 0);
    EXPECT_EQ(deque.Report(), 1);
    for (int32_t stamp : {10, 20, 30, 40})
        deque.PushBack(Event(stamp, stamp * 2));
    EXPECT_EQ(deque.Size(), 4);
    EXPECT_EQ(deque.At(1)->sampleStamp, 20);
    // An index equal to the size is already out of range and gives null.
    EXPECT_EQ(deque.At(4), nullptr);
    EXPECT_EQ(deque.LastStamp(), 40);
    EXPECT_EQ(deque.LastWord(), 80);
    EXPECT_EQ(deque.MoveUpTo(5, &target), 0);
    // The bound is inclusive: the event stamped 20 moves along with the one stamped 10.
    EXPECT_EQ(deque.MoveUpTo(20, &target), 2);
    EXPECT_EQ(target.Size(), 2);
    EXPECT_EQ(target.At(0)->sampleStamp, 10);
    EXPECT_EQ(deque.MoveUpTo(30, nullptr), 1); // dropped
    EXPECT_EQ(deque.MoveUpTo(100, &deque), 0); // never into itself
    EXPECT_EQ(deque.Size(), 1);
    EXPECT_EQ(deque.Report(), 2);
    deque.PopFront();
    // Only one event was left, so this second pop meets an empty deque and must leave it at size
    // 0.
    deque.PopFront();
    EXPECT_EQ(deque.Size(), 0);
    target.Clear();
    EXPECT_EQ(target.Size(), 0);
}

TEST(MidiDequeTest, AProducerAndAConsumerShareIt) {
    MidiDeque deque, played;
    constexpr int kEvents = 20000;
    std::thread producer([&] {
        for (int i = 1; i <= kEvents; ++i)
            deque.PushBack(Event(i));
    });
    int moved = 0;
    // The loop runs until every event has moved, not until a given stamp, because the limit may
    // overtake the producer; such a call moves what is there and the rest follows later.
    for (int32_t limit = 0; moved < kEvents; limit += 97)
        moved += deque.MoveUpTo(limit, &played);
    producer.join();
    ASSERT_EQ(played.Size(), kEvents);
    // With the total right, index i holding stamp i + 1 shows that nothing was lost, doubled or
    // reordered up to the sampled places.
    for (int i = 0; i < kEvents; i += 997)
        EXPECT_EQ(played.At(i)->sampleStamp, i + 1);
}

} // namespace
