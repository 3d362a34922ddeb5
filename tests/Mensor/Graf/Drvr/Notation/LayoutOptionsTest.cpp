// The settings page layout takes from the document options: page formats, the system start, brace shapes.
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/Graf/Drvr/Notation/BracketShapes.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"

#include <cstring>

TEST_F(PageLayoutTest, NewPagesAndSystemsTakeTheDocumentsPageFormat) {
    ScoreBuilder().Measures(1).Staff(1).Parts(1);
    // A reference to the live options, so each write below counts at once without a save or a
    // reload.
    ScorePageFormat& score = GetDocOptions().pageFormat;
    score.height = 4000;
    score.Word(5) = -200;  // top margin, set A
    score.Word(13) = -50;  // system top
    score.Word(15) = -300; // system bottom
    score.Word(22) = -400; // first system top
    score.Word(25) = 80;   // system scaling
    ScorePageFormat parts;
    parts.width = 2000;
    // The score's format keeps this switch on, so the two formats can be told apart by it.
    parts.Word(19) = 0; // no first-system values
    // The parts' format is kept as raw words, so the filled structure is copied over it byte for
    // byte.
    std::memcpy(GetDocOptions().partsPageFormat.words, &parts, sizeof parts);

    // The format is chosen by the current part; here that is the score. The result is a copy and
    // is fetched again after the part changes.
    LayoutPageFormat f = GetCurrentPageFormat();
    EXPECT_EQ(f.pageHeight, 4000);
    // The width was not set above and keeps its default: 2448 / 288 = 8.5 inches.
    EXPECT_EQ(f.pageWidth, 2448);
    EXPECT_EQ(f.margTopA, -200);
    EXPECT_EQ(f.sysTop, -50);
    EXPECT_EQ(f.sysBottom, -300);
    EXPECT_EQ(f.firstSysTop, -400);
    EXPECT_EQ(f.sysPercent, 80);
    EXPECT_EQ(f.firstSystemSwitch, 1);
    EXPECT_EQ(f.staffHeight, 1536);

    BeginBitmap(72);
    // Drawing the page lays it out first, which creates the page and system records read below.
    GetCurrentReportTable().DrawPage(1, 0, nullptr, false, 1, nullptr, true);
    PageSpec page(1);
    EXPECT_EQ(page.height, 4000);
    EXPECT_EQ(page.margTop, -200);
    StaffSystemSpec system(1);
    // The first system takes the first-system top of -400 and not the ordinary system top of -50,
    // because the switch is on.
    EXPECT_EQ(system.top, -400);
    EXPECT_EQ(system.bottom, -300);
    EXPECT_EQ(system.ssysPercent, 80);

    SetCurrentPart(1, false);
    f = GetCurrentPageFormat();
    // The height set for the score does not reach the parts: theirs is still the default 3168, or
    // 11 inches.
    EXPECT_EQ(f.pageHeight, 3168);
    EXPECT_EQ(f.pageWidth, 2000);
    EXPECT_EQ(f.firstSystemSwitch, 0);
    // The current part is shared state, so the score is made current again.
    SetCurrentPart(0, false);
}

// The courtesy key, time and clef at system ends: bits 0-2 of one option word, all on in a new document.
TEST_F(PageLayoutTest, TheCourtesySwitchesFollowTheirOptionBits) {
    EXPECT_TRUE(GetSystemOptions().courtesyKey && GetSystemOptions().courtesyTime && GetSystemOptions().courtesyClef);
    constexpr int kCourtesyWord = 3;
    // Bit value 1 is the key, 2 the time and 4 the clef, so 7 turns on all three. Each bit is also
    // tried alone to show that none of them switches a neighbour.
    struct Case {
        int16_t word;
        bool key, time, clef;
    } cases[] = {{7, true, true, true},
                 {0, false, false, false},
                 {1, true, false, false},
                 {2, false, true, false},
                 {4, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        int16_t words[6] = {};
        words[kCourtesyWord] = c.word;
        ASSERT_TRUE(SaveOptionIncident(OtherTag::OptionBlock44, 0, words));
        // Saving changes the stored record; the options in memory follow once they are loaded
        // again.
        LoadDocumentOptions();
        const SystemOptions s = GetSystemOptions();
        EXPECT_EQ(s.courtesyKey, c.key);
        EXPECT_EQ(s.courtesyTime, c.time);
        EXPECT_EQ(s.courtesyClef, c.clef);
    }
}

TEST_F(PageLayoutTest, TheSystemStartAndBracesFollowTheDocumentOptions) {
    DOCOPTIONBLOCK& o = GetDocOptions();
    EXPECT_EQ(GetSystemOptions().spaceAfterClef, 64);
    EXPECT_EQ(GetSystemOptions().spaceAfterKey, 48);
    EXPECT_EQ(GetSystemOptions().spaceAfterTime, 48);
    // Values changed directly in memory need no reload, as GetSystemOptions builds its answer from
    // them at each call.
    o.spaceAfterClef = 70, o.spaceAfterKey = 50, o.spaceAfterTime = 40;
    EXPECT_EQ(GetSystemOptions().spaceAfterClef, 70);
    EXPECT_EQ(GetSystemOptions().spaceAfterKey, 50);
    EXPECT_EQ(GetSystemOptions().spaceAfterTime, 40);

    // A one-staff system shows its opening barline only when the option says so.
    ScoreBuilder().Measures(1).Staff(1);
    BeginBitmap(72);
    GetCurrentReportTable().DrawPage(1, 0, nullptr, false, 0, nullptr, true);
    ASSERT_FALSE(GetCurrentReportTable().systems.empty());
    // This refers to an element of the table's list, so the page must not be drawn again while it
    // is in use.
    StaffSystemInfo& system = GetCurrentReportTable().systems.front();
    // The return value is the x position after the barline; getting the starting 100 back means
    // that nothing was drawn.
    EXPECT_EQ(system.DrawSystemStartBarline(100, 1, false), 100);
    o.leftBarlineSingleStaff = true;
    EXPECT_GT(system.DrawSystemStartBarline(100, 1, false), 100);
    o.leftBarlineMultiStaff = false;
    EXPECT_GT(system.DrawSystemStartBarline(100, 1, false), 100) << "one staff: the single-staff option";
    o.leftBarlineMultiStaff = true;

    // The style: the first measure's own left barline; the default one is plain, or with the follow option none
    // at measure 1 and elsewhere the previous measure's right barline, a tick counting as plain.
    ScoreBuilder().Measures(1);
    // Puts the left style on measure 2 and the right style on measure 1, the pair that decides the
    // barline of a system starting at measure 2.
    auto setStyles = [](uint16_t left, uint16_t previousRight) {
        UndoRecordingScope bulk(kUndoRecordingBulk);
        MSPEC previous(1), second(2);
        // Only the style bits are replaced; the other flags in the word stay as they were.
        previous.meflag = static_cast<uint16_t>((previous.meflag & ~BarlineStyle::Mask) | previousRight);
        second.newflag = static_cast<uint16_t>((second.newflag & ~BarlineStyle::Mask) | left);
        previous.Save(1);
        second.Save(2);
    };
    // Drawn from x = 0, each barline returns its own width in 64ths, which serves as the expected
    // advance below.
    const int32_t plainBar = DrawBarline(BarlineStyle::Normal, 0, 0, 0, 6400, false, false, false);
    const int32_t finalBar = DrawBarline(BarlineStyle::Final, 0, 0, 0, 6400, false, false, false);
    const int32_t doubleBar = DrawBarline(BarlineStyle::Double, 0, 0, 0, 6400, false, false, false);
    // If two styles had the same width, the cases below could not tell which of them was drawn.
    ASSERT_NE(plainBar, finalBar);
    ASSERT_NE(plainBar, doubleBar);
    struct Case {
        bool follows;
        int16_t first;
        uint16_t left, previousRight;
        int32_t width;
    };
    // In the fourth case measure 2 has the default left style and measure 1 ends in a tick, so a
    // plain bar is expected; in the fifth the measure's own double bar wins over the final one
    // before it.
    for (const Case c : {Case{false, 2, BarlineStyle::Default, BarlineStyle::Final, plainBar},
                         Case{false, 2, BarlineStyle::Double, BarlineStyle::Final, doubleBar},
                         Case{true, 2, BarlineStyle::Default, BarlineStyle::Final, finalBar},
                         Case{true, 2, BarlineStyle::Default, BarlineStyle::Tick, plainBar},
                         Case{true, 2, BarlineStyle::Double, BarlineStyle::Final, doubleBar},
                         Case{true, 1, BarlineStyle::Default, BarlineStyle::Default, 0}}) {
        o.leftBarlineFollowsMeasure = c.follows;
        setStyles(c.left, c.previousRight);
        // The width in 64ths is rounded to the nearest whole unit: 100 gives (100 + 32) / 64 = 2.
        // A width of 0 leaves x at 100.
        EXPECT_EQ(system.DrawSystemStartBarline(100, c.first, false), 100 + (c.width + 32) / 64)
            << c.follows << " " << c.first << " " << c.left << " " << c.previousRight;
    }
    o.leftBarlineFollowsMeasure = false;

    // Drawn before the options change, to have a result for the last comparison.
    const int32_t plain = DrawBracket(BracketKind::Piano, 1000, 500, 200, false);
    EXPECT_EQ(GetBraceSettings().tipDepth, 12);
    o.braceTipDepth = 30;
    o.braceEndThickness = 1.5;
    EXPECT_EQ(GetBraceSettings().tipDepth, 30);
    // 1.5 has an exact binary form, so the conversion to float loses nothing and plain equality
    // holds.
    EXPECT_EQ(GetBraceSettings().endThickness, 1.5f);
    EXPECT_NE(DrawBracket(BracketKind::Piano, 1000, 500, 200, false), plain) << "the tip depth shapes the brace";
}
