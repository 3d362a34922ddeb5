// The notation plug-ins' own rules, outside a host: the tempo mark's text, the coda system's margins and the layout
// query's system height, the divider's text and settings.

#include "Scv/PlugIns/Notation/CodaBuilder/CodaBuilder.h"
#include "Scv/PlugIns/Notation/LayoutQueries.h"
#include "Scv/PlugIns/Notation/SplitMark/SplitMark.h"
#include "Scv/PlugIns/Notation/TempoMarker/TempoMarker.h"
#include "Scv/PlugIns/Notation/TempoMarker/TextExprDefList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TempoMark, NewDefinitionHeaderWords) {
    tempo::TextExprDefItem item;
    // The filler makes untouched bytes visible: a word the function sets no longer reads 0xABAB,
    // even where the value it writes is 0.
    item.record.assign(tempo::kDefinitionHeaderBytes, 0xAB);
    tempo::InitTempoExprDef(item);
    const struct {
        int offset;
        int16_t value;
    } cases[] = {{12, 1}, {24, 0}, {26, 0}, {28, 7}, {30, 0}, {32, 25}};
    for (const auto& c : cases)
        EXPECT_EQ(item.Word(c.offset), c.value) << "byte " << c.offset;
    // Word answers a signed 16-bit value, in which 0xABAB is negative. The cast makes it
    // comparable with the positive constant.
    EXPECT_EQ(static_cast<uint16_t>(item.Word(4)), 0xABAB) << "the playback words are the run's to set";
    EXPECT_EQ(static_cast<uint16_t>(item.Word(10)), 0xABAB);
}

TEST(TempoMark, TextOfTheChoices) {
    tempo::TempoDialogRecord record;
    // The dot adds half to the quarter: 1024 + 512 = 1536, the duration checked below. kPlayback
    // has no part in the note's text.
    record.flags = tempo::kQuarter | tempo::kDotted | tempo::kPlayback;
    std::strcpy(record.metronome, "12a4");
    const tempo::MetronomeMark mark = tempo::BuildMark(record);
    EXPECT_EQ(mark.note, "qk");
    EXPECT_EQ(mark.duration, 1536);
    EXPECT_EQ(mark.digits, "\xC8\xC1\xAA") << "the sign, then the digits up to the first other character";
    // The number is read by the same rule as the digits: it stops at the "a", so the 4 behind it
    // counts in neither.
    EXPECT_EQ(tempo::MetronomeValue(record.metronome), 12);

    std::strcpy(record.metronome, "100");
    record.flags = tempo::kQuarter;
    EXPECT_EQ(tempo::BuildMark(record).digits, "\xC8\xC1\xBC\xBC");
    record.displayText = 1;
    std::strcpy(record.tempoText, "Andante");
    std::strcpy(record.metronome, "76");
    // The text comes first in its own font, then two spaces, then the mark. The note letter and
    // the digits differ in size, so a size command stands between them.
    EXPECT_EQ(tempo::ExpressionText(record, tempo::BuildMark(record)),
              "^font(Times New Roman)^nfx(65)^size(12)Andante  ^font(Cadenzo)^nfx(64)^size(14)q^size(24)\xC8\xA6\xA4");
    // Without the mark its font commands and the two spaces before them go too, so nothing trails
    // the text.
    record.displayMark = 0;
    EXPECT_EQ(tempo::ExpressionText(record, tempo::BuildMark(record)),
              "^font(Times New Roman)^nfx(65)^size(12)Andante");
    record.tempoText[0] = 0;
    EXPECT_EQ(tempo::ExpressionText(record, tempo::BuildMark(record)), " ") << "an empty text and no mark";
    // With no note value chosen there is no length to give, and the duration is 0 instead of a
    // default note.
    record.flags = 0;
    EXPECT_EQ(tempo::BuildMark(record).duration, 0);
}

TEST(TempoMark, BeatUnitOfTheMeasure) {
    // Beats are durations with 1024 to the quarter, and a dotted one is three halves of its note:
    // 768 is 512 + 256, a dotted eighth. The last three rows fall back to the plain quarter: 4096
    // and 128 are not among the notes offered, and a composite meter gives it even for a beat of
    // 512.
    const struct {
        int16_t beat;
        bool composite;
        uint8_t flags;
    } cases[] = {{256, false, tempo::kSixteenth},
                 {768, false, tempo::kEighth | tempo::kDotted},
                 {1536, false, tempo::kQuarter | tempo::kDotted},
                 {3072, false, tempo::kHalf | tempo::kDotted},
                 {4096, false, tempo::kQuarter},
                 {128, false, tempo::kQuarter},
                 {512, true, tempo::kQuarter}};
    for (const auto& c : cases)
        EXPECT_EQ(tempo::BeatFlags(c.beat, c.composite), c.flags) << c.beat;
}

// The end is the first measure after the system: the system from 1 to 9 below has eight measures,
// which is why its width tables hold eight numbers.
pdk::MDTStaffSystemSpec2001 SystemSpec(int16_t start, int16_t end, int16_t left, int16_t right) {
    pdk::MDTStaffSystemSpec2001 system{};
    system.mestart = start;
    system.mend = end;
    system.left = left;
    system.right = right;
    system.horzPercent = -1;
    system.staveflag = 1;
    return system;
}

TEST(CodaSystem, MarginsShareTheLineByTheWidthsOfTheTwoParts) {
    // The right margin is negative because it is measured leftwards from the page's right edge.
    // The usable line is then 2448 - 144 - 144 = 2160.
    pdk::MDTPageSpec page{};
    page.width = 2448;
    page.margLeft = 144;
    page.margRight = -144;
    page.percent = 100;
    const pdk::CSystemList systems({SystemSpec(1, 9, 0, 0)});
    // Equal widths before and after measure 5: the first part gives up half the line and about half the gap.
    const coda::MeasureWidthTable equal({300, 300, 300, 300, 300, 300, 300, 300}, systems);
    EXPECT_EQ(equal.SumScaled(1, 4), 1200);
    EXPECT_EQ(equal.SumScaled(8, 3), 0) << "an empty range";
    const coda::CodaPlacement placed = coda::PlaceCoda(equal, 1, 9, 5, 144, page, systems.System(1));
    const int32_t usable = 2448 - 144 - 144;
    // The products come before the divisions, since 1300 / 2600 alone would be 0 in whole numbers.
    // 2160 * 1300 / 2600 is 1080 and the first part's share of the gap is 72, so its right margin
    // is -1152.
    EXPECT_EQ(placed.firstRight, -(usable * 1300 / 2600 + 144 * 900 / 1800));
    // The coda takes the other 72 of the gap, which makes 1152. The first part ends at 2160 - 1152
    // = 1008, and from there to 1152 the full gap of 144 is open.
    EXPECT_EQ(placed.codaLeft, usable * 1300 / 2600 + (144 - 144 * 900 / 1800));
    // Measures of no width still split: the parts share the line equally.
    const coda::MeasureWidthTable empty({0, 0, 0, 0, 0, 0, 0, 0}, systems);
    const coda::CodaPlacement even = coda::PlaceCoda(empty, 1, 9, 5, 144, page, systems.System(1));
    // All widths are 0, so a share by width would divide by zero. Half of the line and half of the
    // gap give the same 1152 as equal widths do.
    EXPECT_EQ(even.firstRight, -(usable / 2 + 144 / 2));
    EXPECT_EQ(even.codaLeft, usable / 2 + 144 / 2);
}

TEST(LayoutQueries, SystemHeightAndVersions) {
    // top is read and written by SystemHeight, so it is set back to -40 before each call;
    // otherwise the offset of the call before would be counted again.
    int32_t top = -40;
    EXPECT_EQ(layout::SystemHeight(layout::LayoutForm::Divider, 0, 96, 300, 10, top, -20, 100), 300 + 10 - 40 - 20);
    EXPECT_EQ(top, -30) << "the first staff's offset joins the top";
    top = -40;
    EXPECT_EQ(layout::SystemHeight(layout::LayoutForm::Coda, 0, 384, 300, 10, top, -20, 100), 250);
    top = -40;
    // Whole-number steps again: 300 - 20 is 280, at 50 % it is 140, times 96 / 16 it is 840, and
    // 840 / 96 is cut to 8. The height is -40 + 8 = -32.
    EXPECT_EQ(layout::SystemHeight(layout::LayoutForm::Divider, 2, 96, 300, 0, top, -20, 50),
              -40 + ((300 - 20) * 50 / 100 * 96 / 16) / 96);
    // The top byte carries the version: 17 gives 2012 and 15 gives 2010, each 1995 more. For 4 the
    // same sum would be 1999, not 1998, so one constant does not serve all versions.
    EXPECT_EQ(layout::ZTX_ScorvoVersion(0x11000000), 2012);
    EXPECT_EQ(layout::ZTX_ScorvoVersion(0x0F000200), 2010);
    EXPECT_EQ(layout::ZTX_ScorvoVersion(0x04000000), 1998);
}

TEST(Dividers, TextSettingsAndOffset) {
    char text[128];
    splitmark::DividerText(14, text, sizeof text);
    EXPECT_STREQ(text, "^font(BurinetFontSet)^size(14)^efx(plain)\xBB");
    // Recognition needs both the font at the front and the divider character at the end; the two
    // texts refused below each break one of them.
    EXPECT_TRUE(splitmark::IsDividerText(text));
    EXPECT_FALSE(splitmark::IsDividerText("^font(BurinetFontSet)^size(14)^efx(plain)x"));
    EXPECT_FALSE(splitmark::IsDividerText("^font(Times)^size(14)^efx(plain)\xBB"));
    EXPECT_EQ(splitmark::AutoCalcVAdjust(14), 72);
    splitmark::structDialogRecord record{};
    // The record starts as zeros, so a marker other than 0 is needed to show that the reset leaves
    // this field alone.
    record.ok = 5;
    splitmark::XQD_REG_ResetToDefaults(record);
    EXPECT_EQ(record.firstPage, 1);
    EXPECT_EQ(record.lastPage, 1);
    EXPECT_EQ(record.fontSize, 14);
    EXPECT_EQ(record.leftSide, 1);
    EXPECT_EQ(record.rightSide, 1);
    EXPECT_EQ(record.ok, 5) << "the OK flag and what follows are not reset";
}

} // namespace
