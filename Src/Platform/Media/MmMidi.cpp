/*
 * Keeps a table of live handles for outputs and one for inputs, and turns calls on a handle into
 * calls on the backend port that the device behind it owns. An open call checks its arguments,
 * opens the port, enters the device in its table and then sends the open notification. Later calls
 * look the handle up first and hold a shared reference while they work. Output sends are
 * serialised by a lock in the device, while input arrives through a callback given to the port and
 * is packed into one DWORD. A close takes the handle out of the table before it sends the close
 * notification.
 */
#include "Platform/Media/MmMidi.h"

#include "Platform/Media/MidiBackend.h"
#include "Platform/Win32/PathHelper.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

// The object behind an output handle. The handle is its address, and the table in Outputs() holds
// the owning reference.
struct MidiOutDevice {
    std::unique_ptr<MidiBackendOutput> port;
    MidiOutCallback callback = nullptr;
    DWORD_PTR instance = 0;
    // Sends one at a time; a done callback may send the next long message from inside the send.
    std::recursive_mutex sending;
    // The last channel status sent, read and written under sending. 0 means there is none, which
    // no real status can be confused with because those start at 0x80.
    uint8_t runningStatus = 0;
    // Long messages handed to the port and not yet done; midiOutClose refuses while it is above 0.
    // It is atomic because the done callback lowers it without taking sending itself.
    std::atomic<int> longInQueue{0};

    void Notify(UINT message, DWORD_PTR param1) {
        if (callback)
            callback(this, message, instance, param1, 0);
    }
};

// The object behind an input handle. startTime is atomic because the port's callback reads it
// while midiInStart may be setting it.
struct MidiInDevice {
    std::unique_ptr<MidiBackendInput> port;
    MidiInCallback callback = nullptr;
    DWORD_PTR instance = 0;
    std::atomic<DWORD> startTime{0};
    bool started = false;

    void Notify(UINT message, DWORD_PTR param1, DWORD_PTR param2) {
        if (callback)
            callback(this, message, instance, param1, param2);
    }
};

namespace {

// Live handles: a handle that is not here (closed, or never opened) is refused, never used.
template <class Device> class Handles {
public:
    void Add(const std::shared_ptr<Device>& device) {
        std::lock_guard<std::mutex> hold(lock);
        live[device.get()] = device;
    }
    // Looks the address up without dereferencing it, so a stale handle just gives null. The
    // returned reference keeps the device alive for the caller even if another thread removes the
    // handle meanwhile.
    std::shared_ptr<Device> Find(Device* handle) {
        std::lock_guard<std::mutex> hold(lock);
        auto found = live.find(handle);
        return found == live.end() ? nullptr : found->second;
    }
    void Remove(Device* handle) {
        std::lock_guard<std::mutex> hold(lock);
        live.erase(handle);
    }

private:
    std::mutex lock;
    std::map<Device*, std::shared_ptr<Device>> live;
};

Handles<MidiOutDevice>& Outputs() {
    static Handles<MidiOutDevice> outputs;
    return outputs;
}
Handles<MidiInDevice>& Inputs() {
    static Handles<MidiInDevice> inputs;
    return inputs;
}

constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kAllNotesOff = 123;
constexpr int kChannels = 16;

// Accepts no callback or a function callback; the other callback kinds are refused, and flag bits
// outside the type mask are ignored. Success is 0, so callers can test the result directly.
MMRESULT CheckCallbackFlags(DWORD flags, DWORD_PTR callback) {
    DWORD kind = flags & CALLBACK_TYPEMASK;
    if (kind != CALLBACK_NULL && kind != CALLBACK_FUNCTION)
        return MMSYSERR_INVALFLAG;
    if (kind == CALLBACK_FUNCTION && callback == 0)
        return MMSYSERR_INVALPARAM;
    return MMSYSERR_NOERROR;
}

// The mapper's number as a 32-bit or a pointer-sized -1.
bool IsMapper(UINT_PTR deviceId) {
    // Both forms are needed where pointers have 64 bits: a UINT mapper number widens to
    // 0xFFFFFFFF, which differs from a pointer-sized -1.
    return deviceId == MIDI_MAPPER || deviceId == static_cast<UINT_PTR>(-1);
}

// The device index a device number names; false when there is no such device.
bool DeviceIndex(UINT_PTR deviceId, size_t count, size_t& index) {
    // The mapper stands for device 0 and still goes through the range check, so with no devices it
    // fails like any other number. On failure index is left unset.
    if (IsMapper(deviceId))
        deviceId = 0;
    if (deviceId >= count)
        return false;
    index = deviceId;
    return true;
}

// A name that cannot be converted becomes an empty string, and the caps call still succeeds.
void CopyName(const std::string& name, WCHAR (&target)[32]) {
    if (!PathFromUtf8(name, target, 32))
        target[0] = 0;
}

MMRESULT ErrorText(MMRESULT error, WCHAR* text, UINT size) {
    if (!text || size == 0)
        return MMSYSERR_INVALPARAM;
    const char* message;
    switch (error) {
    case MMSYSERR_NOERROR:
        message = "The command was carried out.";
        break;
    case MMSYSERR_BADDEVICEID:
        message = "The device number is out of range.";
        break;
    case MMSYSERR_ALLOCATED:
        message = "The device is already in use.";
        break;
    case MMSYSERR_INVALHANDLE:
        message = "The device handle is not valid.";
        break;
    case MMSYSERR_NODRIVER:
        message = "There is no MIDI system on this computer.";
        break;
    case MMSYSERR_NOMEM:
        message = "There is not enough memory.";
        break;
    case MMSYSERR_NOTSUPPORTED:
        message = "The device does not support this function.";
        break;
    case MMSYSERR_INVALFLAG:
        message = "A flag is not valid.";
        break;
    case MMSYSERR_INVALPARAM:
        message = "A parameter is not valid.";
        break;
    case MIDIERR_UNPREPARED:
        message = "The header is not prepared.";
        break;
    case MIDIERR_STILLPLAYING:
        message = "The device is still sending.";
        break;
    case MIDIERR_NOTREADY:
        message = "The device is not ready.";
        break;
    // Codes without a text of their own, MMSYSERR_ERROR among them, get this general one.
    default:
        message = "The MIDI device reported an error.";
        break;
    }
    return PathFromUtf8(message, text, size) ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
}

} // namespace

UINT midiOutGetNumDevs() {
    return static_cast<UINT>(CurrentMidiBackend().OutputNames().size());
}

MMRESULT midiOutGetDevCapsW(UINT_PTR deviceId, MIDIOUTCAPSW* caps, UINT size) {
    if (!caps || size < sizeof(MIDIOUTCAPSW))
        return MMSYSERR_INVALPARAM;
    // One copy of the list serves both the range check and the name, so the index fits the list it
    // is used on.
    std::vector<std::string> names = CurrentMidiBackend().OutputNames();
    size_t index;
    if (!DeviceIndex(deviceId, names.size(), index))
        return MMSYSERR_BADDEVICEID;
    *caps = {};
    CopyName(IsMapper(deviceId) ? kMidiMapperName : names[index], caps->szPname);
    caps->wTechnology = MOD_MIDIPORT;
    caps->wChannelMask = 0xFFFF;
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutOpen(HMIDIOUT* handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
    if (!handle)
        return MMSYSERR_INVALPARAM;
    *handle = nullptr;
    if (MMRESULT bad = CheckCallbackFlags(flags, callback))
        return bad;
    MidiBackend& backend = CurrentMidiBackend();
    size_t index;
    if (!DeviceIndex(deviceId, backend.OutputNames().size(), index))
        return MMSYSERR_BADDEVICEID;
    auto device = std::make_shared<MidiOutDevice>();
    device->port = backend.OpenOutput(index);
    // Any failure of the backend to open the port is reported as the device being in use.
    if (!device->port)
        return MMSYSERR_ALLOCATED;
    if ((flags & CALLBACK_TYPEMASK) == CALLBACK_FUNCTION)
        device->callback = reinterpret_cast<MidiOutCallback>(callback);
    device->instance = instance;
    Outputs().Add(device);
    *handle = device.get();
    // Sent after the handle is in the table and stored for the caller, so the callback can already
    // use it.
    device->Notify(MOM_OPEN, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutClose(HMIDIOUT handle) {
    auto device = Outputs().Find(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (device->longInQueue > 0)
        return MIDIERR_STILLPLAYING;
    // The handle is dropped first, so a call on it from the MOM_CLOSE callback gets
    // MMSYSERR_INVALHANDLE. The local reference keeps the device alive through the notification.
    Outputs().Remove(handle);
    device->Notify(MOM_CLOSE, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutShortMsg(HMIDIOUT handle, DWORD message) {
    auto device = Outputs().Find(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    std::lock_guard<std::recursive_mutex> hold(device->sending);
    // The first MIDI byte is the lowest: 0x007F3C90 gives 90 3C 7F.
    uint8_t bytes[3] = {static_cast<uint8_t>(message), static_cast<uint8_t>(message >> 8),
                        static_cast<uint8_t>(message >> 16)};
    // A message without a status byte runs on the last channel status.
    if (bytes[0] < 0x80) {
        if (device->runningStatus == 0)
            return MMSYSERR_INVALPARAM;
        // Moves the data bytes up from the end, so neither is overwritten before it is copied.
        // After a status of 90, the message 0x7F40 arrives as 40 7F 00 and becomes 90 40 7F.
        bytes[2] = bytes[1];
        bytes[1] = bytes[0];
        bytes[0] = device->runningStatus;
    }
    size_t length = MidiMessageLength(bytes[0]);
    if (length == 0)
        return MMSYSERR_INVALPARAM;
    // Only channel statuses are remembered; a system message (F0 and up) leaves the running status
    // as it was.
    if (bytes[0] < 0xF0)
        device->runningStatus = bytes[0];
    return device->port->Send(bytes, length) ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

MMRESULT midiOutPrepareHeader(HMIDIOUT handle, MIDIHDR* header, UINT size) {
    if (!Outputs().Find(handle))
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(MIDIHDR) || !header->lpData)
        return MMSYSERR_INVALPARAM;
    // Preparing only sets the flag. The access is atomic because a done callback may change the
    // same flags from another thread.
    std::atomic_ref<DWORD>(header->dwFlags).fetch_or(MHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, MIDIHDR* header, UINT size) {
    if (!Outputs().Find(handle))
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(MIDIHDR))
        return MMSYSERR_INVALPARAM;
    std::atomic_ref<DWORD> flags(header->dwFlags);
    // A header still held by the port cannot be unprepared; one that was never prepared passes
    // without error.
    if (flags.load() & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    flags.fetch_and(~MHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutLongMsg(HMIDIOUT handle, MIDIHDR* header, UINT size) {
    auto device = Outputs().Find(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(MIDIHDR) || !header->lpData || header->dwBufferLength == 0)
        return MMSYSERR_INVALPARAM;
    std::atomic_ref<DWORD> flags(header->dwFlags);
    if (!(flags.load() & MHDR_PREPARED))
        return MIDIERR_UNPREPARED;
    if (flags.load() & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    // The flags and the count are set before the send because the done callback may run inside
    // SendLong; set afterwards, they would mark a finished header as queued for good.
    flags.fetch_and(~MHDR_DONE);
    flags.fetch_or(MHDR_INQUEUE);
    ++device->longInQueue;
    MidiOutDevice* raw = device.get();
    // Recursive, so that a MOM_DONE callback running inside SendLong can send again on the same
    // thread.
    std::lock_guard<std::recursive_mutex> hold(device->sending);
    bool sent =
        device->port->SendLong(reinterpret_cast<const uint8_t*>(header->lpData), header->dwBufferLength, [raw, header] {
            std::atomic_ref<DWORD> done(header->dwFlags);
            // The header is released and the count lowered before MOM_DONE, so the callback may
            // unprepare the header or queue it again.
            done.fetch_and(~MHDR_INQUEUE);
            done.fetch_or(MHDR_DONE);
            --raw->longInQueue;
            raw->Notify(MOM_DONE, reinterpret_cast<DWORD_PTR>(header));
        });
    // A refused message is taken back out of the queue state, and no MOM_DONE is sent from here.
    if (!sent) {
        flags.fetch_and(~MHDR_INQUEUE);
        --device->longInQueue;
        return MMSYSERR_ERROR;
    }
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDIOUT handle) {
    auto device = Outputs().Find(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    // Called before taking sending, so it does not wait for a send in progress on another thread.
    device->port->Reset();
    std::lock_guard<std::recursive_mutex> hold(device->sending);
    bool sent = true;
    for (int channel = 0; channel < kChannels; ++channel) {
        const uint8_t allOff[3] = {static_cast<uint8_t>(kControlChange | channel), kAllNotesOff, 0};
        // Send stands to the left of &&, so a failure on one channel does not skip the remaining
        // ones. Channel index 9 gets B9 7B 00.
        sent = device->port->Send(allOff, sizeof allOff) && sent;
    }
    // The next short message has to bring its own status byte.
    device->runningStatus = 0;
    return sent ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

// The handle is checked first, so a bad one is reported as such and not as an unsupported
// function.
MMRESULT midiOutMessage(HMIDIOUT handle, UINT, DWORD_PTR, DWORD_PTR) {
    return Outputs().Find(handle) ? MMSYSERR_NOTSUPPORTED : MMSYSERR_INVALHANDLE;
}

MMRESULT midiOutCachePatches(HMIDIOUT handle, UINT, WORD*, UINT) {
    return Outputs().Find(handle) ? MMSYSERR_NOTSUPPORTED : MMSYSERR_INVALHANDLE;
}

MMRESULT midiOutCacheDrumPatches(HMIDIOUT handle, UINT, WORD*, UINT) {
    return Outputs().Find(handle) ? MMSYSERR_NOTSUPPORTED : MMSYSERR_INVALHANDLE;
}

MMRESULT midiOutGetErrorTextW(MMRESULT error, WCHAR* text, UINT size) {
    return ErrorText(error, text, size);
}

UINT midiInGetNumDevs() {
    return static_cast<UINT>(CurrentMidiBackend().InputNames().size());
}

MMRESULT midiInGetDevCapsW(UINT_PTR deviceId, MIDIINCAPSW* caps, UINT size) {
    if (!caps || size < sizeof(MIDIINCAPSW))
        return MMSYSERR_INVALPARAM;
    std::vector<std::string> names = CurrentMidiBackend().InputNames();
    // Inputs have no mapper: -1 is out of range here like any other number too large.
    if (deviceId >= names.size())
        return MMSYSERR_BADDEVICEID;
    *caps = {};
    CopyName(names[deviceId], caps->szPname);
    return MMSYSERR_NOERROR;
}

MMRESULT midiInOpen(HMIDIIN* handle, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
    if (!handle)
        return MMSYSERR_INVALPARAM;
    *handle = nullptr;
    if (MMRESULT bad = CheckCallbackFlags(flags, callback))
        return bad;
    MidiBackend& backend = CurrentMidiBackend();
    if (deviceId >= backend.InputNames().size())
        return MMSYSERR_BADDEVICEID;
    auto device = std::make_shared<MidiInDevice>();
    // The callback and instance are set before the port is opened, since the port is given a
    // function that uses them.
    if ((flags & CALLBACK_TYPEMASK) == CALLBACK_FUNCTION)
        device->callback = reinterpret_cast<MidiInCallback>(callback);
    device->instance = instance;
    MidiInDevice* raw = device.get();
    // Captures the plain pointer because the device owns the port; a shared reference held there
    // would let the device keep itself alive.
    device->port = backend.OpenInput(deviceId, [raw](const uint8_t* bytes, size_t count) {
        size_t length = MidiMessageLength(bytes[0]);
        // Drops messages without a known length and those cut short.
        if (length == 0 || count < length)
            return;
        DWORD packed = bytes[0];
        for (size_t i = 1; i < length; ++i)
            packed |= static_cast<DWORD>(bytes[i]) << (8 * i);
        // Unsigned subtraction stays right when the clock wraps: a start of 0xFFFFFFF0 and a time
        // of 0x10 give 32 milliseconds.
        raw->Notify(MIM_DATA, packed, timeGetTime() - raw->startTime.load());
    });
    if (!device->port)
        return MMSYSERR_ALLOCATED;
    Inputs().Add(device);
    *handle = raw;
    device->Notify(MIM_OPEN, 0, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT midiInStart(HMIDIIN handle) {
    auto device = Inputs().Find(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    // Starting twice succeeds and leaves the time base alone, so time stamps do not jump back to
    // 0.
    if (device->started)
        return MMSYSERR_NOERROR;
    // Set before the port starts, because the first message may arrive before Start returns. If
    // Start fails, started stays false and a later call tries again.
    device->startTime = timeGetTime();
    if (!device->port->Start())
        return MMSYSERR_ERROR;
    device->started = true;
    return MMSYSERR_NOERROR;
}

MMRESULT midiInStop(HMIDIIN handle) {
    auto device = Inputs().Find(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    // Runs whether or not input was started, so stopping an idle device also succeeds.
    device->port->Stop();
    device->started = false;
    return MMSYSERR_NOERROR;
}

MMRESULT midiInReset(HMIDIIN handle) {
    // No input buffers are queued here to give back, so a reset is just a stop.
    return midiInStop(handle);
}

MMRESULT midiInClose(HMIDIIN handle) {
    auto device = Inputs().Find(handle);
    if (!device)
        return MMSYSERR_INVALHANDLE;
    // The port is stopped before the handle is dropped, and MIM_CLOSE comes last, while the local
    // reference still holds the device.
    device->port->Stop();
    Inputs().Remove(handle);
    device->Notify(MIM_CLOSE, 0, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT midiInGetErrorTextW(MMRESULT error, WCHAR* text, UINT size) {
    return ErrorText(error, text, size);
}
