// Articulation definitions by number and the upkeep that keeps them and the assignments naming them consistent.

#include "DatabaseFixture.h"

#include "Mensor/File/Fonts/FontReferences.h"
#include "Mensor/File/Records/ArticDefMaintenance.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/BitVector.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Gives the tests short ways to store definitions, entries with assignments and shapes, and to
// read back what the upkeep functions left of them.
class ArticDefMaintenanceTest : public DatabaseTest {
protected:
    // A definition told apart by its main size.
    static void Define(int16_t number, int16_t size = 0) {
        // A size of 0 stands for the number itself, so after a renumbering SizeOf still shows
        // which definition moved where. A failed ASSERT leaves only this helper, and the calling
        // test goes on.
        ArticDef def;
        def.sizeMain = size ? size : number;
        ASSERT_TRUE(def.Save(number));
    }
    static int16_t SizeOf(int16_t number) { return ArticDef(number).sizeMain; }
    // An entry with the articulation flag and one assignment per definition number given.
    static int32_t EntryNaming(std::vector<int16_t> defs) {
        // The numbers need not belong to stored definitions, and repeats are kept. EXPECT is used
        // because ASSERT cannot return from a function with a result.
        const int32_t entry = CreateEntry();
        ENTRYREC record;
        EXPECT_TRUE(LoadEntry(entry, record));
        // Without this flag the entry's assignments would count as orphans.
        record.flags |= kEntryHasArticulations;
        EXPECT_TRUE(SaveEntry(record));
        for (int16_t def : defs) {
            ArticAssign assign;
            assign.def = def;
            EXPECT_GE(AppendArticulationAssign(entry, assign), 0);
        }
        return entry;
    }
    // Reads by index until the first miss, so the result shows the order of the assignments as
    // well as their numbers.
    static std::vector<int16_t> DefsOf(int32_t entry) {
        std::vector<int16_t> defs;
        ArticAssign assign;
        for (int n = 0; LoadArticulationAssign(assign, entry, n); ++n)
            defs.push_back(assign.def);
        return defs;
    }
    // Also false when the entry cannot be loaded.
    static bool HasFlag(int32_t entry) {
        ENTRYREC record;
        return LoadEntry(entry, record) && (record.flags & kEntryHasArticulations);
    }
    // Two calls with the same size give shapes that draw alike, which the duplicate and matching
    // tests rely on.
    static int16_t ShapeOfSize(int32_t size) {
        Shape shape;
        shape.AddObjectStart(0, 0, 0, 0, size, size, 1000, 1000, 0, 0, 0);
        shape.AddEnd();
        return static_cast<int16_t>(shape.Save(0));
    }
};

TEST_F(ArticDefMaintenanceTest, DefinitionsLoadWholeOrZeroFilledAndAreFoundByNumber) {
    ArticDef def;
    def.sizeMain = 7;
    // A failed load does not keep the old contents: the 7 set above is cleared.
    EXPECT_FALSE(def.Load(4));
    EXPECT_EQ(def.sizeMain, 0);
    // Two incidents stored: the rest reads as zeros.
    const int16_t head[12] = {0, 0x41, 3, 24, 0, 0, 0, 0, 9, 0, 0, 0};
    // Each incident holds six words, so the twelve in head fill two. Word 3 is sizeMain (24) and
    // word 8, in the second incident, is fontAlt (9).
    ASSERT_TRUE(SaveOtherIncis(OtherTag::ArticDef, 4, 0, 2, head));
    // A leftover value beyond the stored incidents, to show that Load overwrites that area with
    // zeros too.
    def.placement19to24[5] = 99;
    ASSERT_TRUE(def.Load(4));
    EXPECT_EQ(def.MainChar(), 0x41);
    EXPECT_EQ(def.sizeMain, 24);
    EXPECT_EQ(def.fontAlt, 9);
    EXPECT_EQ(def.placement19to24[5], 0);
    ArticDefOld old;
    EXPECT_FALSE(LoadArticDefOld(4, old));
    // The result counts the definitions that were extended, and each one then has the full kIncis
    // incidents.
    EXPECT_EQ(PadArticulationDefinitions(), 1);
    EXPECT_EQ(CountOtherIncis(OtherTag::ArticDef, 4), ArticDef::kIncis);

    Define(1);
    // Numbers 1 and 4 are in use, so the lowest gap is returned, not the number after the highest.
    EXPECT_EQ(FreeArticDefNumber(), 2);
    int16_t n = 1;
    EXPECT_TRUE(NextArticDefNumber(n));
    EXPECT_EQ(n, 4);
    // With nothing further in that direction, the number passed in stays as it was.
    EXPECT_FALSE(NextArticDefNumber(n));
    EXPECT_EQ(n, 4);
    EXPECT_TRUE(PreviousArticDefNumber(n));
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(PreviousArticDefNumber(n));
}

// Removing 3 of 1-5: 4 and 5 move down and their assignments follow; the assignments of 3 itself go, and an entry
// left without articulations loses its flag.
TEST_F(ArticDefMaintenanceTest, RemovingADefinitionClosesTheGapAndDropsItsAssignments) {
    for (int16_t n = 1; n <= 5; ++n)
        Define(n);
    // Both 3s go, leaving {4, 5, 2}, which becomes {3, 4, 2}. An old 4 that turns into 3 must not
    // be mistaken for an assignment of the removed definition.
    const int32_t mixed = EntryNaming({4, 3, 5, 2, 3});
    const int32_t onlyThree = EntryNaming({3});
    RemoveArticDef(3);
    EXPECT_EQ(SizeOf(3), 4);
    EXPECT_EQ(SizeOf(4), 5);
    EXPECT_FALSE(ArticDefExists(5));
    EXPECT_EQ(DefsOf(mixed), (std::vector<int16_t>{3, 4, 2}));
    EXPECT_TRUE(HasFlag(mixed));
    EXPECT_TRUE(DefsOf(onlyThree).empty());
    EXPECT_FALSE(HasFlag(onlyThree));
    // The old 5 is now 4, so no assignment may still name 5.
    EXPECT_FALSE(ArticDefIsAssigned(5));
    EXPECT_TRUE(ArticDefIsAssigned(4));
}

TEST_F(ArticDefMaintenanceTest, SwappingExchangesDefinitionsAndTheirAssignments) {
    Define(1);
    const int32_t entry = EntryNaming({1, 2, 1});
    SwapArticDefs(1, 1);
    EXPECT_EQ(SizeOf(1), 1);
    EXPECT_EQ(DefsOf(entry), (std::vector<int16_t>{1, 2, 1}));
    // 2 has no definition: 1's moves there, and so do its assignments.
    SwapArticDefs(1, 2);
    EXPECT_FALSE(ArticDefExists(1));
    EXPECT_EQ(SizeOf(2), 1);
    // Both directions change together. Replacing 1 by 2 and then 2 by 1 would turn {1, 2, 1} into
    // {1, 1, 1}.
    EXPECT_EQ(DefsOf(entry), (std::vector<int16_t>{2, 1, 2}));
}

TEST_F(ArticDefMaintenanceTest, DuplicatesCopyTheShapesTheyDrawWith) {
    const int16_t shape = ShapeOfSize(40);
    ArticDef def;
    def.flags2 = ArticDef::kMainIsShape;
    def.mainShape = shape;
    def.flipShape = shape; // the alternate symbol is a character: its shape id is not kept
    ASSERT_TRUE(def.Save(1));
    // Duplicating a number that has no definition returns 0.
    EXPECT_EQ(DuplicateArticDef(9), 0);
    const int16_t copy = DuplicateArticDef(1);
    ASSERT_EQ(copy, 2);
    const ArticDef dup(copy);
    // The copy gets a shape of its own that draws the same, so a later change to one shape does
    // not reach the other definition.
    EXPECT_NE(dup.mainShape, shape);
    EXPECT_FALSE(ShapesDiffer(static_cast<uint16_t>(dup.mainShape), static_cast<uint16_t>(shape)));
    EXPECT_EQ(dup.flipShape, 0);
    ArticDef original(1);
    // Clears the id that duplication drops, in memory only, so that the two are compared without
    // it.
    original.flipShape = 0;
    EXPECT_TRUE(ArticDefsMatch(original, dup));
}

TEST_F(ArticDefMaintenanceTest, LibraryRecordsMatchByWhatTheirShapesDraw) {
    const int16_t a = ShapeOfSize(40), same = ShapeOfSize(40), other = ShapeOfSize(50);
    // Sets both shape flags, so both ids count as shapes even when one is 0.
    auto withShapes = [](int16_t main, int16_t alt) {
        ArticDef def;
        def.flags2 = ArticDef::kMainIsShape | ArticDef::kAltIsShape;
        def.mainShape = main;
        def.flipShape = alt;
        return def;
    };
    struct Row {
        ArticDef x, y;
        bool match;
    };
    // A differing size makes two definitions differ, while a differing reserved word, set below,
    // does not.
    ArticDef sized = withShapes(a, a);
    sized.sizeAlt = 3;
    ArticDef reserved = withShapes(a, a);
    reserved.reserved[0] = 5;
    // Ids are compared through their drawings: size 40 matches another 40 but not 50. An id of 0
    // matches 0 and differs from a real shape.
    const Row rows[] = {
        {withShapes(a, a), withShapes(a, same), true},
        {withShapes(a, 0), withShapes(0, 0), false},
        {withShapes(a, 0), withShapes(same, 0), true},
        {withShapes(a, a), withShapes(a, other), false},
        {withShapes(a, a), sized, false},
        {withShapes(a, a), reserved, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ArticDefsMatch(row.x, row.y), row.match);
}

TEST_F(ArticDefMaintenanceTest, ShapeAndFontReferencesFollowRenumbering) {
    ArticDef def;
    def.mainShape = 4;
    def.flipShape = 5;
    def.fontMain = 3;
    def.fontAlt = 8;
    ASSERT_TRUE(def.Save(1));
    // A shift by 0 changes nothing and so returns false, as does replacing a font by itself
    // further down.
    EXPECT_FALSE(ShiftArticShapes(5, 0));
    // The shift includes its start number: 5 becomes 7, while 4 lies below it and stays.
    EXPECT_TRUE(ShiftArticShapes(5, 2));
    EXPECT_EQ(ArticDef(1).mainShape, 4);
    EXPECT_EQ(ArticDef(1).flipShape, 7);
    EXPECT_TRUE(ArticDefsUseShape(7));
    EXPECT_TRUE(ClearArticShape(4));
    EXPECT_EQ(ArticDef(1).mainShape, 0);
    EXPECT_FALSE(ReplaceArticFont(3, 3));
    EXPECT_TRUE(ReplaceArticFont(3, 12));
    EXPECT_TRUE(ShiftArticFonts(10, -1));
    // The main font went from 3 to 12 by the replacement and to 11 by the shift from 10 up; 8 lies
    // below 10 and stays.
    EXPECT_EQ(std::make_pair(ArticDef(1).fontMain, ArticDef(1).fontAlt), std::make_pair(int16_t{11}, int16_t{8}));
    EXPECT_TRUE(ClearArticFont(8));
    EXPECT_FALSE(ArticDefsUseFont(8));
    BitVector used(0, false);
    MarkArticFontsUsed(used);
    EXPECT_TRUE(used.GetBit(11));
}

TEST_F(ArticDefMaintenanceTest, TheDocumentsFontMaintenanceReachesBothSymbolsFonts) {
    ArticDef def;
    def.fontMain = 3;
    def.sizeMain = 24;
    def.fontAlt = 3;
    def.sizeAlt = 20;
    ASSERT_TRUE(def.Save(1));
    EXPECT_TRUE(IsFontNumberUsed(3));
    // Only the description that matches font and size changes.
    EXPECT_TRUE(ReplaceFontDescriptions(MENSORFONT{3, 24, 0}, MENSORFONT{5, 18, 0}));
    // The main symbol matched font 3 at size 24 and takes the new font and size. The alternate has
    // the same font at size 20, so it keeps its own.
    EXPECT_EQ(ArticDef(1).GetMainFont(), (MENSORFONT{5, 18, 0}));
    EXPECT_EQ(ArticDef(1).GetAltFont(), (MENSORFONT{3, 20, 0}));
    // Builds on the replacement above: the main font, now 5, moves to 7, and the alternate's 3 is
    // below the start of 4.
    EXPECT_TRUE(ShiftFontNumbersEverywhere(4, 2));
    EXPECT_EQ(std::make_pair(ArticDef(1).fontMain, ArticDef(1).fontAlt), std::make_pair(int16_t{7}, int16_t{3}));
}

TEST_F(ArticDefMaintenanceTest, AssignmentsOfEntriesWithoutTheFlagAreOrphans) {
    const int32_t flagged = EntryNaming({1});
    const int32_t cleared = EntryNaming({1, 2});
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(cleared, record));
    record.flags &= ~kEntryHasArticulations;
    ASSERT_TRUE(SaveEntry(record));
    ArticAssign assign;
    assign.def = 1;
    // The append does not check that the entry exists, which is how an assignment without an entry
    // can be made here.
    ASSERT_GE(AppendArticulationAssign(cleared + 100, assign), 0); // no such entry
    // The result counts entries, not assignments: three assignments go, two of the cleared entry
    // and one of the missing entry.
    EXPECT_EQ(RemoveOrphanArticulationAssigns(), 2);
    EXPECT_EQ(DefsOf(flagged), std::vector<int16_t>{1});
    EXPECT_FALSE(ArticAssignsExist(cleared));
    EXPECT_FALSE(ArticAssignsExist(cleared + 100));

    // Entry 0 with index 0 is the start position. The walk returns to it when no assignment is
    // left, so the same variables can start over.
    int32_t entry = 0;
    int index = 0;
    ASSERT_TRUE(NextArticAssign(entry, index));
    EXPECT_EQ(std::make_pair(entry, index), std::make_pair(flagged, 0));
    EXPECT_FALSE(NextArticAssign(entry, index));
    EXPECT_EQ(std::make_pair(entry, index), std::make_pair(0, 0));
}

} // namespace
