#pragma once
// SV_ChannelPlaySpec, the settings of an output channel (Others ChannelProgram, cmper = the channel value slot x 16 +
// channel, 0xFFFF for the master record): its volume, pan and reverb, each a value with an on flag and a mode. A run
// sends the stored settings of every channel it uses before the music.

#include "Mensor/Play/PlaySpec.h"

#include <cstdint>

inline constexpr uint16_t kMasterChannelPlaySpec = 0xFFFF;

class SV_ChannelPlaySpec {
public:
    // Volume 101 on (scaling), pan 64 on and reverb 0 off (both absolute).
    SV_ChannelPlaySpec();
    // False, and unchanged, when the channel has no record.
    bool Load(uint16_t channel);
    bool Save(uint16_t channel) const;
    // The master's places: volume 101 on (scaling), reverb type 2, reverb level 0 on (absolute).
    void SetMasterDefaults();
    // The document's master record, or the master's defaults when it has none.
    static SV_ChannelPlaySpec LoadMaster();
    // A score controller on the channel during playback: volume (7) is scaled by the channel's and the master's
    // volume, pan (10) replaced by the channel's pan while that is on, reverb (91) passed while the reverb is on;
    // each only when it changed. False when nothing is to be sent, else value is what is sent. The last input and
    // output are kept in the settings.
    bool FilterChannelController(uint8_t controller, uint8_t input, const SV_ChannelPlaySpec& master, uint8_t& value);

    // A score controller of a packet scaled in place: volume (7) by the channel's volume and, with useMaster, the
    // master's (the packet is left as it is while both are off); a score pan (10) other than the stored absolute pan
    // switches the pan setting off. Whether the value changed.
    bool ScaleChannelController(uint8_t controller, uint8_t& value, const SV_ChannelPlaySpec& master, bool useMaster);

    int16_t channel = -1;
    OutputRoute volume;
    OutputRoute pan;
    OutputRoute reverb;
};

// What a channel's stored settings send before the music: its volume (scaled by the master volume) as controller 7,
// its pan as 10 and its reverb as 91, each while it is on; false for a channel without a record (it sends nothing).
struct ChannelSetupControllers {
    bool volumeOn = false, panOn = false, reverbOn = false;
    uint8_t volume = 0, pan = 0, reverb = 0;
};
bool GetChannelSetupControllers(int16_t channel, ChannelSetupControllers& out);
// Sends those controllers at once. False when the driver refused a message.
bool SendChannelSettings(int16_t channel);
