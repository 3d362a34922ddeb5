#pragma once
// Helpers of the MIDI device objects that own an output port and a window receiving their messages: the table of
// long-message output headers still being sent, the length of a message by its status byte, and a 64 KB buffer in
// which outgoing messages wait for the device window.

#include "Platform/Media/MmMidi.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

inline constexpr int kOutputHeaderSlots = 1024;

// A long message's output header, held in moveable global memory, and the port it is sent on.
struct OutputHeaderRecord {
    HGLOBAL memory = nullptr;
    MIDIHDR* header = nullptr; // locked from memory
    HMIDIOUT port = nullptr;

    // A header already done is freed and the record cleared (0); otherwise the done headers are released and the
    // record is stored in the first free slot, whose index is returned (kOutputHeaderSlots when none is free:
    // the record stays the caller's).
    int Release();
};

// Every header whose sending is done is unprepared on its port and freed, the later slots moving down; how many
// slots are still in use.
int ReleaseDoneOutputHeaders();
// The slots in use, for a look from outside.
int OutputHeadersInUse();

// A stored message: its length (0: by its status byte) and its bytes.
struct StoredMidiMessage {
    DWORD length = 0;
    const uint8_t* bytes = nullptr;
};

// A message to send: the status byte with its data bytes inline, or a stored message.
struct MidiEvent {
    uint8_t status = 0;
    uint8_t data[2] = {};
    const StoredMidiMessage* stored = nullptr;

    // The stored length when there is one, else the length the status byte gives.
    DWORD GetLength() const;
    // The first byte of the message.
    uint8_t Status() const;
};

// The 20 bytes of an event slot and its value; the initialiser zeroes the bytes and sets the value to -1.
struct EventSlotRecord {
    uint8_t bytes[20];
    int32_t value;
    void Init();
};
static_assert(sizeof(EventSlotRecord) == 24, "an event slot is 20 bytes and a value");

// The buffer: a busy flag (16 bits), the used length (16 bits), then records of a 64-byte head and the message's
// bytes. The head holds the offset of the bytes in the buffer (the buffer may move), their length twice, the
// caller's value and the flags word, in which the device window marks a record done (MHDR_DONE) once it has read
// it.
class LongMessageBuffer {
public:
    static constexpr DWORD kSize = 0x10000;
    static constexpr DWORD kRecordHead = 64;
    // Messages to the owner's window: a short message packed in the low three bytes of the parameter (bit 24 set
    // for a non-zero value), and the address of a new record.
    static constexpr UINT kShortMessage = 963;
    static constexpr UINT kLongMessage = 964;
    static constexpr LPARAM kValueBit = 0x01000000;

    struct RecordHead {
        uint32_t dataOffset;
        uint32_t length;
        uint32_t recorded;
        uint32_t value;
        uint32_t flags;
        uint8_t zero[44];
    };
    static_assert(sizeof(RecordHead) == kRecordHead, "a record's head is 64 bytes");

    // Without the memory the buffer stays empty and drops every long message.
    explicit LongMessageBuffer(HWND owner, bool synchronous = false);
    ~LongMessageBuffer();
    LongMessageBuffer(const LongMessageBuffer&) = delete;
    LongMessageBuffer& operator=(const LongMessageBuffer&) = delete;

    // A message of at most three bytes is posted to the owner; a longer one is copied into a new record, unless
    // the buffer is empty, busy or full (then it is dropped). Whether it went out.
    bool Queue(const MidiEvent& event, DWORD value);

    bool IsEmpty() const { return base_ == nullptr; }
    uint16_t UsedLength() const;
    void SetBusy(bool busy);

private:
    void RemoveConsumedRecords();

    HWND owner_ = nullptr;
    HGLOBAL memory_ = nullptr;
    uint8_t* base_ = nullptr;
    bool synchronous_ = false;
};
