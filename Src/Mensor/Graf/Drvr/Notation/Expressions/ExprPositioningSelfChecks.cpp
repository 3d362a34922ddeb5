// The built-in self-checks of expression placement: each horizontal mode with an x offset of 200 at a drawing scale
// of 50 % (so every measured length counts double and the offset once), measure 1's front and back space set for the
// case (the run's edit takes them back); and the vertical place above the staff without baselines.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExprPositioning.h"

namespace {

constexpr int16_t kOffset = 200;
constexpr float kHalfScale = 50;

// Measure 1 gets the front and back space; false when the document has no measure 1.
bool SetMeasureSpaces(int16_t front, int16_t back) {
    MSPEC spec(1);
    spec.frontSpaceExtra = static_cast<int16_t>(front - GetDefaultMeasureFrontSpace());
    spec.backSpaceExtra = static_cast<int16_t>(back - GetDefaultMeasureBackSpace());
    return MSPEC::CountMeasures() > 0 && spec.Save();
}

// The horizontal place in the mode for measure 1.
int32_t PlaceInMode(int32_t mode, int32_t a, int32_t b, int32_t c, int32_t e) {
    ExprPositioning positioning;
    positioning.horizontalMode = mode;
    positioning.xOffset = kOffset;
    return CalcXPos(positioning, a, b, kHalfScale, c, 1, e, {});
}

} // namespace

SCV_TEST(CalcXPosFromLeftEdge, Scorvo) {
    CHECK(SetMeasureSpaces(0, 0));
    LONGS_EQUAL(240, PlaceInMode(ExprPositioning::kLeftEdge, 50, 20, 0, 0));
}

SCV_TEST(CalcXPosFromStartOfTimeSig, Scorvo) {
    CHECK(SetMeasureSpaces(500, 0));
    LONGS_EQUAL(1300, PlaceInMode(ExprPositioning::kTimeSignature, 50, 0, 0, 0));
    LONGS_EQUAL(400, PlaceInMode(ExprPositioning::kTimeSignature, 50, 0, 100, 0));
}

SCV_TEST(CalcXPosFromAfterClefKeyTime, Scorvo) {
    CHECK(SetMeasureSpaces(500, 0));
    LONGS_EQUAL(300, PlaceInMode(ExprPositioning::kAfterSignatures, 50, 0, 0, 0));
}

SCV_TEST(CalcXPosFromBarlineCenter, Scorvo) {
    CHECK(SetMeasureSpaces(0, 0));
    LONGS_EQUAL(1450, PlaceInMode(ExprPositioning::kBarlineCentre, 50, 200, 0, 1000));
}

SCV_TEST(CalcXPosFromMusicCenter, Scorvo) {
    CHECK(SetMeasureSpaces(250, 100));
    LONGS_EQUAL(1450, PlaceInMode(ExprPositioning::kMusicCentre, 50, 0, 0, 1000));
}

SCV_TEST(CalcXPosFromRightEdge, Scorvo) {
    CHECK(SetMeasureSpaces(0, 0));
    LONGS_EQUAL(1300, PlaceInMode(ExprPositioning::kRightEdge, 50, 0, 0, 500));
}

SCV_TEST(CalcXPosFromStartOfMusicOrManual, Scorvo) {
    CHECK(SetMeasureSpaces(200, 0));
    LONGS_EQUAL(700, PlaceInMode(ExprPositioning::kManual, 50, 0, 0, 0));
    LONGS_EQUAL(700, PlaceInMode(ExprPositioning::kStartOfMusic, 50, 0, 0, 0));
    // A note-aligned mode with no entry at the position places as the start of the music.
    LONGS_EQUAL(700, PlaceInMode(ExprPositioning::kEntriesCentre, 50, 0, 0, 0));
}

// Without baselines and offsets, the place above the staff is the staff's top line, 96 MVPU above the reference line
// of a five-line staff.
SCV_TEST(CalcYPos_AboveStaff, Scorvo) {
    constexpr int16_t kSystem = 1, kStaff = 1;
    constexpr int32_t kReferenceLine = 904, kFiveLineStaff = 96;
    for (int16_t system : {int16_t{0}, kSystem})
        for (int16_t staff : {int16_t{0}, kStaff})
            DeleteBaselines(BaselineType::ExpressionAbove, system, staff);
    ExprPositioning positioning;
    positioning.verticalMode = ExprPositioning::kAboveStaff;
    LONGS_EQUAL(kReferenceLine + kFiveLineStaff,
                CalcYPos(positioning, kSystem, kStaff, kReferenceLine, kReferenceLine + kFiveLineStaff, {}));
}
