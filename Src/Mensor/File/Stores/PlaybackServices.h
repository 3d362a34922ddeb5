#pragma once

#include <cstdint>

// Playback engine.
class PlaybackServices {
public:
    virtual ~PlaybackServices() = default;
    // Drops the cached playback data.
    virtual void InvalidatePlaybackData(bool /*flag*/, bool /*second*/) {}
    // Once per change cycle.
    virtual void MarkMusicChanged(bool) {}
    virtual void RefreshPlaybackModelAndMixer(bool) {}
    // Another document became current.
    virtual void ResetInstrumentPlaybackModel() {}
    // Draws the items of a special staff's playback track over the x range (page units) below its line at y.
    virtual void DrawSpecialStaffTrackItems(int16_t /*staff*/, int32_t /*left*/, int32_t /*right*/, int32_t /*y*/) {}
    // The channel value (0-127) of the route that plays a layer (0-3) of the staff at the measure; -1 when none.
    virtual int16_t GetLayerOutputRouteNumber(int16_t /*staff*/, int16_t /*measure*/, int /*layer*/) { return -1; }
    // The percussion MIDI-map reference of the route that plays the layer; false when the layer has no route.
    virtual bool GetStaffLayerPercMap(int16_t /*staff*/, int16_t /*measure*/, int /*layer*/, int32_t& /*reference*/) {
        return false;
    }
    // Upgrade: the playback lists of the layouts before 2006 become play records.
    virtual void ConvertPlaybackLists() {}
    // Upgrade: every staff style takes the play record of the first staff it is assigned to.
    virtual void CopyStaffStylePlaySpecs() {}
};
