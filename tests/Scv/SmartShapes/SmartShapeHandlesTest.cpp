// Smart-shape edit handles: the set of each shape type, the handles a drawer's hit points make through the armed
// hook (numbers, places, styles, reuse on a second drawing), the hairpin's opening handle, the slur's angle code, and
// showing, selecting, collecting and removing the handles of a shape, and the page move of a device move.

#include "Tools/ToolTestHost.h"

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Scv/SmartShapes/SmartShapeDraggers.h"
#include "Scv/SmartShapes/SmartShapeHandles.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace smart_shape_handles_test {

// The order of the points matters: the hooks know a hit point by its index in this list.
SCVLIST<EPOINT> Points(std::initializer_list<EPOINT> points) {
    SCVLIST<EPOINT> list;
    for (const EPOINT& p : points)
        list.Append(p);
    return list;
}

// The type only counts with the TypeValid flag set; without it GetHandleSet answers None whatever
// the type is.
SmartShapeRecord Typed(int16_t type) {
    SmartShapeRecord r;
    r.shapeType = type;
    r.flags = SmartShapeFlag::TypeValid;
    return r;
}

// The hooks are called directly with made-up hit points, so no page is drawn. Handles land in the
// fixture's own list, and the global report table is given a simple scale that lets device places
// be worked out by hand.
class SmartShapeHandlesTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        previous = GetHandleList();
        SetHandleList(&handles);
        // Four MVPU a pixel; the page 1000 pixels high from the view's corner.
        IMTReportTable& t = GetCurrentReportTable();
        // The values go in by position, so their order must match the fields of the saved struct
        // below.
        saved = {t.drawOriginX, t.drawOriginY, t.drawPageHeight, t.unitsPerDeviceX, t.unitsPerDeviceY};
        t.drawOriginX = t.drawOriginY = 0;
        t.drawPageHeight = 1000;
        // With this scale a page point (x, y) lies at device (x / 4, 1000 - y / 4); for example
        // (400, 3000) becomes (100, 250).
        t.unitsPerDeviceX = t.unitsPerDeviceY = 4;
        // A remembered shape left by another test would make new handles come out selected.
        GetSmartShapeHandleToolState() = SmartShapeHandleToolState{};
    }
    void TearDown() override {
        // The hooks are global as well; one left armed would go on making handles after this test.
        DisarmHandleHooks();
        IMTReportTable& t = GetCurrentReportTable();
        t.drawOriginX = saved.ox, t.drawOriginY = saved.oy, t.drawPageHeight = saved.h;
        t.unitsPerDeviceX = saved.ux, t.unitsPerDeviceY = saved.uy;
        SetHandleList(previous);
        ToolTest::TearDown();
    }
    std::vector<SmartShapeHandleFields> Fields() const {
        std::vector<SmartShapeHandleFields> all;
        for (int i = 0; i < handles.GetCount(); ++i)
            all.push_back(GetSmartShapeHandleFields(handles[i]));
        return all;
    }
    // The handle numbers in list order, which is the order in which the hook made the handles.
    std::vector<int16_t> Numbers() const {
        std::vector<int16_t> numbers;
        for (const SmartShapeHandleFields& f : Fields())
            numbers.push_back(f.number);
        return numbers;
    }

    SelectionHandleList handles;
    SelectionHandleList* previous = nullptr;
    struct {
        int32_t ox, oy, h;
        float ux, uy;
    } saved{};
};

// Needs no fixture, since the set follows from the record alone. The last row group covers types
// that get no handles at all.
TEST(SmartShapeHandleSetTest, EachTypeHasTheSetOfItsKind) {
    struct Case {
        int16_t type;
        SmartShapeHandleSet set;
    };
    const Case cases[] = {
        {0, SmartShapeHandleSet::Slur},       {9, SmartShapeHandleSet::Slur},
        {16, SmartShapeHandleSet::Slur},      {2, SmartShapeHandleSet::Hairpin},
        {3, SmartShapeHandleSet::Hairpin},    {4, SmartShapeHandleSet::Line},
        {14, SmartShapeHandleSet::Line},      {21, SmartShapeHandleSet::Line},
        {12, SmartShapeHandleSet::Line},      {25, SmartShapeHandleSet::Line},
        {37, SmartShapeHandleSet::Line},      {27, SmartShapeHandleSet::BendHat},
        {28, SmartShapeHandleSet::BendCurve}, {39, SmartShapeHandleSet::WordExtension},
        {38, SmartShapeHandleSet::None},      {24, SmartShapeHandleSet::None},
        {40, SmartShapeHandleSet::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetHandleSet(Typed(c.type)), c.set) << "type " << c.type;
    // Type 0 is a slur in the table above, so None here can only come from the missing flag.
    SmartShapeRecord untyped = Typed(0);
    untyped.flags = 0;
    EXPECT_EQ(GetHandleSet(untyped), SmartShapeHandleSet::None);
}

// The code is the angle in radians times 100000, cut off rather than rounded, with
// kSlurAngleCodeBit added. A quarter turn is 1.570796, giving 157079, and an eighth is 0.785398,
// giving 78539 where rounding would give 78540. Angle 0 carries no bit, so a slur running straight
// right and one whose ends coincide both give plain 0.
TEST(SmartShapeHandleSetTest, TheSlurAngleCodeRunsCounterclockwiseFromTheRight) {
    struct Case {
        EPOINT end;
        int32_t code;
    };
    const Case cases[] = {
        {{100, 0}, 0},
        {{0, 0}, 0},
        {{0, 100}, 157079 | kSlurAngleCodeBit},
        {{-100, 0}, 314159 | kSlurAngleCodeBit},
        {{0, -100}, 471238 | kSlurAngleCodeBit},
        {{100, 100}, 78539 | kSlurAngleCodeBit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlurAngleCode(EPOINT{0, 0}, c.end), c.code) << c.end.x << "," << c.end.y;
}

// The arguments around the points are the shape's id, its staff, the system, a value not checked
// here, the direction and, last, the display key; the loop below reads them back from each handle.
TEST_F(SmartShapeHandlesTest, ADrawnSlurGetsSixHandlesAtItsHitPointsAndKeepsThemWhenDrawnAgain) {
    ASSERT_TRUE(ArmHandleHook(Typed(1)));
    const SCVLIST<EPOINT> points =
        Points({{400, 3000}, {800, 3000}, {500, 3100}, {600, 3120}, {700, 3100}, {400, 2960}});
    CallSlurHandleHook(7, 2, 1, 0, 1, points, 55);
    ASSERT_EQ(handles.GetCount(), 6);
    EXPECT_EQ(Numbers(), (std::vector<int16_t>{3, 2, 5, 6, 4, 1}));
    // Handles are made in the order of the hit points, although their numbers run 3, 2, 5, 6, 4,
    // 1.
    const int hitPoint[] = {0, 1, 2, 3, 4, 5};
    for (int i = 0; i < 6; ++i) {
        const SmartShapeHandleFields f = GetSmartShapeHandleFields(handles[i]);
        EXPECT_EQ(f.shapeId, 7);
        EXPECT_EQ(f.handleClass, SmartShapeHandleClass::Slur);
        EXPECT_EQ(f.startStaff, 2);
        EXPECT_EQ(f.system, 1);
        EXPECT_EQ(f.direction, 1);
        EXPECT_EQ(f.displayKey, 55);
        // A handle holds its place twice: x2 and y2 keep the page units of the hit point, x and y
        // the device pixels.
        EXPECT_EQ(handles[i].x2, points[hitPoint[i]].x);
        EXPECT_EQ(handles[i].y2, points[hitPoint[i]].y);
        EXPECT_EQ(handles[i].style, i == 0 ? SmartShapeHandleStyle::Shown : SmartShapeHandleStyle::Hidden);
        // Only the first handle can be picked at first; the hidden ones are locked until the
        // shape's handles are shown.
        EXPECT_EQ(handles[i].locked, i != 0);
    }
    // Device place: 4 MVPU a pixel, page y up from a page 1000 pixels high.
    EXPECT_EQ(handles[0].x, 100);
    EXPECT_EQ(handles[0].y, 250);
    SmartShapeAuxData aux;
    ASSERT_TRUE(handles[0].GetAuxData(aux));
    // From hit point 5 (start) to hit point 1 (end): up by 40 over 400.
    EXPECT_EQ(aux.angle, SlurAngleCode(points[5], points[1]));
    EXPECT_NE(aux.angle, 0);

    // Same shape, system and display key, but hit point 1 has moved from x 800 to 840, so its
    // handle must go from pixel 200 to 840 / 4 = 210.
    const SCVLIST<EPOINT> moved =
        Points({{404, 3000}, {840, 3000}, {500, 3100}, {600, 3120}, {700, 3100}, {404, 2960}});
    CallSlurHandleHook(7, 2, 1, 0, 1, moved, 55);
    ASSERT_EQ(handles.GetCount(), 6) << "the handles of the same shape on the same system are reused";
    EXPECT_EQ(handles[1].x2, 840);
    EXPECT_EQ(handles[1].x, 210);

    DisarmHandleHooks();
    // Shape 8 has no handles yet, so an armed hook would have to add new ones; with shape 7 reuse
    // would leave the count at six either way.
    CallSlurHandleHook(8, 2, 1, 0, 1, points, 56);
    EXPECT_EQ(handles.GetCount(), 6) << "a disarmed hook makes nothing";
}

// The ends are at x 400 and 800. An opening at 420 is nearer the left one and gets the OpeningLeft
// number and a shift to the left; one at 780 gets OpeningRight and a shift to the right. Either
// way the handle moves outward from the hairpin's middle.
TEST_F(SmartShapeHandlesTest, TheHairpinOpeningHandleSitsBesideItsPointAwayFromTheNearerEnd) {
    struct Case {
        int32_t openingX;
        int16_t number;
        int32_t deviceShift;
    };
    const Case cases[] = {{420, SmartShapeHandleNumber::OpeningLeft, -GetHandleSizeX()},
                          {780, SmartShapeHandleNumber::OpeningRight, GetHandleSizeX()}};
    ASSERT_TRUE(ArmHandleHook(Typed(3)));
    for (const Case& c : cases) {
        // Both rounds use shape 4 on system 1, so handles kept from the first could be reused and
        // hide what the second makes.
        handles.ClearHandles();
        CallHairpinHandleHook(4, 1, 1, 0, Points({{400, 3000}, {400, 3000}, {c.openingX, 3040}, {800, 3000}}), 9);
        ASSERT_EQ(handles.GetCount(), 4);
        EXPECT_EQ(Numbers(), (std::vector<int16_t>{3, 2, c.number, 1}));
        // The shift is one handle width in pixels, so the device place for 420 is 105 less that
        // width, and the page place is 420 less four times it.
        EXPECT_EQ(handles[2].x, c.openingX / 4 + c.deviceShift);
        EXPECT_EQ(handles[2].x2, c.openingX + c.deviceShift * 4);
        EXPECT_EQ(handles[2].y2, 3040);
        EXPECT_EQ(GetEditHandleNumber(handles[2]), c.number);
    }
}

TEST_F(SmartShapeHandlesTest, AWordExtensionHasOneEndHandleAndAHyphenNone) {
    // Arming answers false for a type without handles.
    EXPECT_FALSE(ArmHandleHook(Typed(SmartShapeType::LyricHyphen)));
    EXPECT_FALSE(ArmHandleHook(Typed(24)));
    // Set before the hook is called, because a handle is marked as selected when it is made: shape
    // 5 matches on system 2 and does not on system 3.
    GetSmartShapeHandleToolState().rememberedShape = 5;
    GetSmartShapeHandleToolState().rememberedSystem = 2;
    ASSERT_TRUE(ArmHandleHook(Typed(SmartShapeType::WordExtension)));
    CallWordExtensionHandleHook(5, 1, 2, 0, Points({{100, 200}, {300, 200}}), 3);
    ASSERT_EQ(handles.GetCount(), 1);
    EXPECT_EQ(GetSmartShapeHandleFields(handles[0]).handleClass, SmartShapeHandleClass::WordExtension);
    EXPECT_EQ(GetEditHandleNumber(handles[0]), SmartShapeHandleNumber::EndEnd);
    EXPECT_EQ(handles[0].style, SmartShapeHandleStyle::Shown);
    EXPECT_TRUE(handles[0].selected) << "the tool's remembered shape on its system";
    // One hit point is enough, and the new system gets a handle of its own instead of reusing the
    // one on system 2.
    CallWordExtensionHandleHook(5, 1, 3, 0, Points({{100, 200}}), 4);
    ASSERT_EQ(handles.GetCount(), 2);
    EXPECT_FALSE(handles[1].selected);
    CallWordExtensionHandleHook(6, 1, 3, 0, SCVLIST<EPOINT>{}, 4);
    EXPECT_EQ(handles.GetCount(), 2) << "no hit points, no handle";
}

// Shape 1 lies on two systems and shape 2 on one, three handles each, so every step can show that
// it touches the right shape and system only.
TEST_F(SmartShapeHandlesTest, ShowingSelectingAndCollectingTheHandlesOfAShape) {
    ASSERT_TRUE(ArmHandleHook(Typed(11)));
    CallLineHandleHook(1, 1, 1, 0, Points({{100, 100}, {500, 100}, {100, 100}}), 21);
    CallLineHandleHook(1, 1, 2, 0, Points({{100, 900}, {500, 900}, {100, 900}}), 22);
    CallLineHandleHook(2, 1, 1, 0, Points({{100, 300}, {500, 300}, {100, 300}}), 23);
    ASSERT_EQ(handles.GetCount(), 9);

    // The system comes first here and the shape second, the other way round from
    // SelectActiveHandle below.
    ShowShapeHandles(2, 1);
    for (int i = 0; i < 9; ++i) {
        const SmartShapeHandleFields f = GetSmartShapeHandleFields(handles[i]);
        const bool main = f.number == SmartShapeHandleNumber::Main;
        const bool shown = f.shapeId == 1 && f.system == 2;
        // Main handles stay shown and unlocked for every shape; the others become Secondary and
        // unlocked only on the chosen shape and system.
        EXPECT_EQ(handles[i].style, main    ? SmartShapeHandleStyle::Shown
                                    : shown ? SmartShapeHandleStyle::Secondary
                                            : SmartShapeHandleStyle::Hidden)
            << i;
        EXPECT_EQ(handles[i].locked, !main && !shown) << i;
    }

    SELECTIONS copy;
    // The result points at the handle in the list, so later changes show through it, but it must
    // not be used once handles are removed. The copy is optional, and the next call leaves it out.
    const SELECTIONS* active = SelectActiveHandle(1, 2, SmartShapeHandleNumber::EndEnd, &copy);
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->selected);
    EXPECT_EQ(copy.x2, 500);
    EXPECT_EQ(copy.y2, 900);
    // Shape 1 has no handles on system 3, so nothing is found and the answer is null.
    EXPECT_EQ(SelectActiveHandle(1, 3, SmartShapeHandleNumber::EndEnd), nullptr);

    HideSecondaryHandles();
    EXPECT_FALSE(active->selected);
    EXPECT_TRUE(active->locked);

    std::vector<int32_t> keys;
    CollectShapeDisplayKeys(1, keys);
    // Each key is collected once, though three handles carry it.
    EXPECT_EQ(keys, (std::vector<int32_t>{21, 22}));

    RemoveShapeHandles(1);
    ASSERT_EQ(handles.GetCount(), 3);
    EXPECT_EQ(GetSmartShapeHandleFields(handles[0]).shapeId, 2);
    // An id of -1 stands for all shapes and clears what is left.
    RemoveShapeHandles(-1);
    EXPECT_EQ(handles.GetCount(), 0);
}

} // namespace smart_shape_handles_test

namespace smart_shape_handles_test {

// Moves come in 64ths of a pixel: 64 is one pixel and gives 4 units, -128 gives -8. A move of 32,
// half a pixel, gives the 4 units of a whole one rather than 2, while 1 is too small to count as a
// pixel and still gives 1 unit, so a slow drag isn't lost. Zero stays zero.
TEST_F(SmartShapeHandlesTest, ADeviceMoveBecomesAPageMoveOfAtLeastOneUnitInItsDirection) {
    struct Case {
        int32_t dx64, dy64;
        POINT page;
    };
    // Four MVPU a pixel; a move down the screen goes down the page (y up).
    const Case cases[] = {
        {64, 0, {4, 0}}, {-128, 64, {-8, -4}}, {1, 0, {1, 0}}, {0, -1, {0, 1}},
        {0, 1, {0, -1}}, {32, 0, {4, 0}},      {0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        const POINT page = DeviceMoveToPageMove(c.dx64, c.dy64);
        EXPECT_EQ(page.x, c.page.x) << c.dx64 << "," << c.dy64;
        EXPECT_EQ(page.y, c.page.y) << c.dx64 << "," << c.dy64;
    }
}

} // namespace smart_shape_handles_test
