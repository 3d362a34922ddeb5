// Shapes built and edited instruction by instruction: operand runs kept in order, points moved with the next point
// compensated, groups dissolved, object navigation; and the record operations on whole shapes.
#include "ShapeRecordDump.h"
#include "support/Mensor/File/ScoreRecords.h"

#include "Mensor/File/Records/Shape.h"

#include <string>
#include <vector>

namespace {

// A default box is inside out, with left at the largest 32-bit value and right at the smallest;
// this is where the 2147483647 and -2147483648 in the expected listings come from.
const HiResRect kNoBox;

void Start(Shape& s, int32_t x = 0, int32_t y = 0, int32_t xScale = kShapeFullScale, int32_t yScale = kShapeFullScale) {
    s.AddObjectStart(x, y, kNoBox.left, kNoBox.top, kNoBox.right, kNoBox.bottom, xScale, yScale, 0, 0, 0);
}

// Each instruction's letters and operands, then its operand offset: "rl 5 -6 @11".
std::string Listing(const Shape& s) {
    // Pairs line i of the dump with instruction i, so it depends on Dump writing one line for each
    // counted instruction, in order. The terminator is not counted and does not appear.
    std::string out;
    const std::string dump = s.Dump();
    size_t line = 0;
    for (int i = 0; i < s.GetInstructionCount(); ++i) {
        const size_t end = dump.find('\n', line);
        out += dump.substr(line, end - line) + " @" + std::to_string(s.Instructions()[i].dataOff) + "\n";
        line = end + 1;
    }
    return out;
}

class ShapeEditingTest : public ScoreTest {};

TEST_F(ShapeEditingTest, BuildersKeepEachInstructionsOperandsInOrder) {
    Shape s;
    Start(s);
    s.AddLine(5, -6);
    s.AddCurve(1.5, 2.5, 3.5, 4.5, 5.5, 6.5);
    s.AddCharLine(10.5, 0, 0, 3, 0xE0);
    // Packed two to an operand, low half first: 1 and 2 become 1 + 2 * 65536 = 131073, then 3 and
    // 0 become 3, and 4 and 0 become 4.
    const int16_t arrows[6] = {1, 2, 3, 0, 4, 0};
    s.AddArrowheads(arrows);
    s.AddStroke();
    s.AddEnd();
    EXPECT_EQ(Listing(s), "so 0 0 2147483647 -2147483648 -2147483648 2147483647 1000 1000 0 0 0 @0\n"
                          "rl 5 -6 @11\n"
                          "cv 1.50 2.50 3.50 4.50 5.50 6.50 @13\n"
                          "cc 10.50 0.00 0.00 3 224 @19\n"
                          "sa 131073 3 4 0 @24\n"
                          "st @28\n");
    EXPECT_EQ(s.Instructions()[s.GetInstructionCount()].dataOff, 28) << "the terminator holds the operand count";
    // The index is inclusive: 11 operands of the object start and 2 of the line make 13. An index
    // of -1 asks for the whole count.
    EXPECT_EQ(s.GetOperandCountUpTo(1), 13);
    EXPECT_EQ(s.GetOperandCountUpTo(-1), 28);

    PATHINST three;
    three.tag = ShapeOp::Font;
    three.numData = 3;
    // The new instruction gets a zeroed run of three operands at 11 to 13, and what followed moves
    // up by three.
    ASSERT_EQ(s.InsertInstruction(1, &three), 1);
    EXPECT_EQ(s.Instructions()[2].dataOff, 14) << "the line's operands moved from 11 to 14";
    for (int k = 11; k < 14; ++k)
        EXPECT_EQ(int32_t{s.Operands()[k].l}, 0);
    EXPECT_EQ(int32_t{s.Operands()[14].l}, 5);

    // Takes the inserted instruction out again, so index 1 is the line once more, with 5 and -6 as
    // its operands. Replacing it with a one-operand move drops the 5 and keeps the -6.
    s.DeleteInstruction(1);
    PATHINST move;
    move.tag = ShapeOp::RelMove;
    move.numData = 1;
    s.ReplaceInstruction(1, move);
    EXPECT_EQ(Listing(s).substr(Listing(s).find('\n') + 1, 26), "rm -6 @11\ncv 1.50 2.50 3.5")
        << "a shorter replacement drops operands from the start of its run";
}

// The coordinates passed are the point's new stored values, not a distance. Taking the curve's end
// from 30, 0 to 40, 10 shifts it by 10, 10, so the line after it goes from 0, 0 to -10, -10 and
// ends where it did before.
TEST_F(ShapeEditingTest, MovingAPointShiftsTheNextRelativePointBack) {
    struct Case {
        const char* what;
        int index, point;
        double x, y;
        const char* expected;
    } cases[] = {
        {"end of a curve: the line after it", 2, 2, 40, 10,
         "so 0 0 0 0 0 0 1000 1000 0 0 0\nrm 10 10\ncv 10 0 20 0 40 10\nrl -10 -10\ncp\nrl 5 5\nst\n"},
        {"start of a curve: its next point", 2, 0, 15, 5,
         "so 0 0 0 0 0 0 1000 1000 0 0 0\nrm 10 10\ncv 15 5 15 -5 30 0\nrl 0 0\ncp\nrl 5 5\nst\n"},
        {"the object's origin: the first move and the line after the close", 0, 0, 7, 3,
         "so 7 3 0 0 0 0 1000 1000 0 0 0\nrm 3 7\ncv 10 0 20 0 30 0\nrl 0 0\ncp\nrl -2 2\nst\n"},
    };
    for (const Case& c : cases) {
        // Built afresh for each case, because MovePoint edits the shape in place.
        Shape s;
        s.AddObjectStart(0, 0, 0, 0, 0, 0, kShapeFullScale, kShapeFullScale, 0, 0, 0);
        s.AddMove(10, 10);
        s.AddCurve(10, 0, 20, 0, 30, 0);
        s.AddLine(0, 0);
        s.AddClosePath();
        s.AddLine(5, 5);
        s.AddStroke();
        s.AddEnd();
        s.MovePoint(c.index, c.point, c.x, c.y);
        EXPECT_EQ(s.Dump(), c.expected) << c.what;
    }
}

TEST_F(ShapeEditingTest, DissolvingAGroupMovesAndScalesWhatItHeld) {
    Shape s;
    // Scales count in thousandths, so this group halves x and doubles y. The object's origin 10,
    // 10 becomes 100 + 5 = 105 and 50 + 20 = 70, and its scales become 500 and 2000. The line's
    // own operands stay 4, 4, because the object's scale now carries the change.
    s.AddGroupStart(100, 50, 0, 0, 0, 0, 500, 2000, 0, 0, 0);
    Start(s, 10, 10);
    s.AddLine(4, 4);
    s.AddStroke();
    s.AddGroupEnd();
    // Stands after the group's end, so dissolving must leave its origin and scale alone.
    Start(s, 1, 1);
    s.AddStroke();
    s.AddEnd();
    // Copied first, since dissolving changes the shape itself and the second call needs the group
    // still in place.
    Shape kept = s;
    s.DissolveGroups(true);
    EXPECT_EQ(s.Dump(), "so 105 70 2147483647 -2147483648 -2147483648 2147483647 500 2000 0 0 0\nrl 4 4\nst\n"
                        "so 1 1 2147483647 -2147483648 -2147483648 2147483647 1000 1000 0 0 0\nst\n");
    kept.DissolveGroups(false);
    EXPECT_EQ(kept.Instructions()[0].tag, ShapeOp::StartObject);
    EXPECT_EQ(int32_t{kept.Operands()[0].l}, 10) << "without the transform the object keeps its origin";
}

TEST_F(ShapeEditingTest, AFloatShapeAppendedToAnIntShapeIsTruncated) {
    Shape ints;
    Start(ints);
    Shape floats;
    // Truncation goes toward zero: 2.75 becomes 2 and -1.5 becomes -1, where rounding down would
    // give -2.
    floats.AddLine(2.75, -1.5);
    floats.AddStroke();
    floats.AddEnd();
    floats.SetFloatData(true);
    ints.AppendShape(floats);
    // The receiving shape is ended only after the append, so the added instructions join the
    // object that is still open.
    ints.AddEnd();
    EXPECT_FALSE(ints.IsFloatData());
    EXPECT_EQ(ints.Dump().substr(ints.Dump().find("rl")), "rl 2 -1\nst\n");
}

TEST_F(ShapeEditingTest, ObjectsAreFoundFromAnyOfTheirInstructions) {
    Shape s;
    Start(s);        // 0
    s.AddLine(1, 1); // 1
    s.AddStroke();   // 2
    Start(s);        // 3
    s.AddLine(1, 1); // 4
    s.AddFill();     // 5
    s.AddEnd();
    EXPECT_EQ(s.FindObjectEnd(0), 2);
    EXPECT_EQ(s.FindObjectEnd(-1), -1);
    EXPECT_EQ(s.FindObjectStart(4), 3);
    EXPECT_EQ(s.FindObjectStart(5), 3);
    EXPECT_EQ(s.NextObject(1, false), 3);
    EXPECT_EQ(s.NextObject(4, false), -1) << "after the last object";
    EXPECT_EQ(s.NextObject(1, true), -1) << "no object is marked";
    // The mark is read from the object's start instruction; with it set, the search for marked
    // objects that answered -1 above finds index 3.
    s.Instructions()[3].flag = 0x2;
    EXPECT_EQ(s.NextObject(1, true), 3);
}

TEST_F(ShapeEditingTest, AResetShapeEqualsANewOne) {
    Shape s;
    Start(s);
    s.AddStroke();
    s.AddEnd();
    s.SetKind(9);
    s.shapeOrigin = {3, 4};
    s.boundingBox = {1, 2, 3, 4};
    s.Reset();
    EXPECT_TRUE(s == Shape());
    EXPECT_EQ(s.GetInstructionCount(), 0);
    // Resetting a shape that is already empty must change nothing either.
    s.Reset();
    EXPECT_TRUE(s == Shape());
}

TEST_F(ShapeEditingTest, WholeShapesAreDeletedCopiedAndMoved) {
    Shape s;
    Start(s, 7, 8);
    s.AddLine(5, 6);
    s.AddStroke();
    s.AddEnd();
    ASSERT_EQ(s.Save(3), 3);
    // The header is kept in a local because its list numbers are needed again after shape 3 is
    // deleted, to check that the instruction list went with it.
    ShapeHeader header;
    ASSERT_TRUE(Shape::LoadHeader(3, header));
    // Operands are counted from 0 across the whole list: 0 and 1 are the origin 7, 8, and 11 is
    // the first one after the object start, the line's 5. The list holds 13, so 40 is past its end
    // and reads as 0.
    EXPECT_EQ(Shape::ReadStoredOperand(1, static_cast<uint16_t>(header.operandList), 0), 8);
    EXPECT_EQ(Shape::ReadStoredOperand(11, static_cast<uint16_t>(header.operandList), 0), 5);
    EXPECT_EQ(Shape::ReadStoredOperand(40, static_cast<uint16_t>(header.operandList), 0), 0) << "beyond the list";

    ASSERT_TRUE(Shape::CopyTo(3, 4));
    EXPECT_FALSE(ShapesDiffer(3, 4));
    ASSERT_TRUE(Shape::MoveNumber(4, 9));
    EXPECT_FALSE(Shape::Exists(4));
    Shape moved(9);
    EXPECT_TRUE(moved == s);
    EXPECT_TRUE(Shape::Delete(3));
    EXPECT_FALSE(Shape::Exists(3));
    EXPECT_EQ(CountOtherIncis(OtherTag::ShapeInstructions, static_cast<uint16_t>(header.instructionList)), 0);
    // The shape is already gone, so a second delete answers false.
    EXPECT_FALSE(Shape::Delete(3));
    EXPECT_TRUE(Shape(9) == s) << "the copy keeps its own lists";
}

// The diagonal from 0, 0 to 10, 10 meets level 5 at 5, which is written through the pointer. It
// fails when the allowed range starts at 6, and when the level is 20, beyond the segment's own
// end.
TEST(ShapeLevels, ASegmentCrossesALevelWithinItsSpan) {
    int32_t x = 0;
    EXPECT_TRUE(SegmentCrossesLevel(false, 0, 5, 100, 0, 0, 10, 10, &x));
    EXPECT_EQ(x, 5);
    EXPECT_FALSE(SegmentCrossesLevel(false, 6, 5, 100, 0, 0, 10, 10, &x));
    EXPECT_FALSE(SegmentCrossesLevel(true, 0, 20, 100, 0, 0, 10, 10, &x));
    EXPECT_FALSE(SegmentCrossesLevel(true, 0, 5, 100, 0, 5, 10, 5, &x)) << "a level segment";
}

} // namespace
