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
    // The master fader shows the host's new master gain, while the mixer exists.
    virtual void SetMasterGain(float /*gain*/) {}
};

// What the mixer asks of the virtual-instrument host (Scv/VirtualInstrumentHost), which registers its answers at
// start-up: whether a host plays the music, and its master gain. Without a host the playback model's master
// volume governs the master fader.
class VirtualInstrumentServices {
public:
    virtual ~VirtualInstrumentServices() = default;
    virtual bool HostAnswers() { return false; }
    virtual float MasterGain() { return 1.0f; }
};
