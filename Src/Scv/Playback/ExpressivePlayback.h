#pragma once
// Expressive playback: while the built-in expressive-playback plug-in is loaded and the document's style is not
// the one of none, a performance first lets the plug-in turn the score's markings into performance data inside an
// open edit, plays the result and afterwards rolls that edit back, so that the score never keeps the generated
// data; what the user changed in the mixer or the instrument list meanwhile is kept by a snapshot of every playback
// record of the document, written back in an edit of its own after the rollback.

#include "Mensor/Play/ChannelPlaySpec.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"

#include <cstdint>
#include <utility>
#include <vector>

class PlaybackSettingsSnapshot {
public:
    // Every play record of the staves, audio tracks and staff styles, the routes they use and those routes'
    // channel records, and the master record.
    void CaptureSettings();
    // All of it written back as one undoable edit; with keepAudioMuteSolo an audio track keeps the mute and solo
    // it has now and takes only its volume and pan back. Nothing when nothing was captured.
    void RestoreSettings(bool keepAudioMuteSolo);
    bool IsValid() const { return valid_; }
    size_t RouteCount() const { return routes_.size(); }
    size_t ChannelCount() const { return channels_.size(); }

private:
    void CollectSnapshotRoutes(const SV_PlaySpec& spec);
    bool valid_ = false;
    SV_ChannelPlaySpec master_;
    std::vector<std::pair<uint16_t, SV_PlaySpec>> staves_, styles_;
    std::vector<std::pair<uint16_t, SV_AudioPlaySpec>> tracks_;
    std::vector<std::pair<int16_t, PlaybackRoute>> routes_;
    std::vector<SV_ChannelPlaySpec> channels_;
    bool routeSeen_[kRouteCount] = {};
    bool channelSeen_[128] = {};
};

// Before a performance: the plug-in's data made inside an edit left open; false (and nothing done) without the
// plug-in or with the style of none.
bool ApplyExpressivePlayback();
// After it: the open edit rolled back, the playback records kept (only with the plug-in).
void DiscardExpressivePlayback(bool keepAudioMuteSolo);
// The style at a menu index stored, the plug-in told and the swing set for it; false without the plug-in.
bool SetExpressivePlaybackStyle(int index);
bool IsExpressivePlaybackLoaded();
