// The graphic attributes dialog's choices: what they make of the graphic's record and id, and which fields they
// refuse.

#include "Scv/ScoreDialogs/GraphicAttributesDlg.h"

#include "Mensor/File/Stores/RecordTags.h"

#include <gtest/gtest.h>

namespace {

// Exercises the rules behind the graphic attributes dialog without opening a window. The tests
// fill a GraphicAttributeChoices by hand and give it to ApplyGraphicAttributeChoices, which writes
// a GraphicRecord and a GraphicID, or to CheckGraphicAttributeChoices, which answers the control
// id of a refused field or 0. NaturalRecord gives the applying tests their start: an odd height,
// so that a percentage can land on a half, and one flag bit already set.
GraphicRecord NaturalRecord() {
    GraphicRecord r;
    r.origWidth = 200;
    r.origHeight = 101;
    r.displayFlags = 0x0010;
    return r;
}

// The kind is not the item number: item 4 stores 8 and item 5 stores 4. Item 2 ignores the typed 3
// and 7 and stores 1 and 0, and only item 1 puts its page into the id.
TEST(GraphicAttributesDlgTest, ThePageChoicesMakeTheKindPagesAndId) {
    struct Case {
        int item;
        int16_t first, last;
        uint16_t kind;
        int16_t start, end, idPage;
    } cases[] = {
        {1, 3, 7, 1, 3, 3, 3}, {2, 3, 7, 2, 1, 0, 0}, {3, 3, 7, 2, 3, 7, 0},
        {4, 2, 0, 8, 2, 0, 0}, {5, 2, 5, 4, 2, 5, 0},
    };
    for (const Case& c : cases) {
        GraphicAttributeChoices choices;
        choices.pageRange = c.item;
        choices.firstPage = c.first;
        choices.lastPage = c.last;
        GraphicRecord r = NaturalRecord();
        GraphicID id;
        ApplyGraphicAttributeChoices(choices, r, id);
        EXPECT_EQ(r.displayFlags, c.kind | 0x0010) << c.item << ": the hidden flag stays";
        EXPECT_EQ(r.start, c.start) << c.item;
        EXPECT_EQ(r.end, c.end) << c.item;
        EXPECT_EQ(id.tag, OtherTag::PageGraphic);
        EXPECT_EQ(id.firstKey, c.idPage) << c.item;
        EXPECT_EQ(id.secondKey, kNoSecondKey);
        EXPECT_EQ(id.incident, -1);
    }
}

TEST(GraphicAttributesDlgTest, AlignmentSizeAndRightPagePositionComeFromTheChoices) {
    GraphicAttributeChoices c;
    c.horizontal = 4;
    c.vertical = 16;
    c.reference = 128;
    c.keepSize = true;
    c.x = -30;
    c.y = 45;
    c.widthPercent = 50;
    c.heightPercent = 150;
    c.rightPage = true;
    c.rightHorizontal = 2;
    c.rightX = 7;
    c.rightY = 9;
    GraphicRecord r = NaturalRecord();
    // This old bit must be gone afterwards, which shows that the flags are replaced and not added
    // to.
    r.rightPgAlignFlags = 0x0001;
    GraphicID id;
    ApplyGraphicAttributeChoices(c, r, id);
    EXPECT_EQ(r.alignFlags, 4 | 16 | 128 | 0x100);
    // Only the horizontal part is the right page's own; 16, 128 and the 0x100 of keepSize are
    // shared with the left page.
    EXPECT_EQ(r.rightPgAlignFlags, 2 | 16 | 128 | 0x100);
    EXPECT_EQ(r.rightPgLeft, 7);
    EXPECT_EQ(r.rightPgBottom, 9);
    EXPECT_EQ(r.left, -30);
    EXPECT_EQ(r.bottom, 45);
    EXPECT_EQ(r.width, 100);
    EXPECT_EQ(r.height, 152) << "151.5 rounds away from zero";

    // The same record goes through again, so the 0 shows that the flags just written are cleared.
    c.rightPage = false;
    ApplyGraphicAttributeChoices(c, r, id);
    EXPECT_EQ(r.rightPgAlignFlags, 0) << "right pages follow the left-page placement";
}

TEST(GraphicAttributesDlgTest, AStaffAndMeasureMakeAMeasureGraphicWithoutPages) {
    GraphicAttributeChoices c;
    c.pages = false;
    c.staff = 2;
    c.measure = 5;
    GraphicRecord r = NaturalRecord();
    // Pages and alignment left from a page graphic must not survive the change to a measure
    // graphic.
    r.start = 4;
    r.end = 6;
    r.alignFlags = 0x0149;
    GraphicID id;
    ApplyGraphicAttributeChoices(c, r, id);
    EXPECT_EQ(id.tag, DetailTag::MeasureGraphic);
    EXPECT_EQ(id.firstKey, 2);
    EXPECT_EQ(id.secondKey, 5);
    EXPECT_EQ(r.start, 0);
    EXPECT_EQ(r.end, 0);
    EXPECT_EQ(r.alignFlags, 0);
}

TEST(GraphicAttributesDlgTest, InvalidFieldsAreNamed) {
    struct Case {
        bool pages;
        int range;
        int16_t first, last, measure;
        int32_t width, height;
        int wrong;
    } cases[] = {
        {true, 1, 1, 0, 1, 100, 100, 0},
        {true, 1, 0, 0, 1, 100, 100, GraphicAttributesDlgId::kFirstPage},
        {true, 1, 4, 0, 1, 100, 100, GraphicAttributesDlgId::kFirstPage},
        {true, 2, 0, 0, 1, 100, 100, 0},
        {true, 3, 3, 2, 1, 100, 100, GraphicAttributesDlgId::kLastPage},
        {true, 3, 2, 0, 1, 100, 100, 0},
        {true, 1, 1, 0, 1, 0, 100, GraphicAttributesDlgId::kWidthPercent},
        {true, 1, 1, 0, 1, 100, -5, GraphicAttributesDlgId::kHeightPercent},
        {false, 1, 9, 0, 8, 100, 100, GraphicAttributesDlgId::kMeasure},
        {false, 1, 9, 0, 0, 100, 100, GraphicAttributesDlgId::kMeasure},
        {false, 1, 9, 0, 7, 100, 100, 0},
    };
    for (const Case& c : cases) {
        GraphicAttributeChoices choices;
        choices.pages = c.pages;
        choices.pageRange = c.range;
        choices.firstPage = c.first;
        choices.lastPage = c.last;
        choices.measure = c.measure;
        choices.widthPercent = c.width;
        choices.heightPercent = c.height;
        // With 3 and 7 as limits, first page 4 and measure 8 are refused. A last page of 0 passes,
        // but 2 after a first page of 3 does not. Without pages, a first page of 9 is not looked
        // at.
        EXPECT_EQ(CheckGraphicAttributeChoices(choices, 3, 7), c.wrong)
            << c.pages << " " << c.range << " " << c.first << " " << c.last << " " << c.measure;
    }
}

} // namespace
