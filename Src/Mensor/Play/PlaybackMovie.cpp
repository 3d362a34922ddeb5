#include "Mensor/Play/PlaybackMovie.h"

#include <atomic>

namespace {
// Read by the driver's timer thread.
std::atomic<PlaybackMovie*> registered{nullptr};
} // namespace

PlaybackMovie* SetPlaybackMovie(PlaybackMovie* movie) {
    return registered.exchange(movie);
}

PlaybackMovie* GetPlaybackMovie() {
    return registered.load();
}
