// The smart-shape record: storage and numbering, initialisation by type, the type predicates and directions.
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "support/Mensor/ScoreBuilder.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace SmartShapeType;
namespace F = SmartShapeFlag;

// Nearly each field gets a number of its own, so a field that is skipped, swapped or copied from
// its neighbour shows up in a comparison: the terms and control points run from 1 to 34, and
// entryOrPos and flags have four different bytes for the byte-order test. The object's id and
// loaded mark are not set here; tests that need them set them.
SmartShape FilledShape() {
    SmartShape shape;
    shape.shapeType = CustomLine;
    shape.flags = 0x12345678;
    shape.startTerm = {1, 2, 0x01020304, 5, 6, 7, {8, 9, 10, 11, 12}, {13, 14, 15}};
    shape.endTerm = {16, 17, 0x12131415, 19, 20, 21, {22, 23, 24, 25, 26}, {27, 28, 29}};
    shape.singleCtlAdj = {30, 31, 32, 33, 34};
    shape.startNoteId = 3;
    shape.endNoteId = 4;
    shape.lineStyleId = 5;
    shape.flags2 = 0x2001;
    shape.startLyricNumber = 1;
    shape.endLyricNumber = -1;
    shape.startLyricTag = kLyricTagVerse;
    shape.endLyricTag = kLyricTagChorus;
    return shape;
}

class SmartShapeRecordTest : public ScoreTest {};

// Save gives the object the number it was stored under and splits the record over eight incidents.
// Load has to join them again in the same order.
TEST_F(SmartShapeRecordTest, TheRecordRoundTripsThroughItsEightIncidents) {
    SmartShape shape = FilledShape();
    ASSERT_TRUE(shape.Save(7));
    EXPECT_EQ(shape.id, 7);
    EXPECT_EQ(CountOtherIncis(OtherTag::SmartShape, 7), 8);

    SmartShape back;
    // Starts at the opposite of the expected answer, which proves that Load writes it.
    bool entryAttached = true;
    ASSERT_TRUE(back.Load(7, &entryAttached));
    EXPECT_EQ(back.loaded, 1);
    EXPECT_EQ(back.id, 7);
    EXPECT_FALSE(entryAttached);
    // The loaded mark is evened out before the comparison, since back got it from Load and shape
    // was only saved. The byte compare that follows looks at the 92 bytes of the base record, so a
    // field that Equals passes over would still be caught.
    shape.loaded = 1;
    EXPECT_TRUE(back.Equals(shape));
    EXPECT_EQ(std::memcmp(static_cast<SmartShapeRecord*>(&back), static_cast<SmartShapeRecord*>(&shape), 92), 0);

    // A number that holds no shape gives false with a cleared record and no id.
    EXPECT_FALSE(back.Load(8));
    EXPECT_EQ(back.id, 0);
    EXPECT_EQ(back.loaded, 0);
    EXPECT_EQ(uint32_t{back.flags}, 0u);
    EXPECT_EQ(back.lineStyleId, 0);
}

// A prefix load fills the leading bytes and leaves the later fields zero. The oldest length ends
// after singleCtlAdj, whose last field still arrives as 34, while startNoteId and flags2 stay 0.
// The 84-byte length reaches flags2 but not startLyricNumber.
TEST_F(SmartShapeRecordTest, OlderShorterRecordsLoadByTheirPrefix) {
    SmartShape shape = FilledShape();
    ASSERT_TRUE(shape.Save(2));
    SmartShape old;
    ASSERT_TRUE(old.LoadPrefix(2, SmartShape::kOldRecordBytes));
    EXPECT_EQ(old.flags2, 0);
    EXPECT_EQ(old.startNoteId, 0);
    EXPECT_EQ(old.id, 2);
    EXPECT_EQ(old.singleCtlAdj.ctlFlags, 34);
    SmartShape mid;
    ASSERT_TRUE(mid.LoadPrefix(2, SmartShape::kRecordBytes84));
    EXPECT_EQ(mid.flags2, 0x2001);
    EXPECT_EQ(mid.startLyricNumber, 0);

    // A record shorter than asked does not load.
    ASSERT_TRUE(SaveOtherMultiInci(OtherTag::SmartShape, 3, 0, &shape, 60) > 0);
    EXPECT_FALSE(SmartShape().LoadPrefix(3, SmartShape::kOldRecordBytes));
}

// Clear zeroes the shape's geometry and flags but leaves the lyric numbers, the lyric tags and the
// id. Code that reuses an object after Clear must therefore set the lyric fields itself. Reset is
// the call that drops the id and the loaded mark.
TEST_F(SmartShapeRecordTest, ClearKeepsTheLyricFieldsAndResetForgetsTheNumber) {
    SmartShape shape = FilledShape();
    shape.id = 4;
    shape.loaded = 1;
    shape.Clear();
    EXPECT_EQ(uint32_t{shape.flags}, 0u);
    EXPECT_EQ(shape.flags2, 0);
    EXPECT_EQ(shape.startTerm.segCtlAdj.x1, 0);
    EXPECT_EQ(shape.startLyricTag, kLyricTagVerse);
    EXPECT_EQ(shape.endLyricNumber, -1);
    EXPECT_EQ(shape.id, 4);
    shape.Reset();
    EXPECT_EQ(shape.id, 0);
    EXPECT_EQ(shape.loaded, 0);
}

TEST_F(SmartShapeRecordTest, SwappingBytesTurnsEveryFieldAndTwiceRestoresIt) {
    const SmartShape shape = FilledShape();
    // Assigning to the base type copies only the record part, so the const original stays as the
    // reference for the second swap.
    SmartShapeRecord swapped = shape;
    SmartShape::SwapBytes(swapped);
    // CustomLine is 0x001D and becomes 0x1D00. The widths differ by field: flags and entryOrPos
    // turn over as four bytes, the others checked here as two, such as 28 = 0x001C in
    // endTerm.breakAdj.dy becoming 0x1C00.
    EXPECT_EQ(static_cast<uint16_t>(swapped.shapeType), 0x1D00);
    EXPECT_EQ(uint32_t{swapped.flags}, 0x78563412u);
    EXPECT_EQ(int32_t{swapped.startTerm.entryOrPos}, 0x04030201);
    EXPECT_EQ(static_cast<uint16_t>(swapped.endTerm.breakAdj.dy), 0x1C00);
    EXPECT_EQ(swapped.flags2, 0x0120);
    EXPECT_EQ(static_cast<uint16_t>(swapped.endLyricTag), 0x5204);
    SmartShape::SwapBytes(swapped);
    EXPECT_EQ(std::memcmp(&swapped, static_cast<const SmartShapeRecord*>(&shape), sizeof swapped), 0);
}

// An empty store gives 1 as the first free number. With 2, 5 and 9 taken the next is 10: gaps such
// as 1 or 3 are not filled.
TEST_F(SmartShapeRecordTest, NumbersStepInOrderAndNewOnesGoAboveTheLargest) {
    EXPECT_EQ(SmartShape::GetFreeId(), 1);
    SmartShape shape(SlurUp, 0);
    for (int16_t id : {2, 5, 9})
        ASSERT_TRUE(shape.Save(id));
    EXPECT_EQ(SmartShape::GetFreeId(), 10);

    std::vector<int16_t> forward, backward;
    // The id is passed by reference and moved on by the call, which returns false when nothing
    // follows. Starting from 0 means before the first shape going forward and after the last going
    // backward, so the backward walk begins at 9.
    for (int16_t id = 0; SmartShape::GetNextId(id);)
        forward.push_back(id);
    for (int16_t id = 0; SmartShape::GetPreviousId(id);)
        backward.push_back(id);
    EXPECT_EQ(forward, (std::vector<int16_t>{2, 5, 9}));
    EXPECT_EQ(backward, (std::vector<int16_t>{9, 5, 2}));

    // The copy goes to the free number above the largest, here 10. Number 6 holds no shape, and
    // Duplicate answers that with 0, which is never a shape number in these tests.
    const int16_t copy = SmartShape::Duplicate(5);
    EXPECT_EQ(copy, 10);
    SmartShape duplicated;
    ASSERT_TRUE(duplicated.Load(copy));
    EXPECT_EQ(duplicated.shapeType, SlurUp);
    EXPECT_EQ(SmartShape::Duplicate(6), 0);
}

// lineStyle is what the constructor is given and storedLineStyle what the shape keeps; they differ
// for types that take no line style.
struct InitCase {
    int16_t type;
    int16_t lineStyle;
    uint32_t flags;
    int16_t storedLineStyle;
};

// Each type falls in one category. Slurs span by distance, while octave lines and word extensions
// are horizontal. Glissando, CustomLine and TabSlide follow their line style: style 3 has the
// horizontal flag, style 4 has not, and the missing style 99 is kept as a number but counts as not
// horizontal. BendCurve keeps its style without becoming horizontal, and the unlisted type 45 is
// treated like SolidLine.
TEST_F(SmartShapeRecordTest, InitForTypeSetsTheFlagsOfTheTypesCategory) {
    GetDocOptions().toolT141C11W3 = true;
    SmartLineStyle level;
    level.flag = kLineStyleHorizontalFlag;
    ASSERT_GE(SaveLineStyle(level, 3), 0);
    ASSERT_GE(SaveLineStyle(SmartLineStyle(), 4), 0);

    const uint32_t base = F::TypeValid | F::StartAfterSignatures;
    const InitCase cases[] = {
        {SlurDown, 3, base | F::SpanByDistance | F::EndHeightFromFarEnd, 0},
        {DashedSlurAuto, 0, base | F::SpanByDistance | F::EndHeightFromFarEnd, 0},
        {Crescendo, 0, base | F::Horizontal, 0},
        {OctaveUp, 0, base | F::Horizontal, 0},
        {WordExtension, 0, base | F::Horizontal, 0},
        {Glissando, 3, base | F::Horizontal, 3},
        {CustomLine, 4, base | F::EndHeightFromFarEnd, 4},
        {TabSlide, 99, base | F::EndHeightFromFarEnd, 99},
        {BendCurve, 3, base | F::EndHeightFromFarEnd, 3},
        {BendHat, 3, base | F::EndHeightFromFarEnd, 0},
        {SolidLine, 3, base | F::EndHeightFromFarEnd, 0},
        {45, 3, base | F::EndHeightFromFarEnd, 0},
    };
    for (const InitCase& c : cases) {
        SmartShape shape(c.type, c.lineStyle);
        EXPECT_EQ(uint32_t{shape.flags}, c.flags) << "type " << c.type;
        EXPECT_EQ(shape.lineStyleId, c.storedLineStyle) << "type " << c.type;
        EXPECT_EQ(shape.shapeType, c.type);
    }

    // Hairpins are horizontal only while this option is on. With it off, a new one gets
    // EndHeightFromFarEnd instead.
    GetDocOptions().toolT141C11W3 = false;
    EXPECT_EQ(uint32_t{SmartShape(Decrescendo, 0).flags}, base | F::EndHeightFromFarEnd);
}

// placement is 1 for above, -1 for below and 0 for neither. octaveGlyph is 0 for types that have
// no glyph.
struct PredicateCase {
    int16_t type;
    bool entryBased;
    bool slur, entrySlurOrHat, lyric, attached, lineKind, hooked;
    int placement;
    int octaveGlyph;
};

// Several answers depend on the type together with the EntryBased flag. Decrescendo stands in the
// table twice for this reason: it is a line kind when free and an attached shape when entry-based.
// The two lyric types count as attached without the flag.
TEST_F(SmartShapeRecordTest, TypePredicatesFollowTheTypeGroups) {
    const PredicateCase cases[] = {
        {SlurDown, false, true, false, false, false, false, false, -1, 0},
        {SlurAuto, true, true, true, false, true, false, false, 0, 0},
        {BendHat, true, false, true, false, true, false, false, 0, 0},
        {Decrescendo, false, false, false, false, false, true, false, 0, 0},
        {Decrescendo, true, false, false, false, true, false, false, 0, 0},
        {OctaveDown, false, false, false, false, false, false, false, -1, 1},
        {TwoOctavesUp, false, false, false, false, false, false, false, 1, 2},
        {TwoOctavesDown, false, false, false, false, false, false, false, -1, 3},
        {DashedBracketAbove, false, false, false, false, false, true, true, 1, 0},
        {Trill, false, false, false, false, false, false, false, 0, 0},
        {InvisibleShape, false, false, false, false, false, false, false, 0, 0},
        {CustomLine, false, false, false, false, false, true, true, 0, 0},
        {BendCurve, false, false, false, false, false, false, false, 0, 0},
        {SolidLineStartHookDown, false, false, false, false, false, true, true, 1, 0},
        {LyricHyphen, false, false, false, true, true, false, true, 0, 0},
        {WordExtension, false, false, false, true, true, true, true, 0, 0},
    };
    for (const PredicateCase& c : cases) {
        SmartShape shape(c.type, 0);
        // The constructor does not set EntryBased, so it is added afterwards.
        if (c.entryBased)
            shape.flags |= F::EntryBased;
        EXPECT_EQ(shape.IsSlur(), c.slur) << c.type;
        EXPECT_EQ(shape.IsEntrySlurOrHat(), c.entrySlurOrHat) << c.type;
        EXPECT_EQ(shape.IsLyricType(), c.lyric) << c.type;
        EXPECT_EQ(shape.IsAttachedToEntries(), c.attached) << c.type;
        EXPECT_EQ(shape.IsLineKind(), c.lineKind) << c.type;
        EXPECT_EQ(shape.HasHookedLineForm(), c.hooked) << c.type;
        EXPECT_EQ(GetSmartShapeTypePlacement(c.type), c.placement) << c.type;
        EXPECT_EQ(shape.GetOctaveGlyphKind(), c.octaveGlyph) << c.type;

        // Without a valid type no predicate holds.
        shape.flags &= ~F::TypeValid;
        EXPECT_FALSE(shape.IsSlur() || shape.IsLyricType() || shape.IsLineKind() || shape.HasHookedLineForm());
    }
}

// -1, 0 and 1 select down, automatic and up within the solid or the dashed trio. A value outside
// that range, such as 2, leaves the type as it was.
TEST_F(SmartShapeRecordTest, SlurDirectionKeepsSolidOrDashed) {
    const struct {
        int16_t from;
        int dir;
        int16_t to;
    } cases[] = {
        {SlurUp, -1, SlurDown},
        {SlurDown, 0, SlurAuto},
        {SlurAuto, 1, SlurUp},
        {DashedSlurUp, -1, DashedSlurDown},
        {DashedSlurDown, 0, DashedSlurAuto},
        {DashedSlurAuto, 1, DashedSlurUp},
        {SlurUp, 2, SlurUp},
    };
    for (const auto& c : cases) {
        SmartShape shape(c.from, 0);
        shape.SetSlurDirection(c.dir);
        EXPECT_EQ(shape.shapeType, c.to) << c.from << " " << c.dir;
        int dir = 9;
        ASSERT_TRUE(shape.GetSlurDirection(dir));
        // For the out-of-range case the shape is still SlurUp, so 1 is read back.
        EXPECT_EQ(dir, c.dir >= -1 && c.dir <= 1 ? c.dir : 1);
    }

    // Only entry-based slurs and bends have a direction.
    SmartShape slur(SlurUp, 0);
    // GetDirection refuses the slur until EntryBased is set, although GetSlurDirection above
    // answers without that flag.
    int dir = 7;
    EXPECT_FALSE(slur.GetDirection(dir));
    slur.flags |= F::EntryBased;
    EXPECT_TRUE(slur.GetDirection(dir));
    EXPECT_EQ(dir, 1);
    SmartShape bend(BendHat, 0);
    bend.flags |= F::EntryBased;
    bend.flags2 = 0x0001;
    bend.SetBendDirection(-1);
    // The whole word is compared, so no bit set beforehand may remain beside BendDown.
    EXPECT_EQ(bend.flags2, SmartShapeFlag2::BendDown);
    EXPECT_TRUE(bend.GetDirection(dir));
    EXPECT_EQ(dir, -1);
}

// A new slur has no mode of its own, and the two getters then answer from the options: collisions
// decide the shape mode, accidentals the inset mode. Once a mode is stored it wins, which is why
// both read as on at the end although both defaults are false.
TEST_F(SmartShapeRecordTest, SlurModeZeroStandsForTheDocumentDefault) {
    SmartShape slur(SlurAuto, 0);
    GetDocOptions().slurAvoidCollisionsDefault = true;
    GetDocOptions().slurAvoidAccidentalsDefault = false;
    EXPECT_EQ(slur.GetSlurShapeMode(), F::SlurShapeOn);
    EXPECT_EQ(slur.GetSlurInsetMode(), F::SlurInsetOff);
    GetDocOptions().slurAvoidCollisionsDefault = false;
    EXPECT_EQ(slur.GetSlurShapeMode(), F::SlurShapeOff);
    slur.SetSlurShapeMode(F::SlurShapeOn);
    slur.SetSlurInsetMode(F::SlurInsetOn);
    EXPECT_EQ(slur.GetSlurShapeMode(), F::SlurShapeOn);
    EXPECT_EQ(slur.GetSlurInsetMode(), F::SlurInsetOn);
    // The mask 0x3C covers bits 2 to 5. The value 0x28 is bits 3 and 5, one for each of the two
    // modes set to on.
    EXPECT_EQ(slur.flags & 0x3Cu, 0x28u);
}

// A position-based shape exchanges staff, measure, position and offsets; 20 was the yOffset of the
// end term. The control points and break adjustments are dropped rather than exchanged.
TEST_F(SmartShapeRecordTest, SwappingEndsClearsTheAdjustments) {
    SmartShape shape = FilledShape();
    shape.flags &= ~F::EntryBased;
    shape.SwapEnds();
    EXPECT_EQ(shape.startTerm.measure, 17);
    EXPECT_EQ(int32_t{shape.endTerm.entryOrPos}, 0x01020304);
    EXPECT_EQ(shape.startTerm.yOffset, 20);
    EXPECT_EQ(shape.startTerm.segCtlAdj.x1, 0);
    EXPECT_EQ(shape.endTerm.breakAdj.dx, 0);
    EXPECT_EQ(shape.singleCtlAdj.y2, 0);

    // An entry-based shape exchanges the ends too, but its offsets are cleared as well, so no
    // manual adjustment is left. EntryBased is set or cleared explicitly in both halves, so the
    // outcome does not hang on the bits of FilledShape.
    SmartShape entry = FilledShape();
    entry.flags |= F::EntryBased;
    entry.SwapEnds();
    EXPECT_EQ(entry.startTerm.staff, 16);
    EXPECT_EQ(entry.startTerm.yOffset, 0);
    EXPECT_FALSE(entry.HasManualAdjustment());
}

} // namespace
