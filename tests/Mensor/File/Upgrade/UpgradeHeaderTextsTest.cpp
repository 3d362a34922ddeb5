// The layouts before 3.6: header and footer texts and staff names become texts of the block tag with the older
// text-block records, and grouped shapes are merged into one; without the text engine and drawing the font
// commands are empty and the fonts' ascent is 0.

#include "Mensor/File/Upgrade/UpgradeHeaderTexts.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Util/DefaultFonts.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace OlderFilesFixture;

// A text as the incidents of an Others record from the incident given, NUL-padded to whole incidents (at least
// `incidents` of them).
void PutText(ScoreRecords& r, int16_t tag, uint16_t cmper, int16_t first, const std::string& text,
             size_t incidents = 1) {
    std::string bytes = text + std::string(1, '\0');
    bytes.resize(std::max((bytes.size() + 11) / 12, incidents) * 12, '\0');
    for (size_t at = 0; at < bytes.size(); at += 12) {
        Words12 w{};
        std::memcpy(w.data(), bytes.data() + at, 12);
        r.Other(tag, cmper, static_cast<int16_t>(first + at / 12), w);
    }
}
Bytes TextRecords(int16_t tag, uint16_t cmper, const std::string& text) {
    std::string bytes = text + std::string(1, '\0');
    bytes.resize((bytes.size() + 11) / 12 * 12, '\0');
    Bytes out;
    for (size_t at = 0; at < bytes.size(); at += 12) {
        Words12 w{};
        std::memcpy(w.data(), bytes.data() + at, 12);
        out += OtherRecord(tag, static_cast<int16_t>(cmper), w, false, static_cast<int16_t>(at / 12));
    }
    return out;
}

std::string Text(uint16_t number) {
    ScvString text;
    LoadTextRaw(TextTag::Block, number, text);
    return text.GetText() ? text.GetText() : "";
}

// Font 3 at 12 points in bytes 4 and 5 of a header record.
constexpr int16_t kHeaderFont = 3 | 12 << 8;

class UpgradeHeaderTextsTest : public OlderFilesTest {};

} // namespace

TEST_F(UpgradeHeaderTextsTest, HeaderTextsBecomeTextBlocksWithTheirInserts) {
    ScoreRecords r;
    // Page 2: a page-number insert of argument 3 in a frame of kind 1.
    r.Other(OtherTag::OldHeaderFooter, 2, 0, {100, 200, kHeaderFont, 0, 3, 0x0001});
    PutText(r, OtherTag::OldHeaderFooterText, 2, 0, "Page ##1 of #", 4);
    // Every page from the second, odd pages, measured from the ascent; no insert keeps every '#'.
    r.Other(OtherTag::OldHeaderFooter, 0, 0, {5, 6, kHeaderFont, 0, 0, 0x000C | 0x0080 | 0x4000 | 0x2000});
    PutText(r, OtherTag::OldHeaderFooterText, 0, 0, "a # b", 8);
    // An empty text makes nothing; a date insert on even pages takes the date format of option record 19.
    r.Other(OtherTag::OldHeaderFooter, 0, 1, {0, 0, 0, 0, 0, 0});
    r.Other(OtherTag::OldHeaderFooter, 0, 2, {7, 8, kHeaderFont, 0, 0, 0x0004 | 0x1000 | 0x0002});
    PutText(r, OtherTag::OldHeaderFooterText, 0, 8, "d #", 4);
    r.Other(OptionRecord(19), kOptions, 0, {0, 0, 0, 0, 1, 2});
    ASSERT_TRUE(r.ok);

    ConvertHeaderFooterTexts();

    // In key order: every page's texts (cmper 0), then page 2's.
    EXPECT_EQ(Text(1), "a # b");
    EXPECT_EQ(Text(2), "d ^date(2)");
    EXPECT_EQ(Text(3), "Page #1 of ^page(3)");
    EXPECT_EQ(Incidents(OtherTag::OldTextBlockAssign, 1), (std::vector<Words12>{{1, 0, 0, 0, 0, 1}}));
    EXPECT_EQ(Incidents(OtherTag::OldTextBlockAssign, 2), (std::vector<Words12>{{2, 1, 0, 0, 0, 1}}));
    EXPECT_EQ(Incidents(OtherTag::OldTextBlockAssign, 3), (std::vector<Words12>{{3, 2, 0, 0, 0, 1}}));
    EXPECT_EQ(Incidents(OtherTag::OldTextDef, 1), (std::vector<Words12>{{0, 0, 100, 0, 0, 0x1E02}}));
    EXPECT_EQ(Incidents(OtherTag::OldTextDef, 2), (std::vector<Words12>{{0, 0, 100, 0, 0, 0x1E01}}));
    EXPECT_EQ(Incidents(OtherTag::PageTextAssign, 2), (std::vector<Words12>{{3, 100, 200, 2, 2, 0x0100 | 0x14}}));
    EXPECT_EQ(Incidents(OtherTag::PageTextAssign, 0),
              (std::vector<Words12>{{1, 5, -6, 2, 0, 0x0001}, {2, 7, 8, 1, 0, 0x0100 | 0x0002 | 0x28}}));
    EXPECT_EQ(CountOtherIncis(OtherTag::OldHeaderFooter, 0), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::OldHeaderFooterText, 2), 0);
}

// Without the default records the names take the current default position and the name font kinds, which stay;
// the records stay missing.
TEST_F(UpgradeHeaderTextsTest, StaffNamesWithoutDefaultRecordsKeepTheCurrentDefaults) {
    const MENSORFONT kind31 = MENSORFONT::OfKind(31), kind32 = MENSORFONT::OfKind(32);
    ScoreRecords r;
    for (int16_t i = 0; i < 3; ++i)
        r.Other(OtherTag::StaffSpec, 1, i, {});
    PutText(r, OtherTag::OldStaffFullName, 1, 0, "Horn");
    ASSERT_TRUE(r.ok);

    ConvertStaffNamesToTextBlocks();

    EXPECT_EQ(Text(1), "Horn");
    EXPECT_FALSE(OtherInciExists(OptionRecord(18), kOptions, 0));
    EXPECT_FALSE(OtherInciExists(OptionRecord(80), kOptions, 0));
    EXPECT_FALSE(OtherInciExists(OtherTag::StaffFullNamePos, 1, 0));
    EXPECT_TRUE(MENSORFONT::OfKind(31) == kind31);
    EXPECT_TRUE(MENSORFONT::OfKind(32) == kind32);
}

TEST_F(UpgradeHeaderTextsTest, StaffNamesBecomeTextBlocks) {
    ScoreRecords r;
    r.Other(OptionRecord(18), kOptions, 0, {0, 10, 3, 12, 0, 0})
        .Other(OptionRecord(80), kOptions, 0, {0, 8, 4, 9, 1, 0});
    for (uint16_t staff : {1, 2})
        for (int16_t i = 0; i < 3; ++i)
            r.Other(OtherTag::StaffSpec, staff, i, {static_cast<int16_t>(staff), 0, 0, 0, 0, 0});
    PutText(r, OtherTag::OldStaffFullName, 1, 0, "Flute");
    // Staff 1's position is the default one: it goes.
    r.Other(OtherTag::StaffFullNamePos, 1, 0, {0, 10, 0, 0, 0, 0});
    // Staff 2 keeps its own position and frame; its font goes with the flag.
    PutText(r, OtherTag::OldStaffFullName, 2, 0, "Oboe");
    r.Other(OtherTag::StaffFullNamePos, 2, 0, {5, 30, 7, 14, 1, 0x0004 | 0x0008 | 0x0001});
    PutText(r, OtherTag::OldStaffAbbrvName, 2, 0, "Ob.");
    ASSERT_TRUE(r.ok);

    ConvertStaffNamesToTextBlocks();

    auto names = [](uint16_t staff) {
        int16_t w[18] = {};
        LoadOtherWords(OtherTag::StaffSpec, staff, w, 18);
        return std::vector<int16_t>{w[0], w[15], w[16]};
    };
    EXPECT_EQ(names(1), (std::vector<int16_t>{1, 1, 0}));
    EXPECT_EQ(names(2), (std::vector<int16_t>{2, 2, 3}));
    EXPECT_EQ(Text(1), "Flute");
    EXPECT_EQ(Text(2), "Oboe");
    EXPECT_EQ(Text(3), "Ob.");
    EXPECT_EQ(Incidents(OtherTag::OldTextBlockAssign, 2), (std::vector<Words12>{{2, 1, 0, 0, 0, 1}}));
    EXPECT_EQ(Incidents(OtherTag::OldTextDef, 1), (std::vector<Words12>{{0, 0, 100, 0, 0, 0x1E01}}));
    EXPECT_FALSE(OtherInciExists(OtherTag::StaffFullNamePos, 1, 0));
    EXPECT_EQ(Incidents(OtherTag::StaffFullNamePos, 2), (std::vector<Words12>{{5, 30, 0, 0, 0, 0x0005}}));
    EXPECT_FALSE(OtherInciExists(OtherTag::OldStaffFullName, 1, 0));
    EXPECT_FALSE(OtherInciExists(OtherTag::OldStaffAbbrvName, 2, 0));
    // The default records give their fonts to the name font kinds and lose them.
    MENSORFONT full, abbrv;
    ASSERT_TRUE(GetDefaultFont(31, full));
    ASSERT_TRUE(GetDefaultFont(32, abbrv));
    EXPECT_EQ((std::vector<int>{full.font, full.size, full.efx, abbrv.font, abbrv.size, abbrv.efx}),
              (std::vector<int>{3, 12, 0, 4, 9, 1}));
    EXPECT_EQ(Incidents(OptionRecord(18), kOptions), (std::vector<Words12>{{0, 10, 0, 0, 0, 0}}));
    EXPECT_EQ(Incidents(OptionRecord(80), kOptions), (std::vector<Words12>{{0, 8, 0, 0, 0, 0}}));
}

// The older text-block records lose their stale words; a frame naming a shape group gets one merged shape, also
// when its base shape is missing.
TEST_F(UpgradeHeaderTextsTest, GroupedShapesAreMergedIntoOne) {
    Shape base, line, font;
    base.AddObjectStart(10, 20, 0, 0, 0, 0, kShapeFullScale, kShapeFullScale, 0, 0, 0);
    base.AddEnd();
    line.AppendInts(ShapeOp::RelLine, {5, -6});
    line.AddEnd();
    font.AddFont(1, 12, 0);
    font.AddEnd();
    ASSERT_EQ(base.Save(5), 5);
    ASSERT_EQ(line.Save(6), 6);
    ASSERT_EQ(font.Save(7), 7);
    ScoreRecords r;
    r.Other(OtherTag::OldTextDef, 1, 0, {5, 3, 100, 0, 0, 0x1E00})
        .Other(OtherTag::OldTextDef, 2, 0, {99, 3, 100, 0, 0, 0x1E00})
        .Other(OtherTag::OldTextDef, 4, 0, {5, 0, 100, 0, 0, 0x1E00})
        .Other(OtherTag::ShapeGroup, 3, 0, {6, 7, 0, 5})
        .Other(OtherTag::OldTextBlockAssign, 1, 0, {1, 2, 3, 4, 5, 6})
        .Other(OtherTag::PageTextAssign, 4, 0, {1, 2, 3, 9, 9, 9})
        .Other(OtherTag::PageSpec, 1, 0, {0, 0, 0, 0, 0, 0x0D00});
    ASSERT_TRUE(r.ok);

    ConvertTextBlocksAndMergeShapes();

    IncidentWords def;
    ASSERT_TRUE(LoadOtherInci(OtherTag::OldTextDef, 1, 0, def.w));
    EXPECT_EQ(def.w[1], 0);
    Shape merged;
    ASSERT_TRUE(merged.Load(static_cast<uint16_t>(def.w[0])));
    EXPECT_EQ(merged.Dump(), "so 10 20 0 0 0 0 1000 1000 0 0 0\nrl 5 -6\nsf 1 12 0\n");
    ASSERT_TRUE(LoadOtherInci(OtherTag::OldTextDef, 2, 0, def.w));
    EXPECT_NE(def.w[0], 99);
    EXPECT_EQ(def.w[1], 0);
    EXPECT_TRUE(Shape::Exists(static_cast<uint16_t>(def.w[0])));
    EXPECT_EQ(Incidents(OtherTag::OldTextDef, 4), (std::vector<Words12>{{5, 0, 100, 0, 0, 0x1E00}}));
    EXPECT_EQ(Incidents(OtherTag::OldTextBlockAssign, 1), (std::vector<Words12>{{1, 2}}));
    EXPECT_EQ(Incidents(OtherTag::PageTextAssign, 4), (std::vector<Words12>{{1, 2, 3, 4, 4, 0}}));
    EXPECT_EQ(Incidents(OtherTag::PageSpec, 1)[0][5], 0x0800);
}

TEST_F(UpgradeHeaderTextsTest, AppendedShapesTakeTheFormOfTheShapeTheyJoin) {
    Shape into, from;
    into.AppendInts(ShapeOp::RelMove, {1, 2});
    into.AddEnd();
    from.SetFloatData(true);
    from.AppendCoordinates(ShapeOp::RelLine, {2.75, -3.5});
    from.AddEnd();
    into.AppendShape(from);
    EXPECT_FALSE(into.IsFloatData());
    EXPECT_EQ(into.Dump(), "rm 1 2\nrl 2 -3\n");
    ASSERT_EQ(into.Instructions().GetSize(), 3);
    EXPECT_EQ(into.Instructions()[2].tag, ShapeOp::End);
    EXPECT_EQ(into.Instructions()[2].dataOff, 4);
}

// Through the driver: a file of 3.5 with a header text and a staff name ends with text blocks of the current
// layout showing the converted texts.
TEST_F(UpgradeHeaderTextsTest, OlderFilesOpenWithTheirHeaderTextsAndNamesAsTextBlocks) {
    const Bytes others = OtherRecord(OtherTag::OldHeaderFooter, 1, {10, 20, kHeaderFont, 0, 1, 0x0001}) +
                         TextRecords(OtherTag::OldHeaderFooterText, 1, "Page #") +
                         OtherRecord(OtherTag::StaffSpec, 1, {}) + OtherRecord(OtherTag::StaffSpec, 1, {}, false, 1) +
                         OtherRecord(OtherTag::StaffSpec, 1, {}, false, 2) +
                         TextRecords(OtherTag::OldStaffFullName, 1, "Violin");
    ASSERT_EQ(Open(OlderScoreFile({0x03500000, 0x03500000, 0x03500000}, Container::Zlib, others, "")), 0);
    std::vector<std::string> texts;
    for (uint16_t n = GetAdjacentTextNumber(TextTag::Block, 0, true); n != 0;
         n = GetAdjacentTextNumber(TextTag::Block, n, true))
        texts.push_back(Text(n));
    EXPECT_EQ(texts, (std::vector<std::string>{"Page ^page(1)", "Violin"}));
    int16_t block[13] = {};
    ASSERT_GT(LoadOtherWords(OtherTag::TextBlock, 1, block, 13), 0);
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(block[7] & 0x0003, 1) << "the frame kind";
    int16_t spec[18] = {};
    LoadOtherWords(OtherTag::StaffSpec, 1, spec, 18);
    EXPECT_EQ(spec[15], 2);
    ASSERT_GT(LoadOtherWords(OtherTag::TextBlock, 2, block, 13), 0);
    EXPECT_EQ(block[0], 2);
    EXPECT_FALSE(OtherInciExists(OtherTag::OldTextBlockAssign, 1, 0));
    EXPECT_FALSE(OtherInciExists(OtherTag::OldHeaderFooter, 1, 0));
}
