#pragma once
// Notifications to playback: the least the record database needs until playback is built. Playback hands
// them to the database at start-up.

#include "Mensor/File/SubsystemServices.h"

inline void InvalidatePlaybackData(bool, bool) {}
inline void ResetInstrumentPlaybackModel() {}
inline void MarkMusicChanged(bool) {}
inline void RefreshPlaybackModelAndMixer(bool) {}

inline void RegisterPlaybackServices() {
    struct Playback : PlaybackServices {
        void InvalidatePlaybackData(bool flag, bool second) override { ::InvalidatePlaybackData(flag, second); }
        void MarkMusicChanged(bool flag) override { ::MarkMusicChanged(flag); }
        void RefreshPlaybackModelAndMixer(bool flag) override { ::RefreshPlaybackModelAndMixer(flag); }
        void ResetInstrumentPlaybackModel() override { ::ResetInstrumentPlaybackModel(); }
    };
    static Playback playback;
    RegisterSubsystem<PlaybackServices>(&playback);
}
