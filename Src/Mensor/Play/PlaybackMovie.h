#pragma once
// The movie window as playback reaches it: the program registers its window at start-up (none registered, or no
// window made: no movie follows the music and the driver keeps its own clock).

#include <cstdint>

class PlaybackMovie {
public:
    virtual ~PlaybackMovie() = default;
    // The window exists and its synchronisation is on.
    virtual bool IsSyncActive() = 0;
    // The window exists with a movie: the run's start in score time (ms) lies before the movie's end. The movie
    // starts at driver time + *delay (0 when the run starts past the movie's start).
    virtual bool CueDelay(int32_t runStartMs, int32_t* delay) = 0;
    // Messages of a live run: before it starts and when it stopped.
    virtual void RunStarting() = 0;
    virtual void RunStopped() = 0;
    // The driver's callbacks (its timer thread).
    virtual void StartMovie(int32_t rate, int32_t driverTime) = 0;
    virtual int32_t TimeForMovieSync(int32_t driverTime) = 0;
};

// The window before.
PlaybackMovie* SetPlaybackMovie(PlaybackMovie* movie);
PlaybackMovie* GetPlaybackMovie();
