// Volume, pan and reverb through the instrument playback model: settings of the output channels that the routes
// of a slot's entries name (Others ChannelProgram, cmper = the channel value), of an audio track (its audio play
// record), and of the whole score (the master record, channel value 0xFFFF).

#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"
#include "Scv/PlaybackModel/PlaySpecHandlerListener.h"

#include <algorithm>

namespace {

constexpr int kHighestValue = 127;
// These values index kControllers and kCaptions, so the three lists must keep one order: kPan is
// 1, which gives controller 10 and the pan caption.
enum Setting { kVolume, kPan, kReverb };
constexpr uint8_t kControllers[] = {7, 10, 91};
constexpr int32_t kCaptions[] = {LibraryString::SetVolumeCaption, LibraryString::SetPanCaption,
                                 LibraryString::SetReverbCaption};
// The engine's codes of the master reverb: its type, its level.
constexpr int kCodeReverbType = 6, kCodeReverbLevel = 12;
// The setters accept channel values 0 to 127. The lower bound also keeps them off the master
// record, whose value 0xFFFF is -1 as an int16_t.
constexpr int16_t kChannelValues = 128;

void SetOn(OutputRoute& r, bool on) {
    r.flags = static_cast<int16_t>(on ? r.flags | OutputRoute::kOn : r.flags & ~OutputRoute::kOn);
}

// A negative channel, such as kNone, yields a default-constructed spec. Without the test, -1 would
// be cast to 0xFFFF and load the master record instead.
SV_ChannelPlaySpec LoadChannel(int16_t channel) {
    SV_ChannelPlaySpec spec;
    if (channel >= 0)
        spec.Load(static_cast<uint16_t>(channel));
    return spec;
}

OutputRoute& Place(SV_ChannelPlaySpec& spec, int which) {
    return which == kVolume ? spec.volume : which == kPan ? spec.pan : spec.reverb;
}

void TellAll(int slot, int controller) {
    for (PlaybackListener which :
         {PlaybackListener::InstrumentList, PlaybackListener::Mixer, PlaybackListener::ScoreManager})
        if (SV_PlaySpecHandlerListener* l = GetPlaybackListener(which))
            l->OnControllerChanged(slot, -1, controller);
}

// Applies a setting to the channels a slot plays through: the channel of the route its entries share, else each
// entry's channel (as the entries' channels list them) in one edit.
template <class Apply>
void ForSlotChannels(const InstrumentPlaybackModel& model, int slot,
                     const int16_t (&entryChannels)[PlaySpecEntry::kCount], int32_t caption, Apply apply) {
    // Unless the routes differ, entryChannels goes unread and no edit is opened here: the setter
    // that apply calls opens its own.
    const int16_t common = model.GetSlotRoute(slot);
    if (common != ModelValue::kDiffering) {
        const int16_t channel = common >= 0 ? InstrumentPlaybackModel::RouteChannel(common) : int16_t{-1};
        if (channel >= 0)
            apply(channel);
        return;
    }
    // The outer edit spans the edits that the setters open for each channel; without it, every
    // channel would be a separate step to undo.
    const KeptEdit edit(caption);
    // A channel may be listed twice: with {3, 3, 5, -1, -1, -1} the second call for 3 finds the
    // setting already stored and returns, and the -1 entries are skipped.
    for (int16_t channel : entryChannels)
        if (channel >= 0)
            apply(channel);
}

void TellMixer(void (SV_PlaySpecHandlerListener::*notice)()) {
    if (SV_PlaySpecHandlerListener* l = GetPlaybackListener(PlaybackListener::Mixer))
        (l->*notice)();
}

} // namespace

int16_t InstrumentPlaybackModel::GetChannelVolume(int16_t channel) {
    return LoadChannel(channel).volume.value;
}

int16_t InstrumentPlaybackModel::GetChannelPan(int16_t channel) {
    return LoadChannel(channel).pan.value;
}

int16_t InstrumentPlaybackModel::GetChannelReverb(int16_t channel) {
    return LoadChannel(channel).reverb.value;
}

bool InstrumentPlaybackModel::IsChannelVolumeOn(int16_t channel) {
    return IsOn(LoadChannel(channel).volume);
}

bool InstrumentPlaybackModel::IsChannelPanOn(int16_t channel) {
    return IsOn(LoadChannel(channel).pan);
}

bool InstrumentPlaybackModel::IsChannelReverbOn(int16_t channel) {
    return IsOn(LoadChannel(channel).reverb);
}

void InstrumentPlaybackModel::SetChannelSetting(int16_t channel, int which, int16_t value) {
    if (channel < 0 || channel >= kChannelValues)
        return;
    SV_ChannelPlaySpec spec = LoadChannel(channel);
    OutputRoute& place = Place(spec, which);
    // The same value with the setting off still goes on, since setting a value also turns the
    // setting on.
    if (place.value == value && IsOn(place))
        return;
    {
        // The block closes the edit before the engine and the listeners are told, so they meet the
        // saved record.
        const KeptEdit edit(kCaptions[which]);
        SetOn(place, true);
        place.value = value;
        spec.Save(static_cast<uint16_t>(channel));
    }
    // The call carries the controller number but no value, so the record has to be saved first.
    ApplyChannelSpecController(channel, kControllers[which]);
    NotifyChannelController(channel, kControllers[which]);
}

void InstrumentPlaybackModel::SetChannelSettingOn(int16_t channel, int which, bool on) {
    if (channel < 0 || channel >= kChannelValues)
        return;
    SV_ChannelPlaySpec spec = LoadChannel(channel);
    OutputRoute& place = Place(spec, which);
    if (IsOn(place) == on)
        return;
    {
        const KeptEdit edit(kCaptions[which]);
        SetOn(place, on);
        spec.Save(static_cast<uint16_t>(channel));
    }
    // Turning off sends nothing to the engine: the value stays in the record and is applied when
    // the setting is turned on again. The listeners are told in both cases.
    if (on)
        ApplyChannelSpecController(channel, kControllers[which]);
    NotifyChannelController(channel, kControllers[which]);
}

void InstrumentPlaybackModel::SetChannelVolume(int16_t channel, int16_t value) {
    SetChannelSetting(channel, kVolume, value);
}

void InstrumentPlaybackModel::SetChannelPan(int16_t channel, int16_t value) {
    SetChannelSetting(channel, kPan, value);
}

void InstrumentPlaybackModel::SetChannelReverb(int16_t channel, int16_t value) {
    SetChannelSetting(channel, kReverb, value);
}

void InstrumentPlaybackModel::SetChannelVolumeOn(int16_t channel, bool on) {
    SetChannelSettingOn(channel, kVolume, on);
}

void InstrumentPlaybackModel::SetChannelPanOn(int16_t channel, bool on) {
    SetChannelSettingOn(channel, kPan, on);
}

void InstrumentPlaybackModel::SetChannelReverbOn(int16_t channel, bool on) {
    SetChannelSettingOn(channel, kReverb, on);
}

// The channel is tested here because GetChannelVolume would answer a missing channel with default
// values, which could not be told from a real setting.
int16_t InstrumentPlaybackModel::GetEntryVolume(int slot, int entry) const {
    const int16_t channel = GetEntryChannel(slot, entry);
    return channel >= 0 ? GetChannelVolume(channel) : int16_t{ModelValue::kNone};
}

int16_t InstrumentPlaybackModel::GetEntryPan(int slot, int entry) const {
    const int16_t channel = GetEntryChannel(slot, entry);
    return channel >= 0 ? GetChannelPan(channel) : int16_t{ModelValue::kNone};
}

int16_t InstrumentPlaybackModel::GetEntryReverb(int slot, int entry) const {
    const int16_t channel = GetEntryChannel(slot, entry);
    return channel >= 0 ? GetChannelReverb(channel) : int16_t{ModelValue::kNone};
}

// Reads one value if the entries share a route; otherwise compares the channels' values, so
// different channels with equal values still give that value. With channels {2, 2, 5, -1, -1, -1}
// and volumes 100 for 2 and 90 for 5, value starts at 100, the second 2 is skipped and 90 makes
// the result kDiffering.
int16_t InstrumentPlaybackModel::SlotChannelValue(int slot, ChannelGetter get) const {
    const int16_t common = GetSlotRoute(slot);
    if (common != ModelValue::kDiffering) {
        const int16_t channel = common >= 0 ? RouteChannel(common) : int16_t{-1};
        return channel >= 0 ? get(channel) : int16_t{ModelValue::kNone};
    }
    int16_t channels[PlaySpecEntry::kCount];
    EntryChannels(slot, channels);
    int16_t value = channels[0] >= 0 ? get(channels[0]) : int16_t{ModelValue::kNone};
    for (int i = 1; i < PlaySpecEntry::kCount; ++i) {
        if (channels[i] < 0 || channels[i] == channels[0])
            continue;
        const int16_t other = get(channels[i]);
        if (other == value)
            continue;
        // kNone here means that no channel has been read yet, as when entry 0 has none; the first
        // value found is then adopted rather than counted as a difference.
        if (value != ModelValue::kNone)
            return ModelValue::kDiffering;
        value = other;
    }
    return value;
}

// Unlike the values, flags have no differing state: one channel that is on makes the slot read as
// on. With differing routes the answer is 1 or 0; kNone comes from a shared route without a
// channel.
int InstrumentPlaybackModel::SlotChannelFlag(int slot, ChannelFlagGetter get) const {
    const int16_t common = GetSlotRoute(slot);
    if (common != ModelValue::kDiffering) {
        const int16_t channel = common >= 0 ? RouteChannel(common) : int16_t{-1};
        return channel >= 0 ? (get(channel) ? 1 : 0) : ModelValue::kNone;
    }
    int16_t channels[PlaySpecEntry::kCount];
    EntryChannels(slot, channels);
    for (int16_t channel : channels)
        if (channel >= 0 && get(channel))
            return 1;
    return 0;
}

int16_t InstrumentPlaybackModel::GetSlotVolume(int slot) const {
    if (IsAudioTrack(slot)) {
        const AUDIOTRACKINFO* t = TrackOf(slot);
        return t ? static_cast<int16_t>(t->volume) : int16_t{ModelValue::kNone};
    }
    return SlotChannelValue(slot, &GetChannelVolume);
}

int16_t InstrumentPlaybackModel::GetSlotPan(int slot) const {
    if (IsAudioTrack(slot)) {
        const AUDIOTRACKINFO* t = TrackOf(slot);
        return t ? static_cast<int16_t>(t->pan) : int16_t{ModelValue::kNone};
    }
    return SlotChannelValue(slot, &GetChannelPan);
}

int16_t InstrumentPlaybackModel::GetSlotReverb(int slot) const {
    return IsAudioTrack(slot) ? int16_t{ModelValue::kNone} : SlotChannelValue(slot, &GetChannelReverb);
}

// A track has no on/off flag here, so it reads as on, and SetSlotVolumeOn ignores it.
int InstrumentPlaybackModel::IsSlotVolumeOn(int slot) const {
    return IsAudioTrack(slot) ? 1 : SlotChannelFlag(slot, &IsChannelVolumeOn);
}

int InstrumentPlaybackModel::IsSlotPanOn(int slot) const {
    return IsAudioTrack(slot) ? 1 : SlotChannelFlag(slot, &IsChannelPanOn);
}

int InstrumentPlaybackModel::IsSlotReverbOn(int slot) const {
    return IsAudioTrack(slot) ? ModelValue::kNone : SlotChannelFlag(slot, &IsChannelReverbOn);
}

// Any controller other than 7 is taken as pan, so callers must pass 7 or 10. The cached copy is
// changed first, then the document's record.
void InstrumentPlaybackModel::SetTrackValue(int slot, int controller, int16_t value) {
    AUDIOTRACKINFO* t = TrackOf(slot);
    if (!t)
        return;
    (controller == kControllers[kVolume] ? t->volume : t->pan) = static_cast<uint16_t>(value);
    const uint16_t staff = static_cast<uint16_t>(GetSlotStaff(slot));
    {
        const KeptEdit edit(LibraryString::SetVolumeCaption);
        SV_AudioPlaySpec audio;
        // Loads the record before changing one field, so that Save writes the others back
        // unchanged.
        audio.Load(staff);
        (controller == kControllers[kVolume] ? audio.volume : audio.pan) = value;
        audio.Save(staff);
    }
    RefreshPlaybackSpec(static_cast<int16_t>(staff));
    TellAll(slot, controller);
}

// The lambda binds the value to whichever channel setter is passed, so ForSlotChannels serves
// values and flags alike. The channels are listed before the first setter runs.
void InstrumentPlaybackModel::SetSlotChannelValue(int slot, int16_t value, int32_t caption, ChannelSetter set) {
    int16_t channels[PlaySpecEntry::kCount];
    EntryChannels(slot, channels);
    ForSlotChannels(*this, slot, channels, caption, [&](int16_t channel) { (this->*set)(channel, value); });
}

void InstrumentPlaybackModel::SetSlotChannelFlag(int slot, bool on, int32_t caption, ChannelFlagSetter set) {
    int16_t channels[PlaySpecEntry::kCount];
    EntryChannels(slot, channels);
    ForSlotChannels(*this, slot, channels, caption, [&](int16_t channel) { (this->*set)(channel, on); });
}

void InstrumentPlaybackModel::SetSlotVolume(int slot, int16_t value) {
    if (IsAudioTrack(slot))
        SetTrackValue(slot, kControllers[kVolume], value);
    else
        SetSlotChannelValue(slot, value, kCaptions[kVolume], &InstrumentPlaybackModel::SetChannelVolume);
}

void InstrumentPlaybackModel::SetSlotPan(int slot, int16_t value) {
    if (IsAudioTrack(slot))
        SetTrackValue(slot, kControllers[kPan], value);
    else
        SetSlotChannelValue(slot, value, kCaptions[kPan], &InstrumentPlaybackModel::SetChannelPan);
}

void InstrumentPlaybackModel::SetSlotReverb(int slot, int16_t value) {
    if (!IsAudioTrack(slot))
        SetSlotChannelValue(slot, value, kCaptions[kReverb], &InstrumentPlaybackModel::SetChannelReverb);
}

void InstrumentPlaybackModel::SetSlotVolumeOn(int slot, bool on) {
    if (!IsAudioTrack(slot))
        SetSlotChannelFlag(slot, on, kCaptions[kVolume], &InstrumentPlaybackModel::SetChannelVolumeOn);
}

void InstrumentPlaybackModel::SetSlotPanOn(int slot, bool on) {
    if (!IsAudioTrack(slot))
        SetSlotChannelFlag(slot, on, kCaptions[kPan], &InstrumentPlaybackModel::SetChannelPanOn);
}

void InstrumentPlaybackModel::SetSlotReverbOn(int slot, bool on) {
    if (!IsAudioTrack(slot))
        SetSlotChannelFlag(slot, on, kCaptions[kReverb], &InstrumentPlaybackModel::SetChannelReverbOn);
}

namespace {

// The route of a staff's (or its style's) entry, or the common route of its six entries with -1.
int16_t StaffControlRoute(int16_t staff, bool styleSpec, int entry) {
    SV_PlaySpec spec;
    if (!spec.Load(static_cast<uint16_t>(staff), styleSpec))
        return kNoRoute;
    if (entry >= 0)
        return spec.GetRoute(entry);
    // May be kDifferingRoutes, which is no route: callers must test for it before asking for a
    // channel.
    const int16_t common = GetPlaySpecCommonRoute(static_cast<uint16_t>(staff), styleSpec);
    return common;
}

} // namespace

// Works from the play record of the staff or style, not from a slot, so it does not look the staff
// up in the model's lists.
int16_t InstrumentPlaybackModel::GetStaffChannelControl(int16_t staff, bool styleSpec, int entry,
                                                        int controller) const {
    if (controller != kControllers[kVolume] && controller != kControllers[kPan])
        return ModelValue::kNone;
    const ChannelGetter get = controller == kControllers[kVolume] ? &GetChannelVolume : &GetChannelPan;
    const int16_t route = StaffControlRoute(staff, styleSpec, entry);
    if (route == kDifferingRoutes) {
        SV_PlaySpec spec;
        spec.Load(static_cast<uint16_t>(staff), styleSpec);
        int16_t value = ModelValue::kNone;
        for (int i = 0; i < PlaySpecEntry::kCount; ++i) {
            const int16_t channel = RouteChannel(spec.GetRoute(i));
            if (channel < 0)
                continue;
            const int16_t other = get(channel);
            // Entries without a channel have been skipped: volumes 100, none, 100 give 100, while
            // 100, none, 80 give kDiffering.
            if (value != ModelValue::kNone && other != value)
                return ModelValue::kDiffering;
            value = other;
        }
        return value;
    }
    // The route may be kNoRoute here; the test below relies on RouteChannel answering with a
    // negative value for it.
    const int16_t channel = RouteChannel(route);
    return channel >= 0 ? get(channel) : int16_t{ModelValue::kNone};
}

void InstrumentPlaybackModel::SetStaffChannelControl(int16_t staff, bool styleSpec, int entry, int16_t value,
                                                     int controller) {
    if (controller != kControllers[kVolume] && controller != kControllers[kPan])
        return;
    const ChannelSetter set = controller == kControllers[kVolume] ? &InstrumentPlaybackModel::SetChannelVolume
                                                                  : &InstrumentPlaybackModel::SetChannelPan;
    const int16_t route = StaffControlRoute(staff, styleSpec, entry);
    if (route == kDifferingRoutes) {
        SV_PlaySpec spec;
        spec.Load(static_cast<uint16_t>(staff), styleSpec);
        // Groups the setters' own edits, as in ForSlotChannels. A channel used by several entries
        // changes once; later calls find the value stored and return.
        const KeptEdit edit(kCaptions[kVolume]);
        for (int i = 0; i < PlaySpecEntry::kCount; ++i)
            if (const int16_t channel = RouteChannel(spec.GetRoute(i)); channel >= 0)
                (this->*set)(channel, value);
        return;
    }
    if (const int16_t channel = RouteChannel(route); channel >= 0)
        (this->*set)(channel, value);
}

bool InstrumentPlaybackModel::IsMasterVolumeOn() const {
    return IsOn(master_.volume);
}

// One flag, that of the reverb place, covers both the level and the type, although the type is
// kept in the pan place.
bool InstrumentPlaybackModel::IsMasterReverbOn() const {
    return IsOn(master_.reverb);
}

// Writes the cached master_ whole. The setters below call it inside their edit, after changing
// master_, so that the change can be undone.
void InstrumentPlaybackModel::SaveMaster() {
    master_.Save(kMasterChannelPlaySpec);
}

void InstrumentPlaybackModel::SetMasterVolume(int16_t value) {
    if (value == master_.volume.value && IsOn(master_.volume))
        return;
    // Has to be read before SetOn, since the mixer is told when the volume goes from off to on,
    // not when the value alone changes.
    const bool wasOn = IsOn(master_.volume);
    {
        const KeptEdit edit(kCaptions[kVolume]);
        SetOn(master_.volume, true);
        master_.volume.value = value;
        SaveMaster();
    }
    ReapplyVolumes();
    if (!wasOn)
        TellMixer(&SV_PlaySpecHandlerListener::OnMasterVolumeChanged);
}

void InstrumentPlaybackModel::SetMasterVolumeOn(bool on) {
    if (IsOn(master_.volume) == on)
        return;
    {
        const KeptEdit edit(kCaptions[kVolume]);
        SetOn(master_.volume, on);
        SaveMaster();
    }
    if (on)
        ReapplyVolumes();
    TellMixer(&SV_PlaySpecHandlerListener::OnMasterVolumeChanged);
}

void InstrumentPlaybackModel::SetMasterReverbLevel(int16_t value) {
    // Clamping comes before the comparison, so 200 becomes 127 and a second 200 returns early
    // without an edit.
    value = std::clamp<int16_t>(value, 0, kHighestValue);
    if (value == master_.reverb.value && IsOn(master_.reverb))
        return;
    const bool wasOn = IsOn(master_.reverb);
    {
        const KeptEdit edit(kCaptions[kReverb]);
        SetOn(master_.reverb, true);
        master_.reverb.value = value;
        SaveMaster();
    }
    // If reverb was off, this call has turned it on, so the stored type goes out ahead of the
    // level.
    if (!wasOn)
        SendMasterReverb(kCodeReverbType);
    SendMasterReverb(kCodeReverbLevel);
    TellMixer(&SV_PlaySpecHandlerListener::OnMasterReverbChanged);
}

void InstrumentPlaybackModel::SetMasterReverbType(int16_t value) {
    // The value is compared in the pan place but the flag in the reverb place; choosing the
    // present type while reverb is off therefore still goes through and turns it on.
    if (value == master_.pan.value && IsOn(master_.reverb))
        return;
    const bool wasOn = IsOn(master_.reverb);
    {
        const KeptEdit edit(kCaptions[kReverb]);
        SetOn(master_.reverb, true);
        master_.pan.value = value;
        SaveMaster();
    }
    SendMasterReverb(kCodeReverbType);
    // The stored level follows the type if reverb was off; with reverb already on, just the type
    // is sent.
    if (!wasOn)
        SendMasterReverb(kCodeReverbLevel);
    TellMixer(&SV_PlaySpecHandlerListener::OnMasterReverbChanged);
}

void InstrumentPlaybackModel::SetMasterReverbOn(bool on) {
    if (IsOn(master_.reverb) == on)
        return;
    {
        const KeptEdit edit(kCaptions[kReverb]);
        SetOn(master_.reverb, on);
        SaveMaster();
    }
    // Turning reverb off sends nothing to the engine from here; the mixer is told either way.
    if (on)
        ResendMasterReverb();
    TellMixer(&SV_PlaySpecHandlerListener::OnMasterReverbChanged);
}
