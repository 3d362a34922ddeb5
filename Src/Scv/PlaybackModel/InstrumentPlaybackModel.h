#pragma once
// The instrument playback model: for the current document, every staff and audio track of the score-order list
// (65400) with the playback settings that the mixer, the instrument list and the Score Manager show and change —
// the route of each play-record entry, mute and solo, levels, recording channels and names, and through the
// channels of the routes their volume, pan and reverb. It is a cache over the document's records: every change is
// written through as one undoable edit, passed to a running performance and told to the listeners.
// Slot s is list position s + 2 (position 1 holds the list's placeholder); a special staff's slot is an audio track.

#include "Mensor/Play/ChannelPlaySpec.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/ScvPatch.h"
#include "Mensor/Util/ScvList.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>

#pragma pack(push, 1)
// A recording channel: the input channel value and bit 0 armed.
struct RECCHANNEL {
    int16_t channel = 0;
    uint32_t armed = 0;
};

struct PLAYENTRY {
    static constexpr uint32_t kPlays = 0x1;
    static constexpr uint32_t kSolo = 0x2;
    int16_t route = -1;
    RECCHANNEL record;
    uint32_t flags = 0;
    int16_t level = 101;
};

struct STAFFINFO {
    uint32_t nameOffset = 0;
    RECCHANNEL record;
    PLAYENTRY entries[6];
};

struct AUDIOTRACKINFO {
    uint32_t nameOffset = 0;
    uint8_t armed = 0;
    uint8_t plays = 0;
    uint8_t solo = 0;
    uint16_t volume = 127;
    uint16_t pan = 64;
};

#pragma pack(pop)

// Values for several differing values and for none.
namespace ModelValue {
inline constexpr int kNone = -1;
inline constexpr int kDiffering = -2;
// Plays of a slot: none, all, some; solo: none, all, some.
inline constexpr int kPlaysNone = 0, kPlaysAll = 1, kPlaysMixed = 2;
inline constexpr int kSoloNone = 0, kSoloAll = 4, kSoloMixed = 5;
} // namespace ModelValue

// Transcription record mode in which every armed staff and layer records its channel.
inline constexpr int kMultiStaffRecordMode = 6;
// The record target staff that marks the switched state.
inline constexpr int16_t kSwitchedRecordTarget = 0x7FFF;

class InstrumentPlaybackModel {
public:
    InstrumentPlaybackModel() = default;
    InstrumentPlaybackModel(const InstrumentPlaybackModel&) = delete;
    InstrumentPlaybackModel& operator=(const InstrumentPlaybackModel&) = delete;

    // Builds every list from the current document; false, the lists emptied, when one cannot be sized.
    bool Rebuild(bool refreshList);
    // Empties the lists (no document).
    void Clear();
    // Reads the six entries of a staff again; false when the model is out of step with the score.
    bool RefreshStaff(int16_t staff);

    // Queries.
    int SlotCount() const { return slotIndex_.GetSize(); }
    int SlotOfStaff(int16_t staff) const;
    int16_t GetSlotStaff(int slot, int* kind = nullptr) const;
    PLAY_SPEC_INDEX GetSlotIndex(int slot) const;
    bool IsAudioTrack(int slot) const { return GetSlotIndex(slot).kind == PLAY_SPEC_INDEX::kAudioTrack; }
    bool GetStaffInfo(int index, STAFFINFO& info) const;
    bool SetStaffInfo(int index, const STAFFINFO& info);
    bool GetAudioTrackInfo(int index, AUDIOTRACKINFO& info) const;
    bool SetAudioTrackInfo(int index, const AUDIOTRACKINFO& info);
    uint32_t GetSlotNameOffset(int slot) const;
    void GetSlotName(int slot, ScvUString& name) const;
    bool GetEntry(int slot, int entry, PLAYENTRY& out) const;
    bool SetEntry(int slot, int entry, const PLAYENTRY& in);
    bool GetStaffHead(int slot, uint32_t& nameOffset, RECCHANNEL& record) const;
    bool SetStaffHead(int slot, uint32_t nameOffset, const RECCHANNEL& record);
    int16_t GetSlotRoute(int slot) const;
    int16_t GetEntryRoute(int slot, int entry) const;
    static int16_t RouteChannel(int16_t route);
    static void GetRoutePatch(int16_t route, ScvPatch& patch);
    // The route's percussion-map reference into the out value; its index in the document's table, -1 when none.
    static int GetRoutePercussionMap(int16_t route, int16_t& reference);
    int16_t GetEntryChannel(int slot, int entry) const;
    int16_t GetSlotChannel(int slot) const;
    // 0 with the patch, kDiffering when the routes differ, kNone without a route.
    int GetSlotPatch(int slot, ScvPatch& patch) const;
    int GetEntryPatch(int slot, int entry, ScvPatch& patch) const;
    int GetSlotPlays(int slot) const;
    bool GetEntryPlays(int slot, int entry) const;
    int GetAllPlays() const;
    int GetSlotSolo(int slot) const;
    bool GetEntrySolo(int slot, int entry) const;
    int GetAllSolo() const;
    int16_t GetEntryLevel(int slot, int entry) const;
    int16_t GetSlotLevel(int slot) const;

    // Changes, each one undoable edit.
    void SetSlotRoute(int slot, int16_t route);
    void SetEntryRoute(int slot, int entry, int16_t route, bool mixerToo);
    void SetSlotPlays(int slot, bool on);
    void SetEntryPlays(int slot, int entry, bool on);
    void TogglePlays(int slot, int entry);
    void SetPlays(int slot, int entry, bool on);
    void SetAllPlays(bool on);
    void ToggleAllPlays();
    void SetSlotSolo(int slot, bool on);
    void SetEntrySolo(int slot, int entry, bool on);
    void ToggleSolo(int slot, int entry);
    void SetSolo(int slot, int entry, bool on);
    void SetAllSolo(bool on);
    void ToggleAllSolo();
    void SetEntryLevel(int slot, int entry, int16_t level);
    void SetRouteChannel(int16_t route, int16_t channel);
    void SetEntryRouteChannel(int slot, int entry, int16_t channel);
    void SetSlotRouteChannel(int slot, int16_t channel);
    void SetRoutePatch(int16_t route, const ScvPatch& patch);
    void SetEntryPatch(int slot, int entry, const ScvPatch& patch);
    void SetSlotPatch(int slot, const ScvPatch& patch);
    void SetRoutePercussionMap(int16_t route, int index);

    // Writes a staff slot's entries (or an audio track's values) back to the document; one entry alone.
    void SaveSlot(int slot);
    void SaveEntry(int slot, int entry);

    // Notices of the route handlers and the Score Manager.
    void NotifyRouteAssigned(int16_t staff, int entry);
    void NotifySlotRoutesAssigned(int slot);
    void NotifySlotRouteChanged(int slot, int entry, bool mixerToo);
    void NotifyChannelController(int16_t channel, int controller);
    void AnnounceControllerForAllChannels(int controller);

    // Volume, pan and reverb by channel value (the channel's record, its defaults while it has none).
    static int16_t GetChannelVolume(int16_t channel);
    static int16_t GetChannelPan(int16_t channel);
    static int16_t GetChannelReverb(int16_t channel);
    static bool IsChannelVolumeOn(int16_t channel);
    static bool IsChannelPanOn(int16_t channel);
    static bool IsChannelReverbOn(int16_t channel);
    void SetChannelVolume(int16_t channel, int16_t value);
    void SetChannelPan(int16_t channel, int16_t value);
    void SetChannelReverb(int16_t channel, int16_t value);
    void SetChannelVolumeOn(int16_t channel, bool on);
    void SetChannelPanOn(int16_t channel, bool on);
    void SetChannelReverbOn(int16_t channel, bool on);
    // By entry: kNone without a route.
    int16_t GetEntryVolume(int slot, int entry) const;
    int16_t GetEntryPan(int slot, int entry) const;
    int16_t GetEntryReverb(int slot, int entry) const;
    // By slot: the common value of the slot's channels, kDiffering, or kNone.
    int16_t GetSlotVolume(int slot) const;
    int16_t GetSlotPan(int slot) const;
    int16_t GetSlotReverb(int slot) const;
    int IsSlotVolumeOn(int slot) const;
    int IsSlotPanOn(int slot) const;
    int IsSlotReverbOn(int slot) const;
    void SetSlotVolume(int slot, int16_t value);
    void SetSlotPan(int slot, int16_t value);
    void SetSlotReverb(int slot, int16_t value);
    void SetSlotVolumeOn(int slot, bool on);
    void SetSlotPanOn(int slot, bool on);
    void SetSlotReverbOn(int slot, bool on);
    // Controller 7 or 10 of a staff's (or its style's) entry, or of its common route with -1.
    int16_t GetStaffChannelControl(int16_t staff, bool styleSpec, int entry, int controller) const;
    void SetStaffChannelControl(int16_t staff, bool styleSpec, int entry, int16_t value, int controller);
    // The master record (channel play spec 0xFFFF): volume, reverb type and level, the reverb flag of both.
    int16_t GetMasterVolume() const { return master_.volume.value; }
    bool IsMasterVolumeOn() const;
    int16_t GetMasterReverbType() const { return master_.pan.value; }
    int16_t GetMasterReverbLevel() const { return master_.reverb.value; }
    bool IsMasterReverbOn() const;
    void SetMasterVolume(int16_t value);
    void SetMasterVolumeOn(bool on);
    void SetMasterReverbLevel(int16_t value);
    void SetMasterReverbType(int16_t value);
    void SetMasterReverbOn(bool on);

    // The recording arm state of the staves and layers (the transcription record mode decides its form).
    bool IsSlotArmed(int slot) const;
    void SetSlotArmed(int slot, bool on);
    bool IsLayerArmed(int slot, int layer) const;
    void SetLayerArmed(int slot, int layer, bool on);
    bool ToggleArm(int slot, int layer);
    void SetSlotArmedState(int slot, bool on);
    bool AnyLayerArmed(int slot) const;
    int SlotArmIcon(int slot) const;
    int LayerArmIcon(int slot, int layer) const;
    int16_t GetRecordChannel(int slot, int layer) const;
    void SetEntryRecordChannel(int slot, int entry, int16_t channel);
    void SetAllLayersRecordChannel(int slot, int16_t channel);
    static void GetRecordTarget(int16_t& staff, int& layer);
    static void SetRecordTarget(int16_t staff, int layer);
    int IsRecordTargetSwitched() const;
    void SwitchRecordTarget();
    void SetRecordTargetSwitched(bool on);
    bool NotifyRecordModeChanged(int a, int b);
    void NotifyArmChanged(int slot);

private:
    // The staff info of a staff slot, null otherwise; and the audio-track info of a track slot.
    STAFFINFO* StaffOf(int slot);
    const STAFFINFO* StaffOf(int slot) const;
    AUDIOTRACKINFO* TrackOf(int slot);
    const AUDIOTRACKINFO* TrackOf(int slot) const;
    void LoadStaffEntries(int slot, STAFFINFO& info) const;
    // Bit of the six entries set (plays or solo), with the edit, the engine and the notices of that family.
    void SetSlotFlag(int slot, uint32_t bit, bool on);
    void SetEntryFlag(int slot, int entry, uint32_t bit, bool on);
    void SetAllFlags(uint32_t bit, bool on);
    int SlotFlagState(int slot, uint32_t bit) const;
    int AllFlagState(uint32_t bit) const;
    bool EntryFlag(int slot, int entry, uint32_t bit) const;
    // The bit of a slot (entry -1) or of one entry toggled, or set unless it stands so already; then the mixer's
    // notice of that family.
    void ToggleFlag(int slot, int entry, uint32_t bit);
    void SetFlag(int slot, int entry, uint32_t bit, bool on);
    void TellMixerAllFlagChanged(uint32_t bit);
    // The channel values of the slot's entries' routes (kNone for an entry without one).
    void EntryChannels(int slot, int16_t channels[6]) const;
    using ChannelGetter = int16_t (*)(int16_t);
    using ChannelFlagGetter = bool (*)(int16_t);
    using ChannelSetter = void (InstrumentPlaybackModel::*)(int16_t, int16_t);
    using ChannelFlagSetter = void (InstrumentPlaybackModel::*)(int16_t, bool);
    int16_t SlotChannelValue(int slot, ChannelGetter get) const;
    int SlotChannelFlag(int slot, ChannelFlagGetter get) const;
    void SetSlotChannelValue(int slot, int16_t value, int32_t caption, ChannelSetter set);
    void SetSlotChannelFlag(int slot, bool on, int32_t caption, ChannelFlagSetter set);
    void SetChannelSetting(int16_t channel, int which, int16_t value);
    void SetChannelSettingOn(int16_t channel, int which, bool on);
    // The walk after a change of a route's channel (kind 0), patch (1) or percussion map (2).
    void AnnounceRouteChange(int16_t route, int kind);
    void SaveMaster();
    void SetTrackValue(int slot, int controller, int16_t value);

    SCVLIST<PLAY_SPEC_INDEX> slotIndex_;
    SCVLIST<STAFFINFO> staves_;
    SCVLIST<AUDIOTRACKINFO> tracks_;
    SCVLIST<unsigned short> names_;
    SV_ChannelPlaySpec master_;
};

// The one model of the program.
InstrumentPlaybackModel& GetInstrumentPlaybackModel();
// Registers the model with the playback engine and the database (at start-up).
void RegisterInstrumentPlaybackModel();

// The transcription record mode: a program option saved with the program options (6 multi-staff recording).
int GetTranscriptionRecordMode();
void SetTranscriptionRecordMode(int mode);
