// Shape numbers and fonts across the document: arrowhead references inside shapes, fonts of shapes, the shape
// numbers of shape-expression definitions, and swapping and deleting shapes with their references following.
#include "Mensor/Graf/Dyna/ShapeNumbers.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Notation/StemDrawing.h"
#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const HiResRect kNoShapeBox;

// The caller adds the instructions that follow and must finish with AddEnd before saving.
Shape Started() {
    Shape s;
    s.AddObjectStart(0, 0, kNoShapeBox.left, kNoShapeBox.top, kNoShapeBox.right, kNoShapeBox.bottom, kShapeFullScale,
                     kShapeFullScale, 0, 0, 0);
    return s;
}

// A line whose ends carry the arrowheads: kinds and numbers of start and end.
uint16_t SaveArrowLine(uint16_t n, int16_t startKind, int16_t startNumber, int16_t endKind, int16_t endNumber) {
    Shape s = Started();
    // The kinds come first, followed by each number as a low and a high half. Read as 32-bit
    // operands, kinds 1 and 2 with numbers 3 and 7 become 1 | (2 << 16), 3 and 7.
    const int16_t arrowheads[6] = {startKind, endKind, startNumber, 0, endNumber, 0};
    s.AddArrowheads(arrowheads);
    s.AddLine(100, 0);
    s.AddStroke();
    s.AddEnd();
    return s.Save(n);
}

uint16_t SaveFontShape(uint16_t n, int16_t font, int16_t size) {
    Shape s = Started();
    s.AddFont(font, size, 0);
    s.AddDrawChar('a');
    s.AddEnd();
    return s.Save(n);
}

// The operands of the first instruction of the opcode in stored shape n.
std::vector<int32_t> Operands(uint16_t n, int16_t op, int count) {
    Shape s;
    s.Load(n);
    for (int i = 0; i < s.GetInstructionCount(); ++i)
        if (s.GetInstruction(i)->tag == op) {
            const PATHDATA* data = s.GetOperands(i);
            std::vector<int32_t> out;
            // The count is taken as given, so a caller must not ask for more operands than the
            // instruction has.
            for (int k = 0; k < count; ++k) {
                // The operands are packed: read by value.
                const int32_t value = data[k].l;
                out.push_back(value);
            }
            return out;
        }
    // An opcode that does not occur gives an empty result, so indexing the result directly
    // requires a shape known to contain the instruction.
    return {};
}

class ShapeNumbersTest : public ScoreTest {};

TEST_F(ShapeNumbersTest, RenumberingACustomArrowheadChangesOnlyTheEndThatNamesIt) {
    // The start has kind 1 with number 3 and the end has kind 2 with number 7. Only kind 2 names a
    // shape, so the 3 is not a shape reference and must survive renumbering.
    ASSERT_EQ(SaveArrowLine(1, 1, 3, 2, 7), 1);
    EXPECT_TRUE(IsShapeUsedAsArrowhead(7));
    EXPECT_FALSE(IsShapeUsedAsArrowhead(3));
    EXPECT_TRUE(RenumberArrowheadShape(7, 8));
    // The result tells whether anything changed. No end refers to shape 3, so nothing is
    // rewritten.
    EXPECT_FALSE(RenumberArrowheadShape(3, 9));
    // Operands: the kinds, then the start and end numbers in their low halves.
    EXPECT_EQ(Operands(1, ShapeOp::Arrowheads, 3), (std::vector<int32_t>{1 | (2 << 16), 3, 8}));
    // Shape references from 5 upward move by 2, so the end's 8 becomes 10.
    EXPECT_TRUE(ShiftArrowheadShapes(5, 2));
    EXPECT_EQ(Operands(1, ShapeOp::Arrowheads, 3)[2], 10);
    EXPECT_TRUE(IsShapeFreeOfArrowheadUse(8));
}

TEST_F(ShapeNumbersTest, ShapeFontsAreScaledRenumberedAndTakePartInTheDocumentsFontMaintenance) {
    // The three shapes cover font 0 without a size, another font without a size, and a font whose
    // size is already set.
    ASSERT_EQ(SaveFontShape(1, 0, 0), 1);
    ASSERT_EQ(SaveFontShape(2, 5, 0), 2);
    ASSERT_EQ(SaveFontShape(3, 5, 14), 3);
    const MENSORFONT any{0, 0, 0};
    const MENSORFONT sizeOnly{0, 1, 0};
    // Only a size of 0 is filled in: font 0 gets 24 and font 5 gets 12, while the given 14 stays.
    EXPECT_TRUE(ScaleShapeFonts(any, any, any, sizeOnly, -1, -1));
    EXPECT_EQ(Operands(1, ShapeOp::Font, 2), (std::vector<int32_t>{0, 24}));
    EXPECT_EQ(Operands(2, ShapeOp::Font, 2), (std::vector<int32_t>{5, 12}));
    EXPECT_EQ(Operands(3, ShapeOp::Font, 2), (std::vector<int32_t>{5, 14}));

    EXPECT_TRUE(IsFontUsedInShapes(5));
    EXPECT_TRUE(IsFontNumberUsed(5));
    EXPECT_FALSE(ShapesFontUnused(5));
    // The next steps build on this number: 5 becomes 6 here, and the shift of numbers from 6
    // upward by 1 then makes it 7. Shapes 2 and 3 both follow.
    EXPECT_TRUE(RenumberShapeFont(5, 6));
    EXPECT_TRUE(IsFontFreeInShapes(5));
    EXPECT_TRUE(ShiftFontNumbersEverywhere(6, 1));
    // The vector starts with a single bit, so marking font 7 depends on the vector growing to hold
    // it.
    BitVector used(1, false);
    MarkShapeFontsUsed(used);
    EXPECT_TRUE(used.GetBit(7));
    EXPECT_FALSE(used.GetBit(6));
    // Clearing a font number leaves the shapes their fonts.
    ClearFontNumberEverywhere(7);
    EXPECT_EQ(Operands(2, ShapeOp::Font, 1)[0], 7);
}

TEST_F(ShapeNumbersTest, CharactersOfTheOtherPlatformsFontsAreReencodedForTheirFont) {
    constexpr int16_t kMacSymbols = 9, kMacText = 10;
    ASSERT_TRUE(CreateFontName(kMacSymbols, "Marbelo"));
    ASSERT_TRUE(CreateFontName(kMacText, "Liberation Serif"));
    // The names must exist before their records can be loaded. Loading first and changing one
    // field keeps the rest of each record as it was created.
    for (int16_t font : {kMacSymbols, kMacText}) {
        FontNameRecord record;
        ASSERT_TRUE(LoadFontNameRecord(record, font));
        record.encoding = FontEncoding::OtherPlatformScript | FontEncoding::smRoman;
        ASSERT_TRUE(SaveFontNameRecord(record, font));
    }
    Shape symbols = Started();
    symbols.AddFont(kMacSymbols, 24, 0);
    symbols.AddDrawChar(17);
    // The character is the fifth operand, which is why it is read back at index 4 below.
    symbols.AddCharLine(100, 0, 0, 0, 18);
    symbols.AddEnd();
    ASSERT_EQ(symbols.Save(1), 1);
    Shape text = Started();
    text.AddFont(kMacText, 12, 0);
    // 0x8A is the a-umlaut in Mac Roman; the Windows Latin encoding has the same letter at 0xE4.
    text.AddDrawChar(0x8A);
    text.AddEnd();
    ASSERT_EQ(text.Save(2), 2);
    // Font 1 was not given the other platform's encoding, so this shape shows what the remapping
    // must leave alone.
    ASSERT_EQ(SaveFontShape(3, 1, 12), 3);

    EXPECT_FALSE(RemapShapeCharacters(3)) << "a character of this platform's font stays";
    RemapAllShapeCharacters();
    EXPECT_EQ(Operands(1, ShapeOp::DrawChar, 1)[0], 252);
    EXPECT_EQ(Operands(1, ShapeOp::CharLine, 5)[4], 253);
    EXPECT_EQ(Operands(2, ShapeOp::DrawChar, 1)[0], 0xE4) << "the other platform's a-umlaut";
    EXPECT_EQ(Operands(3, ShapeOp::DrawChar, 1)[0], 'a');
    // Once remapped, a shape reports no change, so the step can run again without moving 252 and
    // 253 any further.
    EXPECT_FALSE(RemapShapeCharacters(1)) << "this platform's characters are not remapped again";
}

TEST_F(ShapeNumbersTest, DeletingAShapeClosesTheGapAndTheReferencesFollow) {
    // Each shape carries its own number as its font. After shapes have moved, the font operand
    // tells which original now sits under a number.
    for (uint16_t n = 1; n <= 4; ++n)
        ASSERT_EQ(SaveFontShape(n, static_cast<int16_t>(n), 12), n);
    ShapeExpression e;
    e.shapedef = 4;
    // The qualified call stores the definition record alone. ShapeExpression's own Save would also
    // write the object's empty shape over shape 4.
    e.ShapeExprDef::Save(1);
    e.shapedef = 1;
    e.ShapeExprDef::Save(2);
    EXPECT_TRUE(IsShapeUsed(4));
    EXPECT_TRUE(IsShapeUsedByExprDefs(1));

    // Swapping a number with itself must leave the shape in place and not lose it on the way.
    SwapShapes(3, 3);
    EXPECT_EQ(Operands(3, ShapeOp::Font, 1)[0], 3);

    // Shapes 3 and 4 move down to 2 and 3. The definition that named 4 then names 3, and the one
    // that named 1, below the gap, is unchanged.
    DeleteShapeAndCloseGap(2);
    EXPECT_FALSE(Shape::Exists(4));
    EXPECT_EQ(Operands(2, ShapeOp::Font, 1)[0], 3);
    EXPECT_EQ(Operands(3, ShapeOp::Font, 1)[0], 4);
    EXPECT_EQ(ShapeExprDef(int16_t{1}).shapedef, 3);
    EXPECT_EQ(ShapeExprDef(int16_t{2}).shapedef, 1);

    // Swapping keeps every reference on the shape it named.
    SwapShapes(1, 3);
    // Number 3 now holds original shape 1. Definition 1 changes from 3 to 1 and definition 2 from
    // 1 to 3, so each still draws what it drew before.
    EXPECT_EQ(Operands(3, ShapeOp::Font, 1)[0], 1);
    EXPECT_EQ(ShapeExprDef(int16_t{1}).shapedef, 1);
    EXPECT_EQ(ShapeExprDef(int16_t{2}).shapedef, 3);
    // Clearing sets the references to 0, which means no shape. The result is true because
    // definition 2 named shape 3.
    EXPECT_TRUE(ClearShapeNumber(3));
    EXPECT_EQ(ShapeExprDef(int16_t{2}).shapedef, 0);
}

TEST_F(ShapeNumbersTest, MultimeasureRestsAndCustomStemsKeepTheirShapesWhenTheListChanges) {
    for (uint16_t n = 1; n <= 5; ++n)
        ASSERT_EQ(SaveFontShape(n, static_cast<int16_t>(n), 12), n);
    ScoreBuilder().Measures(8).Staff(1);
    const int32_t entry = StoreEntryRun({Note(WHOLE, {0})}).front();
    // A missing record gives -1, which keeps it apart from 0, the value of a reference that has
    // been cleared.
    auto restShape = [](int16_t measure) {
        MultimeasureRest rest;
        return rest.Load(measure) ? rest.shape : int16_t{-1};
    };
    // The defaults are fetched anew on every call, so a change made to the document options after
    // this point is seen.
    auto defaultShape = [] { return MultimeasureRest::DocumentDefaults().shape; };
    auto stemShape = [&] {
        StemShapeRecord r;
        return LoadEntryDetailInci(DetailTag::TagSU, entry, 0, &r) ? r.shape : int16_t{-1};
    };
    // The assertions inside end only this lambda when they fail, not the test that calls it.
    auto reset = [&] {
        MultimeasureRest rest = MultimeasureRest::DocumentDefaults();
        rest.shape = 4;
        rest.stopBefore = 6;
        ASSERT_TRUE(rest.Save(2));
        // This slot of the options holds the shape of the default rest, so the document itself
        // refers to shape 3 without any rest being stored.
        GetDocOptions().multimeasureRest[3] = 3;
        StemShapeRecord stem;
        stem.shape = 5;
        ASSERT_TRUE(SaveEntryDetailInci(DetailTag::TagSU, entry, 0, &stem));
    };
    // Shapes 3, 4 and 5 are now held by the defaults, the rest at measure 2 and the stem. Shape 2
    // is held by none of them, so deleting it moves all three references down by one.
    reset();
    EXPECT_TRUE(IsShapeUsed(3)) << "the defaults";
    EXPECT_TRUE(IsShapeUsed(4)) << "a rest";
    EXPECT_TRUE(IsShapeUsed(5)) << "a stem";
    EXPECT_FALSE(IsShapeUsed(2));

    DeleteShapeAndCloseGap(2);
    EXPECT_EQ(defaultShape(), 2);
    EXPECT_EQ(restShape(2), 3);
    EXPECT_EQ(stemShape(), 4);
    int16_t saved[12] = {};
    // Reading the stored block, and not the options in memory, shows that the change was also
    // written out. The size is passed in bytes.
    LoadOptionBlock(OtherTag::OptionBlock25, saved, sizeof saved);
    EXPECT_EQ(saved[3], 2) << "the defaults are saved with the options";

    // After the deletion the rest names 3 and the stem names 4, so they trade numbers, while the
    // defaults stay on 2.
    SwapShapes(3, 4);
    EXPECT_EQ(restShape(2), 4);
    EXPECT_EQ(stemShape(), 3);
    // The rest is the one that names 4 by now; its record stays and its shape becomes 0.
    EXPECT_TRUE(ClearShapeNumber(4));
    EXPECT_EQ(restShape(2), 0);
    EXPECT_EQ(defaultShape(), 2) << "a shape the defaults do not use";
    // Requests that change nothing report false: a number renumbered to itself, a shift by zero
    // and the deletion of number 0.
    EXPECT_FALSE(ShapeRenumbered(2, 2));
    EXPECT_FALSE(ShapesShifted(1, 0));
    EXPECT_FALSE(ShapeDeleted(0));
}

} // namespace
