/*
 * Draws through a graphics context into a memory bitmap, then checks the pixels, the measured
 * widths or the items a DISPLIST recorded. One shared sample page is recorded and replayed, whole
 * and clipped, and compared with its direct drawing; other tests draw single shapes or runs, or
 * ask the font list about character sets and code pages. Font, draw colour, scaling and output
 * type are global state, so a drawing test calls Begin first, then sets font and colour, then
 * draws. Where a test draws several bitmaps, it ends one drawing before it begins the next.
 */
#include "DrawingFixture.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EnclosureSpec.h"
#include "Mensor/Output/FontNames.h"
#include "Mensor/Output/TextMeasuring.h"
#include "Mensor/Output/WinFontList.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace {
// A small page: staff lines, a clef, noteheads, a beam, a slur, text and shapes.
void DrawSamplePage(EGraphicsContextHardGDIplus& c) {
    // This marker stays open over the whole page: the object markers below each have their own
    // end, and the last AddDisplayListMarkerEnd closes this one.
    AppendPageMarker(1);
    c.pen.width = 1.84375f;
    for (int line = 0; line < 5; ++line)
        c.Line(10, 200 + 24 * line, 500, 200 + 24 * line);
    SetCurrentFont({0, 24, 0});
    MarkerKey clef = BeginObjectMarker(ObjectKind::Clef, 0);
    DrawCharacterAt(c, 38, 20, 224, true, 1);
    AddDisplayListMarkerEnd();
    (void)clef;
    for (int i = 0; i < 4; ++i) {
        BeginObjectMarker(ObjectKind::Entry, 0);
        // The noteheads climb by 12 units, half a staff space, so they sit on lines and in spaces
        // by turns: 224, 236, 248, 260.
        DrawCharacterAt(c, 207, 100 + 60 * i, 224 + 12 * i, true, 1);
        AddDisplayListMarkerEnd();
    }
    c.Beam(125, 300, 305, 320, 12, 2, 0, 0);
    FSlur slur(FBezier({100, 180}, {150, 140}, {250, 140}, {300, 180}), 0, 8, 0, 8, 1);
    c.Slur(slur);
    // The colour is left set for the text and shapes that follow. A replay that starts from black
    // can show it only if the list carries the change.
    SetDrawColor(RGBColor(46, 85, 139));
    SetCurrentFont({1, 12, 0});
    TextRunArgs run;
    run.encoding = 1;
    c.DrawTextW(u"Allegro moderato", 16, 20, 380, nullptr, run);
    c.Ellipse(400, 100, 40, 20, 2, 1, 50);
    c.Rectangle({380, 60, 460, 20}, 3, 0, 0);
    AddDisplayListMarkerEnd();
}

// Two pixels whose channels differ by no more than the clip's own antialiasing moves them.
bool NearlyEqual(COLORREF a, COLORREF b) {
    // Shifts 0, 8 and 16 take the three colour channels in turn; a difference of 48 passes and 49
    // fails. The channels become int before the subtraction, because an unsigned difference would
    // wrap round instead of going negative.
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 48)
            return false;
    return true;
}
} // namespace

class ScreenContextTest : public DrawingTest {
protected:
    // The sample page drawn at 520 x 420 while the list records it; drawn takes the bitmap.
    void RecordSamplePage(DISPLIST& list, std::unique_ptr<GdiDC>& drawn) {
        // A fatal assertion returns from this helper alone, so the tests wrap their call to it in
        // ASSERT_NO_FATAL_FAILURE too.
        ASSERT_NO_FATAL_FAILURE(Begin(520, 420));
        list.Reset();
        list.BeginRecording(100);
        DrawSamplePage(*context);
        list.EndRecording();
        // The bitmap is taken out of the fixture, which leaves dc null. A test must call Begin
        // again before it uses dc, as both callers do.
        drawn = std::move(dc);
        GetGState().EndDrawing();
    }
};

TEST_F(ScreenContextTest, ReplayingTheDisplayListGivesTheSamePixels) {
    DISPLIST list;
    std::unique_ptr<GdiDC> direct;
    ASSERT_NO_FATAL_FAILURE(RecordSamplePage(list, direct));

    Begin(520, 420);
    // Black here makes sure that the sample page's blue comes from the replayed list and not from
    // a colour left over from the recording.
    SetDrawColor(BlackColor);
    ASSERT_TRUE(list.PlayDisplayList(100, PlayMode::All, false, 0, false));
    int differing = 0, inked = 0;
    for (int y = 0; y < 420; ++y)
        for (int x = 0; x < 520; ++x) {
            // Each comparison counts as 0 or 1. The match is exact here, with no allowance as in
            // NearlyEqual, because neither drawing is clipped.
            differing += direct->GetPixel(x, y) != dc->GetPixel(x, y);
            inked += dc->GetPixel(x, y) != 0xFFFFFFu;
        }
    // Two blank bitmaps would also be equal, so the replay has to show a fair amount of ink before
    // the comparison means anything.
    EXPECT_GT(inked, 2000);
    EXPECT_EQ(differing, 0);
}

// Drawing under a clip skips what lies wholly outside it: inside each clip, including clips that only a glyph's body,
// a line's thickness or a curve reaches into, the pixels are those of the unclipped drawing.
TEST_F(ScreenContextTest, PlayingUnderAClipGivesTheSamePixelsInsideIt) {
    DISPLIST list;
    std::unique_ptr<GdiDC> whole;
    ASSERT_NO_FATAL_FAILURE(RecordSamplePage(list, whole));

    // Tiles of the page, so that glyphs and thick lines cross their edges.
    constexpr int kTile = 40;
    // The page gives 13 columns and, with 420 / 40 rounded up, 11 rows: 143 clips, each replayed
    // into a fresh bitmap.
    std::vector<RECT> clips;
    for (int top = 0; top < 420; top += kTile)
        for (int left = 0; left < 520; left += kTile)
            clips.push_back({left, top, left + kTile, top + kTile});
    for (const RECT& clip : clips) {
        SCOPED_TRACE(testing::Message() << clip.left << "," << clip.top << " - " << clip.right << "," << clip.bottom);
        Begin(520, 420);
        SetDrawColor(BlackColor);
        dc->ClipRect(clip.left, clip.top, clip.right, clip.bottom);
        list.PlayDisplayList(100, PlayMode::All, false, 0, false);
        dc->RestoreClip();
        int differing = 0;
        // Only the pixels inside the clip are compared; outside it the whole page has ink that the
        // clipped one must lack.
        for (int y = clip.top; y < clip.bottom; ++y)
            for (int x = clip.left; x < clip.right; ++x)
                differing += !NearlyEqual(whole->GetPixel(x, y), dc->GetPixel(x, y));
        EXPECT_EQ(differing, 0);
        GetGState().EndDrawing();
    }
}

TEST_F(ScreenContextTest, PlayModesDrawSelectedObjectsOrEverythingElse) {
    Begin(200, 200);
    DISPLIST list;
    list.BeginRecording(100);
    MarkerKey left = BeginObjectMarker(ObjectKind::Entry, 0);
    context->Rectangle({10, 100, 50, 60}, 0, 1, 0);
    AddDisplayListMarkerEnd();
    BeginObjectMarker(ObjectKind::Entry, 0);
    context->Rectangle({100, 100, 140, 60}, 0, 1, 0);
    AddDisplayListMarkerEnd();
    list.EndRecording();
    dc->FillRect(0, 0, 200, 200, 0xFFFFFF);
    // The selection goes by the marker's id, so the item recorded between the left marker and its
    // end belongs to the selected object and the right rectangle does not.
    list.SelectObject(left.id);
    // These give the pixel at the centre of each rectangle: x = 30 lies midway between 10 and 50,
    // 120 between 100 and 140, and y = 80 between 60 and 100.
    auto Left = [] { return static_cast<int>(GetGState().PlaceX(30)); };
    auto Right = [] { return static_cast<int>(GetGState().PlaceX(120)); };
    auto Middle = [] { return static_cast<int>(GetGState().PlaceY(80)); };
    struct Case {
        int32_t mode;
        bool leftInk, rightInk;
    } cases[] = {
        {PlayMode::All, true, true}, {PlayMode::OnlySelected, true, false}, {PlayMode::AllButSelected, false, true}};
    for (const Case& c : cases) {
        // Without this wipe the ink of PlayMode::All would still be there when the later modes are
        // checked for its absence.
        dc->FillRect(0, 0, 200, 200, 0xFFFFFF);
        EXPECT_TRUE(list.PlayDisplayList(100, c.mode, false, 0, false));
        EXPECT_EQ(IsInk(Left(), Middle()), c.leftInk) << c.mode;
        EXPECT_EQ(IsInk(Right(), Middle()), c.rightInk) << c.mode;
    }
    dc->FillRect(0, 0, 200, 200, 0xFFFFFF);
    // The colour passed in replaces the one the rectangle was recorded with: its centre must come
    // out red, while the unselected rectangle stays undrawn.
    EXPECT_EQ(list.PlayObject(100, left.id, true, RGBColor(255, 0, 0)), list.ItemCount());
    EXPECT_EQ(dc->GetPixel(Left(), Middle()), RGBColor(255, 0, 0));
    EXPECT_FALSE(IsInk(Right(), Middle()));
    EXPECT_EQ(GetDrawColor(), BlackColor); // the device colour is put back
}

TEST_F(ScreenContextTest, NoteheadClefAndBeamLandWhereTheirPageCoordinatesSay) {
    for (int dpi : {96, 300}) {
        // The bitmap grows with the resolution, 520 pixels at 96 dpi and 1625 at 300, so that the
        // same page coordinates fit on both.
        int size = 520 * dpi / 96;
        Begin(size, size, dpi);
        GState& g = GetGState();
        SetCurrentFont({0, 24, 0});
        // A notehead at x = 96, y = 240: its left edge lies at the origin, it spans half a staff space up and down.
        DrawCharacterAt(*context, 207, 96, 240, true, 1);
        double px = g.PlaceX(96), py = g.PlaceY(240);
        // One staff space in pixels: 8 at 96 dpi, 25 at 300. The probes are set as fractions of
        // it, so that they hold at both resolutions.
        double space = g.MVPUToDeviceYf(24);
        EXPECT_TRUE(IsInk(static_cast<int>(px + space / 2), static_cast<int>(py))) << dpi;
        EXPECT_FALSE(IsInk(static_cast<int>(px - 2), static_cast<int>(py))) << dpi;
        // Blank at 0.75 of a space above the centre and inked at 0.4 brackets the notehead's half
        // height, expected at 0.5, without resting on an edge pixel.
        EXPECT_FALSE(IsInk(static_cast<int>(px + space / 2), static_cast<int>(py - space * 0.75))) << dpi;
        EXPECT_TRUE(IsInk(static_cast<int>(px + space / 2), static_cast<int>(py - space * 0.4))) << dpi;
        // The notehead's advance is its width in page units.
        float width = GetCharWidth(*context, 207, 1);
        EXPECT_NEAR(width, 24 * 1.18, 2) << dpi;
        int right = static_cast<int>(std::lround(g.PlaceX(96 + width)));
        EXPECT_FALSE(IsInk(right + 2, static_cast<int>(py))) << dpi;
        // A clef at x = 300, y = 216 (the G line): ink above and below its origin.
        DrawCharacterAt(*context, 38, 300, 216, true, 1);
        EXPECT_TRUE(IsInk(static_cast<int>(g.PlaceX(300 + 4)) + 1, static_cast<int>(g.PlaceY(216 + 24)))) << dpi;
        // A beam from (100, 400) to (200, 400), 12 units thick, hangs below its line.
        context->Beam(100, 400, 200, 400, 12, 0, 0, 0);
        EXPECT_TRUE(IsInk(static_cast<int>(g.PlaceX(150)), static_cast<int>(g.PlaceY(400)) + 1)) << dpi;
        EXPECT_TRUE(IsInk(static_cast<int>(g.PlaceX(150)), static_cast<int>(g.PlaceY(390)))) << dpi;
        // The beam covers y = 400 down to 388. The outer probes lie 2 units beyond its edges,
        // which is just 0.67 of a pixel at 96 dpi, so one more pixel is added to get clear of
        // rounding.
        EXPECT_FALSE(IsInk(static_cast<int>(g.PlaceX(150)), static_cast<int>(g.PlaceY(402)) - 1)) << dpi;
        EXPECT_FALSE(IsInk(static_cast<int>(g.PlaceX(150)), static_cast<int>(g.PlaceY(386)) + 1)) << dpi;
        g.EndDrawing();
    }
}

TEST_F(ScreenContextTest, VerticalLineKindsAlignThickLines) {
    Begin(100, 100);
    GState& g = GetGState();
    // The kind says on which side of x the thickness goes. With x at column 50, width 4 of kind 2
    // inks 46 to 49, and width 3 of kind 1 is centred on 49 to 51. An even width of kind 3 takes
    // its extra column on the left: 49 to 52.
    struct Case {
        float width; // device units (negative pen width)
        int32_t kind;
        int first, last; // inked columns relative to x
    } cases[] = {{3, 3, 0, 2}, {4, 3, -1, 2}, {4, 2, -4, -1}, {1, 4, -1, -1}, {3, 1, -1, 1}};
    for (const Case& c : cases) {
        dc->FillRect(0, 0, 100, 100, 0xFFFFFF);
        context->pen.width = -c.width;
        context->VerticalLine(g.DeviceToMVPUXf(50), 60, 120, c.kind);
        // Twenty columns are compared, not just the inked ones, so a line that is too wide or
        // shifted fails as well as one that is missing.
        for (int x = 40; x < 60; ++x)
            EXPECT_EQ(IsInk(x, 70), x >= 50 + c.first && x <= 50 + c.last)
                << c.width << " kind " << c.kind << " x " << x;
    }
}

// A dashed pen dashes axis lines too (they are filled as pixel rectangles): runs of ink and gap as long as the
// dash and the gap, from the line's start.
TEST_F(ScreenContextTest, DashedAxisLinesShowTheirDashes) {
    Begin(100, 100);
    GState& g = GetGState();
    // 18 MVPU at 96 dpi and 100 percent: 6 pixels.
    context->SetPenAndRealize(PenScaling::Zoom, 1, 18, 18, 0);
    struct Case {
        bool vertical;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        dc->FillRect(0, 0, 100, 100, 0xFFFFFF);
        if (c.vertical)
            context->VerticalLine(g.DeviceToMVPUXf(50), g.DeviceToMVPUYf(90), g.DeviceToMVPUYf(30), 1);
        else
            context->Line(g.DeviceToMVPUXf(10), g.DeviceToMVPUYf(50), g.DeviceToMVPUXf(70), g.DeviceToMVPUYf(50));
        std::string pattern;
        // The vertical line starts 90 pixels up a page 100 high, which is row 10, and runs
        // downward; the horizontal one starts at column 10. So both patterns are read from the
        // line's start, and 24 pixels hold two periods of 6 inked and 6 blank.
        for (int i = 0; i < 24; ++i)
            pattern += (c.vertical ? IsInk(50, 10 + i) : IsInk(10 + i, 50)) ? '#' : '.';
        EXPECT_EQ(pattern, "######......######......") << (c.vertical ? "vertical" : "horizontal");
    }
    context->SetPenAndRealize(PenScaling::Zoom, 1, 0, 0, 0);
}

TEST_F(ScreenContextTest, ThinAxisLinesAreOnePixelAndEmptyShapesDrawNothing) {
    Begin(100, 100);
    // A negative width counts in device units, so this pen is thinner than a pixel. The line must
    // still be one full black row, neither dropped nor spread in grey over its neighbours.
    context->pen.width = -0.3f;
    context->Line(0, 150, 200, 150);
    int y = static_cast<int>(std::lround(GetGState().PlaceY(150)));
    EXPECT_EQ(dc->GetPixel(50, y), 0u);
    EXPECT_FALSE(IsInk(50, y - 1));
    EXPECT_FALSE(IsInk(50, y + 1));
    DISPLIST list;
    list.BeginRecording(100);
    context->Ellipse(50, 50, 0, 20, 1, 1, 0);
    context->Rectangle({0, 0, 0, 0}, 1, 1, 0);
    EXPECT_EQ(list.ItemCount(), 0);
    // Only a width of exactly zero counts as empty: the tiny ellipse is recorded, although it is
    // far smaller than a pixel.
    context->Ellipse(50, 50, 1e-9f, 20, 1, 0, 0);
    EXPECT_EQ(list.ItemCount(), 1);
    list.EndRecording();
}

TEST_F(ScreenContextTest, EllipseAndRectangleLeaveThePenAsTheyFoundIt) {
    Begin(100, 100);
    DISPLIST list;
    list.BeginRecording(100);
    context->pen.width = 5;
    context->Ellipse(50, 50, 30, 20, 2, 0, 0);
    context->Rectangle({10, 60, 40, 30}, 3, 0, 0);
    context->EllipsePolygon(50, 50, 30, 20, 16, 2, 0, 0);
    // The shapes were given their own widths, 2, 3 and 2, and must put the caller's 5 back
    // afterwards.
    EXPECT_FLOAT_EQ(context->pen.width, 5);
    list.EndRecording();
    // The items carry the width that each shape was drawn with. The casts rely on the order of the
    // calls: item 0 is the ellipse and item 1 the rectangle.
    EXPECT_FLOAT_EQ(static_cast<const DLDATA_ELLIPSE*>(list.Item(0))->data.pen.width, 2);
    EXPECT_FLOAT_EQ(static_cast<const DLDATA_RECTANGLE*>(list.Item(1))->data.pen.width, 3);
}

TEST_F(ScreenContextTest, EllipsePolygonRunsCounterClockwiseFromTheTop) {
    Begin(100, 100);
    DISPLIST list;
    list.BeginRecording(100);
    context->EllipsePolygon(0, 0, 2, 4, 4, 1, 0, 0);
    list.EndRecording();
    ASSERT_EQ(list.ItemCount(), 1);
    const DPointList& p = static_cast<const DLDATA_POLYGON*>(list.Item(0))->data.points;
    ASSERT_EQ(p.GetSize(), 4);
    // The arguments are full width and height, so 2 by 4 gives radii of 1 and 2. Four points start
    // at the top (0, 2) and go to the left (-1, 0), the bottom and the right.
    DPOINT expected[4] = {{0, 2}, {-1, 0}, {0, -2}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p[i].x, expected[i].x, 1e-9);
        EXPECT_NEAR(p[i].y, expected[i].y, 1e-9);
    }
}

TEST_F(ScreenContextTest, FlatteningABezierFollowsTheCurveResolution) {
    Begin(100, 100);
    // The resolution is the number of segments, and there is one point more than that. It is kept
    // within bounds: 3 yields the 5 points of 4 segments, and 1000 yields the 129 points of 128.
    struct Case {
        int16_t resolution;
        int32_t points;
    } cases[] = {{32, 33}, {128, 129}, {3, 5}, {1000, 129}};
    FBezier curve({0, 0}, {10, 30}, {40, 30}, {50, 0});
    for (const Case& c : cases) {
        SetCurveResolution(c.resolution);
        DPointList points;
        EXPECT_EQ(context->FlattenBezier(curve, points), c.points) << c.resolution;
        // The last point is compared for equality, since a curve that ended a rounding error away
        // would not join the next one.
        EXPECT_EQ(points[points.GetSize() - 1], curve.p[3]);
    }
    // With all four control points equal the curve has no length and gives a single point, not a
    // row of duplicates.
    FBezier dot({5, 5}, {5, 5}, {5, 5}, {5, 5});
    DPointList one;
    EXPECT_EQ(context->FlattenBezier(dot, one), 1);
}

TEST_F(ScreenContextTest, FadedColoursMoveTowardTheWindow) {
    Begin(10, 10);
    SetDrawColor(RGBColor(255, 0, 0));
    // Each channel goes the given percentage of the way to white and the fraction is cut off: half
    // of 255 is 127.5, so 127. Red is at 255 already and stays. A negative percentage acts like 0.
    EXPECT_EQ(context->FadedColor(50), RGBColor(255, 127, 127));
    EXPECT_EQ(context->FadedColor(0), RGBColor(255, 0, 0));
    EXPECT_EQ(context->FadedColor(-5), RGBColor(255, 0, 0));
    EXPECT_EQ(context->FadedColor(100), WhiteColor);
}

TEST_F(ScreenContextTest, TextRunsUseExplicitAdvancesWithoutDrift) {
    Begin(2000, 100);
    SetCurrentFont({1, 12, 0});
    std::u16string text(200, u'i');
    TextRunArgs measure;
    measure.draw = false;
    measure.encoding = 1;
    // The run starts at x = 0, so the end position that comes back is also its width.
    float one = DrawCharactersW(*context, u"i", 1, 0, 0, nullptr, measure);
    float all = DrawCharactersW(*context, text.data(), static_cast<int32_t>(text.size()), 0, 0, nullptr, measure);
    // The run's width is the sum of its design advances, not of rounded pixels.
    EXPECT_NEAR(all, one * 200, 0.01f * 200);
    TextRunArgs draw;
    draw.encoding = 1;
    DrawCharactersW(*context, text.data(), static_cast<int32_t>(text.size()), 0, 50, nullptr, draw);
    // Looks for the rightmost ink in a row 3 pixels above the baseline, which crosses the stems of
    // the letters. It must lie where the measured width says the run ends.
    int last = 0;
    for (int x = 0; x < 2000; ++x)
        if (IsInk(x, static_cast<int>(GetGState().PlaceY(50)) - 3))
            last = x;
    EXPECT_NEAR(last, GetGState().MVPUToDeviceXf(all), 3);
}

TEST_F(ScreenContextTest, LetterAndWordSpacingSkipTheEndsOfARun) {
    Begin(400, 100);
    SetCurrentFont({1, 12, 0});
    TextRunArgs plain;
    plain.draw = false;
    plain.encoding = 1;
    float base = DrawCharactersW(*context, u" a b ", 5, 0, 0, nullptr, plain);
    TextRunArgs spaced = plain;
    spaced.wordSpacing = 30;
    float words = DrawCharactersW(*context, u" a b ", 5, 0, 0, nullptr, spaced);
    // The text has three spaces, but the leading and trailing ones get nothing: the run grows by
    // 30, not by 90.
    EXPECT_NEAR(words - base, 30, 0.5); // only the inner space
    TextRunArgs letters = plain;
    letters.letterSpacing = 6;
    float lettered = DrawCharactersW(*context, u"abc", 3, 0, 0, nullptr, letters);
    // Three letters have two gaps between them, so 6 units of letter spacing add 12, not 18.
    EXPECT_NEAR(lettered - DrawCharactersW(*context, u"abc", 3, 0, 0, nullptr, plain), 12, 0.5);
}

TEST_F(ScreenContextTest, HiddenTextIsDrawnLightenedOnScreenOnly) {
    Begin(200, 100);
    SetDrawColor(BlackColor);
    SetCurrentFont({1, 24, FontEffect::Hidden});
    float end = DrawCharacterAt(*context, 'W', 10, 50, true, 1);
    EXPECT_GT(end, 10);
    // Lightening the text changes the draw colour for a moment; the caller's black has to be back
    // afterwards.
    EXPECT_EQ(GetDrawColor(), BlackColor);
    // On the printer the same call returns the x it was given, 10, because hidden text is neither
    // drawn nor allowed any room.
    GetGState().outputType = OutputType::Printer;
    EXPECT_FLOAT_EQ(DrawCharacterAt(*context, 'W', 10, 50, true, 1), 10);
    EXPECT_FLOAT_EQ(GetCharWidth(*context, 'W', 1), 0);
    GetGState().outputType = OutputType::Screen;
}

TEST_F(ScreenContextTest, FontStateFollowsTheScalingAndKeepsItsRealisation) {
    Begin(100, 100);
    GState& g = GetGState();
    // The two scalings differ so that the results tell which one was used: an absolute size of 24
    // stays at 24 * 100 / 100, while an ordinary one becomes 24 * 50 / 100 = 12.
    g.fontScaling = 50;
    g.fixedFontScaling = 100;
    ContextFontState& s = context->fontState;
    SetFontState(s, {0, 24, FontEffect::Absolute});
    EXPECT_FLOAT_EQ(s.scaledSize, 24);
    SetFontState(s, {0, 24, 0});
    EXPECT_FLOAT_EQ(s.scaledSize, 12);
    context->SelectFont();
    EXPECT_TRUE(IsFontRealized(s));
    // Setting an equal font again must not throw the realised face away; a change of size must,
    // and it leaves realizedFont at -1.
    SetFontState(s, {0, 24, 0});
    EXPECT_TRUE(IsFontRealized(s));
    SetFontState(s, {0, 30, 0});
    EXPECT_FALSE(IsFontRealized(s));
    EXPECT_EQ(s.realizedFont, -1);
}

TEST_F(ScreenContextTest, ReferenceGlyphWidthIsCachedAndResetStateRestoresDefaults) {
    Begin(100, 100);
    float width = GetReferenceGlyphWidth(*context);
    EXPECT_GT(width, 20);
    EXPECT_FLOAT_EQ(context->referenceGlyphWidth, width);
    // Pen and font are moved away from their defaults first, so that ResetState has something to
    // undo. It also sets the cached glyph width to 0.
    context->SetPen(5, 9, 1, 2, 10);
    SetCurrentFont({2, 40, FontEffect::Bold});
    context->ResetState();
    EXPECT_EQ(context->pen.style, PenScaling::Zoom);
    EXPECT_FLOAT_EQ(context->pen.width, DefaultPenWidth);
    EXPECT_EQ(context->fontState.font.font, 0);
    EXPECT_EQ(context->fontState.font.size, 24);
    EXPECT_FLOAT_EQ(context->referenceGlyphWidth, 0);
}

TEST_F(ScreenContextTest, TextInABoxShortensWithAnEllipsis) {
    Begin(400, 100);
    SetCurrentFont({1, 12, 0});
    DISPLIST list;
    list.BeginRecording(100);
    TextRunArgs m;
    m.draw = false;
    m.encoding = 1;
    float dots = DrawCharactersW(*context, u"...", 3, 0, 0, nullptr, m);
    float prefix = DrawCharactersW(*context, u"Alle...", 7, 0, 0, nullptr, m);
    // The box is half a unit wider than the shortened text, so "Alle..." fits and one more letter
    // would not. Measuring with draw off records nothing, which is why this string is the list's
    // single item.
    DrawTextInBox(*context, u"Allegro moderato", 16, {0, 50, prefix + 0.5f, 0}, 0, 0, 1, 0);
    ASSERT_EQ(list.ItemCount(), 1);
    EXPECT_EQ(static_cast<const DLDATA_DRAWSTRING*>(list.Item(0))->data.units, u"Alle...");
    // This box is too narrow even for the three dots, so no item is added and the count stays at
    // 1.
    DrawTextInBox(*context, u"Allegro", 7, {0, 50, dots - 0.5f, 0}, 0, 0, 1, 0);
    EXPECT_EQ(list.ItemCount(), 1);
    list.EndRecording();
}

TEST_F(ScreenContextTest, AMissingFontFallsBackWithoutACrash) {
    Begin(100, 100);
    // Static, so that the lookup lambda can read the names without a capture.
    static const char* names[] = {"Not A Real Music Font", "Not A Real Text Font"};
    SetFontNameLookup([](int16_t font, DocumentFontFace* out) {
        if (font > 1)
            return false;
        *out = DocumentFontFace();
        std::strcpy(out->name, names[font]);
        // The character set steers the fallback: font 0 asks for a symbol face and font 1 for an
        // ordinary text face, though neither name exists.
        out->charset = font == 0 ? SymbolCharset : AnsiCharset;
        return true;
    });
    SetCurrentFont({0, 24, 0});
    EXPECT_GT(GetCharWidth(*context, 207, 1), 20); // drawn with the built music font
    SetCurrentFont({1, 12, 0});
    EXPECT_GT(GetCharWidth(*context, 'W', 1), 5);
    SetCurrentFont({7, 12, 0}); // no such font number
    // When the lookup refuses the number there is no face to measure, so the width is 0, and the
    // draw call after it has only to return.
    EXPECT_FLOAT_EQ(GetCharWidth(*context, 'W', 1), 0);
    DrawCharacterAt(*context, 'W', 10, 10, true, 1);
}

TEST_F(ScreenContextTest, AFontDrawsInTheCodePageOfItsCharacterSet) {
    Begin(100, 100);
    // Static for the lookup's sake; the loop changes it to give font 1 a new character set for
    // each case.
    static int16_t charset = AnsiCharset;
    SetFontNameLookup([](int16_t font, DocumentFontFace* out) {
        *out = DocumentFontFace();
        std::strcpy(out->name, font == 0 ? DefaultMusicFontName : "Arial");
        out->charset = font == 0 ? SymbolCharset : charset;
        return font <= 1;
    });
    const struct {
        UINT charset;
        int32_t codePage;
    } cases[] = {{ANSI_CHARSET, 1252}, {DEFAULT_CHARSET, 1252}, {VIETNAMESE_CHARSET, 1258}, {JOHAB_CHARSET, 1361},
                 {OEM_CHARSET, 437},   {SHIFTJIS_CHARSET, 932}, {EASTEUROPE_CHARSET, 1250}, {200, 1252}};
    for (const auto& c : cases) {
        charset = static_cast<int16_t>(c.charset);
        GetWinFontList().Clear(); // faces are realised once per name
        EXPECT_EQ(CodePageOfFont(1), c.codePage) << c.charset;
        // Of these code pages just 932 counts as double-byte; Johab's 1361 is expected not to.
        EXPECT_EQ(IsDoubleByteFont(1), c.codePage == 932) << c.charset;
    }
    EXPECT_EQ(CodePageOfFont(0), SymbolCodePage);
    GetWinFontList().Clear();
}

TEST_F(ScreenContextTest, OneFaceInTwoCharacterSetsDrawsEachInItsOwnCodePage) {
    Begin(100, 100);
    SetFontNameLookup([](int16_t font, DocumentFontFace* out) {
        *out = DocumentFontFace();
        std::strcpy(out->name, "Arial");
        // Font numbers 1 to 4 share one face name and differ in their character set alone. Entry 0
        // fills the place of font 0, which the lookup turns down.
        constexpr int16_t kSets[] = {0, ANSI_CHARSET, EASTEUROPE_CHARSET, DEFAULT_CHARSET, SHIFTJIS_CHARSET};
        out->charset = kSets[font];
        return font >= 1 && font <= 4;
    });
    GetWinFontList().Clear();
    EXPECT_EQ(CodePageOfFont(1), 1252);
    EXPECT_EQ(CodePageOfFont(2), 1250) << "the same face in another set is not the first one's";
    EXPECT_EQ(CodePageOfFont(3), 1252) << "DEFAULT_CHARSET is served by the face there is";
    EXPECT_EQ(CodePageOfFont(4), 932);
    EXPECT_EQ(CodePageOfFont(1), 1252) << "asked again";
    // The 8-bit widths follow the code page: 0xA5 is a yen sign in one and a capital A with ogonek in the other.
    auto context = &ScreenPrinterContext();
    SetCurrentFont({1, 24, 0});
    const float yen = GetCharWidth(*context, 0xA5, 0);
    SetCurrentFont({2, 24, 0});
    const float ogonek = GetCharWidth(*context, 0xA5, 0);
    EXPECT_GT(yen, 0);
    EXPECT_GT(ogonek, 0);
    EXPECT_NE(yen, ogonek);
    GetWinFontList().Clear();
}

TEST(WinFontHeadTest, AFaceServesTheSetsOfItsSlotsAndAnyWhenOneIsTheDefault) {
    WINFONTHEAD head;
    EXPECT_FALSE(head.ServesCharset(ANSI_CHARSET)) << "no set yet";
    head.AddCharset(ANSI_CHARSET);
    EXPECT_TRUE(head.ServesCharset(ANSI_CHARSET));
    EXPECT_TRUE(head.ServesCharset(DEFAULT_CHARSET));
    EXPECT_FALSE(head.ServesCharset(GREEK_CHARSET));
    // ANSI_CHARSET has taken the first slot, so Greek, Turkish and Baltic fill the other three and
    // Russian, the fifth, is dropped without notice.
    for (UINT set : {GREEK_CHARSET, TURKISH_CHARSET, BALTIC_CHARSET, RUSSIAN_CHARSET})
        head.AddCharset(static_cast<int16_t>(set));
    EXPECT_TRUE(head.ServesCharset(BALTIC_CHARSET));
    EXPECT_FALSE(head.ServesCharset(RUSSIAN_CHARSET)) << "four slots";
    WINFONTHEAD anySet;
    // With DEFAULT_CHARSET in a slot the face answers for sets that were never added to it, such
    // as Hebrew.
    anySet.AddCharset(DEFAULT_CHARSET);
    EXPECT_TRUE(anySet.ServesCharset(HEBREW_CHARSET));
}

TEST_F(ScreenContextTest, EightBitRunsOfTheSymbolFontMeasureAsTheirCharacters) {
    Begin(200, 100);
    SetCurrentFont({0, 24, 0});
    const unsigned char notes[] = {207, 207, 38};
    TextRunArgs measure;
    measure.draw = false;
    float end = DrawCharacters(*context, notes, 3, 10, 0, nullptr, measure);
    float expected = 2 * GetCharWidth(*context, 207, 0) + GetCharWidth(*context, 38, 0);
    // A single character's width is rounded to whole device units (3 MVPU at 96 dpi); a run's is not.
    EXPECT_NEAR(end - 10, expected, 3 * 1.5f);
    int32_t index = 0;
    TextRunArgs fit = measure;
    fit.fit = true;
    // The second notehead covers 1 to 2 widths from the start and its middle is at 1.5, so a point
    // at 1.6 falls after it.
    fit.fitX = 10 + GetCharWidth(*context, 207, 0) * 1.6f;
    fit.fitIndex = &index;
    DrawCharacters(*context, notes, 3, 10, 0, nullptr, fit);
    EXPECT_EQ(index, 2); // the second notehead's middle lies left of the point
    // A point left of the run's start at 10 matches no character and gives -1.
    fit.fitX = 5;
    DrawCharacters(*context, notes, 3, 10, 0, nullptr, fit);
    EXPECT_EQ(index, -1);
}

TEST_F(ScreenContextTest, MeasuringARunWithoutDrawingGivesTheBoxesItsDrawingRecords) {
    Begin(400, 200);
    const unsigned char dynamic[] = {'m', 'f'};
    struct Case {
        MENSORFONT font;
        bool wide;
    };
    for (const Case& run : {Case{{0, 24, 0}, false}, Case{{1, 12, 0}, true}}) {
        SCOPED_TRACE(run.font.font);
        SetCurrentFont(run.font);
        // Draws the same run once for real and once with boundsOnly set, and returns the box
        // recorded. The TextMeasuring object is made for the second pass alone and lasts until the
        // lambda returns; boundsOnly is put back so that the next pass starts from the saved
        // value.
        auto boxOf = [&](bool boundsOnly) {
            GState& g = GetGState();
            const bool saved = std::exchange(g.boundsOnly, boundsOnly);
            std::optional<TextMeasuring> texts;
            if (boundsOnly)
                texts.emplace();
            BoundsRecorder recorder;
            recorder.Start(BoundsKind::Character);
            TextRunArgs args;
            if (run.wide) {
                args.encoding = 1;
                DrawCharactersW(*context, u"mf", 2, 20, 100, nullptr, args);
            } else {
                DrawCharacters(*context, dynamic, 2, 20, 100, nullptr, args);
            }
            recorder.Stop(false);
            g.boundsOnly = saved;
            return recorder.GetBoundsF();
        };
        const FRECT drawn = boxOf(false), measured = boxOf(true);
        // Two empty boxes would agree on all four sides, so an empty one is ruled out first.
        ASSERT_FALSE(IsEmptyFloatRect(measured));
        EXPECT_FLOAT_EQ(measured.left, drawn.left);
        EXPECT_FLOAT_EQ(measured.top, drawn.top);
        EXPECT_FLOAT_EQ(measured.right, drawn.right);
        EXPECT_FLOAT_EQ(measured.bottom, drawn.bottom);
    }
    // The music font's dynamic is measured by its letters, far lower than the font's line.
    SetCurrentFont({0, 24, 0});
    const int16_t* metrics = context->GetFontMetrics();
    BoundsRecorder recorder;
    recorder.Start(BoundsKind::Character);
    {
        const TextMeasuring texts;
        GetGState().boundsOnly = true;
        DrawCharacters(*context, dynamic, 2, 20, 100, nullptr, TextRunArgs{});
        GetGState().boundsOnly = false;
    }
    recorder.Stop(false);
    const FRECT box = recorder.GetBoundsF();
    // A box taken from the font's line would be as high as ascent plus descent; the letters' own
    // box must be less than half of that.
    EXPECT_LT(box.top - box.bottom, (metrics[FontMetric::Ascent] + metrics[FontMetric::Descent]) / 2);
}

TEST_F(ScreenContextTest, APolygonEnclosureHoldsTheWholeTextBox) {
    Begin(400, 400);
    // A rehearsal letter's box, wider than tall; each polygon drawn around it, from the triangle to the octagon.
    const RECT text{100, 260, 160, 200};
    for (int corners = 3; corners <= EnclosureSpec::kMostCorners; ++corners) {
        SCOPED_TRACE(corners);
        EnclosureSpec enclosure;
        enclosure.SetDefaults();
        // The shape bits of the flag hold the number of corners. The old shape is masked out
        // first, or its bits would mix with the new number.
        enclosure.flag = static_cast<uint16_t>((enclosure.flag & ~EnclosureSpec::kShapeMask) | corners);
        DISPLIST list;
        list.BeginRecording(100);
        ASSERT_TRUE(enclosure.Draw(text.left, text.top, text.right, text.bottom, true, nullptr));
        list.EndRecording();
        ASSERT_EQ(list.ItemCount(), 1);
        const DPointList& p = static_cast<const DLDATA_POLYGON*>(list.Item(0))->data.points;
        ASSERT_EQ(p.GetSize(), corners);
        // Every corner of the box lies inside every side (the points run counter-clockwise).
        for (const DPOINT corner : {DPOINT{100, 260}, DPOINT{160, 260}, DPOINT{160, 200}, DPOINT{100, 200}})
            for (int i = 0; i < corners; ++i) {
                // The remainder joins the last point to the first, so the closing side is tested
                // too.
                const DPOINT a = p[i], b = p[(i + 1) % corners];
                // The cross product of the side and the line from its start to the corner is
                // positive when the corner lies to the left, the inner side of a counter-clockwise
                // polygon. For a side (0, 0) to (10, 0) and a corner (5, 3) it is 10 * 3 - 0 * 5 =
                // 30. Zero, a corner on the side itself, still passes.
                EXPECT_GE((b.x - a.x) * (corner.y - a.y) - (b.y - a.y) * (corner.x - a.x), 0)
                    << "corner " << corner.x << "," << corner.y << " outside side " << i;
            }
    }
}
