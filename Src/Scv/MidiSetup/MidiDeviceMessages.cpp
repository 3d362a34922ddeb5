/*
 * Looks after the memory of MIDI messages on their way to a device or a window. Output headers
 * still in use are parked in a fixed table, guarded by slotsLock, and are freed by a later call
 * once they are marked done. LongMessageBuffer posts messages of up to three bytes packed into one
 * parameter. Longer ones become records in a locked global block, and the owner window gets the
 * record's address. Records marked done are cleared out when the next long message is queued.
 */
#include "Scv/MidiSetup/MidiDeviceMessages.h"

#include "Platform/Media/MidiBackend.h"
#include "Platform/Mfc/WinUser.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// The block starts with two 16-bit words, the busy flag and the count of record bytes. The count
// leaves out these first four bytes.
constexpr DWORD kBusyOffset = 0, kUsedOffset = 2, kFirstRecord = 4;
constexpr DWORD kShortMessageBytes = 3;
constexpr UINT kGlobalShare = GMEM_DDESHARE;

// A slot owns its memory until ReleaseDoneLocked frees it; a null header marks the slot as empty.
struct OutputHeaderSlot {
    HGLOBAL memory;
    MIDIHDR* header;
    HMIDIOUT port;
    DWORD companion[2];
};

std::mutex slotsLock;
// Filled slots stand at the front without gaps, so the first empty one ends the list and its index
// is the number in use.
OutputHeaderSlot slots[kOutputHeaderSlots] = {};

void FreeHeader(HGLOBAL memory) {
    GlobalUnlock(memory);
    GlobalFree(memory);
}

// The caller must hold slotsLock. Returns the first empty slot, or kOutputHeaderSlots when the
// table is full.
int ReleaseDoneLocked() {
    int i = 0;
    while (i < kOutputHeaderSlots && slots[i].header) {
        if (!(slots[i].header->dwFlags & MHDR_DONE)) {
            ++i;
            continue;
        }
        // The header must be unprepared before its memory is freed.
        midiOutUnprepareHeader(slots[i].port, slots[i].header, sizeof(MIDIHDR));
        FreeHeader(slots[i].memory);
        // The next slot moves into place i, so i does not advance: with B done in A, B, C, C moves
        // to slot 1 and is tested next.
        std::move(slots + i + 1, slots + kOutputHeaderSlots, slots + i);
        // The shift leaves a second copy of the last slot; without clearing it the same memory
        // could be freed twice.
        slots[kOutputHeaderSlots - 1] = {};
    }
    return i;
}

} // namespace

int ReleaseDoneOutputHeaders() {
    std::lock_guard<std::mutex> hold(slotsLock);
    // Release takes the lock itself and calls the same helper; a std::mutex cannot be locked twice
    // by one thread.
    return ReleaseDoneLocked();
}

int OutputHeadersInUse() {
    std::lock_guard<std::mutex> hold(slotsLock);
    int used = 0;
    while (used < kOutputHeaderSlots && slots[used].header)
        ++used;
    return used;
}

int OutputHeaderRecord::Release() {
    if (header && (header->dwFlags & MHDR_DONE)) {
        FreeHeader(memory);
        *this = {};
        return 0;
    }
    std::lock_guard<std::mutex> hold(slotsLock);
    // Clears finished headers first to make room. A result of kOutputHeaderSlots means that there
    // was none and the header was not stored.
    const int slot = ReleaseDoneLocked();
    if (slot < kOutputHeaderSlots)
        slots[slot] = {memory, header, port, {0, 0}};
    return slot;
}

DWORD MidiEvent::GetLength() const {
    // A stored length of 0 falls back on the length that the status byte implies.
    if (stored && stored->length != 0)
        return stored->length;
    return static_cast<DWORD>(MidiMessageLength(Status()));
}

uint8_t MidiEvent::Status() const {
    return stored && stored->bytes ? stored->bytes[0] : status;
}

void EventSlotRecord::Init() {
    std::memset(bytes, 0, sizeof bytes);
    value = -1;
}

LongMessageBuffer::LongMessageBuffer(HWND owner, bool synchronous) : owner_(owner), synchronous_(synchronous) {
    // The zeroed memory starts out not busy and with no records. It stays locked for the life of
    // the object, because the owner window is given pointers into it.
    memory_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | kGlobalShare, kSize);
    if (!memory_)
        return;
    base_ = static_cast<uint8_t*>(GlobalLock(memory_));
    if (!base_) {
        GlobalFree(memory_);
        memory_ = nullptr;
    }
}

LongMessageBuffer::~LongMessageBuffer() {
    if (memory_) {
        GlobalUnlock(memory_);
        GlobalFree(memory_);
    }
}

uint16_t LongMessageBuffer::UsedLength() const {
    uint16_t used = 0;
    if (base_)
        std::memcpy(&used, base_ + kUsedOffset, sizeof used);
    return used;
}

void LongMessageBuffer::SetBusy(bool busy) {
    if (!base_)
        return;
    const int16_t flag = busy ? 1 : 0;
    std::memcpy(base_ + kBusyOffset, &flag, sizeof flag);
}

void LongMessageBuffer::RemoveConsumedRecords() {
    uint16_t used = UsedLength();
    DWORD removed = 0;
    // Only finished records at the front are removed; one that is done but stands behind an
    // unfinished record waits for it.
    while (removed + kRecordHead <= used) {
        RecordHead head;
        std::memcpy(&head, base_ + kFirstRecord + removed, sizeof head);
        // A head whose length would run past the used bytes is not a record: the rest stays as it is.
        if (!(head.flags & MHDR_DONE) || removed + kRecordHead + head.length > used)
            break;
        removed += kRecordHead + head.length;
    }
    if (removed == 0)
        return;
    std::memmove(base_ + kFirstRecord, base_ + kFirstRecord + removed, used - removed);
    used = static_cast<uint16_t>(used - removed);
    // The records left moved to the front: their heads name the bytes' new place.
    for (DWORD at = 0; at + kRecordHead <= used;) {
        RecordHead head;
        std::memcpy(&head, base_ + kFirstRecord + at, sizeof head);
        // Offsets count from the start of the block, not from the first record, so the front
        // record's data lies at kFirstRecord + kRecordHead.
        head.dataOffset = kFirstRecord + at + kRecordHead;
        std::memcpy(base_ + kFirstRecord + at, &head, sizeof head);
        at += kRecordHead + head.length;
    }
    std::memcpy(base_ + kUsedOffset, &used, sizeof used);
}

bool LongMessageBuffer::Queue(const MidiEvent& event, DWORD value) {
    const DWORD length = event.GetLength();
    const uint8_t* bytes = event.stored && event.stored->bytes ? event.stored->bytes : nullptr;
    if (length != 0 && length <= kShortMessageBytes) {
        // The status goes into the lowest byte: 0x90, 60, 100 becomes 0x643C90. Without stored
        // bytes the rest comes from data, which leaves out the status, hence i - 1.
        LPARAM packed = event.Status();
        for (DWORD i = 1; i < length; ++i)
            packed |= static_cast<LPARAM>(bytes ? bytes[i] : event.data[i - 1]) << (8 * i);
        // A short message tells only whether the value is nonzero; a long one carries it whole in
        // its record head.
        if (value != 0)
            packed |= kValueBit;
        return PostMessageW(owner_, kShortMessage, 0, packed) != FALSE;
    }
    if (!base_ || !bytes || length == 0)
        return false;
    int16_t busy = 0;
    std::memcpy(&busy, base_ + kBusyOffset, sizeof busy);
    // A busy block refuses the message instead of waiting, and the caller learns it from the
    // result.
    if (busy != 0)
        return false;
    SetBusy(true);
    RemoveConsumedRecords();
    const uint16_t used = UsedLength();
    // The record must fit both the 16-bit used length and the buffer after its four bytes of flags.
    if (static_cast<DWORD>(used) + kRecordHead + length > kSize - kFirstRecord) {
        SetBusy(false);
        return false;
    }
    uint8_t* record = base_ + kFirstRecord + used;
    RecordHead head{};
    head.dataOffset = kFirstRecord + used + kRecordHead;
    head.length = length;
    head.recorded = length;
    head.value = value;
    std::memcpy(record, &head, sizeof head);
    std::memcpy(record + kRecordHead, bytes, length);
    const auto grown = static_cast<uint16_t>(used + kRecordHead + length);
    std::memcpy(base_ + kUsedOffset, &grown, sizeof grown);
    // Cleared before the window is told, so a handler called by SendMessageW can queue another
    // message.
    SetBusy(false);
    const auto address = reinterpret_cast<LPARAM>(record);
    if (synchronous_)
        SendMessageW(owner_, kLongMessage, 0, address);
    else
        PostMessageW(owner_, kLongMessage, 0, address);
    return true;
}
