/*
 * Keeps the movie and the score on a common time line through a sync point that pairs a movie time
 * with a score time. Playback calls the registered WindowForPlayback object, whose run messages go
 * to the movie window and come back here as MovieRunStarting and MovieRunStopped. MovieRunStarting
 * fixes the start position and the end score time, so it has to run before CueDelay and the
 * driver's callbacks use them. Those callbacks then start the movie and turn its progress into
 * driver time.
 */
#include "Scv/Movie/MovieSync.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Play/PlaybackMovie.h"
#include "Mensor/Play/RealTimePositions.h"
#include "Platform/Mfc/MovieGraph.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Movie/MovieWindow.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace {

struct SyncState {
    std::atomic<bool> sync{false};
    MovieSyncPoint point;
    int32_t endScoreTime = 0;
    int32_t startPosition = 0;
    // Set when the driver starts the movie, on its timer thread, hence atomic like the sync flag.
    std::atomic<int32_t> startDriverTime{0};
};
SyncState state;
MovieScoreCursor cursor;

const GlobalReset syncReset([] {
    state.sync = false;
    state.point = MovieSyncPoint{};
    state.endScoreTime = state.startPosition = 0;
    state.startDriverTime = 0;
});

constexpr int16_t kMoviePositionTag = OtherTag::TagMk;

// Gives the dialog only when its window exists and a movie is open, so callers need a single null
// test.
SVMovieDialog* MovieWithFile() {
    SVMovieDialog* dialog = GetMovieDialog();
    return dialog && dialog->m_hWnd && dialog->HasMovie() ? dialog : nullptr;
}

// Playback's view of the window.
class WindowForPlayback : public PlaybackMovie {
public:
    bool IsSyncActive() override { return GetMovieWindowHandle() && IsMovieSyncOn(); }
    // With the sync point at score time 5000, a run from 2000 cues the movie after 3000 ms and a
    // run from 8000 at once. A run that begins at or after the movie's end gets no cue.
    bool CueDelay(int32_t runStartMs, int32_t* delay) override {
        if (!IsSyncActive() || !MovieWithFile() || runStartMs >= state.endScoreTime)
            return false;
        *delay = std::max<int32_t>(0, state.point.scoreTime - runStartMs);
        return true;
    }
    // SendMessageW returns after the window has handled the message, so the run's start values are
    // set when this returns.
    void RunStarting() override {
        if (HWND window = GetMovieWindowHandle())
            SendMessageW(window, MovieMessage::kRunStarting, 0, 0);
    }
    void RunStopped() override {
        if (HWND window = GetMovieWindowHandle())
            SendMessageW(window, MovieMessage::kRunStopped, 0, 0);
    }
    void StartMovie(int32_t rate, int32_t driverTime) override { StartMovieForDriver(rate, driverTime); }
    int32_t TimeForMovieSync(int32_t driverTime) override { return MovieTimeForDriver(driverTime); }
};
WindowForPlayback windowForPlayback;

} // namespace

void SetMovieScoreCursor(const MovieScoreCursor& given) {
    cursor = given;
}

bool IsScorePlaybackRunning() {
    return cursor.playing && cursor.playing();
}

bool IsMovieSyncOn() {
    return state.sync;
}

void SetMovieSyncCheck(bool on) {
    state.sync = on;
    if (SVMovieDialog* dialog = GetMovieDialog())
        dialog->SetSyncBox(on);
}

void SetMovieSyncMovieTime(int32_t ms) {
    state.point.movieTime = ms;
}

int32_t GetMovieSyncMovieTime() {
    return state.point.movieTime;
}

void SetMovieSyncScoreTime(int32_t ms) {
    state.point.scoreTime = ms;
}

int32_t GetMovieSyncScoreTime() {
    return state.point.scoreTime;
}

int32_t GetMovieEndScoreTime() {
    return state.endScoreTime;
}

int32_t GetMovieStartPosition() {
    return state.startPosition;
}

int32_t GetMovieStartDriverTime() {
    return state.startDriverTime;
}

HWND GetMovieWindowHandle() {
    SVMovieDialog* dialog = GetMovieDialog();
    return dialog ? dialog->m_hWnd : nullptr;
}

int32_t GetMoviePosition() {
    SVMovieDialog* dialog = MovieWithFile();
    return dialog ? dialog->Position() : 0;
}

int32_t GetMovieScoreTime() {
    return static_cast<int32_t>(state.point.ScoreTimeOf(GetMoviePosition()));
}

void SeekMovieToScoreTime(int32_t ms) {
    SVMovieDialog* dialog = MovieWithFile();
    if (!dialog || !IsMovieSyncOn())
        return;
    dialog->Seek(state.point.MovieTimeOf(ms));
}

void SeekMovieToMusicPoint(MusicPoint point, int16_t pass) {
    if (!MovieWithFile() || !IsMovieSyncOn())
        return;
    int32_t ms = 0;
    // A point without a real time sends the movie to score time 0.
    if (!MusicPointToRealTime(point, pass, &ms))
        ms = 0;
    SeekMovieToScoreTime(ms);
}

void SyncMovieToCursor() {
    MusicPoint point;
    int16_t pass = 1;
    if (IsMovieSyncOn() && cursor.getStart && cursor.getStart(point, pass))
        SeekMovieToMusicPoint(point, pass);
}

void MoveScoreCursorToTime(int32_t ms) {
    MusicPoint point;
    int16_t pass = 1;
    // The pass found by the lookup is not passed on; the controls get pass 1.
    if (cursor.setStart && FindPointAtTime(ms, &point, &pass))
        cursor.setStart(point, 1);
}

void SaveMoviePosition(int32_t ms) {
    if (GetCurrentDocumentNumber() <= 0)
        return;
    // A negative time asks for the movie's present position.
    if (ms < 0)
        ms = GetMoviePosition();
    std::array<int16_t, 6> record{};
    // The time is split into two 16-bit words, high word first: 70000 becomes 1 and 4464, since
    // 65536 + 4464 = 70000.
    record[0] = static_cast<int16_t>(static_cast<uint32_t>(ms) >> 16);
    record[1] = static_cast<int16_t>(static_cast<uint32_t>(ms) & 0xFFFF);
    UndoRecordingScope off(kUndoRecordingOff);
    SaveOtherInci(kMoviePositionTag, 0, 0, record.data());
}

void RestoreMoviePosition() {
    SVMovieDialog* dialog = MovieWithFile();
    // With sync on the score decides where the movie stands, so the stored position is left
    // unused.
    if (!dialog || IsMovieSyncOn())
        return;
    std::array<int16_t, 6> record{};
    int32_t ms = 0;
    // The casts to uint16_t stop sign extension: a low word of 40000 is held as -25536 and would
    // otherwise overwrite the high word with ones.
    if (GetCurrentDocumentNumber() > 0 && LoadOtherInci(kMoviePositionTag, 0, 0, record.data()))
        ms = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(record[0])) << 16) |
                                  static_cast<uint16_t>(record[1]));
    dialog->Seek(ms);
}

void MovieRunStarting() {
    SVMovieDialog* dialog = MovieWithFile();
    if (!dialog || !IsMovieSyncOn())
        return;
    state.startPosition = dialog->Position();
    // Score time at which the movie runs out: sync point at score 5000 and movie 2000 with a 60000
    // ms movie gives 63000.
    state.endScoreTime = static_cast<int32_t>(state.point.scoreTime + dialog->Duration() - state.point.movieTime);
}

void MovieRunStopped() {
    SVMovieDialog* dialog = MovieWithFile();
    if (dialog && IsMovieSyncOn())
        dialog->Pause();
}

void StartMovieForDriver(int32_t, int32_t driverTime) {
    state.startDriverTime = driverTime;
    if (SVMovieDialog* dialog = MovieWithFile())
        dialog->Run(true);
}

// While the movie runs, its progress since the start is added to the driver's start time: started
// at driver time 1000 from position 2000, a position of 2500 answers 1500. Otherwise the driver
// gets its own time back, which means no correction.
int32_t MovieTimeForDriver(int32_t driverTime) {
    SVMovieDialog* dialog = MovieWithFile();
    if (!dialog || dialog->Graph().GetState() != MovieGraph::State::Running)
        return driverTime;
    return state.startDriverTime + dialog->Position() - state.startPosition;
}

void RegisterMovieWithPlayback(bool on) {
    SetPlaybackMovie(on ? &windowForPlayback : nullptr);
}
