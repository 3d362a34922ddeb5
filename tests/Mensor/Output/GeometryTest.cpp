/*
 * Checks the number work beneath drawing: unit conversion and zoom, output contexts, saved drawing
 * states, colours, angles, rectangles and random ranges. The GState tests mostly work on the one
 * shared state that GetGState returns, so each sets the zoom, output type or visible range it
 * relies on. Beginning a drawing saves the state and ending it restores the state, which makes the
 * order of those calls matter. Colour and angle results are compared with exact or near-exact
 * numbers, so they also fix how fractions are cut off.
 */
#include "Mensor/Output/Angle.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EngineGeometry.h"
#include "Mensor/Output/GState.h"
#include "support/CleanState.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

class GStateTest : public CleanStateTest {};

TEST_F(GStateTest, ConvertsPageUnitsToDeviceUnitsWithRoundingHalfAwayFromZero) {
    GState& g = GetGState();
    // At zoom 100 three page units make one device unit, so 288 gives 96. The HiRes unit is 64
    // times finer: 18432 is 288 times 64.
    g.SetScale(100, 100, false, true);
    EXPECT_EQ(g.MVPUToDeviceX(288), 96);
    EXPECT_EQ(g.MVPUToDeviceX(-3), -1);
    EXPECT_EQ(g.HiResToDeviceX(18432), 96);
    EXPECT_EQ(g.DeviceToMVPUX(1), 3);
    EXPECT_EQ(g.MVPUToDeviceY(288), 96);
}

TEST_F(GStateTest, ANegativeZoomIsOneDeviceUnitPerPageUnit) {
    GState& g = GetGState();
    g.SetScale(-1, -1, false, true);
    EXPECT_FLOAT_EQ(g.mvpuToDeviceX, 1);
    EXPECT_FLOAT_EQ(g.deviceToMvpuY, 1);
}

TEST_F(GStateTest, ZoomChangesWithinEpsilonAndZeroZoomsChangeNothing) {
    GState& g = GetGState();
    g.SetScale(100, 100, false, true);
    float factor = g.mvpuToDeviceX;
    // A zero zoom is ignored, not stored.
    g.SetUniformScale(0, true, false);
    EXPECT_FLOAT_EQ(g.uniformZoom, 100);
    g.xZoom = 100;
    g.SetScale(100.00000001f, 100, false, false);
    EXPECT_FLOAT_EQ(g.mvpuToDeviceX, factor);
    // Zero and negative font scales are both ignored, whereas SetScale takes a negative zoom to
    // mean one to one.
    g.SetFontScale(0, true);
    g.SetFontScale(-5, true);
    EXPECT_FLOAT_EQ(g.fontScaling, 100);
}

TEST_F(GStateTest, OutputTypesChooseTheirContextFlags) {
    GState& g = GetGState();
    struct Case {
        int16_t type;
        uint16_t flags;
    } cases[] = {{OutputType::PostScriptPrinter, ContextFlag::PostScript},
                 {OutputType::PostScriptFile, ContextFlag::PostScript},
                 {OutputType::Pdf, ContextFlag::Pdf},
                 {OutputType::MemoryDevice, ContextFlag::ScreenPrinter},
                 {OutputType::ReportPass, ContextFlag::ScreenPrinter},
                 {OutputType::Screen, ContextFlag::ScreenPrinter}};
    for (const Case& c : cases) {
        g.SetOutputType(c.type);
        EXPECT_EQ(g.contextFlags, c.flags) << c.type;
        EXPECT_NE(g.current, nullptr);
    }
}

TEST_F(GStateTest, AFailedBeginKeepsTheOutputTypeAndItsStackEntry) {
    GState& g = GetGState();
    g.SetOutputType(OutputType::Screen);
    EXPECT_FALSE(g.BeginDrawing(100, OutputType::Printer, 0)); // no printer
    EXPECT_EQ(g.outputType, OutputType::Screen);
    // The state is saved even when beginning fails, so a caller must still call EndDrawing to take
    // the entry off the stack.
    EXPECT_EQ(g.saved.GetSize(), 1);
    g.EndDrawing();
    EXPECT_EQ(g.saved.GetSize(), 0);
}

TEST_F(GStateTest, BeginAndEndPairAndRestoreTheZooms) {
    GState& g = GetGState();
    g.SetOutputType(OutputType::Screen);
    g.SetUniformScale(100, true, false);
    ASSERT_TRUE(g.BeginDrawing(200, OutputType::Screen, 0));
    EXPECT_FLOAT_EQ(g.uniformZoom, 200);
    EXPECT_TRUE(g.current->IsDrawing());
    g.EndDrawing();
    EXPECT_FLOAT_EQ(g.uniformZoom, 100);
    EXPECT_FALSE(g.current->IsDrawing());
}

TEST_F(GStateTest, ACopyKeepsItsOwnSavedStatesAndRestoresThemAfterTheOriginalIsGone) {
    auto original = std::make_unique<GState>();
    original->SetOutputType(OutputType::Screen);
    original->SetUniformScale(150, true, false);
    original->PushState();
    GState copy = *original;
    // The push goes to the copy's own stack: it now holds two entries, the original still one.
    copy.PushState();
    EXPECT_EQ(original->saved.GetSize(), 1);
    EXPECT_EQ(copy.saved.GetSize(), 2);
    GState assigned;
    assigned = *original;
    original.reset();
    // A zoom unlike the saved 150 makes the restore visible after two pops.
    copy.SetUniformScale(50, true, false);
    copy.PopState();
    copy.PopState();
    EXPECT_EQ(copy.saved.GetSize(), 0);
    EXPECT_FLOAT_EQ(copy.uniformZoom, 150);
    ASSERT_EQ(assigned.saved.GetSize(), 1);
    EXPECT_FLOAT_EQ(assigned.saved[0].uniformZoom, 150);
}

TEST_F(GStateTest, ClassifyVerticalWithEverythingVisibleIsZero) {
    GState& g = GetGState();
    g.SetAllVisible();
    EXPECT_EQ(g.ClassifyVertical(-100000, 100000), 0);
    // Page y grows upwards, so the top is the larger number. A span wholly below the visible range
    // gives 2, one wholly above it 1.
    g.visibleTop = 1000, g.visibleBottom = 0;
    EXPECT_EQ(g.ClassifyVertical(-20, -10), 2);
    EXPECT_EQ(g.ClassifyVertical(2000, 3000), 1);
    EXPECT_EQ(g.ClassifyVertical(500, 600), 0);
}

TEST(ColorTest, ColourArithmetic) {
    // Each channel moves the given percentage towards 255 and drops the fraction: 100 plus half of
    // 155 is 177.5, stored as 177.
    EXPECT_EQ(LightenColor(RGBColor(100, 0, 200), 50), RGBColor(177, 127, 227));
    EXPECT_EQ(LightenColor(RGBColor(1, 2, 3), 0), RGBColor(1, 2, 3));
    EXPECT_EQ(LightenColor(RGBColor(1, 2, 3), 100), WhiteColor);
    // Percentages outside 0 to 100 are clamped, so 150 gives the second colour whole and -5 the
    // first.
    EXPECT_EQ(BlendColor(150, BlackColor, WhiteColor), WhiteColor);
    EXPECT_EQ(BlendColor(-5, RGBColor(10, 20, 30), WhiteColor), RGBColor(10, 20, 30));
    // For greys the switch from white to black contrast lies between 127 and 128.
    EXPECT_EQ(ContrastColor(RGBColor(128, 128, 128)), BlackColor);
    EXPECT_EQ(ContrastColor(RGBColor(127, 127, 127)), WhiteColor);
    EXPECT_EQ(ContrastColor(RGBColor(0, 0, 100)), WhiteColor);
}

class DisplayColorTest : public CleanStateTest {};

TEST_F(DisplayColorTest, CategoriesFollowTheColourDisplayOption) {
    GetGState().SetOutputType(OutputType::Screen);
    EXPECT_EQ(GetDisplayColor(5, false, false, 0), RGBColor(255, 0, 0));
    SetColorDisplay(false);
    EXPECT_EQ(GetDisplayColor(5, false, false, 0), GetWindowTextColor());
    SetColorDisplay(true);
    // With layer colours on, the last argument chooses the colour for category 6.
    SetLayerColorsFlag(true);
    EXPECT_EQ(GetDisplayColor(6, false, false, 2), RGBColor(52, 112, 92)); // category 2
    EXPECT_EQ(GetDisplayColor(6, false, false, 1), RGBColor(171, 31, 55)); // category 1
    SetUseAlternateColor(true);
    EXPECT_EQ(GetDisplayColor(0, false, true, 0), RGBColor(214, 162, 39));
    EXPECT_EQ(GetDisplayColor(0, true, false, 0), LightenColor(BlackColor, GetHiddenTextShade()));
}

TEST(AngleTest, RadianAndSineForms) {
    Angle a;
    a.SetRadians(TwoPi);
    EXPECT_EQ(a.Raw(), 0);
    a.SetRadians(-Pi / 2);
    // Angles wrap into one turn and are kept in hundred-thousandths of a radian, cut off: -Pi/2
    // becomes 3Pi/2, 4.712388..., stored as 471238. The same cut makes 90 degrees read back as
    // 89.9996.
    EXPECT_EQ(a.Raw(), 471238 | Angle::RadianForm);
    a.SetDegrees(90);
    EXPECT_NEAR(a.GetDegrees(), 89.9996, 0.0001);
    // Without the radian flag the value is a sine in 1/1024 steps: 512 is 0.5, so 30 degrees, and
    // the negative cosine turns it into 150.
    Angle sine(static_cast<int32_t>(512u | Angle::CosineNegative));
    EXPECT_NEAR(sine.GetDegrees(), 150, 1e-9);
    // The zero direction lies along the second argument, so (0, 5) is 0 and (0, -5) is half a
    // turn.
    a.SetFromVector(0, 5);
    EXPECT_EQ(a.Raw(), 0);
    a.SetFromVector(0, -5);
    EXPECT_NEAR(a.GetRadians(), Pi, 1e-5);
    EXPECT_TRUE(Angle(Angle::RadianForm).IsZero());
}

TEST(AngleTest, RotationTurnsBothWays) {
    Angle a;
    a.SetDegrees(90);
    DPOINT p{1, 0};
    EXPECT_TRUE(a.RotatePoint(p, {0, 0}, 1));
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 1, 1e-4);
    p = {1, 0};
    a.RotatePoint(p, {0, 0}, -1);
    EXPECT_NEAR(p.y, -1, 1e-4);
    DPOINT same{3, 3};
    // The result tells whether a turn was made: a point on the centre and a zero angle both give
    // false.
    EXPECT_FALSE(a.RotatePoint(same, {3, 3}, 1));
    EXPECT_FALSE(Angle().RotatePoint(p, {0, 0}, 1));
}

TEST(GeometryTest, RectanglesAndRandomNumbers) {
    RECT r{10, 20, 30, 40};
    ScaleRectPerMyriad(r, 0);
    EXPECT_EQ(r.left, 10);
    // The left and top edges count as inside, the right and bottom ones only in the inclusive
    // form; rectangles that merely share an edge do not overlap.
    EXPECT_TRUE(RectContainsPoint(r, {10, 20}));
    EXPECT_FALSE(RectContainsPoint(r, {30, 20}));
    EXPECT_TRUE(RectContainsPointInclusive(r, {30, 40}));
    EXPECT_FALSE(RectsOverlap(r, {30, 20, 40, 40}));
    for (int i = 0; i < 1000; ++i) {
        int32_t v = Random16();
        EXPECT_GE(v, -32768);
        EXPECT_LE(v, 32767);
        // The bounds may come in either order, and the widest range spans 65536 values.
        int32_t w = RandomInRange(32767, -32768);
        EXPECT_GE(w, -32768);
        EXPECT_LE(w, 32767);
        int32_t small = RandomInRange(5, 1);
        EXPECT_GE(small, 1);
        EXPECT_LE(small, 5);
    }
}
