#pragma once
// A small object layer over the multimedia MIDI output functions: the device base CMidiDevice, the output
// device CMidiOutDevice (a port opened by number or by name, short, long and channel messages) and the message
// holder MIDIDEVMSG that owns or refers to a long-message buffer.

#include "Platform/Media/MmMidi.h"
#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

inline constexpr int kMidiDeviceNameChars = 32;
inline constexpr int kMidiErrorTextChars = 256;
// The callback and instance arguments of Open that stand for the device's own.
inline constexpr DWORD_PTR kMidiOwnCallback = static_cast<DWORD_PTR>(-1);
// Window messages of received MIDI input.
inline constexpr UINT MM_MIM_DATA = MIM_DATA;
inline constexpr UINT MM_MIM_LONGDATA = MIM_LONGDATA;
inline constexpr UINT MM_MOM_OPEN = MOM_OPEN;
inline constexpr UINT MM_MOM_CLOSE = MOM_CLOSE;
inline constexpr UINT MM_MOM_DONE = MOM_DONE;

class MIDIDEVMSG {
public:
    static constexpr int32_t kLongByReference = -3;
    static constexpr int32_t kLongOwned = -4;
    static constexpr int32_t kNoTime = -1;

    MIDIDEVMSG() = default;
    explicit MIDIDEVMSG(DWORD packed);
    MIDIDEVMSG(uint8_t status, uint8_t data1, uint8_t data2, int32_t timeStamp = kNoTime);
    // One to three bytes make a short message; longer ones are copied into a buffer the holder owns.
    MIDIDEVMSG(const uint8_t* bytes, DWORD length);
    // Refers to the header; the holder never frees it.
    explicit MIDIDEVMSG(MIDIHDR* header);
    ~MIDIDEVMSG();
    MIDIDEVMSG(const MIDIDEVMSG&) = delete;
    MIDIDEVMSG& operator=(const MIDIDEVMSG&) = delete;

    // A note-on with velocity 0 is kept as a note-off with velocity 64.
    void SetShort(DWORD packed);
    void SetLong(const uint8_t* bytes, DWORD length);
    void SetReference(MIDIHDR* header);
    // Empties the holder; an owned buffer still being sent waits in the pending table until it is done.
    void Reset();
    // The holder for a received input window message: MM_MIM_DATA gives the short message in the parameter and
    // answers whether its top byte is 1; MM_MIM_LONGDATA refers to the header in the parameter and answers its
    // recorded length (marking it done), or empties the holder and answers 0 without a header.
    int32_t SetFromInput(UINT message, DWORD_PTR parameter);

    // Bytes the message occupies.
    DWORD Length() const;
    bool IsLong() const { return header != nullptr; }
    int32_t Word() const { return message; }
    MIDIHDR* Header() const { return header; }
    int32_t TimeStamp() const { return timeStamp; }

private:
    friend class CMidiOutDevice;
    void FreeBuffer();

    int32_t ownsBuffer = 0;
    int32_t message = 0;
    MIDIHDR* header = nullptr;
    HGLOBAL buffer = nullptr;
    int32_t reserved = 0;
    int32_t timeStamp = kNoTime;
    // The port an owned buffer was sent on without waiting (held beside the word: a handle does not fit it).
    HMIDIOUT sentOn = nullptr;
};

class CMidiDevice {
public:
    CMidiDevice() = default;
    virtual ~CMidiDevice() = default;
    CMidiDevice(const CMidiDevice&) = delete;
    CMidiDevice& operator=(const CMidiDevice&) = delete;

    virtual int Open(UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
    virtual int OpenByName(const WCHAR* name, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
    virtual void OnOpened() {}
    virtual int Reset() { return 0; }
    virtual int Close();
    virtual void OnClosed() {}
    virtual MMRESULT Message(UINT message, DWORD_PTR param1, DWORD_PTR param2);
    virtual const WCHAR* GetErrorText(MMRESULT error);

    bool IsOpen() const { return open != 0; }
    const WCHAR* Name() const { return name; }

protected:
    void SetName(const WCHAR* text);

    int32_t open = 0;
    WCHAR name[kMidiDeviceNameChars] = {};
    WCHAR errorText[kMidiErrorTextChars] = {};
};

class CMidiOutDevice : public CMidiDevice {
public:
    // How long a waited long message may take beyond one millisecond per byte.
    static constexpr DWORD kLongMessageGraceMs = 2000;

    ~CMidiOutDevice() override;

    int Open(UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) override;
    int OpenByName(const WCHAR* name, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) override;
    int Reset() override;
    int Close() override;
    MMRESULT Message(UINT message, DWORD_PTR param1, DWORD_PTR param2) override;
    const WCHAR* GetErrorText(MMRESULT error) override;

    virtual void OnMidiClose() {}
    // Frees the long buffers whose sending has finished.
    virtual void OnMidiDone(MIDIHDR* header);
    virtual void OnMidiOpen() {}
    virtual bool CachePatches(UINT bank, WORD* patches, UINT flags);
    virtual bool CacheDrumPatches(UINT patch, WORD* keys, UINT flags);
    virtual bool Send(MIDIDEVMSG& holder, bool wait);

    bool NoteOn(int channel, int key, int velocity);
    bool NoteOff(int channel, int key, int velocity);
    bool PolyPressure(int channel, int key, int pressure);
    bool ChannelPressure(int channel, int value);
    bool ControlChange(int channel, int controller, int value);
    bool ControlChange14(int channel, int controller, int value);
    bool ProgramChange(int channel, int program);
    bool PitchBend(int channel, int value);
    bool SendAndWait(MIDIDEVMSG& holder) { return Send(holder, true); }
    bool SystemReset();
    bool BankSelect(int channel, int value) { return ControlChange(channel, 0, value); }
    bool BankSelect14(int channel, int value) { return ControlChange14(channel, 0, value); }
    void GetCaps(MIDIOUTCAPSW* target) const;

    HMIDIOUT Handle() const { return handle; }
    uint8_t RunningStatus() const { return runningStatus; }

    // The device's own callback: MOM_OPEN, MOM_CLOSE and MOM_DONE to OnMidiOpen, OnMidiClose and OnMidiDone.
    static void OwnCallback(HMIDIOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

private:
    bool SendChannel(uint8_t status, int channel, int data1, int data2);

    HMIDIOUT handle = nullptr;
    MIDIOUTCAPSW caps = {};
    uint8_t runningStatus = 0;
};

// Owned long buffers that were still being sent when their holder let them go.
int PendingMidiLongBuffers();
