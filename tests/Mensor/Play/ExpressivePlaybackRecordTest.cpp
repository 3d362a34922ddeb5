// The expressive-playback record and its style table, and the conversion of shown playback values.
#include "Mensor/Play/ExpressivePlaybackRecord.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

// Checks the lookups between style keys and table indexes, the conversion between shown and stored
// playback values, and the record's way into the document and back. Loading has a side effect:
// when no record exists it fills in a default, stores it and returns false, so the next load
// succeeds. Which default it picks depends on the expressive-playback setting and the document's
// swing.
TEST(ExpressivePlaybackValues, StyleTableAndShownValues) {
    // Keys do not follow the table's order: 9 sits at index 17 and 7 at 18, so neither can stand
    // in for the other.
    EXPECT_EQ(StyleIndexOfKey(-1), 0);
    EXPECT_EQ(StyleIndexOfKey(9), 17);
    EXPECT_EQ(StyleIndexOfKey(7), 18);
    EXPECT_EQ(StyleKeyOfIndex(11), PlaybackStyle::kSwing);
    EXPECT_EQ(StyleKeyOfIndex(18), PlaybackStyle::kNone);
    // A starting value the table does not give, to show that the call writes it.
    int16_t swing = -5;
    EXPECT_TRUE(StyleSetsSwing(13, &swing));
    EXPECT_EQ(swing, 768);
    EXPECT_FALSE(StyleSetsSwing(PlaybackStyle::kCustom, &swing));

    EXPECT_EQ(DisplayToPlaybackValue(100, 1), 1024);
    EXPECT_DOUBLE_EQ(PlaybackValueToDisplay(1024, 1), 100);
    // The swing's bounds in the percentage around 50, and a negative value that must not wrap.
    EXPECT_EQ(DisplayToPlaybackValue(100, 0), 3072);
    EXPECT_EQ(DisplayToPlaybackValue(0, 0), -3072);
    EXPECT_NEAR(PlaybackValueToDisplay(-3072, 0), 0, 1e-6);
    EXPECT_EQ(DisplayToPlaybackValue(-1, 2), -6);
    // A kind without a conversion gives 0.
    EXPECT_EQ(DisplayToPlaybackValue(4, 7), 0);
}

class ExpressivePlaybackRecordTest : public ScoreTest {};

TEST_F(ExpressivePlaybackRecordTest, AMissingRecordIsStoredWithTheDefaultStyle) {
    ExpressivePlaybackRecord record;
    EXPECT_FALSE(LoadExpressivePlaybackSettings(record));
    EXPECT_EQ(record.Style(), PlaybackStyle::kNone);
    ASSERT_TRUE(LoadExpressivePlaybackSettings(record));
    EXPECT_EQ(record.Style(), PlaybackStyle::kNone);

    record.SetStyle(PlaybackStyle::kCustom);
    // Both bytes at 0xFF, with the custom style, are what IsCustomWithoutSwing recognizes.
    record.bytes[14] = 0xFF;
    record.bytes[15] = 0xFF;
    ASSERT_TRUE(SaveExpressivePlaybackSettings(record));
    ExpressivePlaybackRecord again;
    ASSERT_TRUE(LoadExpressivePlaybackSettings(again));
    EXPECT_EQ(again.Style(), PlaybackStyle::kCustom);
    EXPECT_TRUE(again.IsCustomWithoutSwing());
}

TEST_F(ExpressivePlaybackRecordTest, ByDefaultTheStyleFollowsTheSwing) {
    SetExpressivePlaybackByDefault(true);
    // The swing has to be set before the load, which chooses the style as it creates the record.
    GetDocOptions().playbackSwing = 200;
    ExpressivePlaybackRecord record;
    EXPECT_FALSE(LoadExpressivePlaybackSettings(record));
    EXPECT_EQ(record.Style(), PlaybackStyle::kSwing);
    // The setting is switched back so that it does not reach later tests; the checks above do not
    // return early.
    SetExpressivePlaybackByDefault(false);
}
