/*
 * Feeds the mixer's master fader from whichever source owns the volume: the gain of an answering
 * virtual-instrument host, otherwise the playback model's value.
 */
#include "Scv/Mixer/MasterVolumeLink.h"

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Scv/Edits/GainScale.h"
#include "Scv/Edits/MixerServices.h"
#include "Scv/Mixer/MixerListener.h"
#include "Scv/PlaybackModel/InstrumentPlaybackModel.h"

namespace {

constexpr int kFaderTop = 127;
constexpr int kFullPercent = 100;
bool linkBusy = false;

} // namespace

MasterVolumeLink& MasterVolumeLink::Instance() {
    static MasterVolumeLink link;
    return link;
}

void MasterVolumeLink::SyncMixer() {
    if (linkBusy)
        return;
    // Setting the fader may lead back here; the flag stops that second pass. A return added below
    // must clear it first.
    linkBusy = true;
    if (IsMixerShown()) {
        const int volume = GetInstrumentPlaybackModel().GetMasterVolume();
        VirtualInstrumentServices& host = Notify<VirtualInstrumentServices>();
        if (host.HostAnswers())
            SetMixerFromGain(host.MasterGain());
        else if (Mixer* mixer = GetMixer())
            mixer->SetMasterVolumeControls(volume);
    }
    linkBusy = false;
}

// A gain of 80 percent comes to 80 * 127 / 100, about 101.
void MasterVolumeLink::SetMixerFromGain(float gain) {
    if (Mixer* mixer = GetMixer())
        mixer->SetMasterVolumeControls(GainToPercent(gain) * kFaderTop / kFullPercent);
}
