#pragma once
// The movie and score playback as one: the sync point, the state of a synchronised run, the driver's two
// callbacks (through playback's registration) and the rules by which the movie follows the score and the score the
// movie. Without a movie window every operation answers its neutral value.

#include "Mensor/Play/PlaybackRun.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// The playback controls as the movie reaches them; the main frame registers them at start-up.
struct MovieScoreCursor {
    // The controls' start position and its pass.
    bool (*getStart)(MusicPoint& point, int16_t& pass) = nullptr;
    // Makes the point at that real time (pass 1) the start position, the movie moved along.
    void (*setStart)(MusicPoint point, int16_t pass) = nullptr;
    // Whether score playback runs.
    bool (*playing)() = nullptr;
};
void SetMovieScoreCursor(const MovieScoreCursor& cursor);
bool IsScorePlaybackRunning();

// Messages playback sends to the window.
namespace MovieMessage {
inline constexpr UINT kRunStarting = 32020;
inline constexpr UINT kRunStopped = 32021;
} // namespace MovieMessage

bool IsMovieSyncOn();
void SetMovieSyncCheck(bool on);
void SetMovieSyncMovieTime(int32_t ms);
int32_t GetMovieSyncMovieTime();
void SetMovieSyncScoreTime(int32_t ms);
int32_t GetMovieSyncScoreTime();
int32_t GetMovieEndScoreTime();
int32_t GetMovieStartPosition();
int32_t GetMovieStartDriverTime();
HWND GetMovieWindowHandle();
int32_t GetMovieScoreTime();
int32_t GetMoviePosition();
void SeekMovieToScoreTime(int32_t ms);
void SeekMovieToMusicPoint(MusicPoint point, int16_t pass);
void SyncMovieToCursor();
void MoveScoreCursorToTime(int32_t ms);
void SaveMoviePosition(int32_t ms);
void RestoreMoviePosition();
// The messages of a run (window and synchronisation on): where the movie starts and ends in score time; the
// movie paused when the run stopped.
void MovieRunStarting();
void MovieRunStopped();
// The driver's callbacks (its timer thread).
void StartMovieForDriver(int32_t rate, int32_t driverTime);
int32_t MovieTimeForDriver(int32_t driverTime);
// Gives playback the movie window (at its creation) or takes it back.
void RegisterMovieWithPlayback(bool on);
