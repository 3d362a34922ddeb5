// The MIDI device helpers: the output headers released as their sending ends, the lengths of messages by their
// status bytes, and the buffer of long messages for the device window (records appended, consumed ones removed,
// short messages posted packed).

#include "Scv/MidiSetup/MidiDeviceMessages.h"

#include "Platform/Mfc/WinUser.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace midi_device_messages_test {

// Covers three helpers that share the hidden owner window and the program's table of output
// headers. Headers go into the table through Store, which remembers those still held there so that
// TearDown can mark them done and free them. The buffer tests queue events and take the resulting
// messages off the owner's queue with Next; a long message carries the address of its record
// inside the buffer, so the buffer must outlive the reading of it.
LRESULT Quiet(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

class MidiDeviceMessagesTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        WNDCLASSW wc{};
        wc.lpfnWndProc = Quiet;
        wc.lpszClassName = u"ScvTestMidiOwner";
        // The result is not checked, because each test registers the same name again; what counts
        // is that the window below can be created.
        RegisterClassW(&wc);
        owner = CreateWindowExW(0, u"ScvTestMidiOwner", u"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override {
        // The table is the program's: whatever a test left in it is marked done and freed.
        for (MIDIHDR* header : stored)
            header->dwFlags |= MHDR_DONE;
        // Frees the headers marked above, so that the next test finds the table without them and
        // its first slot is 0 again.
        ReleaseDoneOutputHeaders();
        DestroyWindow(owner);
        CleanStateTest::TearDown();
    }
    // Movable memory has to be locked to get a pointer, so the record carries both the handle and
    // the locked address. The zeroed header starts without the done flag, which keeps it in the
    // table until a test sets the flag.
    OutputHeaderRecord NewHeader() {
        OutputHeaderRecord record;
        record.memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(MIDIHDR));
        record.header = static_cast<MIDIHDR*>(GlobalLock(record.memory));
        return record;
    }
    // The record released into the table; the slot it took.
    int Store(OutputHeaderRecord& record) {
        // Kept before the release, because Release sets record.header to null when it frees a
        // finished header at once.
        MIDIHDR* header = record.header;
        const int slot = record.Release();
        // Remembers the header only if the table took it. A full table answers kOutputHeaderSlots,
        // and a header freed at once leaves null behind; remembering either would let TearDown
        // write to memory the table does not hold.
        if (slot < kOutputHeaderSlots && record.header)
            stored.push_back(header);
        return slot;
    }
    bool Next(UINT message, LPARAM& parameter) {
        MSG msg;
        // The same message as lower and upper bound leaves other messages in the queue, so short
        // and long ones can be fetched separately.
        if (!PeekMessageW(&msg, owner, message, message, PM_REMOVE))
            return false;
        parameter = msg.lParam;
        return true;
    }
    HWND owner = nullptr;
    // Must list just the headers still in the table: a test that has one released has to take it
    // out of here first.
    std::vector<MIDIHDR*> stored;
};

TEST_F(MidiDeviceMessagesTest, MessageLengthsFollowTheStatusByte) {
    struct Case {
        uint8_t status;
        DWORD length;
    } const cases[] = {{0x90, 3}, {0xC5, 2}, {0xD0, 2}, {0xE3, 3}, {0xF2, 3}, {0xF1, 2}, {0xF3, 2},
                       {0xF6, 1}, {0xF8, 1}, {0xFC, 1}, {0xFE, 1}, {0xFF, 1}, {0xF0, 0}, {0xF4, 0}};
    // For channel messages the low four bits are the channel and do not change the length, as in
    // 0xC5 and 0xE3; from 0xF0 up each status has a length of its own.
    for (const Case& c : cases) {
        MidiEvent event;
        event.status = c.status;
        EXPECT_EQ(event.GetLength(), c.length) << std::hex << int(c.status);
    }
    const uint8_t bytes[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    StoredMidiMessage stored{6, bytes};
    MidiEvent exclusive;
    exclusive.stored = &stored;
    EXPECT_EQ(exclusive.GetLength(), 6u) << "a stored length overrides the status byte's";
    stored.length = 0;
    EXPECT_EQ(exclusive.GetLength(), 0u) << "system exclusive has no length of its own";
    EventSlotRecord slot;
    // Filled with a pattern first, so that the values below can only come from Init.
    std::memset(&slot, 0x55, sizeof slot);
    slot.Init();
    EXPECT_EQ(slot.value, -1);
    // The OR is 0 only when both the first and the last byte are 0.
    EXPECT_EQ(slot.bytes[0] | slot.bytes[19], 0);
}

TEST_F(MidiDeviceMessagesTest, DoneHeadersAreReleasedAndTheLaterSlotsMoveDown) {
    OutputHeaderRecord first = NewHeader(), second = NewHeader(), third = NewHeader();
    EXPECT_EQ(Store(first), 0);
    EXPECT_EQ(Store(second), 1);
    EXPECT_EQ(Store(third), 2);
    second.header->dwFlags |= MHDR_DONE;
    // The second header is about to be freed, and TearDown must not touch it afterwards.
    stored.erase(stored.begin() + 1);
    // Of three headers one is done and goes, which leaves two.
    EXPECT_EQ(ReleaseDoneOutputHeaders(), 2);
    EXPECT_EQ(OutputHeadersInUse(), 2);
    OutputHeaderRecord done = NewHeader();
    done.header->dwFlags |= MHDR_DONE;
    // Slot 0 here does not mean that the header sits there: the count below stays at 2.
    EXPECT_EQ(Store(done), 0) << "a header already done is freed at once";
    EXPECT_EQ(done.header, nullptr);
    EXPECT_EQ(OutputHeadersInUse(), 2);
}

TEST_F(MidiDeviceMessagesTest, AFullTableLeavesTheRecordUnstored) {
    for (int i = 0; i < kOutputHeaderSlots; ++i) {
        // The record goes out of scope on each turn while its header stays in the table, where
        // TearDown finds it through stored.
        OutputHeaderRecord record = NewHeader();
        ASSERT_EQ(Store(record), i);
    }
    OutputHeaderRecord last = NewHeader();
    EXPECT_EQ(Store(last), kOutputHeaderSlots);
    EXPECT_NE(last.header, nullptr) << "the record stays the caller's";
    EXPECT_EQ(OutputHeadersInUse(), kOutputHeaderSlots);
    // The table did not take it, so the test undoes NewHeader itself, unlocking before freeing.
    GlobalUnlock(last.memory);
    GlobalFree(last.memory);
}

TEST_F(MidiDeviceMessagesTest, ShortMessagesArePostedPackedAndLongOnesBecomeRecords) {
    LongMessageBuffer buffer(owner);
    // A new buffer without messages does not count as empty, so this call cannot tell whether
    // records are waiting.
    ASSERT_FALSE(buffer.IsEmpty());
    MidiEvent note;
    note.status = 0x91;
    note.data[0] = 60;
    note.data[1] = 100;
    EXPECT_TRUE(buffer.Queue(note, 1));
    LPARAM parameter = 0;
    ASSERT_TRUE(Next(LongMessageBuffer::kShortMessage, parameter));
    // Packed from the low byte up: status 0x91, then 60 as 0x3C, 100 as 0x64, and the 1 passed to
    // Queue on top.
    EXPECT_EQ(parameter, 0x01643C91);

    const uint8_t bytes[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    const StoredMidiMessage stored{sizeof bytes, bytes};
    MidiEvent exclusive;
    exclusive.stored = &stored;
    EXPECT_TRUE(buffer.Queue(exclusive, 7));
    ASSERT_TRUE(Next(LongMessageBuffer::kLongMessage, parameter));
    EXPECT_EQ(buffer.UsedLength(), LongMessageBuffer::kRecordHead + sizeof bytes);
    auto* record = reinterpret_cast<uint8_t*>(parameter);
    LongMessageBuffer::RecordHead head;
    // The head is copied out of the raw bytes, so the record need not be aligned for its type.
    std::memcpy(&head, record, sizeof head);
    EXPECT_EQ(head.length, sizeof bytes);
    EXPECT_EQ(head.recorded, sizeof bytes);
    EXPECT_EQ(head.value, 7u);
    EXPECT_EQ(std::memcmp(record + LongMessageBuffer::kRecordHead, bytes, sizeof bytes), 0);

    // The window read the record: the next message takes the front again.
    head.flags |= MHDR_DONE;
    // The flag was set in the copy, so it has to be written back before the buffer can see that
    // the record is consumed.
    std::memcpy(record, &head, sizeof head);
    EXPECT_TRUE(buffer.Queue(exclusive, 8));
    LPARAM again = 0;
    ASSERT_TRUE(Next(LongMessageBuffer::kLongMessage, again));
    EXPECT_EQ(again, parameter);
    // One record's length and not two: the consumed one was removed before the new one was added.
    EXPECT_EQ(buffer.UsedLength(), LongMessageBuffer::kRecordHead + sizeof bytes);

    buffer.SetBusy(true);
    EXPECT_FALSE(buffer.Queue(exclusive, 9)) << "a busy buffer drops the message";
    buffer.SetBusy(false);
}

TEST_F(MidiDeviceMessagesTest, AMessageThatWouldOverrunTheBufferIsDropped) {
    LongMessageBuffer buffer(owner);
    // Two messages make 60000 bytes plus their heads and fit in 64 KB; a third would need more
    // than 90000.
    std::vector<uint8_t> bytes(30000, 0x10);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    const StoredMidiMessage stored{static_cast<DWORD>(bytes.size()), bytes.data()};
    MidiEvent exclusive;
    exclusive.stored = &stored;
    EXPECT_TRUE(buffer.Queue(exclusive, 0));
    EXPECT_TRUE(buffer.Queue(exclusive, 0));
    const uint16_t used = buffer.UsedLength();
    EXPECT_FALSE(buffer.Queue(exclusive, 0)) << "past 64 KB";
    EXPECT_EQ(buffer.UsedLength(), used);
    // A short message travels whole in the posted parameter and needs no room in the buffer.
    EXPECT_TRUE(buffer.Queue(MidiEvent{0xFE, {0, 0}, nullptr}, 0)) << "short messages still go";
    LPARAM parameter = 0;
    // Takes the waiting long messages off the queue while the buffer they point into still exists.
    while (Next(LongMessageBuffer::kLongMessage, parameter)) {
    }
}

} // namespace midi_device_messages_test
