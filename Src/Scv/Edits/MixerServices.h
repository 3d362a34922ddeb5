#pragma once
// What the virtual-instrument host asks of the mixer (Scv/Mixer), which registers its answers at start-up
// (Mensor/File/Stores/SubsystemRegistry.h): the master controls moved to the host's master gain or to the playback
// model's master volume, and the master reverb shown again. Without a mixer nothing is shown.

class MixerServices {
public:
    virtual ~MixerServices() = default;
    // The master volume controls set to the value (0-127), while the mixer exists.
    virtual void SetMasterVolume(int /*value*/) {}
    // The master controls read the playback model's master volume again, while the mixer exists.
    virtual void SyncMasterVolume() {}
    // The master reverb shown again, while the mixer exists.
    virtual void MasterReverbChanged() {}
};
