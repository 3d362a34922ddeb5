// Note shape tables of documents before 2012b25: one 16-bit character per row, rewritten by the upgrade with 32-bit
// characters for staves and staff styles alike.

#include "Mensor/Graf/Drvr/Layout/Entries/NoteShapes.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/MensorFont.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

class NoteShapesUpgradeTest : public ScoreTest {};

TEST_F(NoteShapesUpgradeTest, OlderTablesOfStavesAndStylesTakeTheCurrentForm) {
    ScoreBuilder().Measures(1);
    struct Owner {
        int16_t tag;
        uint16_t owner;
        int16_t first; // the quarter character of row 0
    };
    const Owner owners[] = {{DetailTag::ShapeNotes, 1, 0xCF}, {DetailTag::ShapeNotesStyle, 2, 0xE0}};
    for (const Owner& o : owners) {
        // Rows 0-4 of the quarter class: five 16-bit characters in one incident; the half class's row 0.
        const int16_t quarter[5] = {o.first, int16_t(o.first + 1), int16_t(o.first + 2), int16_t(o.first + 3),
                                    int16_t(o.first + 4)};
        ASSERT_TRUE(SaveDetailInci(o.tag, o.owner, 3, 0, quarter));
        const int16_t half[5] = {0xFA, 0, 0, 0, 0};
        ASSERT_TRUE(SaveDetailInci(o.tag, o.owner, 2, 0, half));
        const int16_t flag[5] = {1, 0, 0, 0, 0};
        ASSERT_TRUE(SaveDetailInci(o.tag, o.owner, NoteShapesList::kFlagCmper, 0, flag));
    }

    Subsystem<LayoutServices>().ConvertDetails1062And1063();

    for (const Owner& o : owners) {
        NoteShapesList list;
        ASSERT_TRUE(list.Load(o.tag, o.owner));
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(list.GetQuarter(row), uint32_t(o.first + row)) << o.tag << " row " << row;
        EXPECT_EQ(list.GetQuarter(5), DefaultNoteShape(3)) << "a row past the table's end";
        EXPECT_EQ(list.GetHalf(0), 0xFAu);
        EXPECT_TRUE(list.flag);
    }
}

// 2012b37: the characters that tables hold as 8-bit codes of the notehead font (font kind 24) become its code points;
// a code point stays, and rows the table leaves to the defaults stay so.
TEST_F(NoteShapesUpgradeTest, EightBitCharactersOfTheTablesBecomeCodePoints) {
    ScoreBuilder().Measures(1);
    struct FontCodes : TextEngineServices {
        TextEngineServices* previous = RegisterSubsystem<TextEngineServices>(this);
        ~FontCodes() override { RegisterSubsystem<TextEngineServices>(previous); }
        uint32_t FontCharToUnicode(uint8_t c, int16_t font) override { return 0x10000u * uint32_t(font + 1) + c; }
    } codes;
    constexpr int16_t kNoteheadFont = 6;
    ASSERT_TRUE(StoreDefaultFont(FontKind::Noteheads, MENSORFONT{kNoteheadFont, 24, 0}));
    const uint32_t converted = 0x10000u * (kNoteheadFont + 1);
    for (const int16_t tag : {DetailTag::ShapeNotes, DetailTag::ShapeNotesStyle}) {
        // The quarter class: rows 0-2 as (high, low) word pairs; the half class: row 0.
        const int16_t quarter[2][5] = {{0, 0xCF, 0, 0xD0, 0}, {static_cast<int16_t>(0xE0F0), 0, 0, 0, 0}};
        ASSERT_TRUE(SaveDetailInci(tag, 2, 3, 0, quarter[0]));
        ASSERT_TRUE(SaveDetailInci(tag, 2, 3, 1, quarter[1]));
        const int16_t half[5] = {0, 0xFA, 0, 0, 0};
        ASSERT_TRUE(SaveDetailInci(tag, 2, 2, 0, half));
        const int16_t flag[5] = {1, 0, 0, 0, 0};
        ASSERT_TRUE(SaveDetailInci(tag, 2, NoteShapesList::kFlagCmper, 0, flag));
    }

    Subsystem<LayoutServices>().ConvertDetails1062Symbols();

    for (const int16_t tag : {DetailTag::ShapeNotes, DetailTag::ShapeNotesStyle}) {
        NoteShapesList list;
        ASSERT_TRUE(list.Load(tag, 2, false));
        EXPECT_EQ(list[0].quarter, converted + 0xCF) << tag;
        EXPECT_EQ(list[1].quarter, converted + 0xD0) << tag;
        EXPECT_EQ(list[2].quarter, 0xE0F0u) << tag;
        EXPECT_EQ(list[3].quarter, 0u) << tag;
        EXPECT_EQ(list[0].half, converted + 0xFA) << tag;
        EXPECT_EQ(list[1].half, 0u) << tag;
        EXPECT_EQ(list[0].whole, 0u) << tag;
        EXPECT_TRUE(list.flag) << tag;
        EXPECT_EQ(CountDetailIncis(tag, 2, 0), 0) << tag;
    }
}

} // namespace
