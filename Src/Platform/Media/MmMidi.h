#pragma once
// The multimedia MIDI functions of the Win32 API over the system's MIDI devices (MidiBackend.h): outputs and
// inputs opened by device number, short and long messages, the done notification of long messages and the
// function callback of inputs. Long messages are sent at once: their MOM_DONE callback comes before
// midiOutLongMsg returns unless the device holds them. Input delivers MIM_DATA with the packed short message
// and the milliseconds since midiInStart on the device's input thread; system-exclusive input is not taken.

#include "Platform/Media/MmTimer.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

struct MidiOutDevice;
struct MidiInDevice;
using HMIDIOUT = MidiOutDevice*;
using HMIDIIN = MidiInDevice*;
using UINT_PTR = uintptr_t;

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT MIDIERR_UNPREPARED = 64;
inline constexpr MMRESULT MIDIERR_STILLPLAYING = 65;
inline constexpr MMRESULT MIDIERR_NOTREADY = 67;

inline constexpr UINT MIDI_MAPPER = static_cast<UINT>(-1);
// The mapper plays on the first device under a name of its own.
inline constexpr const char* kMidiMapperName = "MIDI Mapper";
inline constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
inline constexpr DWORD CALLBACK_NULL = 0x00000000;
inline constexpr DWORD CALLBACK_FUNCTION = 0x00030000;
inline constexpr DWORD MIDI_IO_STATUS = 0x00000020;

inline constexpr UINT MIM_OPEN = 0x3C1;
inline constexpr UINT MIM_CLOSE = 0x3C2;
inline constexpr UINT MIM_DATA = 0x3C3;
inline constexpr UINT MIM_LONGDATA = 0x3C4;
inline constexpr UINT MIM_MOREDATA = 0x3CC;
inline constexpr UINT MOM_OPEN = 0x3C7;
inline constexpr UINT MOM_CLOSE = 0x3C8;
inline constexpr UINT MOM_DONE = 0x3C9;

inline constexpr DWORD MHDR_DONE = 0x00000001;
inline constexpr DWORD MHDR_PREPARED = 0x00000002;
inline constexpr DWORD MHDR_INQUEUE = 0x00000004;

inline constexpr WORD MOD_MIDIPORT = 1;
inline constexpr DWORD MIDICAPS_VOLUME = 0x0001;
inline constexpr DWORD MIDICAPS_CACHE = 0x0004;
inline constexpr UINT kMidiErrorTextMax = 256;

struct MIDIHDR {
    char* lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    MIDIHDR* lpNext;
    DWORD_PTR reserved;
    DWORD dwOffset;
    DWORD_PTR dwReserved[4];
};

#pragma pack(push, 1)
struct MIDIOUTCAPSW {
    WORD wMid;
    WORD wPid;
    DWORD vDriverVersion;
    WCHAR szPname[32];
    WORD wTechnology;
    WORD wVoices;
    WORD wNotes;
    WORD wChannelMask;
    DWORD dwSupport;
};
struct MIDIINCAPSW {
    WORD wMid;
    WORD wPid;
    DWORD vDriverVersion;
    WCHAR szPname[32];
    DWORD dwSupport;
};
#pragma pack(pop)
static_assert(sizeof(MIDIOUTCAPSW) == 84);
static_assert(sizeof(MIDIINCAPSW) == 76);

using MidiOutCallback = void (*)(HMIDIOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
using MidiInCallback = void (*)(HMIDIIN device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

UINT midiOutGetNumDevs();
MMRESULT midiOutGetDevCapsW(UINT_PTR deviceId, MIDIOUTCAPSW* caps, UINT size);
MMRESULT midiOutOpen(HMIDIOUT* device, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT midiOutClose(HMIDIOUT device);
MMRESULT midiOutShortMsg(HMIDIOUT device, DWORD message);
MMRESULT midiOutPrepareHeader(HMIDIOUT device, MIDIHDR* header, UINT size);
MMRESULT midiOutUnprepareHeader(HMIDIOUT device, MIDIHDR* header, UINT size);
MMRESULT midiOutLongMsg(HMIDIOUT device, MIDIHDR* header, UINT size);
// Gives back every long message still held, then ends every sounding note on all 16 channels.
MMRESULT midiOutReset(HMIDIOUT device);
// No driver messages are understood.
MMRESULT midiOutMessage(HMIDIOUT device, UINT message, DWORD_PTR param1, DWORD_PTR param2);
// Sequencer ports keep no patch caches.
MMRESULT midiOutCachePatches(HMIDIOUT device, UINT bank, WORD* patches, UINT flags);
MMRESULT midiOutCacheDrumPatches(HMIDIOUT device, UINT patch, WORD* keys, UINT flags);
MMRESULT midiOutGetErrorTextW(MMRESULT error, WCHAR* text, UINT size);

UINT midiInGetNumDevs();
MMRESULT midiInGetDevCapsW(UINT_PTR deviceId, MIDIINCAPSW* caps, UINT size);
MMRESULT midiInOpen(HMIDIIN* device, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT midiInClose(HMIDIIN device);
MMRESULT midiInStart(HMIDIIN device);
MMRESULT midiInStop(HMIDIIN device);
MMRESULT midiInReset(HMIDIIN device);
MMRESULT midiInGetErrorTextW(MMRESULT error, WCHAR* text, UINT size);
