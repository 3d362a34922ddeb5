#include "Mensor/Play/EngineQueues.h"

#include "Mensor/Play/PlayQueue.h"

bool StartEngineQueues() {
    ReservePlayQueue();
    return true;
}

bool StopEngineQueues() {
    ReleasePlayQueue();
    return true;
}
