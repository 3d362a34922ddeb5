#pragma once
// What the instrument playback model tells its listeners after each change: the instrument list window, the mixer
// and the Score Manager. A slot is a slot of the model; an entry is a play-record entry (0-5), or -1 for the whole
// slot. A listener overrides what it follows.

#include <cstdint>

class SV_PlaySpecHandlerListener {
public:
    virtual ~SV_PlaySpecHandlerListener() = default;
    virtual void OnSlotChannelChanged(int /*slot*/, int /*entry*/) {}
    virtual void OnSlotPatchChanged(int /*slot*/, int /*entry*/) {}
    // controller: 7 volume, 10 pan.
    virtual void OnSlotControllerChanged(int /*slot*/, int /*entry*/, int /*controller*/) {}
    virtual void OnSlotMuteChanged(int /*slot*/, int /*entry*/) {}
    virtual void OnSlotSoloChanged(int /*slot*/, int /*entry*/) {}
    virtual void OnSlotRecordTargetChanged(int /*slot*/, int /*entry*/) {}
    virtual void OnSlotRecordChannelChanged(int /*slot*/, int /*entry*/) {}
    virtual void OnSlotInstrumentChanged(int /*slot*/, int /*entry*/) {}
    virtual void OnSlotEntryValueChanged(int /*slot*/, int /*entry*/) {}
    virtual void OnTranscriptionModeChanged() {}
    virtual void OnMuteSummaryChanged() {}
    virtual void OnSoloSummaryChanged() {}
    virtual void OnPanChanged(int /*slot*/, int /*entry*/) {}
    virtual void OnGlobalVolumeChanged() {}
    virtual void OnGlobalControl91Changed() {}
    virtual void OnChannelsChanged() {}
    virtual void OnPatchesChanged() {}
    virtual void OnPercussionMapsChanged() {}
    virtual void OnSlotPercussionMapChanged(int /*slot*/, int /*entry*/) {}
};

// The three listeners of the model; each registers itself while it exists (null: gone).
enum class PlaybackListener { InstrumentList, Mixer, ScoreManager };
void SetPlaybackListener(PlaybackListener which, SV_PlaySpecHandlerListener* listener);
SV_PlaySpecHandlerListener* GetPlaybackListener(PlaybackListener which);
// The mixer window and the mixer control bar follow a rebuilt model through this refresh (null: none).
void SetMixerRefreshHook(void (*refresh)());
// With a document open, the model built anew from the score's staves and the mixer shown with them.
void UpdateMixerStaffCount();
