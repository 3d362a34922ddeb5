// The factory clef definitions with the tablature clefs' letter shapes, found among or added to the document's
// shapes.
#include "ShapeRecordDump.h"
#include "support/Mensor/File/ScoreRecords.h"

#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/Util/DefaultFonts.h"

#include <string>

namespace {

constexpr int32_t kBoldTabClef = 16;
constexpr int32_t kPlainTabClef = 17;

class TabClefShapeTest : public ScoreTest {};

// The shapes of both rows stored in a fresh document, as records.
TEST_F(TabClefShapeTest, TheLettersOfBothRowsAreStoredAsShapeRecords) {
    EXPECT_EQ(BuildTabClefShape(kBoldTabClef), 1);
    EXPECT_EQ(BuildTabClefShape(kPlainTabClef), 2);
    ExpectMatchesFile(DumpShapeRecords(), "Mensor/File/expected/TabClefShapes.txt");
}

TEST_F(TabClefShapeTest, BuildingAgainFindsTheStoredShapeInsteadOfStoringItTwice) {
    const int16_t bold = BuildTabClefShape(kBoldTabClef);
    const int16_t plain = BuildTabClefShape(kPlainTabClef);
    const std::string records = DumpShapeRecords();
    EXPECT_EQ(BuildTabClefShape(kPlainTabClef), plain);
    EXPECT_EQ(BuildTabClefShape(kBoldTabClef), bold);
    EXPECT_NE(bold, plain);
    EXPECT_EQ(DumpShapeRecords(), records);
}

// The search runs over every stored shape, not only over the first numbers.
TEST_F(TabClefShapeTest, AnIdenticalShapeUnderAHigherNumberIsFound) {
    Shape other;
    other.SetKind(9);
    other.AddDrawChar('T');
    other.AddEnd();
    ASSERT_EQ(other.Save(1), 1);
    ASSERT_EQ(other.Save(3), 3);
    const int16_t first = BuildTabClefShape(kPlainTabClef);
    EXPECT_EQ(first, 2) << "stored under the first free number";
    ASSERT_EQ(Shape::Duplicate(2, 40), 40);
    ASSERT_EQ(Shape::Duplicate(2, 7), 7);
    ASSERT_TRUE(DeleteOtherInci(OtherTag::Shape, 2, 0));
    EXPECT_EQ(BuildTabClefShape(kPlainTabClef), 7);
}

// Each letter is an object at the row's placement, one under the other down to the bottom line: font, size 9 and
// the row's effects, its character, and the stroke that draws it.
TEST_F(TabClefShapeTest, EachRowPlacesItsLettersInItsOwnFont) {
    ASSERT_TRUE(SetDefaultFont(FontKind::Tablature, 5, 20, 0));
    struct Letter {
        int32_t x, y, character;
    };
    struct Case {
        int32_t clef;
        uint16_t efx;
        Letter letters[3];
    } cases[] = {
        {kBoldTabClef, FontEffect::Bold, {{0, -32, 'T'}, {-2, -62, 'A'}, {-1, -92, 'B'}}},
        {kPlainTabClef, 0, {{0, -29, 'T'}, {-2, -60, 'A'}, {0, -91, 'B'}}},
    };
    for (const Case& c : cases) {
        Shape letters;
        ASSERT_TRUE(letters.Load(static_cast<uint16_t>(BuildTabClefShape(c.clef)))) << c.clef;
        EXPECT_EQ(letters.GetKind(), 9);
        ASSERT_EQ(letters.GetInstructionCount(), 12) << c.clef;
        std::string expected;
        for (const Letter& l : c.letters)
            expected += "so " + std::to_string(l.x) + " " + std::to_string(l.y) +
                        " 2147483647 -2147483648 -2147483648 2147483647 1000 1000 0 0 0\nsf 5 9 " +
                        std::to_string(c.efx) + "\ndc " + std::to_string(l.character) + "\nst\n";
        EXPECT_EQ(letters.Dump(), expected) << c.clef;
    }
}

// Another tablature font makes other shapes: the search compares the whole shape.
TEST_F(TabClefShapeTest, AChangedTablatureFontGivesANewShape) {
    const int16_t before = BuildTabClefShape(kBoldTabClef);
    MENSORFONT font = MENSORFONT::OfKind(FontKind::Tablature);
    ASSERT_TRUE(SetDefaultFont(FontKind::Tablature, static_cast<int16_t>(font.font + 1), font.size, font.efx));
    const int16_t after = BuildTabClefShape(kBoldTabClef);
    EXPECT_NE(after, before);
    EXPECT_TRUE(Shape::Exists(static_cast<uint16_t>(before)));
}

TEST_F(TabClefShapeTest, OnlyTheTablatureRowsHaveLetterShapes) {
    for (int32_t clef : {-1, 0, 15, 18})
        EXPECT_EQ(BuildTabClefShape(clef), 0) << clef;
    uint16_t first = 0;
    EXPECT_FALSE(Shape::GetNextNumber(first)) << "nothing was stored";
}

// The factory rows: the tablature rows differ by their shape, every other row is the factory row itself; an index
// outside the table gives the treble clef's row.
TEST_F(TabClefShapeTest, FactoryRowsTellWhetherTheyDifferFromTheTable) {
    for (int32_t clef = -1; clef <= kClefCount; ++clef) {
        const ClefDef& factory = GetFactoryClefDef(clef);
        const bool tablature = clef == kBoldTabClef || clef == kPlainTabClef;
        ClefDef full;
        ClefDefShort shortForm;
        EXPECT_EQ(GetFactoryClefDefFull(clef, full), tablature) << clef;
        EXPECT_EQ(GetFactoryClefDef(clef, shortForm), tablature) << clef;
        EXPECT_EQ(full.shapeID, tablature ? BuildTabClefShape(clef) : 0) << clef;
        EXPECT_TRUE(ClefDef::ShortFormEquals(shortForm, full.ToShortForm())) << clef;
        full.shapeID = factory.shapeID;
        EXPECT_TRUE(ClefDef::ShortFormEquals(full.ToShortForm(), factory.ToShortForm())) << clef;
        EXPECT_EQ(uint32_t{full.clefChar}, uint32_t{factory.clefChar}) << clef;
    }
    EXPECT_EQ(GetFactoryClefDef(kClefCount).adjust, GetFactoryClefDef(0).adjust);
}

// When the shape cannot be stored (no shape number is free) the row keeps its factory form and says so.
TEST_F(TabClefShapeTest, ARowWhoseShapeCannotBeStoredDoesNotDiffer) {
    {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        const ShapeHeader none;
        for (uint16_t n = 1; n <= kLastShapeNumber; ++n)
            ASSERT_TRUE(Shape::SaveHeader(n, none));
    }
    ClefDef full;
    EXPECT_FALSE(GetFactoryClefDefFull(kBoldTabClef, full));
    EXPECT_EQ(full.shapeID, 0);
}

// A document whose tablature row is drawn from a shape it lacks gets the shape once; other rows and a row with a
// shape stay as they are.
TEST_F(TabClefShapeTest, ATablatureRowWithoutItsShapeGetsItOnce) {
    ClefDef& row = GetDocOptions().clefDefs[kBoldTabClef];
    row = GetFactoryClefDef(kBoldTabClef);
    ASSERT_EQ(row.shapeID, 0);
    EXPECT_FALSE(GiveTabClefItsShape(0));
    EXPECT_TRUE(GiveTabClefItsShape(kBoldTabClef));
    const int16_t shape = row.shapeID;
    EXPECT_EQ(shape, BuildTabClefShape(kBoldTabClef));
    EXPECT_FALSE(GiveTabClefItsShape(kBoldTabClef));
    EXPECT_EQ(row.shapeID, shape);
    row.flag = 0;
    row.shapeID = 0;
    EXPECT_FALSE(GiveTabClefItsShape(kBoldTabClef)) << "a row drawn as a character needs no shape";
}

} // namespace
