// Note shape tables of documents before 2012b25: one 16-bit character per row, rewritten by the upgrade with 32-bit
// characters for staves and staff styles alike.

#include "Mensor/Graf/Drvr/Layout/NoteShapes.h"

#include "Mensor/File/DetailAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/File/SubsystemServices.h"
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

    Subsystem<LayoutServices>().ConvertOldNoteShapes();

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

} // namespace
