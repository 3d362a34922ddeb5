#pragma once
// The playback system the plug-in interface reports and switches: the virtual-instrument host answers while it is
// registered; without it the score plays through the MIDI ports.

// The plug-in interface's numbers of the two playback systems.
inline constexpr int kVirtualInstrumentPlaybackSystem = 4;
inline constexpr int kMidiPortPlaybackSystem = 5;

class PlaybackSystemServices {
public:
    virtual ~PlaybackSystemServices() = default;
    virtual int PlaybackSystemId() { return kMidiPortPlaybackSystem; }
    // on: through the virtual instruments; interactive when the user asked for it.
    virtual void SetPlaybackSystem(bool /*on*/, bool /*interactive*/) {}
};
