#pragma once
// What playback asks of the instrument playback model above it: a staff whose play record was saved is read again,
// or the model is built anew from the document, and the mixer window and the mixer control bars follow it. The
// program registers the model at start-up; without it nothing listens.

#include <cstdint>

class PlaybackModelServices {
public:
    virtual ~PlaybackModelServices() = default;
    // False when the model is out of step with the score's staves (the caller then rebuilds it).
    virtual bool RefreshStaff(int16_t /*staff*/) { return true; }
    // False when a list could not be sized; refreshList asks the instrument list window to reload its rows.
    virtual bool Rebuild(bool /*refreshList*/) { return true; }
    // The mixer window and the mixer control bar show the rebuilt model.
    virtual void RefreshMixer() {}
};
