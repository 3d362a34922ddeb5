// An expression's text drawn at a point: its alignment on the point, its enclosure's box, and the x after it. The
// drawings are recorded as display lists and compared with each other.
#include "TextLayoutFixture.h"

#include "Mensor/Nutx/ExpressionText.h"
#include "Mensor/Util/Rounding.h"

#include <gtest/gtest.h>
#include <string>
#include <tuple>

namespace {

struct EnclosureCall {
    const void* enclosure = nullptr;
    RECT box{};
    int32_t baselineOffset = 0;
    int calls = 0;
};
EnclosureCall lastEnclosure;

void RecordEnclosure(const void* enclosure, const RECT& box, int32_t baselineOffset, RECT* drawn) {
    lastEnclosure.enclosure = enclosure;
    lastEnclosure.box = box;
    lastEnclosure.baselineOffset = baselineOffset;
    ++lastEnclosure.calls;
    if (drawn)
        *drawn = box;
}

class ExpressionTextTest : public TextLayoutTest {
protected:
    void SetUp() override {
        TextLayoutTest::SetUp();
        Make(block, u"^fontTxt(Times New Roman)^size(24)Allegro", 0, 0, 0);
        width = block.bounds.right - block.bounds.left;
        ASSERT_GT(width, 100);
        lastEnclosure = EnclosureCall();
        previous = SetExpressionEnclosureDrawer(RecordEnclosure);
    }
    void TearDown() override {
        SetExpressionEnclosureDrawer(previous);
        TextLayoutTest::TearDown();
    }
    // The drawing of the expression as a display list, and the x it returned.
    std::string Drawn(int32_t x, int alignment, int32_t& end, bool scale = false, float percent = 100,
                      uint16_t flags = 0) {
        DISPLIST list;
        list.BeginRecording(100);
        ExpressionTextSource source{flags, &enclosureRecord, &block};
        end = DrawExpressionText(source, x, kBaseline, alignment, scale, &drawnBounds, &percent);
        list.EndRecording();
        return list.Dump("expression");
    }

    static constexpr int32_t kBaseline = 1500;
    ALIGNED_TEXT_BLOCK block;
    int32_t width = 0;
    int enclosureRecord = 7;
    RECT drawnBounds{};
    ExpressionEnclosureDrawer previous = nullptr;
};

TEST_F(ExpressionTextTest, TheAlignmentMovesTheTextLeftByItsWidthOrHalfOfIt) {
    int32_t end = 0;
    const std::string right = Drawn(1000, ExpressionAlignment::Right, end);
    EXPECT_EQ(end, 1000) << "the text ends on the point";
    int32_t leftEnd = 0;
    EXPECT_EQ(Drawn(1000 - width, ExpressionAlignment::Left, leftEnd), right);
    EXPECT_EQ(leftEnd, 1000);
    EXPECT_NE(right.find("DLDATA_"), std::string::npos) << right;

    // Centred: half the width, the odd unit dropped.
    const std::string centred = Drawn(1000, ExpressionAlignment::Centre, end);
    EXPECT_EQ(Drawn(1000 - width / 2, ExpressionAlignment::Left, leftEnd), centred);
    EXPECT_EQ(end, 1000 - width / 2 + width);
    EXPECT_EQ(lastEnclosure.calls, 0) << "no enclosure";

    // A scaled expression is aligned by its scaled width, and a scale without its flag changes nothing.
    Drawn(1000, ExpressionAlignment::Right, end, true, 50);
    EXPECT_EQ(end, 1000 - RoundToInt(width * 0.5L) + width);
    Drawn(1000, ExpressionAlignment::Right, end, false, 50);
    EXPECT_EQ(end, 1000);
}

TEST_F(ExpressionTextTest, AnEnclosureGetsTheTextsBoxAroundItsBaselineNarrowedByTheScale) {
    const int32_t baseline = block.FirstBaseline() - block.originY;
    const int32_t top = block.bounds.top, bottom = block.bounds.bottom;
    int32_t end = 0;
    Drawn(1000, ExpressionAlignment::Left, end, false, 100, ExpressionTextFlag::HasEnclosure);
    ASSERT_EQ(lastEnclosure.calls, 1);
    EXPECT_EQ(lastEnclosure.enclosure, &enclosureRecord);
    EXPECT_EQ(lastEnclosure.baselineOffset, baseline);
    const RECT box{1000, kBaseline - baseline + top, 1000 + width, kBaseline - baseline + bottom};
    EXPECT_EQ(std::make_tuple(lastEnclosure.box.left, lastEnclosure.box.top, lastEnclosure.box.right,
                              lastEnclosure.box.bottom),
              std::make_tuple(box.left, box.top, box.right, box.bottom));
    EXPECT_EQ(drawnBounds.right, box.right) << "the drawn bounds come back";

    // At 50 % the box is half as wide and loses a quarter of its height at the top and at the bottom.
    Drawn(1000, ExpressionAlignment::Centre, end, true, 50, ExpressionTextFlag::HasEnclosure);
    const int32_t height = top - bottom;
    const int32_t inset = RoundToInt((height - RoundToInt(0.5L * height)) * 0.5L);
    const int32_t half = RoundToInt(width * 0.5L);
    EXPECT_EQ(lastEnclosure.box.left, 1000 - half / 2);
    EXPECT_EQ(lastEnclosure.box.right, 1000 - half / 2 + half);
    EXPECT_EQ(lastEnclosure.box.top, kBaseline - baseline + top - inset);
    EXPECT_EQ(lastEnclosure.box.bottom, kBaseline - baseline + bottom + inset);
    EXPECT_GT(inset, 0);
}

} // namespace
