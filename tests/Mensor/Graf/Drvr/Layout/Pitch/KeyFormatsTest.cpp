// Upkeep of custom key formats in a document read from an older file: every format with key records gets its
// KeyFormat record, the per-clef octave flag follows the tables, and the walk over format ids ends.

#include "Mensor/Graf/Drvr/Layout/Pitch/KeyFormats.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/LayoutServices.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class KeyFormatsTest : public ScoreTest {};

void StoreOther(int16_t tag, uint16_t id) {
    const int16_t words[6] = {1, 2, 3};
    ASSERT_TRUE(SaveOtherInci(tag, id, 0, words));
}

} // namespace

TEST_F(KeyFormatsTest, EveryUsedIdIsListedOnceUpToTheLastOne) {
    ScoreBuilder().Measures(1);
    StoreOther(OtherTag::KeyFormat, 2);
    StoreOther(OtherTag::ToneCenterFlat, 7);
    StoreOther(OtherTag::AcciOrderSharp, 7);
    StoreOther(OtherTag::KeyMap, 0x7FFF);
    StoreOther(OtherTag::KeySigAttrib, 0xFFFF);
    const int16_t octaves[5] = {4};
    ASSERT_TRUE(SaveDetailInci(DetailTag::KeyClefOctavesSharp, 0x4001, 3, 0, octaves));

    EXPECT_EQ(ListUsedKeyFormatIds(), (std::vector<uint16_t>{2, 7, 0x4001, 0x7FFF, 0xFFFF}));
}

TEST_F(KeyFormatsTest, TheUpgradeGivesEveryUsedFormatItsRecordAndCorrectsTheOctaveFlag) {
    ScoreBuilder().Measures(1);
    StoreOther(OtherTag::ToneCenterFlat, 7);
    StoreOther(OtherTag::AcciOrderFlat, 7);
    // Format 9 says it has per-clef octave tables but has none; format 10 has them without saying so.
    KeySigAttrib claims;
    claims.flags = KeySigAttrib::kClefOctaveTables;
    ASSERT_TRUE(SaveOtherInci(OtherTag::KeySigAttrib, 9, 0, &claims));
    KeySigAttrib silent;
    ASSERT_TRUE(SaveOtherInci(OtherTag::KeySigAttrib, 10, 0, &silent));
    const int16_t octaves[5] = {4};
    ASSERT_TRUE(SaveDetailInci(DetailTag::KeyClefOctavesFlat, 10, 0, 0, octaves));

    SetConvertingDocument(true);
    SetDataVersion(0x10000000);
    Subsystem<LayoutServices>().UpgradeLayoutRecords();
    SetConvertingDocument(false);
    SetDataVersion(kCurrentLayoutVersion);

    int16_t words[6] = {-1, -1, -1, -1, -1, -1};
    ASSERT_TRUE(LoadOtherInci(OtherTag::KeyFormat, 7, 0, words));
    for (int16_t w : words)
        EXPECT_EQ(w, 0);
    int semiTones = 0, steps = 0;
    GetKeyFormatSizes(7, &semiTones, &steps);
    EXPECT_EQ(semiTones, 12);
    EXPECT_EQ(steps, 7);
    EXPECT_TRUE(OtherInciExists(OtherTag::KeyFormat, 9, 0));
    KeySigAttrib attributes;
    ASSERT_TRUE(LoadOtherInci(OtherTag::KeySigAttrib, 9, 0, &attributes));
    EXPECT_EQ(attributes.flags & KeySigAttrib::kClefOctaveTables, 0);
    ASSERT_TRUE(LoadOtherInci(OtherTag::KeySigAttrib, 10, 0, &attributes));
    EXPECT_NE(attributes.flags & KeySigAttrib::kClefOctaveTables, 0);

    KeySigAttrib held;
    held.flags = KeySigAttrib::kClefOctaveTables;
    EXPECT_FALSE(SyncKeyClefOctavesFlag(9, &held));
    EXPECT_EQ(held.flags, 0);
}
