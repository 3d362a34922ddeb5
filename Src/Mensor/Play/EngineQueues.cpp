/*
 * Start reserves the packet queue; stop clears the global play list before releasing that queue.
 */
#include "Mensor/Play/EngineQueues.h"

#include "Mensor/Play/PlayQueue.h"
#include "Mensor/Play/ScvPlayList.h"

bool StartEngineQueues() {
    ReservePlayQueue();
    return true;
}

bool StopEngineQueues() {
    GlobalPlayList().Clear();
    ReleasePlayQueue();
    return true;
}
