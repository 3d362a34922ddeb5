/*
 * Keeps one unowned listener pointer and forwards playback events to it: registering replaces the
 * earlier listener, and null unregisters it. A listener must unregister before it is destroyed, or
 * the forwarders would call through a dangling pointer.
 */
#include "Scv/PlaybackModel/PlaybackEventListener.h"

namespace {

PlaybackEventListener* theListener = nullptr;

} // namespace

void SetPlaybackEventListener(PlaybackEventListener* listener) {
    theListener = listener;
}

PlaybackEventListener* GetPlaybackEventListener() {
    return theListener;
}

int16_t PlaybackListenerCheckDocument() {
    return theListener ? theListener->CheckDocument() : int16_t{0};
}

void PlaybackListenerService() {
    if (theListener)
        theListener->Service();
}

void PlaybackListenerReloadSetup() {
    if (theListener)
        theListener->ReloadSetup();
}

void PlaybackListenerPrepared() {
    if (theListener)
        theListener->OnPlaybackPrepared();
}

void PlaybackListenerEnded() {
    if (theListener)
        theListener->OnPlaybackEnded();
}
