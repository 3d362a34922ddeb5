// The movie window's arithmetic: the kinds of file it plays, its layout around the picture, the volume slider's
// scale, the one-per-cent steps and the sync point's conversions.

#include "Scv/Movie/MovieWindowLayout.h"

#include <gtest/gtest.h>

namespace {

// Only the text after the last dot of the file's own name counts, compared whole: a dot in a
// folder name gives no kind, and neither does an extension that merely begins with a known one.
// Upper-casing makes .mov and .MOV alike but does not turn an accented letter into a plain one.
// Kind 0 means that the path is no movie file.
TEST(MovieWindowLayoutTest, KindsComeFromTheUpperCasedExtensionExactly) {
    const struct {
        const char16_t* path;
        int32_t kind;
    } cases[] = {
        {u"/music/clip.avi", 37}, {u"/music/Clip.MOV", 34},
        {u"a.mpeg", 42},          {u"song.Mp3", 43},
        {u"film.m4v", 39},        {u"x.qt", 40},
        {u"s.aiff", 45},          {u"list.wpl", 52},
        {u"noextension", 0},      {u"/a.avi/file", 0},
        {u"notes.txt", 0},        {u"clip.avi2", 0},
        {u"clip.\u00C4VI", 0},    {u"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MovieFileKindOfPath(c.path), c.kind) << static_cast<int>(c.kind);
}

// Controls one above the other as the template has them, relative to the play button.
MovieWindowLayout Captured() {
    MovieWindowLayout layout;
    // Fills every slot first, so that items not placed below still have a valid rectangle; the
    // loop has to run before the assignments, or it would overwrite them.
    for (int i = 0; i < MovieItem::kCount; ++i)
        layout.captured[static_cast<size_t>(i)] = RECT{0, 0, 40, 20};
    layout.captured[MovieItem::kPlay - MovieItem::kFirst] = RECT{0, 0, 40, 20};
    layout.captured[MovieItem::kPosition - MovieItem::kFirst] = RECT{44, 0, 200, 20};
    layout.captured[MovieItem::kStepBack - MovieItem::kFirst] = RECT{204, 0, 230, 20};
    layout.captured[MovieItem::kStepForward - MovieItem::kFirst] = RECT{234, 0, 260, 20};
    // The 50 units between the play button's top and this one are what the layout without the
    // volume takes back.
    layout.captured[MovieItem::kOpen - MovieItem::kFirst] = RECT{0, 50, 50, 70};
    layout.captured[MovieItem::kFileName - MovieItem::kFirst] = RECT{110, 52, 260, 66};
    layout.captured[MovieItem::kTime - MovieItem::kFirst] = RECT{0, 76, 80, 90};
    return layout;
}

TEST(MovieWindowLayoutTest, AHalfSizedSmallVideoIsCentredInTheNarrowestArea) {
    MovieWindowLayout layout = Captured();
    layout.Lay(160, 120, MoviePictureSize::kHalf, true);
    EXPECT_EQ(layout.area.cx, 250);
    EXPECT_EQ(layout.area.cy, 60);
    // The half-sized picture is 80 by 60, so (250 - 80) / 2 = 85 remains on each side.
    EXPECT_EQ(layout.picture.left, 85);
    EXPECT_EQ(layout.picture.top, 0);
    EXPECT_EQ(layout.picture.right, 165);
    EXPECT_EQ(layout.picture.bottom, 60);
    // The controls lie below the area; the steps end at its right edge, the play button starts at its left.
    EXPECT_EQ(layout.Working(MovieItem::kStepForward).right, 250);
    // The captured right edges of the two step buttons are 30 apart (260 and 230), and the layout
    // keeps that distance.
    EXPECT_EQ(layout.Working(MovieItem::kStepBack).right, 250 - 30);
    EXPECT_EQ(layout.Working(MovieItem::kPlay).left, 0);
    EXPECT_EQ(layout.Working(MovieItem::kPlay).top, 60);
    EXPECT_EQ(layout.Working(MovieItem::kPosition).left, 44);
    // This comes to 190: the slider's right edge moves left by 10, just as the step buttons do
    // (260 to 250), so the gap between them is kept.
    EXPECT_EQ(layout.Working(MovieItem::kPosition).right, 200 + 10 + (250 - 270));
    EXPECT_EQ(layout.Working(MovieItem::kFileName).right, 250);
    EXPECT_EQ(layout.Working(MovieItem::kTime).bottom, 90 + 60);
}

TEST(MovieWindowLayoutTest, SizesScaleThePictureAndASoundFileKeepsAThinArea) {
    // The area is never narrower than 250 or lower than 5 here, and the picture is centred in it
    // with whole-number division. In the last case 641 by 3 halves to 320 by 1, which leaves top =
    // (5 - 1) / 2 = 2.
    const struct {
        int w, h;
        int16_t size;
        LONG areaWidth, areaHeight, left, top;
    } cases[] = {
        {160, 120, MoviePictureSize::kNormal, 250, 120, 45, 0},
        {160, 120, MoviePictureSize::kDouble, 320, 240, 0, 0},
        {kNoMovieWidth, kNoMovieHeight, MoviePictureSize::kNormal, 300, 150, 0, 0},
        {0, 0, MoviePictureSize::kNormal, 250, 5, 125, 2},
        {641, 3, MoviePictureSize::kHalf, 320, 5, 0, 2},
    };
    for (const auto& c : cases) {
        MovieWindowLayout layout = Captured();
        layout.Lay(c.w, c.h, c.size, true);
        EXPECT_EQ(layout.area.cx, c.areaWidth) << c.w << "x" << c.h << " size " << c.size;
        EXPECT_EQ(layout.area.cy, c.areaHeight) << c.w << "x" << c.h << " size " << c.size;
        EXPECT_EQ(layout.picture.left, c.left) << c.w << "x" << c.h << " size " << c.size;
        EXPECT_EQ(layout.picture.top, c.top) << c.w << "x" << c.h << " size " << c.size;
    }
}

TEST(MovieWindowLayoutTest, WithoutTheVolumeTheControlsMoveUpByTheOpenButtonsDistance) {
    MovieWindowLayout shown = Captured(), hidden = Captured();
    shown.Lay(160, 120, MoviePictureSize::kNormal, true);
    hidden.Lay(160, 120, MoviePictureSize::kNormal, false);
    // The controls rise by the 50 from play button to open button, less 10: 40 units in all.
    EXPECT_EQ(hidden.Working(MovieItem::kTime).top - shown.Working(MovieItem::kTime).top, 0 - 50 + 10);
}

TEST(MovieWindowLayoutTest, TheVolumeSliderSpansSilenceToFullInHundredthsOfADecibel) {
    EXPECT_EQ(VolumeOfSlider(0), -10000);
    // One step is 50 hundredths, so 99 steps below full give -4950. Position 0 is a case of its
    // own: the same scale would end at -5000, but silence is -10000.
    EXPECT_EQ(VolumeOfSlider(1), -4950);
    EXPECT_EQ(VolumeOfSlider(100), 0);
    EXPECT_EQ(SliderOfVolume(-10000), 0);
    EXPECT_EQ(SliderOfVolume(-4950), 1);
    EXPECT_EQ(SliderOfVolume(0), 100);
}

TEST(MovieWindowLayoutTest, StepsMoveOnePerCentAndStopAtTheEnds) {
    EXPECT_EQ(StepPosition(20000, 20000, 1), 20000) << "at 100 % forward stays at 100 %";
    EXPECT_EQ(StepPosition(0, 20000, -1), 0);
    EXPECT_EQ(StepPosition(10000, 20000, 1), 10200);
    // 10150 of 20000 is 50.75 %, cut to 50 before the step, so the result is 49 %, or 9800.
    EXPECT_EQ(StepPosition(10150, 20000, -1), 9800);
    EXPECT_EQ(StepPosition(500, 0, 1), 0) << "no length: nowhere to go";
}

TEST(MovieWindowLayoutTest, TheSyncPointTurnsScoreTimeIntoMovieTimeAndBack) {
    // The score time comes first, then the movie time shown at that moment.
    const MovieSyncPoint point{0, 5000};
    EXPECT_EQ(point.MovieTimeOf(0), 5000) << "the score's start shows the movie at 5 s";
    EXPECT_EQ(point.MovieTimeOf(1000), 6000);
    EXPECT_EQ(point.ScoreTimeOf(3000), -2000) << "before the sync point: the caller clamps to 0";
    const MovieSyncPoint later{2000, 500};
    // 12345 in the score is 12345 - 2000 + 500 = 10845 in the movie, and the way back undoes
    // exactly that.
    EXPECT_EQ(later.ScoreTimeOf(later.MovieTimeOf(12345)), 12345);
}

} // namespace
