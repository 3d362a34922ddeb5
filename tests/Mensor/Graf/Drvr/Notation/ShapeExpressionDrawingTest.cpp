// A placed shape expression as its definition's flag word says: at its staff's size or at full size, moved by its
// justification, shown on the screen only, or drawn by the bracket entries its shape number names.
#include "PageLayoutFixture.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Notation/BracketShapes.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ShapeExpressionDrawing.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/GState.h"

#include <cstring>
#include <string>

namespace shape_expression_drawing_test {

constexpr int16_t kTriangle = 1, kBrackets = 5;
constexpr int32_t kX = 1000, kY = 2000;

// A filled triangle 36 units wide and high, stored as shape 1.
void SaveTriangle() {
    ASSERT_EQ(SaveFilledTriangle(kTriangle, 36), kTriangle);
}

class ShapeExpressionDrawingTest : public PageLayoutTest {
protected:
    // The expression drawn at (kX, kY) in a context whose zoom carries the staff's percentage: the display list.
    std::string Draw(uint16_t flag, int16_t shapedef, int32_t staffPercent, int justification,
                     int16_t output = OutputType::Screen) {
        BeginBitmap(72, output);
        GState& g = GetGState();
        const float zoom = g.uniformZoom;
        g.SetUniformScale(zoom * static_cast<float>(staffPercent) / 100, false, true);
        DISPLIST list;
        list.BeginRecording(100);
        DrawShapeExpressionAt(flag, shapedef, nullptr, kX, kY, staffPercent, justification, true);
        list.EndRecording();
        g.SetUniformScale(zoom, false, true);
        g.EndDrawing();
        items = list.ItemCount();
        return list.Dump("shape expression");
    }
    int32_t items = 0;
};

// The display list keeps page places at the zoom it records: a marking at its staff's size draws at the staff's zoom,
// a full-size one at the view's, its place converted to that zoom.
TEST_F(ShapeExpressionDrawingTest, SizeAndJustificationFollowTheFlagAndTheStaff) {
    SaveTriangle();
    std::string dump;
    for (const uint16_t flag : {uint16_t{0}, ShapeExprFlag::FullSize})
        for (const int32_t percent : {100, 50})
            for (const int justification : {0, 1, 2})
                dump += "flag " + std::to_string(flag) + ", staff at " + std::to_string(percent) + "%, justification " +
                        std::to_string(justification) + Draw(flag, kTriangle, percent, justification);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/expressions/ShapeExpressionSizes.txt");
    // On a staff at full size the flag changes nothing; on a reduced staff it does.
    EXPECT_EQ(Draw(ShapeExprFlag::FullSize, kTriangle, 100, 0), Draw(0, kTriangle, 100, 0));
    EXPECT_NE(Draw(ShapeExprFlag::FullSize, kTriangle, 50, 0), Draw(0, kTriangle, 50, 0));
}

TEST_F(ShapeExpressionDrawingTest, AMarkingShownWithHiddenItemsIsLeftOffThePrintedPage) {
    SaveTriangle();
    const std::string onScreen = Draw(0, kTriangle, 100, 0);
    EXPECT_EQ(Draw(ShapeExprFlag::DisplayOptional, kTriangle, 100, 0), onScreen);
    Draw(ShapeExprFlag::DisplayOptional, kTriangle, 100, 0, OutputType::Printer);
    EXPECT_EQ(items, 0);
    Draw(0, kTriangle, 100, 0, OutputType::Printer);
    EXPECT_GT(items, 0);
}

TEST_F(ShapeExpressionDrawingTest, AMarkingDrawnByDetailsDrawsTheBracketsOfItsNumber) {
    // A plain bracket 48 units above and below the point; the number names no shape.
    const BracketEntry bracket{1, 0, 48, -48};
    int16_t words[kDetailInciWords] = {};
    std::memcpy(words, &bracket, sizeof bracket);
    ASSERT_TRUE(SaveDetailInci(DetailTag::Brackets, kBrackets, 0, 0, words));
    std::string dump;
    for (const int justification : {0, 2})
        dump += "justification " + std::to_string(justification) + "\n" +
                Draw(ShapeExprFlag::DrawnByDetails, kBrackets, 100, justification);
    EXPECT_GT(items, 0);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/expressions/ShapeByBrackets.txt");
    // Without bracket entries nothing is drawn, not even the shape of that number.
    SaveTriangle();
    Draw(ShapeExprFlag::DrawnByDetails, kTriangle, 100, 0);
    EXPECT_EQ(items, 0);
}

} // namespace shape_expression_drawing_test
