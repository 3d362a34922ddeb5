#pragma once
// What the instrument playback model tells its listeners after each change: the instrument list window, the mixer
// and the Score Manager. A slot is a slot of the model; an entry is a play-record entry (0-5), or -1 for the whole
// slot. A listener overrides what it follows.

#include <cstdint>

class SV_PlaySpecHandlerListener {
public:
    virtual ~SV_PlaySpecHandlerListener() = default;
    virtual void OnRouteAssigned(int /*slot*/, int /*entry*/) {}
    virtual void OnPatchChanged(int /*slot*/, int /*entry*/) {}
    // controller: 7 volume, 10 pan.
    virtual void OnControllerChanged(int /*slot*/, int /*entry*/, int /*controller*/) {}
    virtual void OnPlaysChanged(int /*slot*/, int /*entry*/) {}
    virtual void OnSoloChanged(int /*slot*/, int /*entry*/) {}
    virtual void OnRecordStateChanged(int /*slot*/, int /*entry*/) {}
    virtual void OnRecordChannelChanged(int /*slot*/, int /*entry*/) {}
    virtual void OnRouteChanged(int /*slot*/, int /*entry*/) {}
    virtual void OnLevelChanged(int /*slot*/, int /*entry*/) {}
    virtual void OnAllRecordStatesChanged() {}
    virtual void OnAllPlaysChanged() {}
    virtual void OnAllSoloChanged() {}
    virtual void OnPanChanged(int /*slot*/, int /*entry*/) {}
    virtual void OnMasterVolumeChanged() {}
    virtual void OnMasterReverbChanged() {}
    virtual void OnChannelsChanged() {}
    // The model built anew from the document; refreshList: the Score Manager is to follow it as well.
    virtual void OnSlotListsRebuilt(bool /*refreshList*/) { OnChannelsChanged(); }
    virtual void OnPatchesChanged() {}
    virtual void OnPercussionMapsChanged() {}
    virtual void OnPercussionMapChanged(int /*slot*/, int /*entry*/) {}
};

// The three listeners of the model; each registers itself while it exists (null: gone).
enum class PlaybackListener { InstrumentList, Mixer, ScoreManager };
void SetPlaybackListener(PlaybackListener which, SV_PlaySpecHandlerListener* listener);
SV_PlaySpecHandlerListener* GetPlaybackListener(PlaybackListener which);
// The mixer window and the mixer control bar follow a rebuilt model through this refresh (null: none).
void SetMixerRefreshHook(void (*refresh)());
// With a document open, the model built anew from the score's staves and the mixer shown with them.
void UpdateMixerStaffCount();
