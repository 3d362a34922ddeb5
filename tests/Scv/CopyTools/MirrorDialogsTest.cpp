// The rules of the mirror dialogs that hold without a window: how an offset is shown as a unit and a count, and
// which option flags the mirror options dialog drops.
#include "Scv/CopyTools/MirrorDialogs.h"

#include "Mensor/Edit/Entr/TGraf.h"

#include <gtest/gtest.h>

namespace {

TEST(MirrorDialogsTest, AnOffsetShowsAsTheLargestUnitThatDividesIt) {
    const struct {
        int32_t offset, unit, count;
    } cases[] = {{0, 1024, 1},  {4096, 2048, 2}, {1536, 1536, 1}, {3072, 1536, 2}, {1024, 1024, 1},
                 {640, 128, 5}, {64, 64, 1},     {100, 1024, 1},  {-512, 512, -1}};
    for (const auto& c : cases) {
        int32_t unit = 0, count = 0;
        SplitFrameOffset(c.offset, unit, count);
        EXPECT_EQ(unit, c.unit) << c.offset;
        EXPECT_EQ(count, c.count) << c.offset;
    }
}

TEST(MirrorDialogsTest, OptionsKeepOnlyTheChoicesTheirSwitchesAllow) {
    const struct {
        uint16_t flag;
        int16_t interval, keepList, tone;
        bool dragging;
        uint16_t flagAfter;
        int16_t keepAfter, toneAfter;
    } cases[] = {
        // Stems up only while stems are fixed; marked beams only while rebeaming.
        {0x0008, 0, 0, 0, false, 0x0000, 0, 0},
        {0x1008, 0, 0, 0, false, 0x1008, 0, 0},
        {0x0040, 0, 0, 0, false, 0x0000, 0, 0},
        {0x00C0, 0, 0, 0, false, 0x00C0, 0, 0},
        {0x00C0, 0, 0, 0, true, 0x0000, 0, 0},
        // Kept notes need a list: their rest and note choices go without one.
        {0x2E00, 0, 0, 60, false, 0x0000, 0, 0},
        {0x2A00, 0, 3, 60, false, 0x2A00, 3, 60},
        {0x2C00, 0, 3, 60, false, 0x2800, 3, 0},
        {0x2A00, 0, 3, 60, true, 0x0000, 0, 0},
        // The transposition flag follows the interval; the second kind goes with it.
        {0x0000, 2, 0, 0, false, 0x4000, 0, 0},
        {0x4002, 0, 0, 0, false, 0x0000, 0, 0},
        {0x8000, 0, 0, 0, false, 0x8000, 0, 0},
    };
    for (const auto& c : cases) {
        FrameFilterRec r;
        r.flag = c.flag;
        r.interval = c.interval;
        r.keepList = c.keepList;
        r.replacementTone = c.tone;
        NormalizeMirrorOptions(r, c.dragging);
        EXPECT_EQ(r.flag, c.flagAfter) << std::hex << c.flag;
        EXPECT_EQ(r.keepList, c.keepAfter) << std::hex << c.flag;
        EXPECT_EQ(r.replacementTone, c.toneAfter) << std::hex << c.flag;
    }
}

} // namespace
