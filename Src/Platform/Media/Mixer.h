#pragma once
// The audio mixer functions of the Win32 multimedia API over ALSA's simple mixer. Each sound card is one mixer
// device with one destination, the recording (wave-in) line; every ALSA element with a capture volume is a source
// line of it (microphone, line or analog input, by its name) with one volume control whose channels hold
// 0..65535; the card's capture-source selector, when it has one, is a MUX control of the destination whose items
// name the inputs. A device is read when it is opened; writes go to the card at once. Structures keep the sizes of the
// 32-bit system (MIXERLINEW 280 bytes, MIXERCONTROLW 228 bytes).

#include "Platform/Media/MmTimer.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct HMIXER__;
using HMIXER = HMIXER__*;
using HMIXEROBJ = HMIXER__*;

inline constexpr MMRESULT MIXERR_INVALLINE = 1024;
inline constexpr MMRESULT MIXERR_INVALCONTROL = 1025;

inline constexpr DWORD MIXER_OBJECTF_HANDLE = 0x80000000;
inline constexpr DWORD MIXER_OBJECTF_HMIXER = MIXER_OBJECTF_HANDLE;
inline constexpr DWORD MIXER_GETLINEINFOF_DESTINATION = 0x0;
inline constexpr DWORD MIXER_GETLINEINFOF_SOURCE = 0x1;
inline constexpr DWORD MIXER_GETLINEINFOF_LINEID = 0x2;
inline constexpr DWORD MIXER_GETLINEINFOF_COMPONENTTYPE = 0x3;
inline constexpr DWORD MIXER_GETLINEINFOF_QUERYMASK = 0xF;
inline constexpr DWORD MIXER_GETLINECONTROLSF_ALL = 0x0;
inline constexpr DWORD MIXER_GETLINECONTROLSF_ONEBYID = 0x1;
inline constexpr DWORD MIXER_GETLINECONTROLSF_ONEBYTYPE = 0x2;
inline constexpr DWORD MIXER_GETLINECONTROLSF_QUERYMASK = 0xF;
inline constexpr DWORD MIXER_GETCONTROLDETAILSF_VALUE = 0x0;
inline constexpr DWORD MIXER_GETCONTROLDETAILSF_LISTTEXT = 0x1;
inline constexpr DWORD MIXER_GETCONTROLDETAILSF_QUERYMASK = 0xF;
inline constexpr DWORD MIXER_SETCONTROLDETAILSF_VALUE = 0x0;

inline constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_WAVEIN = 7;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_LINE = 0x1002;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE = 0x1003;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_ANALOG = 0x100A;
inline constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_SPEAKERS = 4;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_VOLUME = 0x50030001;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MUTE = 0x20010002;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MUX = 0x70010001;
inline constexpr DWORD MIXERCONTROL_CONTROLTYPE_MIXER = 0x71010001;
inline constexpr DWORD MIXERCONTROL_CONTROLF_UNIFORM = 0x1;
inline constexpr DWORD MIXERCONTROL_CONTROLF_MULTIPLE = 0x2;

inline constexpr int MIXER_SHORT_NAME_CHARS = 16;
inline constexpr int MIXER_LONG_NAME_CHARS = 64;
inline constexpr int MAXPNAMELEN = 32;

#pragma pack(push, 4)
struct MIXERLINEW {
    DWORD cbStruct;
    DWORD dwDestination;
    DWORD dwSource;
    DWORD dwLineID;
    DWORD fdwLine;
    uint32_t dwUser;
    DWORD dwComponentType;
    DWORD cChannels;
    DWORD cConnections;
    DWORD cControls;
    WCHAR szShortName[MIXER_SHORT_NAME_CHARS];
    WCHAR szName[MIXER_LONG_NAME_CHARS];
    struct {
        DWORD dwType;
        DWORD dwDeviceID;
        WORD wMid;
        WORD wPid;
        DWORD vDriverVersion;
        WCHAR szPname[MAXPNAMELEN];
    } Target;
};
static_assert(sizeof(MIXERLINEW) == 280);

struct MIXERCONTROLW {
    DWORD cbStruct;
    DWORD dwControlID;
    DWORD dwControlType;
    DWORD fdwControl;
    DWORD cMultipleItems;
    WCHAR szShortName[MIXER_SHORT_NAME_CHARS];
    WCHAR szName[MIXER_LONG_NAME_CHARS];
    union {
        struct {
            DWORD dwMinimum;
            DWORD dwMaximum;
        };
        DWORD dwReserved[6];
    } Bounds;
    union {
        DWORD cSteps;
        DWORD dwReserved[6];
    } Metrics;
};
static_assert(sizeof(MIXERCONTROLW) == 228);

struct MIXERLINECONTROLSW {
    DWORD cbStruct;
    DWORD dwLineID;
    union {
        DWORD dwControlID;
        DWORD dwControlType;
    };
    DWORD cControls;
    DWORD cbmxctrl;
    MIXERCONTROLW* pamxctrl;
};

struct MIXERCONTROLDETAILS {
    DWORD cbStruct;
    DWORD dwControlID;
    DWORD cChannels;
    DWORD cMultipleItems;
    DWORD cbDetails;
    void* paDetails;
};

struct MIXERCONTROLDETAILS_UNSIGNED {
    DWORD dwValue;
};

struct MIXERCONTROLDETAILS_LISTTEXTW {
    DWORD dwParam1; // the line id of the item's source line, 0 when no line has its name
    DWORD dwParam2;
    WCHAR szName[MIXER_LONG_NAME_CHARS];
};
static_assert(sizeof(MIXERCONTROLDETAILS_LISTTEXTW) == 136);
#pragma pack(pop)

UINT mixerGetNumDevs();
MMRESULT mixerOpen(HMIXER* mixer, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT mixerClose(HMIXER mixer);
MMRESULT mixerGetLineInfoW(HMIXEROBJ mixer, MIXERLINEW* line, DWORD flags);
MMRESULT mixerGetLineControlsW(HMIXEROBJ mixer, MIXERLINECONTROLSW* controls, DWORD flags);
MMRESULT mixerGetControlDetailsW(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags);
MMRESULT mixerSetControlDetails(HMIXEROBJ mixer, MIXERCONTROLDETAILS* details, DWORD flags);

// What a mixer device holds, as the functions above report it. Sound cards come from ALSA; tests put devices of
// their own in place with SetMixerDevices.
struct MixerControlModel {
    DWORD type = MIXERCONTROL_CONTROLTYPE_VOLUME;
    std::string name;
    bool uniform = false;
    std::vector<DWORD> values; // one per channel, 0..65535; of a control with items, one per item, 0 or 1
    std::vector<std::string> items;
};
struct MixerLineModel {
    DWORD componentType = 0;
    std::string name;
    DWORD channels = 2;
    std::vector<MixerControlModel> controls;
};
struct MixerDeviceModel {
    std::string name;
    MixerLineModel destination;
    std::vector<MixerLineModel> sources;
};

class MixerDevices {
public:
    virtual ~MixerDevices() = default;
    virtual UINT Count() = 0;
    // The device's lines as they are now; false when it cannot be read.
    virtual bool Read(UINT device, MixerDeviceModel& model) = 0;
    // Writes the channel values of a control of a line (0 the destination, 1 + s source s); false when the device
    // refuses.
    virtual bool Write(UINT device, const MixerDeviceModel& model, int line, int control) = 0;
};
// Installs the devices the functions report (null: the sound cards); the previous ones.
MixerDevices* SetMixerDevices(MixerDevices* devices);
