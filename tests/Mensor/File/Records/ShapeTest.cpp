// Shapes: building instruction by instruction, saving to and loading from the shape records (damaged records
// included), and shape equality.
#include "ShapeRecordDump.h"
#include "support/Mensor/File/ScoreRecords.h"

#include "Mensor/File/Records/Shape.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kRevision1 = 1;
constexpr int32_t kNoRotationInRadians = 0x20000000;

// An instruction word of the instruction list.
int32_t Word(int16_t tag, uint8_t count, uint8_t revision = kShapeRevision) {
    return static_cast<int32_t>(static_cast<uint16_t>(tag) | (uint32_t{count} << 16) | (uint32_t{revision} << 24));
}

// Three 32-bit values as the six words of an incident.
ScoreRecords::Words12 Triple(int32_t a, int32_t b = 0, int32_t c = 0) {
    ScoreRecords::Words12 words{};
    const int32_t values[3] = {a, b, c};
    std::memcpy(words.data(), values, sizeof values);
    return words;
}

// An object with a line and a font: 11 + 2 + 3 operands.
Shape SmallShape(int32_t rotation = 0) {
    Shape shape;
    shape.SetKind(4);
    shape.AddObjectStart(10, 20, 1, 2, 3, 4, kShapeFullScale, kShapeFullScale, rotation, 0, 0);
    shape.AppendInts(ShapeOp::RelLine, {5, -6});
    // The last value has bit 15 set, so a round trip that widened it as a signed 16-bit number
    // would give a different operand.
    shape.AddFont(1, 12, 0x8001);
    shape.AddEnd();
    return shape;
}

class ShapeTest : public ScoreTest {};

TEST_F(ShapeTest, BuildingKeepsEachInstructionsOperandsInOrder) {
    Shape shape;
    shape.AddObjectStart(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
    shape.AddFont(-3, 9, 0xFFFF);
    shape.AddDrawChar(66);
    shape.AddEnd();
    // Three instructions and the terminator; their operands begin at 0, 11 and 14, and 11 + 3 + 1
    // gives the terminator's 15.
    ASSERT_EQ(shape.Instructions().GetSize(), 4);
    EXPECT_EQ(shape.Instructions()[3].dataOff, 15) << "the terminator carries the operand count";
    EXPECT_EQ(shape.Dump(), "so 1 2 3 4 5 6 7 8 9 10 11\nsf -3 9 65535\ndc 66\n");

    // Three operands inserted before instruction 1 (operands from 11): zeroed, the later runs moved up.
    PATHINST line;
    line.tag = ShapeOp::Tie;
    line.numData = 3;
    // The new run takes 11 to 13, so the font moves from 11 to 14, the character from 14 to 17 and
    // the terminator from 15 to 18. The dump then proves that the operand values moved along with
    // their offsets.
    EXPECT_EQ(shape.InsertInstruction(1, &line), 1);
    EXPECT_EQ(shape.Instructions()[1].dataOff, 11);
    EXPECT_EQ(shape.Instructions()[2].dataOff, 14);
    EXPECT_EQ(shape.Instructions()[3].dataOff, 17);
    EXPECT_EQ(shape.Instructions()[4].dataOff, 18);
    EXPECT_EQ(shape.Dump(), "so 1 2 3 4 5 6 7 8 9 10 11\nti 0 0 0\nsf -3 9 65535\ndc 66\n");

    // Past the last instruction: before the terminator.
    EXPECT_EQ(shape.InsertInstruction(kAppendInstruction, &line), 4);
    // The shape had four instructions before this, so the new one takes index 4, the terminator
    // moves to 5 and its operand count rises from 18 to 21.
    EXPECT_EQ(shape.Instructions()[5].tag, ShapeOp::End);
    EXPECT_EQ(shape.Instructions()[5].dataOff, 21);
    EXPECT_EQ(shape.Operands().GetSize(), 21);
}

// An instruction whose operands would lie beyond the last operand place is not added.
TEST_F(ShapeTest, AnInstructionBeyondTheLastOperandPlaceIsRefused) {
    Shape shape;
    PATHINST wide;
    wide.tag = ShapeOp::RelLine;
    wide.numData = 255;
    // A negative answer is the refusal that ends the loop; the assertion inside stops the test if
    // operands ever pass the limit instead.
    while (shape.AppendInstruction(&wide) >= 0)
        ASSERT_LE(shape.Operands().GetSize(), 0x7FFF);
    // 32767 / 255 is 128 in whole numbers: 128 instructions use 32640 places, and one more would
    // need 32895.
    EXPECT_EQ(shape.GetInstructionCount(), 0x7FFF / 255);
    // The refusal concerns the one instruction and not the shape: a single operand still fits
    // after the 32640 in use, and the new instruction lands at the end.
    shape.AddDrawChar(1);
    EXPECT_EQ(shape.Dump().substr(shape.Dump().size() - 5), "dc 1\n");
}

// Stored layouts: three words and the list's end to an incident, three operands to an incident.
TEST_F(ShapeTest, SavedShapesAsRecords) {
    std::string out;
    Shape three;
    // Three instruction words exactly fill one incident, while the four operands run one past an
    // incident, so both lists are tried at an incident's edge.
    three.AppendInts(ShapeOp::RelMove, {1, 2});
    three.AppendInts(ShapeOp::RelLine, {3, 4});
    three.AppendOp(ShapeOp::Stroke);
    three.AddEnd();
    EXPECT_EQ(three.Save(0), 1);
    out += "three instructions:\n" + DumpShapeRecords();

    Shape rotated = SmallShape(kNoRotationInRadians);
    // A nonzero number is used as given, even when taken, while 0 asks for a free one, which was 1
    // in the still empty store.
    EXPECT_EQ(rotated.Save(1), 1) << "saved over shape 1";
    out += "saved over it, a rotation of radian form standing for none:\n" + DumpShapeRecords();

    // No AddEnd here, so the shape has not even a terminator; saving must still succeed and answer
    // the number asked for.
    Shape empty;
    empty.SetKind(-2);
    EXPECT_EQ(empty.Save(5), 5);
    out += "no instructions at 5:\n" + DumpShapeRecords();
    ExpectMatchesFile(out, "Mensor/File/expected/ShapeRecordLayouts.txt");
}

TEST_F(ShapeTest, AStoredShapeLoadsAsItWasBuilt) {
    Shape built = SmallShape();
    const uint16_t number = built.Save(0);
    // Save answers the number it used, so 0, which is no shape number, means failure.
    ASSERT_NE(number, 0);
    Shape loaded;
    ASSERT_TRUE(loaded.Load(number));
    EXPECT_TRUE(loaded == built);
    EXPECT_EQ(loaded.Dump(), built.Dump());

    // A float-form shape loads in int form: its coordinates are then unequal.
    built.SetFloatData(true);
    ASSERT_EQ(built.Save(number), number);
    ASSERT_TRUE(loaded.Load(number));
    EXPECT_FALSE(loaded == built);
    // The loaded shape has held integers since the load. Equality returning here shows that no
    // operand value was lost on the way through the float form.
    built.SetFloatData(false);
    EXPECT_TRUE(loaded == built);
}

// The rotation code of radian form that stands for none is stored as 0; the shape in memory keeps it.
TEST_F(ShapeTest, SavingKeepsTheShapeInMemoryUnchanged) {
    Shape shape;
    shape.AddObjectStart(0, 0, 0, 0, 0, 0, kShapeFullScale, kShapeFullScale, kNoRotationInRadians, 0, 0);
    shape.AddEnd();
    // Copied before saving: if Save wrote its 0 into the shape's own rotation operand instead of
    // just the record, the comparison with this copy would fail.
    const Shape before = shape;
    ASSERT_EQ(shape.Save(0), 1);
    EXPECT_TRUE(shape == before);
    EXPECT_EQ(shape.Operands()[kStartRotationOperand].l, kNoRotationInRadians);
    Shape loaded;
    ASSERT_TRUE(loaded.Load(1));
    EXPECT_EQ(loaded.Operands()[kStartRotationOperand].l, 0);
}

// Headers and lists as a damaged or older file may leave them.
TEST_F(ShapeTest, StoredListsLoadAsTheirWordsSay) {
    // The lists are stored as numbers 1, or as the header names them when it names both.
    struct Case {
        const char* name;
        // Word 0 is the number of the instruction list, word 1 that of the operand list and word 2
        // the kind. A 0 in word 0 makes the load fail, whereas a 0 in word 1 just leaves the
        // operands 0.
        ScoreRecords::Words12 header;
        // One element per incident, numbered from 0. In the case of the unused word, the move
        // takes operands 1 and 2 and the line goes on with 3 and 4: the count of 5 in the unused
        // word uses up no stored operands.
        std::vector<ScoreRecords::Words12> instructions, operands;
        bool loads;
        const char* dump;
    } cases[] = {
        {"a zero word ends the list though incidents follow",
         {1, 1, 0},
         {Triple(Word(ShapeOp::RelMove, 2), 0, Word(ShapeOp::RelLine, 2)), Triple(Word(ShapeOp::Stroke, 0))},
         {Triple(7, 8, 9)},
         true,
         "rm 7 8\n"},
        {"a word of opcode 0 ends the list whatever its count",
         {1, 1, 0},
         {Triple(Word(ShapeOp::RelMove, 2), Word(ShapeOp::End, 3), Word(ShapeOp::RelLine, 2))},
         {Triple(1, 2, 3), Triple(4, 5, 6)},
         true,
         "rm 1 2\n"},
        {"an unused word is passed over with its operands",
         {1, 1, 0},
         {Triple(Word(ShapeOp::RelMove, 2), Word(ShapeOp::Unused, 5), Word(ShapeOp::RelLine, 2)), Triple(0)},
         {Triple(1, 2, 3), Triple(4)},
         true,
         "rm 1 2\nrl 3 4\n"},
        {"missing operands are 0", {1, 0, 0}, {Triple(Word(ShapeOp::RelMove, 2), 0)}, {}, true, "rm 0 0\n"},
        {"operands past the stored ones are 0",
         {1, 1, 0},
         {Triple(Word(ShapeOp::RelCurve, 6), 0)},
         {Triple(1, 2, 3)},
         true,
         "cv 1 2 3 0 0 0\n"},
        {"list numbers are read unsigned",
         {-1, -2, 0},
         {Triple(Word(ShapeOp::DrawChar, 1))},
         {Triple(65)},
         true,
         "dc 65\n"},
        {"no instruction list", {0, 1, 0}, {Triple(Word(ShapeOp::RelMove, 2))}, {Triple(1, 2)}, false, ""},
        {"a list number naming nothing", {3, 0, 0}, {Triple(Word(ShapeOp::RelMove, 2))}, {}, false, ""},
        {"a list that ends at once", {1, 1, 0}, {Triple(0, Word(ShapeOp::RelMove, 2))}, {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreRecords b;
        // For the header {-1, -2, 0} the casts store the lists under 65535 and 65534, which the
        // load finds only if it reads the words unsigned. For {3, 0, 0} the list goes to number 1,
        // so that 3 names nothing.
        const bool named = c.header[0] != 0 && c.header[1] != 0;
        const auto instructionList = static_cast<uint16_t>(named ? c.header[0] : 1);
        const auto operandList = static_cast<uint16_t>(named ? c.header[1] : 1);
        // The cases share one document. Incidents left from a longer list of the case before would
        // otherwise continue a shorter one.
        DeleteAllOthersOfTag(OtherTag::ShapeInstructions);
        DeleteAllOthersOfTag(OtherTag::ShapeData);
        b.Other(OtherTag::Shape, 1, 0, c.header);
        for (size_t k = 0; k < c.instructions.size(); ++k)
            b.Other(OtherTag::ShapeInstructions, instructionList, static_cast<int16_t>(k), c.instructions[k]);
        for (size_t k = 0; k < c.operands.size(); ++k)
            b.Other(OtherTag::ShapeData, operandList, static_cast<int16_t>(k), c.operands[k]);
        ASSERT_TRUE(b.ok);
        Shape shape;
        // The shape is not empty before the load, so a successful load has to replace this
        // instruction and a failed one has to remove it.
        shape.AddDrawChar(1);
        EXPECT_EQ(shape.Load(1), c.loads);
        EXPECT_EQ(shape.Dump(), c.dump);
        // A loaded list gains a terminator even when the stored words had none; a failed load
        // leaves no entry at all.
        EXPECT_EQ(shape.Instructions().GetSize(), c.loads ? shape.GetInstructionCount() + 1 : 0);
        // The terminator's offset must equal the number of operands, including those filled in as
        // 0 because too few were stored.
        EXPECT_EQ(shape.Operands().GetSize(),
                  shape.Instructions().GetSize() > 0 ? shape.Instructions()[shape.GetInstructionCount()].dataOff : 0);
    }
    Shape missing;
    EXPECT_FALSE(missing.Load(2));
    EXPECT_FALSE(missing.Load(0));
}

// Instructions whose operands could not all be placed (an instruction's operand place is 16 bits): no shape.
TEST_F(ShapeTest, AListWithMoreOperandsThanPlacesLoadsAsNoShape) {
    ScoreRecords b;
    // No operand list is named, so the operands would load as 0. The kind 9 shows later whether
    // the header of a refused shape got through.
    b.Other(OtherTag::Shape, 1, 0, {1, 0, 9});
    const int32_t wide = Word(ShapeOp::RelLine, 255);
    // 32767 / 255 / 3 is 42, and the one added makes 43 incidents; their 129 instructions need
    // 32895 operand places, more than the 32767 there are.
    constexpr int kIncidents = 0x7FFF / 255 / 3 + 1; // 129 instructions of 255 operands
    for (int k = 0; k < kIncidents; ++k)
        b.Other(OtherTag::ShapeInstructions, 1, static_cast<int16_t>(k), Triple(wide, wide, wide));
    ASSERT_TRUE(b.ok);
    Shape shape;
    EXPECT_FALSE(shape.Load(1));
    EXPECT_EQ(shape.Instructions().GetSize(), 0);
    // A refused load must not leave the kind from the header behind, even though the header itself
    // could be read.
    EXPECT_EQ(shape.GetKind(), 0);

    // One incident fewer fits.
    ASSERT_TRUE(DeleteOtherInci(OtherTag::ShapeInstructions, 1, kIncidents - 1));
    // With incident 42 gone, 126 instructions remain and their 32130 operands fit. The same object
    // loads them, so the refusal before has no lasting effect on it.
    EXPECT_TRUE(shape.Load(1));
    EXPECT_EQ(shape.GetKind(), 9);
    EXPECT_EQ(shape.Operands().GetSize(), (kIncidents - 1) * 3 * 255);
}

TEST_F(ShapeTest, LoadingKeepsTheStoredRevision) {
    ScoreRecords b;
    // Setting bit 31 makes the stored revision byte 0x81, yet it must load as 1: the top bit is
    // not part of the revision.
    b.Other(OtherTag::Shape, 1, 0, {1, 0})
        .Other(OtherTag::ShapeInstructions, 1, 0,
               Triple(static_cast<int32_t>(static_cast<uint32_t>(Word(ShapeOp::Stroke, 0, kRevision1)) | 0x80000000u)));
    ASSERT_TRUE(b.ok);
    Shape shape;
    ASSERT_TRUE(shape.Load(1));
    ASSERT_EQ(shape.GetInstructionCount(), 1);
    EXPECT_EQ(shape.Instructions()[0].revNum, kRevision1);
    EXPECT_EQ(shape.Instructions()[0].tag, ShapeOp::Stroke);
}

TEST_F(ShapeTest, EqualityComparesTheShapeButNotItsPenOrPivot) {
    const Shape base = SmallShape();
    struct Case {
        const char* name;
        void (*change)(Shape&);
        bool equal;
    } cases[] = {
        {"a copy", [](Shape&) {}, true},
        {"another kind", [](Shape& s) { s.SetKind(5); }, false},
        {"another pen position",
         [](Shape& s) {
             s.currentPoint = {3, 4};
         },
         true},
        {"another pivot",
         [](Shape& s) {
             s.pivot = {3, 4};
         },
         true},
        {"a page point within 2^-23", [](Shape& s) { s.pagePoint.x = 1e-7; }, true},
        {"a page point beyond 2^-23", [](Shape& s) { s.pagePoint.x = 2e-7; }, false},
        {"another shape origin", [](Shape& s) { s.shapeOrigin.y = 1; }, false},
        {"another object start", [](Shape& s) { s.objectStart.x = -1; }, false},
        {"another box", [](Shape& s) { s.boundingBox.left = 0; }, false},
        {"another zoom", [](Shape& s) { s.zoomVertical = 100; }, false},
        {"an operand 5.0 instead of 5", [](Shape& s) { s.SetFloatData(true); }, false},
        {"another operand", [](Shape& s) { s.AddDrawChar(0); }, false},
    };
    // 2^-23 is about 1.19e-7, so a change of 1e-7 in the page point falls within the tolerance and
    // one of 2e-7 outside it.
    for (const Case& c : cases) {
        // A fresh copy for every case, so that changes do not add up.
        Shape changed = base;
        c.change(changed);
        EXPECT_EQ(changed == base, c.equal) << c.name;
        EXPECT_EQ(changed != base, !c.equal) << c.name;
    }
}

TEST_F(ShapeTest, NumbersStepOverGapsAndFreeNumbersFillThem) {
    Shape shape = SmallShape();
    ASSERT_EQ(shape.Save(2), 2);
    ASSERT_EQ(shape.Save(9), 9);
    std::vector<uint16_t> numbers;
    // GetNextNumber moves n to the next number in use and answers false after the last; starting
    // from 0 finds the first.
    for (uint16_t n = 0; Shape::GetNextNumber(n);)
        numbers.push_back(n);
    EXPECT_EQ(numbers, (std::vector<uint16_t>{2, 9}));
    // The lowest gap is taken, not the number after the highest, which would be 10.
    EXPECT_EQ(Shape::GetFreeNumber(), 1);
    EXPECT_TRUE(Shape::Exists(9));
    EXPECT_FALSE(Shape::Exists(1));
    EXPECT_FALSE(Shape::Exists(0));
}

} // namespace
