/*
 * Runs the movie window, a dialog that owns a media graph, paints its frames in a child window and
 * keeps its state in the current document's records. Input arrives in OnWndMsg and ends in
 * seeking, running or pausing the graph, while a timer brings the time, slider and play button in
 * line with what the graph does. With sync on, the play button sends commands to the main window
 * instead, and the movie starts from playback's cue. The functions after the class manage the one
 * dialog pointer; CreateMovieWindow has to succeed before the others have a window to work on.
 */
#include "Scv/Movie/MovieWindow.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Play/ElapsedTime.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiImages.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/MovieGraph.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Scv/Movie/MovieSync.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/WindowPositions.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Owned here: made by CreateMovieWindow, deleted there if creation fails and otherwise by
// ShutdownMovieSupport.
SVMovieDialog* theMovieDialog = nullptr;

constexpr int kPictureItem = 50030;
constexpr COLORREF kPictureBackground = 0x00000000;
constexpr UINT_PTR kTimeTimer = 1;
// About 15 updates a second.
constexpr UINT kTimeTimerMs = 67;
constexpr int kSliderMax = 100;
constexpr int kFullVolumeSlider = 100;
constexpr int kOpenMovieDialog = 149;
constexpr char16_t kLocationKey[] = u"MoviePlayer";

// The movie's records: cmper 0, incident 0, six 16-bit words.
using MovieRecord = std::array<int16_t, 6>;
static_assert(sizeof(MovieRecord) == 12);

// The record is cleared first, so without an open document the caller gets zeros along with false.
bool LoadMovieRecord(int16_t tag, MovieRecord& record) {
    record.fill(0);
    return GetCurrentDocumentNumber() > 0 && LoadOtherInci(tag, 0, 0, record.data());
}

void SaveMovieRecord(int16_t tag, const MovieRecord& record) {
    if (GetCurrentDocumentNumber() <= 0)
        return;
    // Window settings are written with undo recording off for the life of this scope, so they add
    // no undo step.
    UndoRecordingScope off(kUndoRecordingOff);
    SaveOtherInci(tag, 0, 0, record.data());
}

HWND Item(HWND dialog, int id) {
    return ::GetDlgItem(dialog, id);
}

// The item's rectangle in the dialog's client coordinates; the two points mapped are the RECT's
// corners. A missing item gives an empty rectangle.
RECT ClientRectOf(HWND dialog, int id) {
    RECT r{};
    if (HWND item = Item(dialog, id)) {
        ::GetWindowRect(item, &r);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

void SetSlider(HWND dialog, int id, int position) {
    ::SendDlgItemMessageW(dialog, id, TBM_SETPOS, TRUE, position);
}

int SliderPosition(HWND dialog, int id) {
    return static_cast<int>(::SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0));
}

} // namespace

SVMovieDialog::SVMovieDialog()
    : SVScorvoDialog(kMovieDialogTemplate, nullptr, false), graph_(std::make_unique<MovieGraph>()) {}

SVMovieDialog::~SVMovieDialog() {
    // The listener captures this object, so it goes before anything is torn down.
    graph_->SetFrameListener(nullptr);
    CloseMovie();
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

BOOL SVMovieDialog::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    HideAndDisableItem(MovieItem::kHidden1);
    HideAndDisableItem(MovieItem::kHidden2);
    ::GetWindowRect(m_hWnd, &layout_.window);
    // Item positions are kept relative to the play button's top left corner: with play at (10,
    // 200), an item at (40, 200) is captured at (30, 0).
    const RECT play = ClientRectOf(m_hWnd, MovieItem::kPlay);
    for (int i = 0; i < MovieItem::kCount; ++i) {
        RECT r = ClientRectOf(m_hWnd, MovieItem::kFirst + i);
        r = RECT{r.left - play.left, r.top - play.top, r.right - play.left, r.bottom - play.top};
        layout_.captured[static_cast<size_t>(i)] = r;
    }
    HWND dialog = m_hWnd;
    // The object is handed over as the data pointer that PictureProc casts back.
    picture_ = ReplaceDlgItemWithDispWindow(&dialog, kPictureItem, PictureProc, this);
    SetItemStringId(MovieItem::kFileName, LibraryString::MovieNone);
    FillComboFromStringTable(m_hWnd, MovieItem::kPictureSize, LibraryString::MovieSizeHalf);
    ::SendDlgItemMessageW(m_hWnd, MovieItem::kPictureSize, CB_SETCURSEL, MoviePictureSize::kNormal - 1, 0);
    for (int id : {MovieItem::kPosition, MovieItem::kVolume})
        ::SendDlgItemMessageW(m_hWnd, id, TBM_SETRANGE, TRUE, MAKELPARAM(0, kSliderMax));
    LayNoMovie();
    SetSlider(m_hWnd, MovieItem::kVolume, kFullVolumeSlider);
    ::CheckDlgButton(m_hWnd, MovieItem::kSync, IsMovieSyncOn() ? BST_CHECKED : BST_UNCHECKED);
    // Follows the first layout, which resizes the window without moving it.
    RestoreDialogLocation(m_hWnd, kLocationKey);
    // A new frame merely marks the picture as dirty; the drawing happens in PictureProc on
    // WM_PAINT. The background is not erased, because the paint covers the whole client area.
    graph_->SetFrameListener([this] {
        if (picture_)
            ::InvalidateRect(picture_, nullptr, FALSE);
    });
    ShowTime();
    return TRUE;
}

// Closing hides the window and keeps the movie loaded, so playback can still use it.
void SVMovieDialog::OnCancel() {
    ShowMovieWindow(false);
}

bool SVMovieDialog::HasMovie() const {
    return engine_ != MovieEngine::kNone && graph_->IsOpen();
}

int64_t SVMovieDialog::Duration() const {
    return HasMovie() ? graph_->DurationMs() : 0;
}

int32_t SVMovieDialog::Position() const {
    return HasMovie() ? static_cast<int32_t>(graph_->PositionMs()) : 0;
}

void SVMovieDialog::Seek(int64_t ms) {
    if (!HasMovie())
        return;
    graph_->SeekMs(ms);
    const int64_t duration = graph_->DurationMs();
    // Slider place in hundredths, taken from where the graph really stands after the seek: 30000
    // of 120000 ms gives 25. Multiplying first keeps the fraction, and an unknown duration of 0
    // gives 0 instead of a division by zero.
    SetSlider(m_hWnd, MovieItem::kPosition,
              duration > 0 ? static_cast<int>(graph_->PositionMs() * kSliderMax / duration) : 0);
    ShowTime();
}

// The driver calls from its timer thread, so that path starts the graph and leaves playing_ and
// the controls alone. The window's own path updates them at once.
void SVMovieDialog::Run(bool fromDriver) {
    if (!HasMovie())
        return;
    if (fromDriver) {
        // The window's timer shows the running look.
        graph_->RunFromAnyThread();
        return;
    }
    graph_->Run();
    playing_ = true;
    ShowPlayLook(true);
}

void SVMovieDialog::Pause() {
    if (!HasMovie())
        return;
    graph_->Pause();
    playing_ = false;
    ShowPlayLook(false);
    ShowTime();
}

void SVMovieDialog::ShowPlayLook(bool running) {
    // The play button's look: its text stands for the bitmaps of the running and stopped states.
    SetItemStringId(MovieItem::kPlay, running ? LibraryString::MoviePauseButton : LibraryString::MoviePlayButton);
}

void SVMovieDialog::ShowTime() {
    char16_t text[kTimeTextSize] = {};
    // Milliseconds become the formatter's ticks, with the product in 64 bits so that long movies
    // don't overflow: 1500 ms at 600 ticks a second gives 900.
    const int64_t ticks = static_cast<int64_t>(Position()) * GetTimeResolution() / 1000;
    FormatTimeWide(static_cast<int32_t>(ticks), text, kTimeTextSize, TimeFormat::kWithMilliseconds);
    SetItemTextW(MovieItem::kTime, text);
}

void SVMovieDialog::SetSyncBox(bool on) {
    if (m_hWnd)
        ::CheckDlgButton(m_hWnd, MovieItem::kSync, on ? BST_CHECKED : BST_UNCHECKED);
}

// Places everything for a picture of w by h at the current picture size. It asks HasMovie whether
// to show the transport controls, so engine_ must be set before a call for a newly opened movie.
void SVMovieDialog::Lay(int w, int h) {
    const bool transport = HasMovie();
    layout_.Lay(w, h, pictureSize_, true);
    ::SendDlgItemMessageW(m_hWnd, MovieItem::kPictureSize, CB_SETCURSEL, static_cast<WPARAM>(pictureSize_ - 1), 0);
    RECT window{}, client{};
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
    // The frame is what the window has beyond its client area: 416 wide with a client of 400 gives
    // 16. It is added back because SetWindowPos takes the outer size.
    const int frameX = (window.right - window.left) - client.right;
    const int frameY = (window.bottom - window.top) - client.bottom;
    const int width = layout_.area.cx + 10 + frameX;
    const int height = layout_.Working(MovieItem::kTime).bottom + 10 + frameY;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    for (int id : {MovieItem::kPlay, MovieItem::kPosition, MovieItem::kStepBack, MovieItem::kStepForward})
        transport ? ShowAndEnableItem(id) : HideAndDisableItem(id);
    // The items move without repainting; the one InvalidateRect at the end redraws them together.
    for (int i = 0; i < MovieItem::kCount; ++i) {
        const RECT& r = layout_.working[static_cast<size_t>(i)];
        if (HWND item = Item(m_hWnd, MovieItem::kFirst + i))
            ::MoveWindow(item, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    }
    if (picture_)
        ::MoveWindow(picture_, layout_.picture.left + 10, layout_.picture.top,
                     layout_.picture.right - layout_.picture.left, layout_.picture.bottom - layout_.picture.top, FALSE);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// The empty window is laid at normal size, which Lay also shows in the size list. The user's
// choice is put back afterwards and applies again when a movie is laid out.
void SVMovieDialog::LayNoMovie() {
    const int16_t size = pictureSize_;
    pictureSize_ = MoviePictureSize::kNormal;
    Lay(kNoMovieWidth, kNoMovieHeight);
    pictureSize_ = size;
}

// Whatever the outcome, the former movie is closed. A caller that wants to keep it when the file's
// kind is unsupported must check the kind beforehand, as OpenPressed does.
bool SVMovieDialog::OpenMovie(const MENSORFILE& file, bool fromOpenButton) {
    const std::u16string path = file.GetPathPointer();
    const int32_t kind = MovieFileKindOfPath(path);
    if (kind == MovieFileKind::kNone) {
        CloseMovie();
        return false;
    }
    CloseMovie();
    if (!graph_->Open(Utf16ToUtf8(path))) {
        LayNoMovie();
        SetItemStringId(MovieItem::kFileName, LibraryString::MovieNone);
        return false;
    }
    // Set before Lay, since HasMovie needs both the engine and an open graph.
    engine_ = MovieEngine::kMediaEngine;
    Lay(graph_->VideoWidth(), graph_->VideoHeight());
    // Copied because the detected kind has to be written into fileType.
    MENSORFILE stored = file;
    stored.fileType = kind;
    reference_ = XFile::ForMovie(stored);
    // A file picked by the user is recorded in the document; one loaded from the document is
    // already recorded there.
    if (fromOpenButton && GetCurrentDocumentNumber() > 0) {
        UndoRecordingScope off(kUndoRecordingOff);
        reference_->SaveDescriptorAndPath();
    }
    SetItemTextW(MovieItem::kFileName, reference_->GetFileName().c_str());
    ShowPlayLook(false);
    ShowTime();
    if (::IsWindowVisible(m_hWnd) && picture_)
        ::InvalidateRect(picture_, nullptr, TRUE);
    return true;
}

// Can be called repeatedly: the graph is touched only while open, and the window's items only
// while they exist. The document's reference stays, unlike in RemoveMovie.
void SVMovieDialog::CloseMovie() {
    if (graph_->IsOpen()) {
        graph_->SeekMs(0);
        if (playing_)
            graph_->Pause();
        graph_->Close();
    }
    if (m_hWnd)
        SetSlider(m_hWnd, MovieItem::kPosition, 0);
    engine_ = MovieEngine::kNone;
    playing_ = false;
    reference_.reset();
    if (picture_)
        ::InvalidateRect(picture_, nullptr, TRUE);
}

// Also deletes the reference stored in the document, so the movie will not come back at the next
// load.
void SVMovieDialog::RemoveMovie() {
    CloseMovie();
    if (GetCurrentDocumentNumber() > 0) {
        UndoRecordingScope off(kUndoRecordingOff);
        XFile::DeleteDescriptor(XFileKind::Movie, 0);
    }
    LayNoMovie();
    SetItemStringId(MovieItem::kFileName, LibraryString::MovieNone);
    SetSlider(m_hWnd, MovieItem::kVolume, kFullVolumeSlider);
    ShowTime();
}

void SVMovieDialog::SaveWindowState() {
    // Word 0 is sync, word 1 the picture size, word 2 visibility; LoadDocumentMovie reads them in
    // the same order.
    MovieRecord state{};
    state[0] = IsMovieSyncOn() ? 1 : 0;
    state[1] = pictureSize_;
    state[2] = m_hWnd && ::IsWindowVisible(m_hWnd) ? 1 : 0;
    SaveMovieRecord(OtherTag::MovieWindowState, state);
}

// Loading passes save as false, so applying the stored volume does not write it again.
void SVMovieDialog::SetVolume(int32_t volume, bool save) {
    graph_->SetVolume(volume);
    SetSlider(m_hWnd, MovieItem::kVolume, SliderOfVolume(volume));
    if (save) {
        MovieRecord record{};
        record[0] = static_cast<int16_t>(volume);
        SaveMovieRecord(OtherTag::MovieVolume, record);
    }
}

void SVMovieDialog::LoadDocumentMovie() {
    if (GetCurrentDocumentNumber() <= 0)
        return;
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    // The sync point comes first, because the seek at the end of this method converts score time
    // through it.
    SetMovieSyncMovieTime(settings.movieStart);
    SetMovieSyncScoreTime(settings.movieScoreTime);
    std::unique_ptr<XFile> stored = XFile::ForMovie(MENSORFILE{});
    // Resolve is tried only when the document holds a movie reference.
    const bool resolved = XFile::AnyMovieReference() && stored->Resolve(false, true);
    const bool opened = resolved && stored->File().Exists() && OpenMovie(stored->File(), false);
    if (!opened) {
        // The alert is for a reference that resolved but whose file is missing or would not open;
        // a document without a movie stays silent.
        if (resolved)
            AlertBox(m_hWnd, MB_OK | MB_ICONEXCLAMATION, LibraryString::MovieFileMissing,
                     stored->GetFileName().c_str());
        CloseMovie();
        SetItemStringId(MovieItem::kFileName, LibraryString::MovieNone);
        LayNoMovie();
    }
    MovieRecord state{}, volume{};
    const bool hasState = LoadMovieRecord(OtherTag::MovieWindowState, state);
    SetMovieSyncCheck(hasState && state[0] != 0);
    // A stored size outside half to double falls back to normal.
    pictureSize_ = hasState && state[1] >= MoviePictureSize::kHalf && state[1] <= MoviePictureSize::kDouble
                       ? state[1]
                       : MoviePictureSize::kNormal;
    // OpenMovie laid the window out with the previous picture size, so it is done again with the
    // document's.
    if (HasMovie())
        Lay(graph_->VideoWidth(), graph_->VideoHeight());
    SetVolume(LoadMovieRecord(OtherTag::MovieVolume, volume) ? volume[0] : 0, false);
    // Must follow the sync and size settings: ShowMovieWindow saves the window state and would
    // otherwise write the former values over the document's. With no stored state, the window
    // shows if there is a movie.
    ShowMovieWindow(hasState ? state[2] != 0 : HasMovie());
    // One of these two takes effect at most: the stored position is restored with sync off, the
    // cursor is followed with sync on.
    RestoreMoviePosition();
    SyncMovieToCursor();
}

void SVMovieDialog::PlayPressed() {
    if (!HasMovie())
        return;
    const bool running = graph_->GetState() == MovieGraph::State::Running;
    if (IsMovieSyncOn()) {
        if (running) {
            // The pause command is sent and thus handled before the movie itself pauses.
            if (CWnd* main = AfxGetMainWnd())
                SendMessageW(main->m_hWnd, WM_COMMAND, kCmdMIDIPause, 0);
            Pause();
        } else if (CWnd* main = AfxGetMainWnd()) {
            // The movie starts through its cue when the music starts.
            PostMessageW(main->m_hWnd, WM_COMMAND, kCmdMIDIPlay, 0);
        }
        return;
    }
    running ? Pause() : Run(false);
}

void SVMovieDialog::Step(int direction) {
    if (!HasMovie())
        return;
    // Stepping works from a standing picture, so a running movie is paused first.
    if (graph_->GetState() == MovieGraph::State::Running)
        Pause();
    Seek(StepPosition(graph_->PositionMs(), graph_->DurationMs(), direction));
}

// The first scroll message of a drag records sync, graph state and playback, and stops what runs;
// tracking messages seek; SB_ENDSCROLL restores what was recorded.
void SVMovieDialog::PositionScrolled(WORD code) {
    if (!HasMovie())
        return;
    const bool track = code == SB_THUMBTRACK || code == SB_ENDSCROLL || code == SB_THUMBPOSITION;
    if (!dragging_) {
        dragging_ = true;
        dragSync_ = IsMovieSyncOn();
        // Sync is off during the drag, so moving the score cursor cannot seek the movie back while
        // the user holds the slider.
        SetMovieSyncCheck(false);
        dragState_ = static_cast<int>(graph_->GetState());
        if (graph_->GetState() == MovieGraph::State::Running)
            Pause();
        dragStoppedPlayback_ = false;
        if (dragSync_ && IsScorePlaybackRunning()) {
            if (CWnd* main = AfxGetMainWnd())
                SendMessageW(main->m_hWnd, WM_COMMAND, kCmdMIDIStop, 0);
            dragStoppedPlayback_ = true;
        }
    }
    if (track) {
        // The duration is cut into hundredths: 90000 ms with the slider at 25 seeks to 22500.
        graph_->SeekMs(graph_->DurationMs() / kSliderMax * SliderPosition(m_hWnd, MovieItem::kPosition));
        ShowTime();
        // The score cursor follows if sync was on when the drag began. A movie place that falls
        // before the score's start is held at 0.
        if (dragSync_ && !IsScorePlaybackRunning())
            MoveScoreCursorToTime(std::max<int32_t>(0, GetMovieScoreTime()));
    }
    if (code != SB_ENDSCROLL)
        return;
    if (dragSync_) {
        // Has to come before SyncMovieToCursor, which does nothing with sync off, and before the
        // save, which records the flag.
        SetMovieSyncCheck(true);
        SyncMovieToCursor();
        SaveWindowState();
    }
    // A paused movie needs no action, since the seeks leave it paused.
    if (dragState_ == static_cast<int>(MovieGraph::State::Stopped))
        graph_->Stop();
    else if (dragState_ == static_cast<int>(MovieGraph::State::Running))
        Run(false);
    dragging_ = false;
    // Posted, so playback restarts after this message has been dealt with.
    if (dragStoppedPlayback_)
        if (CWnd* main = AfxGetMainWnd())
            PostMessageW(main->m_hWnd, WM_COMMAND, kCmdMIDIPlay, 0);
}

void SVMovieDialog::VolumeScrolled() {
    SetVolume(VolumeOfSlider(SliderPosition(m_hWnd, MovieItem::kVolume)), true);
}

void SVMovieDialog::SizeChosen() {
    const LRESULT chosen = ::SendDlgItemMessageW(m_hWnd, MovieItem::kPictureSize, CB_GETCURSEL, 0, 0);
    if (chosen < 0)
        return;
    // List entries count from 0 and sizes from 1: entry 2 is size 3.
    pictureSize_ = static_cast<int16_t>(chosen + 1);
    HasMovie() ? Lay(graph_->VideoWidth(), graph_->VideoHeight()) : LayNoMovie();
    SaveWindowState();
}

void SVMovieDialog::SyncClicked() {
    const bool on = ::IsDlgButtonChecked(m_hWnd, MovieItem::kSync) == BST_CHECKED;
    SetMovieSyncCheck(on);
    // Switching sync on moves the movie to the cursor at once; switching it off leaves it where it
    // stands.
    if (on)
        SyncMovieToCursor();
    SaveWindowState();
}

void SVMovieDialog::OpenPressed() {
    MENSORFILE file;
    if (!ChooseFileToOpen(m_hWnd, file, kOpenMovieDialog, 0))
        return;
    // Checking the kind first keeps the current movie open when the chosen file is of no supported
    // kind.
    if (MovieFileKindOfPath(file.GetPathPointer()) == MovieFileKind::kNone || !OpenMovie(file, true))
        return;
    // Opening a movie by hand turns sync on and stores that with the window state.
    if (!IsMovieSyncOn()) {
        SetMovieSyncCheck(true);
        SaveWindowState();
    }
    SyncMovieToCursor();
}

// Picture and background are put together in a bitmap and copied in one go, which avoids flicker.
// Messages other than WM_PAINT take the default handling.
int SVMovieDialog::PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data) {
    auto* self = static_cast<SVMovieDialog*>(data);
    if (message != WM_PAINT || !self)
        return static_cast<int>(DefWindowProcW(window, message, wParam, lParam));
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    ::GetClientRect(window, &client);
    // At least one pixel each way, as the client area can be empty.
    if (std::unique_ptr<GdiDC> bitmap =
            GdiDC::CreateBitmap(std::max<int>(1, client.right), std::max<int>(1, client.bottom))) {
        bitmap->FillRect(0, 0, client.right, client.bottom, kPictureBackground);
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        // Without a movie or a frame the plain background remains; a frame is stretched to the
        // client area.
        if (self->HasMovie() && self->graph_->LatestFrame(pixels, w, h))
            if (std::unique_ptr<GdiImage> frame = GdiImage::FromPixels(w, h, pixels.data()))
                bitmap->DrawImage(*frame, 0, 0, client.right, client.bottom);
        bitmap->PaintOnto(WindowCore::CairoOf(dc), 0, 0);
    }
    // Pairs with BeginPaint even when no bitmap could be made.
    EndPaint(window, &paint);
    return 0;
}

BOOL SVMovieDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    switch (message) {
    case MovieMessage::kRunStarting:
        MovieRunStarting();
        return TRUE;
    case MovieMessage::kRunStopped:
        MovieRunStopped();
        return TRUE;
    // The timer lives only while the window is shown; the message still goes on to the base class.
    case WM_SHOWWINDOW:
        if (wParam)
            ::SetTimer(m_hWnd, kTimeTimer, kTimeTimerMs, nullptr);
        else
            ::KillTimer(m_hWnd, kTimeTimer);
        break;
    case WM_TIMER:
        if (wParam != kTimeTimer)
            break;
        ShowTime();
        // During a drag the slider belongs to the user, so the timer leaves it alone.
        if (HasMovie() && !dragging_) {
            const int64_t duration = graph_->DurationMs();
            SetSlider(m_hWnd, MovieItem::kPosition,
                      duration > 0 ? static_cast<int>(graph_->PositionMs() * kSliderMax / duration) : 0);
            const bool running = graph_->GetState() == MovieGraph::State::Running;
            // Catches changes that did not come through the buttons, such as a start by the
            // driver.
            if (running != playing_) {
                playing_ = running;
                ShowPlayLook(running);
            }
        }
        return TRUE;
    case WM_HSCROLL: {
        // Both sliders send WM_HSCROLL, and lParam tells which one.
        const HWND from = reinterpret_cast<HWND>(lParam);
        if (from == Item(m_hWnd, MovieItem::kPosition))
            PositionScrolled(LOWORD(wParam));
        else if (from == Item(m_hWnd, MovieItem::kVolume) &&
                 (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_ENDSCROLL))
            VolumeScrolled();
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        if (id == MovieItem::kPictureSize) {
            if (code == CBN_SELCHANGE)
                SizeChosen();
            return TRUE;
        }
        if (code != BN_CLICKED)
            break;
        switch (id) {
        case MovieItem::kPlay:
            PlayPressed();
            return TRUE;
        case MovieItem::kStepBack:
            Step(-1);
            return TRUE;
        case MovieItem::kStepForward:
            Step(1);
            return TRUE;
        case MovieItem::kOpen:
            OpenPressed();
            return TRUE;
        case MovieItem::kRemove:
            RemoveMovie();
            return TRUE;
        case MovieItem::kSync:
            SyncClicked();
            return TRUE;
        default:
            break;
        }
        break;
    }
    case WM_DESTROY:
        ::KillTimer(m_hWnd, kTimeTimer);
        // The child windows still exist during WM_DESTROY, so the slider can be reset here.
        CloseMovie();
        break;
    default:
        break;
    }
    return SVScorvoDialog::OnWndMsg(message, wParam, lParam, result);
}

// ---------------------------------------------------------------------------------------------------------------
// The program-wide operations

SVMovieDialog* GetMovieDialog() {
    return theMovieDialog;
}

// Safe to repeat: an existing window is kept, and a dialog object whose window is gone gets a new
// one. On failure the object is deleted, so the pointer is null again.
bool CreateMovieWindow() {
    if (theMovieDialog && theMovieDialog->m_hWnd)
        return true;
    if (!theMovieDialog)
        theMovieDialog = new SVMovieDialog;
    if (!theMovieDialog->Create(kMovieDialogTemplate, AfxGetMainWnd()) || !theMovieDialog->m_hWnd) {
        delete theMovieDialog;
        theMovieDialog = nullptr;
        return false;
    }
    // Playback learns of the window once it really exists.
    RegisterMovieWithPlayback(true);
    return true;
}

void InitMovieSupport() {
    CreateMovieWindow();
}

void ShutdownMovieSupport() {
    // Playback lets go of the window before the dialog is deleted.
    RegisterMovieWithPlayback(false);
    delete theMovieDialog;
    theMovieDialog = nullptr;
}

// Also saves the window state, so sync and picture size should be right before the call.
void ShowMovieWindow(bool show) {
    if (!theMovieDialog || !theMovieDialog->m_hWnd)
        return;
    ::ShowWindow(theMovieDialog->m_hWnd, show ? SW_SHOW : SW_HIDE);
    theMovieDialog->SaveWindowState();
}

void ToggleMovieWindow() {
    // Noted before CreateMovieWindow sets the pointer. A window made now is shown in any case,
    // even if the document's state had it hidden.
    const bool made = !theMovieDialog;
    if (!CreateMovieWindow())
        return;
    // A window made now takes the movie of the score that is open.
    if (made)
        theMovieDialog->LoadDocumentMovie();
    ShowMovieWindow(made || !::IsWindowVisible(theMovieDialog->m_hWnd));
}

bool IsMovieWindowVisible() {
    return theMovieDialog && theMovieDialog->m_hWnd && ::IsWindowVisible(theMovieDialog->m_hWnd);
}

void SaveMovieWindowPosition() {
    if (theMovieDialog && theMovieDialog->m_hWnd)
        StoreDialogLocation(theMovieDialog->m_hWnd, kLocationKey);
}

void LoadDocumentMovie() {
    if (theMovieDialog && theMovieDialog->m_hWnd)
        theMovieDialog->LoadDocumentMovie();
}

void RemoveDocumentMovie() {
    if (theMovieDialog && theMovieDialog->m_hWnd)
        theMovieDialog->RemoveMovie();
}

// Empties the window without touching the document's movie records, unlike RemoveDocumentMovie.
void MovieWindowReset() {
    if (theMovieDialog && theMovieDialog->m_hWnd) {
        theMovieDialog->CloseMovie();
        theMovieDialog->SetItemStringId(MovieItem::kFileName, LibraryString::MovieNone);
        theMovieDialog->ShowTime();
    }
}

// The seek itself checks for an open movie and for sync, so with either missing nothing moves.
void NotifyMovieWindow(MusicPoint position, int16_t pass) {
    if (theMovieDialog)
        SeekMovieToMusicPoint(position, pass);
}
