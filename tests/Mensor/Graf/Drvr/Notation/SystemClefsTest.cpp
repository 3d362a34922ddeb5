// The clefs that open a system: which staves show one there.
#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/Layout/Pitch/KeyInEffect.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/ClefDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"

namespace system_clefs_test {

// The fixture holds one staff of three measures and a system whose list is filled by hand.
// DrawSystemClefs can therefore be called directly, with no page laid out first.
class SystemClefsTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        ScoreBuilder().Measures(3).Staff(1);
        INSTUSED used;
        used.inst = 1;
        ASSERT_TRUE(system.iuList.AppendStaff(used));
    }
    // Changes the saved record of staff 1, so the next draw sees the edit. The parameter is a
    // plain function pointer, which takes only lambdas without captures.
    static void EditStaff(void (*edit)(StaffSpec&)) {
        StaffSpec spec;
        ASSERT_TRUE(spec.LoadRecord(1));
        edit(spec);
        ASSERT_TRUE(spec.Save(1));
    }
    StaffSystemInfo system;
};

TEST_F(SystemClefsTest, AClefOpensTheSystemUnlessTheStaffOrItsMeasureHidesIt) {
    constexpr int32_t kStart = 100;
    struct Case {
        const char* name;
        void (*prepare)();
        int16_t measure;
        bool shown;
    } cases[] = {
        {"a plain staff", [] {}, 2, true},
        {"a staff that shows no clefs", [] { EditStaff([](StaffSpec& s) { s.instflag |= StaffInstFlag::NoClefs; }); },
         2, false},
        {"a clef hidden in its measure",
         [] {
             // The hold is for staff 1 in measure 2, the same measure this case draws.
             GFHOLD holder(1, 2);
             holder.SetClefDisplayMode(kClefHidden);
             holder.Save(1, 2);
         },
         2, false},
        {"tablature with its clef at the start only, later",
         [] {
             EditStaff([](StaffSpec& s) {
                 s.flag |= StaffFlag::Tablature;
                 s.moreFlags |= StaffMoreFlag::TablatureClefAtStartOnly;
             });
         },
         2, false},
        {"tablature with its clef at the start only, in measure 1",
         [] {
             // The flags are those of the case before. Only the measure differs, and measure 1
             // counts as the start, so the clef shows.
             EditStaff([](StaffSpec& s) {
                 s.flag |= StaffFlag::Tablature;
                 s.moreFlags |= StaffMoreFlag::TablatureClefAtStartOnly;
             });
         },
         1, true},
        {"the same, forced in its measure",
         [] {
             EditStaff([](StaffSpec& s) {
                 s.flag |= StaffFlag::Tablature;
                 s.moreFlags |= StaffMoreFlag::TablatureClefAtStartOnly;
             });
             // The forced mode outweighs the start-only flag, which alone would leave measure 2
             // without a clef.
             GFHOLD holder(1, 2);
             holder.SetClefDisplayMode(kClefForced);
             holder.Save(1, 2);
         },
         2, true},
    };
    for (const Case& c : cases) {
        // Staff records and holds saved by one case would carry over into the next, so each case
        // gets a fresh document.
        TearDown();
        SetUp();
        c.prepare();
        // The call returns the x where the clefs end, so a result beyond kStart means that a clef
        // took up room.
        EXPECT_EQ(system.DrawSystemClefs(c.measure, 0, kStart, false, true) > kStart, c.shown) << c.name;
    }
}

TEST_F(SystemClefsTest, AStaffShownTransposedKeepsItsFixedClef) {
    const bool saved = IsDisplayTransposed();
    SetDisplayTransposed(true);
    EditStaff([](StaffSpec& s) {
        s.transposition = StaffTransposition::DisplayBit;
        s.clefs[1] = kBassClef;
    });
    // Starting at x 0 makes the returned end directly comparable with the widths that DrawClef
    // gives below.
    const int32_t fixed = system.DrawSystemClefs(1, 0, 0, false, true);
    SetDisplayTransposed(false);
    const int32_t own = system.DrawSystemClefs(1, 0, 0, false, true);
    // The display setting is global and must be put back before the ASSERT below, which can leave
    // the test early.
    SetDisplayTransposed(saved);
    const int32_t bass = DrawClef(kBassClef, 1, 1, 1, -1, kClefGap, 0, 100, false, nullptr, nullptr, 0);
    const int32_t treble = DrawClef(kTrebleClef, 1, 1, 1, -1, kClefGap, 0, 100, false, nullptr, nullptr, 0);
    ASSERT_NE(bass, treble) << "the two clefs must differ in width for this test";
    EXPECT_EQ(fixed, bass);
    EXPECT_EQ(own, treble);
}

} // namespace system_clefs_test
