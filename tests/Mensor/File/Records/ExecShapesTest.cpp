// Executable shapes: records, sample lists, the maintenance with the references of expression definitions, and
// the shapes they name.

#include "DatabaseFixture.h"
#include "SampleTags.h"

#include "Mensor/File/Records/ExecShapes.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/RecordTags.h"

namespace {

// The bit in word 5 of an expression definition that makes its value, word 2, the number of an
// executable shape. Without it the same word is an ordinary value.
constexpr int16_t kRefers = 0x2000;

// Builds definitions, expressions and shapes with recognisable contents, so that a test can tell
// where each one went after a renumbering.
class ExecShapesTest : public DatabaseTest {
protected:
    // Definition n with shape `shape`, time scale 100 n and, when samples > 0, that many sample incidents.
    static void PutExecShape(uint16_t n, int16_t shape = 0, int samples = 0) {
        EXECSHAPEREC record;
        record.shapeID = shape;
        // The time scale serves as a name tag that travels with the record: when number 2 reads
        // 300, it holds what used to be definition 3.
        record.timeScale = static_cast<int16_t>(100 * n);
        record.flag = samples > 0 ? EXECSHAPEREC::kHasSampleList : int16_t{0};
        // A failed ASSERT_TRUE leaves this helper but not the test that called it, and it can be
        // used here because the function returns void.
        ASSERT_TRUE(SaveExecShapeRec(record, n));
        for (int i = 0; i < samples; ++i)
            PutOther(OtherTag::SampleList, n, static_cast<int16_t>(i),
                     {static_cast<int16_t>(n), static_cast<int16_t>(i)});
    }
    // An expression definition of the tag whose value is `value`, naming an executable shape when refers is set.
    static void PutExpression(int16_t tag, uint16_t id, int16_t value, bool refers = true) {
        // With refers set, word 5 is 0x2003. The 3 in the low bits must survive when a reference
        // is cleared. The second incident, all ones, shows whether reference updates touch more
        // than the first.
        PutOther(tag, id, 0, {7, 8, value, 0, 0, static_cast<int16_t>(refers ? kRefers | 3 : 3)});
        PutOther(tag, id, 1, {1, 1, 1, 1, 1, 1});
    }
    static Inci12 Expression(int16_t tag, uint16_t id) { return Other(tag, id, 0); }
    static int16_t TimeScale(uint16_t n) {
        EXECSHAPEREC record;
        LoadExecShapeRec(record, n);
        return record.timeScale;
    }
    // A shape with an instruction list and a data list of one incident each.
    static void PutShape(uint16_t number, int16_t content) {
        // The contents of the lists depend on `content` alone, so two shapes with different
        // numbers but equal content count as the same in a comparison.
        PutOther(OtherTag::ShapeInstructions, number, 0, {content});
        PutOther(OtherTag::ShapeData, number, 0, {static_cast<int16_t>(content + 1)});
        PutOther(OtherTag::Shape, number, 0, {static_cast<int16_t>(number), static_cast<int16_t>(number), 9});
    }
};

// Deleting definition 2 of 1-4 clears what named it, moves 3 and 4 (and their samples) down and the references
// with them; one undo restores everything.
TEST_F(ExecShapesTest, DeleteAndCloseGapKeepsEveryReferenceOnItsDefinition) {
    for (uint16_t n = 1; n <= 4; ++n)
        PutExecShape(n, 0, n == 3 ? 2 : 0);
    PutOther(OtherTag::SampleList, 2, 0, {-2}); // a sample list of the deleted definition
    PutExpression(OtherTag::TextExprDef, 1, 1);
    PutExpression(OtherTag::TextExprDef, 2, 2);
    PutExpression(OtherTag::TextExprDef, 3, 3);
    PutExpression(OtherTag::ShapeExprDef, 1, 4);
    PutExpression(OtherTag::ShapeExprDef, 2, 3, false); // a value that names no executable shape
    // The dump is taken before the transaction starts, since the undo below must bring the
    // database back to exactly this text.
    std::string before = Dump();

    // The deletion, the moves and the reference updates all happen inside one transaction, which
    // is why a single undo step can reverse them together.
    ASSERT_NE(StartEditTransaction(kCaption), 0u);
    DeleteExecShapeAndCloseGap(2);
    EndEditTransaction(true, true);

    EXPECT_EQ(TimeScale(1), 100);
    EXPECT_EQ(TimeScale(2), 300);
    EXPECT_EQ(TimeScale(3), 400);
    EXPECT_FALSE(ExecShapeExists(4));
    EXPECT_EQ(CountOtherIncis(OtherTag::SampleList, 2), 2);
    // The sample still begins with 3, the number it was made under, which proves that it came from
    // the old definition 3 and not from the deleted one.
    EXPECT_EQ(Other(OtherTag::SampleList, 2, 1), (Inci12{3, 1}));
    EXPECT_EQ(CountOtherIncis(OtherTag::SampleList, 3), 0);
    EXPECT_EQ(Expression(OtherTag::TextExprDef, 1)[2], 1);
    // Clearing a reference sets the value to 0 and takes kRefers out of word 5, turning 0x2003
    // into 3. The remaining words keep their contents.
    EXPECT_EQ(Expression(OtherTag::TextExprDef, 2), (Inci12{7, 8, 0, 0, 0, 3}));
    EXPECT_EQ(Expression(OtherTag::TextExprDef, 3)[2], 2);
    EXPECT_EQ(Expression(OtherTag::ShapeExprDef, 1)[2], 3);
    // This 3 lacks the kRefers bit, so it is not a reference and must not be lowered to 2 with the
    // others.
    EXPECT_EQ(Expression(OtherTag::ShapeExprDef, 2)[2], 3);
    EXPECT_EQ(Other(OtherTag::TextExprDef, 3, 1), (Inci12{1, 1, 1, 1, 1, 1}));

    UndoStep();
    EXPECT_EQ(Dump(), before);
}

TEST_F(ExecShapesTest, SwapExchangesDefinitionsSamplesAndReferences) {
    PutExecShape(1, 0, 3);
    PutExecShape(2);
    PutExecShape(3, 0, 1);
    PutExpression(OtherTag::TextExprDef, 1, 1);
    PutExpression(OtherTag::TextExprDef, 2, 2);
    PutExpression(OtherTag::ShapeExprDef, 1, 3);
    PutExpression(OtherTag::ShapeExprDef, 2, 4); // names a free number
    // References to 1 and 2 change places along with the records and samples, so each expression
    // still names the same definition. Numbers outside the pair, such as 3 and the free 4, are
    // left alone.
    SwapExecShapes(1, 2);
    EXPECT_EQ(TimeScale(1), 200);
    EXPECT_EQ(TimeScale(2), 100);
    EXPECT_EQ(CountOtherIncis(OtherTag::SampleList, 1), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::SampleList, 2), 3);
    // The leading 1 shows that the three samples came over from definition 1.
    EXPECT_EQ(Other(OtherTag::SampleList, 2, 2), (Inci12{1, 2}));
    EXPECT_EQ(Expression(OtherTag::TextExprDef, 1)[2], 2);
    EXPECT_EQ(Expression(OtherTag::TextExprDef, 2)[2], 1);
    EXPECT_EQ(Expression(OtherTag::ShapeExprDef, 1)[2], 3);
    EXPECT_EQ(Expression(OtherTag::ShapeExprDef, 2)[2], 4);
    EXPECT_EQ(CountOtherIncis(OtherTag::SampleList, 3), 1);
}

TEST_F(ExecShapesTest, DuplicateCopiesSamplesAndTheShapeWhenItExists) {
    PutShape(5, 40);
    PutExecShape(1, 5, 2);
    PutExecShape(2, 6); // its shape was deleted
    // The copy goes to the next free number, 3, with its own copy of shape 5. Sharing the shape
    // would let an edit of one definition alter the other.
    uint16_t copy = DuplicateExecShape(1);
    EXPECT_EQ(copy, 3);
    EXECSHAPEREC record;
    ASSERT_TRUE(LoadExecShapeRec(record, copy));
    EXPECT_NE(record.shapeID, 5);
    EXPECT_TRUE(Shape::Exists(static_cast<uint16_t>(record.shapeID)));
    EXPECT_FALSE(ShapesDiffer(5, static_cast<uint16_t>(record.shapeID)));
    EXPECT_EQ(CountOtherIncis(OtherTag::SampleList, copy), 2);
    EXPECT_EQ(DuplicateExecShape(2), 4);
    ASSERT_TRUE(LoadExecShapeRec(record, 4));
    // Shape 6 does not exist, so there is nothing to copy and the duplicate names no shape.
    EXPECT_EQ(record.shapeID, 0);
    // Duplicating a definition that does not exist gives 0.
    EXPECT_EQ(DuplicateExecShape(9), 0);
}

TEST_F(ExecShapesTest, DefinitionsCompareTheirShapesByContent) {
    PutShape(5, 40);
    PutShape(6, 40);
    PutShape(7, 41);
    EXECSHAPEREC x, y;
    x.shapeID = 5;
    y.shapeID = 6;
    EXPECT_TRUE(ExecShapesEqual(x, y));
    y.shapeID = 7;
    EXPECT_FALSE(ExecShapesEqual(x, y));
    // Both records now name the same shape, so the repeat count alone makes them unequal.
    y.shapeID = 5;
    y.repeatCount = 2;
    EXPECT_FALSE(ExecShapesEqual(x, y));
}

TEST_F(ExecShapesTest, ShapeReferencesAndClearedReferences) {
    PutExecShape(1, 5);
    PutExecShape(2, 3);
    EXPECT_FALSE(ShiftShapeRefsInExecShapes(0, 1));
    // References from the given number upward move by the second argument: 5 becomes 6, while 3
    // lies below 4 and stays. The result tells whether a record changed.
    EXPECT_TRUE(ShiftShapeRefsInExecShapes(4, 1));
    EXECSHAPEREC record;
    LoadExecShapeRec(record, 1);
    EXPECT_EQ(record.shapeID, 6);
    LoadExecShapeRec(record, 2);
    EXPECT_EQ(record.shapeID, 3);
    EXPECT_TRUE(IsShapeUsedByExecShapes(6));
    EXPECT_FALSE(IsShapeUsedByExecShapes(0));
    // Definition 2 named shape 3 and now names 8, which the next call clears.
    EXPECT_TRUE(ReplaceShapeRefsInExecShapes(3, 8));
    EXPECT_TRUE(ClearShapeRefsInExecShapes(8));
    EXPECT_FALSE(IsShapeUsedByExecShapes(8));

    PutExpression(OtherTag::TextExprDef, 1, 5);
    PutExpression(OtherTag::ShapeExprDef, 1, 5);
    EXPECT_TRUE(IsExecShapeReferenced(5));
    EXPECT_TRUE(ClearExecShapeRefs(5));
    EXPECT_EQ(Expression(OtherTag::TextExprDef, 1), (Inci12{7, 8, 0, 0, 0, 3}));
    EXPECT_EQ(Expression(OtherTag::ShapeExprDef, 1), (Inci12{7, 8, 0, 0, 0, 3}));
    EXPECT_FALSE(IsExecShapeReferenced(5));
}

TEST_F(ExecShapesTest, CopyMoveAndByteSwap) {
    PutExecShape(1, 5, 1);
    EXPECT_TRUE(CopyExecShape(1, 2));
    EXPECT_EQ(CountOtherIncis(OtherTag::SampleList, 2), 1);
    EXPECT_TRUE(MoveExecShape(2, 3));
    EXPECT_FALSE(ExecShapeExists(2));
    EXPECT_TRUE(ExecShapeExists(3));
    EXPECT_FALSE(MoveExecShape(7, 8));
    uint16_t number = 1;
    // The search starts after the number passed in and skips the gap that the move left at 2. The
    // free number below is that same gap.
    ASSERT_TRUE(NextExecShapeNumber(number));
    EXPECT_EQ(number, 3);
    EXPECT_EQ(GetFreeExecShapeNumber(), 2);
    EXECSHAPEREC record;
    record.shapeID = 0x0102;
    record.flag = 0x0400;
    // Each 16-bit field is swapped on its own: 0x0102 becomes 0x0201 and 0x0400 becomes 0x0004.
    ByteSwapExecShapeRec(record);
    EXPECT_EQ(record.shapeID, 0x0201);
    EXPECT_EQ(record.flag, 0x0004);
    // This deletes the definition's record alone. Its sample list stays behind, so a caller that
    // wants both gone has to delete the samples as well.
    EXPECT_TRUE(DeleteExecShapeRec(1));
    EXPECT_EQ(CountOtherIncis(OtherTag::SampleList, 1), 1);
}

TEST_F(ExecShapesTest, ShapeListsStartFromTheirDefaultElements) {
    SCVLIST<PATHINST> instructions;
    ASSERT_TRUE(instructions.SetSize(2));
    // Elements added by SetSize start from the type's default values, and for this type those are
    // not all zero.
    EXPECT_EQ(instructions[1].revNum, 2);
    EXPECT_EQ(instructions[1].tag, 0);
    SCVLIST<PATHDATA> data;
    ASSERT_TRUE(data.SetSize(1));
    EXPECT_EQ(data[0].l, 0);
    EXPECT_EQ(SCVLIST<PATHDATA>::StartCapacity, 27) << "three 9-byte elements";
    SCVLIST<EXECLIST> samples;
    ASSERT_TRUE(samples.SetSize(1));
    EXPECT_EQ(samples[0].values[5], 0);
    // The default box is inside out: left exceeds right and bottom exceeds top. Extending it by a
    // first point, with the minimum for left and bottom and the maximum for right and top, gives
    // exactly that point.
    HiResRect box;
    EXPECT_EQ(box.left, INT32_MAX);
    EXPECT_EQ(box.top, INT32_MIN);
    EXPECT_EQ(box.right, INT32_MIN);
    EXPECT_EQ(box.bottom, INT32_MAX);
}

} // namespace
