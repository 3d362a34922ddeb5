/*
 * Stores clefs in measure holders and in the staff's first clef, then asks GetClefAtPoint for the
 * clef at measure 3. The expected order is the measure's own holder, a fallback of 0 or more, the
 * earlier holder, then the staff's first clef. A second test pins values of the factory table and
 * the limits of a clef index.
 */
#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Graf/Drvr/ClefDefs.h"
#include "Mensor/Graf/Drvr/StaffSpec.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

void StoreHolderClef(int16_t staff, int16_t measure, int16_t clef) {
    GFHOLD holder;
    holder.Load(staff, measure);
    holder.data.clef = clef;
    ASSERT_TRUE(holder.Save(staff, measure));
}

void StoreFirstClef(int16_t staff, uint8_t clef) {
    StaffSpec spec(staff);
    spec.clefs[0] = clef;
    ASSERT_TRUE(spec.Save(staff));
}

} // namespace

class ClefInEffectTest : public ScoreTest {};

TEST_F(ClefInEffectTest, TheClefComesFromTheHolderAnEarlierHolderOrTheStaff) {
    constexpr int16_t kBass = 3, kAlto = 1, kDamaged = 40;
    struct Case {
        const char* name;
        int16_t holder2, holder3; // clefs stored in measures 2 and 3 (-1: no holder)
        uint8_t firstClef;
        int16_t fallback;
        int16_t expected; // at measure 3
    } cases[] = {
        {"the measure's own holder", kAlto, kBass, 0, -1, kBass},
        {"an earlier holder", kAlto, -1, 0, -1, kAlto},
        {"the fallback before earlier holders", kAlto, -1, 0, 8, 8},
        {"the staff's first clef", -1, -1, kBass, -1, kBass},
        {"a damaged holder index is passed over", kAlto, kDamaged, 0, -1, kAlto},
        {"a damaged first clef draws the treble clef", -1, kDamaged, 200, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh score: a holder stored for the row before would otherwise answer
        // for a row that stores none.
        TearDown();
        SetUp();
        ScoreBuilder().Measures(3).Staff(1);
        StoreFirstClef(1, c.firstClef);
        if (c.holder2 >= 0)
            StoreHolderClef(1, 2, c.holder2);
        if (c.holder3 >= 0)
            StoreHolderClef(1, 3, c.holder3);
        int16_t clef = GetClefAtPoint(1, 3, c.fallback);
        EXPECT_EQ(clef, c.expected);
        // Damaged rows matter here: a stored 40 or 200 must not come back, since callers may index
        // the clef table with the result.
        EXPECT_TRUE(IsValidClefIndex(clef));
    }
}

TEST_F(ClefInEffectTest, TheFactoryTableNamesEachClefsCharacterAndMiddleC) {
    EXPECT_EQ(GetFactoryClefDef(0).adjust, -10);
    EXPECT_EQ(uint32_t{GetFactoryClefDef(0).clefChar}, 38u);
    EXPECT_EQ(GetFactoryClefDef(3).adjust, 2);
    EXPECT_EQ(GetFactoryClefDef(13).adjust, -17);
    EXPECT_EQ(GetFactoryClefDef(16).flag, 5);
    EXPECT_FALSE(IsValidClefIndex(kClefCount));
    EXPECT_FALSE(IsValidClefIndex(-1));
    // Comparing addresses shows that an index one past the end yields entry 0 itself.
    EXPECT_EQ(&GetFactoryClefDef(kClefCount), &GetFactoryClefDef(0));
}
