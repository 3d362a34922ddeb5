/*
 * Checks the set and order of the Document Options pages, the zoom presets and the option words
 * through free functions, without showing a dialog.
 */
#include "Scv/Options/DocumentOptionPages.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Scv/Options/DocumentOptionsDialog.h"

#include <gtest/gtest.h>

TEST(DocumentOptionPages, TheSheetListsNineteenPagesInItsOrder) {
    const std::vector<OptionPage> pages = MakeDocumentOptionPages();
    const UINT expected[] = {5063, 6062, 6063, 6064,  6065,  6066, 6069, 6070, 6067, 6076,
                             6081, 6061, 6087, 57334, 50267, 6091, 6090, 6088, 6082};
    // The sizes are compared first and fatally, so the loop cannot index past the end of the
    // expected numbers.
    ASSERT_EQ(pages.size(), std::size(expected));
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i]->templateId, expected[i]) << i;
}

TEST(DocumentOptionPages, ZoomPresetsFallBackToTheFirst) {
    SetZoomPreset(2, 150);
    EXPECT_EQ(GetZoomPreset(2), 150);
    EXPECT_EQ(GetZoomPreset(0), GetZoomPreset(1));
    // Once 10 is set, preset 4 answers as preset 1 does, and so does index 0.
    SetZoomPreset(4, 10);
    EXPECT_EQ(GetZoomPreset(4), GetZoomPreset(1));
}

TEST(DocumentOptionPages, AnOptionWordIsReadAndWrittenAsTheRecordsStoreIt) {
    int32_t before = 0;
    ASSERT_TRUE(ReadOptionWord(76, 0, 4, before, true));
    ASSERT_TRUE(WriteOptionWord(76, 0, 4, 1536, true));
    int32_t after = 0;
    ASSERT_TRUE(ReadOptionWord(76, 0, 4, after, true));
    EXPECT_EQ(after, 1536);
    // The word found at the start is put back, so that later readers meet the record unchanged.
    WriteOptionWord(76, 0, 4, before, true);
    int32_t nothing = 0;
    EXPECT_FALSE(ReadOptionWord(76, 0, 7, nothing));
}
