/*
 * Sends MIDI messages to a Windows output port and manages the memory of long ones. The channel
 * functions wrap their bytes in a MIDIDEVMSG and pass it to Send, which picks the short or the
 * long route by whether the holder has a header. A port must be open before anything can be sent.
 * A long buffer whose holder goes away while the driver still has it moves to a table shared by
 * all devices, and OnMidiDone frees it later, so a caller who supplies a callback of its own must
 * see that OnMidiDone gets called.
 */
#include "Scv/Midi/MidiOutDevice.h"

#include "Mensor/Play/PlaybackState.h"
#include "Platform/Media/MidiBackend.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kPolyPressure = 0xA0;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kPitchBend = 0xE0;
constexpr uint8_t kSystem = 0xF0;
constexpr uint8_t kSystemReset = 0xFF;
constexpr uint8_t kReleaseVelocity = 64;
constexpr int kLsbController = 32;

// Status goes in the lowest byte, as midiOutShortMsg expects: 0x90, 60, 100 becomes 0x643C90.
DWORD Pack(uint8_t status, uint8_t data1, uint8_t data2) {
    return status | DWORD(data1) << 8 | DWORD(data2) << 16;
}

// Read atomically because the driver can change the flags from another thread while Send or
// FreeBuffer looks at them.
DWORD FlagsOf(MIDIHDR* header) {
    return std::atomic_ref<DWORD>(header->dwFlags).load();
}

// SetLong leaves the block locked for its whole life, since the header and its data pointer point
// into it; the lock is given back here.
void FreeGlobal(HGLOBAL buffer) {
    GlobalUnlock(buffer);
    GlobalFree(buffer);
}

// Owned long buffers let go while still being sent: freed by OnMidiDone once sent. The table grows as needed
// (a fixed table that was full would have to lose one).
struct PendingBuffer {
    // Lies at the start of the buffer, so it is gone once the buffer is freed.
    MIDIHDR* header;
    HGLOBAL buffer;
    // Kept because the header must be unprepared on the port it was sent on, after the holder has
    // gone.
    HMIDIOUT port;
};
// Guards the table, as holders can let go on one thread while the done callback arrives on
// another.
std::mutex pendingLock;
std::vector<PendingBuffer> pending;

} // namespace

int PendingMidiLongBuffers() {
    std::lock_guard<std::mutex> hold(pendingLock);
    return static_cast<int>(pending.size());
}

MIDIDEVMSG::MIDIDEVMSG(DWORD packed) {
    SetShort(packed);
}

MIDIDEVMSG::MIDIDEVMSG(uint8_t status, uint8_t data1, uint8_t data2, int32_t time) : timeStamp(time) {
    SetShort(Pack(status, data1, data2));
}

MIDIDEVMSG::MIDIDEVMSG(const uint8_t* bytes, DWORD length) {
    SetLong(bytes, length);
}

MIDIDEVMSG::MIDIDEVMSG(MIDIHDR* referenced) {
    SetReference(referenced);
}

MIDIDEVMSG::~MIDIDEVMSG() {
    FreeBuffer();
}

void MIDIDEVMSG::FreeBuffer() {
    if (ownsBuffer && buffer) {
        // Taken before the flags are read: otherwise the buffer could finish and OnMidiDone sweep
        // the table between the test and the push, leaving the entry there until some later sweep.
        std::lock_guard<std::mutex> hold(pendingLock);
        DWORD flags = FlagsOf(header);
        if ((flags & MHDR_INQUEUE) && sentOn) {
            pending.push_back({header, buffer, sentOn});
        } else {
            // Reached when a send without waiting has finished or was refused. A waited send
            // unprepares the header itself.
            if ((flags & MHDR_PREPARED) && sentOn)
                midiOutUnprepareHeader(sentOn, header, sizeof(MIDIHDR));
            FreeGlobal(buffer);
        }
    }
    // Clearing the fields makes a second call harmless. A header held by reference is merely
    // forgotten. The message word is left to the caller to set.
    ownsBuffer = 0;
    buffer = nullptr;
    header = nullptr;
    sentOn = nullptr;
}

void MIDIDEVMSG::Reset() {
    FreeBuffer();
    message = 0;
}

void MIDIDEVMSG::SetShort(DWORD packed) {
    FreeBuffer();
    // For example 0x003C90 (key 60, velocity 0) becomes 0x403C80. The channel in the low four bits
    // is kept.
    if ((packed & 0xF0u) == kNoteOn && (packed >> 16 & 0xFFu) == 0)
        packed = Pack(static_cast<uint8_t>(kNoteOff | (packed & 0x0Fu)), static_cast<uint8_t>(packed >> 8),
                      kReleaseVelocity);
    message = static_cast<int32_t>(packed);
}

void MIDIDEVMSG::SetLong(const uint8_t* bytes, DWORD length) {
    FreeBuffer();
    message = 0;
    if (!bytes || length == 0)
        return;
    // Missing bytes are filled with 0, and Length later goes by the status byte, not by the count
    // given here. Passing through SetShort also applies the rule for note-ons with velocity 0.
    if (length <= 3) {
        uint8_t packed[3] = {};
        std::memcpy(packed, bytes, length);
        SetShort(Pack(packed[0], packed[1], packed[2]));
        return;
    }
    // One block holds the header and, right behind it, the data, so a single free releases both.
    // When memory runs out the holder stays empty.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(MIDIHDR) + SIZE_T(length));
    auto* memory = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
    if (!memory) {
        if (block)
            GlobalFree(block);
        return;
    }
    header = reinterpret_cast<MIDIHDR*>(memory);
    *header = {};
    header->lpData = reinterpret_cast<char*>(memory + sizeof(MIDIHDR));
    header->dwBufferLength = length;
    header->dwBytesRecorded = length;
    std::memcpy(header->lpData, bytes, length);
    buffer = block;
    ownsBuffer = 1;
    // The negative marker shows up in Word; Length, IsLong and Send go by the header pointer
    // instead.
    message = kLongOwned;
}

void MIDIDEVMSG::SetReference(MIDIHDR* referenced) {
    FreeBuffer();
    header = referenced;
    message = referenced ? kLongByReference : 0;
}

int32_t MIDIDEVMSG::SetFromInput(UINT windowMessage, DWORD_PTR parameter) {
    if (windowMessage == MM_MIM_DATA) {
        SetShort(static_cast<DWORD>(parameter));
        return (parameter >> 24 & 0xFFu) == 1 ? 1 : 0;
    }
    if (windowMessage == MM_MIM_LONGDATA) {
        auto* received = reinterpret_cast<MIDIHDR*>(parameter);
        // A header with a buffer length of 0 is treated like a missing one. Window messages other
        // than the two handled here leave the holder as it was.
        if (received && received->dwBufferLength != 0) {
            SetReference(received);
            std::atomic_ref<DWORD>(received->dwFlags).fetch_or(MHDR_DONE);
            return static_cast<int32_t>(received->dwBytesRecorded);
        }
        Reset();
    }
    return 0;
}

DWORD MIDIDEVMSG::Length() const {
    if (header)
        return header->dwBytesRecorded;
    return static_cast<DWORD>(MidiMessageLength(static_cast<uint8_t>(message)));
}

int CMidiDevice::Open(UINT, DWORD_PTR, DWORD_PTR, DWORD) {
    open = 1;
    OnOpened();
    return 1;
}

int CMidiDevice::OpenByName(const WCHAR* text, DWORD_PTR, DWORD_PTR, DWORD) {
    SetName(text);
    return 1;
}

int CMidiDevice::Close() {
    name[0] = 0;
    open = 0;
    OnClosed();
    return 1;
}

MMRESULT CMidiDevice::Message(UINT, DWORD_PTR, DWORD_PTR) {
    return 0;
}

const WCHAR* CMidiDevice::GetErrorText(MMRESULT) {
    errorText[0] = 0;
    return errorText;
}

void CMidiDevice::SetName(const WCHAR* text) {
    int i = 0;
    // Stops one short of the array to leave room for the terminator, so at most 31 characters are
    // kept; null gives an empty name.
    for (; text && text[i] && i < kMidiDeviceNameChars - 1; ++i)
        name[i] = text[i];
    name[i] = 0;
}

// Virtual calls made from a destructor do not reach derived classes, so a subclass that overrides
// OnClosed must close the port itself beforehand to get that call.
CMidiOutDevice::~CMidiOutDevice() {
    if (handle)
        Close();
}

void CMidiOutDevice::OwnCallback(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
    // The instance value is taken as a device pointer, so whoever combines this callback with an
    // instance of their own must pass a CMidiOutDevice or null.
    auto* device = reinterpret_cast<CMidiOutDevice*>(instance);
    if (!device)
        return;
    switch (message) {
    case MM_MOM_OPEN:
        device->OnMidiOpen();
        break;
    case MM_MOM_CLOSE:
        device->OnMidiClose();
        break;
    case MM_MOM_DONE:
        device->OnMidiDone(reinterpret_cast<MIDIHDR*>(param1));
        break;
    default:
        break;
    }
}

int CMidiOutDevice::Open(UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
    // Comes before the flags are checked, so even a refused call leaves a previously open device
    // closed.
    if (open)
        Close();
    if ((flags & CALLBACK_TYPEMASK) != CALLBACK_FUNCTION)
        return 0;
    if (callback == kMidiOwnCallback)
        callback = reinterpret_cast<DWORD_PTR>(&CMidiOutDevice::OwnCallback);
    if (instance == kMidiOwnCallback)
        instance = reinterpret_cast<DWORD_PTR>(this);
    if (midiOutOpen(&handle, deviceId, callback, instance, flags) != MMSYSERR_NOERROR) {
        handle = nullptr;
        return 0;
    }
    // Kept for GetCaps and for the cache functions, which test the support bits before asking the
    // driver.
    midiOutGetDevCapsW(deviceId, &caps, sizeof caps);
    open = 1;
    OnOpened();
    return 1;
}

int CMidiOutDevice::OpenByName(const WCHAR* wanted, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
    const UINT count = midiOutGetNumDevs();
    if (count == 0 || !wanted)
        return 0;
    // Starts at -1 to try the MIDI mapper before the numbered ports; the signed 64-bit counter
    // keeps -1 below the unsigned count. The first port with the name decides: if it does not
    // open, no other is tried.
    for (int64_t id = -1; id < int64_t(count); ++id) {
        const UINT deviceId = id < 0 ? MIDI_MAPPER : static_cast<UINT>(id);
        MIDIOUTCAPSW found{};
        if (midiOutGetDevCapsW(deviceId, &found, sizeof found) != MMSYSERR_NOERROR)
            continue;
        if (std::u16string_view(found.szPname) != std::u16string_view(wanted))
            continue;
        if (!Open(deviceId, callback, instance, flags))
            return 0;
        // Set after Open, which may close an earlier port and so clear the name.
        SetName(wanted);
        return 1;
    }
    return 0;
}

int CMidiOutDevice::Reset() {
    if (!open)
        return 0;
    midiOutReset(handle);
    return 1;
}

int CMidiOutDevice::Close() {
    if (!open)
        return 0;
    // midiOutClose refuses while long buffers are still queued; the reset hands them back marked
    // done first.
    Reset();
    midiOutClose(handle);
    name[0] = 0;
    open = 0;
    handle = nullptr;
    OnClosed();
    return 1;
}

MMRESULT CMidiOutDevice::Message(UINT message, DWORD_PTR param1, DWORD_PTR param2) {
    return handle ? midiOutMessage(handle, message, param1, param2) : 0;
}

const WCHAR* CMidiOutDevice::GetErrorText(MMRESULT error) {
    // The returned text sits in the device's own buffer and is overwritten by the next call; an
    // unknown error code gives an empty text.
    if (midiOutGetErrorTextW(error, errorText, kMidiErrorTextChars) != MMSYSERR_NOERROR)
        errorText[0] = 0;
    return errorText;
}

void CMidiOutDevice::OnMidiDone(MIDIHDR*) {
    std::lock_guard<std::mutex> hold(pendingLock);
    // Ignores which header was reported and sweeps the whole table, so finished buffers of other
    // devices go too. Entries still being sent move to the front and stay. A buffer whose holder
    // still exists is not in the table and is left to that holder.
    auto done = std::stable_partition(pending.begin(), pending.end(),
                                      [](const PendingBuffer& entry) { return !(FlagsOf(entry.header) & MHDR_DONE); });
    for (auto entry = done; entry != pending.end(); ++entry) {
        // Must come before the free, because the header is part of the buffer.
        midiOutUnprepareHeader(entry->port, entry->header, sizeof(MIDIHDR));
        FreeGlobal(entry->buffer);
    }
    pending.erase(done, pending.end());
}

bool CMidiOutDevice::CachePatches(UINT bank, WORD* patches, UINT flags) {
    return open && (caps.dwSupport & MIDICAPS_CACHE) &&
           midiOutCachePatches(handle, bank, patches, flags) == MMSYSERR_NOERROR;
}

bool CMidiOutDevice::CacheDrumPatches(UINT patch, WORD* keys, UINT flags) {
    return open && (caps.dwSupport & MIDICAPS_CACHE) &&
           midiOutCacheDrumPatches(handle, patch, keys, flags) == MMSYSERR_NOERROR;
}

// Short messages go out at once. Long ones are prepared and queued, and with wait set the call
// returns after the driver is done or the time is up. Without wait the holder may be dropped at
// any time, as FreeBuffer then takes care of an owned buffer.
bool CMidiOutDevice::Send(MIDIDEVMSG& holder, bool wait) {
    if (!open)
        return false;
    const DWORD length = holder.Length();
    if (!holder.header) {
        if (length == 0)
            return false;
        const uint8_t status = static_cast<uint8_t>(holder.message);
        const uint8_t noteOnOfChannel = static_cast<uint8_t>(kNoteOn | (status & 0x0F));
        // After a note-on on channel 0 (0x90), a note-off 0x80 for key 60 goes out as 0x90, 60, 0.
        // Its release velocity is lost, and the holder itself is changed. After any other running
        // status the note-off is sent as it is and becomes the new running status.
        if ((status & 0xF0) == kNoteOff && noteOnOfChannel == runningStatus)
            // Goes out as a note-on with velocity 0, so that the status can run on.
            holder.message = static_cast<int32_t>(Pack(runningStatus, static_cast<uint8_t>(holder.message >> 8), 0));
        else if (status < kSystem)
            runningStatus = status;
        return midiOutShortMsg(handle, static_cast<DWORD>(holder.message)) == MMSYSERR_NOERROR;
    }

    MIDIHDR* header = holder.header;
    if (midiOutPrepareHeader(handle, header, sizeof(MIDIHDR)) != MMSYSERR_NOERROR)
        return false;
    MMRESULT result = midiOutLongMsg(handle, header, sizeof(MIDIHDR));
    if (!wait) {
        // Recorded even when the driver refused the message, since the header is prepared by now
        // and FreeBuffer needs the port to undo that.
        holder.sentOn = handle;
        return result == MMSYSERR_NOERROR;
    }
    MMRESULT error = result;
    const DWORD start = timeGetTime();
    while (result == MMSYSERR_NOERROR && !(FlagsOf(header) & MHDR_DONE)) {
        // 500 bytes may take up to 2500 ms. The unsigned difference stays right when timeGetTime
        // wraps around to 0.
        if (timeGetTime() - start > length + kLongMessageGraceMs) {
            // Makes the driver give the buffer back, so that the header can be unprepared below.
            Reset();
            error = MIDIERR_NOTREADY;
            break;
        }
        std::this_thread::yield();
    }
    midiOutUnprepareHeader(handle, header, sizeof(MIDIHDR));
    return error == MMSYSERR_NOERROR;
}

bool CMidiOutDevice::SendChannel(uint8_t status, int channel, int data1, int data2) {
    // Channel 16 wraps to 0, but data values are merely cut to a byte, so callers must keep them
    // within 0-127.
    MIDIDEVMSG holder(static_cast<uint8_t>((status & 0xF0) | (channel & 0x0F)), static_cast<uint8_t>(data1),
                      static_cast<uint8_t>(data2));
    return Send(holder, true);
}

bool CMidiOutDevice::NoteOn(int channel, int key, int velocity) {
    return SendChannel(kNoteOn, channel, key, velocity);
}
bool CMidiOutDevice::NoteOff(int channel, int key, int velocity) {
    return SendChannel(kNoteOff, channel, key, velocity);
}
bool CMidiOutDevice::PolyPressure(int channel, int key, int pressure) {
    return SendChannel(kPolyPressure, channel, key, pressure);
}
bool CMidiOutDevice::ChannelPressure(int channel, int value) {
    return SendChannel(kChannelPressure, channel, value, 0);
}
bool CMidiOutDevice::ControlChange(int channel, int controller, int value) {
    return SendChannel(kControlChange, channel, controller, value);
}
bool CMidiOutDevice::ControlChange14(int channel, int controller, int value) {
    // The upper seven bits go first, then the lower seven to the controller 32 higher: 1000 is
    // sent as 7 and 104. This pairing holds for controllers 0-31 and values up to 16383. If the
    // first message fails, the second is not sent.
    if (!ControlChange(channel, controller, value >> 7))
        return false;
    return ControlChange(channel, controller + kLsbController, value & 0x7F);
}
bool CMidiOutDevice::ProgramChange(int channel, int program) {
    return SendChannel(kProgramChange, channel, program, 0);
}
bool CMidiOutDevice::PitchBend(int channel, int value) {
    // Here the lower seven bits come first: the centre, 8192, is sent as 0 and 64.
    return SendChannel(kPitchBend, channel, value & 0x7F, value >> 7);
}
bool CMidiOutDevice::SystemReset() {
    MIDIDEVMSG holder(kSystemReset, 0, 0);
    return Send(holder, true);
}

void CMidiOutDevice::GetCaps(MIDIOUTCAPSW* target) const {
    // Holds what the last successful Open read, even after Close; all zero before that.
    if (target)
        *target = caps;
}
