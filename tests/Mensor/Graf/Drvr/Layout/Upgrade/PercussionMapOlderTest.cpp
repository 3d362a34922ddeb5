// Percussion-map entries of documents of older data versions: rewritten by the upgrade's last step as two-incident
// entries with Unicode noteheads.

#include "Mensor/Graf/Drvr/Layout/Upgrade/PercussionMapOlder.h"

#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Util/MensorFont.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

class PercussionMapOlderTest : public ScoreTest {
protected:
    static void Upgrade(uint32_t dataVersion) {
        SetConvertingDocument(true);
        SetDataVersion(dataVersion);
        Subsystem<LayoutServices>().UpgradeLayoutRecords();
        SetConvertingDocument(false);
        SetDataVersion(kCurrentLayoutVersion);
    }
};

} // namespace

TEST_F(PercussionMapOlderTest, EveryOldEntryOfEveryMapBecomesACurrentEntryAtItsIndex) {
    ScoreBuilder().Measures(1);
    const OldPercussionEntry snare{38, -2, {0xCF, 0xFA, 0, 0xCF}};
    const OldPercussionEntry kick{36, -6, {0xCF, 0, 0, 0}};
    const OldPercussionEntry hat{42, 5, {0xC0, 0xC0, 0xC0, 0xC0}};
    ASSERT_TRUE(SaveOtherInci(OtherTag::PercussionNote, 1, 0, &snare));
    ASSERT_TRUE(SaveOtherInci(OtherTag::PercussionNote, 1, 1, &kick));
    ASSERT_TRUE(SaveOtherInci(OtherTag::PercussionNote, 3, 0, &hat));

    Upgrade(kLastOldPercussionEntryVersion);

    const int16_t font = MENSORFONT::OfKind(28).font;
    PercussionNoteInfo entry;
    int16_t count = 0x7FFF; // no limit: the count comes back
    ASSERT_TRUE(LoadPercussionEntry(1, 0, entry, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(entry.noteType, 38);
    EXPECT_EQ(entry.staffPosition, -2);
    EXPECT_EQ(entry.noteheads[0], FontCharToUnicode(0xCF, font));
    EXPECT_EQ(entry.noteheads[1], FontCharToUnicode(0xFA, font));
    EXPECT_EQ(entry.noteheads[2], 0u);
    ASSERT_TRUE(LoadPercussionEntry(1, 1, entry));
    EXPECT_EQ(entry.noteType, 36);
    EXPECT_EQ(entry.staffPosition, -6);
    ASSERT_TRUE(LoadPercussionEntry(3, 0, entry));
    EXPECT_EQ(entry.noteType, 42);
    EXPECT_NE(entry.noteheads[3], 0u);
}

TEST_F(PercussionMapOlderTest, ADocumentOfTheCurrentLayoutKeepsItsEntries) {
    ScoreBuilder().Measures(1);
    PercussionNoteInfo entry;
    entry.noteType = 40;
    entry.noteheads[0] = 0xE0A4;
    ASSERT_EQ(AppendPercussionEntry(2, entry), 0);
    Upgrade(kLastOldPercussionEntryVersion + 1);
    PercussionNoteInfo loaded;
    ASSERT_TRUE(LoadPercussionEntry(2, 0, loaded));
    EXPECT_TRUE(loaded == entry);
}
