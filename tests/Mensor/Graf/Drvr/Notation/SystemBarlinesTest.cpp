// The barlines that close measures across a system, the staff lines of staves that staff styles hide for a
// stretch of the system, and the clefs that open a system, drawn on page 1 and compared as display-list dumps.
#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/Signatures/ClefDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"

#include <functional>

namespace system_barlines_test {

constexpr int16_t kHidingStyle = 1;

// A staff style that hides its staves.
void SaveHidingStyle() {
    StaffStyle style;
    style.mask2 = StyleMask2::HideMode;
    StaffSpec hidden;
    hidden.SetHideMode(kHideAlways);
    style.spec.moreFlags = hidden.moreFlags;
    ASSERT_TRUE(style.Save(kHidingStyle));
}

void SetBarline(int16_t measure, uint8_t kind, uint16_t auxBits = 0) {
    MSPEC spec(measure);
    spec.meflag = static_cast<uint16_t>((spec.meflag & ~BarlineStyle::Mask) | kind);
    spec.auxflag |= auxBits;
    ASSERT_TRUE(spec.Save());
}

void StartSystem(int16_t measure) {
    MSPEC spec(measure);
    spec.meflag |= MeasureFlag::NewSystem;
    ASSERT_TRUE(spec.Save());
}

// Whole notes on every staff and measure.
void WholeNotes(ScoreBuilder& b, int16_t staves, int16_t measures) {
    b.Measures(measures);
    for (int16_t staff = 1; staff <= staves; ++staff) {
        b.Staff(staff);
        for (int16_t m = 1; m <= measures; ++m)
            b.Layer(staff, m, 0, {Note(WHOLE, {0})});
    }
}

const NamedScore kBarlineScores[] = {
    // Staff 2 hidden in measures 2 and 3: its lines stop at the barline after measure 1 and start again at the one
    // before measure 4; the barline between the hidden measures leaves it out, the two around them reach it.
    {"HiddenStretch",
     [](ScoreBuilder& b) {
         WholeNotes(b, 3, 4);
         SaveHidingStyle();
         b.StyleOver(2, kHidingStyle, 2, 3);
     }},
    // The normal barline that ends the piece becomes a final one; the one that ends the first system stays.
    {"FinalAtPieceEnd",
     [](ScoreBuilder& b) {
         WholeNotes(b, 1, 4);
         StartSystem(3);
         GetBarlineOptions().finalAtPieceEnd = true;
     }},
    // The barline that ends a system is one line through both staves; those inside stay on each staff.
    {"SystemEndThrough",
     [](ScoreBuilder& b) {
         WholeNotes(b, 2, 4);
         StartSystem(3);
         GetBarlineOptions().systemEndThrough = true;
     }},
    // Only the barline that ends the piece goes through the system.
    {"PieceEndThrough",
     [](ScoreBuilder& b) {
         WholeNotes(b, 2, 4);
         StartSystem(3);
         GetBarlineOptions().pieceEndThrough = true;
     }},
    // A tick keeps to the top of each staff even where the system's end goes through.
    {"TickAtSystemEnd",
     [](ScoreBuilder& b) {
         WholeNotes(b, 2, 2);
         SetBarline(2, BarlineStyle::Tick);
         GetBarlineOptions().systemEndThrough = true;
     }},
    // No measure barlines at all, and a measure that hides a barline of kind none.
    {"BarlinesOff",
     [](ScoreBuilder& b) {
         WholeNotes(b, 1, 2);
         GetBarlineOptions().shown = false;
     }},
    {"HiddenBarline",
     [](ScoreBuilder& b) {
         WholeNotes(b, 1, 2);
         SetBarline(1, BarlineStyle::None, MeasureAuxFlag::HideBarline);
     }},
    // Clefs open only the page's first system; the space before and after them moves the music.
    {"ClefsOnFirstSystemOnly",
     [](ScoreBuilder& b) {
         WholeNotes(b, 1, 4);
         StartSystem(3);
         GetSystemClefOptions().firstSystemOnly = true;
         GetSystemClefOptions().spaceBefore = 30;
         GetSystemClefOptions().spaceAfter = 20;
     }},
};

TEST_F(PageLayoutTest, MeasureBarlinesStaffStretchesAndSystemClefsDrawAsExpected) {
    for (const NamedScore& score : kBarlineScores) {
        SCOPED_TRACE(score.name);
        StartAfresh(score);
        BeginBitmap(96);
        ExpectMatchesFile(DrawAndDump(1),
                          std::string("Mensor/Graf/Drvr/Notation/expected/barlines/") + score.name + ".txt");
        GetGState().EndDrawing();
    }
}

class SystemBarlineWidthTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        WholeNotes(builder, 2, 3);
        system.spec.number = 1;
        for (int16_t staff = 1; staff <= 2; ++staff) {
            INSTUSED used;
            used.inst = staff;
            used.separ = static_cast<int16_t>(-320 * (staff - 1));
            ASSERT_TRUE(system.iuList.AppendStaff(used));
        }
    }
    ScoreBuilder builder;
    StaffSystemInfo system;
};

TEST_F(SystemBarlineWidthTest, MeasuringGivesTheWidthOfTheBarlineThatWouldBeDrawn) {
    // Every measure hides its barline: that leaves out only a barline of kind none.
    const BarlineOptions& o = GetBarlineOptions();
    auto mvpu = [](int32_t width) { return (width + 32) / 64; };
    struct Case {
        const char* name;
        uint8_t kind;
        int16_t measure;
        bool atSystemEnd;
        std::function<void()> options;
        int32_t width;
    } cases[] = {
        {"a normal barline inside the system", BarlineStyle::Normal, 1, false, [] {}, mvpu(o.thinWidth)},
        {"the end of the piece with the final option", BarlineStyle::Normal, 3, true,
         [] { GetBarlineOptions().finalAtPieceEnd = true; }, mvpu(o.finalSpacing + o.thickWidth)},
        {"an inner system end with the final option", BarlineStyle::Normal, 2, true,
         [] { GetBarlineOptions().finalAtPieceEnd = true; }, mvpu(o.thinWidth)},
        {"through the system at its end", BarlineStyle::Double, 2, true,
         [] { GetBarlineOptions().systemEndThrough = true; }, mvpu(o.doubleSpacing + o.thinWidth)},
        {"barlines not shown", BarlineStyle::Thick, 1, false, [] { GetBarlineOptions().shown = false; }, 0},
        {"a hidden barline of kind none", BarlineStyle::None, 1, false, [] {}, 0},
    };
    for (const Case& c : cases) {
        GetBarlineOptions() = BarlineOptions();
        c.options();
        MSPEC spec(c.measure);
        spec.meflag = static_cast<uint16_t>((spec.meflag & ~BarlineStyle::Mask) | c.kind);
        spec.auxflag |= MeasureAuxFlag::HideBarline;
        EXPECT_EQ(system.DrawMeasureBarline(c.measure, 2000, 500, 1, c.atSystemEnd, false, spec), c.width) << c.name;
    }
}

TEST_F(SystemBarlineWidthTest, ClefsOfStavesAtTheirOwnPercentageStartInPlaceAndEndScaled) {
    constexpr int32_t kStart = 300;
    const int32_t before = kStart + GetSystemClefOptions().spaceBefore;
    const int32_t full = system.DrawSystemClefs(1, 2000, kStart, false, true);
    ASSERT_GT(full, before);
    system.spec.SetStaffPercent(1, 75);
    system.spec.SetStaffPercent(2, 75);
    ASSERT_EQ(system.spec.GetStaffPercent(2), 75);
    // The clef starts at the same page place and is three quarters as wide.
    const int32_t scaled = system.DrawSystemClefs(1, 2000, kStart, false, true);
    EXPECT_NEAR(scaled, before + (full - before) * 3 / 4, 1);
    EXPECT_EQ(GetGState().uniformZoom, 100) << "the zoom comes back";
    // The space after the clefs follows their end; a system that is not the page's first shows none.
    GetSystemClefOptions().spaceAfter = 20;
    EXPECT_EQ(system.DrawSystemClefs(1, 2000, kStart, false, true), scaled + 20);
    GetSystemClefOptions().firstSystemOnly = true;
    EXPECT_EQ(system.DrawSystemClefs(1, 2000, kStart, false, false), kStart);
    EXPECT_EQ(system.DrawSystemClefs(1, 2000, kStart, false, true), scaled + 20);
}

} // namespace system_barlines_test
