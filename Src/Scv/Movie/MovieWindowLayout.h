#pragma once
// The movie window's arithmetic: the file kinds it plays, the layout of its controls around the picture, the
// volume slider's scale and the conversions between score time and movie time.

#include "Platform/Win32/WinTypes.h"

#include <array>
#include <cstdint>
#include <string_view>

// The engine in use: none, or the one media engine that plays every kind (it keeps the value of the engine with
// transport controls, 2).
namespace MovieEngine {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kMediaEngine = 2;
} // namespace MovieEngine

// File kinds by upper-cased extension (0: not a movie or sound file the window plays).
namespace MovieFileKind {
inline constexpr int32_t kNone = 0;
} // namespace MovieFileKind
int32_t MovieFileKindOfPath(std::u16string_view path);

// Picture-size entries of the combo box.
namespace MoviePictureSize {
inline constexpr int16_t kHalf = 1;
inline constexpr int16_t kNormal = 2;
inline constexpr int16_t kDouble = 3;
} // namespace MoviePictureSize

// The controls that the layout moves, in the order of their rectangles.
namespace MovieItem {
inline constexpr int kStepBack = 50001;
inline constexpr int kRemove = 50002;
inline constexpr int kStepForward = 50003;
inline constexpr int kFileName = 50004;
inline constexpr int kHidden1 = 50005;
inline constexpr int kTime = 50006;
inline constexpr int kHidden2 = 50007;
inline constexpr int kPlay = 50008;
inline constexpr int kOpen = 50009;
inline constexpr int kPictureSize = 50010;
inline constexpr int kLaidOut1 = 50011;
inline constexpr int kPosition = 50012;
inline constexpr int kVolume = 50013;
inline constexpr int kSync = 50014;
inline constexpr int kLaidOut2 = 50015;
inline constexpr int kVolumeLabel = 50016;
inline constexpr int kFirst = kStepBack;
inline constexpr int kCount = 16;
} // namespace MovieItem

// The box of the window with no movie.
inline constexpr int kNoMovieWidth = 300, kNoMovieHeight = 150;

struct MovieWindowLayout {
    virtual ~MovieWindowLayout() = default;
    RECT window{};
    // The controls' rectangles at start-up, relative to the play button's top-left corner, and those of the last
    // layout (index: id - MovieItem::kFirst).
    std::array<RECT, MovieItem::kCount> captured{};
    std::array<RECT, MovieItem::kCount> working{};
    // The last layout's area above the controls and the picture centred in it.
    SIZE area{};
    RECT picture{};

    RECT& Working(int id) { return working[static_cast<size_t>(id - MovieItem::kFirst)]; }
    const RECT& Working(int id) const { return working[static_cast<size_t>(id - MovieItem::kFirst)]; }
    // Lays the controls out for a video box of w x h at a picture-size entry (the box with no movie: 300 x 150 at
    // normal size), with the volume slider shown (the DirectShow engine) or not.
    void Lay(int w, int h, int16_t size, bool volumeShown);
};

// The volume slider (0...100) and the DirectShow volume (hundredths of a decibel, -10000...0).
int32_t VolumeOfSlider(int slider);
int SliderOfVolume(int32_t volume);
// Step back or forward one per cent of the movie: the position to seek to.
int64_t StepPosition(int64_t current, int64_t duration, int direction);

// The sync point: a score time S0 and the movie time M0 that belongs to it.
struct MovieSyncPoint {
    int32_t scoreTime = 0;
    int32_t movieTime = 0;
    int64_t MovieTimeOf(int64_t score) const { return score - scoreTime + movieTime; }
    int64_t ScoreTimeOf(int64_t movie) const { return movie - movieTime + scoreTime; }
};
