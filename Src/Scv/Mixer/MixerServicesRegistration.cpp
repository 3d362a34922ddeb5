// The mixer's answers to what the virtual-instrument host asks of it (Scv/Edits/MixerServices.h).

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Edits/MixerServices.h"
#include "Scv/Mixer/MasterVolumeLink.h"
#include "Scv/Mixer/MixerListener.h"

namespace {

struct MixerAnswers : MixerServices {
    void SetMasterVolume(int value) override {
        // No Mixer exists until the mixer is first shown; a volume sent before then is dropped
        // here.
        if (Mixer* mixer = GetMixer())
            mixer->SetMasterVolumeControls(value);
    }
    // The leading colons pick the free function; without them the method would call itself without
    // end.
    void SyncMasterVolume() override { ::SyncMasterVolume(); }
    void SetMasterGain(float gain) override { MasterVolumeLink::Instance().SetMixerFromGain(gain); }
    void MasterReverbChanged() override {
        if (Mixer* mixer = GetMixer())
            mixer->OnMasterReverbChanged();
    }
};

void RegisterMixerServices() {
    // Static because the registry is handed its address and the object must outlive this function.
    static MixerAnswers answers;
    RegisterSubsystem<MixerServices>(&answers);
}
const GlobalReset mixerServicesRegistered(RegisterMixerServices, ResetRound::StartUp);

} // namespace
