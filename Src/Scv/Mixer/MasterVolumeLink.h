#pragma once
// Keeps the mixer's master fader in step with the master volume: the playback model's, or the master gain of the
// virtual-instrument host when one plays the music.

class MasterVolumeLink {
public:
    static MasterVolumeLink& Instance();
    // While the mixer window is shown, its master fader takes the host's gain or the model's volume; a call made
    // while one runs does nothing.
    void SyncMixer();
    // The fader at the gain's percent of its top (127), while the mixer exists.
    void SetMixerFromGain(float gain);
    // The model's own value is not the one shown while a host plays.
    void OnMasterVolumeChanged(int /*value*/) {}

private:
    MasterVolumeLink() = default;
};
