#pragma once
// The one playback state of a performance: per output route the notes it sounds, its channels, base velocity and
// transposition; per MIDI channel the last controllers, patch, pressure and pitch wheel; per staff the notes it
// sounds. The interpreter applies one play packet to it and, when sending, turns it into driver events for the
// main output queue. It runs under the player's lock (on the driver's timer while playing, on the generating
// thread while chasing).

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/MidiDriver/MidiPacket.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlayPacket.h"
#include "Mensor/Play/ScvPatch.h"

#include <cstdint>
#include <mutex>

inline constexpr int kPlaybackRoutes = 128;
inline constexpr int kPlaybackChannels = 128;
inline constexpr int kNoteSlots = 16;
inline constexpr int kAllPlaybackLayers = 5;
inline constexpr uint8_t kControllerUnset = 255;
// The pitch wheel of a reset channel: 0x1FC0, as the stored tables hold it.
inline constexpr int16_t kResetPitchWheel = 8128;
// The driver event statuses the interpreter sends.
inline constexpr uint8_t MIDI_KEYOFF = DriverStatus::kNoteOff;
inline constexpr uint8_t MIDI_KEYON = DriverStatus::kNoteOn;
inline constexpr uint8_t MIDI_CONTROLLER = DriverStatus::kController;
inline constexpr uint8_t MIDI_PATCH_CHANGE = 0xC0;
inline constexpr uint8_t MIDI_PRESSURE = 0xD0;
inline constexpr uint8_t MIDI_PITCHWHEEL = DriverStatus::kPitchBend;
inline constexpr uint8_t MIDI_SYSEX = DriverStatus::kSystem;
inline constexpr uint8_t MIDI_METAEVENT = DriverStatus::kMeta;
// A measure mark for the playback controls: status 0, no data bytes, the mark kind in the lead flags.
inline constexpr uint8_t PP_MEASUREMARK = DriverStatus::kControl;
inline constexpr uint8_t kProgramChange = MIDI_PATCH_CHANGE;
inline constexpr uint8_t kChannelPressure = MIDI_PRESSURE;
// A route's 16-bit value between measures: its swing.
using OUTPUTROUTESTATE2 = int16_t;
inline constexpr uint8_t kVolumeController = 7, kPanController = 10, kReverbController = 91;

#pragma pack(push, 1)
struct NOTESLOT {
    uint8_t originalKey = 0; // 0: free
    uint8_t soundingKey = 0;
    int16_t channel = 0;
    uint8_t velocity = 0;
};
static_assert(sizeof(NOTESLOT) == 5);

struct OUTPUTROUTESTATE {
    int16_t channel = 0;
    int16_t channel2 = -1;
    int16_t channel3 = -1;
    NOTESLOT notes[kNoteSlots];
    uint8_t baseVelocity = 0;
    int8_t transposition = 0;
    int16_t swing = 0;
    int16_t noteEvents = 0;
};

struct MIDICHANNELSTATE {
    uint8_t controllers[128];
    ScvPatch patch;
    uint8_t pressure = 0;
    int16_t pitchWheel = kResetPitchWheel;
    MIDICHANNELSTATE();
};

struct STAFFSTATE {
    NOTESLOT notes[kNoteSlots];
    int16_t changes = 0;
    uint32_t levelTick = 0;
    int16_t seenChanges = 0;
    uint8_t level = 0;
};
#pragma pack(pop)

// Chase options: the kinds of events that reach the devices while packets run silently to the start point.
namespace ChaseOption {
inline constexpr uint8_t kPatches = 0x01;
inline constexpr uint8_t kControllers = 0x02;
inline constexpr uint8_t kPitchWheel = 0x04;
inline constexpr uint8_t kPressure = 0x08;
} // namespace ChaseOption

// Sizes the lists (staves: the given count); false, and everything cleared, when a list cannot grow.
bool BuildPlaybackState(int staffCount = 0);
void ClearPlaybackState();
// Every route silent-free and reset: route i takes channels[i] (null: silent), base velocity and swing from the
// document options; channel i takes patches[i] (null: each channel the patch of its first route, given in
// routePatches, or the default patch), controllers unset and the reset pitch wheel.
void ResetPlaybackState(const int16_t* channels, const ScvPatch* patches, const ScvPatch* routePatches = nullptr);
// The state a run leaves, kept in the document (Others tags 6 and 7) for a run whose start mode restores it: per
// route the base velocity, transposition and swing, the tempo, and per channel the controllers, patch, pressure and
// pitch wheel.
bool HasStoredPlaybackState();
bool StorePlaybackState();
// Resets (as ResetPlaybackState) and then takes the stored values; false, with the reset state, when none is stored.
bool RestorePlaybackState(const int16_t* channels, const ScvPatch* routePatches);
void SetChaseOptions(uint8_t options);
// The play-position callback of PP_CALLBACK packets (driver time, position, value1).
using PlayPositionCallback = void (*)(int32_t driverTime, int32_t position, int16_t value);
void SetPlayPositionCallback(PlayPositionCallback callback);

// Called for every measure marker and tempo change the interpreter applies while set (the silent walks that time
// the music); the player's lock is held.
using PlaybackTrackHook = void (*)(const PLAYPACKET& packet, int32_t driverTime);
void SetPlaybackTrackHook(PlaybackTrackHook hook);

// Applies one packet; false only when a send fails (the player tries the packet again).
bool InterpretPlayPacket(const PLAYPACKET& packet, bool send, int32_t driverTime, int32_t scoreTime, bool recordTempo);
// Sends at once the patch of every channel that a route uses (with its bank selects), the first route's patch
// where routes share a channel.
void SendChannelSetup(bool enabled);
// Note-offs for every note the route sounds (all routes when bit 15 is set), sent at once to the main queue.
void AllNotesOff(int16_t route);

// Changes that reach a performance while a run is prepared (nothing otherwise), made by the playback model:
// the staff's play record read again (solo counted anew); a channel's stored volume (7), pan (10) or reverb (91)
// taken into the state and sent at once; a channel's patch kept and sent at once; the volume (or every setting) of
// each channel the routes use sent again, scaled by the master volume.
void RefreshPlaybackSpec(int16_t staff);
void ApplyChannelSpecController(int16_t channel, uint8_t controller);
void SetChannelPatch(int16_t channel, const ScvPatch& patch);
void ReapplyVolumes();
void ReapplySpecs();
// The master reverb sent at once: code 6 its type (a non-registered parameter write), code 12 its level.
void SendMasterReverb(int code);
// While the master reverb is on: its type and its level, the five controllers queued in order on the main queue.
void ResendMasterReverb();
// A staff's display level on a channel (0-127): the loudest note it sounds, falling by a fifth every 100 ms once
// nothing changes, scaled by the channel's volume setting and controller 7.
int StaffLevel(int16_t staffIndex, int16_t channel);

// Copies of an element, or the shared default when the index is outside the list.
OUTPUTROUTESTATE GetRouteState(int route);
MIDICHANNELSTATE GetChannelState(int channel);
// The swing value a route carries from measure to measure (0 outside the list).
int16_t GetRouteSwing(int route);
void SetRouteSwing(int route, int16_t swing);
// The percussion map expressions have put in force for a staff's layer (-1: none); layer kAllPlaybackLayers sets
// the four layers.
int32_t GetPercMapInForce(int staff, int layer);
void SetPercMapInForce(int staff, int layer, int32_t map);
STAFFSTATE GetStaffState(int staff);
void SetRouteChannels(int route, int16_t channel2, int16_t channel3);

// The lock of the player clock and the playback state.
std::mutex& PlayerMutex();
// The player clock; the caller holds the player's lock.
PlayerClock& HeldPlayerClock();
// The document's playback tempo into the clock (tempo, exact tempo, rate).
void SetDocumentTempo(PlayerClock& clock);
