#pragma once
// The movie window: one modeless dialog that plays a video or a sound file beside the score, made on first use and
// hidden rather than destroyed when closed. The movie belongs to the document: its file reference, the window's
// state, the volume and the last position are records of the document.

#include "Mensor/Output/FileReference.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Scv/Dialogs/ScorvoDialog.h"
#include "Scv/Movie/MovieWindowLayout.h"

#include <atomic>
#include <cstdint>
#include <memory>

class MovieGraph;

inline constexpr UINT kMovieDialogTemplate = 50000;

class SVMovieDialog : public SVScorvoDialog {
public:
    SVMovieDialog();
    ~SVMovieDialog() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Opens a file: from the open button or restored with a document (which decides the engine by its kind);
    // false when it cannot be played.
    bool OpenMovie(const MENSORFILE& file, bool fromOpenButton);
    void CloseMovie();
    void RemoveMovie();
    void LoadDocumentMovie();
    void SaveWindowState();
    void SetVolume(int32_t volume, bool save);

    bool HasMovie() const;
    bool IsPlaying() const { return playing_; }
    int32_t Engine() const { return engine_; }
    MovieGraph& Graph() { return *graph_; }
    int64_t Duration() const;
    int32_t Position() const;
    void Seek(int64_t ms);
    // Runs the movie (the driver's movie cue, or the play button without synchronisation); any thread.
    void Run(bool fromDriver);
    void Pause();
    void SetSyncBox(bool on);
    const MovieWindowLayout& Layout() const { return layout_; }
    void ShowTime();

private:
    void Lay(int w, int h);
    void LayNoMovie();
    void ShowPlayLook(bool running);
    void PlayPressed();
    void Step(int direction);
    void PositionScrolled(WORD code);
    void VolumeScrolled();
    void SizeChosen();
    void SyncClicked();
    void OpenPressed();
    static int PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data);

    // Read by the MIDI driver's thread (HasMovie).
    std::atomic<int32_t> engine_{MovieEngine::kNone};
    bool playing_ = false;
    int16_t pictureSize_ = MoviePictureSize::kNormal;
    MovieWindowLayout layout_;
    std::unique_ptr<MovieGraph> graph_;
    std::unique_ptr<XFile> reference_;
    HWND picture_ = nullptr;
    // A drag of the position slider: the synchronisation and the state before it, and whether it stopped playback.
    bool dragging_ = false, dragSync_ = false, dragStoppedPlayback_ = false;
    int dragState_ = 0;
};

// The program-wide operations.
void InitMovieSupport();
bool CreateMovieWindow();
void ShutdownMovieSupport();
void ShowMovieWindow(bool show);
void ToggleMovieWindow();
bool IsMovieWindowVisible();
void SaveMovieWindowPosition();
void LoadDocumentMovie();
void RemoveDocumentMovie();
void MovieWindowReset();
// The playback controls moved their start position (not while playing): the movie follows.
void NotifyMovieWindow(MusicPoint position, int16_t pass);
SVMovieDialog* GetMovieDialog();
