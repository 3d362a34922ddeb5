/*
 * Keeps a channel's volume, pan and reverb settings and turns them into MIDI controllers, both
 * before the music and while it plays. The settings move between memory and a packed record, and a
 * master record, or its defaults, scales the channel's volume. SendChannelSettings works out the
 * starting values and queues them at once. During playback, score controllers are filtered or
 * scaled against the same settings. These remember the last input and output, so the same object
 * has to be kept between calls for repeats to be recognised.
 */
#include "Mensor/Play/ChannelPlaySpec.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaybackState.h"

#include <algorithm>

namespace {

constexpr int16_t kDefaultPan = 64;
constexpr int16_t kMasterReverbType = 2;
constexpr int kHighestValue = 127;

#pragma pack(push, 1)
// The field order is the stored layout, and Save fills the struct by position, so reordering
// fields would mix up the values of existing records.
struct StoredChannelPlaySpec {
    int16_t volume, volumeFlags, pan, panFlags, reverb, reverbFlags;
};
#pragma pack(pop)
static_assert(sizeof(StoredChannelPlaySpec) == 12, "an SV_ChannelPlaySpec is stored as one 12-byte incident");

// The value is clamped to 0 to 127 because a MIDI data byte carries seven bits.
bool SendController(int16_t channel, uint8_t controller, int value) {
    MIDIPACKET e{};
    e.time = kSendAtOnceTime;
    e.virtChannel = channel;
    e.dataBytes = 2;
    e.status = DriverStatus::kController;
    e.data[0] = controller;
    e.data[1] = static_cast<uint8_t>(std::clamp(value, 0, kHighestValue));
    return ScvXmit(PlayerQueue::kMain, &e);
}

} // namespace

SV_ChannelPlaySpec::SV_ChannelPlaySpec() {
    volume.Init(OutputRoute::kFullScale, true, false);
    pan.Init(kDefaultPan, true, true);
    reverb.Init(0, false, true);
}

bool SV_ChannelPlaySpec::Load(uint16_t number) {
    StoredChannelPlaySpec stored;
    if (!LoadOtherInci(OtherTag::ChannelProgram, number, 0, &stored))
        return false;
    // The master's number 0xFFFF becomes -1 here, the same value an object has before any load.
    channel = static_cast<int16_t>(number);
    volume.value = stored.volume;
    volume.flags = stored.volumeFlags;
    pan.value = stored.pan;
    pan.flags = stored.panFlags;
    reverb.value = stored.reverb;
    reverb.flags = stored.reverbFlags;
    // No controller value equals -1, so the first volume or reverb input after a load counts as
    // changed and is not dropped as a repeat.
    for (OutputRoute* r : {&volume, &pan, &reverb}) {
        r->lastInput = r->lastOutput = -1;
        r->reserved = 0;
    }
    return true;
}

// The last input and output are not stored; Load starts them afresh.
bool SV_ChannelPlaySpec::Save(uint16_t number) const {
    const StoredChannelPlaySpec stored{volume.value, volume.flags, pan.value, pan.flags, reverb.value, reverb.flags};
    return SaveOtherInci(OtherTag::ChannelProgram, number, 0, &stored);
}

SV_ChannelPlaySpec SV_ChannelPlaySpec::LoadMaster() {
    SV_ChannelPlaySpec master;
    if (!master.Load(kMasterChannelPlaySpec))
        master.SetMasterDefaults();
    return master;
}

void SV_ChannelPlaySpec::SetMasterDefaults() {
    volume.Init(OutputRoute::kFullScale, true, false);
    // The master keeps its reverb type in the pan place, so a master's pan must not be read as a
    // position.
    pan.Init(kMasterReverbType, true, true);
    reverb.Init(0, true, true);
}

bool SV_ChannelPlaySpec::FilterChannelController(uint8_t controller, uint8_t input, const SV_ChannelPlaySpec& master,
                                                 uint8_t& value) {
    constexpr int kTwoScales = OutputRoute::kFullScale * OutputRoute::kFullScale;
    OutputRoute* setting = controller == kVolumeController   ? &volume
                           : controller == kPanController    ? &pan
                           : controller == kReverbController ? &reverb
                                                             : nullptr;
    value = input;
    if (!setting)
        return true;
    // The comparison has to come before lastInput is overwritten, which happens whatever the
    // outcome below.
    const bool changed = setting->lastInput != input;
    setting->lastInput = input;
    if (controller == kVolumeController) {
        if (!changed)
            return false;
        const int masterVolume = IsOn(master.volume) ? master.volume.value : OutputRoute::kFullScale;
        const int scaled = IsOn(volume) ? input : OutputRoute::kFullScale;
        const int level = IsOn(volume) ? volume.value : OutputRoute::kFullScale;
        // Both volumes are fractions of 101, hence the division by 101 squared: master 101, input
        // 100 and channel 50 give 505000 / 10201 = 49. Volumes above 101 can overshoot: input 127
        // and channel 127 give 159, sent as 127.
        value = static_cast<uint8_t>(std::clamp(masterVolume * scaled * level / kTwoScales, 0, kHighestValue));
    } else if (!IsOn(*setting)) {
        // The value still holds the input, so the score's controller passes as it came, repeats
        // included, and lastOutput stays as it was.
        return true;
    } else if (controller == kPanController) {
        // The input plays no part in the result, so whether it changed is not asked. The
        // lastOutput test below lets a stored pan of 64 out once and then drops it.
        value = static_cast<uint8_t>((pan.flags & OutputRoute::kAbsolute) ? std::clamp<int>(pan.value, 0, kHighestValue)
                                                                          : 0);
    } else if (!changed) {
        return false;
    }
    // Different inputs can end at one output: with the channel at 50 and the master at 101, 99 and
    // 100 both give 49, and the second is not sent.
    if (setting->lastOutput == value)
        return false;
    setting->lastOutput = value;
    return true;
}

// The result tells only whether the value was altered, not whether to send it, and lastOutput is
// not touched.
bool SV_ChannelPlaySpec::ScaleChannelController(uint8_t controller, uint8_t& value, const SV_ChannelPlaySpec& master,
                                                bool useMaster) {
    constexpr int kTwoScales = OutputRoute::kFullScale * OutputRoute::kFullScale;
    if (controller == kVolumeController) {
        const bool masterOn = useMaster && IsOn(master.volume);
        volume.lastInput = value;
        if (!IsOn(volume) && !masterOn)
            return false;
        const int masterVolume = masterOn ? master.volume.value : OutputRoute::kFullScale;
        const int level = IsOn(volume) ? volume.value : OutputRoute::kFullScale;
        // A value of 80 with the master at 50 and the channel at 101 gives 404000 / 10201 = 39.
        const auto scaled =
            static_cast<uint8_t>(std::clamp(value * masterVolume * level / kTwoScales, 0, kHighestValue));
        const bool changed = scaled != value;
        value = scaled;
        return changed;
    }
    if (controller == kPanController) {
        // With 64 stored, a score pan of 30 clears the on flag, after which
        // FilterChannelController passes pans through. The stored record keeps its flag unless
        // Save is called.
        if ((pan.flags & OutputRoute::kAbsolute) && IsOn(pan) && value != pan.value)
            pan.flags = static_cast<int16_t>(pan.flags & ~OutputRoute::kOn);
        pan.lastInput = value;
    }
    return false;
}

bool GetChannelSetupControllers(int16_t channel, ChannelSetupControllers& out) {
    if (channel < 0)
        return false;
    SV_ChannelPlaySpec spec;
    const SV_ChannelPlaySpec master = SV_ChannelPlaySpec::LoadMaster();
    if (!spec.Load(static_cast<uint16_t>(channel))) {
        // A channel without settings of its own starts at the master volume when the master turns it down.
        if (!IsOn(master.volume) || master.volume.value == OutputRoute::kFullScale)
            return false;
        out = ChannelSetupControllers{};
        out.volumeOn = true;
        out.volume = static_cast<uint8_t>(std::clamp<int>(master.volume.value, 0, kHighestValue));
        return true;
    }
    out = ChannelSetupControllers{};
    out.volumeOn = IsOn(spec.volume) || IsOn(master.volume);
    const int masterVolume = IsOn(master.volume) ? master.volume.value : OutputRoute::kFullScale;
    const int own = IsOn(spec.volume) ? spec.volume.value : OutputRoute::kFullScale;
    // Only two volumes are multiplied here, so one division by 101 is enough: 80 under a master of
    // 50 gives 4000 / 101 = 39.
    out.volume = static_cast<uint8_t>(std::clamp(masterVolume * own / OutputRoute::kFullScale, 0, kHighestValue));
    out.panOn = IsOn(spec.pan);
    // Filled in even while the pan is off, so readers must test panOn first; the same goes for the
    // reverb.
    out.pan = static_cast<uint8_t>(std::clamp<int>(spec.pan.value, 0, kHighestValue));
    out.reverbOn = IsOn(spec.reverb);
    out.reverb = static_cast<uint8_t>(std::clamp<int>(spec.reverb.value, 0, kHighestValue));
    return true;
}

bool SendChannelSettings(int16_t channel) {
    ChannelSetupControllers c;
    // Having nothing to send counts as success.
    if (!GetChannelSetupControllers(channel, c))
        return true;
    bool sent = true;
    if (c.volumeOn)
        sent &= SendController(channel, kVolumeController, c.volume);
    if (c.panOn)
        sent &= SendController(channel, kPanController, c.pan);
    if (c.reverbOn)
        sent &= SendController(channel, kReverbController, c.reverb);
    return sent;
}
