// Shape expressions: the definition record and its groups, storing, swapping and comparing definitions with the
// assignments that name them, and a placed shape expression drawn through the shape renderer.
#include "PageLayoutFixture.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Graf/Dyna/StaffExpression.h"
#include "Mensor/Output/DisplayList.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

const HiResRect kNoBox;

// A stroked line 100 MVPU wide and 40 high from the shape's origin, stored under the number.
Shape LineShape() {
    Shape s;
    // The width is set before the path and the stroke follows the line it draws. The shape is
    // returned unsaved; SaveLine chooses the number it is stored under.
    s.AddObjectStart(0, 0, kNoBox.left, kNoBox.top, kNoBox.right, kNoBox.bottom, kShapeFullScale, kShapeFullScale, 0, 0,
                     0);
    s.AddLineWidth(0);
    s.AddLine(100, 40);
    s.AddStroke();
    s.AddEnd();
    return s;
}

// The fields are printed in the order horizontal mode, justification, x offset, vertical mode,
// baseline offset, entry offset. The expected strings depend on that order.
std::string Positioning(const ExprPositioning& p) {
    char text[96];
    std::snprintf(text, sizeof text, "{%d, %d, %d, %d, %d, %d}", p.horizontalMode, p.justification, p.xOffset,
                  p.verticalMode, p.baselineYOffset, p.entryYOffset);
    return text;
}

std::string BoxText(const HiResRect& b) {
    char text[96];
    // Box sides are held in 64ths, so a side of 6400 prints as 100. The integer division drops any
    // fraction, and differences below one unit do not reach the dump.
    std::snprintf(text, sizeof text, "box {%d, %d, %d, %d}\n", b.left / 64, b.top / 64, b.right / 64, b.bottom / 64);
    return text;
}

class ShapeExpressionTest : public PageLayoutTest {
protected:
    // A definition drawing the line shape, saved under n.
    static ShapeExpression SaveLine(int16_t n, const char16_t* description) {
        ShapeExpression e;
        e.shape = LineShape();
        // The number must be taken afresh for each definition. Saving stores the shape too, so the
        // next call gets another number and no two definitions made here share a stored shape.
        e.shapedef = static_cast<int16_t>(Shape::GetFreeNumber());
        e.description = ScvUString(description);
        e.Save(n);
        return e;
    }
};

TEST_F(ShapeExpressionTest, ANewDefinitionHasItsPositioningGroupsAndCategory) {
    ShapeExprDef def;
    EXPECT_EQ(Positioning(def.GetPositioning()), "{3, 0, 0, 2, 0, 0}");
    EXPECT_EQ(Positioning(def.GetNotePositioning()), "{1, 0, 0, 3, 0, 0}");
    EXPECT_EQ(def.GetCategory(), CategoryType::Misc);
    // The word holds the category number in its low bits and the "uses" bits at the top: 0xC007 is
    // 0xC000 with category 7.
    EXPECT_EQ(def.category, 0xC007);
    ExprPositioning note = def.GetNotePositioning();
    note.horizontalMode = -1;
    note.baselineYOffset = -24;
    def.SetNotePositioning(note);
    // The two positioning groups have their own horizontal and vertical modes but share the
    // baseline offset. Setting -24 through the note group therefore shows here, while the
    // horizontal mode 3 is unchanged.
    EXPECT_EQ(Positioning(def.GetPositioning()), "{3, 0, 0, 2, -24, 0}");
    EXPECT_EQ(def.GetNotePositioning().horizontalMode, -1);

    // A word without a category number reads as miscellaneous, so callers do not have to handle 0
    // themselves.
    def.category = 0;
    EXPECT_EQ(def.GetCategory(), CategoryType::Misc);
    def.category = ExprCategoryWord::UsesFonts | 25;
    // Passing true replaces the number and leaves the other bits: 25 becomes 2 and UsesFonts
    // survives.
    def.SetCategory(2, true);
    EXPECT_EQ(def.category, ExprCategoryWord::UsesFonts | 2);
    // A number loaded over defaults has category 7 without the "uses" bits.
    EXPECT_EQ(ShapeExprDef(int16_t{12}).category, 7);
}

TEST_F(ShapeExpressionTest, ADefinitionRoundTripsWithItsShapeDescriptionAndPlayback) {
    ShapeExpression saved = SaveLine(3, u"hairpin-ish");
    // This entry is written directly and must outlast SetPlayback, which fills in the type, the
    // value and the option flag; it still reads 42 after loading.
    saved.playback[1] = 42;
    saved.SetPlayback(PlaybackSetting{2, 64, 1, 0, 0, 1});
    // SaveLine has already stored definition 3, but the playback was changed in memory afterwards,
    // so it needs a second save under the same number.
    saved.Save(3);
    EXPECT_EQ(CountOtherIncis(OtherTag::ShapeExprDef, 3), 3 + 2);
    ShapeExpression loaded(3);
    EXPECT_EQ(loaded.number, 3);
    EXPECT_EQ(std::u16string(loaded.description.GetText()), u"hairpin-ish");
    EXPECT_EQ(loaded.playback[1], 42);
    EXPECT_EQ(loaded.GetPlaybackType(), 2);
    EXPECT_EQ(loaded.value, 64);
    EXPECT_NE(loaded.flag & ShapeExprFlag::PlaybackOption, 0);
    EXPECT_TRUE(loaded.shape == LineShape());
    EXPECT_TRUE(loaded == saved);
    EXPECT_TRUE(loaded.IsEqualToStored(3));

    ShapeExpression missing;
    // A failed load reports false and leaves the number at 0, which marks the object as naming no
    // stored definition.
    EXPECT_FALSE(missing.Load(9));
    EXPECT_EQ(missing.number, 0);
}

TEST_F(ShapeExpressionTest, DefinitionsWithEqualShapesUnderOtherNumbersCompareEqual) {
    const ShapeExpression a = SaveLine(1, u"x");
    const ShapeExpression b = SaveLine(2, u"x");
    ASSERT_NE(a.shapedef, b.shapedef);
    // Equality looks at the drawing and not at its number. Comparing shapedef would make these two
    // differ, although they draw the same line.
    EXPECT_TRUE(ShapeExpression(1) == ShapeExpression(2));
    ShapeExpression c(2);
    c.vertAlign = 5;
    EXPECT_FALSE(ShapeExpression(1) == c);
    EXPECT_TRUE(ShapeExpression(1).IsEqual(ShapeExpression(1), true));
}

TEST_F(ShapeExpressionTest, SwappingExchangesDefinitionsAndTheirAssignments) {
    ScoreBuilder().Measures(2);
    SaveLine(4, u"four");
    SaveLine(9, u"nine");
    MeasureExpressionSpec spec;
    // Text and shape definitions are numbered separately, so the shape marking decides which list
    // the number 4 refers to.
    spec.measure = 1, spec.definition = 4, spec.shape = true;
    AssignMeasureExpression(spec);
    spec.definition = 9;
    AssignMeasureExpression(spec);
    ShapeExpression::Swap(4, 9);
    // The records trade numbers and the assignments trade theirs as well. The first assignment
    // named 4, which was "four"; it now names 9, where "four" is stored, so the score still shows
    // the same expression.
    EXPECT_EQ(std::u16string(ShapeExpression(9).description.GetText()), u"four");
    EXPECT_EQ(std::u16string(ShapeExpression(4).description.GetText()), u"nine");
    EXPECT_EQ(ScoreExpression::Fetch(1, 0).dynumber, 9);
    EXPECT_EQ(ScoreExpression::Fetch(1, 1).dynumber, 4);

    // Shape assignments of 4 become text assignments of 5.
    EXPECT_TRUE(ChangeShapeExprInAssignments(4, 5, OtherTag::TextExprDef));
    // The second assignment named 4 after the swap. Both its number and its kind change, since 5
    // is looked up among the text definitions from now on.
    EXPECT_EQ(ScoreExpression::Fetch(1, 1).dynumber, 5);
    EXPECT_FALSE(ScoreExpression::Fetch(1, 1).IsShape());
    EXPECT_TRUE(IsShapeExprAssigned(9));
    // This removes the first assignment, the last one naming shape 9. The text assignment of 5
    // remains, which is why the measure still counts one.
    DeleteShapeExprAssignments(9);
    EXPECT_FALSE(IsShapeExprAssigned(9));
    EXPECT_EQ(ScoreExpression::Count(1), 1);
}

TEST_F(ShapeExpressionTest, DuplicatingCopiesTheShapeAndClosingTheGapMovesLaterDefinitionsDown) {
    ScoreBuilder().Measures(2);
    SaveLine(1, u"one");
    // With 0 as the target the copy goes to the next free number, here 2; the caller learns the
    // number from the result.
    const int16_t copy = ShapeExpression::Duplicate(1, 0);
    EXPECT_EQ(copy, 2);
    const ShapeExpression original(1);
    const ShapeExpression duplicate(2);
    // The copy gets a stored shape of its own with equal content, so a later change to one drawing
    // cannot reach the other.
    EXPECT_NE(duplicate.shapedef, original.shapedef);
    EXPECT_TRUE(duplicate.shape == original.shape);
    EXPECT_EQ(std::u16string(duplicate.description.GetText()), u"one");
    MeasureExpressionSpec spec;
    spec.measure = 1, spec.definition = 2, spec.shape = true;
    AssignMeasureExpression(spec);
    StaffExpression note;
    // No Text flag is set on this note expression, so its number refers to a shape definition and
    // must follow when that definition moves.
    note.dynumber = 2;
    ASSERT_GE(note.Append(StoreEntryRun({Note(QUARTER)})[0]), 0);
    // Definition 2 moves down to 1, and both the measure assignment and the note expression that
    // named 2 must end up naming 1.
    ShapeExpression::DeleteAndCloseGap(1);
    EXPECT_TRUE(ShapeExprDef::Exists(1));
    EXPECT_FALSE(ShapeExprDef::Exists(2));
    // Only the definition number moves. The object read before the deletion still holds the old
    // shape number, and the moved definition names that same shape.
    EXPECT_EQ(ShapeExpression(1).shapedef, duplicate.shapedef);
    EXPECT_EQ(ScoreExpression::Fetch(1, 0).dynumber, 1);
    int32_t entry = 0;
    int i = 0;
    // Both arguments are read and written: starting from entry 0 and index 0, they come back as
    // the place of the first note expression.
    ASSERT_TRUE(StaffExpression::GetNext(entry, i));
    ASSERT_TRUE(note.Load(entry, i));
    EXPECT_EQ(note.dynumber, 1) << "a note expression follows its definition down";
}

TEST_F(ShapeExpressionTest, APlacedShapeExpressionIsDrawnAndMovedByItsJustification) {
    BeginBitmap(72);
    const ShapeExpression e = SaveLine(1, u"line");
    std::string dump;
    for (const int justification : {0, 1, 2}) {
        // Each round starts from an untouched copy, because drawing writes the measured box into
        // the shape it is given.
        Shape shape = e.shape;
        DISPLIST list;
        list.BeginRecording(100);
        DrawShapeExpression(e, 1, 500, 300, 100, &shape, justification);
        list.EndRecording();
        dump += list.Dump(("justification " + std::to_string(justification)).c_str()) + BoxText(shape.boundingBox);
    }
    // The three recordings are compared as one text, so the expected file holds them in the order
    // of the loop.
    ExpectMatchesFile(dump, "Mensor/Graf/Dyna/expected/ShapeExpressionDraw.txt");

    // The definition's own shape when none is passed; measured without drawing.
    Shape measured = e.shape;
    // The last argument turns drawing off, and the result comes back in the box of the passed
    // shape. Justification 2 puts the right edge on the origin, so the line of width 100 runs from
    // -100 * 64 to 0.
    DrawShapeExpression(e, 1, 0, 0, 100, &measured, 2, false);
    EXPECT_EQ(measured.boundingBox.left, -100 * 64);
    EXPECT_EQ(measured.boundingBox.right, 0);
}

} // namespace
