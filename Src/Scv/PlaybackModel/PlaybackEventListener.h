#pragma once
// The one listener the playback routing tells of entry feedback, of the simple-entry tool's turn and of a play
// command's preparation and end. The virtual-instrument host registers itself when it is made, so that the
// instruments it holds follow the document that is played or entered into; without a listener nothing happens.

#include <cstdint>

class PlaybackEventListener {
public:
    virtual ~PlaybackEventListener() = default;
    // Notes whether the document the listener serves is still the current one; the document it serves.
    virtual int16_t CheckDocument() = 0;
    // Catches up with what CheckDocument found (the current document's set-up loaded when it was another's).
    virtual void Service() = 0;
    // The current document's set-up loaded (nothing when it is already loaded).
    virtual void ReloadSetup() = 0;
    virtual void OnPlaybackPrepared() = 0;
    virtual void OnPlaybackEnded() = 0;
};

void SetPlaybackEventListener(PlaybackEventListener* listener);
PlaybackEventListener* GetPlaybackEventListener();

// The forwarders: each calls the registered listener's operation, and does nothing (0) without one.
// Entry feedback is about to sound.
int16_t PlaybackListenerCheckDocument();
// The simple-entry tool takes the keyboard.
void PlaybackListenerService();
// A play command prepares the music, has prepared it, and has ended.
void PlaybackListenerReloadSetup();
void PlaybackListenerPrepared();
void PlaybackListenerEnded();
