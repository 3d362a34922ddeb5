#pragma once
// Notifications to playback: the least the record database needs until playback is built. Each call is
// counted so that the callers' rules can be checked.

#include <cstdint>

namespace PlaybackNotifyCounts {
inline int32_t invalidations = 0;
inline int32_t modelResets = 0;
} // namespace PlaybackNotifyCounts

inline void InvalidatePlaybackData(bool, bool) {
    ++PlaybackNotifyCounts::invalidations;
}
inline void ResetInstrumentPlaybackModel() {
    ++PlaybackNotifyCounts::modelResets;
}
inline void MarkMusicChanged(bool) {}
inline void RefreshPlaybackModelAndMixer(bool) {}
